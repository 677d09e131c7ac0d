// The scene records as a new one comes out of its constructor: stored sizes,
// field defaults, and the names of the enumerations.

#include <gtest/gtest.h>

#include <cstddef>
#include <limits>
#include <vector>

#include "model/Band.h"
#include "model/Building.h"
#include "model/CalcInfo.h"
#include "model/CanalRoad.h"
#include "model/ElevatedBridge.h"
#include "model/EnumNames.h"
#include "model/GroundLine.h"
#include "model/PredictivePoint.h"
#include "model/Road.h"
#include "model/RoadTrafficNoise.h"
#include "model/RunningSection.h"
#include "model/TrafficLane.h"
#include "model/Tunnel.h"
#include "model/Wall.h"
#include "support/ArchiveTestUtil.h"

namespace {

using archive_test::Bytes;
using archive_test::Form;
using archive_test::LoadInto;
using archive_test::Store;

// Type single, all 29 values x, no name.
::testing::AssertionResult IsUniformBand(const CBand& b, double x) {
  // An AssertionResult lets a failing check name the first field that differs and its value, not
  // just report false. The function checks the type, m_dValue, every octave and third-octave
  // entry, and that the name is empty.
  if (b.m_nType != EBandType::Single) return ::testing::AssertionFailure() << "type " << b.m_nType;
  if (b.m_dValue != x) return ::testing::AssertionFailure() << "value " << b.m_dValue;
  for (double v : b.m_dOctave)
    if (v != x) return ::testing::AssertionFailure() << "octave value " << v;
  for (double v : b.m_dThird)
    if (v != x) return ::testing::AssertionFailure() << "third-octave value " << v;
  if (!b.m_strName.empty()) return ::testing::AssertionFailure() << "has a name";
  return ::testing::AssertionSuccess();
}

template <class T, std::size_t N>
std::vector<T> Values(const T (&a)[N]) {
  // The fixed-size array is copied into a vector, with N taken from the array type. The arrays
  // then compare as a whole, and gtest prints every element on failure.
  return std::vector<T>(a, a + N);
}

TEST(RecordDefaults, StoredSizeOfEveryNewRecord) {
  // Each case pairs a label for the failure message with the measured and expected sizes. Ints
  // take 4 bytes, doubles 8, and a text 4 bytes plus 2 per code unit. For example, a tunnel is 3
  // doubles (24), the shape and lining count (8), four portal ints (16) and an empty memo (4): 52
  // bytes.
  struct Case {
    const char* record;
    std::size_t stored;
    std::size_t expected;
  };
  const Case cases[] = {
      {"band with an empty name", Store(CBand{}).size(), 240},
      {"running section", Store(CRunningSection{}).size(), 84},
      {"lane", Store(CTrafficLane{}).size(), 104},
      {"road", Store(CRoad{}).size(), 60},
      {"tunnel", Store(CTunnel{}).size(), 52},
      {"semi-underground road", Store(CCanalRoad{}).size(), 292},
      {"elevated road", Store(CElevatedBridge{}).size(), 312},
      {"wall", Store(CWall{}).size(), 1864},
      {"ground line without points", Store(CGroundLine{}).size(), 508},
      {"building with an empty memo", Store(CBuilding{}).size(), 76},
      {"prediction point", Store(CPredictivePoint{}).size(), 28},
      {"prediction set-up", Store(CCalcInfo{}).size(), 100},
      {"model", Store(CRoadTrafficNoise{}).size(), 176},
  };
  // Worked example for the wall's 1864 bytes: kind 4, ten doubles 80, eighteen flag ints 72, seven
  // bands of 240 each 1680, four ints and a double 24, empty memo 4.
  for (const Case& c : cases) EXPECT_EQ(c.stored, c.expected) << c.record;

  // A building is 72 bytes and its memo.
  CBuilding b;
  b.m_strMemo = u"ab";
  // The 72 bytes are the height and four corners as nine doubles. The memo u"ab" takes 4 bytes
  // plus 2 bytes for each of its two code units.
  EXPECT_EQ(Store(b).size(), 72u + 4u + 4u);
}

// The loaders reject a count whose elements cannot fit in the remaining
// bytes, taking the constants below as the least an element can take. A
// constant above the true least size would reject a sound file.
TEST(RecordDefaults, MinimumSizesMatchTheSmallestStoredRecord) {
  // For these records the test takes the stored size of a default record as the least an element
  // can take, and pins each constant to it exactly.
  EXPECT_EQ(CRunningSection::kMinArchiveBytes, Store(CRunningSection{}).size());
  EXPECT_EQ(CTrafficLane::kMinArchiveBytes, Store(CTrafficLane{}).size());
  EXPECT_EQ(CRoad::kMinArchiveBytes, Store(CRoad{}).size());
  EXPECT_EQ(CTunnel::kMinArchiveBytes, Store(CTunnel{}).size());
  EXPECT_EQ(CCanalRoad::kMinArchiveBytes, Store(CCanalRoad{}).size());
  EXPECT_EQ(CGroundLine::kMinArchiveBytes, Store(CGroundLine{}).size());
  EXPECT_EQ(CBuilding::kMinArchiveBytes, Store(CBuilding{}).size());
  EXPECT_EQ(CPredictivePoint::kMinArchiveBytes, Store(CPredictivePoint{}).size());
  EXPECT_EQ(CCalcInfo::kMinArchiveBytes, Store(CCalcInfo{}).size());

  // The wall and the elevated road are smallest in their oldest layouts,
  // which a loader must still accept: each is read from exactly that many
  // bytes.
  const Bytes oldWall = Form()
                            .Int(0)
                            .Doubles({0, 5, 0, 0, 2.5, 2.5, 0, 0, 2.5, 0})
                            .Ints({0, 1, 0, 0, 0})
                            .Record(CBand{})
                            .Int(0)
                            .Record(CBand{})
                            .Record(CBand{})
                            .Record(CBand{})
                            .Record(CBand{})
                            .Record(CBand{})
                            .Record(CBand{})
                            .Ints({0, 0})
                            .Double(0)
                            .Ints({0, 0})
                            .Text(u"");
  EXPECT_EQ(CWall::kMinArchiveBytes, oldWall.size());
  CWall wall;
  // Read as version 0, the form is consumed completely. The minimum is therefore a size the loader
  // really accepts.
  EXPECT_EQ(LoadInto(wall, oldWall, 0), 0u);

  // This form is 296 bytes: the default's 312 less the 16 bytes of upper-edge flags. Int(0) is an
  // empty virtual-lane list, and 1 is the default girder height.
  const Bytes oldBridge =
      Form().Doubles({0, 0}).Ints({0, 0}).Record(CBand{}).Ints({1, 1, 0, 0}).Int(0).Double(1).Text(u"");
  EXPECT_EQ(CElevatedBridge::kMinArchiveBytes, oldBridge.size());
  CElevatedBridge bridge;
  // Version 1 selects the layout without upper-edge flags.
  EXPECT_EQ(LoadInto(bridge, oldBridge, 1), 0u);
}

TEST(RecordDefaults, GroundLineRoadLaneAndSection) {
  const CGroundLine g;
  EXPECT_TRUE(g.m_polyline.m_points.empty());
  // Generating the surface is on by default, and both sides start as concrete with a uniform
  // absorption of 0.01.
  EXPECT_EQ(g.m_bGenerateSurface, 1);
  EXPECT_EQ(g.m_nLeftGroundKind, EGroundKind::ConcreteOrDense);
  EXPECT_EQ(g.m_nRightGroundKind, EGroundKind::ConcreteOrDense);
  EXPECT_TRUE(IsUniformBand(g.m_leftAbsorption, 0.01));
  EXPECT_TRUE(IsUniformBand(g.m_rightAbsorption, 0.01));
  EXPECT_TRUE(g.m_roads.empty());
  EXPECT_TRUE(g.m_walls.empty());
  EXPECT_TRUE(g.m_strMemo.empty());

  const CRoad r;
  EXPECT_EQ(r.m_dVerticalOffset, 0);
  EXPECT_EQ(r.m_dHorizontalOffset, 0);
  EXPECT_EQ(r.m_dWidth, 10.0);
  EXPECT_TRUE(r.m_lanes.empty() && r.m_tunnels.empty() && r.m_bridges.empty() && r.m_canalRoads.empty());
  EXPECT_EQ(r.m_nPavement, EPavementKind::DenseGraded);
  EXPECT_EQ(r.m_nRoadKind, ERoadKind::General);
  EXPECT_EQ(r.m_dYearsAfterPaving, 1.0);
  EXPECT_TRUE(r.m_strMemo.empty());

  const CTrafficLane l;
  EXPECT_EQ(l.m_dStart, 0);
  EXPECT_EQ(l.m_dEnd, 100.0);
  EXPECT_EQ(l.m_dOffset, 0);
  EXPECT_EQ(l.m_nDirection, ELaneDirection::Forward);
  EXPECT_EQ(Values(l.m_nVolume), (std::vector<int>{1000, 0, 300, 50, 10}));
  EXPECT_EQ(l.m_dSpeed, 50.0);
  EXPECT_TRUE(l.m_sections.empty());
  EXPECT_EQ(Values(l.m_bOutput), (std::vector<int>{0, 0, 0, 0, 0}));
  EXPECT_EQ(l.m_dOutputFrom, 0);
  EXPECT_EQ(l.m_dOutputTo, 0);
  EXPECT_EQ(l.m_nOutputCount, 0);
  EXPECT_TRUE(l.m_strMemo.empty());

  const CRunningSection s;
  EXPECT_EQ(s.m_dStart, 0);
  EXPECT_EQ(s.m_dEnd, 0);
  EXPECT_EQ(s.m_bGradient, 0);
  EXPECT_EQ(s.m_nRunningState, ERunningState::Steady);
  EXPECT_EQ(s.m_nTrafficType, ETrafficType::General);
  EXPECT_EQ(s.m_dSpeedStart, 60.0);
  EXPECT_EQ(s.m_dSpeedEnd, 60.0);
  EXPECT_EQ(s.m_dStopTime, 0);
  EXPECT_EQ(s.m_nCycleVolume, 30);
  EXPECT_EQ(s.m_dRedTime, 48.0);
  EXPECT_EQ(s.m_dCycleTime, 141.0);
  EXPECT_EQ(s.m_dStopLine, 50.0);
  EXPECT_TRUE(s.m_strMemo.empty());
  // The run-time fallback flag starts off. It is never stored (see RecordRunTime).
  EXPECT_EQ(s.m_bFallback, 0);
}

TEST(RecordDefaults, RoadStructures) {
  const CTunnel t;
  EXPECT_EQ(t.m_dStart, 0);
  EXPECT_EQ(t.m_dEnd, 0);
  EXPECT_EQ(t.m_dPortalHeight, 5.0);
  EXPECT_EQ(t.m_nPortalShape, EPortalShape::Rectangular);
  EXPECT_TRUE(t.m_lining.empty());
  EXPECT_EQ(t.m_nStartPortalSound, EPortalSound::Present);
  EXPECT_EQ(t.m_nEndPortalSound, EPortalSound::Present);
  EXPECT_EQ(t.m_nStartPortalWallKind, EWallKind::KnifeEdge);
  EXPECT_EQ(t.m_nEndPortalWallKind, EWallKind::KnifeEdge);
  EXPECT_TRUE(t.m_strMemo.empty());

  const CCanalRoad c;
  for (double v : {c.m_dStart, c.m_dEnd, c.m_dDepth, c.m_dOpeningWidth, c.m_dOverhangThickness, c.m_dLouverCorrection})
    EXPECT_EQ(v, 0);
  EXPECT_TRUE(IsUniformBand(c.m_surfaceAbsorption, 0.0));
  EXPECT_TRUE(c.m_strMemo.empty());

  const CElevatedBridge b;
  EXPECT_EQ(b.m_dStart, 0);
  EXPECT_EQ(b.m_dEnd, 0);
  EXPECT_EQ(b.m_nBridgeKind, EBridgeKind::Unknown);
  EXPECT_EQ(b.m_nReflectionType, EReflectionType::Specular);
  EXPECT_TRUE(IsUniformBand(b.m_undersideAbsorption, 0.9));
  // The lower-edge flags default to 1, 1, 0, 0, and the upper ones are all off. All off is also
  // what a file from before version 2 loads into.
  EXPECT_EQ(Values(b.m_bLowerDiffraction), (std::vector<int>{1, 1, 0, 0}));
  EXPECT_EQ(Values(b.m_bUpperDiffraction), (std::vector<int>{0, 0, 0, 0}));
  EXPECT_TRUE(b.m_virtualLanes.empty());
  EXPECT_EQ(b.m_dGirderHeight, 1.0);
  EXPECT_TRUE(b.m_strMemo.empty());
}

TEST(RecordDefaults, Wall) {
  const CWall w;
  EXPECT_EQ(w.m_nKind, EWallKind::KnifeEdge);
  EXPECT_EQ(w.m_dStart, 0);
  EXPECT_EQ(w.m_dEnd, 5.0);
  EXPECT_EQ(w.m_dHorizontalOffset, 0);
  EXPECT_EQ(w.m_dVerticalOffset, 0);
  EXPECT_EQ(w.m_dHeight, 2.5);
  EXPECT_EQ(w.m_dRightHeight, 2.5);
  EXPECT_EQ(w.m_dLeftDistance, 0);
  EXPECT_EQ(w.m_dRightDistance, 0);
  EXPECT_EQ(w.m_dMiddleHeight, 2.5);
  EXPECT_EQ(w.m_dTopOffset, 0);
  // Upper edges diffract on both faces, for direct and for reflected sound.
  const std::vector<int> upperOnly{1, 0, 0, 0};
  EXPECT_EQ(Values(w.m_bLeftDiffraction), upperOnly);
  EXPECT_EQ(Values(w.m_bRightDiffraction), upperOnly);
  EXPECT_EQ(Values(w.m_bLeftReflDiffraction), upperOnly);
  EXPECT_EQ(Values(w.m_bRightReflDiffraction), upperOnly);
  // Transmission loss starts at 0, and all six face bands start fully absorbing at 1.0.
  EXPECT_TRUE(IsUniformBand(w.m_transmissionLoss, 0.0));
  EXPECT_EQ(w.m_bLeftReflects, 0);
  EXPECT_EQ(w.m_bRightReflects, 0);
  for (const CBand* face : {&w.m_leftAbsorption, &w.m_rightAbsorption, &w.m_topAbsorption, &w.m_bottomAbsorption,
                            &w.m_startAbsorption, &w.m_endAbsorption})
    EXPECT_TRUE(IsUniformBand(*face, 1.0));
  EXPECT_EQ(w.m_nLeftReflectionType, EReflectionType::Specular);
  EXPECT_EQ(w.m_nRightReflectionType, EReflectionType::Specular);
  EXPECT_EQ(w.m_dEdgeCorrection, 0);
  EXPECT_EQ(w.m_nSlopeSide, ESlopeSide::Left);
  EXPECT_EQ(w.m_nSlopeGroundKind, EGroundKind::ConcreteOrDense);
  EXPECT_TRUE(w.m_strMemo.empty());
}

// The model, the set-up, a building and a point as their stored forms: the
// defaults and their file order in one comparison.
TEST(RecordDefaults, ModelSetUpBuildingAndPointStore) {
  // An empty point is three zero doubles and an empty name, 28 bytes.
  const Bytes point = Form().Doubles({0, 0, 0}).Text(u"");
  EXPECT_EQ(Store(CPredictivePoint{}), point);

  // In the default set-up, the lower height 1.5 is stored before the grid count. The upper height
  // 3.0 and the base line from (0, 0) to (10, 10) are stored after the empty memo.
  const Bytes setUp = Form()
                          .Int(EPredictionMode::Single)
                          .Raw(point)
                          .Int(0)
                          .Ints({10, 10})
                          .Double(1.5)
                          .Int(0)
                          .Text(u"")
                          .Doubles({3.0, 0, 0, 10.0, 10.0});
  EXPECT_EQ(Store(CCalcInfo{}), setUp);

  // The model stores zero counts for ground lines and buildings, then the set-up, the
  // detailed-buildings flag 0, and eight doubles in stored order.
  const Bytes model = Form().Int(0).Int(0).Raw(setUp).Int(0).Doubles({20.0, 60.0, 0.5, 3600.0, 0.3, 15.0, 15.0, 300.0});
  EXPECT_EQ(Store(CRoadTrafficNoise{}), model);

  // A building is value-initialised: height 0, all corners at the origin.
  EXPECT_EQ(Store(CBuilding{}), Form().Doubles({0, 0, 0, 0, 0, 0, 0, 0, 0}).Text(u"").Get());

  const CRoadTrafficNoise m;
  const CPredictivePoint& single = m.m_calcInfo.m_point;
  // The current indices start at -1, there is no sink, the status is 0 and the result is
  // kNoSoundLevel. None of these run-time defaults show in the stored bytes.
  EXPECT_EQ(single.m_nCurGroundLine, -1);
  EXPECT_EQ(single.m_nCurRoad, -1);
  EXPECT_EQ(single.m_nCurBridge, -1);
  EXPECT_EQ(single.m_nCurLane, -1);
  EXPECT_EQ(m.m_pSink, nullptr);
  EXPECT_EQ(m.m_nStatus, 0);
  EXPECT_FALSE(m.IsCancelRequested());
  EXPECT_EQ(m.m_bMessageSet, 0);
  EXPECT_TRUE(m.m_strMessage.empty());
  EXPECT_EQ(m.m_calcInfo.m_point.m_result.m_dValue, kNoSoundLevel);
}

TEST(EnumNames, TablesAndValuesOutsideThem) {
  struct Case {
    CString (*name)(int);
    int value;
    const char16_t* expected;
  };
  const Case cases[] = {
      {GetGroundKindName, 0, u"コンクリートや密粒舗装"},
      {GetGroundKindName, 3, u"固い地面や排水性舗装"},
      {GetGroundKindName, 4, u"???"},
      {GetVehicleClassName, 0, u"小型車"},
      {GetVehicleClassName, 4, u"大型バス"},
      {GetVehicleClassName, 5, u"???"},
      {GetPavementKindName, 2, u"高機能舗装Ⅱ型"},
      {GetPavementKindName, 4, u"高架構造物音"},
      {GetPavementKindName, -1, u"???"},
      {GetRoadKindName, 1, u"自動車専用道路"},
      {GetRoadKindName, 2, u"???"},
      {GetRunningStateName, 3, u"加速走行"},
      {GetRunningStateName, 4, u"???"},
      {GetTrafficTypeName, 0, u"一般(ランプ部, 信号交差点部含む)"},
      {GetTrafficTypeName, 8, u"ラウンドアバウト周辺部（環道の流出入部）"},
      {GetTrafficTypeName, 9, u"???"},
      {GetWallKindName, 2, u"直角ウェッジ(厚みのある建物など)"},
      {GetWallKindName, 8, u"法肩"},
      {GetWallKindName, 9, u"???"},
      {GetBridgeKindName, 0, u"未知(但し鋼床版鋼箱桁橋以外)"},
      {GetBridgeKindName, 7, u"コンクリート橋共通"},
      {GetBridgeKindName, 8, u"???"},
      {GetReflectionTypeName, 1, u"散乱反射"},
      {GetReflectionTypeName, 2, u"???"},
      {GetPortalShapeName, 1, u"半円形"},
      {GetPortalShapeName, -1, u"???"},
      {GetLiningFinishName, 2, u"全周吸音対策"},
      {GetLiningFinishName, 3, u"???"},
  };
  // Utf16ToUtf8 makes the expected name readable in the failure message.
  for (const Case& c : cases) EXPECT_EQ(c.name(c.value), c.expected) << Utf16ToUtf8(c.expected) << " at " << c.value;

  // The extremes of int stay outside every table.
  for (auto name : {GetGroundKindName, GetVehicleClassName, GetPavementKindName, GetRoadKindName, GetRunningStateName,
                    GetTrafficTypeName, GetWallKindName, GetBridgeKindName, GetReflectionTypeName, GetPortalShapeName,
                    GetLiningFinishName}) {
    EXPECT_EQ(name(std::numeric_limits<int>::min()), u"???");
    EXPECT_EQ(name(std::numeric_limits<int>::max()), u"???");
  }
}

}  // namespace
