#include "calc/TwoEdgeRoute.h"

#include <gtest/gtest.h>

#include "TestFaces.h"

namespace {

using test_faces::Near;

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

}  // namespace
