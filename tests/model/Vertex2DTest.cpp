/*
 * Checks the CVertex2D plan-geometry helpers in the same table-driven way: each case lists inputs
 * and expected results, floating values are compared with Near and integer flags with EXPECT_EQ.
 * The cases cover zero vectors, coinciding ends, collinear corners and parallel lines, and inputs
 * whose rounded cosine falls just outside ±1. Out-parameters start as a sentinel, so the tests can
 * see which functions write them when they fail and which leave them alone.
 */
#include "model/Vertex2D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "GeometryTestUtil.h"

namespace {

using geometry_test::Near;
constexpr double kPi = std::numbers::pi;

// Normalize returns the length before scaling. For example, (3,4) has length 5 and becomes
// (0.6,0.8). A zero vector returns 0 and stays zero.
TEST(Vertex2DTest, NormalizeScalesToUnitLengthAndReturnsFormerLength) {
  struct Case {
    CVertex2D v;
    double length;
    CVertex2D unit;
  } const cases[] = {
      {{0, 0}, 0.0, {0, 0}},
      {{3, 4}, 5.0, {0.6, 0.8}},
      {{-2, 0}, 2.0, {-1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.v));
    CVertex2D v = c.v;
    EXPECT_TRUE(Near(v.Normalize(), c.length));
    EXPECT_TRUE(Near(v, c.unit));
  }
}

// The angle is measured counter-clockwise from +x. A negative zero y, as in (-1,-0.0), still gives
// π rather than -π.
TEST(Vertex2DTest, DirectionAngleRunsCounterClockwiseFromXAxisWithinZeroToTwoPi) {
  struct Case {
    CVertex2D v;
    double angle;
  } const cases[] = {
      {{0, 0}, 0.0},
      {{2, 0}, 0.0},
      {{0, 3}, kPi / 2},
      {{-1, 0}, kPi},
      {{-1, -0.0}, kPi},
      {{0, -1}, 3 * kPi / 2},
      {{1, -1}, 7 * kPi / 4},
      {{-1, 1}, 3 * kPi / 4},
      // A tiny negative y lies just below a full turn, never at it.
      {{1, -1e-12}, 2 * kPi - 1e-12},
      {{1, -1e-300}, 2 * kPi},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.v));
    const double a = c.v.GetDirectionAngle();
    EXPECT_TRUE(Near(a, c.angle));
    // Both bounds are checked for every case. So the 1e-300 case, which Near matches to 2π, must
    // still return a value strictly below 2π.
    EXPECT_GE(a, 0.0);
    EXPECT_LT(a, 2 * kPi);
  }
}

TEST(Vertex2DTest, AngleBetween) {
  struct Case {
    CVertex2D u, v;
    double angle;
  } const cases[] = {
      {{0, 0}, {1, 0}, 0.0},
      {{1, 2}, {0, 0}, 0.0},
      {{1, 0}, {-1, 0}, kPi},
      {{1, 0}, {0, 2}, kPi / 2},
      {{1, 1}, {0, 5}, kPi / 4},
      // The rounded cosine of these lies just past -1 and +1.
      {{0.5, 1.7}, {-0.4, -1.36}, kPi},
      {{0.5, 1.7}, {0.4, 1.36}, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.u) + " " + testing::PrintToString(c.v));
    EXPECT_TRUE(Near(c.u.AngleBetween(c.v), c.angle));
  }
}

// The nearest point is clamped to the segment, and the distance is measured to it. For (0,2)
// against (0,0)-(2,2), t = 4/8 = 0.5, giving (1,1) at distance √2. When A = B, the distance is
// simply the distance to A.
TEST(Vertex2DTest, DistanceToSegmentAndNearestPoint) {
  struct Case {
    CVertex2D P, A, B;
    double distance;
    CVertex2D nearest;
  } const cases[] = {
      {{5, 3}, {0, 0}, {10, 0}, 3.0, {5, 0}},
      {{13, 4}, {0, 0}, {10, 0}, 5.0, {10, 0}},   // beyond B
      {{-3, -4}, {0, 0}, {10, 0}, 5.0, {0, 0}},   // behind A
      {{10, 7}, {0, 0}, {10, 0}, 7.0, {10, 0}},   // abreast of B
      {{0, 2}, {0, 0}, {2, 2}, std::sqrt(2.0), {1, 1}},
      {{4, 5}, {1, 1}, {1, 1}, 5.0, {1, 1}},      // A = B
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.P));
    CVertex2D nearest{-99, -99};
    EXPECT_TRUE(Near(c.P.GetDistanceToSegment(c.A, c.B, nearest), c.distance));
    EXPECT_TRUE(Near(nearest, c.nearest));

    // The point may receive its own nearest point.
    CVertex2D P = c.P;
    EXPECT_TRUE(Near(P.GetDistanceToSegment(c.A, c.B, P), c.distance));
    EXPECT_TRUE(Near(P, c.nearest));
  }
}

// Only strictly interior points give 0, and this holds with the corners in either order.
TEST(Vertex2DTest, IsOutsideTriangleCountsOnlyStrictInteriorInEitherOrientation) {
  const CVertex2D T0{0, 0}, T1{4, 0}, T2{0, 4};
  struct Case {
    CVertex2D T0, T1, T2, P;
    int outside;
  } const cases[] = {
      {T0, T1, T2, {1, 1}, 0},
      {T0, T1, T2, {2, 0}, 1},  // on an edge
      {T0, T1, T2, {2, 2}, 1},  // on the hypotenuse
      {T0, T1, T2, {4, 0}, 1},  // a corner
      {T0, T1, T2, {3, 3}, 1},
      {T0, T1, T2, {-1, 1}, 1},
      // Collinear corners: nothing is inside.
      {{0, 0}, {1, 1}, {2, 2}, {1, 1}, 1},
      {{0, 0}, {1, 1}, {2, 2}, {0.5, 0.6}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.P));
    EXPECT_EQ(c.T0.IsOutsideTriangle(c.T1, c.T2, c.P), c.outside);
    EXPECT_EQ(c.T2.IsOutsideTriangle(c.T1, c.T0, c.P), c.outside) << "reversed corners";
  }
}

// SegmentsCross wants a proper crossing; IntersectSegments counts ends;
// IntersectLines ignores the segments' extent.
TEST(Vertex2DTest, CrossingsOfSegmentsAndLines) {
  // This value marks an out-parameter that the function did not write.
  const CVertex2D kUntouched{-99, -99};
  struct Case {
    const char* name;
    CVertex2D P0, A, B, C;
    int cross;
    int segments;
    int lines;
    CVertex2D point;  // where the lines meet
  } const cases[] = {
      {"proper crossing", {0, 0}, {4, 4}, {0, 4}, {4, 0}, 1, 1, 1, {2, 2}},
      {"meeting at an end", {0, 0}, {2, 0}, {2, 0}, {2, 3}, 0, 1, 1, {2, 0}},
      {"end on the other segment", {0, 0}, {4, 0}, {2, 0}, {2, 3}, 0, 1, 1, {2, 0}},
      {"first segment falls short", {0, 0}, {1, 0}, {3, -1}, {3, 1}, 0, 0, 1, {3, 0}},
      {"second segment falls short", {0, 0}, {4, 0}, {2, 1}, {2, 3}, 0, 0, 1, {2, 0}},
      {"parallel", {0, 0}, {4, 0}, {0, 1}, {4, 1}, 0, 0, 0, kUntouched},
      {"collinear overlap", {0, 0}, {4, 0}, {2, 0}, {6, 0}, 0, 0, 0, kUntouched},
      {"degenerate second segment", {0, 0}, {4, 0}, {2, 0}, {2, 0}, 0, 0, 0, kUntouched},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.P0.SegmentsCross(c.A, c.B, c.C), c.cross);

    CVertex2D out = kUntouched;
    EXPECT_EQ(c.P0.IntersectSegments(c.A, c.B, c.C, out), c.segments);
    // IntersectSegments leaves out untouched whenever it returns 0, while IntersectLines writes
    // the meeting point whenever it returns 1. A collinear overlap gives 0 even for lines.
    EXPECT_TRUE(Near(out, c.segments ? c.point : kUntouched));

    out = kUntouched;
    EXPECT_EQ(c.P0.IntersectLines(c.A, c.B, c.C, out), c.lines);
    EXPECT_TRUE(Near(out, c.point));
  }
}

// Being behind S is checked first. (-0.001,50) is 50 from S, beyond the segment's length, yet it
// still gives 2.
TEST(Vertex2DTest, PositionOnSegment) {
  const CVertex2D S{0, 0}, E{10, 0};
  struct Case {
    CVertex2D Q;
    int position;
  } const cases[] = {
      {E, 1},
      {S, 1},
      {{5, 0}, 1},
      {{-0.001, 0}, 2},
      {{10.001, 0}, 0},
      {{5, 3}, 1},      // off the line, within the length
      {{9, 5}, 0},      // abreast of the segment, but farther from S than E
      {{-0.001, 50}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.Q));
    EXPECT_EQ(S.GetPositionOnSegment(E, c.Q), c.position);
  }
}

// The image is the reflection of P across line AB. (2,0) reflected over y = x becomes (0,2). When
// A = B, the result is 2A − P = (-1,0).
TEST(Vertex2DTest, MirrorInLine) {
  struct Case {
    CVertex2D P, A, B, image;
  } const cases[] = {
      {{1, 2}, {0, 0}, {5, 0}, {1, -2}},
      {{2, 0}, {0, 0}, {1, 1}, {0, 2}},
      {{3, 3}, {0, 0}, {1, 1}, {3, 3}},  // on the line
      {{1, 5}, {4, 0}, {4, 1}, {7, 5}},
      // A = B: the line shrinks to the point A, which mirrors P through it.
      {{3, 2}, {1, 1}, {1, 1}, {-1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.P));
    EXPECT_TRUE(Near(CVertex2D::MirrorInLine(c.P, c.A, c.B), c.image));
  }
}

// The result is 1 when the segment passes through the polygon's interior, even if it also reaches
// outside. Lying only along the boundary, lying outside, or having no length gives 0. The same
// answer is expected for both windings.
TEST(Vertex2DTest, IsSegmentInPolygonWantsPolygonAreaOnBothSides) {
  const std::vector<CVertex2D> clockwise{{0, 0}, {0, 4}, {4, 4}, {4, 0}};
  const std::vector<CVertex2D> counterClockwise{{0, 0}, {4, 0}, {4, 4}, {0, 4}};
  struct Case {
    const char* name;
    CVertex2D A, B;
    int inside;
  } const cases[] = {
      {"an edge", {0, 0}, {4, 0}, 0},
      {"part of an edge", {1, 4}, {3, 4}, 0},
      {"the diagonal", {0, 0}, {4, 4}, 1},
      {"a chord reaching outside", {2, -1}, {2, 5}, 1},
      {"short and inside", {1, 1}, {1.5, 1}, 1},
      {"wholly outside", {5, 0}, {5, 4}, 0},
      {"no length", {2, 2}, {2, 2}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.A.IsSegmentInPolygon(c.B, clockwise), c.inside);
    EXPECT_EQ(c.A.IsSegmentInPolygon(c.B, counterClockwise), c.inside);
  }
  // An empty polygon contains nothing.
  EXPECT_EQ(CVertex2D(0, 0).IsSegmentInPolygon({4, 4}, {}), 0);
}

// Unlike the 3D version's case of a zero-length first segment, a zero-length second segment lying
// on the first still gives 1, with both overlap ends at that point. B and C are swapped to run
// with S→E. In the containing case, the overlap is clipped to S and E.
TEST(Vertex2DTest, CollinearOverlap) {
  const CVertex2D kUntouched{-99, -99};
  struct Case {
    const char* name;
    CVertex2D S, E, B, C;
    int result;
    CVertex2D out1, out2;
    CVertex2D B2, C2;  // B and C afterwards
  } const cases[] = {
      {"reversed, overlapping the end", {0, 0}, {10, 0}, {12, 0}, {5, 0}, 1, {5, 0}, {10, 0}, {5, 0}, {12, 0}},
      {"disjoint beyond the end", {0, 0}, {10, 0}, {11, 0}, {20, 0}, 0, kUntouched, kUntouched, {11, 0}, {20, 0}},
      {"disjoint behind the start", {0, 0}, {10, 0}, {-5, 0}, {-1, 0}, 0, kUntouched, kUntouched, {-5, 0}, {-1, 0}},
      {"sharing an end", {0, 0}, {10, 0}, {10, 0}, {15, 0}, 1, {10, 0}, {10, 0}, {10, 0}, {15, 0}},
      {"overlapping the start", {0, 0}, {10, 0}, {-5, 0}, {3, 0}, 1, {0, 0}, {3, 0}, {-5, 0}, {3, 0}},
      {"inside", {0, 0}, {10, 0}, {3, 0}, {4, 0}, 1, {3, 0}, {4, 0}, {3, 0}, {4, 0}},
      {"containing, reversed", {0, 0}, {10, 0}, {12, 0}, {-2, 0}, 1, {0, 0}, {10, 0}, {-2, 0}, {12, 0}},
      {"second of no length", {0, 0}, {10, 0}, {4, 0}, {4, 0}, 1, {4, 0}, {4, 0}, {4, 0}, {4, 0}},
      {"slanted", {1, 1}, {4, 5}, {7, 9}, {2.5, 3}, 1, {2.5, 3}, {4, 5}, {2.5, 3}, {7, 9}},
      // The rounded cosine of the two directions lies just past -1.
      {"reversed inside, rounding", {0, 0}, {0.5, 1.7}, {0.4, 1.36}, {0, 0}, 1, {0, 0}, {0.4, 1.36}, {0, 0},
       {0.4, 1.36}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CVertex2D B = c.B, C = c.C, out1 = kUntouched, out2 = kUntouched;
    EXPECT_EQ(c.S.GetCollinearOverlap(c.E, B, C, out1, out2), c.result);
    EXPECT_TRUE(Near(out1, c.out1));
    EXPECT_TRUE(Near(out2, c.out2));
    EXPECT_EQ(B, c.B2);
    EXPECT_EQ(C, c.C2);
  }
}

}  // namespace
