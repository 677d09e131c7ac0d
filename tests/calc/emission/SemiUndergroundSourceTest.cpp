// Semi-underground sections: the coefficients of the opening's directivity
// and the virtual source in the opening with its two angles.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "model/Band.h"
#include "model/CanalRoad.h"
#include "model/Enums.h"
#include "model/GeometryTestUtil.h"
#include "model/Polyline.h"
#include "model/Road.h"

namespace {

using geometry_test::Near;

constexpr double kDegree = std::numbers::pi / 180;

CCanalRoad Section(double depth, double opening, double overhang, double absorption) {
  CCanalRoad section;
  section.m_dStart = 0;
  section.m_dEnd = 100;
  section.m_dDepth = depth;
  section.m_dOpeningWidth = opening;
  section.m_dOverhangThickness = overhang;
  section.m_surfaceAbsorption = MakeUniformBand(absorption);
  return section;
}

TEST(SemiUndergroundCoefficients, ChosenByWidthOverhangOpeningRatioAndSurface) {
  struct Case {
    const char* what;
    double width, opening, overhang, absorption;
    double q[4];
  } cases[] = {
      // 24 m is nearer 20; 8 / 24 = 0.333 with overhang 1 is nearest 0.375.
      {"20, 1, 37.5", 24, 8, 1, 0, {0.15, 1.2, 1.7, 1.45}},
      // The same with overhang 2.5 (a tie, class 4) is ratio class 33, which
      // has no row for width 20: the ratio-50 row.
      {"20, 4, 33 -> 50", 24, 8, 2.5, 0, {0.13, 1.2, 2.0, 1.4}},
      // 25 m is a tie: width class 30; 8.333 / 25 = 0.333.
      {"30, 4, 33", 25, 25.0 / 3, 2.5, 0, {0.12, 1.2, 2.0, 1.42}},
      {"30, 4, 33 absorbing", 25, 25.0 / 3, 2.5, 0.3, {0.03, 1.9, 1.0, 2.99}},
      // Overhang 1 makes it ratio class 37.5, which has no row for width 30.
      {"30, 1, 37.5 -> 50", 25, 25.0 / 3, 1, 0, {0.15, 1.0, 2.0, 1.2}},
      {"20, 1, 25 absorbing", 24, 6, 1, 0.05, {0.05, 2.0, 1.2, 2.68}},
      // 0.04 is not above 0.04: reflecting.
      {"20, 1, 25 at 0.04", 24, 6, 1, 0.04, {0.15, 1.4, 1.7, 1.61}},
      {"20, 4, 50 absorbing", 10, 5, 4, 0.5, {0.03, 2.1, 0.9, 3.15}},
      {"30, 4, 50", 30, 15, 4, 0, {0.12, 1.0, 2.0, 1.25}},
      // 0.29 is nearer 0.25 than 0.33.
      {"30, 4, 25", 30, 8.7, 3, 0.2, {0.12, 1.6, 2.2, 1.65}},
  };
  for (const Case& c : cases) {
    double q[4] = {-1, -1, -1, -1};
    Section(5, c.opening, c.overhang, c.absorption)
        .GetDirectivityCoefficients(c.width, EPavementKind::Porous, q[0], q[1], q[2], q[3]);
    for (int k = 0; k < 4; ++k) EXPECT_DOUBLE_EQ(q[k], c.q[k]) << c.what << " q" << k + 1;
  }
}

// The opening line of a road 3 m left of a straight ground line along +x,
// 1 m up, in a cut 5 m deep: y = 3, z = 6.
class VirtualSource : public ::testing::Test {
 protected:
  VirtualSource() {
    m_line.m_points = {{0, 0, 0}, {100, 0, 0}};
    m_road.m_dHorizontalOffset = 3;
    m_road.m_dVerticalOffset = 1;
  }

  bool Place(const CVector3D& source, const CVector3D& target) {
    return m_section.GetVirtualSourcePosition(m_line, m_road, source, target, m_at, m_theta1, m_theta2);
  }

  CPolyline m_line;
  CRoad m_road;
  CCanalRoad m_section = Section(5, 4, 1, 0);
  CVector3D m_at;
  double m_theta1 = -1, m_theta2 = -1;
};

TEST_F(VirtualSource, StandsOnTheOpeningAboveTheVehicle) {
  ASSERT_TRUE(Place({40, 1.5, 1.01}, {40, 3, 50}));
  EXPECT_TRUE(Near(m_at, {40, 3, 6.01}));
  EXPECT_TRUE(Near(m_theta1, 0));
}

TEST_F(VirtualSource, AnglesFromTheVerticalAndAlongTheRoadEitherWay) {
  const CVector3D source{40, 1.5, 1.01};
  struct Case {
    CVector3D target;
    double theta1, theta2;  // degrees
  } cases[] = {
      // 10 m ahead and 10 m up: 45 degrees from the vertical, along the road.
      {{50, 3, 16.01}, 45, 0},
      // Level with the opening, straight across.
      {{40, 13, 6.01}, 90, 90},
      // Behind and across at 150 degrees from the road's direction, 20 m
      // up: the bearing folds to 180 - 150 = 30.
      {{40 - 10 * std::sqrt(3.0), 13, 26.01}, 45, 30},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(Place(source, c.target));
    EXPECT_NEAR(m_theta1, c.theta1 * kDegree, 1e-9) << c.target.x;
    // The virtual source stands 0.01 m above the plane the bearing is
    // measured in.
    EXPECT_NEAR(m_theta2, c.theta2 * kDegree, 1e-3) << c.target.x;
  }
}

TEST_F(VirtualSource, NearestPointOfTheOpeningLineWhereNoFootLiesOnIt) {
  // A left turn at (100, 0): the opening runs (0, 3, 6) - (97, 3, 6) -
  // (97, 100, 6), 3 m inside the bend. Each target lies 20 m along the
  // expected segment and 20 m above the virtual source: theta1 45 degrees,
  // theta2 0 (the source stands 0.01 m above the plane of the bearing).
  const CPolyline straight = m_line;
  CPolyline bend;
  bend.m_points = {{0, 0, 0}, {100, 0, 0}, {100, 100, 0}};
  struct Case {
    const char* what;
    const CPolyline* line;
    CVector3D source, at, target;
  } cases[] = {
      // Beyond both segments next to the vertex (x > 97, y < 3): the vertex,
      // bearing along the first segment.
      {"inside the bend", &bend, {99, 1.5, 1.01}, {97, 3, 6.01}, {117, 3, 26.01}},
      // Just past y = 3 the foot lies on the second segment.
      {"past the vertex", &bend, {98.5, 3.5, 1.01}, {97, 3.5, 6.01}, {97, 23.5, 26.01}},
      {"beyond the end", &straight, {120, 1.5, 1.01}, {100, 3, 6.01}, {120, 3, 26.01}},
      {"before the start", &straight, {-5, 1.5, 1.01}, {0, 3, 6.01}, {20, 3, 26.01}},
  };
  for (const Case& c : cases) {
    m_line = *c.line;
    ASSERT_TRUE(Place(c.source, c.target)) << c.what;
    EXPECT_TRUE(Near(m_at, c.at)) << c.what;
    EXPECT_NEAR(m_theta1, 45 * kDegree, 1e-9) << c.what;
    EXPECT_NEAR(m_theta2, 0, 1e-3) << c.what;
  }
  // Without a segment there is no opening line.
  m_line.m_points = {{0, 0, 0}};
  EXPECT_FALSE(Place({0, 1.5, 1.01}, {40, 30, 2}));
}

}  // namespace
