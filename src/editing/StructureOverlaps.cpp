#include "editing/StructureOverlaps.h"

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "model/Polyline.h"

namespace {

using CInterval = std::pair<double, double>;

// What the user is asked about one kind, and told when the answer is No.
struct CKindTexts {
  const char16_t* question;
  const char16_t* refusal;
};

constexpr CKindTexts kOtherTunnels{
    u"他のトンネルと範囲が重複しています\n他のトンネルデータの重複部分をカットしますか？",
    u"他のトンネルと範囲が重複しているので範囲を変更してください"};
constexpr CKindTexts kTunnels{u"トンネルと範囲が重複しています\nトンネルデータの重複部分をカットしますか？",
                              u"トンネルと範囲が重複しているので範囲を変更してください"};
constexpr CKindTexts kOtherCanalRoads{
    u"他の半地下構造と範囲が重複しています\n他の半地下構造データの重複部分をカットしますか？",
    u"他の半地下構造と範囲が重複しているので範囲を変更してください"};
constexpr CKindTexts kCanalRoads{
    u"半地下構造と範囲が重複しています\n掘割・半地下構造データの重複部分をカットしますか？",
    u"半地下構造と範囲が重複しているので範囲を変更してください"};
constexpr CKindTexts kOtherBridges{u"他の高架と範囲が重複しています\n他の高架データの重複部分をカットしますか？",
                                   u"他の高架と範囲が重複しているので範囲を変更してください"};
constexpr CKindTexts kBridges{u"高架と範囲が重複しています\n高架データの重複部分をカットしますか？",
                              u"高架と範囲が重複しているので範囲を変更してください"};

struct CStep {
  EStructureKind kind;
  CKindTexts texts;
};

// Each editor's kinds in the order they are asked about and cut, with the
// texts as that editor shows them; the first is the editor's own kind.
struct CEditorSteps {
  EStructureKind editor;
  CStep steps[3];
};

constexpr CEditorSteps kEditorSteps[] = {
    {EStructureKind::Tunnel,
     {{EStructureKind::Tunnel, kOtherTunnels},
      {EStructureKind::CanalRoad, kCanalRoads},
      {EStructureKind::ElevatedBridge, kBridges}}},
    {EStructureKind::CanalRoad,
     {{EStructureKind::CanalRoad, kOtherCanalRoads},
      {EStructureKind::Tunnel, kTunnels},
      {EStructureKind::ElevatedBridge, kBridges}}},
    {EStructureKind::ElevatedBridge,
     {{EStructureKind::ElevatedBridge, kOtherBridges},
      {EStructureKind::Tunnel, kTunnels},
      {EStructureKind::CanalRoad, kCanalRoads}}},
};

const CEditorSteps& StepsOf(EStructureKind editor) {
  return *std::find_if(std::begin(kEditorSteps), std::end(kEditorSteps),
                       [editor](const CEditorSteps& e) { return e.editor == editor; });
}

CInterval Interval(double start, double end) { return {std::min(start, end), std::max(start, end)}; }

template <class T>
CInterval IntervalOf(const T& section) {
  return Interval(section.m_dStart, section.m_dEnd);
}

// Ranges that only touch do not overlap.
bool Overlaps(const CInterval& a, const CInterval& b) { return a.second > b.first && a.first < b.second; }

// A section's range after a cut.
template <class T>
void SetPiece(T& section, const CInterval& piece) {
  section.m_dStart = piece.first;
  section.m_dEnd = piece.second;
}

// The structure sound of an elevated section is marched over each virtual
// lane's own range: the lanes follow their section's piece.
void SetPiece(CElevatedBridge& bridge, const CInterval& piece) {
  bridge.m_dStart = piece.first;
  bridge.m_dEnd = piece.second;
  for (CTrafficLane& lane : bridge.m_virtualLanes) {
    lane.m_dStart = piece.first;
    lane.m_dEnd = piece.second;
  }
}

// Runs f on the road's vector of the kind.
template <class F>
decltype(auto) WithSections(CRoad& road, EStructureKind kind, F&& f) {
  switch (kind) {
    case EStructureKind::Tunnel: return f(road.m_tunnels);
    case EStructureKind::CanalRoad: return f(road.m_canalRoads);
    case EStructureKind::ElevatedBridge: break;
  }
  return f(road.m_bridges);
}

template <class T>
bool AnyOverlaps(const std::vector<T>& sections, int skip, const CInterval& edited) {
  for (std::size_t i = 0; i < sections.size(); ++i)
    if (static_cast<int>(i) != skip && Overlaps(IntervalOf(sections[i]), edited)) return true;
  return false;
}

// Cuts the edited range out of the sections (skip is the edited one's index,
// -1 in the other kinds); lowers *editedIndex for every erased section
// before it when given.
template <class T>
void CutSections(std::vector<T>& sections, int skip, const CInterval& edited, int* editedIndex) {
  CRange cut;
  cut.m_intervals = {edited};
  std::vector<std::size_t> erased;
  // Copies appended below are not looked at again.
  const std::size_t present = sections.size();
  for (std::size_t i = 0; i < present; ++i) {
    const CInterval own = IntervalOf(sections[i]);
    if (static_cast<int>(i) == skip || !Overlaps(own, edited)) continue;
    CRange rest;
    rest.m_intervals = {own};
    rest.Subtract(cut);
    if (rest.m_intervals.empty()) {
      erased.push_back(i);
      continue;
    }
    SetPiece(sections[i], rest.m_intervals.front());
    for (std::size_t k = 1; k < rest.m_intervals.size(); ++k) {
      // Copied before the append, which may move every section.
      T copy = sections[i];
      SetPiece(copy, rest.m_intervals[k]);
      sections.push_back(std::move(copy));
    }
  }
  for (auto it = erased.rbegin(); it != erased.rend(); ++it) {
    sections.erase(sections.begin() + static_cast<std::ptrdiff_t>(*it));
    if (editedIndex != nullptr && static_cast<int>(*it) < *editedIndex) --*editedIndex;
  }
}

EMessageAnswer Ask(UiPort& ui, const char16_t* text, EMessageIcon icon, EMessageButtons buttons) {
  return ui.ShowMessageBox({u"入力チェック", text, icon, buttons});
}

}  // namespace

bool ResolveStructureOverlaps(CRoad& road, EStructureKind kind, int& editedIndex, double start, double end,
                              UiPort& ui) {
  const CInterval edited = Interval(start, end);
  const CEditorSteps& editor = StepsOf(kind);
  const auto skipOf = [&](const CStep& step) { return step.kind == kind ? editedIndex : -1; };

  for (const CStep& step : editor.steps) {
    const bool overlapped = WithSections(
        road, step.kind, [&](const auto& sections) { return AnyOverlaps(sections, skipOf(step), edited); });
    if (!overlapped) continue;
    if (Ask(ui, step.texts.question, EMessageIcon::Question, EMessageButtons::YesNo) == EMessageAnswer::Yes) continue;
    Ask(ui, step.texts.refusal, EMessageIcon::Information, EMessageButtons::Ok);
    return false;
  }

  for (const CStep& step : editor.steps) {
    int* index = step.kind == kind ? &editedIndex : nullptr;
    WithSections(road, step.kind, [&](auto& sections) { CutSections(sections, skipOf(step), edited, index); });
  }
  return true;
}
