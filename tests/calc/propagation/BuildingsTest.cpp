#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "calc/BreakdownCapture.h"
#include "calc/propagation/Buildings.h"
#include "calc/propagation/RectObstacle.h"
#include "calc/SceneFacesTestUtil.h"
#include "model/Building.h"
#include "model/PlanPolygon.h"
#include "model/PredictivePoint.h"
#include "model/Vertex2D.h"

using scene_faces_test::Box;
using scene_faces_test::ExpectCorners;
using scene_faces_test::Point;

namespace {

// The square 0..10 by 0..10, 6 m high; edges 0 (y = 0), 1 (x = 10),
// 2 (y = 10), 3 (x = 0).
CBuilding Square() { return Box(0, 0, 10, 10, 6); }

struct SegmentCase {
  const char* what;
  CVertex2D a, b;
  int expected;
};

// Each segment of the table both ways through the building.
void ExpectSegmentsThrough(const CBuilding& building, std::initializer_list<SegmentCase> cases) {
  for (const SegmentCase& c : cases) {
    EXPECT_EQ(building.IsSegmentThrough(c.a, c.b), c.expected) << c.what;
    EXPECT_EQ(building.IsSegmentThrough(c.b, c.a), c.expected) << c.what << ", reversed";
  }
}

TEST(Buildings, SegmentThroughTheBuilding) {
  ExpectSegmentsThrough(Square(), {
      {"through two opposite walls", {-5, 5}, {15, 5}, 1},
      {"grazing a corner", {-5, 5}, {5, -5}, 0},
      {"along a wall's line", {-20, 0}, {30, 0}, 0},
      {"along a wall, 5 mm off it", {2, 0.005}, {8, 0.005}, 0},
      {"beside it, ends on two walls' lines", {-20, 0}, {-20, 10}, 0},
      {"from inside out", {5, 5}, {15, 5}, 1},
      {"out to 2 cm beyond a wall", {5, 5}, {10.02, 5}, 1},
      {"from wall to wall", {0, 5}, {10, 5}, 1},
      {"up to a wall from outside", {-5, 5}, {0, 5}, 0},
      {"wholly outside", {20, 20}, {30, 30}, 0},
      {"a single point outside", {20, 20}, {20, 20}, 0},
      {"a single point inside", {5, 5}, {5, 5}, 1},
  });
}

TEST(Buildings, SegmentThroughACornerMeetsBothWallsThere) {
  // The building x -7.3..-3.2, y 35.4..37.4 seen from A = (0, 50): the ray
  // through its corner (-7.3, 37.4) runs along (-7.3, -12.6) and only
  // touches it. Rounding finds that crossing on one wall alone for the ends
  // (-10.95, 31.1) and (-21.9, 12.2), 1.5 and 3 times that vector from A;
  // a lone crossing must not count as passing through.
  ExpectSegmentsThrough(Box(-7.3, 35.4, -3.2, 37.4, 8), {
      {"exactly through the corner", {0, 50}, {-10.95, 31.1}, 0},
      {"exactly through the corner, farther on", {0, 50}, {-21.9, 12.2}, 0},
      {"a hair outside the corner", {0, 50}, {-10.95 - 1e-12, 31.1}, 0},
      // Meets y = 37.4 and x = -7.3 within 1e-12 m of the corner: one point.
      {"a hair inside the corner", {0, 50}, {-10.95 + 1e-12, 31.1}, 0},
      {"a micrometre outside", {0, 50}, {-10.95 - 1e-6, 31.1}, 0},
      {"a micrometre inside", {0, 50}, {-10.95 + 1e-6, 31.1}, 0},
      // Towards (-10.8, 31.1): y = 37.4 at x = -7.2, x = -7.3 at
      // y = 50 - 18.9 * 7.3 / 10.8 = 37.225; 0.2 m apart.
      {"cutting the corner off", {0, 50}, {-10.8, 31.1}, 1},
      // Along the diagonal (4.1, 2) through the corners (-3.2, 37.4) and
      // (-7.3, 35.4): in at one corner, out at the other.
      {"along the diagonal", {0.9, 39.4}, {-11.4, 33.4}, 1},
      {"in through a corner to the middle", {0.9, 39.4}, {-5.25, 36.4}, 1},
  });
}

TEST(Buildings, AreaInAQuadrilateral) {
  EXPECT_DOUBLE_EQ(Square().GetAreaInQuadrilateral({5, 5}, {20, 5}, {20, 20}, {5, 20}), 25.0);
  EXPECT_DOUBLE_EQ(Square().GetAreaInQuadrilateral({10, 0}, {20, 0}, {20, 10}, {10, 10}), 0.0);
}

// The shapes of the footprints placed beside the quadrilaterals below.
enum class EFootprint {
  Rectangle,  // size by 0.6 of it
  Dart,       // a concave one: its third corner turns in
  Crossed,    // crossing itself
  Tiny,       // a thousandth of the size square
  Sliver,     // size long, 0.1 mm wide
  Flat,       // its corners on one line: no area
  kCount,
};

// The footprint of the shape and size [m], corner 0 at the origin, turned
// by angle.
CBuilding MakeFootprint(EFootprint shape, double size, double angle) {
  const CVertex2D u{std::cos(angle), std::sin(angle)};
  const CVertex2D v{-u.y, u.x};
  std::array<CVertex2D, 4> c;
  switch (shape) {
    case EFootprint::Rectangle: c = {CVertex2D{}, size * u, size * u + 0.6 * size * v, 0.6 * size * v}; break;
    case EFootprint::Dart: c = {CVertex2D{}, size * u, 0.3 * size * (u + v), size * v}; break;
    case EFootprint::Crossed: c = {CVertex2D{}, size * (u + v), size * u, size * v}; break;
    case EFootprint::Tiny: c = {CVertex2D{}, 1e-3 * size * u, 1e-3 * size * (u + v), 1e-3 * size * v}; break;
    case EFootprint::Sliver: c = {CVertex2D{}, size * u, size * u + 1e-4 * v, 1e-4 * v}; break;
    default: c = {CVertex2D{}, 0.3 * size * u, size * u, 0.6 * size * u}; break;
  }
  CBuilding b;
  b.m_dHeight = 7;
  for (std::size_t i = 0; i < 4; ++i) b.m_corners[i] = c[i];
  return b;
}

// Strips as the methods lay them (15 m wide, from a source to a point 1 cm
// to 400 m away, turned any way, up to 1 000 km from the origin) and, now
// and then, a quadrilateral of any shape; beside them footprints of every
// shape, placed outside the line of one of its edges at a gap from -1 mm
// (reaching in) to 50 m, beside the edge or beyond its ends. Wherever the
// test finds a footprint apart, it has no area in the quadrilateral and no
// common area with it; and a footprint a centimetre or more outside the
// line of an edge of a strip is found apart.
TEST(Buildings, FootprintsFoundApartFromAQuadrilateralHaveNoAreaInIt) {
  std::mt19937_64 random(17);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const double gaps[] = {-1e-3, -1e-6, -1e-9, 0, 1e-9, 1e-7, 1e-6, 1e-4, 1e-2, 1, 50};
  std::size_t apart = 0, apartWithin1um = 0, withArea = 0;
  for (int n = 0; n < 10000; ++n) {
    const double far = std::pow(10.0, 6 * unit(random));
    const CVertex2D s{far * (2 * unit(random) - 1), far * (2 * unit(random) - 1)};
    const double heading = 2 * std::numbers::pi * unit(random);
    const CVertex2D d{std::cos(heading), std::sin(heading)};
    const CVertex2D across{-d.y, d.x};
    const CVertex2D p = s + std::pow(10.0, -2 + 4.6 * unit(random)) * d;
    const bool strip = n % 8 != 0;
    std::array<CVertex2D, 4> q{s + 7.5 * across, s - 7.5 * across, p - 7.5 * across, p + 7.5 * across};
    if (!strip)
      for (CVertex2D& corner : q) corner = s + CVertex2D{40 * unit(random) - 20, 40 * unit(random) - 20};

    const auto shape = static_cast<EFootprint>(n % static_cast<int>(EFootprint::kCount));
    CBuilding b = MakeFootprint(shape, 4 + 16 * unit(random), 2 * std::numbers::pi * unit(random));
    // Outside the line of edge k (outward for a strip, whose corners run
    // counter-clockwise), at t along it, the nearest corner `gap` from the
    // line.
    const std::size_t k = static_cast<std::size_t>(n / 7) % 4;
    const double gap = gaps[static_cast<std::size_t>(n / 3) % std::size(gaps)];
    CVertex2D along = q[(k + 1) % 4] - q[k];
    along.Normalize();
    const CVertex2D out{along.y, -along.x};
    double nearest = std::numeric_limits<double>::infinity();
    for (const CVertex2D& c : b.m_corners) nearest = std::min(nearest, Dot(out, c));
    const CVertex2D at = q[k] + (1.4 * unit(random) - 0.2) * (q[(k + 1) % 4] - q[k]) + (gap - nearest) * out;
    for (CVertex2D& c : b.m_corners) c = c + at;

    SCOPED_TRACE(testing::Message() << "case " << n << ", gap " << gap);
    const CApartFromQuadrilateral test(q);
    const double area = b.GetAreaInQuadrilateral(q[0], q[1], q[2], q[3]);
    withArea += area > 0;
    if (test.IsApart(b.m_corners)) {
      ++apart;
      apartWithin1um += gap > 0 && gap <= 1e-6;
      EXPECT_EQ(area, 0.0);
      EXPECT_FALSE(HaveCommonArea(q, b.m_corners));
    } else {
      EXPECT_FALSE(strip && gap >= 1e-2);
    }
  }
  // Every kind of case was met, and footprints a micrometre or less
  // outside a line were found apart too.
  EXPECT_GT(apart, 5000u);
  EXPECT_GT(apartWithin1um, 1000u);
  EXPECT_GT(withArea, 1000u);
}

TEST(Buildings, CorridorFromTheSourceToBeyondThePoint) {
  // S = (0, 0), P = (50, 0), half width 7.5: the corridor (0, 7.5),
  // (0, -7.5), (57.5, -7.5), (57.5, 7.5).
  const std::vector<CBuilding> buildings = {
      Box(10, 2, 20, 12, 1),        // overlapping
      Box(10, 7.5, 20, 17.5, 2),    // touching its side
      Box(-10, -2, -2, 2, 3),       // behind the source
      Box(52, -1, 56, 1, 4),        // just beyond the point
  };
  std::vector<CBuilding> selected = SelectCorridorBuildings({0, 0, 1}, Point({50, 0, 1.5}), buildings);
  ASSERT_EQ(selected.size(), 2u);
  EXPECT_EQ(selected[0].m_dHeight, 1);
  EXPECT_EQ(selected[1].m_dHeight, 4);
  EXPECT_TRUE(SelectCorridorBuildings({15, 5, 1}, Point({15, 5, 9}), buildings).empty());
}

TEST(Buildings, CorridorKeepsABuildingAlongItsSide) {
  // A corridor 34.6 m wide turned by about 43 degrees, and a building that is
  // the corridor moved 34.1 m to its left (but for rounding): the building
  // reaches 0.5 m into the corridor over its whole length, and the short
  // sides of both lie on two common lines but for rounding. It must not be
  // lost.
  CPredictivePoint point = Point({15.941326094588707, 46.903011966446698, 1.2});
  point.m_dObstacleRectWidth = 34.6;
  CBuilding alongside;
  alongside.m_dHeight = 8;
  alongside.m_corners[0] = {-41.444681009914902, 63.607986932062801};
  alongside.m_corners[1] = {-17.809785414829868, 38.33840620326103};
  alongside.m_corners[2] = {17.100213395480093, 70.990082776817829};
  alongside.m_corners[3] = {-6.5346821996049407, 96.259663505619585};
  EXPECT_EQ(SelectCorridorBuildings({-6.3338823513203693, 26.068783190432427, 0.5}, point, {alongside}).size(), 1u);
}

TEST(Buildings, CrossedWallsBecomeFaces) {
  const CBuilding b = Square();
  std::vector<CRectObstacle> faces;
  b.GetCrossedWallObstacles({-5, 5, 100}, {15, 5, -100}, 2, faces);
  ASSERT_EQ(faces.size(), 2u);
  // Edge 1 (x = 10) and edge 3 (x = 0), from the ground at 2 to the roof at 8.
  ExpectCorners(faces[0], {{10, 0, 8}, {10, 10, 8}, {10, 10, 2}, {10, 0, 2}});
  ExpectCorners(faces[1], {{0, 10, 8}, {0, 0, 8}, {0, 0, 2}, {0, 10, 2}});
  for (const CRectObstacle& f : faces) {
    EXPECT_EQ(f.m_strName, u"建物障害物の壁");
    EXPECT_EQ(f.m_nKind, EObstacleKind::Face);
    EXPECT_EQ(f.m_nWallKind, EWallKind::KnifeEdge);
    EXPECT_EQ(f.m_bReflects1 + f.m_bReflects2, 0);
    // The roof edge diffracts from both sides, no other edge.
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(f.m_bLeftDiffraction[k], k == 0 ? 1 : 0);
      EXPECT_EQ(f.m_bRightDiffraction[k], k == 0 ? 1 : 0);
      EXPECT_EQ(f.m_bLeftReflDiffraction[k] + f.m_bRightReflDiffraction[k], 0);
    }
  }

  // Ending inside: the crossed wall and the one opposite.
  faces.clear();
  b.GetCrossedWallObstacles({5, 5, 0}, {15, 5, 0}, 0, faces);
  ASSERT_EQ(faces.size(), 2u);
  ExpectCorners(faces[0], {{10, 0, 6}, {10, 10, 6}, {10, 10, 0}, {10, 0, 0}});
  ExpectCorners(faces[1], {{0, 10, 6}, {0, 0, 6}, {0, 0, 0}, {0, 10, 0}});

  // Through a corner only: nothing crossed.
  faces.clear();
  b.GetCrossedWallObstacles({-5, 5, 0}, {5, -5, 0}, 0, faces);
  EXPECT_TRUE(faces.empty());
}

// A point 1.5 m up at (20, 5) whose breakdown is captured.
class SingleBuilding : public ::testing::Test {
 protected:
  CPredictivePoint m_point = Point({20, 5, 1.5});
  breakdown_capture::Capture m_capture{m_point};
};

TEST_F(SingleBuilding, BuildingAcrossTheLineOfSight) {
  // In the plane y = 5: S (-10, 1), roof edges E1 (0, 6) and E2 (10, 6),
  // R (20, 1.5), knife edges, c = 1.
  //   |SE1| = sqrt(125) = 11.180340, |E1R| = 20.5, |SR| = sqrt(900.25) =
  //   30.004166: d1 = 1.676174; |SE2| = sqrt(425) = 20.615528,
  //   |E2R| = sqrt(120.25) = 10.965856: d2 = 1.577218 < d1, so E1 leads;
  //   d21 = |E1E2| + |E2R| - |E1R| = 0.465856.
  //   dLdif(d1) = -20 - 10 log10(1.676174) = -22.243190;
  //   dLdif(d21) = -5 - 17 asinh(0.465856^0.415) = -16.487171.
  const double correction = Square().GetSingleBuildingCorrection({-10, 5, 1}, m_point, 0);
  EXPECT_NEAR(correction, -38.730361, 1e-5);
  EXPECT_EQ(m_capture.Bytes(), breakdown_capture::ToCp932("\r\n★単独建物周辺における騒音計算, 単独建物の回折補正量ΔＬbldg[dB]→, -38.73"));
}

struct CorrectionCase {
  const char* what;
  CBuilding building;
  CVector3D S, R;
  double expected;  // dB, from an independent calculation
};

// The single-building correction of each case, on flat ground at 0.
void ExpectCorrections(std::initializer_list<CorrectionCase> cases, double tolerance) {
  for (const CorrectionCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_NEAR(c.building.GetSingleBuildingCorrection(c.S, Point(c.R), 0), c.expected, tolerance);
  }
}

// Lines of sight across a building at a slant. Expected values from an
// independent calculation: the shortest route over the two roof edge lines
// found by a pattern search, then the two path differences and the chart
// formula as above.
TEST(Buildings, SingleBuildingCorrectionOffTheAxis) {
  ExpectCorrections({
      // One route, over the roof edges x = 0 and x = 10 at E1 (0, 3.782373,
      // 6) and E2 (10, 6.271003, 6): d1 = 1.622552, d21 = 0.451768.
      {"across two opposite walls", Square(), {-10, 1, 1}, {20, 9, 1.5}, -38.462145},
      // Out through the wall y = 10 4 cm from its corner. The route over the
      // front roof edge alone, at (1.446854, 0, 6), would come down through
      // the building beside that corner; the shortest route that stays
      // outside passes the roof edges y = 0 at (2.987359, 0, 6) and x = 10
      // at (10, 7.621842, 6), 37.526046 m: d1 = 2.133352, d21 = 0.289275.
      {"out near a corner", Square(), {-10, -13, 0.5}, {13, 13.5, 1.5}, -37.926319},
      // In through the wall y = 11 of the building 21..39 x 11..19 (6 m)
      // 0.4 m from its corner: the route over the roof edges y = 11 and
      // y = 19 would cross y = 11 at x = 20.56, off the building. Sound
      // passes over the roof edge x = 21 at (21, 13.625106, 6) and y = 19 at
      // (25.706583, 19, 6) instead, though the line of sight passes beside
      // the wall x = 21: d1 = 2.500083, d2 = 3.740217, d12 = 0.393087.
      {"in near a corner, over the wall beside", Box(21, 11, 39, 19, 6), {12.5, 1.75, 0.01}, {30, 20, 1.2},
       -41.526942},
  }, 1e-5);
}

// A line of sight that crosses the walls in plan but passes 0.1 m over the
// front roof edge keeps its own route: the roof edges it passes above are
// near misses at negative path differences. In the plane y = 5, S (-10, 1),
// R (20, 16.3), E1 (0, 6) and E2 (10, 6): d1 = -0.000531, d2 = -1.295110
// (E1 leads), d21 = -1.859391; dLdif(d1) = -5 + 17 asinh(0.000531^0.415)
// = -4.256428, dLdif(d21) = 0.
TEST_F(SingleBuilding, LineOfSightOverTheRoofPassesItsEdgesBeside) {
  EXPECT_NEAR(Square().GetSingleBuildingCorrection({-10, 5, 1}, Point({20, 5, 16.3}), 0), -4.256428, 1e-5);
}

// The building x -12.3..13.7, y 9.4..21.9, 8 m high, on flat ground at 0,
// beside a road along the x axis: sources 0.01 m above a lane 1.75 m off it.
CBuilding BesideTheRoad() { return Box(-12.3, 9.4, 13.7, 21.9, 8); }

// Lines of sight near the building's corners. Expected values from an
// independent calculation: the shortest route over two points of the roof's
// outline whose legs, tested against the building as a solid, stay outside
// it, found by a search over a grid and then along the outline, then the
// four path differences as detours, all positive, and the double formula.
// Where the route passes a corner, both points are the corner and the second
// path difference is 0 (-5 dB).
TEST(Buildings, SingleBuildingCorrectionAtCorners) {
  CBuilding turned;  // the building turned by 31 degrees, 24 x 11 m, 7 m high
  turned.m_dHeight = 7;
  turned.m_corners[0] = {-6.1533, 13.1051};
  turned.m_corners[1] = {14.4187, 25.4660};
  turned.m_corners[2] = {8.7533, 34.8949};
  turned.m_corners[3] = {-11.8187, 22.5340};
  ExpectCorrections({
      // Over the corner (13.7, 9.4, 8): d = 8.943630.
      {"in at the front, out at the side by the corner", BesideTheRoad(), {7.5, 1.75, 0.01}, {14, 10, 1.2},
       -34.515138},
      // Over the corner (-12.3, 21.9, 8): d = 2.475564.
      {"in at the side, out at the back by the corner", BesideTheRoad(), {-37.5, 1.75, 0.01}, {0.6, 30, 1.2},
       -28.936741},
      // Through the front and back walls, but the shortest route passes the
      // corner (13.7, 9.4, 8) and comes down beside the wall x = 13.7:
      // d = 4.670789.
      {"over the front corner, down beside the wall", BesideTheRoad(), {10.833, 1.75, 0.01}, {14, 30, 1.2},
       -31.693903},
      {"over the front corner, 0.74 m beyond the wall", BesideTheRoad(), {10.833, 1.75, 0.01}, {14.74, 30, 1.2},
       -31.629263},
      // Over the roof edge x = -12.3, which the line of sight does not cross,
      // at (-12.3, 11.733517, 8) and the back one at (0.894314, 21.9, 8);
      // the route over the front roof edge would enter through the front
      // wall: d2 = 2.930033, d12 = 0.748928.
      {"over the side wall the line of sight misses", BesideTheRoad(), {-22.5, 1.75, 0.01}, {14.62, 30, 1.2},
       -43.253858},
      // Over two points 0.147 m apart near the corner (14.4187, 25.466):
      // (14.294071, 25.391115, 7) and (14.407869, 25.484025, 7), 3.8e-5 m
      // shorter than the route over the corner itself (-31.41 dB): d1 =
      // 4.376383, d21 = 0.002277.
      {"beside a corner of a turned building", turned, {-27.5, -1.75, 0.01}, {16, 27.5, 1.2}, -32.770329},
  }, 1e-4);
}

// Points 1 cm apart along y = 30 from x = 12 to 16, behind the building's
// corner (13.7, 21.9), and the sources of a lane at 60 km/h marched in steps
// of 0.1 s (1.667 m) past it. The correction follows the route smoothly: it
// jumps only where the line of sight first meets the footprint (outside it
// the building acts through no single-building correction), and where the
// point crosses the line x = 13.7 of the side wall: beyond it the route may
// come down beside that wall, before it must come down behind the back wall,
// and the route's two path differences split anew.
TEST(Buildings, SingleBuildingCorrectionAlongStepsBehindACorner) {
  const CBuilding building = BesideTheRoad();
  std::vector<CRectObstacle> faces;
  for (int k = -40; k < 40; ++k) {
    const CVector3D S{(k + 0.5) * 50.0 / 30.0, 1.75, 0.01};
    double previous = 0;
    bool previousActs = false;
    for (int i = 0; i <= 400; ++i) {
      const CVector3D R{12 + 0.01 * i, 30, 1.2};
      faces.clear();
      building.GetCrossedWallObstacles(S, R, 0, faces);
      const bool acts = faces.size() >= 2;
      const double correction = building.GetSingleBuildingCorrection(S, Point(R), 0);
      EXPECT_TRUE(std::isfinite(correction));
      EXPECT_EQ(correction < 0, acts) << "S.x " << S.x << ", R.x " << R.x;
      const bool acrossTheSideWall = (R.x - 0.01 < 13.7) != (R.x < 13.7);
      if (acts && previousActs && !acrossTheSideWall) {
        EXPECT_LT(std::fabs(correction - previous), 3.0) << "S.x " << S.x << ", R.x " << R.x;
      }
      previous = correction;
      previousActs = acts;
    }
  }
}

TEST_F(SingleBuilding, BuildingBesideTheLineOfSightGivesNothing) {
  EXPECT_EQ(Square().GetSingleBuildingCorrection({-10, 30, 1}, m_point, 0), 0.0);
  EXPECT_EQ(m_capture.Bytes(), "");
}

}  // namespace
