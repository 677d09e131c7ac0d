/*
 * Turns roads and lanes into list rows, builds the lane that Add appends, and checks a road's
 * children against its ground line and width and a lane's running sections against the lane. Each
 * check returns at the first offending child and numbers it from 1 within its own list. The focus
 * comes from the ids the caller passes. FirstEndBeyond calls CheckRangeOnLine with focus 0 because
 * only whether it refuses is used, not its message.
 */
#include "editing/RoadEdit.h"

#include <vector>

#include "editing/CellTexts.h"
#include "model/EnumNames.h"
#include "platform/core/Format.h"

namespace {

// The 1-based number of the first item that ends beyond the line, 0 when
// none does.
template <class T>
int FirstEndBeyond(const std::vector<T>& items, double lineLength) {
  // For example, three tunnels of which only the second and third end past the line give 2.
  for (std::size_t i = 0; i < items.size(); ++i)
    if (CheckRangeOnLine(items[i].m_dEnd, lineLength, 0)) return static_cast<int>(i) + 1;
  return 0;
}

}  // namespace

std::array<CString, 11> GetRoadRowTexts(const CRoad& road) {
  // The lane, tunnel, bridge and canal-road counts are the current sizes of the road's vectors.
  return {FormatMetres(road.m_dVerticalOffset),
          FormatMetres(road.m_dHorizontalOffset),
          FormatMetres(road.m_dWidth),
          GetPavementKindName(road.m_nPavement),
          GetRoadKindName(road.m_nRoadKind),
          Format(u"%.0f[年]", road.m_dYearsAfterPaving),
          FormatCount(road.m_lanes.size()),
          FormatCount(road.m_tunnels.size()),
          FormatCount(road.m_bridges.size()),
          FormatCount(road.m_canalRoads.size()),
          road.m_strMemo};
}

std::array<CString, 7> GetLaneRowTexts(const CTrafficLane& lane) {
  // m_nVolume is indexed by EVehicleClass values, and the cell always prints the five classes in
  // the same order.
  const int* v = lane.m_nVolume;
  return {FormatStationRange(lane.m_dStart, lane.m_dEnd),
          FormatMetres(lane.m_dOffset),
          lane.m_nDirection == ELaneDirection::Reverse ? CString(u"逆方向") : CString(u"順方向"),
          Format(u"小型車(%d) 中型車(%d) 大型車(%d) 二輪車(%d) 大型バス(%d)", v[EVehicleClass::Small],
                 v[EVehicleClass::Medium], v[EVehicleClass::Large], v[EVehicleClass::TwoWheeler],
                 v[EVehicleClass::LargeBus]),
          Format(u"%.1f[km/h]", lane.m_dSpeed),
          FormatCount(lane.m_sections.size()),
          lane.m_strMemo};
}

CTrafficLane MakeNewLane(const CTrafficLane* selected, double roadWidth, double lineLength) {
  CTrafficLane lane;
  if (selected == nullptr) {
    lane.m_nDirection = ELaneDirection::Forward;
    lane.m_dSpeed = 50.0;
    lane.m_dOffset = 0;
  } else {
    // The copy carries over every field of the selected lane; the lines below then override the
    // direction, the offset and the ranges.
    lane = *selected;
    // The direction flips: Reverse becomes Forward, and any other value becomes Reverse.
    lane.m_nDirection =
        selected->m_nDirection == ELaneDirection::Reverse ? ELaneDirection::Forward : ELaneDirection::Reverse;
    lane.m_dOffset = -selected->m_dOffset;
    // With a road width of 10, a selected lane at offset 0 gives a new lane at 2.5, while a
    // selected lane at 2.5 gives −2.5.
    if (lane.m_dOffset == 0) lane.m_dOffset = roadWidth * 0.25;
  }
  lane.m_dStart = 0;
  // The end is cut down so that it never exceeds the measured length, which keeps the new lane
  // passing the line check. For example, 120.3456 becomes 120.345.
  lane.m_dEnd = FloorToMillimetre(lineLength);
  lane.m_dOutputFrom = lane.m_dStart;
  lane.m_dOutputTo = lane.m_dEnd;
  return lane;
}

CInputCheckResult CheckRoadOnLine(const CRoad& road, double lineLength, const CRoadChildButtons& buttons) {
  for (std::size_t i = 0; i < road.m_lanes.size(); ++i) {
    const CTrafficLane& lane = road.m_lanes[i];
    const int number = static_cast<int>(i) + 1;
    // Within each lane the line check comes before the width check. Lanes are checked in list
    // order, so lane 1 outside the width is reported before lane 2 past the line.
    if (CheckRangeOnLine(lane.m_dEnd, lineLength, 0))
      return CInputCheckFailure{Format(u"%d番目の車線の範囲が地表線範囲を超えています", number), buttons.lanes};
    if (!IsOffsetInRoad(lane.m_dOffset, road.m_dWidth)) {
      const double half = road.m_dWidth / 2.0;
      return CInputCheckFailure{
          Format(u"%d番目の車線が道幅範囲内にありません\n%gから%gの範囲内の数値にしてください", number, -half, half),
          buttons.lanes};
    }
  }
  struct Structures {
    int number;
    const char16_t* message;
    int focusId;
  };
  // All three scans run before a refusal is chosen. When several kinds fail, the array order
  // (tunnels, then semi-underground, then elevated) decides which one is reported.
  const Structures structures[] = {
      {FirstEndBeyond(road.m_tunnels, lineLength), u"%d番目のトンネルの範囲が地表線範囲を超えています",
       buttons.tunnels},
      {FirstEndBeyond(road.m_canalRoads, lineLength), u"%d番目の半地下構造の範囲が地表線範囲を超えています",
       buttons.canalRoads},
      {FirstEndBeyond(road.m_bridges, lineLength), u"%d番目の高架の範囲が地表線範囲を超えています",
       buttons.elevatedRoads},
  };
  for (const Structures& s : structures)
    if (s.number > 0) return CInputCheckFailure{Format(s.message, s.number), s.focusId};
  return std::nullopt;
}

CInputCheckResult CheckSectionsInLane(const CTrafficLane& lane, int focusId) {
  for (std::size_t i = 0; i < lane.m_sections.size(); ++i) {
    const CRunningSection& section = lane.m_sections[i];
    // Both bounds are inclusive, so a section that shares the lane's start or end passes.
    if (lane.m_dStart > section.m_dStart || section.m_dEnd > lane.m_dEnd)
      return CInputCheckFailure{Format(u"%d番目の走行開始区間の範囲が車線範囲を超えています", static_cast<int>(i) + 1),
                                focusId};
  }
  return std::nullopt;
}
