#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "calc/propagation/ObstacleList.h"
#include "calc/propagation/RectObstacle.h"
#include "calc/SceneFacesTestUtil.h"
#include "model/EnumNames.h"
#include "model/GroundLine.h"
#include "model/GeometryTestUtil.h"
#include "model/PredictivePoint.h"
#include "model/Wall.h"

using geometry_test::Near;
using scene_faces_test::ExpectCorners;
using scene_faces_test::Line;
using scene_faces_test::Point;

namespace {

std::vector<CRectObstacle> Faces(const CWall& wall, const CGroundLine& g, const CVector3D& S, const CVector3D& R) {
  std::vector<CRectObstacle> faces;
  wall.BuildObstacles(g, S, Point(R), faces);
  return faces;
}

std::vector<int> Flags(const int (&f)[4]) { return {f[0], f[1], f[2], f[3]}; }

CString Utf16(const char* utf8) { return Utf8ToUtf16(utf8); }

// A wall line of two segments turning left at a right angle,
// (0,0,0)-(10,0,0)-(10,10,0), with the line of sight S-R crossing it at the
// middle vertex. (Collinear segments would make one face.)
class TwoSegmentWall : public ::testing::Test {
 protected:
  const CGroundLine line = Line({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}});
  const CVector3D S{10, 10, 1};
  const CVector3D R{10, -10, 1.5};

  static CWall Wall(int kind) {
    CWall w;
    w.m_nKind = kind;
    w.m_dStart = 0;
    w.m_dEnd = 20;
    w.m_dRightDistance = 1;
    w.m_strMemo = u"A";
    return w;
  }
};

// Faces per segment, their kinds and name suffixes, by wall kind.
TEST_F(TwoSegmentWall, EveryKindGivesItsFacesOnEachSegment) {
  struct Case {
    int kind;
    std::vector<int> kinds;
    std::vector<const char*> suffixes;
  };
  const int W = EObstacleKind::WedgeFace, CF = EObstacleKind::CompositeFace, CC = EObstacleKind::CompositeCentre;
  const Case cases[] = {
      {0, {EObstacleKind::Face}, {""}},
      {1, {EObstacleKind::Face}, {""}},
      {2,
       {W, W, W, W, W, W, W, W, W, W},
       {"[左側]", "[右側]", "[上面]", "[下面]", "[始点側方面]", "[終点側方面]", "", "", "", ""}},
      {3, {CF, CF, CC}, {"[左側]", "[右側]", "[中央]"}},
      {4, {CF, CF, CC}, {"[左側]", "[右側]", "[中央]"}},
      {5, {CF, CF, CC}, {"[左側]", "[右側]", "[中央]"}},
      {6, {CF, CF, CC}, {"[左側]", "[右側]", "[中央]"}},
      {7, {CF, CC}, {"[仮想直壁]", "[中央]"}},
      {8, {EObstacleKind::ShoulderVertical}, {""}},
  };
  const char* dummies[] = {"直角ウェッジ上面遮断ダミー", "直角ウェッジ下面遮断ダミー",
                           "直角ウェッジ始点側方面遮断ダミー", "直角ウェッジ終点側方面遮断ダミー"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    const CWall wall = Wall(c.kind);
    const std::vector<CRectObstacle> faces = Faces(wall, line, S, R);
    const std::size_t per = c.kinds.size();
    ASSERT_EQ(faces.size(), 2 * per);
    for (std::size_t i = 0; i < faces.size(); ++i) {
      const CRectObstacle& f = faces[i];
      EXPECT_EQ(f.m_nKind, c.kinds[i % per]) << i;
      EXPECT_EQ(f.m_nWallKind, c.kind) << i;
      EXPECT_EQ(f.m_pOwner, &wall) << i;
      EXPECT_EQ(f.m_bOnSourceGroundLine, 1) << i;
      const CString expected = c.kind == 2 && i % per >= 6
                                   ? Utf16(dummies[i % per - 6])
                                   : GetWallKindName(c.kind) + Utf16(c.suffixes[i % per]) + u"(A)";
      EXPECT_EQ(f.m_strName, expected) << i;
    }
  }
}

TEST_F(TwoSegmentWall, KindsOutsideTheTableAndWallsOfNoSizeGiveNoFaces) {
  for (int kind : {-1, 9}) EXPECT_TRUE(Faces(Wall(kind), line, S, R).empty()) << kind;
  for (int kind = 0; kind <= 8; ++kind) {
    CWall w = Wall(kind);
    w.m_dHeight = 0;
    w.m_dTopOffset = 0;
    EXPECT_TRUE(Faces(w, line, S, R).empty()) << kind;
  }
  // A wedge whose right wall has no height and no top offset.
  CWall flat = Wall(EWallKind::RightAngleWedge);
  flat.m_dRightHeight = 0;
  EXPECT_TRUE(Faces(flat, line, S, R).empty());
}

TEST_F(TwoSegmentWall, StartAndEndEdgesBelongToTheFirstAndLastSegment) {
  // Wall flags in the order upper, lower, start side, end side; face edges
  // 0 upper, 1 end side, 2 lower, 3 start side.
  CWall w = Wall(EWallKind::KnifeEdge);
  const int left[4] = {1, 1, 1, 1}, right[4] = {0, 1, 1, 0}, leftRefl[4] = {0, 0, 1, 1}, rightRefl[4] = {1, 0, 0, 1};
  std::copy(left, left + 4, w.m_bLeftDiffraction);
  std::copy(right, right + 4, w.m_bRightDiffraction);
  std::copy(leftRefl, leftRefl + 4, w.m_bLeftReflDiffraction);
  std::copy(rightRefl, rightRefl + 4, w.m_bRightReflDiffraction);
  const std::vector<CRectObstacle> faces = Faces(w, line, S, R);
  ASSERT_EQ(faces.size(), 2u);
  EXPECT_EQ(Flags(faces[0].m_bLeftDiffraction), (std::vector<int>{1, 0, 1, 1}));
  EXPECT_EQ(Flags(faces[1].m_bLeftDiffraction), (std::vector<int>{1, 1, 1, 0}));
  EXPECT_EQ(Flags(faces[0].m_bRightDiffraction), (std::vector<int>{0, 0, 1, 1}));
  EXPECT_EQ(Flags(faces[1].m_bRightDiffraction), (std::vector<int>{0, 0, 1, 0}));
  EXPECT_EQ(Flags(faces[0].m_bLeftReflDiffraction), (std::vector<int>{0, 0, 0, 1}));
  EXPECT_EQ(Flags(faces[1].m_bLeftReflDiffraction), (std::vector<int>{0, 1, 0, 0}));
  EXPECT_EQ(Flags(faces[0].m_bRightReflDiffraction), (std::vector<int>{1, 0, 0, 0}));
  EXPECT_EQ(Flags(faces[1].m_bRightReflDiffraction), (std::vector<int>{1, 1, 0, 0}));
}

TEST_F(TwoSegmentWall, BarrierFaceStandsAtItsDistanceWithItsFootOffset) {
  // Left face of a knife edge 2 m high, 1 m left of the wall line, its lower
  // edge 0.5 m further left: upper edge at y = 1, z = 2; lower at y = 1.5.
  // Left of the second segment is -x.
  CWall w = Wall(EWallKind::KnifeEdge);
  w.m_dHeight = 2;
  w.m_dLeftDistance = 1;
  w.m_dTopOffset = 0.5;
  w.m_bLeftReflects = 1;
  w.m_leftAbsorption = MakeUniformBand(0.4);
  w.m_dEdgeCorrection = -1.5;
  const std::vector<CRectObstacle> faces = Faces(w, line, S, R);
  ASSERT_EQ(faces.size(), 2u);
  ExpectCorners(faces[0], {{0, 1, 2}, {10, 1, 2}, {10, 1.5, 0}, {0, 1.5, 0}});
  ExpectCorners(faces[1], {{9, 0, 2}, {9, 10, 2}, {8.5, 10, 0}, {8.5, 0, 0}});
  EXPECT_EQ(faces[0].m_bReflects1, 1);
  EXPECT_EQ(faces[0].m_bReflects2, 0);
  EXPECT_EQ(faces[0].m_absorption1, MakeUniformBand(0.4));
  EXPECT_EQ(faces[0].m_dEdgeCorrection, -1.5);
}

// A right-angle wedge 3 m high and 2 m thick (walls 1 m each side of the
// wall line), standing on the ground, seen with a touch distance of 0.3 m:
// the dummies lie s = 0.31 m inside.
class Wedge : public TwoSegmentWall {
 protected:
  CWall wedge = [] {
    CWall w = Wall(EWallKind::RightAngleWedge);
    w.m_dHeight = 3;
    w.m_dRightHeight = 3;
    w.m_dLeftDistance = 1;
    w.m_dRightDistance = 1;
    w.m_bLeftReflects = 1;
    w.m_bRightReflects = 1;
    return w;
  }();
  std::vector<CRectObstacle> faces = Faces(wedge, line, S, R);
};

TEST_F(Wedge, BoxAndDummiesOfTheFirstSegment) {
  ASSERT_EQ(faces.size(), 20u);
  ExpectCorners(faces[0], {{0, 1, 3}, {10, 1, 3}, {10, 1, 0}, {0, 1, 0}});        // left
  ExpectCorners(faces[1], {{0, -1, 3}, {10, -1, 3}, {10, -1, 0}, {0, -1, 0}});    // right
  ExpectCorners(faces[2], {{0, 1, 3}, {10, 1, 3}, {10, -1, 3}, {0, -1, 3}});      // top
  ExpectCorners(faces[3], {{0, 1, 0}, {10, 1, 0}, {10, -1, 0}, {0, -1, 0}});      // bottom
  ExpectCorners(faces[4], {{0, 1, 3}, {0, -1, 3}, {0, -1, 0}, {0, 1, 0}});        // start side, outer
  // The end side at the middle vertex lies inside the wedge: kept 0.31 m
  // off its outer surface on every edge.
  ExpectCorners(faces[5], {{10, 0.69, 2.69}, {10, -0.69, 2.69}, {10, -0.69, 0.31}, {10, 0.69, 0.31}});
  // Dummies: top and bottom moved 0.31 m in; the side dummies moved 0.31 m
  // along the wall and kept 0.31 m off the outer surface.
  ExpectCorners(faces[6], {{0, 1, 2.69}, {10, 1, 2.69}, {10, -1, 2.69}, {0, -1, 2.69}});
  ExpectCorners(faces[7], {{0, 1, 0.31}, {10, 1, 0.31}, {10, -1, 0.31}, {0, -1, 0.31}});
  ExpectCorners(faces[8], {{0.31, 0.69, 2.69}, {0.31, -0.69, 2.69}, {0.31, -0.69, 0.31}, {0.31, 0.69, 0.31}});
  ExpectCorners(faces[9], {{9.69, 0.69, 2.69}, {9.69, -0.69, 2.69}, {9.69, -0.69, 0.31}, {9.69, 0.69, 0.31}});
  // The second segment's inner start side and its outer end side (its left
  // wall at x = 9, its right wall at x = 11).
  ExpectCorners(faces[14], {{9.31, 0, 2.69}, {10.69, 0, 2.69}, {10.69, 0, 0.31}, {9.31, 0, 0.31}});
  ExpectCorners(faces[15], {{9, 10, 3}, {11, 10, 3}, {11, 10, 0}, {9, 10, 0}});
}

TEST_F(Wedge, ReflectingSidesAndTheirEdges) {
  ASSERT_EQ(faces.size(), 20u);
  struct Case {
    int index;
    int reflects1, reflects2;
    std::vector<int> leftRefl, rightRefl;
  };
  // Side 1 of the flat top and bottom faces down, of the side faces along
  // +x. The wedge stands on the ground: its bottom reflects nothing and the
  // outer side faces have no lower reflecting edge.
  const Case cases[] = {
      {0, 1, 0, {1, 0, 0, 0}, {1, 0, 0, 0}},       // left face: side 2 (inside) off
      {1, 0, 1, {1, 0, 0, 0}, {1, 0, 0, 0}},       // right face: side 1 (inside) off
      {2, 0, 1, {0, 0, 0, 0}, {1, 0, 1, 1}},       // top, first segment
      {12, 0, 1, {0, 0, 0, 0}, {1, 1, 1, 0}},      // top, last segment
      {3, 0, 0, {0, 0, 0, 0}, {0, 0, 0, 0}},       // bottom
      {4, 0, 1, {0, 0, 0, 0}, {1, 1, 0, 1}},       // start side of the wall
      {14, 0, 0, {0, 0, 0, 0}, {0, 0, 0, 0}},      // start side inside
      {5, 0, 0, {0, 0, 0, 0}, {0, 0, 0, 0}},       // end side inside
      {15, 1, 0, {1, 1, 0, 1}, {0, 0, 0, 0}},      // end side of the wall
      {6, 0, 0, {0, 0, 0, 0}, {0, 0, 0, 0}},       // a dummy
  };
  for (const Case& c : cases) {
    const CRectObstacle& f = faces[c.index];
    SCOPED_TRACE(c.index);
    EXPECT_EQ(f.m_bReflects1, c.reflects1);
    EXPECT_EQ(f.m_bReflects2, c.reflects2);
    EXPECT_EQ(Flags(f.m_bLeftReflDiffraction), c.leftRefl);
    EXPECT_EQ(Flags(f.m_bRightReflDiffraction), c.rightRefl);
  }
  // Only the box's outer faces have direct-sound edges: the walls' upper
  // edges.
  for (int i = 2; i < 10; ++i) {
    EXPECT_EQ(Flags(faces[i].m_bLeftDiffraction), (std::vector<int>{0, 0, 0, 0})) << i;
    EXPECT_EQ(Flags(faces[i].m_bRightDiffraction), (std::vector<int>{0, 0, 0, 0})) << i;
  }
}

TEST_F(Wedge, RaisedWedgeReflectsUnderneath) {
  wedge.m_dVerticalOffset = 2;
  wedge.m_bottomAbsorption = MakeUniformBand(0.2);
  faces = Faces(wedge, line, S, R);
  ASSERT_EQ(faces.size(), 20u);
  // Bottom at z = 2, side 1 down: reflects there.
  EXPECT_EQ(faces[3].m_bReflects1, 1);
  EXPECT_EQ(faces[3].m_absorption1, MakeUniformBand(0.2));
  EXPECT_EQ(Flags(faces[3].m_bLeftReflDiffraction), (std::vector<int>{1, 0, 1, 1}));
  // The outer start side's lower edge now bounds it.
  EXPECT_EQ(Flags(faces[4].m_bRightReflDiffraction), (std::vector<int>{1, 1, 1, 1}));
}

// A leg over the top from the left to the right upper edge stays open where
// it crosses a side dummy's station or the vertex of the wall line: no face
// is met inside farther than the touch distance from both ends.
TEST_F(Wedge, LegsAlongTheTopAreNotBlocked) {
  const double tau = 0.3;
  const CVector3D legs[][2] = {
      {{0.1, 1, 3}, {0.6, -1, 3}},    // across the start dummy at x = 0.31
      {{9.2, -1, 3}, {10.8, 0.9, 3}},  // across the vertex and both dummies beside it
      {{9, 9.9, 3}, {11, 9.5, 3}},     // across the end dummy at y = 9.69
  };
  for (const auto& leg : legs) {
    for (std::size_t i = 0; i < faces.size(); ++i) {
      CVector3D X;
      int inside = 0;
      if (!faces[i].IntersectSegment(leg[0], leg[1], X, inside) || !inside) continue;
      EXPECT_TRUE((X - leg[0]).GetLength() <= tau || (X - leg[1]).GetLength() <= tau)
          << "face " << i << " blocks the leg from x = " << leg[0].x;
    }
  }
  // A leg through the body from the left upper to the right lower edge is
  // blocked by the top dummy.
  CVector3D X;
  int inside = 0;
  EXPECT_EQ(faces[6].IntersectSegment({5, 1, 3}, {5, -1, 0}, X, inside), 1);
  EXPECT_EQ(inside, 1);
}

// The cross-section of a wedge on a wall line along the x axis, in (y, z):
// its left wall's top and foot, its right wall's foot and top. True when the
// point lies in it or within 1e-9 m of its outline.
bool InWedgeSection(const std::vector<CVertex2D>& section, const CVertex2D& p) {
  bool inside = false;
  for (std::size_t k = 0, j = section.size() - 1; k < section.size(); j = k++) {
    const CVertex2D &a = section[j], &b = section[k];
    CVertex2D nearest;
    if (p.GetDistanceToSegment(a, b, nearest) <= 1e-9) return true;
    if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y)) inside = !inside;
  }
  return inside;
}

// The top and bottom dummies of a wedge lie inside it, whatever its walls'
// heights and lean; where the wedge is too thin under a steep top for a top
// dummy 0.31 m inside, it has none (standing outside, it blocked every path
// over the wedge).
TEST(WallFaces, WedgeTopAndBottomDummiesLieInsideTheWedge) {
  struct Case {
    const char* what;
    double left, right, leftDistance, rightDistance, topOffset;
    bool topDummy;
  } cases[] = {
      {"upright", 3, 3, 1, 1, 0, true},
      {"leaning alike", 3, 3, 1, 1, 0.5, true},
      {"leaning unlike", 3, 2, 1, 0.5, 0.5, true},
      {"low left wall leaning far under a steep top", 0.04, 2.5, 0.5, 0.5, 0.5, false},
  };
  const CGroundLine line = Line({{0, 0, 0}, {10, 0, 0}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CWall w;
    w.m_nKind = EWallKind::RightAngleWedge;
    w.m_dEnd = 10;
    w.m_dHeight = c.left;
    w.m_dRightHeight = c.right;
    w.m_dLeftDistance = c.leftDistance;
    w.m_dRightDistance = c.rightDistance;
    w.m_dTopOffset = c.topOffset;
    const double t = c.topOffset;
    const std::vector<CVertex2D> section = {
        {c.leftDistance, c.left}, {c.leftDistance + t, 0}, {t - c.rightDistance, 0}, {-c.rightDistance, c.right}};
    int tops = 0, bottoms = 0;
    for (const CRectObstacle& f : Faces(w, line, {5, -10, 1}, {5, 10, 1.5})) {
      const bool top = f.m_strName == Utf16("直角ウェッジ上面遮断ダミー");
      const bool bottom = f.m_strName == Utf16("直角ウェッジ下面遮断ダミー");
      tops += top;
      bottoms += bottom;
      if (!top && !bottom) continue;
      CVector3D corners[4];
      f.m_rect.GetCorners(corners);
      for (const CVector3D& corner : corners)
        EXPECT_TRUE(InWedgeSection(section, {corner.y, corner.z}))
            << (top ? "top" : "bottom") << " dummy corner (" << corner.y << ", " << corner.z << ")";
    }
    EXPECT_EQ(tops, c.topDummy ? 1 : 0);
    EXPECT_EQ(bottoms, 1);
  }
}

TEST(WallFaces, LowBarrierRule) {
  struct Case {
    const char* what;
    int kind;
    double height;
    double rise;  // of the wall line's end
    double verticalOffset;
    double topOffset;
    int flagSide;  // 0 left, 1 right: the wall's edge flagEdge is flagged
    int flagEdge;
    int expected;
  };
  const int K = EWallKind::KnifeEdge, Low = EObstacleKind::LowBarrier, Face = EObstacleKind::Face;
  const Case cases[] = {
      {"1.25 m knife edge", K, 1.25, 0, 0, 0, -1, 0, Low},
      {"1.25 m standard barrier", EWallKind::UnifiedBarrier, 1.25, 0, 0, 0, -1, 0, Low},
      {"1.26 m", K, 1.26, 0, 0, 0, -1, 0, Face},
      {"sloping", K, 1.25, 0.5, 0, 0, -1, 0, Face},
      {"raised", K, 1.25, 0, 0.5, 0, -1, 0, Face},
      {"top offset", K, 1.25, 0, 0, 0.2, -1, 0, Face},
      {"left lower edge", K, 1.25, 0, 0, 0, 0, 1, Face},
      {"right lower edge", K, 1.25, 0, 0, 0, 1, 1, Face},
      {"left start edge", K, 1.25, 0, 0, 0, 0, 2, Face},
      {"right end edge", K, 1.25, 0, 0, 0, 1, 3, Face},
  };
  for (const Case& c : cases) {
    CWall w;
    w.m_nKind = c.kind;
    w.m_dEnd = 10;
    w.m_dHeight = c.height;
    w.m_dVerticalOffset = c.verticalOffset;
    w.m_dTopOffset = c.topOffset;
    if (c.flagSide == 0) w.m_bLeftDiffraction[c.flagEdge] = 1;
    if (c.flagSide == 1) w.m_bRightDiffraction[c.flagEdge] = 1;
    const std::vector<CRectObstacle> faces =
        Faces(w, Line({{0, 0, 0}, {10, 0, c.rise}}), {5, 10, 1}, {5, -10, 1});
    ASSERT_EQ(faces.size(), 1u) << c.what;
    EXPECT_EQ(faces[0].m_nKind, c.expected) << c.what;
  }
}

TEST(WallFaces, ShoulderSlopeFaceAndKinds) {
  // Slope on the right, 3 m high, its toe 6 m to the right: the face runs
  // from the shoulder line down to (x, -6, -3); side 2 faces up the slope.
  CWall w;
  w.m_nKind = EWallKind::Shoulder;
  w.m_dEnd = 10;
  w.m_dHeight = 3;
  w.m_dTopOffset = -6;
  w.m_dHorizontalOffset = 4;  // a shoulder lies on the ground line itself
  w.m_nSlopeSide = ESlopeSide::Right;
  w.m_nSlopeGroundKind = EGroundKind::Grassland;
  w.m_bRightReflects = 1;
  w.m_rightAbsorption = MakeUniformBand(0.3);
  w.m_transmissionLoss = MakeUniformBand(20);
  const CGroundLine g = Line({{0, 0, 0}, {10, 0, 0}});
  std::vector<CRectObstacle> faces = Faces(w, g, {5, 10, 1}, {5, -10, 1});
  ASSERT_EQ(faces.size(), 1u);
  const CRectObstacle& f = faces[0];
  ExpectCorners(f, {{0, 0, 0}, {10, 0, 0}, {10, -6, -3}, {0, -6, -3}});
  EXPECT_EQ(f.m_nKind, EObstacleKind::ShoulderSlopeUpper);
  EXPECT_EQ(f.m_nWallKind, EWallKind::Shoulder);
  EXPECT_EQ(f.m_nGroundKind, EGroundKind::Grassland);
  EXPECT_EQ(f.m_transmissionLoss, MakeUniformBand(0.0));
  EXPECT_EQ(f.GetSide({5, -3, 5}), -1);
  EXPECT_EQ(f.m_bReflects1, 0);
  EXPECT_EQ(f.m_bReflects2, 1);
  EXPECT_EQ(f.m_absorption2, MakeUniformBand(0.3));
  EXPECT_EQ(Flags(f.m_bLeftDiffraction), (std::vector<int>{0, 0, 0, 0}));
  EXPECT_EQ(Flags(f.m_bRightDiffraction), (std::vector<int>{1, 0, 0, 0}));

  struct Case {
    double height, topOffset;
    int slopeSide, expected;
  };
  const Case cases[] = {
      {0, 2, ESlopeSide::Left, EObstacleKind::ShoulderFlat},
      {3, 0, ESlopeSide::Left, EObstacleKind::ShoulderVertical},
      {3, 6, ESlopeSide::Left, EObstacleKind::ShoulderSlopeUpper},
      {3, -6, ESlopeSide::Right, EObstacleKind::ShoulderSlopeUpper},
      {3, -6, ESlopeSide::Left, EObstacleKind::ShoulderSlopeLower},
      {3, 6, ESlopeSide::Right, EObstacleKind::ShoulderSlopeLower},
  };
  for (const Case& c : cases) {
    w.m_dHeight = c.height;
    w.m_dTopOffset = c.topOffset;
    w.m_nSlopeSide = c.slopeSide;
    faces = Faces(w, g, {5, 10, 1}, {5, -10, 1});
    ASSERT_EQ(faces.size(), 1u);
    EXPECT_EQ(faces[0].m_nKind, c.expected) << c.height << " " << c.topOffset << " " << c.slopeSide;
  }
}

TEST(WallFaces, SegmentBesideTheSearchRectangleGivesNoFaces) {
  // The search rectangle around S-R reaches from y = 4.5 to 37.5: the wall
  // at y = 0 lies beside it, though the 10 m probe triangle on its left
  // reaches into it.
  CWall w;
  w.m_dEnd = 20;
  const CGroundLine g = Line({{0, 0, 0}, {20, 0, 0}});
  EXPECT_TRUE(Faces(w, g, {10, 12, 1}, {10, 30, 1}).empty());
  // A segment reaching into the rectangle gives its whole face.
  const std::vector<CRectObstacle> faces = Faces(w, g, {10, 3, 1}, {10, 30, 1});
  ASSERT_EQ(faces.size(), 1u);
  ExpectCorners(faces[0], {{0, 0, 2.5}, {20, 0, 2.5}, {20, 0, 0}, {0, 0, 0}});
}

TEST(WallFaces, ReceiverStraightAboveTheSourceStillSeesTheWall) {
  // S and R coincide in plan: the search rectangle keeps its 15 m width and
  // length instead of shrinking to a point.
  CWall w;
  w.m_dEnd = 10;
  EXPECT_EQ(Faces(w, Line({{0, 0, 0}, {10, 0, 0}}), {5, 3, 1}, {5, 3, 4}).size(), 1u);
}

TEST(WallFaces, CorridorRectangle) {
  std::vector<CVertex2D> c;
  MakeCorridorRectangle({0, 0, 5}, {10, 0, 7}, 4, 1, c);
  ASSERT_EQ(c.size(), 4u);
  EXPECT_TRUE(Near(c[0], {-1, 2}));
  EXPECT_TRUE(Near(c[1], {11, 2}));
  EXPECT_TRUE(Near(c[2], {11, -2}));
  EXPECT_TRUE(Near(c[3], {-1, -2}));
  // Coincident ends: along the x axis, or along the given direction.
  MakeCorridorRectangle({3, 4, 0}, {3, 4, 9}, 4, 1, c);
  EXPECT_TRUE(Near(c[0], {2, 6}));
  EXPECT_TRUE(Near(c[1], {4, 6}));
  EXPECT_TRUE(Near(c[2], {4, 2}));
  EXPECT_TRUE(Near(c[3], {2, 2}));
  MakeCorridorRectangle({3, 4, 0}, {3, 4, 9}, 4, 1, c, {0, 2});
  EXPECT_TRUE(Near(c[0], {1, 3}));
  EXPECT_TRUE(Near(c[1], {1, 5}));
  EXPECT_TRUE(Near(c[2], {5, 5}));
  EXPECT_TRUE(Near(c[3], {5, 3}));
}

// Improved-top barrier: crests 3 m high on the wall line (left) and 1 m to
// its right, S and R 10 m to either side in the plane x = 5.
class ImprovedTop : public ::testing::Test {
 protected:
  const CGroundLine line = Line({{0, 0, 0}, {10, 0, 0}});
  CWall wall = [] {
    CWall w;
    w.m_nKind = EWallKind::TopImproved;
    w.m_dEnd = 10;
    w.m_dHeight = 3;
    w.m_dRightHeight = 3;
    w.m_dRightDistance = 1;
    w.m_dEdgeCorrection = -2;
    return w;
  }();
};

TEST_F(ImprovedTop, StraightWallStandsWhereTheLinesOverBothCrestsMeet) {
  // The route passes the crests at A = (5, 0, 3) and B = (5, -1, 3). The
  // line from S = (5, 10, 1) over A, z = 1 + 0.2 (10 - y), meets the line
  // from R = (5, -10, 1) over B, z = 1 + (2/9)(y + 10), at
  // 1.8 (10 - y) = 2 (y + 10): y = -2/3.8 = -10/19, z = 1 + 40/19 = 59/19.
  const std::vector<CRectObstacle> faces = Faces(wall, line, {5, 10, 1}, {5, -10, 1});
  ASSERT_EQ(faces.size(), 2u);
  const double y = -10.0 / 19, z = 59.0 / 19;
  ExpectCorners(faces[0], {{0, y, z}, {10, y, z}, {10, y, 0}, {0, y, 0}});
  EXPECT_EQ(faces[0].m_nKind, EObstacleKind::CompositeFace);
  EXPECT_EQ(faces[0].m_dEdgeCorrection, -2);
  EXPECT_EQ(faces[0].m_bReflects1 + faces[0].m_bReflects2, 0);
  EXPECT_EQ(Flags(faces[0].m_bLeftDiffraction), (std::vector<int>{1, 0, 0, 0}));
}

TEST_F(ImprovedTop, OneCrossedEdgeAndNoNearMissKeepsTheLeftCrest) {
  // R lies between the crests' planes: the one route passes over the left
  // crest alone and beside nothing.
  const std::vector<CRectObstacle> faces = Faces(wall, line, {5, 10, 1}, {5, -0.5, 2});
  ASSERT_EQ(faces.size(), 2u);
  ExpectCorners(faces[0], {{0, 0, 3}, {10, 0, 3}, {10, 0, 0}, {0, 0, 0}});
}

}  // namespace

namespace {

// Ground lines along the x axis whose heights rise and fall: a crest and a
// sag at the origin (4 % up and down), and bumps of 12 mm every other
// vertex 0.5 m apart. Their heights, as drawn.
struct ProfileCase {
  const char* what;
  std::vector<CVector3D> points;
};

double HeightOn(const std::vector<CVector3D>& line, double x) {
  for (std::size_t i = 0; i + 1 < line.size(); ++i)
    if (x <= line[i + 1].x) return line[i].z + (line[i + 1].z - line[i].z) * (x - line[i].x) / (line[i + 1].x - line[i].x);
  return line.back().z;
}

std::vector<ProfileCase> Profiles() {
  std::vector<CVector3D> bumps;
  for (int i = -20; i <= 20; ++i) bumps.push_back({0.5 * i, 0, i % 2 != 0 ? 0.012 : 0.0});
  return {{"crest", {{-10, 0, -0.4}, {0, 0, 0}, {10, 0, -0.4}}},
          {"sag", {{-10, 0, 0.4}, {0, 0, 0}, {10, 0, 0.4}}},
          {"bumps", bumps}};
}

}  // namespace

// A wall on a ground line that rises and falls is closed over its crests
// and sags: every line through a wall's plane below its top, H straight
// above the ground line, meets one of its faces there (lines 1 cm apart
// along the wall and 10 cm apart in height, within a metre of a crest or a
// sag), and none passes 1 cm above the top. (Each face stood square to its own segment, so that over a
// crest the tops of neighbouring faces parted and left a notch down to the
// ground, 2 x 4 % x 3 m = 24 cm wide at the top.)
TEST(WallFaces, AWallOverCrestsAndSagsIsClosedBelowItsTop) {
  struct KindCase {
    const char* what;
    int kind;
    std::vector<std::pair<double, double>> walls;  // (left distance, height) of each wall plane
  };
  const KindCase kinds[] = {
      {"knife edge", EWallKind::KnifeEdge, {{0, 3}}},
      {"standard barrier", EWallKind::UnifiedBarrier, {{0, 3}}},
      {"right-angle wedge", EWallKind::RightAngleWedge, {{1, 3}, {-1, 2}}},
      {"T-shaped overhang", EWallKind::OverhangT, {{1, 3}, {-1, 2}, {0, 2.5}}},
      {"improved top's crests", EWallKind::TopImproved, {{0, 3}, {-1, 2}}},
  };
  for (const ProfileCase& profile : Profiles()) {
    for (const KindCase& k : kinds) {
      SCOPED_TRACE(std::string(profile.what) + ", " + k.what);
      CWall w;
      w.m_nKind = k.kind;
      w.m_dEnd = 100;
      w.m_dHeight = 3;
      w.m_dRightHeight = 2;
      w.m_dMiddleHeight = 2.5;
      w.m_dLeftDistance = k.kind == EWallKind::RightAngleWedge || k.kind == EWallKind::OverhangT ? 1 : 0;
      w.m_dRightDistance = 1;
      // The faces of every segment; an improved top's two crests as they
      // stand before its straight wall is placed.
      std::vector<CRectObstacle> faces;
      const std::vector<CVector3D>& p = profile.points;
      if (k.kind == EWallKind::TopImproved) {
        for (std::size_t i = 0; i + 1 < p.size(); ++i) {
          CRectObstacle f;
          w.GetLeftFace(p[i], p[i + 1], f);
          faces.push_back(f);
          w.GetRightFace(p[i], p[i + 1], f);
          faces.push_back(f);
        }
      } else {
        faces = Faces(w, Line(p), {0, -30, 1}, {0, 30, 1});
      }
      int open = 0, closedAbove = 0;
      for (const auto& [d, H] : k.walls) {
        for (int ix = -100; ix <= 100; ++ix) {
          const double x = 0.01 * ix;
          const double top = HeightOn(p, x) + H;
          auto blocked = [&](double z) {
            for (const CRectObstacle& f : faces) {
              CVector3D X;
              int inside = 0;
              if (f.IntersectSegment({x, d - 0.05, z}, {x, d + 0.05, z}, X, inside) && inside &&
                  std::fabs(X.y - d) < 1e-6)
                return true;
            }
            return false;
          };
          for (double z = HeightOn(p, x) + 0.01; z < top - 0.005; z += 0.1)
            if (!blocked(z) && ++open <= 3) ADD_FAILURE() << "open at x " << x << ", z " << z << " of the wall at " << d;
          if (blocked(top + 0.01) && ++closedAbove <= 3)
            ADD_FAILURE() << "closed above the top at x " << x << " of the wall at " << d;
        }
      }
      EXPECT_EQ(open, 0);
      EXPECT_EQ(closedAbove, 0);
    }
  }
}
