// The road and lane lists' rows, the lane the lane list adds, and the checks
// of the road and lane editors beyond their own fields.

#include <gtest/gtest.h>

#include "editing/RoadEdit.h"
#include "support/SceneBuilder.h"

namespace {

// Focus ids per child list. A refusal about a lane, tunnel, elevated road or semi-underground
// section returns the one for its kind.
constexpr CRoadChildButtons kButtons{.lanes = 1122, .tunnels = 1123, .elevatedRoads = 1125, .canalRoads = 1127};

CTrafficLane Lane(double start, double end, double offset) {
  CTrafficLane lane;
  lane.m_dStart = start;
  lane.m_dEnd = end;
  lane.m_dOffset = offset;
  return lane;
}

TEST(RoadEdit, RoadRows) {
  CRoad road;
  road.m_dVerticalOffset = -1.5;
  road.m_dHorizontalOffset = 12.3456;
  road.m_dWidth = 7.25;
  road.m_nPavement = EPavementKind::HighPerformanceII;
  road.m_nRoadKind = ERoadKind::Motorway;
  road.m_dYearsAfterPaving = 2.6;
  road.m_lanes.resize(3);
  road.m_tunnels.resize(1);
  road.m_bridges.resize(2);
  road.m_strMemo = u"国道1号";
  const std::array<CString, 11> expected = {
      u"-1.500[m]", u"12.346[m]", u"7.250[m]", u"高機能舗装Ⅱ型", u"自動車専用道路", u"3[年]", u"3",
      u"1",         u"2",         u"0",        u"国道1号"};
  EXPECT_EQ(GetRoadRowTexts(road), expected);

  // The defaults, and kinds that no list offers.
  CRoad plain;
  EXPECT_EQ(GetRoadRowTexts(plain)[3], u"密粒舗装");
  EXPECT_EQ(GetRoadRowTexts(plain)[4], u"一般道路");
  EXPECT_EQ(GetRoadRowTexts(plain)[5], u"1[年]");
  plain.m_nPavement = EPavementKind::ElevatedStructure;
  plain.m_nRoadKind = 2;
  EXPECT_EQ(GetRoadRowTexts(plain)[3], u"高架構造物音");
  EXPECT_EQ(GetRoadRowTexts(plain)[4], u"???");
  plain.m_nPavement = -1;
  EXPECT_EQ(GetRoadRowTexts(plain)[3], u"???");
}

// Range and offset show three decimals, the volumes list the five classes in order, and the speed
// shows one decimal, followed by the section count and the memo.
TEST(RoadEdit, LaneRows) {
  CTrafficLane lane = Lane(12.5, 100, -1.75);
  lane.m_nDirection = ELaneDirection::Reverse;
  const int volumes[] = {1200, 0, 300, 45, 8};
  std::copy(std::begin(volumes), std::end(volumes), lane.m_nVolume);
  lane.m_dSpeed = 60;
  lane.m_sections.resize(2);
  lane.m_strMemo = u"上り";
  const std::array<CString, 7> expected = {u"12.500[m]～100.000[m]",
                                           u"-1.750[m]",
                                           u"逆方向",
                                           u"小型車(1200) 中型車(0) 大型車(300) 二輪車(45) 大型バス(8)",
                                           u"60.0[km/h]",
                                           u"2",
                                           u"上り"};
  EXPECT_EQ(GetLaneRowTexts(lane), expected);
  // Only the reverse value reads as reverse; 1, 7 and −1 all show as forward.
  for (int direction : {1, 7, -1}) {
    lane.m_nDirection = direction;
    EXPECT_EQ(GetLaneRowTexts(lane)[2], u"順方向") << direction;
  }
}

// 100 m of slope (80 m in plan, 60 m up) and then 10 m by 10 m in plan:
// 100 + √200 = 114.14213562373095 m.
constexpr double kLineLength = 114.14213562373095;

// Without a selection the lane runs forward on the centre line at 50 km/h over the whole line,
// with no sections. Its end and output range are floored to the millimetre, 114.14213… to 114.142,
// and a zero length gives an end of 0.
TEST(RoadEdit, NewLaneWithoutASelection) {
  const CTrafficLane lane = MakeNewLane(nullptr, 10, kLineLength);
  EXPECT_EQ(lane.m_nDirection, ELaneDirection::Forward);
  EXPECT_EQ(lane.m_dOffset, 0);
  EXPECT_EQ(lane.m_dSpeed, 50);
  EXPECT_EQ(lane.m_dStart, 0);
  EXPECT_EQ(lane.m_dEnd, 114.142) << "cut down to the millimetre";
  EXPECT_EQ(lane.m_dOutputFrom, 0);
  EXPECT_EQ(lane.m_dOutputTo, 114.142);
  EXPECT_TRUE(lane.m_sections.empty());
  EXPECT_EQ(MakeNewLane(nullptr, 10, 0).m_dEnd, 0) << "no line to span";
}

// A selected lane is mirrored: its direction is flipped and its offset negated, 1.75 to −1.75. Its
// range and output range are reset to span the whole line. Volumes, speed, output flags and count,
// sections and memo are copied.
TEST(RoadEdit, NewLaneMirrorsTheSelectedOne) {
  CTrafficLane selected = Lane(10, 50, 1.75);
  selected.m_nDirection = ELaneDirection::Forward;
  selected.m_nVolume[EVehicleClass::Large] = 420;
  selected.m_dSpeed = 60;
  selected.m_bOutput[EVehicleClass::TwoWheeler] = 1;
  selected.m_dOutputFrom = 20;
  selected.m_dOutputTo = 30;
  selected.m_nOutputCount = 5;
  selected.m_sections.resize(2);
  selected.m_sections[1].m_dEnd = 40;
  selected.m_strMemo = u"下り";

  const CTrafficLane mirrored = MakeNewLane(&selected, 3.5, kLineLength);
  EXPECT_EQ(mirrored.m_nDirection, ELaneDirection::Reverse);
  EXPECT_EQ(mirrored.m_dOffset, -1.75);
  EXPECT_EQ(mirrored.m_dStart, 0);
  EXPECT_EQ(mirrored.m_dEnd, 114.142);
  EXPECT_EQ(mirrored.m_dOutputFrom, 0);
  EXPECT_EQ(mirrored.m_dOutputTo, 114.142);
  EXPECT_EQ(mirrored.m_nVolume[EVehicleClass::Large], 420);
  EXPECT_EQ(mirrored.m_dSpeed, 60);
  EXPECT_EQ(mirrored.m_bOutput[EVehicleClass::TwoWheeler], 1);
  EXPECT_EQ(mirrored.m_nOutputCount, 5);
  ASSERT_EQ(mirrored.m_sections.size(), 2u);
  EXPECT_EQ(mirrored.m_sections[1].m_dEnd, 40);
  EXPECT_EQ(mirrored.m_strMemo, u"下り");

  // On the centre line: the other way, a quarter of the width to the left.
  struct Case {
    int direction;
    double width;
    int mirroredDirection;
    double mirroredOffset;
  };
  // On the centre line the new offset is width / 4 (10 / 4 = 2.5, 7 / 4 = 1.75), positive
  // whichever way the selected lane runs.
  const Case cases[] = {
      {ELaneDirection::Forward, 10, ELaneDirection::Reverse, 2.5},
      {ELaneDirection::Reverse, 10, ELaneDirection::Forward, 2.5},
      {5, 7, ELaneDirection::Reverse, 1.75},  // any direction but 0 runs forward
  };
  for (const Case& c : cases) {
    CTrafficLane centre = Lane(0, 50, 0);
    centre.m_nDirection = c.direction;
    const CTrafficLane lane = MakeNewLane(&centre, c.width, kLineLength);
    EXPECT_EQ(lane.m_nDirection, c.mirroredDirection) << c.direction;
    EXPECT_EQ(lane.m_dOffset, c.mirroredOffset) << c.direction;
  }
}

// Each lane's end is checked against the line, within 1 cm (100 passes, 100.011 fails), and its
// offset against ±width / 2, ±1.75 with the bounds included. Then come tunnels, semi-underground
// sections and elevated roads, each refused by 1-based number. The first offender wins: the second
// lane is both past the line and outside the width, and the range refusal is returned. A lane
// starting at 150, past its end and the line, still passes.
TEST(RoadEdit, RoadOnItsLine) {
  const CString laneBeyond = u"2番目の車線の範囲が地表線範囲を超えています";
  const CString outside = u"1番目の車線が道幅範囲内にありません\n-1.75から1.75の範囲内の数値にしてください";
  struct Case {
    const char* name;
    std::vector<CTrafficLane> lanes;
    std::vector<CTunnel> tunnels;
    std::vector<CCanalRoad> canalRoads;
    std::vector<CElevatedBridge> bridges;
    CInputCheckResult result;
  };
  const Case cases[] = {
      {"lanes at the edges and ending at the line's end", {Lane(0, 100, 1.75), Lane(0, 100, -1.75)}, {}, {}, {}, {}},
      {"a lane beyond the line",
       {Lane(0, 100, 0), Lane(0, 100.011, 0)},
       {},
       {},
       {},
       CInputCheckFailure{laneBeyond, 1122}},
      {"a lane outside the width", {Lane(0, 50, 1.76)}, {}, {}, {}, CInputCheckFailure{outside, 1122}},
      {"outside on the right", {Lane(0, 50, -1.76)}, {}, {}, {}, CInputCheckFailure{outside, 1122}},
      {"the first offending lane",
       {Lane(0, 50, 0), Lane(0, 120, 1.76)},
       {},
       {},
       {},
       CInputCheckFailure{laneBeyond, 1122}},
      {"only the end counts", {Lane(150, 50, 0)}, {Stretch<CTunnel>(120, 100)}, {}, {}, {}},
      {"a tunnel before the sections",
       {Lane(0, 100, 0)},
       {Stretch<CTunnel>(0, 10), Stretch<CTunnel>(90, 101)},
       {Stretch<CCanalRoad>(90, 101)},
       {},
       CInputCheckFailure{u"2番目のトンネルの範囲が地表線範囲を超えています", 1123}},
      {"a semi-underground section before the elevated roads",
       {},
       {},
       {Stretch<CCanalRoad>(0, 10), Stretch<CCanalRoad>(20, 100.5)},
       {Stretch<CElevatedBridge>(0, 200)},
       CInputCheckFailure{u"2番目の半地下構造の範囲が地表線範囲を超えています", 1127}},
      {"an elevated road",
       {},
       {},
       {},
       {Stretch<CElevatedBridge>(0, 100.02)},
       CInputCheckFailure{u"1番目の高架の範囲が地表線範囲を超えています", 1125}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CRoad road;
    road.m_dWidth = 3.5;
    road.m_lanes = c.lanes;
    road.m_tunnels = c.tunnels;
    road.m_canalRoads = c.canalRoads;
    road.m_bridges = c.bridges;
    EXPECT_EQ(CheckRoadOnLine(road, 100, kButtons), c.result);
  }

  // The bounds as %g gives them.
  CRoad wide;
  wide.m_dWidth = 10;
  // The lane ends well within the line, so only its offset of 6 against ±5 is refused.
  wide.m_lanes = {Lane(0, 50, 6)};
  EXPECT_EQ(CheckRoadOnLine(wide, 100, kButtons),
            (CInputCheckFailure{u"1番目の車線が道幅範囲内にありません\n-5から5の範囲内の数値にしてください", 1122}));
}

// Each section must lie within the lane's range, ends included and with no tolerance, so 50.001 is
// refused against a lane ending at 50. The refusal names the second section and returns the focus
// passed in. A lane with no sections passes.
TEST(RoadEdit, SectionsWithinTheLane) {
  const CString second = u"2番目の走行開始区間の範囲が車線範囲を超えています";
  struct Case {
    double start, end;  // of the second section; the first is 10 to 20
    CInputCheckResult result;
  };
  const Case cases[] = {
      {20, 50, std::nullopt},  // up to the lane's ends
      {5, 30, CInputCheckFailure{second, 1133}},
      {30, 50.001, CInputCheckFailure{second, 1133}},
      {60, 70, CInputCheckFailure{second, 1133}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << " " << c.end);
    CTrafficLane lane = Lane(10, 50, 0);
    lane.m_sections = {Stretch<CRunningSection>(10, 20), Stretch<CRunningSection>(c.start, c.end)};
    EXPECT_EQ(CheckSectionsInLane(lane, 1133), c.result);
  }
  EXPECT_EQ(CheckSectionsInLane(Lane(10, 50, 0), 1133), std::nullopt) << "no sections";
}

}  // namespace
