/*
 * Checks the CVector3D geometry helpers with table-driven cases: each TEST lists inputs beside
 * expected results and loops over them, tagging any failure with SCOPED_TRACE. Floating results
 * are compared with geometry_test::Near, while integer flags and sides use EXPECT_EQ. Many cases
 * cover degenerate input, such as zero vectors, coinciding or collinear points and vertical lines,
 * and inputs whose rounded cosine falls just outside ±1. Out-parameters start as a sentinel, so a
 * test can tell when a function leaves them unwritten.
 */
#include "model/Vector3D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "GeometryTestUtil.h"

namespace {

using geometry_test::Near;
constexpr double kPi = std::numbers::pi;
const double kSqrt2 = std::sqrt(2.0);

// Normalize returns the length it had before scaling. For example, (3,0,4) has length 5 and
// becomes (0.6,0,0.8), while a zero vector returns 0 and stays zero instead of dividing by zero.
TEST(Vector3DTest, NormalizeScalesToUnitLengthAndReturnsFormerLength) {
  struct Case {
    CVector3D v;
    double length;
    CVector3D unit;
  } const cases[] = {
      {{0, 0, 0}, 0.0, {0, 0, 0}},
      {{3, 0, 4}, 5.0, {0.6, 0, 0.8}},
      {{0, -2, 0}, 2.0, {0, -1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.v));
    // The cases are const and Normalize changes its object, so each case works on a copy.
    CVector3D v = c.v;
    EXPECT_TRUE(Near(v.Normalize(), c.length));
    EXPECT_TRUE(Near(v, c.unit));
  }
}

// AngleBetween depends only on direction, and a zero vector on either side gives 0. For (1,0,1)
// and (0,0,2), cos = 2/(√2·2) = 1/√2, which is π/4. In the rounding cases, the second vector is
// exactly -0.8 or +0.8 times the first, so the true angle is π or 0.
TEST(Vector3DTest, AngleBetween) {
  struct Case {
    CVector3D u, v;
    double angle;
  } const cases[] = {
      {{0, 0, 0}, {1, 0, 0}, 0.0},
      {{1, 0, 0}, {-1, 0, 0}, kPi},
      {{1, 0, 0}, {0, 0, 3}, kPi / 2},
      {{1, 1, 0}, {0, 0, 1}, kPi / 2},
      {{1, 0, 1}, {0, 0, 2}, kPi / 4},
      // The rounded cosine of these lies just past -1 and +1.
      {{0.5, 1.7, 0.3}, {-0.4, -1.36, -0.24}, kPi},
      {{0.5, 1.7, 0.3}, {0.4, 1.36, 0.24}, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.u) + " " + testing::PrintToString(c.v));
    EXPECT_TRUE(Near(c.u.AngleBetween(c.v), c.angle));
  }
}

// IsOutsideTriangle returns 0 only for points strictly inside. Points on an edge or at a corner
// count as outside (1). (1,1,1) lies on the plane z = x and inside the triangle.
TEST(Vector3DTest, IsOutsideTriangleInASlopedPlane) {
  // A triangle in the plane z = x.
  const CVector3D T0{0, 0, 0}, T1{4, 0, 4}, T2{0, 4, 0};
  struct Case {
    CVector3D T0, T1, T2, P;
    int outside;
  } const cases[] = {
      {T0, T1, T2, {1, 1, 1}, 0},
      {T0, T1, T2, {2, 0, 2}, 1},  // on an edge
      {T0, T1, T2, {4, 0, 4}, 1},  // a corner
      {T0, T1, T2, {3, 3, 3}, 1},
      {T0, T1, T2, {-1, 1, -1}, 1},
      // Collinear corners: nothing is inside.
      {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {1, 1, 1}, 1},
      {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {0.5, 0.6, 0.5}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.P));
    EXPECT_EQ(c.T0.IsOutsideTriangle(c.T1, c.T2, c.P), c.outside);
    // Swapping T0 and T2 reverses the winding, and the result must not change with orientation.
    EXPECT_EQ(c.T2.IsOutsideTriangle(c.T1, c.T0, c.P), c.outside) << "reversed corners";
  }
}

// PlaneNormal follows the right-hand rule for A→B→C. In the vertical case, AB×AC = (5,5,0)×(5,5,7)
// = (35,-35,0), which normalizes to (1/√2,-1/√2,0). Collinear or coinciding points give the zero
// vector.
TEST(Vector3DTest, PlaneNormalAndPlaneSide) {
  const CVector3D A{0, 0, 0}, B{1, 0, 0}, C{0, 1, 0};
  struct Case {
    const char* name;
    CVector3D A, B, C;
    CVector3D normal;
  } const cases[] = {
      {"counter-clockwise from above", A, B, C, {0, 0, 1}},
      {"clockwise from above", A, C, B, {0, 0, -1}},
      {"vertical, long edges", {0, 0, 0}, {5, 5, 0}, {5, 5, 7}, {1 / kSqrt2, -1 / kSqrt2, 0}},
      {"collinear", {0, 0, 0}, {1, 1, 1}, {3, 3, 3}, {0, 0, 0}},
      {"coinciding", {1, 2, 3}, {1, 2, 3}, {1, 2, 3}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(Near(CVector3D::PlaneNormal(c.A, c.B, c.C), c.normal));
  }

  // GetPlaneSide gives +1 on the side the normal points to, -1 on the other side and 0 on the
  // plane. (7,-3,0) lies far outside triangle ABC but still gets 0, so the plane is treated as
  // unbounded.
  struct SideCase {
    CVector3D P;
    int side;
  } const sides[] = {
      {{0.3, 0.3, 2}, 1},
      {{5, 5, -0.1}, -1},
      {{7, -3, 0}, 0},
  };
  for (const SideCase& c : sides) {
    SCOPED_TRACE(testing::PrintToString(c.P));
    EXPECT_EQ(c.P.GetPlaneSide(A, B, C), c.side);
    // Swapping B and C flips the normal, so every side must change sign.
    EXPECT_EQ(c.P.GetPlaneSide(A, C, B), -c.side);
  }
  EXPECT_EQ(CVector3D(0, 0, 5).GetPlaneSide({0, 0, 0}, {1, 1, 1}, {2, 2, 2}), 0) << "no plane";
}

// FootOnLine projects P onto the infinite line through A and B. For (0,0,2) on A(0,0,0), B(2,0,2),
// t = P·d/d·d = 4/8 = 0.5, which gives (1,0,1).
TEST(Vector3DTest, FootOnLine) {
  struct Case {
    CVector3D P, A, B, foot;
  } const cases[] = {
      {{1, 2, 3}, {0, 0, 0}, {10, 0, 0}, {1, 0, 0}},
      {{-5, 1, 1}, {0, 0, 0}, {10, 0, 0}, {-5, 0, 0}},  // the line, not the segment
      {{0, 0, 2}, {0, 0, 0}, {2, 0, 2}, {1, 0, 1}},
      {{4, 5, 6}, {2, 2, 2}, {2, 2, 2}, {2, 2, 2}},  // A = B: the line shrinks to A
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.P));
    EXPECT_TRUE(Near(CVector3D::FootOnLine(c.P, c.A, c.B), c.foot));
  }
}

// The result is 1 when the lines meet, 2 when they are skew, with the closest points written to
// out, and 0 when they are parallel or either line has no direction, leaving out untouched. The
// meeting tolerance lies between gaps of 0.03 and 0.032. Even when the lines meet, out[1] stays on
// the second line. Slanted case: (t,t,t) against (2,0,s) is closest at s = t = 1.
TEST(Vector3DTest, ClosestPointsOfLines) {
  const CVector3D kUntouched{-99, -99, -99};
  const CVector3D A1{0, 0, 0}, B1{1, 0, 0};
  struct Case {
    const char* name;
    CVector3D A1, B1, A2, B2;
    int result;
    CVector3D on1, on2;
  } const cases[] = {
      {"crossing", A1, B1, {3, -1, 0}, {3, 2, 0}, 1, {3, 0, 0}, {3, 0, 0}},
      {"skew, 1 m apart", A1, B1, {3, -1, 1}, {3, 2, 1}, 2, {3, 0, 0}, {3, 0, 1}},
      {"0.03 m apart: meeting", A1, B1, {3, -1, 0.03}, {3, 2, 0.03}, 1, {3, 0, 0}, {3, 0, 0.03}},
      {"0.032 m apart: not meeting", A1, B1, {3, -1, 0.032}, {3, 2, 0.032}, 2, {3, 0, 0}, {3, 0, 0.032}},
      {"slanted", {0, 0, 0}, {1, 1, 1}, {2, 0, 0}, {2, 0, 5}, 2, {1, 1, 1}, {2, 0, 1}},
      {"parallel", A1, B1, {0, 1, 0}, {-4, 1, 0}, 0, kUntouched, kUntouched},
      {"first line has no direction", A1, A1, {3, -1, 0}, {3, 2, 0}, 0, kUntouched, kUntouched},
      {"second line has no direction", A1, B1, {3, -1, 0}, {3, -1, 0}, 0, kUntouched, kUntouched},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Seeding with kUntouched lets the 0 cases prove that nothing was written.
    CVector3D out[2] = {kUntouched, kUntouched};
    EXPECT_EQ(GetClosestPointsOfLines(out, c.A1, c.B1, c.A2, c.B2), c.result);
    EXPECT_TRUE(Near(out[0], c.on1));
    EXPECT_TRUE(Near(out[1], c.on2));
  }
}

// For the plane z = x, the distance from (2,0,0) is |x−z|/√2 = √2. Its foot is (1,0,1), and its
// mirror image is (0,0,2). Collinear points give distance 0, and both the projection and the
// mirror image return P unchanged.
TEST(Vector3DTest, DistanceProjectionAndMirrorInPlane) {
  // The plane z = x.
  const CVector3D sloped[3] = {{0, 0, 0}, {1, 0, 1}, {0, 1, 0}};
  const CVector3D collinear[3] = {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}};
  struct Case {
    const char* name;
    const CVector3D* pts;
    CVector3D P;
    double distance;
    CVector3D projection, image;
  } const cases[] = {
      {"below", sloped, {2, 0, 0}, kSqrt2, {1, 0, 1}, {0, 0, 2}},
      {"above", sloped, {0, 7, 2}, kSqrt2, {1, 7, 1}, {2, 7, 0}},
      {"in the plane", sloped, {3, -4, 3}, 0.0, {3, -4, 3}, {3, -4, 3}},
      {"collinear points span no plane", collinear, {5, 0, 1}, 0.0, {5, 0, 1}, {5, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(Near(GetDistanceToPlane(c.P, c.pts), c.distance));
    EXPECT_TRUE(Near(CVector3D::ProjectOntoPlane(c.P, c.pts), c.projection));
    EXPECT_TRUE(Near(CVector3D::MirrorInPlane(c.P, c.pts), c.image));
  }
}

// A point counts as inside if it is within the face, including its edges and corners, extended by
// the margin m. A point up to m above the floor or in front of the wall is accepted. A point 2 mm
// below the floor is rejected even with m = 1. On an edge with m = 0, the point is rejected, yet
// the centre with m = 0 is accepted.
TEST(Vector3DTest, IsInQuadrilateral) {
  const CVector3D floorA{0, 0, 0}, floorB{1, 0, 0}, floorC{1, 1, 0}, floorD{0, 1, 0};
  // A vertical wall face in the plane y = 0.
  const CVector3D wallA{0, 0, 0}, wallB{4, 0, 0}, wallC{4, 0, 3}, wallD{0, 0, 3};
  struct Case {
    const char* name;
    CVector3D A, B, C, D, P;
    double m;
    int inside;
  } const cases[] = {
      // The centre lies on a diagonal, an edge of each of the first four triangles.
      {"centre", floorA, floorB, floorC, floorD, {0.5, 0.5, 0}, 0.001, 1},
      {"centre, no margin", floorA, floorB, floorC, floorD, {0.5, 0.5, 0}, 0.0, 1},
      {"on an edge", floorA, floorB, floorC, floorD, {0.5, 0, 0}, 0.001, 1},
      {"on an edge, no margin", floorA, floorB, floorC, floorD, {0.5, 0, 0}, 0.0, 0},
      {"a corner", floorA, floorB, floorC, floorD, {1, 1, 0}, 0.001, 1},
      {"just outside an edge, within the margin", floorA, floorB, floorC, floorD, {0.5, -0.0005, 0}, 0.001, 1},
      {"outside an edge", floorA, floorB, floorC, floorD, {0.5, -0.01, 0}, 0.001, 0},
      {"0.5 mm above", floorA, floorB, floorC, floorD, {0.5, 0.5, 0.0005}, 0.001, 1},
      {"2 mm above", floorA, floorB, floorC, floorD, {0.5, 0.5, 0.002}, 0.001, 0},
      {"2 mm below, margin irrelevant", floorA, floorB, floorC, floorD, {0.2, 0.3, -0.002}, 1.0, 0},
      {"wall, inside", wallA, wallB, wallC, wallD, {1, 0, 2.5}, 0.001, 1},
      {"wall, 0.5 mm in front", wallA, wallB, wallC, wallD, {2, 0.0005, 1.5}, 0.001, 1},
      {"wall, 2 mm in front", wallA, wallB, wallC, wallD, {2, 0.002, 1.5}, 0.001, 0},
      {"wall, beyond its end", wallA, wallB, wallC, wallD, {5, 0, 1.5}, 0.001, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.A.IsInQuadrilateral(c.B, c.C, c.D, c.P, c.m), c.inside);
  }
}

// OffsetHorizontal moves P in plan, perpendicular to AB, by a; positive a goes to the left and z
// is kept. OffsetAlongSlopeNormal moves P along the normal to AB within its vertical plane. For AB
// = (10,0,5), that normal is (-0.5,0,1)/√1.25. A vertical AB has no plan direction, so neither
// function moves P.
TEST(Vector3DTest, HorizontalAndSlopeOffsets) {
  struct Case {
    const char* name;
    CVector3D A, B, P;
    double a;
    CVector3D horizontal, slope;
  } const cases[] = {
      {"along x, to the left", {0, 0, 0}, {10, 0, 5}, {3, 3, 7}, 2, {3, 5, 7},
       CVector3D(3, 3, 7) + 2 / std::sqrt(1.25) * CVector3D(-0.5, 0, 1)},
      {"along x, to the right", {0, 0, 0}, {10, 0, 0}, {3, 3, 7}, -2, {3, 1, 7}, {3, 3, 5}},
      {"along y, level", {0, 0, 0}, {0, 5, 0}, {1, 1, 1}, 1, {0, 1, 1}, {1, 1, 2}},
      {"45 degree slope", {0, 0, 0}, {1, 0, 1}, {0, 0, 0}, kSqrt2, {0, kSqrt2, 0}, {-1, 0, 1}},
      {"vertical: no move", {1, 1, 0}, {1, 1, 5}, {3, 4, 5}, 2, {3, 4, 5}, {3, 4, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(Near(CVector3D::OffsetHorizontal(c.A, c.B, c.P, c.a), c.horizontal));
    EXPECT_TRUE(Near(CVector3D::OffsetAlongSlopeNormal(c.A, c.B, c.P, c.a), c.slope));

    // OffsetSegmentHorizontal must give exactly what OffsetHorizontal gives for each end.
    CVector3D outA{-99, -99, -99}, outB{-99, -99, -99};
    c.A.OffsetSegmentHorizontal(c.B, c.a, outA, outB);
    EXPECT_TRUE(Near(outA, CVector3D::OffsetHorizontal(c.A, c.B, c.A, c.a)));
    EXPECT_TRUE(Near(outB, CVector3D::OffsetHorizontal(c.A, c.B, c.B, c.a)));
  }
}

// The outputs alias both inputs. B still moves using the original direction (0,10,1), so it shifts
// 3 to the left (−x) just like A.
TEST(Vector3DTest, OffsetSegmentHorizontalInPlace) {
  CVector3D A{0, 0, 1}, B{0, 10, 2};
  A.OffsetSegmentHorizontal(B, 3, A, B);
  EXPECT_TRUE(Near(A, {-3, 0, 1}));
  EXPECT_TRUE(Near(B, {-3, 10, 2}));
}

// The result is 2 when Q lies behind S and 0 when Q is farther from S than the segment's length,
// even if its projection falls inside. Otherwise it is 1. (4,5,6) is √50 ≈ 7.1 from S, giving 1.
// (9,1,8) is √113 ≈ 10.6 from S, giving 0.
TEST(Vector3DTest, PositionOnSegment) {
  const CVector3D S{1, 1, 1}, E{1, 1, 11};
  struct Case {
    CVector3D Q;
    int position;
  } const cases[] = {
      {E, 1},
      {S, 1},
      {{1, 1, 0.999}, 2},
      {{1, 1, 11.001}, 0},
      {{4, 5, 6}, 1},   // off the line, within the length
      {{9, 1, 8}, 0},   // abreast of the segment, farther from S than E
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.Q));
    EXPECT_EQ(S.GetPositionOnSegment(E, c.Q), c.position);
  }
}

// The height follows the plan parameter of Q on AB, and Q's own z is ignored. In the slanted case,
// (Q−A)·d/d·d = (1.5·3+2·4)/25 = 0.5, so z = 2 + 0.5·10 = 7. When the ends coincide in plan, A's
// height is used.
TEST(Vector3DTest, HeightOnLineInterpolatesAndExtrapolatesInPlan) {
  const CVector3D A{0, 0, 0}, B{10, 0, 1};
  struct Case {
    const char* name;
    CVector3D A, B, Q;
    double height;
  } const cases[] = {
      {"middle", A, B, {5, 0, 100}, 0.5},
      {"behind A", A, B, {-5, 0, 100}, -0.5},
      {"beyond B", A, B, {15, 0, 100}, 1.5},
      {"at A", A, B, {0, 0, 100}, 0.0},
      {"at B", A, B, {10, 0, 100}, 1.0},
      {"abreast of the middle", A, B, {5, 7, 100}, 0.5},
      {"slanted", {1, 1, 2}, {4, 5, 12}, {2.5, 3, 0}, 7.0},
      {"ends coincide in plan", {2, 2, 3}, {2, 2, 9}, {5, 5, 0}, 3.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(Near(GetHeightOnLine(c.A, c.B, c.Q), c.height));
  }
  // At an end the height is that end's own, with no rounding.
  // (Interpolating to B here would round to -7.700000000000001.)
  const CVector3D A2{-9.4, -0.7, 8.9}, B2{3.0, 8.0, -7.7};
  // EXPECT_EQ compares exactly, not with Near.
  EXPECT_EQ(GetHeightOnLine(A2, B2, B2), -7.7);
  EXPECT_EQ(GetHeightOnLine(A2, B2, A2), 8.9);
}

// GetCollinearOverlap returns 1 and writes the shared part in S→E order, or returns 0 and leaves
// out1 and out2 alone. It also swaps B and C so that they run the same way as S→E. In the sloped
// case, B and C become (1,2,2),(3,6,6), and the overlap is (1,2,2) to E. A first segment of no
// length returns 0.
TEST(Vector3DTest, CollinearOverlap) {
  const CVector3D kUntouched{-99, -99, -99};
  const CVector3D S{0, 0, 0}, E{10, 0, 0};
  struct Case {
    const char* name;
    CVector3D S, E, B, C;
    int result;
    CVector3D out1, out2;
    CVector3D B2, C2;  // B and C afterwards
  } const cases[] = {
      {"reversed, overlapping the end", S, E, {12, 0, 0}, {5, 0, 0}, 1, {5, 0, 0}, {10, 0, 0}, {5, 0, 0}, {12, 0, 0}},
      {"disjoint", S, E, {11, 0, 0}, {20, 0, 0}, 0, kUntouched, kUntouched, {11, 0, 0}, {20, 0, 0}},
      {"sharing an end", S, E, {-3, 0, 0}, {0, 0, 0}, 1, {0, 0, 0}, {0, 0, 0}, {-3, 0, 0}, {0, 0, 0}},
      {"overlapping the start", S, E, {3, 0, 0}, {-5, 0, 0}, 1, {0, 0, 0}, {3, 0, 0}, {-5, 0, 0}, {3, 0, 0}},
      {"first of no length", {4, 0, 0}, {4, 0, 0}, {0, 0, 0}, {10, 0, 0}, 0, kUntouched, kUntouched, {0, 0, 0},
       {10, 0, 0}},
      {"sloped", {0, 0, 0}, {2, 4, 4}, {3, 6, 6}, {1, 2, 2}, 1, {1, 2, 2}, {2, 4, 4}, {1, 2, 2}, {3, 6, 6}},
      // The rounded cosine of the two directions lies just past -1.
      {"reversed inside, rounding", S, {0.5, 1.7, 0.3}, {0.4, 1.36, 0.24}, S, 1, S, {0.4, 1.36, 0.24}, S,
       {0.4, 1.36, 0.24}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The function may reorder B and C, so they are copied out of the const case.
    CVector3D B = c.B, C = c.C, out1 = kUntouched, out2 = kUntouched;
    EXPECT_EQ(c.S.GetCollinearOverlap(c.E, B, C, out1, out2), c.result);
    EXPECT_TRUE(Near(out1, c.out1));
    EXPECT_TRUE(Near(out2, c.out2));
    EXPECT_EQ(B, c.B2);
    EXPECT_EQ(C, c.C2);
  }
}

}  // namespace
