/*
 * Checks IntersectSegmentPlane against the plane z = 2, given both by coefficients and by a
 * downward normal through a point, for segments that cross it, stay on one side, lie in it, or end
 * on or near it.
 */
#include "model/Plane.h"

#include <gtest/gtest.h>

#include <string>

#include "GeometryTestUtil.h"

namespace {

using geometry_test::Near;

TEST(PlaneTest, IntersectSegmentPlane) {
  // Sentinel: a case expecting 0 checks that the output point is left as it was.
  const CVector3D kUntouched{-99, -99, -99};
  const CPlane up(0, 0, 1, 2);                // z = 2
  const CPlane down(-kUnitZ3D, {7, -1, 2});   // the same plane, facing down
  struct Case {
    const char* name;
    CVector3D P, Q;
    int result;
    CVector3D out;
  } const cases[] = {
      {"crossing", {0, 0, 0}, {4, 0, 4}, 1, {2, 0, 2}},
      {"crossing downward, off centre", {1, 1, 5}, {1, 4, 1}, 1, {1, 3.25, 2}},
      {"both above", {0, 0, 3}, {1, 1, 9}, 0, kUntouched},
      {"both below", {0, 0, 1.9}, {5, 5, -1}, 0, kUntouched},
      {"in the plane", {0, 0, 2}, {5, 5, 2}, 0, kUntouched},
      {"within the tolerance of the plane", {0, 0, 2 + 5e-7}, {5, 5, 2 - 5e-7}, 0, kUntouched},
      {"start on the plane", {0.7, -3.3, 2.0}, {9, 9, 9}, 1, {0.7, -3.3, 2.0}},
      {"end within the tolerance", {0.7, -3.3, -5.1}, {0.1, 0.2, 2.0000003}, 1, {0.1, 0.2, 2.0000003}},
      {"start within the tolerance, end above", {0.7, -3.3, 1.9999995}, {1, 1, 7}, 1, {0.7, -3.3, 1.9999995}},
      {"end just beyond the tolerance, same side", {0, 0, 5}, {1, 1, 2.000002}, 0, kUntouched},
  };
  // In the off-centre case z falls from 5 to 1, so the crossing is 3/4 of the way along and y = 1
  // + 0.75 * 3 = 3.25.
  for (const Case& c : cases) {
    // Each case runs against both facings, so the result must not depend on the sign of the
    // normal.
    for (const CPlane& plane : {up, down}) {
      SCOPED_TRACE(std::string(c.name) + (plane == up ? ", facing up" : ", facing down"));
      CVector3D out = kUntouched;
      EXPECT_EQ(IntersectSegmentPlane(out, c.P, c.Q, plane), c.result);
      EXPECT_TRUE(Near(out, c.out));
    }
  }

  // An end on the plane is handed back as it is, without rounding.
  CVector3D out;
  const CVector3D P{0.7, -3.3, -5.1}, Q{0.1, 0.2, 2.0000003};
  ASSERT_EQ(IntersectSegmentPlane(out, P, Q, up), 1);
  EXPECT_EQ(out, Q);
}

}  // namespace
