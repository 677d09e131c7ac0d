#include "calc/propagation/DiffractionRoutes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <numbers>
#include <vector>

#include "TestFaces.h"
#include "model/Wall.h"

namespace {

using test_faces::Near;
using test_faces::SetDiffractionEdges;
using test_faces::UprightAtX;

constexpr double kTouch = 0.3;
constexpr int kSource = EPathPointKind::Source;
constexpr int kReceiver = EPathPointKind::Receiver;
constexpr int kReflection = EPathPointKind::ReflectionPoint;

// Routes of the leg A-B from a source to a receiver, no faces at the ends.
COnePath Routes(const CVector3D& A, const CVector3D& B, const std::vector<CRectObstacle>& faces, int fullCheck = 1,
                int kindA = kSource, int* result = nullptr) {
  COnePath node;
  const int r =
      FindDiffractionRoutes({.A = A, .B = B, .kindA = kindA, .touch = kTouch, .obstacles = faces}, fullCheck, node);
  if (result != nullptr) *result = r;
  return node;
}

void ExpectEdge(const CDiffractionWall& w, const CRectObstacle* face, int edge, const CVector3D& E,
                const CVector3D& crossing, const CVector3D& prev, const CVector3D& next, int crossingFlag) {
  EXPECT_EQ(w.m_pObstacle, face);
  EXPECT_EQ(w.m_nEdge, edge);
  EXPECT_TRUE(Near(w.m_ptEdge, E)) << "edge point";
  EXPECT_TRUE(Near(w.m_ptCrossing, crossing)) << "crossing point";
  EXPECT_TRUE(Near(w.m_ptPrev, prev)) << "previous point";
  EXPECT_TRUE(Near(w.m_ptNext, next)) << "next point";
  EXPECT_EQ(w.m_bCrossing, crossingFlag);
}

TEST(DiffractionRoutes, FreeLegHasOneStraightRoute) {
  // A face beside the leg that its plane does not reach, and one behind B.
  const std::vector<CRectObstacle> faces{UprightAtX(5, 20, 30, 0, 3), UprightAtX(12, -10, 10, 0, 3)};
  int result = 0;
  const COnePath node = Routes({0, 0, 1}, {10, 0, 1}, faces, 1, kSource, &result);
  EXPECT_EQ(result, 1);
  ASSERT_EQ(node.m_routes.size(), 1u);
  EXPECT_TRUE(node.m_routes[0].m_crossed.empty());
  EXPECT_TRUE(node.m_routes[0].m_nearMiss.empty());
}

TEST(DiffractionRoutes, KnifeEdgeAcrossTheLegGivesOneSingleEdgeRoute) {
  // A = (0,0,1), B = (10,4,2): the line A + t (10, 4, 1). The top edge of
  // the face at x = 5 is the line (5, y, 3). Its point closest to A-B
  // minimises (5 - 10t)^2 + (y - 4t)^2 + (2 - t)^2: y = 4t and
  // -10 (5 - 10t) - (2 - t) = 0, so t = 52/101 and E = (5, 208/101, 3). A-B
  // meets the plane x = 5 at t = 1/2: M = (5, 2, 1.5).
  const std::vector<CRectObstacle> faces{UprightAtX(5, -10, 10, 0, 3)};
  const CVector3D A{0, 0, 1}, B{10, 4, 2};
  const COnePath node = Routes(A, B, faces);
  ASSERT_EQ(node.m_routes.size(), 1u);
  const CDiffractionPath& route = node.m_routes[0];
  EXPECT_TRUE(route.m_nearMiss.empty());
  ASSERT_EQ(route.m_crossed.size(), 1u);
  ExpectEdge(route.m_crossed[0], &faces[0], 0, {5, 208.0 / 101.0, 3}, {5, 2, 1.5}, A, B, 1);
}

TEST(DiffractionRoutes, SingleEdgeRoutesFollowTheEdgeOrder) {
  // Edges 0 (top), 1 (side at y = 10) and 3 (side at y = -10) flagged: the
  // detours over the sides pass at the leg's height 1 m.
  std::vector<CRectObstacle> faces{UprightAtX(5, -10, 10, 0, 3)};
  SetDiffractionEdges(faces[0], {0, 1, 3});
  const CVector3D A{0, 0, 1}, B{10, 0, 1};
  const COnePath node = Routes(A, B, faces);
  ASSERT_EQ(node.m_routes.size(), 3u);
  const CVector3D expected[] = {{5, 0, 3}, {5, 10, 1}, {5, -10, 1}};
  const int edges[] = {0, 1, 3};
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(node.m_routes[i].m_crossed.size(), 1u);
    ExpectEdge(node.m_routes[i].m_crossed[0], &faces[0], edges[i], expected[i], {5, 0, 1}, A, B, 1);
  }
}

TEST(DiffractionRoutes, TwoFacesOneBehindTheOtherGiveOneTwoEdgeRoute) {
  // Faces 3 m high at x = 4 and x = 6, A and B 1 m high. Over one edge only,
  // the other face blocks: from (4,0,3) to B the line is at 3 - 2/6*2 = 2.33
  // m at x = 6. Unfolding B = (10,0,1) about the second top edge gives
  // B' = (2,0,5), about the first B'' = (6,0,1); E1 = (4,0,3), E2 = (6,0,3).
  // A-E2 meets x = 4 at 1 + 2*4/6 = 7/3 m, E1-B meets x = 6 at 3 - 2*2/6 =
  // 7/3 m.
  const std::vector<CRectObstacle> faces{UprightAtX(4, -10, 10, 0, 3), UprightAtX(6, -10, 10, 0, 3)};
  const CVector3D A{0, 0, 1}, B{10, 0, 1};
  const CVector3D E1{4, 0, 3}, E2{6, 0, 3};
  const COnePath node = Routes(A, B, faces);
  ASSERT_EQ(node.m_routes.size(), 1u);
  const CDiffractionPath& route = node.m_routes[0];
  EXPECT_TRUE(route.m_nearMiss.empty());
  ASSERT_EQ(route.m_crossed.size(), 2u);
  ExpectEdge(route.m_crossed[0], &faces[0], 0, E1, {4, 0, 7.0 / 3.0}, A, E2, 1);
  ExpectEdge(route.m_crossed[1], &faces[1], 0, E2, {6, 0, 7.0 / 3.0}, E1, B, 1);
}

// The first edge of a two-edge route diffracts only sound coming from a side
// it is flagged for: the two faces above, the first top edge flagged for A's
// side only, then for the other side only.
TEST(DiffractionRoutes, AFirstEdgeDiffractsOnlyFromTheSideItIsFlaggedFor) {
  const CVector3D A{0, 0, 1}, B{10, 0, 1};
  for (const bool forASide : {true, false}) {
    SCOPED_TRACE(forASide ? "flagged for A's side" : "flagged for the other side");
    std::vector<CRectObstacle> faces{UprightAtX(4, -10, 10, 0, 3), UprightAtX(6, -10, 10, 0, 3)};
    const bool left = (faces[0].GetSide(A) > 0) == forASide;
    faces[0].m_bLeftDiffraction[0] = left ? 1 : 0;
    faces[0].m_bRightDiffraction[0] = left ? 0 : 1;
    const COnePath node = Routes(A, B, faces);
    const bool overBoth = std::any_of(node.m_routes.begin(), node.m_routes.end(), [&](const CDiffractionPath& r) {
      return r.m_crossed.size() == 2 && r.m_crossed[0].m_pObstacle == &faces[0];
    });
    EXPECT_EQ(overBoth, forASide);
  }
}

// Two-edge routes take the shortest way over both edge lines, wherever the
// ends stand along the edges. Barriers along x = 5 and x = 15 (top edges
// along y); the expected points minimise |A E1| + |E1 E2| + |E2 B|, found
// independently by a pattern search.
TEST(DiffractionRoutes, TwoEdgeRouteIsTheShortestWayOverBothEdges) {
  struct Case {
    const char* what;
    double high1, high2;
    CVector3D A, B, E1, E2;
    double length;
  } cases[] = {
      // Symmetric ends: the route stays in the plane y = 0. Length
      // 2 sqrt(25 + 9) + 10.
      {"symmetric", 4, 4, {0, 0, 1}, {20, 0, 1}, {5, 0, 4}, {15, 0, 4}, 2 * std::sqrt(34.0) + 10},
      // Ends apart along the edges and barriers of different heights.
      {"skewed", 4, 4.5, {0, -3, 1}, {20, 4, 1.5}, {5, -1.1168258, 4}, {15, 2.1168259, 4.5}, 22.7767303},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<CRectObstacle> faces{UprightAtX(5, -50, 50, 0, c.high1), UprightAtX(15, -50, 50, 0, c.high2)};
    const COnePath node = Routes(c.A, c.B, faces);
    ASSERT_EQ(node.m_routes.size(), 1u);
    const CDiffractionPath& route = node.m_routes[0];
    ASSERT_EQ(route.m_crossed.size(), 2u);
    EXPECT_TRUE(Near(route.m_crossed[0].m_ptEdge, c.E1, 1e-6));
    EXPECT_TRUE(Near(route.m_crossed[1].m_ptEdge, c.E2, 1e-6));
    EXPECT_NEAR(GetRouteLength(route, c.A, c.B), c.length, 1e-6);
  }
}

// A right-angle wedge 10 m thick and 5 m high along the x axis: faces at
// y = 5 and y = -5 with their top edges, a top face without edges between
// them. For a source at (x, 20, 0.5) and a receiver at (0, -30, 1.2), the
// shortest route unrolled into the cross-section is 15.6605 + 10 + 25.2872 =
// 50.9477 m long, and x falls linearly along it: E1.x = x (1 - 15.6605 /
// 50.9477), E2.x = x (25.2872 / 50.9477). Its length is then
// sqrt(50.9477^2 + x^2).
TEST(DiffractionRoutes, TwoEdgeRouteOverAWedgeFollowsTheSourceAlongIt) {
  std::vector<CRectObstacle> faces{test_faces::UprightAtY(5, -100, 100, 0, 5),
                                   test_faces::UprightAtY(-5, -100, 100, 0, 5), CRectObstacle()};
  faces[2].m_rect = CMyRect({-100, 5, 5}, {100, 5, 5}, {100, -5, 5});
  SetDiffractionEdges(faces[2], {});
  const double first = std::sqrt(15.0 * 15.0 + 4.5 * 4.5), last = std::sqrt(25.0 * 25.0 + 3.8 * 3.8);
  const double unrolled = first + 10.0 + last;
  const CVector3D B{0, -30, 1.2};
  for (double x : {0.0, 5.0, 20.0}) {
    SCOPED_TRACE(x);
    const CVector3D A{x, 20, 0.5};
    const COnePath node = Routes(A, B, faces);
    ASSERT_EQ(node.m_routes.size(), 1u);
    const CDiffractionPath& route = node.m_routes[0];
    ASSERT_EQ(route.m_crossed.size(), 2u);
    EXPECT_TRUE(Near(route.m_crossed[0].m_ptEdge, {x * (1 - first / unrolled), 5, 5}, 1e-7));
    EXPECT_TRUE(Near(route.m_crossed[1].m_ptEdge, {x * last / unrolled, -5, 5}, 1e-7));
    EXPECT_NEAR(GetRouteLength(route, A, B), std::hypot(unrolled, x), 1e-7);
  }
}

TEST(DiffractionRoutes, NearMissEdges) {
  // The leg (0,0,1)-(10,0,1) meets x = 5 at M = (5,0,1).
  const CVector3D A{0, 0, 1}, B{10, 0, 1}, M{5, 0, 1};
  // A low face under the leg: its top edge point (5,0,0.5) is the nearest,
  // flag 0.
  {
    const std::vector<CRectObstacle> faces{UprightAtX(5, -10, 10, 0, 0.5)};
    const COnePath node = Routes(A, B, faces);
    ASSERT_EQ(node.m_routes.size(), 1u);
    ASSERT_EQ(node.m_routes[0].m_nearMiss.size(), 1u);
    EXPECT_TRUE(node.m_routes[0].m_crossed.empty());
    ExpectEdge(node.m_routes[0].m_nearMiss[0], &faces[0], 0, {5, 0, 0.5}, M, A, B, 0);
    // Without the full check the same leg carries no near-miss edge.
    const COnePath quick = Routes(A, B, faces, 0);
    ASSERT_EQ(quick.m_routes.size(), 1u);
    EXPECT_TRUE(quick.m_routes[0].m_nearMiss.empty());
  }
  // A plate from 2 m to 4 m over the leg: its flagged top edge (5,0,4) is
  // 3 m from M, its lower edge 1 m: the top edge counts as passed over.
  {
    const std::vector<CRectObstacle> faces{UprightAtX(5, -10, 10, 2, 4)};
    const COnePath node = Routes(A, B, faces);
    ASSERT_EQ(node.m_routes.size(), 1u);
    ASSERT_EQ(node.m_routes[0].m_nearMiss.size(), 1u);
    ExpectEdge(node.m_routes[0].m_nearMiss[0], &faces[0], 0, {5, 0, 4}, M, A, B, 1);
  }
  // The same plate with another plate (2 m to 2.9 m at x = 2.5) that A-E
  // runs into (A-E is 2.5 m high there): the edge is dropped. The other
  // plate's own top edge is dropped likewise, its E-B being 2.27 m high at
  // x = 5.
  {
    const std::vector<CRectObstacle> faces{UprightAtX(5, -10, 10, 2, 4), UprightAtX(2.5, -10, 10, 2, 2.9)};
    CDiffractionPath route;
    EXPECT_EQ(AddNonCrossingDiffractions({.A = A, .B = B, .touch = kTouch, .obstacles = faces}, route), 1);
    EXPECT_TRUE(route.m_nearMiss.empty());
  }
}

TEST(DiffractionRoutes, NearMissEdgePointMustFaceTheReflectingSideAtAReflectionEnd) {
  // B is a reflection point on a face at x = 10; the near-miss edge point
  // (5,0,0.5) lies on its side 1 (x < 10).
  const CVector3D A{0, 0, 1}, B{10, 0, 1};
  const std::vector<CRectObstacle> faces{UprightAtX(5, -10, 10, 0, 0.5), UprightAtX(10, -10, 10, 0, 3)};
  for (int side : {1, -1}) {
    CDiffractionPath route;
    const std::array<const CRectObstacle*, 1> excluded{&faces[1]};
    AddNonCrossingDiffractions({.A = A,
                                .B = B,
                                .kindB = kReflection,
                                .faceB = &faces[1],
                                .sideB = side,
                                .touch = kTouch,
                                .obstacles = faces,
                                .excluded = excluded},
                               route);
    EXPECT_EQ(route.m_nearMiss.size(), side == 1 ? 1u : 0u) << "side " << side;
  }
}

TEST(DiffractionRoutes, BlockingFaceWithoutEdgeOnTheSourceSideAndNoDetourGivesNoRoute) {
  // Side 1 faces -x, towards A: only the side-2 flags are set.
  std::vector<CRectObstacle> faces{UprightAtX(5, -10, 10, 0, 3)};
  for (int k = 0; k < 4; ++k) faces[0].m_bLeftDiffraction[k] = 0;
  int result = 1;
  const COnePath node = Routes({0, 0, 1}, {10, 0, 1}, faces, 1, kSource, &result);
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(node.m_routes.empty());
}

TEST(DiffractionRoutes, DetourOverAnEdgeBesideTheLeg) {
  // A face without flags blocks the leg; the face beside it (from y = 2)
  // lets sound round its edge 3 at y = 2, met at the leg's height.
  std::vector<CRectObstacle> faces{UprightAtX(5, -1, 1, 0, 3), UprightAtX(5, 2, 10, 0, 3)};
  SetDiffractionEdges(faces[0], {});
  SetDiffractionEdges(faces[1], {3});
  const CVector3D A{0, 0, 1}, B{10, 0, 1};
  const COnePath node = Routes(A, B, faces);
  ASSERT_EQ(node.m_routes.size(), 1u);
  ASSERT_EQ(node.m_routes[0].m_crossed.size(), 1u);
  ExpectEdge(node.m_routes[0].m_crossed[0], &faces[1], 3, {5, 2, 1}, {5, 0, 1}, A, B, 1);
}

TEST(DiffractionRoutes, ProvisionalStartIsAlwaysOpen) {
  const std::vector<CRectObstacle> faces{UprightAtX(5, -10, 10, 0, 3)};
  const CVector3D A{0, 0, 1}, B{10, 0, 1};
  EXPECT_EQ(IsLegBlocked(A, B, EPathPointKind::Provisional, kReceiver, kTouch, faces, {}), 0);
  const COnePath node = Routes(A, B, faces, 0, EPathPointKind::Provisional);
  ASSERT_EQ(node.m_routes.size(), 2u);
  EXPECT_TRUE(node.m_routes[0].m_crossed.empty());
  EXPECT_TRUE(node.m_routes[0].m_nearMiss.empty());
  ASSERT_EQ(node.m_routes[1].m_crossed.size(), 1u);
  EXPECT_TRUE(Near(node.m_routes[1].m_crossed[0].m_ptEdge, {5, 0, 3}));
}

TEST(DiffractionRoutes, BlockingRules) {
  // One face at x = 5 from y = -10 to 10, 3 m high; legs at 1 m height to
  // B = (10,0,1), which meet it at M = (5,0,1).
  CWall wall;
  std::vector<CRectObstacle> faces{UprightAtX(5, -10, 10, 0, 3)};
  const CRectObstacle* face = &faces[0];
  struct Case {
    const char* what;
    double ax;     // A = (ax, 0, 1)
    int kindA;
    bool exclude;  // the face is in the excluded list
    int kind;      // the face's EObstacleKind
    int blocked;
  };
  const Case cases[] = {
      {"ends on opposite sides, A 0.1 m before the face", 4.9, kSource, false, EObstacleKind::Face, 1},
      {"excluded, met 0.1 m from A", 4.9, kSource, true, EObstacleKind::Face, 0},
      {"excluded, met 2 m from A and 5 m from B", 3.0, kSource, true, EObstacleKind::Face, 1},
      {"excluded composite face, met far from both", 3.0, kSource, true, EObstacleKind::CompositeFace, 0},
      {"A on the plane, a source", 5.0, kSource, false, EObstacleKind::Face, 0},
      {"A on the plane, a reflection point", 5.0, kReflection, false, EObstacleKind::Face, 1},
      {"A 5e-7 m behind the plane counts as on it", 5.0000005, kSource, false, EObstacleKind::Face, 0},
  };
  for (const Case& c : cases) {
    faces[0].m_nKind = c.kind;
    faces[0].m_pOwner = &wall;
    const std::array<const CRectObstacle*, 2> excluded{nullptr, c.exclude ? face : nullptr};
    EXPECT_EQ(IsLegBlocked({c.ax, 0, 1}, {10, 0, 1}, c.kindA, kReceiver, kTouch, faces, excluded), c.blocked)
        << c.what;
  }
}

TEST(DiffractionRoutes, MeetingTestGivesTheSidesOfTheEndsAsItSnapsThem) {
  // Side 1 of the face at x = 5 faces -x.
  const CRectObstacle face = UprightAtX(5, -10, 10, 0, 3);
  struct Case {
    double px, qx;
    int result, sideP, sideQ;
  };
  const Case cases[] = {
      {0, 10, 1, 1, -1},
      {5.0000005, 10, 1, 0, -1},  // within 1e-6 m of the plane: on it
      {0, 4.9999995, 1, 1, 0},
      {0, 4, 0, 1, 1},            // both on side 1: no meeting
  };
  for (const Case& c : cases) {
    CVector3D X;
    int inside = -1, sideP = 9, sideQ = 9;
    EXPECT_EQ(face.IntersectSegment({c.px, 0, 1}, {c.qx, 0, 1}, X, inside, sideP, sideQ), c.result) << c.px;
    EXPECT_EQ(sideP, c.sideP) << c.px;
    EXPECT_EQ(sideQ, c.sideQ) << c.qx;
  }
}

// A source within 1e-6 m of a barrier's plane stands on it for the blocking
// test, which lets the straight route through; it must stand on it for the
// route search too, or the route over the top is added to the straight one
// and the barrier makes the source louder.
TEST(DiffractionRoutes, StartOnAFacesPlaneGivesTheStraightRouteOnly) {
  const std::vector<CRectObstacle> faces{UprightAtX(5, -10, 10, 0, 3)};
  for (double x : {5 - 5e-7, 5.0, 5 + 5e-7}) {
    SCOPED_TRACE(x);
    const COnePath node = Routes({x, 0, 1}, {20, 0, 1}, faces);
    ASSERT_EQ(node.m_routes.size(), 1u);
    EXPECT_TRUE(node.m_routes[0].m_crossed.empty());
    EXPECT_TRUE(node.m_routes[0].m_nearMiss.empty());
  }
}

TEST(DiffractionRoutes, CompositeBarrierFacesAreLeftOut) {
  // A centre face across the leg never blocks. The side face of a composite
  // barrier blocks, unless the leg starts on that barrier's centre face.
  CWall barrier, other;
  std::vector<CRectObstacle> faces{UprightAtX(5, -10, 10, 0, 3), UprightAtX(2, -10, 10, 0, 3)};
  faces[0].m_nKind = EObstacleKind::CompositeFace;
  faces[0].m_pOwner = &barrier;
  faces[1].m_nKind = EObstacleKind::CompositeCentre;
  faces[1].m_pOwner = &barrier;
  const CVector3D A{2, 0, 1}, B{10, 0, 1};
  const CVector3D far{0, 0, 1};
  auto straight = [&](const CVector3D& from, const CRectObstacle* faceA) {
    COnePath node;
    FindDiffractionRoutes({.A = from,
                           .B = B,
                           .kindA = faceA ? kReflection : kSource,
                           .faceA = faceA,
                           .sideA = faceA ? -1 : 0,
                           .touch = kTouch,
                           .obstacles = faces},
                          1, node);
    return !node.m_routes.empty() && node.m_routes[0].m_crossed.empty();
  };
  // From x = 0: through the centre face (left out) and the side face.
  EXPECT_FALSE(straight(far, nullptr));
  // From the centre face itself (side 2 faces +x): its side face is left out.
  EXPECT_TRUE(straight(A, &faces[1]));
  faces[0].m_pOwner = &other;
  EXPECT_FALSE(straight(A, &faces[1]));
}

// A ground face over a ground line that rises 5.3 m over 104 m and turns
// away from the axes, and receivers at the ground height at 200 places on
// it. The meeting test puts each of them on the plane; the plane side
// computed without tolerance puts many of them above or below it by
// rounding, and those put below would lose their direct path.
TEST(DiffractionRoutes, ReceiverAtGroundHeightOnSlopedGroundKeepsItsDirectPath) {
  const CVector3D lineStart{0, 0, 0}, lineEnd{100, 30, 5.3};
  auto onGround = [&](double x, double y) { return CVector3D{x, y, GetHeightOnLine(lineStart, lineEnd, {x, y, 0})}; };
  CRectObstacle ground;
  ground.m_rect = CMyRect(onGround(-5, 10), onGround(95, 40), onGround(100, 10));
  ground.m_nKind = EObstacleKind::GroundSurface;
  const std::vector<CRectObstacle> faces{ground};
  const CVector3D source = onGround(30, 20) + CVector3D(0, 0, 0.3);
  int lost = 0;
  for (int i = 0; i < 200; ++i) {
    const CVector3D receiver = onGround(10.37 + i * 0.4013, 12.1 + i * 0.0731);
    const COnePath node = Routes(source, receiver, faces);
    if (node.m_routes.empty() || !node.m_routes[0].m_crossed.empty()) ++lost;
  }
  EXPECT_EQ(lost, 0);
}

// A right-angle wedge on a wall line that rises and turns: left and right
// faces 3 m high, 2 m apart, with their top edges flagged, and a top face
// between them without flags. Every two-edge route runs over the top face
// from one top edge to the other; its first and last pieces end on the top
// face's plane at an edge point.
TEST(DiffractionRoutes, SlopedRightAngleWedgeKeepsItsTwoEdgeRouteAlongALine) {
  const CVector3D P0{0, 0, 1}, P1{50, 20, 4.7};
  CVector3D n{-20, 50, 0};
  n.Normalize();
  const CVector3D up{0, 0, 3};
  const CVector3D L1 = P0 + n + up, L2 = P1 + n + up, R1 = P0 - n + up, R2 = P1 - n + up;
  std::vector<CRectObstacle> faces(3);
  faces[0].m_rect = CMyRect(L1, L2, P1 + n);
  faces[1].m_rect = CMyRect(R1, R2, P1 - n);
  faces[2].m_rect = CMyRect(L1, L2, R2);
  SetDiffractionEdges(faces[2], {});
  for (CRectObstacle& f : faces) f.m_nKind = EObstacleKind::WedgeFace;
  const CVector3D receiver = P0 + 0.5 * (P1 - P0) - 8.0 * n + CVector3D(0, 0, 0.5);
  int lost = 0;
  for (int i = 0; i < 200; ++i) {
    const double t = 0.05 + i * 0.0045;
    const CVector3D source = P0 + t * (P1 - P0) + 6.0 * n - CVector3D(0, 0, 0.5);
    const COnePath node = Routes(source, receiver, faces);
    bool twoEdge = false;
    for (const CDiffractionPath& r : node.m_routes) twoEdge = twoEdge || r.m_crossed.size() == 2;
    if (!twoEdge) ++lost;
  }
  EXPECT_EQ(lost, 0);
}

}  // namespace

// The deciding search gives a leg a route exactly when the full search does,
// and its shortest route touches the leg at the same points, bit for bit.
// Legs between random points (sources, receivers, and points on faces that
// reflect) through a zigzag wall of joined faces and scattered faces of all
// heights and turns, with their tops and sides diffracting; with all of them
// (found in the index of a long list) and with the first 20 (tested one by
// one). The counts make sure the legs of every row take every way through
// the search: open, decided over one edge, decided over two edges although
// one-edge routes exist, and without any one-edge route (which then has all
// routes).
//
// The routes a path's trace reads agree with all routes the same way on
// every leg, from its start as given and from a provisional start: whether
// there is a route, whether one is diffracted, and where the shortest
// touches the leg once a diffracted leg from a provisional start has dropped
// its straight route; an undiffracted leg keeps all its routes.
//
// The legs come in rows of their own (the list and a block of legs, each
// block with its own seed), so that the rows run apart and in parallel.
struct LegBlock {
  const char* name;
  bool firstTwenty;    // the first 20 faces, tested one by one; else all of them
  std::uint64_t seed;  // of the block's legs
};

class DecidingRoutes : public ::testing::TestWithParam<LegBlock> {};

TEST_P(DecidingRoutes, DecideAsAllRoutesDo) {
  std::uint64_t state = 12345;
  auto random = [&](double lo, double hi) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return lo + (hi - lo) * static_cast<double>(state >> 11) / 9007199254740992.0;
  };
  auto upright = [](const CVector3D& p, const CVector3D& q, double low, double high) {
    CRectObstacle f;
    f.m_rect = CMyRect({p.x, p.y, high}, {q.x, q.y, high}, {q.x, q.y, low});
    SetDiffractionEdges(f, {0, 1, 3});
    return f;
  };
  std::vector<CRectObstacle> faces;
  for (int i = 0; i < 30; ++i)
    faces.push_back(upright({-15.0 + i, i % 2 == 0 ? 0.0 : 1.5, 0}, {-14.0 + i, i % 2 == 0 ? 1.5 : 0.0, 0}, 0,
                            3 + 0.1 * (i % 7)));
  for (int i = 0; i < 30; ++i) {
    const CVector3D p{random(-20, 20), random(-20, 20), 0};
    const double turn = random(0, 6.283), length = random(1, 8);
    faces.push_back(upright(p, p + CVector3D(length * std::cos(turn), length * std::sin(turn), 0), random(0, 2),
                            random(2.5, 9)));
  }
  // Faces far off in planes no leg meets make the list long enough to be
  // searched in its index.
  for (int i = 0; i < 70; ++i) faces.push_back(upright({1000.0 + i, 0, 0}, {1000.0 + i, 1, 0}, 0, 3));
  const std::vector<CRectObstacle> few(faces.begin(), faces.begin() + 20);

  int open = 0, overOne = 0, overTwo = 0, withoutOne = 0, complete = 0;
  // The ends of every's shortest route, which found's must match bit for bit.
  auto shortestEnds = [](const COnePath& every, const COnePath& found, CVector3D& first, CVector3D& last) {
    const int ends = every.GetShortestRouteEnds(first, last);
    CVector3D foundFirst, foundLast;
    EXPECT_EQ(found.GetShortestRouteEnds(foundFirst, foundLast), ends);
    if (ends != 0) {
      EXPECT_EQ(foundFirst, first);
      EXPECT_EQ(foundLast, last);
    }
    return ends;
  };
  auto compare = [&](const std::vector<CRectObstacle>& list, const CVector3D& A, const CVector3D& B, int kindA,
                     const CRectObstacle* faceA, int sideA, const CRectObstacle* faceB, int sideB) {
    const int kindB = faceB != nullptr ? kReflection : kReceiver;
    const std::array<const CRectObstacle*, 2> ends{faceA, faceB};
    const CObstacleFaces faces(list);
    CRouteLeg leg{.A = A,
                  .B = B,
                  .kindA = kindA,
                  .kindB = kindB,
                  .faceA = faceA,
                  .sideA = sideA,
                  .faceB = faceB,
                  .sideB = sideB,
                  .touch = kTouch,
                  .obstacles = faces,
                  .excluded = ends};
    COnePath all, deciding;
    deciding.m_bDecidingRoutes = 1;
    const int found = FindDiffractionRoutes(leg, 1, all);
    const int decided = FindDecidingRoutes(leg, 1, deciding);
    ASSERT_EQ(decided, found);
    // A node no longer marked as holding the deciding routes only holds all
    // the routes of the full search, near misses included, bit for bit.
    if (deciding.m_bDecidingRoutes == 0) {
      ++complete;
      ASSERT_EQ(deciding.m_routes.size(), all.m_routes.size());
      for (std::size_t r = 0; r < all.m_routes.size(); ++r)
        for (auto part : {&CDiffractionPath::m_crossed, &CDiffractionPath::m_nearMiss}) {
          const std::vector<CDiffractionWall>& expected = all.m_routes[r].*part;
          const std::vector<CDiffractionWall>& got = deciding.m_routes[r].*part;
          ASSERT_EQ(got.size(), expected.size());
          for (std::size_t e = 0; e < expected.size(); ++e) EXPECT_EQ(got[e].m_ptEdge, expected[e].m_ptEdge);
        }
    }
    CVector3D first, last;
    const int ends0 = shortestEnds(all, deciding, first, last);
    for (const int fullCheck : {1, 0}) {
      SCOPED_TRACE(fullCheck != 0 ? "traced from the start" : "traced from a provisional start");
      leg.kindA = fullCheck != 0 ? kindA : EPathPointKind::Provisional;
      COnePath every, traced;
      const int any = FindDiffractionRoutes(leg, fullCheck, every);
      ASSERT_EQ(FindTracingRoutes(leg, fullCheck, traced), any);
      const auto diffracted = [](const CDiffractionPath& r) { return !r.m_crossed.empty(); };
      const bool bent = std::any_of(every.m_routes.begin(), every.m_routes.end(), diffracted);
      ASSERT_EQ(std::any_of(traced.m_routes.begin(), traced.m_routes.end(), diffracted), bent);
      if (!bent) {
        ASSERT_EQ(traced.m_routes.size(), every.m_routes.size());
        for (std::size_t r = 0; r < every.m_routes.size(); ++r)
          EXPECT_EQ(traced.m_routes[r].m_nearMiss.size(), every.m_routes[r].m_nearMiss.size());
        continue;
      }
      if (fullCheck == 0)
        for (COnePath* node : {&every, &traced})
          std::erase_if(node->m_routes, [](const CDiffractionPath& r) { return r.m_crossed.empty(); });
      CVector3D tracedFirst, tracedLast;
      shortestEnds(every, traced, tracedFirst, tracedLast);
    }
    if (!found) return;
    const auto edges = [](const CDiffractionPath& r) { return r.m_crossed.size(); };
    const bool anyOne = std::any_of(all.m_routes.begin(), all.m_routes.end(), [&](auto& r) { return edges(r) == 1; });
    if (ends0 == 0) {
      ++open;
    } else if (!anyOne) {
      ++withoutOne;
    } else {
      (first == last ? overOne : overTwo)++;
    }
  };
  // A point on face f, and the side code of B as seen from it.
  auto onFace = [&](const CRectObstacle& f) {
    CVector3D c[4];
    f.m_rect.GetCorners(c);
    return c[0] + random(0.1, 0.9) * (c[1] - c[0]) + random(0.1, 0.9) * (c[2] - c[1]);
  };
  // The faces are the same in every row; the legs are the row's own.
  const LegBlock& block = GetParam();
  state = block.seed;
  const std::vector<CRectObstacle>& list = block.firstTwenty ? few : faces;
  for (int leg = 0; leg < 50; ++leg) {
    const CVector3D A{random(-25, 25), random(-25, 25), random(0.3, 10)};
    const CVector3D B{random(-25, 25), random(-25, 25), random(0.3, 10)};
    compare(list, A, B, kSource, nullptr, 0, nullptr, 0);
    const CRectObstacle& fa = list[static_cast<std::size_t>(random(0, 19.99))];
    const CRectObstacle& fb = list[static_cast<std::size_t>(random(0, 19.99))];
    const CVector3D onA = onFace(fa), onB = onFace(fb);
    if (const int side = fa.GetSide(B); side != 0) compare(list, onA, B, kReflection, &fa, side, nullptr, 0);
    const int sideA = fa.GetSide(onB), sideB = fb.GetSide(onA);
    if (&fa != &fb && sideA != 0 && sideB != 0) compare(list, onA, onB, kReflection, &fa, sideA, &fb, sideB);
  }
  EXPECT_GT(open, 0);
  EXPECT_GT(overOne, 0);
  EXPECT_GT(overTwo, 0);
  EXPECT_GT(withoutOne, 0);
  EXPECT_GT(complete, 0);
}

INSTANTIATE_TEST_SUITE_P(DiffractionRoutes, DecidingRoutes,
                         ::testing::Values(LegBlock{"AllFacesA", false, 1}, LegBlock{"AllFacesB", false, 2},
                                           LegBlock{"AllFacesC", false, 3}, LegBlock{"AllFacesD", false, 4},
                                           LegBlock{"FirstTwentyA", true, 5}, LegBlock{"FirstTwentyB", true, 6},
                                           LegBlock{"FirstTwentyC", true, 7}, LegBlock{"FirstTwentyD", true, 8}),
                         [](const ::testing::TestParamInfo<LegBlock>& info) { return std::string(info.param.name); });

// Every point X with |A X| + |X B| <= L lies within the focal reach of the
// segment A-B, for spheroids from needle-thin (a route a millimetre longer
// than the leg) to fat; and the reach is not much wider than the spheroid.
TEST(DiffractionRoutes, TheFocalReachHoldsTheSpheroid) {
  std::uint64_t state = 99;
  auto random = [&](double lo, double hi) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return lo + (hi - lo) * static_cast<double>(state >> 11) / 9007199254740992.0;
  };
  for (int i = 0; i < 2000; ++i) {
    const CVector3D A{random(-500, 500), random(-500, 500), random(0, 10)};
    const CVector3D B = A + CVector3D{random(-50, 50), random(-50, 50), random(-5, 5)};
    const double d = (B - A).GetLength();
    const double L = d + std::pow(10.0, random(-3, 2));
    const double reach = GetFocalReach(A, B, L);
    CVector3D u = B - A;
    u.Normalize();
    CVector3D n = Cross(u, CVector3D{random(-1, 1), random(-1, 1), random(-1, 1)});
    n.Normalize();
    const double a = 0.5 * L, b = std::sqrt(a * a - 0.25 * d * d);
    double farthest = 0;
    for (int k = 0; k <= 64; ++k) {
      // A point on the spheroid's surface and its distance from the segment.
      const double t = k * std::numbers::pi / 64;
      const CVector3D X = 0.5 * (A + B) + a * std::cos(t) * u + b * std::sin(t) * n;
      const double along = std::clamp(Dot(X - A, u), 0.0, d);
      const double off = (X - (A + along * u)).GetLength();
      farthest = std::max(farthest, off);
      ASSERT_LE(off, reach) << i << " " << k;
    }
    EXPECT_LE(reach, 2 * farthest + 1e-5) << i;
  }
}

// A two-edge route that decides although its faces lie away from the leg: a
// barrier across the leg that sound passes only round its far side (25.6 m),
// and two faces hanging 2 to 4 m high on either side of it, under which the
// leg passes and over whose tops the route runs above the barrier (21.4 m).
TEST(DiffractionRoutes, TwoEdgeRouteOverFacesAwayFromTheLegDecides) {
  std::vector<CRectObstacle> faces{UprightAtX(10, -1, 8, 0, 3.5), UprightAtX(6, -3, 3, 2, 4),
                                   UprightAtX(14, -3, 3, 2, 4)};
  SetDiffractionEdges(faces[0], {1});
  const CVector3D A{0, 0, 1}, B{20, 0, 1};
  COnePath all, deciding;
  ASSERT_EQ(FindDiffractionRoutes({.A = A, .B = B, .touch = kTouch, .obstacles = faces}, 1, all), 1);
  ASSERT_EQ(all.m_routes.size(), 2u);
  EXPECT_EQ(all.m_routes[0].m_crossed.size(), 1u);
  CVector3D first, last;
  ASSERT_EQ(all.GetShortestRouteEnds(first, last), 1);
  EXPECT_TRUE(Near(first, {6, 0, 4}));
  EXPECT_TRUE(Near(last, {14, 0, 4}));
  ASSERT_EQ(FindDecidingRoutes({.A = A, .B = B, .touch = kTouch, .obstacles = faces}, 1, deciding), 1);
  CVector3D decidedFirst, decidedLast;
  ASSERT_EQ(deciding.GetShortestRouteEnds(decidedFirst, decidedLast), 1);
  EXPECT_EQ(decidedFirst, first);
  EXPECT_EQ(decidedLast, last);
}
