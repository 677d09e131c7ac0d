// Stored forms of the scene records: every field in its place, the layouts of
// older files that the wall and the elevated road still read, and the
// run-time parts that never reach a file.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <vector>

#include "model/Building.h"
#include "model/CalcInfo.h"
#include "model/CanalRoad.h"
#include "model/ElevatedBridge.h"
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
using archive_test::VersionZeroWallForm;

// Records whose fields all differ from each other and from the defaults, so
// that two swapped fields change the bytes.

CBand NamedOctaveBand() {
  // The band is octave-typed and named, so it differs from the uniform defaults in type, values
  // and name. The octave values climb by 0.125 (0.125, 0.25, 0.375, ...), so swapping any two
  // entries changes the stored bytes.
  CBand b;
  b.m_nType = EBandType::Octave;
  for (int i = 0; i < CBand::kOctaveCount; ++i) b.m_dOctave[i] = 0.125 * (i + 1);
  b.m_strName = u"帯域";
  return b;
}

// Every field gets a value that differs from its default and from the fields beside it. The
// RunningSection test lists these same values in their stored order.
CRunningSection MakeSection() {
  CRunningSection s;
  s.m_dStart = 12.5;
  s.m_dEnd = 48.25;
  s.m_bGradient = 1;
  s.m_nRunningState = ERunningState::Decelerating;
  s.m_nTrafficType = ETrafficType::SignalPractical;
  s.m_dSpeedStart = 55.5;
  s.m_dSpeedEnd = 20.25;
  s.m_dStopTime = 3.5;
  s.m_nCycleVolume = 17;
  s.m_dRedTime = 33.5;
  s.m_dCycleTime = 120.75;
  s.m_dStopLine = 47.5;
  s.m_strMemo = u"停止線手前";
  return s;
}

// The loop gives volumes 11, 22, 33, 44 and 55 for the five vehicle classes, and the output flags
// come out as 1, 0, 1, 1, 0. LaneForm repeats both literally. One section is added, so the
// sections part holds a count of 1 followed by a section record.
CTrafficLane MakeLane() {
  CTrafficLane l;
  l.m_dStart = 5;
  l.m_dEnd = 95.5;
  l.m_dOffset = -1.75;
  l.m_nDirection = ELaneDirection::Reverse;
  for (int i = 0; i < EVehicleClass::kCount; ++i) l.m_nVolume[i] = 11 * (i + 1);
  l.m_dSpeed = 42.5;
  l.m_sections.push_back(MakeSection());
  l.m_bOutput[0] = l.m_bOutput[2] = l.m_bOutput[3] = 1;
  l.m_dOutputFrom = 10.5;
  l.m_dOutputTo = 60.25;
  l.m_nOutputCount = 4;
  l.m_strMemo = u"追越車線";
  return l;
}

CTunnel MakeTunnel() {
  CTunnel t;
  t.m_dStart = 100;
  t.m_dEnd = 250.5;
  t.m_dPortalHeight = 6.25;
  t.m_nPortalShape = EPortalShape::Semicircular;
  // There are three lining sections, each with its own length and finish. Each one stores as a
  // double and an int, 12 bytes, which gives the 36 bytes checked in the tunnel test.
  t.m_lining = {{10.5, ELiningFinish::SideWalls}, {20.25, ELiningFinish::FullCircumference}, {30, ELiningFinish::None}};
  t.m_nStartPortalSound = EPortalSound::Absent;
  t.m_nEndPortalSound = EPortalSound::Present;
  t.m_nStartPortalWallKind = EWallKind::RightAngleWedge;
  t.m_nEndPortalWallKind = EWallKind::TopImproved;
  t.m_strMemo = u"隧道";
  return t;
}

CCanalRoad MakeCanalRoad() {
  CCanalRoad c;
  c.m_dStart = 1.5;
  c.m_dEnd = 2.5;
  c.m_dDepth = 3.5;
  c.m_dOpeningWidth = 4.5;
  c.m_dOverhangThickness = 5.5;
  c.m_surfaceAbsorption = NamedOctaveBand();
  c.m_dLouverCorrection = 6.5;
  c.m_strMemo = u"掘割";
  return c;
}

CElevatedBridge MakeBridge() {
  CElevatedBridge b;
  b.m_dStart = 7.5;
  b.m_dEnd = 8.5;
  b.m_nBridgeKind = EBridgeKind::ConcreteIGirder;
  b.m_nReflectionType = EReflectionType::Scattered;
  b.m_undersideAbsorption = NamedOctaveBand();
  // The lower and upper edge flags are mirror patterns. Storing one array in the other's place
  // therefore changes the bytes.
  int lower[4] = {0, 1, 1, 0};
  int upper[4] = {1, 0, 0, 1};
  std::copy(lower, lower + 4, b.m_bLowerDiffraction);
  std::copy(upper, upper + 4, b.m_bUpperDiffraction);
  // The single virtual lane puts a full lane record, with its own section, inside the bridge's
  // form.
  b.m_virtualLanes.push_back(MakeLane());
  b.m_dGirderHeight = 2.25;
  b.m_strMemo = u"高架";
  return b;
}

CWall MakeWall() {
  CWall w;
  w.m_nKind = EWallKind::OverhangL;
  // The ten doubles take the values 1 to 10 in file order, so the Wall test can list them
  // literally.
  w.m_dStart = 1;
  w.m_dEnd = 2;
  w.m_dHorizontalOffset = 3;
  w.m_dVerticalOffset = 4;
  w.m_dHeight = 5;
  w.m_dRightHeight = 6;
  w.m_dLeftDistance = 7;
  w.m_dRightDistance = 8;
  w.m_dMiddleHeight = 9;
  w.m_dTopOffset = 10;
  const int left[4] = {0, 1, 1, 0}, right[4] = {1, 1, 0, 1};
  const int leftRefl[4] = {0, 0, 1, 1}, rightRefl[4] = {1, 0, 1, 0};
  std::copy(left, left + 4, w.m_bLeftDiffraction);
  std::copy(right, right + 4, w.m_bRightDiffraction);
  w.m_transmissionLoss = NamedOctaveBand();
  w.m_bLeftReflects = 1;
  w.m_bRightReflects = 0;
  std::copy(leftRefl, leftRefl + 4, w.m_bLeftReflDiffraction);
  std::copy(rightRefl, rightRefl + 4, w.m_bRightReflDiffraction);
  // The first face band gets 0.1, and a then grows by repeated addition (0.1+0.1, then
  // 0.1+0.1+0.1, ...). The Wall test builds its literal with the same sums, because in double
  // arithmetic 0.1+0.1+0.1 is not exactly 0.3, and a written 0.3 would compare unequal.
  double a = 0.1;
  for (CBand* b : {&w.m_leftAbsorption, &w.m_rightAbsorption, &w.m_topAbsorption, &w.m_bottomAbsorption,
                   &w.m_startAbsorption, &w.m_endAbsorption}) {
    *b = MakeUniformBand(a);
    a += 0.1;
  }
  w.m_nLeftReflectionType = EReflectionType::Scattered;
  w.m_nRightReflectionType = EReflectionType::Specular;
  w.m_dEdgeCorrection = -1.5;
  w.m_nSlopeSide = ESlopeSide::Right;
  w.m_nSlopeGroundKind = EGroundKind::Grassland;
  w.m_strMemo = u"壁";
  return w;
}

// Stores the record and compares with the expected form; loads the form into
// a new record, which must read exactly its bytes and store them back; and
// checks that every shorter piece of the form fails to load.
template <class T>
void CheckForm(const T& record, const Bytes& expected) {
  // A wrong form stops the check here, since the loading checks below would only repeat the
  // mismatch.
  ASSERT_EQ(Store(record), expected);

  // One extra byte follows the form. The 1 expected from LoadInto is that byte left unread. A
  // loader that stopped early or read into the trailer would report a different count.
  Bytes withTrailer = expected;
  withTrailer.push_back(0x5A);
  T loaded;
  EXPECT_EQ(LoadInto(loaded, withTrailer), 1u) << "reads exactly its own bytes";
  // Storing the loaded record must give the same bytes again, which shows each field was read back
  // into the place it is stored from.
  EXPECT_EQ(Store(loaded), expected);

  // Each prefix, from the empty one up to one byte short of the full form, must throw
  // CArchiveException. A loader that returned quietly on short input fails here. For a 28-byte
  // point form that is 28 attempts.
  for (std::size_t n = 0; n < expected.size(); ++n) {
    T partial;
    const Bytes piece(expected.begin(), expected.begin() + static_cast<std::ptrdiff_t>(n));
    ASSERT_THROW(LoadInto(partial, piece), CArchiveException) << "loaded from the first " << n << " bytes";
  }
}

TEST(RecordForms, RunningSection) {
  // Three ints sit between the two position doubles and the three speed and time doubles. The
  // cycle volume is a lone int between two runs of doubles.
  CheckForm(MakeSection(), Form()
                               .Doubles({12.5, 48.25})
                               .Ints({1, ERunningState::Decelerating, ETrafficType::SignalPractical})
                               .Doubles({55.5, 20.25, 3.5})
                               .Int(17)
                               .Doubles({33.5, 120.75, 47.5})
                               .Text(u"停止線手前"));
}

// The form of MakeLane() with the given sections part (count and records).
Bytes LaneForm(const Bytes& sections) {
  // The sections part is spliced in raw after the speed and before the five output flags. Each
  // caller supplies the count and the records.
  return Form()
      .Doubles({5, 95.5, -1.75})
      .Int(ELaneDirection::Reverse)
      .Ints({11, 22, 33, 44, 55})
      .Double(42.5)
      .Raw(sections)
      .Ints({1, 0, 1, 1, 0})
      .Doubles({10.5, 60.25})
      .Int(4)
      .Text(u"追越車線");
}

TEST(RecordForms, LaneHoldsItsSectionsBetweenSpeedAndBreakdownFlags) {
  // Here the sections part is a count of 1 followed by the record of MakeSection().
  CheckForm(MakeLane(), LaneForm(Form().Int(1).Record(MakeSection())));

  // Without sections, a zero count in the same place.
  CTrafficLane bare = MakeLane();
  bare.m_sections.clear();
  // An empty vector still writes its 4-byte count, and no records follow it.
  EXPECT_EQ(Store(bare), LaneForm(Form().Int(0)));
}

TEST(RecordForms, TunnelWithThreeLiningSections) {
  const Bytes expected =
      Form()
          .Doubles({100, 250.5, 6.25})
          .Int(EPortalShape::Semicircular)
          .Int(3)
          .Double(10.5)
          .Int(ELiningFinish::SideWalls)
          .Double(20.25)
          .Int(ELiningFinish::FullCircumference)
          .Double(30)
          .Int(ELiningFinish::None)
          .Ints({EPortalSound::Absent, EPortalSound::Present, EWallKind::RightAngleWedge, EWallKind::TopImproved})
          .Text(u"隧道");
  CheckForm(MakeTunnel(), expected);
  // A new tunnel, 36 bytes of sections and two more code units of memo.
  EXPECT_EQ(expected.size(), Store(CTunnel{}).size() + 36 + 2 * 2);

  // Loading replaces the lining rather than adding to it.
  CTunnel target = MakeTunnel();
  // The target already holds three lining sections before the load. A loader that appended to the
  // vector would leave six.
  LoadInto(target, expected);
  EXPECT_EQ(target.m_lining.size(), 3u);
}

TEST(RecordForms, SemiUndergroundRoad) {
  // The band is stored whole in the middle of the record, between the overhang thickness and the
  // louver correction.
  CheckForm(MakeCanalRoad(),
            Form().Doubles({1.5, 2.5, 3.5, 4.5, 5.5}).Record(NamedOctaveBand()).Double(6.5).Text(u"掘割"));
}

TEST(RecordForms, ElevatedRoad) {
  // The Int(1) before the lane record is the size of m_virtualLanes. The upper-edge flags follow
  // the lower ones with nothing between them.
  CheckForm(MakeBridge(), Form()
                              .Doubles({7.5, 8.5})
                              .Ints({EBridgeKind::ConcreteIGirder, EReflectionType::Scattered})
                              .Record(NamedOctaveBand())
                              .Ints({0, 1, 1, 0})
                              .Ints({1, 0, 0, 1})
                              .Int(1)
                              .Record(MakeLane())
                              .Double(2.25)
                              .Text(u"高架"));
}

// The wall's current layout, given the bands in stored form.
Bytes CurrentWallForm(const CWall& w) {
  // Each field is read back from w rather than written out. The version test can therefore reuse
  // this helper for a wall whose flags it has replaced. WallFormTail adds everything from the
  // absorption bands onward.
  Form form;
  form.Int(w.m_nKind)
      .Doubles({w.m_dStart, w.m_dEnd, w.m_dHorizontalOffset, w.m_dVerticalOffset, w.m_dHeight, w.m_dRightHeight,
                w.m_dLeftDistance, w.m_dRightDistance, w.m_dMiddleHeight, w.m_dTopOffset})
      .Ints({w.m_bLeftDiffraction[0], w.m_bLeftDiffraction[1], w.m_bLeftDiffraction[2], w.m_bLeftDiffraction[3]})
      .Ints({w.m_bRightDiffraction[0], w.m_bRightDiffraction[1], w.m_bRightDiffraction[2], w.m_bRightDiffraction[3]})
      .Record(w.m_transmissionLoss)
      .Ints({w.m_bLeftReflects, w.m_bRightReflects})
      .Ints({w.m_bLeftReflDiffraction[0], w.m_bLeftReflDiffraction[1], w.m_bLeftReflDiffraction[2],
             w.m_bLeftReflDiffraction[3]})
      .Ints({w.m_bRightReflDiffraction[0], w.m_bRightReflDiffraction[1], w.m_bRightReflDiffraction[2],
             w.m_bRightReflDiffraction[3]});
  return archive_test::WallFormTail(form, w);
}

TEST(RecordForms, Wall) {
  const CWall w = MakeWall();
  // The helper above reads the fields back; pin the values it reads against
  // literal ones so that it cannot agree with a wrong record.
  const Bytes literal = Form()
                            .Int(EWallKind::OverhangL)
                            .Doubles({1, 2, 3, 4, 5, 6, 7, 8, 9, 10})
                            .Ints({0, 1, 1, 0, 1, 1, 0, 1})
                            .Record(NamedOctaveBand())
                            .Ints({1, 0, 0, 0, 1, 1, 1, 0, 1, 0})
                            .Record(MakeUniformBand(0.1))
                            .Record(MakeUniformBand(0.1 + 0.1))
                            .Record(MakeUniformBand(0.1 + 0.1 + 0.1))
                            .Record(MakeUniformBand(0.1 + 0.1 + 0.1 + 0.1))
                            .Record(MakeUniformBand(0.1 + 0.1 + 0.1 + 0.1 + 0.1))
                            .Record(MakeUniformBand(0.1 + 0.1 + 0.1 + 0.1 + 0.1 + 0.1))
                            .Ints({EReflectionType::Scattered, EReflectionType::Specular})
                            .Double(-1.5)
                            .Ints({ESlopeSide::Right, EGroundKind::Grassland})
                            .Text(u"壁");
  EXPECT_EQ(CurrentWallForm(w), literal);
  // The round trip and the truncation checks run on the literal once it has been confirmed.
  CheckForm(w, literal);
}

TEST(RecordForms, RoadHoldsItsLanesAndStructuresInOrder) {
  CRoad r;
  r.m_dVerticalOffset = 6.5;
  r.m_dHorizontalOffset = -3.25;
  r.m_dWidth = 12.5;
  // A default record is mixed in with each vector. Each vector stores as a count and then its
  // records, in this order: lanes, tunnels, bridges, semi-underground roads.
  r.m_lanes = {MakeLane(), CTrafficLane{}};
  r.m_tunnels = {MakeTunnel()};
  r.m_bridges = {MakeBridge()};
  r.m_canalRoads = {MakeCanalRoad(), CCanalRoad{}};
  r.m_nPavement = EPavementKind::TwoLayerPorous;
  r.m_nRoadKind = ERoadKind::Motorway;
  r.m_dYearsAfterPaving = 4.5;
  r.m_strMemo = u"道路";
  CheckForm(r, Form()
                   .Doubles({6.5, -3.25, 12.5})
                   .Int(2)
                   .Record(MakeLane())
                   .Record(CTrafficLane{})
                   .Int(1)
                   .Record(MakeTunnel())
                   .Int(1)
                   .Record(MakeBridge())
                   .Int(2)
                   .Record(MakeCanalRoad())
                   .Record(CCanalRoad{})
                   .Ints({EPavementKind::TwoLayerPorous, ERoadKind::Motorway})
                   .Double(4.5)
                   .Text(u"道路"));
}

TEST(RecordForms, GroundLine) {
  CGroundLine g;
  // The polyline stores a point count and then three doubles per point, so two points give six
  // doubles. m_bGenerateSurface is set to 0 to differ from its default of 1.
  g.m_polyline.m_points = {{1, 2, 3}, {4, 5, 6}};
  g.m_bGenerateSurface = 0;
  g.m_nLeftGroundKind = EGroundKind::Grassland;
  g.m_nRightGroundKind = EGroundKind::HardGroundOrPorous;
  g.m_leftAbsorption = NamedOctaveBand();
  g.m_rightAbsorption = MakeUniformBand(0.25);
  g.m_roads = {CRoad{}};
  g.m_walls = {MakeWall(), CWall{}};
  g.m_strMemo = u"地表線";
  CheckForm(g, Form()
                   .Int(2)
                   .Doubles({1, 2, 3, 4, 5, 6})
                   .Ints({0, EGroundKind::Grassland, EGroundKind::HardGroundOrPorous})
                   .Record(NamedOctaveBand())
                   .Record(MakeUniformBand(0.25))
                   .Int(1)
                   .Record(CRoad{})
                   .Int(2)
                   .Record(MakeWall())
                   .Record(CWall{})
                   .Text(u"地表線"));

  // With no roads and no walls: two zero counts before the memo.
  const Bytes empty = Store(CGroundLine{});
  // The last 12 bytes of a default ground line are two zero counts of 4 bytes each and an empty
  // memo, which takes 4 bytes (see the building size check in RecordsTest).
  EXPECT_EQ(Bytes(empty.end() - 12, empty.end()), Form().Ints({0, 0}).Text(u"").Get());
}

TEST(RecordForms, BuildingKeepsAnyFourCorners) {
  CBuilding b;
  b.m_dHeight = 12.5;
  // Not a rectangle: a loaded building keeps the corners as stored.
  b.m_corners[0] = {1, 2};
  b.m_corners[1] = {3, -4};
  b.m_corners[2] = {5.5, 6};
  b.m_corners[3] = {-7, 8};
  b.m_strMemo = u"ビル";
  // The height comes first, then each corner as x and then y: nine doubles, 72 bytes, before the
  // memo.
  CheckForm(b, Form().Doubles({12.5, 1, 2, 3, -4, 5.5, 6, -7, 8}).Text(u"ビル"));
  CBuilding loaded;
  LoadInto(loaded, Store(b));
  // Comparing the fields directly, not just the bytes, shows that no corner is changed on the way
  // in.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(loaded.m_corners[i], b.m_corners[i]) << i;
}

// Only the stored part of the point, its position and name, is set. The run-time fields keep their
// constructor values.
CPredictivePoint MakePoint(double x, double y, double z, const CString& name) {
  CPredictivePoint p;
  p.m_ptPosition = {x, y, z};
  p.m_strName = name;
  return p;
}

TEST(RecordForms, SetUpStoresUpperHeightAndBaseLineAfterItsMemo) {
  CCalcInfo c;
  c.m_nMode = EPredictionMode::VerticalGrid;
  c.m_point = MakePoint(1, 2, 3, u"点");
  c.m_points = {MakePoint(4, 5, 6, u"甲"), MakePoint(7, 8, 9, u"")};
  c.m_nDivV = 4;
  c.m_nDivH = 6;
  c.m_dHeightFrom = 1.25;
  c.m_dHeightTo = 7.5;
  c.m_dLineX1 = 1.5;
  c.m_dLineY1 = -2.5;
  c.m_dLineX2 = 30.25;
  c.m_dLineY2 = 40.5;
  c.m_gridPoints = {MakePoint(10, 11, 12, u"格子")};
  c.m_strMemo = u"条件";
  // The stored order is: mode, single point, counted point list, divisions, lower height, counted
  // grid points, memo, and only then the upper height and the two base-line endpoints. A loader
  // that read the upper height next to the lower one would take its bytes for the grid count.
  CheckForm(c, Form()
                   .Int(EPredictionMode::VerticalGrid)
                   .Doubles({1, 2, 3})
                   .Text(u"点")
                   .Int(2)
                   .Doubles({4, 5, 6})
                   .Text(u"甲")
                   .Doubles({7, 8, 9})
                   .Text(u"")
                   .Ints({4, 6})
                   .Double(1.25)
                   .Int(1)
                   .Doubles({10, 11, 12})
                   .Text(u"格子")
                   .Text(u"条件")
                   .Doubles({7.5, 1.5, -2.5, 30.25, 40.5}));
}

TEST(RecordForms, ModelStoresVectorsSetUpFlagAndConditions) {
  CRoadTrafficNoise m;
  m.m_groundLines = {CGroundLine{}};
  CBuilding b;
  b.m_dHeight = 3;
  m.m_buildings = {b, CBuilding{}};
  m.m_calcInfo.m_nMode = EPredictionMode::Multiple;
  m.m_bDetailedBuildings = 1;
  m.m_dTemperature = 1;
  m.m_dHumidity = 2;
  m.m_dTimeStep = 3;
  m.m_dTargetTime = 4;
  m.m_dTouchDistance = 5;
  m.m_dObstacleRectWidth = 6;
  m.m_dGroundRectWidth = 7;
  m.m_dEffectiveDistance = 8;
  // The set-up appears as its own stored form, so this expectation follows any change to
  // CCalcInfo's layout. The Int(1) is m_bDetailedBuildings, and the eight doubles run from
  // temperature to effective distance in the order they are set above.
  CheckForm(m, Form()
                   .Int(1)
                   .Record(CGroundLine{})
                   .Int(2)
                   .Record(b)
                   .Record(CBuilding{})
                   .Record(m.m_calcInfo)
                   .Int(1)
                   .Doubles({1, 2, 3, 4, 5, 6, 7, 8}));
}

// A wall in the layout of a version-0 file: one set of diffraction flags
// after an int of no meaning, and one reflect flag, for both faces.
TEST(RecordVersions, WallFromVersionZeroFile) {
  CWall w = MakeWall();
  // The checks below expect the old form's single set of flags to come back as 1, 0, 1, 0 in all
  // four diffraction arrays, and its single reflect flag as 1 on both faces.
  const Bytes old = VersionZeroWallForm(w, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});

  // Version -1 is read with the same old layout as version 0.
  for (int version : {0, -1}) {
    SCOPED_TRACE(version);
    CWall loaded;
    // A result of 0 means every byte of the old form was consumed.
    ASSERT_EQ(LoadInto(loaded, old, version), 0u);
    const std::vector<int> flags{1, 0, 1, 0};
    EXPECT_EQ(std::vector<int>(loaded.m_bLeftDiffraction, loaded.m_bLeftDiffraction + 4), flags);
    EXPECT_EQ(std::vector<int>(loaded.m_bRightDiffraction, loaded.m_bRightDiffraction + 4), flags);
    EXPECT_EQ(loaded.m_bLeftReflects, 1);
    EXPECT_EQ(loaded.m_bRightReflects, 1);
    EXPECT_EQ(std::vector<int>(loaded.m_bLeftReflDiffraction, loaded.m_bLeftReflDiffraction + 4), flags);
    EXPECT_EQ(std::vector<int>(loaded.m_bRightReflDiffraction, loaded.m_bRightReflDiffraction + 4), flags);
    // The top offset is the tenth double. The end band and the memo are stored after the int run,
    // and checking them shows the shorter run left the later fields in place.
    EXPECT_EQ(loaded.m_dTopOffset, 10);
    EXPECT_EQ(loaded.m_endAbsorption, w.m_endAbsorption);
    EXPECT_EQ(loaded.m_strMemo, u"壁");

    // Stored again, it takes the current layout: 8 and 10 ints.
    CWall expected = w;
    std::copy(flags.begin(), flags.end(), expected.m_bLeftDiffraction);
    std::copy(flags.begin(), flags.end(), expected.m_bRightDiffraction);
    std::copy(flags.begin(), flags.end(), expected.m_bLeftReflDiffraction);
    std::copy(flags.begin(), flags.end(), expected.m_bRightReflDiffraction);
    expected.m_bLeftReflects = expected.m_bRightReflects = 1;
    const Bytes again = Store(loaded);
    EXPECT_EQ(again, CurrentWallForm(expected));
    // The old form holds 6 ints where the current one holds 18 (4 and 4 diffraction flags, 2
    // reflect flags, 4 and 4 reflected-diffraction flags). That is 12 more ints of 4 bytes, so 48
    // bytes.
    EXPECT_EQ(again.size(), old.size() + 48);
  }

  // Version 1 and later files hold the current layout.
  for (int version : {1, 2, 3}) {
    CWall loaded;
    // Files of version 1 onward are read whole in the current layout and stored back byte for
    // byte.
    EXPECT_EQ(LoadInto(loaded, CurrentWallForm(w), version), 0u) << version;
    EXPECT_EQ(Store(loaded), CurrentWallForm(w)) << version;
  }
}

// An elevated road in the layout of files before version 2: no upper-edge
// flags, the virtual-lane count right after the lower-edge flags.
TEST(RecordVersions, ElevatedRoadFromVersionOneFile) {
  // This is the ElevatedRoad test's form without the Ints({1, 0, 0, 1}) of the upper-edge flags.
  const Bytes old = Form()
                        .Doubles({7.5, 8.5})
                        .Ints({EBridgeKind::ConcreteIGirder, EReflectionType::Scattered})
                        .Record(NamedOctaveBand())
                        .Ints({0, 1, 1, 0})
                        .Int(1)
                        .Record(MakeLane())
                        .Double(2.25)
                        .Text(u"高架");
  CElevatedBridge expected = MakeBridge();
  // The expected record is the state an old form must load into: MakeBridge() with its upper-edge
  // flags cleared.
  std::fill(expected.m_bUpperDiffraction, expected.m_bUpperDiffraction + 4, 0);

  for (int version : {1, 0}) {
    SCOPED_TRACE(version);
    // Because the flags start as 1, 0, 0, 1, the zeros checked below prove the loader clears them
    // rather than leaving them untouched.
    CElevatedBridge loaded = MakeBridge();  // upper-edge flags set beforehand
    ASSERT_EQ(LoadInto(loaded, old, version), 0u);
    EXPECT_EQ(std::vector<int>(loaded.m_bUpperDiffraction, loaded.m_bUpperDiffraction + 4),
              (std::vector<int>{0, 0, 0, 0}));
    ASSERT_EQ(loaded.m_virtualLanes.size(), 1u);
    EXPECT_EQ(Store(loaded.m_virtualLanes[0]), Store(MakeLane()));
    EXPECT_EQ(loaded.m_dGirderHeight, 2.25);
    // Stored again with the four upper-edge flags.
    EXPECT_EQ(Store(loaded), Store(expected));
    // The four upper-edge ints are 4 bytes each, 16 bytes in all.
    EXPECT_EQ(Store(loaded).size(), old.size() + 16);
  }

  // From a version-2 file the four flags are read before the lanes.
  CElevatedBridge loaded;
  // A current form loaded as version 2 gives back the flags 1, 0, 0, 1 that MakeBridge() set.
  EXPECT_EQ(LoadInto(loaded, Store(MakeBridge()), 2), 0u);
  EXPECT_EQ(std::vector<int>(loaded.m_bUpperDiffraction, loaded.m_bUpperDiffraction + 4),
            (std::vector<int>{1, 0, 0, 1}));
}

TEST(RecordRunTime, RunTimePartsAreNotStored) {
  CRunningSection s = MakeSection();
  const Bytes plain = Store(s);
  // Setting the fallback flag must leave the stored bytes unchanged.
  s.m_bFallback = 1;
  EXPECT_EQ(Store(s), plain);
  // A copy carries the run-time part.
  const CRunningSection copy = s;
  EXPECT_EQ(copy.m_bFallback, 1);

  CPredictivePoint p = MakePoint(1, 2, 3, u"点");
  const Bytes plainPoint = Store(p);
  // None of these point fields reach the file. The stored form stays at the position and name
  // alone.
  p.m_bBreakdownOutput = 0;
  p.m_dTouchDistance = 9;
  p.m_dEffectiveDistance = 99;
  p.m_result.m_dValue = 61.5;
  p.m_nCurGroundLine = 1;
  p.m_nCurRoad = 2;
  p.m_nCurBridge = 3;
  p.m_nCurLane = 4;
  EXPECT_EQ(Store(p), plainPoint);

  CRoadTrafficNoise m;
  const Bytes plainModel = Store(m);
  // The status, the cancel request, the message and the single point's result are run-time state,
  // so the stored form of the model must not change.
  m.m_nStatus = -2;
  m.RequestCancel();
  m.SetMessageOnce(u"失敗");
  m.m_calcInfo.m_point.m_result.m_dValue = 70;
  EXPECT_EQ(Store(m), plainModel);
}

TEST(RecordRunTime, SinglePointLoadsInPlace) {
  // The set-up overwrites its single point's position and name and leaves
  // the point's run-time part as it was.
  CCalcInfo source;
  source.m_point = MakePoint(4, 5, 6, u"新");
  CCalcInfo target;
  target.m_point.m_dTouchDistance = 0.75;
  target.m_point.m_result.m_dValue = 42;
  // Only the position and name of the single point come from the stored bytes. The touch distance
  // and the result set beforehand must survive the load.
  LoadInto(target, Store(source));
  EXPECT_EQ(target.m_point.m_ptPosition, CVector3D(4, 5, 6));
  EXPECT_EQ(target.m_point.m_strName, u"新");
  EXPECT_EQ(target.m_point.m_dTouchDistance, 0.75);
  EXPECT_EQ(target.m_point.m_result.m_dValue, 42);
}

}  // namespace
