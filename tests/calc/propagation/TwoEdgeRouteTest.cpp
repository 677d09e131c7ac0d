#include "calc/propagation/TwoEdgeRoute.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <random>
#include <utility>
#include <vector>

#include "TestFaces.h"
#include "calc/propagation/ObstacleFaces.h"
#include "calc/propagation/RouteSearch.h"

namespace {

using route_search::CAlongLeg;
using route_search::CLegAxes;
using route_search::MayReachPlane;
using test_faces::Near;
using test_faces::UprightAtX;
using test_faces::UprightAtY;

double RouteLength(const CVector3D& A, const CVector3D& E1, const CVector3D& E2, const CVector3D& B) {
  return (E1 - A).GetLength() + (E2 - E1).GetLength() + (B - E2).GetLength();
}

// Expected points found independently by a pattern search over the two line
// parameters (good to about 1e-7 m in the points, 1e-9 m in the length).
TEST(TwoEdgeRoute, ShortestRouteOverTwoLines) {
  struct Case {
    const char* what;
    CVector3D A, B, p0, p1, q0, q1, E1, E2;
    double length;
  } cases[] = {
      // The alternation alone creeps along nearly parallel lines.
      {"nearly parallel",
       {0, -3, 1},
       {20, 4, 1.5},
       {5, -50, 4},
       {5.001, 50, 4},
       {15, -50, 4.5},
       {15, 50, 4.5},
       {5.000488833, -1.116677823, 4},
       {15, 2.116822293, 4.5},
       22.776664556},
      {"skew lines crossed in plan",
       {0, 0, 1},
       {20, 10, 2},
       {4, -10, 3},
       {8, 10, 3},
       {16, -10, 6},
       {12, 10, 2},
       {6.704199139, 3.520995695, 3},
       {12.704562686, 6.477186569, 2.704562686},
       22.659832819},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CVector3D E1, E2;
    ASSERT_EQ(FindShortestTwoEdgePoints(c.A, c.B, c.p0, c.p1, c.q0, c.q1, E1, E2), 1);
    EXPECT_TRUE(Near(E1, c.E1, 1e-6));
    EXPECT_TRUE(Near(E2, c.E2, 1e-6));
    EXPECT_NEAR(RouteLength(c.A, E1, E2, c.B), c.length, 1e-8);
  }
}

TEST(TwoEdgeRoute, DegenerateLinesOrAnEndOnItsLineGiveNoPoints) {
  const CVector3D A{0, 0, 1}, B{20, 0, 1};
  const CVector3D p0{5, -1, 4}, p1{5, 1, 4}, q0{15, -1, 4}, q1{15, 1, 4};
  CVector3D E1, E2;
  EXPECT_EQ(FindShortestTwoEdgePoints(A, B, p0, p0, q0, q1, E1, E2), 0);
  EXPECT_EQ(FindShortestTwoEdgePoints(A, B, p0, p1, q1, q1, E1, E2), 0);
  EXPECT_EQ(FindShortestTwoEdgePoints({5, 3, 4}, B, p0, p1, q0, q1, E1, E2), 0);
}

// E lies on the segment from a to b as the route search takes it: its
// projection falls between the ends.
bool OnSegment(const CVector3D& a, const CVector3D& b, const CVector3D& E) {
  return Dot(E - a, b - a) >= 0.0 && (b - a).GetLength() >= (E - a).GetLength();
}

TEST(TwoEdgeRoute, OnSegmentsKeepsEveryRouteOverPointsOfBothSegments) {
  // The tops of two winding barriers of 1 m faces, 3 m and 4 m high, 2 m
  // apart, and leg ends on both sides of them, some far along: over most
  // pairs of faces the shortest route over their lines passes beside them.
  std::vector<CVector3D> near, far;
  for (int i = 0; i <= 40; ++i) {
    const double x = i, y = 0.8 * std::sin(i / 4.0);
    near.push_back({x, y, 3 + 0.02 * i});
    far.push_back({x, y + 2, 4});
  }
  const CVector3D ends[][2] = {{{12, -8, 0.5}, {22, 25, 1.5}}, {{-30, -5, 0.2}, {35, 12, 4.5}},
                               {{20, -3, 1}, {20.5, 9, 1}},     {{5, -4, 0.3}, {30, 6, 0.3}},
                               {{8, -2, 1}, {9, 5, 1.2}},       {{33, -6, 0.5}, {14, 8, 2}}};
  int kept = 0, refused = 0;
  for (const auto& [A, B] : ends) {
    for (const std::vector<CVector3D>* second : {&near, &far}) {
      for (size_t i = 0; i + 1 < near.size(); ++i) {
        for (size_t k = 0; k + 1 < second->size(); ++k) {
          const CVector3D &p0 = near[i], &p1 = near[i + 1], &q0 = (*second)[k], &q1 = (*second)[k + 1];
          if (&p0 == &q0) continue;
          CVector3D E1, E2, F1, F2;
          const bool onBoth = FindShortestTwoEdgePoints(A, B, p0, p1, q0, q1, E1, E2) == 1 &&
                              OnSegment(p0, p1, E1) && OnSegment(q0, q1, E2);
          const int found = FindShortestTwoEdgePointsOnSegments(A, B, p0, p1, q0, q1, F1, F2);
          ASSERT_EQ(found == 1 && OnSegment(p0, p1, F1) && OnSegment(q0, q1, F2), onBoth) << i << " " << k;
          if (onBoth) {
            EXPECT_EQ(F1, E1);
            EXPECT_EQ(F2, E2);
          }
          (onBoth ? kept : refused) += 1;
        }
      }
    }
  }
  EXPECT_GE(kept, 4);
  EXPECT_GT(refused, 1000);
}

// Where the length falls all over both segments as the points move on
// together, the search over the lines ends beside them: the two faces of a
// bending wall or two parallel walls seen along their length, either way,
// with their edges taken either way round. Across the walls it does not.
TEST(TwoEdgeRoute, FallsAlongBothSegmentsOnlyWhereTheRouteLiesBesideThem) {
  const CVector3D V{0, 0, 3}, before{-2, -0.01, 3}, after{2, -0.01, 3};
  const CVector3D near0{0, 0, 3}, near1{2, 0, 3}, far0{0, 2, 3.5}, far1{2, 2, 3.5};
  const CVector3D ahead[2] = {{10, -3, 0.5}, {40, 4, 1.5}};
  struct Case {
    const char* what;
    CVector3D A, B, p0, p1, q0, q1;
    bool falls;
  } cases[] = {
      {"bending wall, sight line far ahead", ahead[0], ahead[1], before, V, V, after, true},
      {"bending wall, sight line far behind", {-40, -3, 0.5}, {-10, 4, 1.5}, before, V, V, after, true},
      {"bending wall, second edge taken backwards", ahead[0], ahead[1], before, V, after, V, true},
      {"bending wall, first edge taken backwards", ahead[0], ahead[1], V, before, V, after, true},
      {"bending wall, both edges taken backwards", ahead[0], ahead[1], V, before, after, V, true},
      {"bending wall, sight line just past its end", {1, -3, 0.5}, {4, 4, 1.5}, before, V, V, after, true},
      {"bending wall, sight line across the corner", {-0.2, -6, 0.5}, {0.3, 8, 1.5}, before, V, V, after, false},
      {"two walls, sight line far along", {10, -3, 0.5}, {40, 6, 1.5}, near0, near1, far0, far1, true},
      {"two walls, sight line across both", {1, -5, 0.5}, {1.4, 8, 1.5}, near0, near1, far0, far1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CVector3D u = c.p1 - c.p0, v = c.q1 - c.q0;
    u.Normalize();
    v.Normalize();
    EXPECT_EQ(FallsAlongBothSegments(c.A, c.B, c.p0, c.p1, u, c.q0, c.q1, v), c.falls);
    CVector3D E1, E2;
    const bool onBoth = FindShortestTwoEdgePoints(c.A, c.B, c.p0, c.p1, c.q0, c.q1, E1, E2) == 1 &&
                        OnSegment(c.p0, c.p1, E1) && OnSegment(c.q0, c.q1, E2);
    if (c.falls) {
      EXPECT_FALSE(onBoth);
    }
  }
  // Across both walls the route passes over a point of each.
  CVector3D E1, E2;
  ASSERT_EQ(FindShortestTwoEdgePoints({1, -5, 0.5}, {1.4, 8, 1.5}, near0, near1, far0, far1, E1, E2), 1);
  EXPECT_TRUE(OnSegment(near0, near1, E1) && OnSegment(far0, far1, E2));
}

// Two edges that join at a corner, as the tops of two faces of one wall do:
// the search over points of both segments gives what the search over the
// whole lines gives on them. Where the route over the corner is the
// shortest over points of both, there is none; where the faces fold sharply
// towards A and B, a route over two points near the corner remains.
TEST(TwoEdgeRoute, JoinedEdgesGiveTheRouteOverPointsOfBoth) {
  const CVector3D V{0, 0, 3};
  struct Case {
    const char* what;
    CVector3D p0, q0, q1, A, B;
    bool route;
  } cases[] = {
      {"gentle bend, sight line across the corner", {-1.5, -0.0045, 3}, V, {1.5, -0.0045, 3}, {-0.2, -6, 0.5},
       {0.3, 8, 1.5}, false},
      {"gentle bend, sight line far along the second face", {-1.5, -0.0045, 3}, V, {1.5, -0.0045, 3}, {4, -6, 0.5},
       {9, 8, 1.5}, false},
      {"gentle bend the other way", {-1.5, 0.0045, 3}, V, {1.5, 0.0045, 3}, {-3, -6, 0.5}, {2, 8, 1.5}, false},
      {"second edge starting a rounding away from the corner", {-1.5, -0.0045, 3}, {1e-12, 0, 3},
       {1.5, -0.0045, 3}, {-0.2, -6, 0.5}, {0.3, 8, 1.5}, false},
      {"sharp fold, ends inside it", {-4, 0, 3.9053}, V, {-3.1680, 2.4421, 1.1330}, {-4.514, 6.351, 1.616},
       {-4.949, -2.414, 1.266}, true},
      {"sharp fold, second edge sloping", {-4, 0, 4.3266}, V, {0.2510, -3.9921, 1.5074}, {-4.301, 5.309, 1.058},
       {-0.820, -4.867, 1.868}, true},
      {"right angle with the second edge rising", {-4, 0, 4.3476}, V, {-2.1409, -3.3789, 4.0436},
       {-2.876, 3.777, 1.983}, {-7.196, -1.965, 1.456}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CVector3D E1, E2, F1, F2;
    const bool onBoth = FindShortestTwoEdgePoints(c.A, c.B, c.p0, V, c.q0, c.q1, E1, E2) == 1 &&
                        OnSegment(c.p0, V, E1) && OnSegment(c.q0, c.q1, E2);
    EXPECT_EQ(onBoth, c.route);
    const int found = FindShortestTwoEdgePointsOnSegments(c.A, c.B, c.p0, V, c.q0, c.q1, F1, F2);
    ASSERT_EQ(found == 1 && OnSegment(c.p0, V, F1) && OnSegment(c.q0, c.q1, F2), c.route);
    if (c.route) {
      EXPECT_EQ(F1, E1);
      EXPECT_EQ(F2, E2);
    } else {
      EXPECT_EQ(found, 0);
    }
  }
}

// The search over two segments, ends included, against a search over a
// grid of both positions refined around its best cell: never longer, on both
// segments, and a corner exactly where it passes one. Edges that join at a
// corner, whose kink stalls an iteration on both points, and lines that cross
// are most of the cases.
TEST(TwoEdgeRoute, ShortestRouteOverSegmentsIsNeverLongerThanAnyOther) {
  // Two roof edges of a turned building that join at (14.4187, 25.466, 7):
  // the best points lie 0.147 m apart beside the corner, 3.8e-5 m shorter
  // than the route over it.
  const CVector3D S{-27.5, -1.75, 0.01}, P{16, 27.5, 1.2};
  const CVector3D c0{-6.1533, 13.1051, 7}, c1{14.4187, 25.4660, 7}, c2{8.7533, 34.8949, 7};
  CVector3D E1, E2;
  EXPECT_NEAR(FindShortestRouteOverSegments(S, P, c0, c1, c1, c2, E1, E2), 56.811746803, 1e-8);
  EXPECT_TRUE(Near(E1, {14.294071, 25.391115, 7}, 1e-5));
  EXPECT_TRUE(Near(E2, {14.407869, 25.484025, 7}, 1e-5));
  // The iteration on both points over the two lines reaches the corner,
  // where the length's kink stops its steps; the route beside it is found.
  for (const bool onSegments : {false, true}) {
    CVector3D F1, F2;
    ASSERT_EQ(onSegments ? FindShortestTwoEdgePointsOnSegments(S, P, c0, c1, c1, c2, F1, F2)
                         : FindShortestTwoEdgePoints(S, P, c0, c1, c1, c2, F1, F2),
              1);
    EXPECT_TRUE(Near(F1, E1, 1e-6));
    EXPECT_TRUE(Near(F2, E2, 1e-6));
  }
  // The front and side roof edges of a building that join at (13.7, 9.4,
  // 8), from a source in front to a point beside it: the route passes the
  // corner, 19.513804627 m.
  const CVector3D corner{13.7, 9.4, 8};
  EXPECT_NEAR(FindShortestRouteOverSegments({7.5, 1.75, 0.01}, {14, 10, 1.2}, {-12.3, 9.4, 8}, corner, corner,
                                            {13.7, 21.9, 8}, E1, E2),
              19.513804627, 1e-8);
  EXPECT_EQ(E1, corner);
  EXPECT_EQ(E2, corner);

  std::mt19937_64 random(20261214);
  std::uniform_real_distribution<double> coordinate(-10.0, 10.0);
  auto point = [&] { return CVector3D{coordinate(random), coordinate(random), coordinate(random)}; };
  auto at = [](const CVector3D& a, const CVector3D& b, double r) { return a + r * (b - a); };
  for (int n = 0; n < 400; ++n) {
    SCOPED_TRACE(n);
    const CVector3D A = point(), B = point();
    CVector3D p0 = point(), p1 = point(), q0 = point(), q1 = point();
    if (n % 3 == 0) q0 = p1;  // joined at a corner
    if (n % 3 == 1) {         // lines that cross within both segments
      const CVector3D X = at(p0, p1, 0.3);
      q1 = X + (X - q0) * 0.7;
    }
    const double length = FindShortestRouteOverSegments(A, B, p0, p1, q0, q1, E1, E2);
    EXPECT_NEAR(length, RouteLength(A, E1, E2, B), 1e-12);
    EXPECT_LT((E1 - p0).GetLength() + (p1 - E1).GetLength() - (p1 - p0).GetLength(), 1e-9);
    EXPECT_LT((E2 - q0).GetLength() + (q1 - E2).GetLength() - (q1 - q0).GetLength(), 1e-9);
    // The grid over both segments, then grids of half the size around the
    // best point found.
    constexpr int kCells = 40;
    double best = std::numeric_limits<double>::infinity(), s0 = 0.5, t0 = 0.5;
    for (double half = 0.5; half > 1e-12; half *= 0.5) {
      const double sc = s0, tc = t0;
      for (int i = 0; i <= kCells; ++i) {
        for (int k = 0; k <= kCells; ++k) {
          const double s = std::clamp(sc + half * (2.0 * i / kCells - 1), 0.0, 1.0);
          const double t = std::clamp(tc + half * (2.0 * k / kCells - 1), 0.0, 1.0);
          const double L = RouteLength(A, at(p0, p1, s), at(q0, q1, t), B);
          if (L < best) {
            best = L;
            s0 = s;
            t0 = t;
          }
        }
      }
    }
    EXPECT_LE(length, best + 1e-9);
    EXPECT_GT(length, best - 1e-9);
  }
}

// The bound over a joint without the unit directions must never hold where
// the bound itself does not, however close the sight line comes to the
// choices' limits; and along a gently bending wall, where the bound turns
// down nearly every pair of neighbours, it must hold for most of them.
TEST(TwoEdgeRoute, TheClearBoundOverAJointHoldsOnlyWhereTheBoundHolds) {
  std::mt19937_64 random(20261213);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  auto direction = [&] {
    CVector3D d{unit(random), unit(random), unit(random)};
    d.Normalize();
    return d;
  };
  // The bound and the clear bound over the joint of p0-V and V-q1.
  auto bounds = [](const CVector3D& A, const CVector3D& B, const CVector3D& p0, const CVector3D& V,
                   const CVector3D& q1) {
    CVector3D u = V - p0, v = q1 - V;
    u.Normalize();
    v.Normalize();
    CEdgeJoin join;
    EXPECT_TRUE(FindEdgeJoin(p0, V, u, V, q1, v, join));
    return std::pair{IsNoRouteShorterThanOverJoin(A, B, join, u, v),
                     IsClearlyNoRouteShorterThanOverJoin(A, B, join, u, v)};
  };
  int clear = 0, holds = 0;
  auto check = [&](const CVector3D& A, const CVector3D& B, const CVector3D& p0, const CVector3D& V,
                   const CVector3D& q1) {
    const auto [exact, sure] = bounds(A, B, p0, V, q1);
    holds += exact ? 1 : 0;
    clear += sure ? 1 : 0;
    if (sure && !exact)
      ADD_FAILURE() << "A " << A.x << " " << A.y << " " << A.z << ", B " << B.x << " " << B.y << " " << B.z;
  };
  for (int i = 0; i < 20000; ++i) {
    // Any two edges from V, ends at any distance, down to the apart limit.
    const CVector3D V{100 * unit(random), 100 * unit(random), 3 * unit(random)};
    const CVector3D p0 = V - 1.5 * direction(), q1 = V + 1.5 * direction();
    const double scale = std::pow(10.0, 4 * unit(random) - 3);
    check(V + scale * direction(), V + scale * 30 * std::fabs(unit(random)) * direction(), p0, V, q1);
    // B placed so that Dot(a - b, uQ) or Dot(a - b, uP) is off zero by 1e-16
    // to 1e-10 either way: the first two choices at their limit.
    const CVector3D A = V + 20 * std::fabs(unit(random)) * direction() + CVector3D(0, 0, 1e-3);
    CVector3D a = V - A;
    a.Normalize();
    const CVector3D w = i % 2 == 0 ? CVector3D(q1 - V) : CVector3D(p0 - V);
    CVector3D e = w;
    e.Normalize();
    const double c = Dot(a, e) + std::copysign(std::pow(10.0, -16 + 6 * std::fabs(unit(random))), unit(random));
    CVector3D n = Cross(e, direction());
    n.Normalize();
    const CVector3D b = c * e + std::sqrt(std::max(0.0, 1 - c * c)) * n;
    check(A, V + 25 * b, p0, V, q1);
  }
  // It settles most of these at once.
  EXPECT_GT(clear, holds / 2);
  // A wall bending by a tenth of a degree at each joint, the sight line
  // crossing it anywhere along 40 m: the clear bound holds wherever the
  // bound does but near the crossing.
  int wallClear = 0, wallHolds = 0;
  for (int i = 0; i < 2000; ++i) {
    const double bend = 0.0017;
    const CVector3D V{0, 0, 3};
    const CVector3D p0{-1.5 * std::cos(bend), -1.5 * std::sin(bend), 3};
    const CVector3D q1{1.5 * std::cos(bend), -1.5 * std::sin(bend), 3};
    const double along = 40 * unit(random);
    const CVector3D A{along + 10 * unit(random), -5 - 20 * std::fabs(unit(random)), 1.5 * std::fabs(unit(random))};
    const CVector3D B{along + 10 * unit(random), 5 + 20 * std::fabs(unit(random)), 1.2};
    const auto [exact, sure] = bounds(A, B, p0, V, q1);
    ASSERT_FALSE(sure && !exact);
    wallHolds += exact ? 1 : 0;
    wallClear += sure ? 1 : 0;
  }
  EXPECT_GT(wallHolds, 1900);
  EXPECT_GT(wallClear, wallHolds - 20);
}

// An obstacle list finds the joins of all its edges at once, comparing only
// ends that lie close in x: it must find what the check of each pair finds.
// Faces end to end, round the corner of two walls, a shared end off by less
// than the shared-end distance and one off by more, a face far from the
// others in the list's order that joins them, an edge of no length and a
// corner that is not a number.
TEST(TwoEdgeRoute, AnObstacleListFindsTheJoinsOfEachPairOfEdges) {
  std::vector<CRectObstacle> faces = {
      UprightAtY(0, 0, 2, 0, 3),         UprightAtY(0, 2, 4, 0, 3),         UprightAtX(4, 0, 2, 0, 3),
      UprightAtY(0, 4 + 0.4e-9, 6, 0, 3), UprightAtY(0, 4 + 3e-9, 6, 1, 3), UprightAtY(5, 1, 1, 0, 3),
      UprightAtX(0, -2, 0, 0, 3),         UprightAtY(0, -2, 0, 0, 3),
      UprightAtY(0, 2, std::numeric_limits<double>::quiet_NaN(), 0, 3),
  };
  // A wall of faces end to end makes the list long enough to have its joins
  // worked out at once.
  for (int i = 0; i < 40; ++i) faces.push_back(UprightAtY(20, 2.0 * i, 2.0 * i + 2, 0, 3));
  const CObstacleFaces list(faces);
  int joins = 0;
  for (std::size_t i = 0; i < faces.size(); ++i)
    for (int j = 0; j < 4; ++j)
      for (std::size_t k = 0; k < faces.size(); ++k)
        for (int x = 0; x < 4; ++x) {
          if (i == k && j == x) continue;
          SCOPED_TRACE(testing::Message() << "face " << i << " edge " << j << ", face " << k << " edge " << x);
          const CObstacleFaces::CGeometry& g = list.GetGeometry(i);
          const CObstacleFaces::CGeometry& h = list.GetGeometry(k);
          CEdgeJoin expected;
          const bool joined = g.edgeDirections[j] != CVector3D() && h.edgeDirections[x] != CVector3D() &&
                              FindEdgeJoin(g.corners[j], g.corners[(j + 1) & 3], g.edgeDirections[j], h.corners[x],
                                           h.corners[(x + 1) & 3], h.edgeDirections[x], expected);
          CEdgeJoin scratch;
          const CEdgeJoin* found = list.JoinOf(i, j, k, x, scratch);
          ASSERT_EQ(found != nullptr, joined);
          if (!joined) continue;
          ++joins;
          EXPECT_EQ(found->V, expected.V);
          EXPECT_EQ(found->fromP, expected.fromP);
          EXPECT_EQ(found->fromQ, expected.fromQ);
          EXPECT_EQ(found->meetsAtV, expected.meetsAtV);
        }
  EXPECT_GE(joins, 40);
}

// A face of a list is met inside from a triangle of an apex and an edge
// only where some segment from the apex to a point of the edge meets it
// inside: the test never refuses such a triangle, and refuses those that
// pass its plane beside it, though within the box of its corners.
TEST(TwoEdgeRoute, AFaceIsMetInsideAlongATriangleWhereASegmentOfItMeetsIt) {
  // Upright across the diagonal of the square 0..2 in plan, 3 m high; a
  // ceiling; a slope.
  std::vector<CRectObstacle> faces(3);
  faces[0].m_rect = CMyRect({0, 0, 3}, {2, 2, 3}, {2, 2, 0});
  faces[1].m_rect = CMyRect({0, 0, 7}, {4, 0, 7}, {4, 3, 7});
  faces[2].m_rect = CMyRect({0, 0, 0}, {3, 0, 0}, {3, 2, 1.5});
  const CObstacleFaces list(faces);
  struct Case {
    const char* what;
    CVector3D P, Q0, Q1;
    bool may;
  } cases[] = {
      {"through the face", {-3, 3, 1}, {4, -1, 2}, {4, -2, 2}, true},
      // The triangle reaches into the box of the face's corners, but passes
      // its plane above the face.
      {"from within the face's box, over its top", {1.95, 0.05, 1}, {-5, 5, 20}, {-5, 6, 20}, false},
      {"over its top within the reach", {-3, 3, 3.005}, {4, -1, 3.005}, {4, -2, 3.005}, true},
      {"in the face's plane", {1, 1, 5}, {0.5, 0.5, -1}, {1.5, 1.5, -1}, true},
      {"on one side of the plane", {3, 0, 1}, {4, 1, 1}, {4, 0, 2}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(list.MayMeetInsideAlong(0, c.P, c.Q0, c.Q1), c.may);
  }

  std::mt19937_64 random(20261213);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  int refused = 0, met = 0;
  for (int n = 0; n < 20000; ++n) {
    const std::size_t i = static_cast<std::size_t>(n % 3);
    const CVector3D centre = faces[i].m_rect.GetCenter();
    const double reach = std::pow(10.0, 2 * std::fabs(unit(random)));
    const CVector3D P = centre + reach * CVector3D{unit(random), unit(random), unit(random)};
    const CVector3D Q0 = centre + 4 * CVector3D{unit(random), unit(random), unit(random)};
    const CVector3D Q1 = Q0 + 3 * CVector3D{unit(random), unit(random), unit(random)};
    bool inside = false;
    for (int k = 0; k <= 64 && !inside; ++k) {
      CVector3D X;
      int in = 0;
      inside = list.IntersectSegment(i, P, Q0 + (k / 64.0) * (Q1 - Q0), X, in) != 0 && in != 0;
    }
    const bool may = list.MayMeetInsideAlong(i, P, Q0, Q1);
    if (inside) {
      ++met;
      EXPECT_TRUE(may) << n;
    }
    if (!may) ++refused;
  }
  EXPECT_GT(met, 2000);
  EXPECT_GT(refused, 5000);
}

// Where the search over points of both edges gives up at once
// (IsLeastBesideSegments, SlopesKeepTheirSign), the search over the whole
// lines, which does not give up, ends beside the edges: on random legs over
// the tops of neighbouring faces of a bent wall whose top corners lie a
// fraction of a millimetre apart, over a short upright edge and an edge far
// along the leg, and over random edges near it.
TEST(TwoEdgeRoute, GivesUpOnlyWhereTheLeastLengthOverTheLinesLiesBesideTheEdges) {
  std::mt19937_64 random(20261214);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  int gaveUp[3] = {0, 0, 0}, searched[3] = {0, 0, 0};
  for (int n = 0; n < 6000; ++n) {
    const int family = n % 3;
    const double length = std::pow(10.0, 1 + 2 * std::fabs(unit(random)));  // 10 m to 1 km
    const CVector3D A{0, 20 * unit(random), 2 + 2 * unit(random)};
    const CVector3D B{length, 20 * unit(random), 2 + 2 * unit(random)};
    CVector3D p0, p1, q0, q1;
    if (family == 0) {
      // p1 and q0 the tops of the faces' shared upright edge, tilted apart.
      const CVector3D V{length * (0.5 + 0.45 * unit(random)), 15 * unit(random), 3 + unit(random)};
      const double turn = 0.6 * unit(random), bend = 0.03 * unit(random), rise = 0.01 * unit(random);
      const double a = 2 + 3 * std::fabs(unit(random)), b = 2 + 3 * std::fabs(unit(random));
      p1 = V;
      q0 = V + 4e-4 * CVector3D{unit(random), unit(random), 0};
      p0 = V - a * CVector3D{std::cos(turn), std::sin(turn), rise};
      q1 = q0 + b * CVector3D{std::cos(turn + bend), std::sin(turn + bend), rise + 0.01 * unit(random)};
    } else if (family == 1) {
      const CVector3D J{length * 0.02 * std::fabs(unit(random)), 10 * unit(random), 0};
      p0 = J;
      p1 = J + CVector3D{0, 0, 5};
      const CVector3D U{length * (0.3 + 0.6 * std::fabs(unit(random))), 20 * unit(random), 8 + unit(random)};
      q0 = U;
      q1 = U + 5 * CVector3D{unit(random), unit(random), 0.1 * unit(random)};
    } else {
      p0 = CVector3D{length * (0.5 + 0.5 * unit(random)), 10 * unit(random), 4 * unit(random)};
      p1 = p0 + 5 * CVector3D{unit(random), unit(random), unit(random)};
      q0 = CVector3D{length * (0.5 + 0.5 * unit(random)), 10 * unit(random), 4 * unit(random)};
      q1 = q0 + 5 * CVector3D{unit(random), unit(random), unit(random)};
    }
    const CEdgeLine P = GetEdgeLine(A, B, p0, p1), Q = GetEdgeLine(A, B, q0, q1);
    const bool gives = IsLeastBesideSegments(A, B, P, Q);
    EXPECT_TRUE(gives || !SlopesKeepTheirSign(P, Q)) << n;
    CVector3D E1, E2;
    if (gives) {
      ++gaveUp[family];
      EXPECT_EQ(FindShortestTwoEdgePointsOnSegments(A, B, p0, p1, q0, q1, E1, E2), 0) << n;
      if (FindShortestTwoEdgePoints(A, B, p0, p1, q0, q1, E1, E2) == 1) {
        EXPECT_FALSE(OnSegment(p0, p1, E1) && OnSegment(q0, q1, E2)) << n;
      }
    } else {
      ++searched[family];
    }
  }
  for (int family = 0; family < 3; ++family) {
    SCOPED_TRACE(family);
    EXPECT_GT(gaveUp[family], 300);
    EXPECT_GT(searched[family], 20);
  }
}

// Where a segment from A to a point E2 of an edge of the second face meets
// the first face inside, and one from a point E1 of an edge of the first
// face to B meets the second inside, the faces pass the tests of where they
// lie along the leg (CLegAxes::MayPassThroughBoth) and of their planes
// (MayReachPlane), whichever edges those are: on random legs past random
// upright, flat and leaning faces near them, long and short.
TEST(TwoEdgeRoute, FacesThatRoutePiecesPassThroughPassTheTestsAlongTheLeg) {
  std::mt19937_64 random(20261215);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  int witnessed = 0, refused = 0;
  for (int leg = 0; leg < 100; ++leg) {
    const double length = std::pow(10.0, 1 + 1.5 * std::fabs(unit(random)));
    const CVector3D A{0, 5 * unit(random), 2 + 2 * unit(random)};
    const CVector3D B{length, 5 * unit(random), 2 + 2 * unit(random)};
    std::vector<CRectObstacle> faces(12);
    for (std::size_t i = 0; i < faces.size(); ++i) {
      const CVector3D c{length * (0.5 + 0.6 * unit(random)), 6 * unit(random), 3 * unit(random)};
      const double size = std::pow(10.0, unit(random));
      const CVector3D d{unit(random), unit(random), (i % 3 == 0 ? 0.05 : 1.0) * unit(random)};
      const CVector3D e{unit(random), unit(random), (i % 3 == 1 ? 0.05 : 1.0) * unit(random)};
      faces[i].m_rect = CMyRect(c, c + size * d, c + size * (d + e));
    }
    const CObstacleFaces list(faces);
    const CLegAxes axes(A, B);
    std::vector<CAlongLeg> along;
    for (std::size_t i = 0; i < faces.size(); ++i)
      along.push_back(axes.Locate(list.GetGeometry(i).reach, list.GetGeometry(i).corners, 15u, 15u));
    // A point of edge k of face i, a fraction f along it.
    auto edgePoint = [&](std::size_t i, int k, double f) {
      const CVector3D* c = list.GetGeometry(i).corners;
      return c[k] + f * (c[(k + 1) & 3] - c[k]);
    };
    for (std::size_t a = 0; a < faces.size(); ++a) {
      for (std::size_t b = 0; b < faces.size(); ++b) {
        if (a == b) continue;
        CVector3D X;
        int inside = 0, sideA = 0, sideB = 0, unused = 0;
        list.IntersectSegment(a, A, B, X, inside, sideA, unused);
        list.IntersectSegment(b, A, B, X, inside, unused, sideB);
        const bool passes = axes.MayPassThroughBoth(along[a], along[b]);
        if (!passes) ++refused;
        for (int j = 0; j < 4; ++j)
          for (int x = 0; x < 4; ++x) {
            bool first = false, second = false;
            for (int s = 0; s <= 16 && !(first && second); ++s) {
              const double f = s / 16.0;
              int in = 0;
              second = second || (list.IntersectSegment(a, A, edgePoint(b, x, f), X, in) != 0 && in != 0);
              first = first || (list.IntersectSegment(b, edgePoint(a, j, f), B, X, in) != 0 && in != 0);
            }
            if (!(first && second)) continue;
            ++witnessed;
            const CVector3D* ca = list.GetGeometry(a).corners;
            const CVector3D* cb = list.GetGeometry(b).corners;
            EXPECT_TRUE(passes) << leg << " " << a << " " << b;
            EXPECT_TRUE(sideA == 0 || MayReachPlane(list.GetGeometry(a), sideA, cb, 1u << x)) << leg << " " << a;
            EXPECT_TRUE(sideB == 0 || MayReachPlane(list.GetGeometry(b), sideB, ca, 1u << j)) << leg << " " << b;
          }
      }
    }
  }
  EXPECT_GT(witnessed, 250);
  EXPECT_GT(refused, 1000);
}

}  // namespace
