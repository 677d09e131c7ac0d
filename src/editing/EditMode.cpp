/*
 * Maps an edit-mode value to its status-bar text, to the list mode of its object kind's triple,
 * and to whether its dialog takes picks from the view. Each function takes a plain int, so a value
 * outside the enumeration gets an answer rather than needing a cast first.
 */
#include "editing/EditMode.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

// Indexed by mode value; 33 and 34 have no text.
constexpr std::array<std::string_view, 36> kStatusTexts = {
    "移動(Shift＋マウスドラッグ)：拡大(Ctrl＋上方向マウスドラッグ)：縮小(Ctrl＋下方向マウスドラッグ)：元に戻す(Shift＋Ctrl＋マウスクリック)",
    "予測計算",
    "[サイズ変更]",
    "[地表線リスト]",
    "[地表線編集]",
    "[地表線編集]",
    "[地表線]-[道路リスト]",
    "[地表線]-[道路編集]",
    "[地表線]-[道路編集]",
    "[地表線]-[道路]-[車線リスト]",
    "[地表線]-[道路]-[車線編集]",
    "[地表線]-[道路]-[車線編集]",
    "[地表線]-[道路]-[車線]-[走行状態区間リスト]",
    "[地表線]-[道路]-[車線]-[走行状態区間編集]",
    "[地表線]-[道路]-[車線]-[走行状態区間編集]",
    "[地表線]-[道路]-[トンネルリスト]",
    "[地表線]-[道路]-[トンネル編集]",
    "[地表線]-[道路]-[トンネル編集]",
    "[地表線]-[道路]-[高架リスト]",
    "[地表線]-[道路]-[高架編集]",
    "[地表線]-[道路]-[高架編集]",
    "[地表線]-[道路]-[高架]-[高架構造物音仮想車線リスト]",
    "[地表線]-[道路]-[高架]-[高架構造物音仮想車線編集]",
    "[地表線]-[道路]-[高架]-[高架構造物音仮想車線編集]",
    "[地表線]-[道路]-[半地下構造道路リスト]",
    "[地表線]-[道路]-[半地下構造道路編集]",
    "[地表線]-[道路]-[半地下構造道路編集]",
    "[地表線]-[壁・法肩リスト]",
    "[地表線]-[壁・法肩編集]",
    "[地表線]-[壁・法肩編集]",
    "[建物リスト]",
    "[建物編集]",
    "[建物編集]",
    "",
    "",
    "[予測点編集]",
};

}  // namespace

CString GetEditModeStatusText(int mode) {
  // A negative value or one of 36 and above gives an empty string instead of reading outside the
  // table.
  if (mode < 0 || mode >= static_cast<int>(kStatusTexts.size())) return {};
  return Utf8ToUtf16(kStatusTexts[static_cast<std::size_t>(mode)]);
}

int GetEditModeListMode(int mode) {
  constexpr int first = static_cast<int>(EEditMode::GroundLineList);
  constexpr int last = static_cast<int>(EEditMode::BuildingChange);
  if (mode < first || mode > last) return -1;
  // Integer division drops the position within the triple: for mode 11 (LaneChange), (11 − 3) / 3
  // = 2, and 3 + 2 × 3 = 9, which is LaneList.
  return first + (mode - first) / 3 * 3;
}

bool IsPickMode(int mode) {
  // These are the add and change modes of every kind except roads (7 and 8 are absent), plus 2 and
  // 35; no list mode appears.
  static constexpr int kModes[] = {2, 4, 5, 10, 11, 13, 14, 16, 17, 19, 20, 22, 23, 25, 26, 28, 29, 31, 32, 35};
  return std::find(std::begin(kModes), std::end(kModes), mode) != std::end(kModes);
}
