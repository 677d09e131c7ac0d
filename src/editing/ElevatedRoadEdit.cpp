/*
 * Builds the cell texts of the elevated-road and virtual-lane lists, the new items that their Add
 * buttons append, and the checks of virtual-lane breakdown ranges. Elevated roads and their
 * virtual lanes share one range. The new-item makers and FitVirtualLanesToBridge copy the bridge's
 * start and end into the lanes. The checks compare the lanes' breakdown ranges against those
 * bridge ends.
 */
#include "editing/ElevatedRoadEdit.h"

#include "editing/CellTexts.h"
#include "model/EnumNames.h"
#include "platform/core/Format.h"

namespace {

// The absorption cell as the other lists show it; an elevated road's
// underside always has its band.
constexpr int kAlwaysShown = 1;

CString FormatVirtualLanes(const std::vector<CTrafficLane>& lanes) {
  // An empty vector gives the fixed text instead of an empty cell.
  if (lanes.empty()) return u"無し";
  CString text;
  for (std::size_t i = 0; i < lanes.size(); ++i) {
    const CTrafficLane& lane = lanes[i];
    // Each lane's piece ends in a space, so the pieces run together with a trailing space. The
    // numbering is 1-based.
    text += Format(u"No.%d:道路中心線相対水平距離%.3f[m]:大型車類交通量%d[台/h]:走行速度%.1f[km/h] ",
                   static_cast<int>(i) + 1, lane.m_dOffset, lane.m_nVolume[EVehicleClass::Large], lane.m_dSpeed);
  }
  return text;
}

}  // namespace

CString FormatDiffractionFlags(const int (&flags)[4]) {
  // The order matches the flag array: left, right, start side, end side.
  const char16_t* const edges[] = {u"左", u"右", u"始", u"終"};
  CString text;
  for (int i = 0; i < 4; ++i) {
    if (i > 0) text += u", ";
    text += edges[i];
    // Any nonzero flag reads as present, not only 1.
    text += flags[i] != 0 ? u":有" : u":無";
  }
  return text;
}

std::array<CString, 9> GetElevatedRoadRowTexts(const CElevatedBridge& bridge) {
  // The absorption cell is given kAlwaysShown, so the underside band is always formatted and never
  // replaced as it is for a line without surface.
  return {FormatStationRange(bridge.m_dStart, bridge.m_dEnd),
          GetBridgeKindName(bridge.m_nBridgeKind),
          FormatDiffractionFlags(bridge.m_bLowerDiffraction),
          FormatDiffractionFlags(bridge.m_bUpperDiffraction),
          GetReflectionTypeName(bridge.m_nReflectionType),
          GetAbsorptionCell(kAlwaysShown, bridge.m_undersideAbsorption),
          FormatVirtualLanes(bridge.m_virtualLanes),
          FormatMetres(bridge.m_dGirderHeight),
          bridge.m_strMemo};
}

std::array<CString, 4> GetVirtualLaneRowTexts(const CTrafficLane& lane) {
  return {FormatMetres(lane.m_dOffset), Format(u"%d[台/h]", lane.m_nVolume[EVehicleClass::Large]),
          Format(u"%.1f[km/h]", lane.m_dSpeed), lane.m_strMemo};
}

CElevatedBridge MakeNewElevatedRoad(const CElevatedBridge* selected, double lineLength) {
  // A copy keeps the selected bridge's virtual lanes and every other field; only the range is
  // overwritten.
  CElevatedBridge bridge = selected != nullptr ? *selected : CElevatedBridge{};
  bridge.m_dStart = 0;
  bridge.m_dEnd = FloorToMillimetre(lineLength);
  return bridge;
}

CTrafficLane MakeNewVirtualLane(const CTrafficLane* selected, const CElevatedBridge& bridge) {
  CTrafficLane lane = selected != nullptr ? *selected : CTrafficLane{};
  // Both the range and the breakdown range take the bridge range, overwriting whatever a copied
  // lane held.
  lane.m_dStart = lane.m_dOutputFrom = bridge.m_dStart;
  lane.m_dEnd = lane.m_dOutputTo = bridge.m_dEnd;
  return lane;
}

void FitVirtualLanesToBridge(CElevatedBridge& bridge) {
  for (CTrafficLane& lane : bridge.m_virtualLanes) {
    lane.m_dStart = bridge.m_dStart;
    lane.m_dEnd = bridge.m_dEnd;
    // Every lane ends up forward and without sections, however it was made, so any sections copied
    // with it are discarded.
    lane.m_nDirection = ELaneDirection::Forward;
    lane.m_sections.clear();
  }
}

CInputCheckResult CheckVirtualLaneOutputRanges(const CElevatedBridge& bridge, int focusId) {
  for (std::size_t i = 0; i < bridge.m_virtualLanes.size(); ++i) {
    const CTrafficLane& lane = bridge.m_virtualLanes[i];
    // Only the breakdown range is compared, whether or not output is on. Because the comparisons
    // are strict, bounds equal to the bridge's ends pass.
    if (bridge.m_dStart > lane.m_dOutputFrom || lane.m_dOutputTo > bridge.m_dEnd)
      return CInputCheckFailure{
          Format(u"%d番目の高架構造物音仮想車線の計算内訳出力範囲が高架橋範囲を超えています", static_cast<int>(i) + 1),
          focusId};
  }
  return std::nullopt;
}

CInputCheckResult CheckOutputRangeOnBridge(double from, double to, const CElevatedBridge& bridge, int focusId) {
  // The order check runs first, so a reversed range reports its order even when it also lies
  // outside the bridge.
  if (CInputCheckResult order = CheckRangeOrder(from, to, focusId)) return order;
  // Both ends are inclusive: a bridge over [10, 50] accepts from = 10 and to = 50, while 9.9
  // fails.
  const auto inside = [&bridge](double station) { return station >= bridge.m_dStart && station <= bridge.m_dEnd; };
  if (inside(from) && inside(to)) return std::nullopt;
  // The message shows the bounds to one decimal, though the comparison uses full precision.
  return CInputCheckFailure{Format(u"範囲が属する高架橋範囲(%.1f～%.1f)を超えています", bridge.m_dStart, bridge.m_dEnd),
                            focusId};
}
