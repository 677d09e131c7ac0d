#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "calc/propagation/ObstacleList.h"
#include "calc/propagation/RectObstacle.h"
#include "calc/SceneFacesTestUtil.h"
#include "model/GeometryTestUtil.h"
#include "model/PredictivePoint.h"
#include "model/RoadTrafficNoise.h"

using geometry_test::Near;
using scene_faces_test::ExpectCorners;
using scene_faces_test::Line;
using scene_faces_test::Point;

namespace {

// The faces for a source on the ground line (none: -1) and a point at R.
std::vector<CRectObstacle> Build(const CRoadTrafficNoise& model, const CVector3D& S, const CVector3D& R,
                                 int sourceGroundLine = -1) {
  std::vector<CRectObstacle> faces;
  CPredictivePoint point = Point(R);
  point.m_nCurGroundLine = sourceGroundLine;
  model.BuildObstacles(S, point, faces);
  return faces;
}

std::vector<CRectObstacle> OfKind(const std::vector<CRectObstacle>& faces, int kind) {
  std::vector<CRectObstacle> out;
  for (const CRectObstacle& f : faces)
    if (f.m_nKind == kind) out.push_back(f);
  return out;
}

TEST(ObstacleList, WithoutGroundLinesOneGroundFaceSpansTheCorridor) {
  // The 15 m wide rectangle from 7.5 m behind S to 7.5 m beyond R, at the
  // ground height 0. Seen from above its corners run clockwise, so side 2
  // is its upper side.
  const CRoadTrafficNoise model;
  const std::vector<CRectObstacle> faces = Build(model, {0, 0, 1}, {20, 0, 1.5});
  ASSERT_EQ(faces.size(), 1u);
  const CRectObstacle& f = faces[0];
  ExpectCorners(f, {{-7.5, 7.5, 0}, {27.5, 7.5, 0}, {27.5, -7.5, 0}, {-7.5, -7.5, 0}});
  EXPECT_EQ(f.m_nKind, EObstacleKind::GroundSurface);
  EXPECT_EQ(f.m_nWallKind, EWallKind::Shoulder);
  EXPECT_EQ(f.m_strName, u"地表面");
  EXPECT_EQ(f.m_bReflects1, 0);
  EXPECT_EQ(f.m_bReflects2, 1);
  EXPECT_TRUE(f.m_absorption2.IsAll(1.0));
  EXPECT_EQ(f.m_nGroundKind, 0);
  EXPECT_EQ(f.m_bOnSourceGroundLine, 0);
  EXPECT_EQ(f.m_pOwner, nullptr);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(f.m_bLeftDiffraction[k] + f.m_bRightDiffraction[k], 0);
}

// Two ground lines across the line from S = (0, 0, 1) to R = (20, 0, 3):
// x = 5 at height 0 and x = 15 at height 2, both running toward +y, so S
// lies on their left.
class TwoCrossings : public ::testing::Test {
 protected:
  CRoadTrafficNoise model = [] {
    CRoadTrafficNoise m;
    CGroundLine g1 = Line({{5, -50, 0}, {5, 50, 0}});
    g1.m_nLeftGroundKind = EGroundKind::Grassland;
    g1.m_leftAbsorption = MakeUniformBand(0.5);
    g1.m_nRightGroundKind = EGroundKind::SoftFarmland;
    CGroundLine g2 = Line({{15, -50, 2}, {15, 50, 2}});
    g2.m_nLeftGroundKind = EGroundKind::HardGroundOrPorous;
    g2.m_nRightGroundKind = EGroundKind::Grassland;
    g2.m_rightAbsorption = MakeUniformBand(0.7);
    m.m_groundLines = {g1, g2};
    return m;
  }();
  const CVector3D S{0, 0, 1};
  const CVector3D R{20, 0, 3};
};

TEST_F(TwoCrossings, NCrossingsGiveNPlusOneStretches) {
  const std::vector<CRectObstacle> faces = Build(model, S, R);
  ASSERT_EQ(faces.size(), 3u);
  // Behind S to the first line, flat at 0 (the plane through that line and
  // the ground under S).
  ExpectCorners(faces[0], {{-7.5, 7.5, 0}, {-7.5, -7.5, 0}, {5, -7.5, 0}, {5, 7.5, 0}});
  // Between the lines, rising from 0 to 2 (the plane through the first line
  // and the second crossing).
  ExpectCorners(faces[1], {{5, 7.5, 0}, {5, -7.5, 0}, {15, -7.5, 2}, {15, 7.5, 2}});
  // From the second line to beyond R, flat at 2.
  ExpectCorners(faces[2], {{15, 7.5, 2}, {15, -7.5, 2}, {27.5, -7.5, 2}, {27.5, 7.5, 2}});
  // Each stretch takes the S side of the next line; the last the far side.
  const int kinds[] = {EGroundKind::Grassland, EGroundKind::HardGroundOrPorous, EGroundKind::Grassland};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(faces[i].m_nGroundKind, kinds[i]) << i;
    EXPECT_EQ(faces[i].m_bReflects1, 1) << i;  // side 1 up
    EXPECT_EQ(faces[i].m_bReflects2, 0) << i;
  }
  EXPECT_EQ(faces[0].m_absorption1, MakeUniformBand(0.5));
  EXPECT_EQ(faces[2].m_absorption1, MakeUniformBand(0.7));
}

TEST_F(TwoCrossings, StretchInAShouldersSlopePlaneIsLeftOut) {
  // A shoulder face already in the list whose first two points are the first
  // line's segment and which holds the stretch behind S: that stretch
  // would repeat it.
  std::vector<CRectObstacle> faces(1);
  faces[0].m_rect = CMyRect({5, -50, 0}, {5, 50, 0}, {0, 0, 0});
  faces[0].m_nKind = EObstacleKind::ShoulderSlopeUpper;
  model.BuildObstacles(S, Point(R), faces);
  ASSERT_EQ(faces.size(), 3u);
  ExpectCorners(faces[1], {{5, 7.5, 0}, {5, -7.5, 0}, {15, -7.5, 2}, {15, 7.5, 2}});
}

TEST(ObstacleList, SourceStraightAboveASlopedGroundLine) {
  // The ground line z = 10 + 0.1 x runs through S's plan position. Its
  // segment and the ground point under S are collinear; a corner of the
  // stretch across the corridor, at its ground height, spans the plane
  // z = 10 + 0.1 x instead, so no corner falls to 0.
  CRoadTrafficNoise model;
  model.m_groundLines = {Line({{-50, 0, 5}, {50, 0, 15}})};
  const std::vector<CRectObstacle> faces = Build(model, {0, 0, 10.3}, {0, 30, 11});
  ASSERT_EQ(faces.size(), 2u);
  ExpectCorners(faces[0], {{-7.5, -7.5, 9.25}, {7.5, -7.5, 10.75}, {7.5, 0, 10.75}, {-7.5, 0, 9.25}});
  ExpectCorners(faces[1], {{-7.5, 0, 9.25}, {7.5, 0, 10.75}, {7.5, 37.5, 10.75}, {-7.5, 37.5, 9.25}});
}

TEST(ObstacleList, ShoulderFaceTest) {
  const CVector3D A{0, 0, 0}, B{10, 0, 0}, C{10, -6, -3};
  struct Case {
    const char* what;
    int kind;
    CVector3D first;
    CVector3D a, b, c;  // the query
    int expected;
  };
  const Case cases[] = {
      {"the slope itself", EObstacleKind::ShoulderSlopeUpper, A, A, B, C, 0},
      {"half of it", EObstacleKind::ShoulderSlopeLower, A, A, B, {10, -3, -1.5}, 0},
      {"a vertical shoulder", EObstacleKind::ShoulderVertical, A, A, B, C, 0},
      {"a flat shoulder", EObstacleKind::ShoulderFlat, A, A, B, C, 1},
      {"a ground face", EObstacleKind::GroundSurface, A, A, B, C, 1},
      {"another plane", EObstacleKind::ShoulderSlopeUpper, A, A, B, {10, 6, 0}, 1},
      {"another segment", EObstacleKind::ShoulderSlopeUpper, {0, 0, 1e-9}, A, B, C, 1},
      {"segment given last", EObstacleKind::ShoulderSlopeUpper, A, C, A, B, 1},
  };
  for (const Case& c : cases) {
    std::vector<CRectObstacle> faces(2);  // a plain face first
    faces[1].m_rect = CMyRect(c.first, B, C);
    faces[1].m_nKind = c.kind;
    EXPECT_EQ(IsFreeOfShoulderFaces(faces, c.a, c.b, c.c), c.expected) << c.what;
  }
}

// An elevated road from station 20 to 60 of the x axis, on a 10 m wide road
// 3 m left of the ground line and 8 m up, its girders 1 m deep: the
// underside spans y = -2 .. 8 at z = 7.
class Underside : public ::testing::Test {
 protected:
  CRoadTrafficNoise model = [] {
    CRoadTrafficNoise m;
    CGroundLine other = Line({{0, 100, 0}, {100, 100, 0}});
    other.m_bGenerateSurface = 0;
    CGroundLine g = Line({{0, 0, 0}, {100, 0, 0}});
    g.m_bGenerateSurface = 0;
    CRoad road;
    road.m_dHorizontalOffset = 3;
    road.m_dVerticalOffset = 8;
    road.m_dWidth = 10;
    CElevatedBridge bridge;
    bridge.m_dStart = 20;
    bridge.m_dEnd = 60;
    bridge.m_undersideAbsorption = MakeUniformBand(0.6);
    const int lower[4] = {1, 0, 0, 1}, upper[4] = {0, 1, 1, 0};  // left, right, start, end
    std::copy(lower, lower + 4, bridge.m_bLowerDiffraction);
    std::copy(upper, upper + 4, bridge.m_bUpperDiffraction);
    road.m_bridges = {bridge};
    g.m_roads = {road};
    m.m_groundLines = {other, g};
    return m;
  }();
  int sourceGroundLine = 1;
  CElevatedBridge& bridge() { return model.m_groundLines[1].m_roads[0].m_bridges[0]; }
  std::vector<CRectObstacle> Undersides(const CVector3D& S, const CVector3D& R) {
    return OfKind(Build(model, S, R, sourceGroundLine), EObstacleKind::BridgeUnderside);
  }
};

TEST_F(Underside, FaceUnderTheRoadBand) {
  const std::vector<CRectObstacle> faces = Undersides({40, 0, 1}, {40, -30, 1.5});
  ASSERT_EQ(faces.size(), 1u);
  const CRectObstacle& f = faces[0];
  ExpectCorners(f, {{20, 8, 7}, {60, 8, 7}, {60, -2, 7}, {20, -2, 7}});
  EXPECT_EQ(f.GetSide({40, 0, 0}), 1);  // side 1 below
  EXPECT_EQ(f.m_bReflects1, 1);
  EXPECT_EQ(f.m_bReflects2, 0);
  EXPECT_EQ(f.m_absorption1, MakeUniformBand(0.6));
  EXPECT_TRUE(f.m_absorption2.IsAll(1.0));
  // Face edges 0 left, 1 end side, 2 right, 3 start side.
  const std::vector<int> left{f.m_bLeftDiffraction[0], f.m_bLeftDiffraction[1], f.m_bLeftDiffraction[2],
                              f.m_bLeftDiffraction[3]};
  const std::vector<int> right{f.m_bRightDiffraction[0], f.m_bRightDiffraction[1], f.m_bRightDiffraction[2],
                               f.m_bRightDiffraction[3]};
  const std::vector<int> leftRefl{f.m_bLeftReflDiffraction[0], f.m_bLeftReflDiffraction[1],
                                  f.m_bLeftReflDiffraction[2], f.m_bLeftReflDiffraction[3]};
  EXPECT_EQ(left, (std::vector<int>{1, 1, 0, 0}));
  EXPECT_EQ(right, (std::vector<int>{0, 0, 1, 1}));
  EXPECT_EQ(leftRefl, left);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(f.m_bRightReflDiffraction[k], 0);
  EXPECT_EQ(f.m_strName, u"高架裏面");
  EXPECT_EQ(f.m_bOnSourceGroundLine, 1);
}

TEST_F(Underside, AnotherGroundLinesUndersideIsNotTheSourcesOwn) {
  sourceGroundLine = 0;
  const std::vector<CRectObstacle> faces = Undersides({40, 0, 1}, {40, -30, 1.5});
  ASSERT_EQ(faces.size(), 1u);
  EXPECT_EQ(faces[0].m_bOnSourceGroundLine, 0);
}

TEST_F(Underside, BridgeKindChoosesTheEdgeFormula) {
  for (int kind = 0; kind <= 7; ++kind) {
    bridge().m_nBridgeKind = kind;
    const std::vector<CRectObstacle> faces = Undersides({40, 0, 1}, {40, -30, 1.5});
    ASSERT_EQ(faces.size(), 1u);
    EXPECT_EQ(faces[0].m_nWallKind, kind == EBridgeKind::ConcreteIGirder ? 0 : 2) << kind;
  }
}

TEST_F(Underside, ScatteringUndersideIsSearchedAlongItself) {
  bridge().m_nReflectionType = EReflectionType::Scattered;
  // 6 m above S. S and R lie across the underside with one foot, (40, 3, 7):
  // the 15 m wide search rectangle runs along the underside, 21 m each way.
  std::vector<CRectObstacle> faces = Undersides({40, 0, 1}, {40, -30, 1.5});
  ASSERT_EQ(faces.size(), 1u);
  EXPECT_EQ(faces[0].m_nReflectionType1, EReflectionType::Scattered);
  // The underside begins at x = 20: a rectangle reaching 21 m beyond a foot
  // at x = 0 finds it, one reaching to x = 19.5 from a foot at -1.5 does
  // not.
  EXPECT_EQ(Undersides({-1.5, 0, 1}, {-1.5, -30, 1.5}).size(), 0u);
  EXPECT_EQ(Undersides({0, 0, 1}, {0, -30, 1.5}).size(), 1u);
  // Within (or exactly at) the touch distance above S: no face.
  EXPECT_TRUE(Undersides({40, 0, 6.7}, {40, -30, 1.5}).empty());
  EXPECT_TRUE(Undersides({40, 0, 6.8}, {40, -30, 1.5}).empty());
}

TEST(ObstacleList, WallsThenGroundThenUndersides) {
  CRoadTrafficNoise model;
  CGroundLine g = Line({{0, 0, 0}, {100, 0, 0}});
  CWall wall;
  wall.m_dStart = 30;
  wall.m_dEnd = 50;
  wall.m_dHorizontalOffset = -5;
  g.m_walls = {wall};
  CRoad road;
  CElevatedBridge bridge;
  bridge.m_dStart = 20;
  bridge.m_dEnd = 60;
  road.m_bridges = {bridge};
  g.m_roads = {road};
  model.m_groundLines = {g};
  const std::vector<CRectObstacle> faces = Build(model, {40, 2, 0.3}, {40, -30, 1.5});
  ASSERT_EQ(faces.size(), 4u);
  EXPECT_EQ(faces[0].m_nKind, EObstacleKind::Face);
  EXPECT_EQ(faces[1].m_nKind, EObstacleKind::GroundSurface);
  EXPECT_EQ(faces[2].m_nKind, EObstacleKind::GroundSurface);
  EXPECT_EQ(faces[3].m_nKind, EObstacleKind::BridgeUnderside);
}

}  // namespace
