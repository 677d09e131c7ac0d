#include "model/Boxes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include "model/Vector3D.h"

namespace {

CSpaceBox Box(const CVector3D& lo, const CVector3D& hi) {
  CSpaceBox box;
  box.Add(lo);
  box.Add(hi);
  return box;
}

// The distance from the segment P-Q to the box, by a fine walk along the
// segment and a golden-section search around its nearest step (the distance
// is convex along the segment).
double DistanceToBox(const CSpaceBox& box, const CVector3D& P, const CVector3D& Q) {
  auto at = [&](double t) { return box.GetDistanceTo(P + t * (Q - P)); };
  double lo = 0.0, hi = 1.0;
  for (int i = 0; i < 200; ++i) {
    const double a = lo + (hi - lo) * 0.381966, b = hi - (hi - lo) * 0.381966;
    (at(a) < at(b) ? hi : lo) = at(a) < at(b) ? b : a;
  }
  return std::min({at(0.0), at(1.0), at(0.5 * (lo + hi))});
}

TEST(Boxes, ASegmentIsNearABoxWithinTheSlack) {
  const CSpaceBox box = Box({0, 0, 0}, {2, 1, 3});
  const double off = 10 * kBoxSlack;
  struct Case {
    const char* what;
    CVector3D P, Q;
    bool near;
  } cases[] = {
      {"through the box", {-5, 0.5, 1}, {5, 0.5, 1}, true},
      {"ending inside", {1, 0.5, 1}, {9, 9, 9}, true},
      {"a point inside", {1, 0.5, 1}, {1, 0.5, 1}, true},
      {"along a face", {-5, 1, 1}, {5, 1, 1}, true},
      {"along a face, within the slack", {-5, 1 + 0.5 * kBoxSlack, 1}, {5, 1 + 0.5 * kBoxSlack, 1}, true},
      {"along a face, beyond the slack", {-5, 1 + off, 1}, {5, 1 + off, 1}, false},
      {"stopping short of the box", {-5, 0.5, 1}, {-off, 0.5, 1}, false},
      // The boxes of these segments hold the box's corner; only the axes
      // across the segment part them.
      {"past a corner, beyond the slack", {2 + 1 + off, 0, 1}, {2, 1 + 1 + off, 1}, false},
      {"past a corner, touching it", {2 + 1, -1, 1}, {2 - 1, 1 + 1, 1}, true},
      {"diagonally past the top corner", {2 + 2 + off, 1, 3}, {2, 1, 3 + 2 + off}, false},
      {"a point beside", {2 + off, 0.5, 1}, {2 + off, 0.5, 1}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(box.NearSegment(c.P, c.Q), c.near);
    EXPECT_EQ(box.NearSegment(c.Q, c.P), c.near);
  }
  // Not a number anywhere: never taken as apart.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_TRUE(box.NearSegment({nan, 0, 0}, {5, 0.5, 1}));
}

// Far from the origin and for segments of every length, the test never
// parts a segment from a box it comes within rounding of, and never keeps
// one well beyond the slack.
TEST(Boxes, ASegmentNearABoxAgreesWithItsDistance) {
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  int near = 0, apart = 0;
  for (int i = 0; i < 20000; ++i) {
    const CVector3D centre{1000 * unit(random), 1000 * unit(random), 10 * unit(random)};
    const CVector3D half{std::fabs(unit(random)), std::fabs(unit(random)), 3 * std::fabs(unit(random))};
    const CSpaceBox box = Box(centre - half, centre + half);
    const double length = std::pow(10.0, 3 * unit(random));
    const CVector3D P = centre + 2 * CVector3D{unit(random), unit(random), unit(random)};
    const CVector3D Q = P + length * CVector3D{unit(random), unit(random), unit(random)};
    const double d = DistanceToBox(box, P, Q);
    if (d <= 1e-9) {
      ++near;
      EXPECT_TRUE(box.NearSegment(P, Q)) << i;
    } else if (d > 2 * kBoxSlack) {
      ++apart;
      EXPECT_FALSE(box.NearSegment(P, Q)) << i;
    }
  }
  EXPECT_GT(near, 1000);
  EXPECT_GT(apart, 1000);
}

}  // namespace
