// The elevated-road and virtual-lane lists' rows and new items, the
// rewriting of the virtual lanes when an elevated road is applied, and the
// checks of the virtual lanes' breakdown ranges.

#include <gtest/gtest.h>

#include <algorithm>

#include "editing/ElevatedRoadEdit.h"
#include "support/SceneBuilder.h"

namespace {

// Sets only the three values that the elevated road row prints for each virtual lane: offset,
// large-vehicle volume and speed.
CTrafficLane VirtualLane(double offset, int largeVolume, double speed) {
  CTrafficLane lane;
  lane.m_dOffset = offset;
  lane.m_nVolume[EVehicleClass::Large] = largeVolume;
  lane.m_dSpeed = speed;
  return lane;
}

// Sets only the breakdown output range; every other value keeps its default, so the checks below
// see nothing else.
CTrafficLane OutputRange(double from, double to) {
  CTrafficLane lane;
  lane.m_dOutputFrom = from;
  lane.m_dOutputTo = to;
  return lane;
}

// The four flags are read in the order left, right, start, end. Any nonzero value reads 有, so 2
// and -1 both count as on.
TEST(ElevatedRoadEdit, DiffractionFlags) {
  struct Case {
    int flags[4];
    const char16_t* text;
  };
  const Case cases[] = {
      {{1, 1, 0, 0}, u"左:有, 右:有, 始:無, 終:無"},
      {{0, 0, 0, 0}, u"左:無, 右:無, 始:無, 終:無"},
      {{0, 1, 0, 1}, u"左:無, 右:有, 始:無, 終:有"},
      // Stored values other than 0 and 1 read 有.
      {{2, -1, 0, 7}, u"左:有, 右:有, 始:無, 終:有"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatDiffractionFlags(c.flags), c.text);
}

TEST(ElevatedRoadEdit, ElevatedRoadRows) {
  // A new elevated road as the list shows it.
  const std::array<CString, 9> fresh = {u"0.000[m]～0.000[m]",
                                        u"未知(但し鋼床版鋼箱桁橋以外)",
                                        u"左:有, 右:有, 始:無, 終:無",
                                        u"左:無, 右:無, 始:無, 終:無",
                                        u"鏡面反射",
                                        u"0.9",
                                        u"無し",
                                        u"1.000[m]",
                                        u""};
  EXPECT_EQ(GetElevatedRoadRowTexts(CElevatedBridge{}), fresh);

  CElevatedBridge bridge = Stretch<CElevatedBridge>(12.5, 187.25);
  bridge.m_nBridgeKind = EBridgeKind::SteelDeckSteelBox;
  bridge.m_nReflectionType = EReflectionType::Scattered;
  // Only row 3 changes, which ties that row to m_bUpperDiffraction.
  bridge.m_bUpperDiffraction[1] = 1;  // right
  // Every band value 0.35: the spectrum's weights cancel.
  bridge.m_undersideAbsorption.m_nType = EBandType::ThirdOctave;
  // A weighted mean of a constant is that constant, so the cell reads 0.35 with the dense-graded
  // suffix and does not depend on the spectrum.
  std::fill(std::begin(bridge.m_undersideAbsorption.m_dThird), std::end(bridge.m_undersideAbsorption.m_dThird), 0.35);
  // Each lane is printed as No.k, counting from 1. The offset has three decimals, the volume is a
  // whole number and the speed has one decimal. Every entry, the last included, ends with a space.
  bridge.m_virtualLanes = {VirtualLane(1.75, 300, 60), VirtualLane(-2.25, 1250, 47.5)};
  bridge.m_dGirderHeight = 8.5;
  bridge.m_strMemo = u"第一高架";
  const std::array<CString, 9> expected = {
      u"12.500[m]～187.250[m]",
      u"鋼床版鋼箱桁橋",
      u"左:有, 右:有, 始:無, 終:無",
      u"左:無, 右:有, 始:無, 終:無",
      u"散乱反射",
      u"0.35(of密粒舗装走行)",
      u"No.1:道路中心線相対水平距離1.750[m]:大型車類交通量300[台/h]:走行速度60.0[km/h] "
      u"No.2:道路中心線相対水平距離-2.250[m]:大型車類交通量1250[台/h]:走行速度47.5[km/h] ",
      u"8.500[m]",
      u"第一高架"};
  EXPECT_EQ(GetElevatedRoadRowTexts(bridge), expected);

  // Kinds outside their tables.
  bridge.m_nBridgeKind = 8;
  bridge.m_nReflectionType = 2;
  EXPECT_EQ(GetElevatedRoadRowTexts(bridge)[1], u"???");
  EXPECT_EQ(GetElevatedRoadRowTexts(bridge)[4], u"???");
}

TEST(ElevatedRoadEdit, VirtualLaneRows) {
  CTrafficLane lane = VirtualLane(-3.25, 420, 72.5);
  lane.m_strMemo = u"上り";
  // The offset has three decimals and the speed has one, so 72.5 stays 72.5. The memo is passed
  // through as it is.
  const std::array<CString, 4> expected = {u"-3.250[m]", u"420[台/h]", u"72.5[km/h]", u"上り"};
  EXPECT_EQ(GetVirtualLaneRowTexts(lane), expected);
}

// 100 m of slope and then 10 m by 10 m in plan: 100 + √200 m.
constexpr double kLineLength = 114.14213562373095;

TEST(ElevatedRoadEdit, NewElevatedRoad) {
  // With no selection the range runs from 0 to the line length at three decimals, so 114.14213…
  // becomes 114.142. The kind is Unknown, the underside absorption is the single value 0.9, and
  // there are no virtual lanes.
  const CElevatedBridge fresh = MakeNewElevatedRoad(nullptr, kLineLength);
  EXPECT_EQ(fresh.m_dStart, 0);
  EXPECT_EQ(fresh.m_dEnd, 114.142);
  EXPECT_EQ(fresh.m_nBridgeKind, EBridgeKind::Unknown);
  EXPECT_EQ(fresh.m_undersideAbsorption.m_dValue, 0.9);
  EXPECT_TRUE(fresh.m_virtualLanes.empty());

  // A copy of the selection keeps everything but the range; its virtual
  // lanes keep theirs until the editor applies.
  CElevatedBridge selected = Stretch<CElevatedBridge>(20, 60);
  selected.m_nBridgeKind = EBridgeKind::ConcreteCommon;
  selected.m_dGirderHeight = 6;
  selected.m_strMemo = u"元";
  selected.m_virtualLanes = {Stretch<CTrafficLane>(20, 60), Stretch<CTrafficLane>(20, 60)};
  // The new range is 0 to 50, and every other value is copied from the selection. The copied lanes
  // still span 20 to 60 because nothing refits them here.
  const CElevatedBridge copy = MakeNewElevatedRoad(&selected, 50);
  EXPECT_EQ(copy.m_dStart, 0);
  EXPECT_EQ(copy.m_dEnd, 50);
  EXPECT_EQ(copy.m_nBridgeKind, EBridgeKind::ConcreteCommon);
  EXPECT_EQ(copy.m_dGirderHeight, 6);
  EXPECT_EQ(copy.m_strMemo, u"元");
  ASSERT_EQ(copy.m_virtualLanes.size(), 2u);
  EXPECT_EQ(copy.m_virtualLanes[1].m_dStart, 20);
  EXPECT_EQ(copy.m_virtualLanes[1].m_dEnd, 60);
}

TEST(ElevatedRoadEdit, NewVirtualLane) {
  const CElevatedBridge bridge = Stretch<CElevatedBridge>(20, 80);
  // With no selection both the lane range and the breakdown range take the bridge's 20 to 80. The
  // lane gets 300 large vehicles, speed 50 and offset 0, with breakdown output off and a count of
  // 0.
  const CTrafficLane fresh = MakeNewVirtualLane(nullptr, bridge);
  EXPECT_EQ(fresh.m_dStart, 20);
  EXPECT_EQ(fresh.m_dEnd, 80);
  EXPECT_EQ(fresh.m_dOutputFrom, 20);
  EXPECT_EQ(fresh.m_dOutputTo, 80);
  EXPECT_EQ(fresh.m_nVolume[EVehicleClass::Large], 300);
  EXPECT_EQ(fresh.m_dSpeed, 50);
  EXPECT_EQ(fresh.m_dOffset, 0);
  EXPECT_EQ(fresh.m_bOutput[EVehicleClass::Large], 0);
  EXPECT_EQ(fresh.m_nOutputCount, 0);

  CTrafficLane selected = VirtualLane(2.5, 700, 80);
  selected.m_dStart = 0;
  selected.m_dEnd = 300;
  selected.m_dOutputFrom = 10;
  selected.m_dOutputTo = 30;
  selected.m_bOutput[EVehicleClass::Large] = 1;
  selected.m_nOutputCount = 4;
  selected.m_strMemo = u"複写元";
  // The bridge's range replaces both the selection's range of 0 to 300 and its breakdown range of
  // 10 to 30. Offset, volume, speed, output flags, count and memo are copied.
  const CTrafficLane copy = MakeNewVirtualLane(&selected, bridge);
  EXPECT_EQ(copy.m_dStart, 20);
  EXPECT_EQ(copy.m_dEnd, 80);
  EXPECT_EQ(copy.m_dOutputFrom, 20);
  EXPECT_EQ(copy.m_dOutputTo, 80);
  EXPECT_EQ(copy.m_dOffset, 2.5);
  EXPECT_EQ(copy.m_nVolume[EVehicleClass::Large], 700);
  EXPECT_EQ(copy.m_dSpeed, 80);
  EXPECT_EQ(copy.m_bOutput[EVehicleClass::Large], 1);
  EXPECT_EQ(copy.m_nOutputCount, 4);
  EXPECT_EQ(copy.m_strMemo, u"複写元");
}

TEST(ElevatedRoadEdit, VirtualLanesFollowTheElevatedRange) {
  CElevatedBridge bridge = Stretch<CElevatedBridge>(50, 150);
  CTrafficLane reverse = Stretch<CTrafficLane>(0, 200);
  reverse.m_nDirection = ELaneDirection::Reverse;
  reverse.m_sections.resize(2);
  reverse.m_dOutputFrom = 0;
  reverse.m_dOutputTo = 200;
  reverse.m_dOffset = -1.5;
  bridge.m_virtualLanes = {reverse, Stretch<CTrafficLane>(10, 20)};
  // Every lane takes the bridge's 50 to 150, even the lane of 10 to 20 that lay inside it.
  // Direction is forced to Forward and the sections are cleared. The breakdown range is left as it
  // was, so a range of 0 to 200 can still exceed the bridge, and CheckVirtualLaneOutputRanges
  // catches that.
  FitVirtualLanesToBridge(bridge);
  for (const CTrafficLane& lane : bridge.m_virtualLanes) {
    EXPECT_EQ(lane.m_dStart, 50);
    EXPECT_EQ(lane.m_dEnd, 150);
    EXPECT_EQ(lane.m_nDirection, ELaneDirection::Forward);
    EXPECT_TRUE(lane.m_sections.empty());
  }
  // The breakdown range and the lane's own values stay.
  EXPECT_EQ(bridge.m_virtualLanes[0].m_dOutputFrom, 0);
  EXPECT_EQ(bridge.m_virtualLanes[0].m_dOutputTo, 200);
  EXPECT_EQ(bridge.m_virtualLanes[0].m_dOffset, -1.5);
}

TEST(ElevatedRoadEdit, BreakdownRangesOfTheVirtualLanesOnOk) {
  const CString second = u"2番目の高架構造物音仮想車線の計算内訳出力範囲が高架橋範囲を超えています";
  struct Case {
    const char* name;
    std::vector<CTrafficLane> lanes;
    const char16_t* message;  // null: accepted
  };
  const Case cases[] = {
      {"no lane", {}, nullptr},
      {"ranges on the elevated ends", {OutputRange(50, 150), OutputRange(60, 70)}, nullptr},
      {"the first starts before it",
       {OutputRange(49.999, 150), OutputRange(0, 200)},
       u"1番目の高架構造物音仮想車線の計算内訳出力範囲が高架橋範囲を超えています"},
      {"the second ends after it", {OutputRange(50, 150), OutputRange(60, 150.001)}, second.c_str()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CElevatedBridge bridge = Stretch<CElevatedBridge>(50, 150);
    bridge.m_virtualLanes = c.lanes;
    // Only the first lane whose breakdown range leaves the bridge range is reported, numbered from
    // 1. The ends are inclusive, so 50 to 150 passes while 49.999 and 150.001 fail. In the third
    // case both lanes are outside the bridge, yet only lane 1 is named. The number is passed into
    // the failure unchanged.
    const CInputCheckResult result = CheckVirtualLaneOutputRanges(bridge, 1190);
    if (c.message == nullptr) {
      EXPECT_FALSE(result.has_value());
    } else {
      EXPECT_EQ(result, (CInputCheckFailure{c.message, 1190}));
    }
  }
  // The lane's breakdown output switched off changes nothing.
  CElevatedBridge bridge = Stretch<CElevatedBridge>(50, 150);
  bridge.m_virtualLanes = {OutputRange(50, 150), OutputRange(0, 200)};
  // With every output flag cleared the second lane is still checked, so the same failure comes
  // back.
  for (int& output : bridge.m_virtualLanes[1].m_bOutput) output = 0;
  EXPECT_EQ(CheckVirtualLaneOutputRanges(bridge, 1190), (CInputCheckFailure{second, 1190}));
}

TEST(ElevatedRoadEdit, BreakdownRangeOfAVirtualLane) {
  const CString order = u"範囲終点（地表線開始点からの長さ[m]）を始点より後ろにしてください";
  const CString beyond = u"範囲が属する高架橋範囲(100.0～300.0)を超えています";
  struct Case {
    double from, to;
    const CString* message;  // null: accepted
  };
  const Case cases[] = {
      {100, 300, nullptr},     {150, 250, nullptr},    {99.9, 300, &beyond}, {100, 300.05, &beyond},
      {200, 200, &order},      {250, 200, &order},     {0, 50, &beyond},     {310, 320, &beyond},
      // The order is checked first.
      {400, 99, &order},
  };
  const CElevatedBridge bridge = Stretch<CElevatedBridge>(100, 300);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " " << c.to);
    // The order is checked first: the end must be strictly after the start, so 200 to 200 is
    // refused. Both ends must then lie within the bridge range inclusively, so 100 to 300 passes
    // and 99.9 fails. For 400 to 99, which breaks both rules, the order message wins.
    const CInputCheckResult result = CheckOutputRangeOnBridge(c.from, c.to, bridge, 1114);
    if (c.message == nullptr) {
      EXPECT_FALSE(result.has_value());
    } else {
      EXPECT_EQ(result, (CInputCheckFailure{*c.message, 1114}));
    }
  }
  // The elevated range in the message has one decimal.
  const CElevatedBridge odd = Stretch<CElevatedBridge>(12.34, 56.78);
  // The bounds are printed with one decimal, rounding 12.34 to 12.3 and 56.78 to 56.8.
  EXPECT_EQ(CheckOutputRangeOnBridge(0, 20, odd, 1114),
            (CInputCheckFailure{u"範囲が属する高架橋範囲(12.3～56.8)を超えています", 1114}));
}

}  // namespace
