#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <vector>

#include "calc/propagation/GroundCrossing.h"
#include "calc/propagation/GroundEffectSegment.h"
#include "calc/propagation/GroundHeightMemo.h"
#include "calc/propagation/SceneIndex.h"
#include "model/RoadTrafficNoise.h"

namespace {

constexpr double kTol = 1e-9;

CGroundLine MakeLine(std::vector<CVector3D> points, int surface = 1) {
  CGroundLine g;
  g.m_polyline.m_points = std::move(points);
  g.m_bGenerateSurface = surface;
  return g;
}

void ExpectPoint(const CVector3D& actual, const CVector3D& expected) {
  EXPECT_NEAR(actual.x, expected.x, kTol);
  EXPECT_NEAR(actual.y, expected.y, kTol);
  EXPECT_NEAR(actual.z, expected.z, kTol);
}

// The scene, in plan (x right, y up):
//
//   y = 32..42, x = 40..60   building
//   y = 20   G2  (0,20,4) - (50,20,9) - (100,20,14), height 4 + x/10
//   y = 10   G3  flat at 20, surface off; a tunnel (stations 30-70) and a
//               semi-underground road (stations 80-95) on 4 m wide roads
//   y = 0    G1  (0,0,0) - (100,0,10), height x/10; a knife edge and a
//               shoulder whose slope lies on the right, top offset -6 and
//               height 3: toe line at y = -6, height x/10 - 3
//
// Ahead of them stand two lines in use with no segment: one empty, one with
// a single, very high vertex at the slope point (50, -4).
class GroundModelTest : public ::testing::Test {
 protected:
  // Where the lines stand in the model; the tests reach G1 alone by index.
  [[maybe_unused]] static constexpr int kG1 = 2, kG3 = 3, kG2 = 4;

  GroundModelTest() {
    model.m_groundLines.push_back(MakeLine({}));
    model.m_groundLines.push_back(MakeLine({{50, -4, 100}}));

    CGroundLine g1 = MakeLine({{0, 0, 0}, {100, 0, 10}});
    g1.m_nLeftGroundKind = EGroundKind::Grassland;
    g1.m_leftAbsorption = MakeUniformBand(0.5);
    g1.m_nRightGroundKind = EGroundKind::SoftFarmland;
    g1.m_rightAbsorption = MakeUniformBand(0.3);
    CWall knifeEdge;
    knifeEdge.m_nKind = EWallKind::KnifeEdge;
    knifeEdge.m_dHorizontalOffset = -2;
    CWall shoulder;
    shoulder.m_nKind = EWallKind::Shoulder;
    shoulder.m_nSlopeSide = ESlopeSide::Right;
    shoulder.m_dTopOffset = -6;
    shoulder.m_dHeight = 3;
    shoulder.m_nSlopeGroundKind = EGroundKind::HardGroundOrPorous;
    shoulder.m_leftAbsorption = MakeUniformBand(0.9);
    shoulder.m_rightAbsorption = MakeUniformBand(0.8);
    g1.m_walls = {knifeEdge, shoulder};
    model.m_groundLines.push_back(g1);

    CGroundLine g3 = MakeLine({{0, 10, 20}, {100, 10, 20}}, 0);
    CRoad tunnelRoad;
    tunnelRoad.m_dWidth = 4;
    tunnelRoad.m_dVerticalOffset = -8;  // the tunnel's road at 12
    CTunnel tunnel;
    tunnel.m_dStart = 30;
    tunnel.m_dEnd = 70;
    tunnel.m_dPortalHeight = 5;
    tunnelRoad.m_tunnels.push_back(tunnel);
    CRoad canalRoad;
    canalRoad.m_dWidth = 4;
    canalRoad.m_dVerticalOffset = -8;  // not applied to a semi-underground road
    CCanalRoad canal;
    canal.m_dStart = 80;
    canal.m_dEnd = 95;
    canal.m_dDepth = 5;
    canalRoad.m_canalRoads.push_back(canal);
    g3.m_roads = {tunnelRoad, canalRoad};
    model.m_groundLines.push_back(g3);

    CGroundLine g2 = MakeLine({{0, 20, 4}, {50, 20, 9}, {100, 20, 14}});
    g2.m_nLeftGroundKind = EGroundKind::HardGroundOrPorous;
    g2.m_leftAbsorption = MakeUniformBand(0.7);
    g2.m_nRightGroundKind = EGroundKind::ConcreteOrDense;
    g2.m_rightAbsorption = MakeUniformBand(0.02);
    model.m_groundLines.push_back(g2);

    CBuilding building;
    building.m_dHeight = 10;
    building.m_corners[0] = {40, 32};
    building.m_corners[1] = {60, 32};
    building.m_corners[2] = {60, 42};
    building.m_corners[3] = {40, 42};
    model.m_buildings.push_back(building);
  }

  CGroundLine& G1() { return model.m_groundLines[kG1]; }

  CRoadTrafficNoise model;
};

TEST(GroundModelEmpty, WithoutGroundLinesInUseEveryQueryFindsNothing) {
  // A line with its surface off, one without points and one with a single
  // point: none of them spans any ground.
  CRoadTrafficNoise model;
  model.m_groundLines.push_back(MakeLine({{0, 0, 5}, {100, 0, 5}}, 0));
  model.m_groundLines.push_back(MakeLine({}));
  model.m_groundLines.push_back(MakeLine({{10, 10, 7}}));

  EXPECT_EQ(model.GetGroundHeight({10, 10, 0}), 0.0);
  EXPECT_EQ(model.GetGroundHeight({50, 1, 0}), 0.0);

  CBand band;
  band.m_nType = EBandType::Octave;
  band.m_strName = u"name";
  band.m_dOctave[3] = 0.25;
  EXPECT_EQ(model.GetGroundSurface({50, 1, 0}, band), 0);
  EXPECT_EQ(band.m_nType, EBandType::Octave);
  EXPECT_EQ(band.m_strName, u"name");
  EXPECT_EQ(band.m_dValue, 1.0);
  for (double v : band.m_dOctave) EXPECT_EQ(v, 1.0);
  for (double v : band.m_dThird) EXPECT_EQ(v, 1.0);

  std::vector<CGroundCrossing> crossings(2);
  model.GetGroundProfile({50, -10, 0}, {50, 10, 0}, crossings);
  EXPECT_TRUE(crossings.empty());
}

TEST(GroundModelTie, EquallyNearGroundLinesKeepTheEarlierNearestPoint) {
  // (50, 10) lies 10 m from a flat line at height 0 along y = 0 and 10 m from
  // one at height 10 along x = 60. Each line runs parallel to the search
  // toward the other's nearest point, so nothing is crossed beyond the point
  // and the height is that of whichever nearest point was kept.
  const CGroundLine low = MakeLine({{0, 0, 0}, {100, 0, 0}});
  const CGroundLine high = MakeLine({{60, -50, 10}, {60, 50, 10}});
  CRoadTrafficNoise model;
  model.m_groundLines = {low, high};
  EXPECT_NEAR(model.GetGroundHeight({50, 10, 0}), 0.0, kTol);
  model.m_groundLines = {high, low};
  EXPECT_NEAR(model.GetGroundHeight({50, 10, 0}), 10.0, kTol);
}

TEST(GroundHeightMemo, GivesEachPointItsOwnHeightAndNothingAfterItEnds) {
  // A slope rising 1 m per metre in x: every point has its own height, and
  // more points than the memo has room for are asked twice over.
  CRoadTrafficNoise model, other;
  model.m_groundLines = {MakeLine({{0, -50, 0}, {0, 50, 0}}), MakeLine({{200, -50, 200}, {200, 50, 200}})};
  other.m_groundLines = {MakeLine({{0, -50, 7}, {200, -50, 7}})};
  {
    const CGroundHeightMemo memo(model);
    const CGroundHeightMemo inner(model);  // leaves the first in use
    ASSERT_EQ(CGroundHeightMemo::Active(model), &memo);
    EXPECT_EQ(CGroundHeightMemo::Active(other), nullptr);
    for (int round = 0; round < 2; ++round)
      for (int i = 0; i < 150; ++i) {
        const CVector3D P{1.0 + i, 0.5 * (i % 7), 0};
        ASSERT_EQ(model.GetGroundHeight(P), model.SearchGroundHeight(P)) << i;
        ASSERT_NEAR(model.GetGroundHeight(P), 1.0 + i, kTol) << i;
      }
    // Another model asked meanwhile gives its own heights.
    EXPECT_NEAR(other.GetGroundHeight({1, 0, 0}), 7.0, kTol);
  }
  EXPECT_EQ(CGroundHeightMemo::Active(model), nullptr);
  // The model changed after the memo: its heights follow.
  model.m_groundLines = {MakeLine({{0, -50, 3}, {200, -50, 3}})};
  EXPECT_NEAR(model.GetGroundHeight({1, 0, 0}), 3.0, kTol);
}

TEST(GroundProfileOrder, CrossingsAtEqualDistanceKeepTheOrderTheyWereFoundIn) {
  // Forty lines through (50, 10), each its own kind, among lines crossed at
  // 5 m and 20 m from the source. Every fan line is crossed at the same
  // computed point (t = -20 dx / -60 dx), so only a stable order keeps them
  // in the order of the model.
  CRoadTrafficNoise model;
  auto add = [&model](CGroundLine g, int kind) {
    g.m_nLeftGroundKind = g.m_nRightGroundKind = kind;
    model.m_groundLines.push_back(std::move(g));
  };
  for (int i = 0; i < 40; ++i) {
    if (i == 13) add(MakeLine({{0, 20, 0}, {100, 20, 0}}), 2000);
    if (i == 27) add(MakeLine({{0, 5, 0}, {100, 5, 0}}), 1000);
    const double dx = 1 + i % 7, dy = 3 - i % 5;
    add(MakeLine({{50 - dx, 10 - dy, 1.0 * i}, {50 + dx, 10 + dy, 1.0 * i}}), 100 + i);
  }
  std::vector<CGroundCrossing> crossings;
  model.GetGroundProfile({50, 0, 1}, {50, 30, 1}, crossings);
  ASSERT_EQ(crossings.size(), 42u);
  EXPECT_EQ(crossings.front().m_nKindBefore, 1000);
  for (int i = 0; i < 40; ++i) {
    EXPECT_EQ(crossings[1 + i].m_nKindBefore, 100 + i);
    ExpectPoint(crossings[1 + i].m_ptBefore, {50, 10, static_cast<double>(i)});
  }
  EXPECT_EQ(crossings.back().m_nKindBefore, 2000);
}

TEST(GroundProfileToeLine, ASegmentParallelToTheToeLineKeepsTheGroundLinesOwnCrossing) {
  // A flat line (0,0) - (10,0) - (10,1) with a shoulder whose slope lies on
  // the left, top offset 1, height 2: the toe line is (0,1,-2) - (9,1,-2) -
  // (9,1,-2), its second segment a single point, so no line crosses it.
  CGroundLine g = MakeLine({{0, 0, 0}, {10, 0, 0}, {10, 1, 0}});
  CWall shoulder;
  shoulder.m_nKind = EWallKind::Shoulder;
  shoulder.m_nSlopeSide = ESlopeSide::Left;
  shoulder.m_dTopOffset = 1;
  shoulder.m_dHeight = 2;
  g.m_walls = {shoulder};
  CRoadTrafficNoise model;
  model.m_groundLines = {g};

  // From the slope side across the short segment: the source-side crossing
  // falls back to the ground line's own crossing and segment.
  std::vector<CGroundCrossing> crossings;
  model.GetGroundProfile({9.5, 0.6, 1}, {11, 0.6, 1}, crossings);
  ASSERT_EQ(crossings.size(), 1u);
  ExpectPoint(crossings[0].m_ptBefore, {10, 0.6, 0});
  ExpectPoint(crossings[0].m_ptBeforeSegStart, {10, 0, 0});
  ExpectPoint(crossings[0].m_ptBeforeSegEnd, {10, 1, 0});
  ExpectPoint(crossings[0].m_ptAfter, {10, 0.6, 0});

  // Across the long segment the source-side crossing lies on the toe line,
  // beyond its end: S + t (R - S) with t = -0.25 meets y = 1 at x = 10.625.
  model.GetGroundProfile({9.5, 0.6, 1}, {5, -1, 1}, crossings);
  ASSERT_EQ(crossings.size(), 1u);
  ExpectPoint(crossings[0].m_ptBefore, {10.625, 1, -2});
  ExpectPoint(crossings[0].m_ptBeforeSegStart, {0, 1, -2});
  ExpectPoint(crossings[0].m_ptBeforeSegEnd, {9, 1, -2});
  ExpectPoint(crossings[0].m_ptAfter, {7.8125, 0, 0});
}

TEST_F(GroundModelTest, GroundHeight) {
  struct Case {
    const char* what;
    CVector3D p;
    double height;
  };
  const Case cases[] = {
      // G1 at (50, 0) is 5; 0.2 m lies within the touch distance 0.3.
      {"within touch distance of G1", {50, 0.2, 0}, 5.0},
      // Exactly 0.3 m off still touches: not 5 + 0.3 * 4 / 20.
      {"at the touch distance of G1", {50, 0.3, 0}, 5.0},
      // Nearest G1 (50,0,5), crossed beyond: G2 (50,20,9): 5 + 0.4 * 4 / 20.
      {"just beyond touch distance", {50, 0.4, 0}, 5.08},
      // 5 + 8 * 4 / 20; the line G3 at y = 10 and height 20 is not in use.
      {"between G1 and G2", {50, 8, 0}, 6.6},
      // G1 (25,0,2.5), G2 (25,20,6.5): 2.5 + 8 * 4 / 20.
      {"between G1 and G2 elsewhere", {25, 8, 0}, 4.1},
      // Nearest G2 (50,20,9); nothing lies beyond the point.
      {"outside beyond G2", {50, 30, 0}, 9.0},
      // Nearest G1's end (100,0,10); every line is parallel to the search.
      {"beyond the end of the lines", {150, 0, 0}, 10.0},
      // Nearest toe (50,-6,2), crossed beyond: the shoulder line (50,0,5):
      // 2 + 2 * 3 / 6.
      {"on the slope", {50, -4, 0}, 3.0},
      // Nearest toe (50,-6,2), nothing crossed beyond.
      {"beyond the toe", {50, -10, 0}, 2.0},
      {"within touch distance of the toe", {50, -6.1, 0}, 2.0},
  };
  for (const Case& c : cases) EXPECT_NEAR(model.GetGroundHeight(c.p), c.height, kTol) << c.what;
}

TEST_F(GroundModelTest, GroundHeightOnTheSlopeSideFollowsTheShoulderTopOffset) {
  struct Case {
    double topOffset;
    double height;
  };
  const Case cases[] = {
      // Toward the slope: toe (50,-6,2) to shoulder (50,0,5), at y = -4.
      {-6, 3.0},
      // Vertical shoulder: the toe line lies under the shoulder line, 3 m
      // down; nothing is crossed beyond (50,-4), so the toe height 2.
      {0, 2.0},
      // Away from the slope: the shoulder's own line, nearest (50,0,5).
      {6, 5.0},
  };
  for (const Case& c : cases) {
    G1().m_walls[1].m_dTopOffset = c.topOffset;
    EXPECT_NEAR(model.GetGroundHeight({50, -4, 0}), c.height, kTol) << "top offset " << c.topOffset;
  }
}

TEST_F(GroundModelTest, GroundSurfaceTakesTheSideOfTheNearestLine) {
  struct Case {
    const char* what;
    CVector3D p;
    int kind;
    double absorption;
  };
  const Case cases[] = {
      {"left of G1", {50, 8, 0}, EGroundKind::Grassland, 0.5},
      // The toe line plays no part: the slope's own kind is not taken.
      {"right of G1 on the slope", {50, -4, 0}, EGroundKind::SoftFarmland, 0.3},
      {"exactly on G1 counts as right", {50, 0, 0}, EGroundKind::SoftFarmland, 0.3},
      // 10 m from G1 and from G2 (G3 there is not in use): the earlier wins.
      {"tie between G1 and G2", {50, 10, 0}, EGroundKind::Grassland, 0.5},
      {"left of G2", {50, 25, 0}, EGroundKind::HardGroundOrPorous, 0.7},
      {"right of G2", {50, 14, 0}, EGroundKind::ConcreteOrDense, 0.02},
  };
  for (const Case& c : cases) {
    CBand band;
    EXPECT_EQ(model.GetGroundSurface(c.p, band), c.kind) << c.what;
    EXPECT_EQ(band, MakeUniformBand(c.absorption)) << c.what;
  }
}

TEST_F(GroundModelTest, ToeOfSlopeLineOfTheShoulderOnWhoseSlopeSideThePointLies) {
  const CWall* shoulder = nullptr;
  CGroundLine toe;
  toe.m_strMemo = u"caller's";
  ASSERT_EQ(G1().GetToeOfSlopeLine({50, -4, 0}, shoulder, toe), 1);
  EXPECT_EQ(shoulder, &G1().m_walls[1]);
  // G1 moved 6 m to the right and 3 m down.
  ASSERT_EQ(toe.m_polyline.m_points.size(), 2u);
  ExpectPoint(toe.m_polyline.m_points[0], {0, -6, -3});
  ExpectPoint(toe.m_polyline.m_points[1], {100, -6, 7});
  // Slope on the right: the toe line's left is the slope.
  EXPECT_EQ(toe.m_nLeftGroundKind, EGroundKind::HardGroundOrPorous);
  EXPECT_EQ(toe.m_leftAbsorption, MakeUniformBand(0.8));
  EXPECT_EQ(toe.m_nRightGroundKind, EGroundKind::SoftFarmland);
  EXPECT_EQ(toe.m_rightAbsorption, MakeUniformBand(0.3));
  EXPECT_EQ(toe.m_strMemo, u"法尻の地表線自動追加");
  EXPECT_EQ(toe.m_bGenerateSurface, 1);
  EXPECT_TRUE(toe.m_walls.empty());
  EXPECT_TRUE(toe.m_roads.empty());

  // Off the slope side, and exactly on the line: nothing, nothing written.
  for (const CVector3D& p : {CVector3D{50, 4, 0}, CVector3D{50, 0, 0}}) {
    const CWall* untouched = nullptr;
    CGroundLine keep;
    keep.m_strMemo = u"caller's";
    EXPECT_EQ(G1().GetToeOfSlopeLine(p, untouched, keep), 0);
    EXPECT_EQ(untouched, nullptr);
    EXPECT_EQ(keep.m_strMemo, u"caller's");
    EXPECT_TRUE(keep.m_polyline.m_points.empty());
  }
}

TEST_F(GroundModelTest, ToeOfSlopeLineTakesTheFirstShoulderWithThePointOnItsSlopeSide) {
  CWall left = G1().m_walls[1];
  left.m_nSlopeSide = ESlopeSide::Left;
  left.m_dTopOffset = 4;
  left.m_dHeight = 1;
  CWall secondRight = G1().m_walls[1];
  G1().m_walls.push_back(left);
  G1().m_walls.push_back(secondRight);

  const CWall* shoulder = nullptr;
  CGroundLine toe;
  ASSERT_EQ(G1().GetToeOfSlopeLine({50, 4, 0}, shoulder, toe), 1);
  EXPECT_EQ(shoulder, &G1().m_walls[2]);
  ExpectPoint(toe.m_polyline.m_points[0], {0, 4, -1});
  // Slope on the left: the toe line's right is the slope.
  EXPECT_EQ(toe.m_nLeftGroundKind, EGroundKind::Grassland);
  EXPECT_EQ(toe.m_leftAbsorption, MakeUniformBand(0.5));
  EXPECT_EQ(toe.m_nRightGroundKind, EGroundKind::HardGroundOrPorous);
  EXPECT_EQ(toe.m_rightAbsorption, MakeUniformBand(0.9));

  ASSERT_EQ(G1().GetToeOfSlopeLine({50, -4, 0}, shoulder, toe), 1);
  EXPECT_EQ(shoulder, &G1().m_walls[1]);
}

TEST_F(GroundModelTest, ProfileFromTheSlopeSideEndsTheSourceGroundAtTheToe) {
  // From the slope of G1's shoulder across G1, G3 (not in use) and G2's
  // middle vertex.
  std::vector<CGroundCrossing> crossings;
  model.GetGroundProfile({50, -4, 1}, {50, 30, 1}, crossings);
  ASSERT_EQ(crossings.size(), 3u);

  // G1: the ground from the source ends on the toe line (50,-6), height
  // -3 + 10 * 50 / 100; the ground toward the point begins on G1 (50,0,5).
  const CGroundCrossing& g1 = crossings[0];
  ExpectPoint(g1.m_ptBefore, {50, -6, 2});
  ExpectPoint(g1.m_ptBeforeSegStart, {0, -6, -3});
  ExpectPoint(g1.m_ptBeforeSegEnd, {100, -6, 7});
  ExpectPoint(g1.m_ptAfter, {50, 0, 5});
  ExpectPoint(g1.m_ptAfterSegStart, {0, 0, 0});
  ExpectPoint(g1.m_ptAfterSegEnd, {100, 0, 10});
  // The source lies right of G1; the kinds are G1's own, not the slope's.
  EXPECT_EQ(g1.m_nKindBefore, EGroundKind::SoftFarmland);
  EXPECT_EQ(g1.m_absorptionBefore, MakeUniformBand(0.3));
  EXPECT_EQ(g1.m_nKindAfter, EGroundKind::Grassland);
  EXPECT_EQ(g1.m_absorptionAfter, MakeUniformBand(0.5));

  // G2's vertex (50,20,9) ends the first segment and starts the second: one
  // record for each, at the same distance, in segment order.
  const CVector3D g2Points[3] = {{0, 20, 4}, {50, 20, 9}, {100, 20, 14}};
  for (int k = 0; k < 2; ++k) {
    const CGroundCrossing& c = crossings[1 + k];
    ExpectPoint(c.m_ptBefore, {50, 20, 9});
    ExpectPoint(c.m_ptAfter, {50, 20, 9});
    ExpectPoint(c.m_ptBeforeSegStart, g2Points[k]);
    ExpectPoint(c.m_ptBeforeSegEnd, g2Points[k + 1]);
    ExpectPoint(c.m_ptAfterSegStart, g2Points[k]);
    ExpectPoint(c.m_ptAfterSegEnd, g2Points[k + 1]);
    EXPECT_EQ(c.m_nKindBefore, EGroundKind::ConcreteOrDense) << k;
    EXPECT_EQ(c.m_absorptionBefore, MakeUniformBand(0.02)) << k;
    EXPECT_EQ(c.m_nKindAfter, EGroundKind::HardGroundOrPorous) << k;
    EXPECT_EQ(c.m_absorptionAfter, MakeUniformBand(0.7)) << k;
  }
}

TEST_F(GroundModelTest, ProfileToTheSlopeSideBeginsTheReceiverGroundAtTheToe) {
  std::vector<CGroundCrossing> crossings;
  model.GetGroundProfile({50, 30, 1}, {50, -4, 1}, crossings);
  // Ordered by distance from the source: G2 (10 m) before G1 (30 m), against
  // the order of the lines in the model.
  ASSERT_EQ(crossings.size(), 3u);
  for (int k = 0; k < 2; ++k) {
    ExpectPoint(crossings[k].m_ptBefore, {50, 20, 9});
    EXPECT_EQ(crossings[k].m_nKindBefore, EGroundKind::HardGroundOrPorous);
    EXPECT_EQ(crossings[k].m_nKindAfter, EGroundKind::ConcreteOrDense);
  }
  ExpectPoint(crossings[0].m_ptBeforeSegStart, {0, 20, 4});
  ExpectPoint(crossings[1].m_ptBeforeSegStart, {50, 20, 9});

  const CGroundCrossing& g1 = crossings[2];
  ExpectPoint(g1.m_ptBefore, {50, 0, 5});
  ExpectPoint(g1.m_ptBeforeSegStart, {0, 0, 0});
  ExpectPoint(g1.m_ptBeforeSegEnd, {100, 0, 10});
  ExpectPoint(g1.m_ptAfter, {50, -6, 2});
  ExpectPoint(g1.m_ptAfterSegStart, {0, -6, -3});
  ExpectPoint(g1.m_ptAfterSegEnd, {100, -6, 7});
  EXPECT_EQ(g1.m_nKindBefore, EGroundKind::Grassland);
  EXPECT_EQ(g1.m_absorptionBefore, MakeUniformBand(0.5));
  EXPECT_EQ(g1.m_nKindAfter, EGroundKind::SoftFarmland);
  EXPECT_EQ(g1.m_absorptionAfter, MakeUniformBand(0.3));
}

TEST_F(GroundModelTest, ProfileFromASourceOnALineAndAlongALine) {
  std::vector<CGroundCrossing> crossings;
  // The source on G1 and the point left of it: the source's side is G1's
  // right. No shoulder is selected from a point on the line.
  model.GetGroundProfile({50, 0, 1}, {50, 15, 1}, crossings);
  ASSERT_EQ(crossings.size(), 1u);
  ExpectPoint(crossings[0].m_ptBefore, {50, 0, 5});
  ExpectPoint(crossings[0].m_ptAfter, {50, 0, 5});
  EXPECT_EQ(crossings[0].m_nKindBefore, EGroundKind::SoftFarmland);
  EXPECT_EQ(crossings[0].m_nKindAfter, EGroundKind::Grassland);

  // A segment along G1 is parallel to it and crosses nothing; the old
  // contents are gone.
  model.GetGroundProfile({10, 0, 1}, {60, 0, 1}, crossings);
  EXPECT_TRUE(crossings.empty());
}

TEST_F(GroundModelTest, ValidPredictionPoint) {
  struct Case {
    const char* what;
    CVector3D p;
    int valid;
    double groundHeight;
  };
  const Case cases[] = {
      {"exactly at the ground", {50, 30, 9}, 1, 9.0},
      {"0.01 m below the ground", {50, 30, 8.99}, 0, 9.0},
      // Ground beside the building: nearest G2 (50,20,9), nothing beyond.
      {"inside a building", {50, 37, 12}, 0, 9.0},
      // Nearest G2 (60,20,10).
      {"on a building wall", {60, 37, 12}, 1, 10.0},
      // Ground 5 + 10 * 4 / 20 (G1 and G2 equally near, G1 first); the
      // tunnel's road at 20 - 8 = 12, its portal 5 m high; G3's surface is
      // off but its tunnel counts.
      {"inside a tunnel", {50, 10, 14}, 0, 7.0},
      {"on the tunnel's road", {50, 10, 12}, 0, 7.0},
      {"at the tunnel's top", {50, 10, 17}, 0, 7.0},
      {"above the tunnel", {50, 10, 17.5}, 1, 7.0},
      {"below the tunnel's road", {50, 10, 11.5}, 1, 7.0},
      // Ground: nearest G2 (50,20,9), beyond G1 (50,0,5): 9 - 7 * 4 / 20.
      {"beside the tunnel's band", {50, 13, 14}, 1, 7.6},
      // Ground 8.5 + 10 * 4 / 20; the cut from 20 (G3 itself) down to 15.
      {"semi-underground at the ground line's height", {85, 10, 20}, 0, 10.5},
      {"semi-underground at its floor", {85, 10, 15}, 0, 10.5},
      {"above a semi-underground road", {85, 10, 20.5}, 1, 10.5},
      {"below a semi-underground road", {85, 10, 14.9}, 1, 10.5},
  };
  for (const Case& c : cases) {
    double groundHeight = -1;
    EXPECT_EQ(model.IsValidPredictionPoint(c.p, groundHeight), c.valid) << c.what;
    EXPECT_NEAR(groundHeight, c.groundHeight, kTol) << c.what;
  }
}

// What the ground model answers for points and lines of sight all over the
// scene, as numbers: heights, kinds and bands, every crossing of the
// profiles and the stretches of ground under them.
std::vector<double> GroundAnswers(const CRoadTrafficNoise& model, const std::vector<CVector3D>& points) {
  std::vector<double> answers;
  const auto add = [&](const CVector3D& p) { answers.insert(answers.end(), {p.x, p.y, p.z}); };
  for (const CVector3D& P : points) {
    answers.push_back(model.GetGroundHeight(P));
    CBand band;
    answers.push_back(model.GetGroundSurface(P, band));
    answers.push_back(band.m_dValue);
  }
  for (std::size_t i = 0; i < points.size(); i += 3)
    for (std::size_t k = 1; k < points.size(); k += 5) {
      std::vector<CGroundCrossing> crossings;
      model.GetGroundProfile(points[i], points[k], crossings);
      answers.push_back(static_cast<double>(crossings.size()));
      for (const CGroundCrossing& c : crossings) {
        add(c.m_ptBefore);
        add(c.m_ptAfter);
        add(c.m_ptBeforeSegStart);
        add(c.m_ptAfterSegEnd);
        answers.insert(answers.end(), {static_cast<double>(c.m_nKindBefore), static_cast<double>(c.m_nKindAfter)});
      }
      // The stretches of ground under the same line of sight.
      std::vector<CGroundEffectSegment> stretches;
      model.CollectGroundEffectSegments(points[i], points[k], {}, stretches);
      answers.push_back(static_cast<double>(stretches.size()));
      for (const CGroundEffectSegment& g : stretches) {
        add(g.m_ptStart);
        add(g.m_ptEnd);
        answers.insert(answers.end(),
                       {g.m_dStartGroundHeight, g.m_dEndGroundHeight, static_cast<double>(g.m_nGroundKind)});
      }
    }
  return answers;
}

std::vector<double> GroundAnswers(const CRoadTrafficNoise& model) {
  std::vector<CVector3D> points;
  for (double x : {-40.0, 0.0, 25.0, 50.0, 75.0, 100.0, 140.0})
    for (double y : {-30.0, -6.0, -3.0, 0.0, 5.0, 10.0, 15.0, 20.0, 30.0, 60.0}) points.push_back({x, y, 2});
  return GroundAnswers(model, points);
}

TEST_F(GroundModelTest, ARunsIndexChangesNoAnswer) {
  // In a run the scans pass over the ground lines that lie far from what
  // they look for: every answer stays the same to the bit.
  const std::vector<double> without = GroundAnswers(model);
  const CSceneIndex index(model);
  const CRunIndexScope scope(model, index);
  EXPECT_EQ(GroundAnswers(model), without);
}

TEST(GroundModelLongLinesTest, ARunsIndexChangesNoAnswer) {
  // On long lines the scans pass over runs of segments that lie far. An arc
  // round the origin, whose centre is about equally near every segment, and
  // a zigzag that runs back over itself higher up, so that equally near
  // segments lie in different runs and the first of them must win; points
  // all over, and on the vertices where runs meet.
  std::vector<CVector3D> arc, zigzag;
  for (int i = 0; i <= 60; ++i) {
    const double a = 0.1 * i;
    arc.push_back({40 * std::cos(a), 40 * std::sin(a), 2 * std::sin(3 * a)});
  }
  for (int i = 0; i <= 50; ++i) {
    const int along = i <= 25 ? i : 50 - i;
    zigzag.push_back({-60.0 + 4 * along, -50.0 + 3 * (along % 2), 0.1 * i});
  }
  CRoadTrafficNoise model;
  for (const std::vector<CVector3D>* line : {&arc, &zigzag}) {
    // Kinds that tell the sides apart, so that a segment run the other way
    // gives another kind.
    CGroundLine g = MakeLine(*line);
    g.m_nLeftGroundKind = EGroundKind::Grassland;
    g.m_leftAbsorption = MakeUniformBand(0.5);
    g.m_nRightGroundKind = EGroundKind::SoftFarmland;
    g.m_rightAbsorption = MakeUniformBand(0.3);
    model.m_groundLines.push_back(g);
  }
  std::vector<CVector3D> points;
  for (double x = -75; x <= 55; x += 6.5)
    for (double y = -65; y <= 50; y += 5.75) points.push_back({x, y, 2});
  for (const std::vector<CVector3D>* line : {&arc, &zigzag})
    for (std::size_t k : {15, 16, 17, 32, 48})
      if (k < line->size()) {
        const CVector3D& v = (*line)[k];
        points.push_back({v.x, v.y, v.z + 1});
        points.push_back({v.x + 0.5, v.y - 0.5, v.z + 1});
      }
  points.push_back({0, 0, 2});
  const std::vector<double> without = GroundAnswers(model, points);
  const CSceneIndex index(model);
  const CRunIndexScope scope(model, index);
  EXPECT_EQ(GroundAnswers(model, points), without);
}

}  // namespace
