#pragma once
// Faces and checks shared by the route, reflection and path search tests.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>

#include "calc/propagation/RectObstacle.h"
#include "model/GeometryTestUtil.h"
#include "model/Vector3D.h"

namespace test_faces {

// An upright face in the plane x = x0, from y0 to y1 (y0 < y1) and from
// height low to high. Corners (x0, y0, high), (x0, y1, high), (x0, y1, low),
// (x0, y0, low): edge 0 is the top edge (y0 -> y1), edge 1 the side at y1,
// edge 2 the bottom, edge 3 the side at y0. Side 1 faces -x. Default flags:
// edge 0 diffracts from both sides.
inline CRectObstacle UprightAtX(double x0, double y0, double y1, double low, double high) {
  CRectObstacle f;
  f.m_rect = CMyRect({x0, y0, high}, {x0, y1, high}, {x0, y1, low});
  return f;
}

// The same in the plane y = y0, from x0 to x1 (x0 < x1). Side 1 faces +y.
inline CRectObstacle UprightAtY(double y0, double x0, double x1, double low, double high) {
  CRectObstacle f;
  f.m_rect = CMyRect({x0, y0, high}, {x1, y0, high}, {x1, y0, low});
  return f;
}

// Sets the direct-sound flags of both sides to the given edges only.
inline void SetDiffractionEdges(CRectObstacle& f, std::initializer_list<int> edges) {
  for (int k = 0; k < 4; ++k) f.m_bLeftDiffraction[k] = f.m_bRightDiffraction[k] = 0;
  for (int k : edges) f.m_bLeftDiffraction[k] = f.m_bRightDiffraction[k] = 1;
}

inline ::testing::AssertionResult Near(const CVector3D& actual, const CVector3D& expected, double tolerance = 1e-9) {
  if (std::fabs(actual.x - expected.x) <= tolerance && std::fabs(actual.y - expected.y) <= tolerance &&
      std::fabs(actual.z - expected.z) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got " << ::testing::PrintToString(actual) << ", expected "
                                       << ::testing::PrintToString(expected);
}

}  // namespace test_faces
