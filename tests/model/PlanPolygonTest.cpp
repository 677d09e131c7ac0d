/*
 * Tests the plan polygon functions: area regardless of orientation, intersection area, the
 * common-area test, strict point inclusion and the centroid. The fixtures are squares, a concave L
 * and degenerate rings of zero, one or two vertices or of collinear points. Most cases run a
 * second time with the vertex order reversed, and the two-polygon functions also with their
 * arguments swapped, so a result that changed with orientation or order would fail.
 */
#include "model/PlanPolygon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "GeometryTestUtil.h"

namespace {

using geometry_test::Near;
using Polygon = std::vector<CVertex2D>;

// Takes the polygon by value, so reversing never touches the caller's fixture.
Polygon Reversed(Polygon p) {
  std::reverse(p.begin(), p.end());
  return p;
}

// Corners run counter-clockwise from (x0, y0).
Polygon Square(double x0, double y0, double side) {
  return {{x0, y0}, {x0 + side, y0}, {x0 + side, y0 + side}, {x0, y0 + side}};
}

// Counter-clockwise L: a 4 x 4 square without its upper right 2 x 2 quarter.
const Polygon kL{{0, 0}, {4, 0}, {4, 2}, {2, 2}, {2, 4}, {0, 4}};

// The collinear and short rings expect 0 rather than a throw or a negative value.
TEST(PlanPolygonTest, AreaIsPositiveInEitherOrientation) {
  struct Case {
    const char* name;
    Polygon polygon;
    double area;
  } const cases[] = {
      {"unit square", Square(0, 0, 1), 1.0},
      {"triangle", {{0, 0}, {4, 0}, {0, 3}}, 6.0},
      {"concave L", kL, 12.0},
      {"far from the origin", Square(1e5, -2e5, 3), 9.0},
      {"collinear", {{0, 0}, {1, 1}, {2, 2}}, 0.0},
      {"two vertices", {{0, 0}, {1, 1}}, 0.0},
      {"no vertices", {}, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(Near(GetPolygonArea(c.polygon), c.area));
    EXPECT_TRUE(Near(GetPolygonArea(Reversed(c.polygon)), c.area));
  }
}

// The sliver's coordinates are hexadecimal floating literals, so each is the exact double the
// rounding depends on; the expected outcome is an exception rather than a negative or clamped
// area.
TEST(PlanPolygonTest, AreaThrowsWhenRoundingLeavesBothOrientationsNegative) {
  // A sliver whose ring sums to a negative area under double rounding both
  // forwards and backwards (the two sums add the same terms in another order).
  const Polygon sliver{
      {0x1.edde46f9c034dp+9, 0x1.f1da98d76a36fp+10}, {0x1.002793357dcf8p+10, 0x1.f84ee70bd8ff6p+10},
      {0x1.f59062de33706p+9, 0x1.f48c229a923e7p+10}, {0x1.02c1a39792ce2p+10, 0x1.fa2125b6e6e91p+10},
      {0x1.e8c085c9cf252p+9, 0x1.f0102ed36fc81p+10}, {0x1.f93f8b5745372p+9, 0x1.f5d63d91beb69p+10},
  };
  EXPECT_THROW(GetPolygonArea(sliver), CPolygonAreaException);
}

// Every other polygon is compared with the square [0, 2] x [0, 2]; the triangle sticking out has
// area 2 and loses the part right of x = 2, a triangle of area 0.5, leaving 1.5.
TEST(PlanPolygonTest, IntersectionArea) {
  const Polygon square = Square(0, 0, 2);
  struct Case {
    const char* name;
    Polygon other;
    double area;
  } const cases[] = {
      {"itself", square, 4.0},
      {"overlapping a quarter", Square(1, 1, 2), 1.0},
      {"sharing an edge", Square(2, 0, 2), 0.0},
      {"touching at a corner", Square(2, 2, 2), 0.0},
      {"disjoint", Square(5, 5, 1), 0.0},
      {"triangle inside", {{0.5, 0.5}, {1.5, 0.5}, {0.5, 1.5}}, 0.5},
      {"triangle sticking out", {{1, 0}, {3, 0}, {1, 2}}, 1.5},
      {"one vertex", {{1, 1}}, 0.0},
      // Without area there is nothing in common, though Boost's overlay
      // reports the whole square for some of these.
      {"two vertices", {{0, 0}, {2, 2}}, 0.0},
      {"collinear across", {{0, 0}, {1, 1}, {2, 2}}, 0.0},
      {"plan of a vertical face", {{-1, -1}, {3, 3}, {3, 3}, {-1, -1}}, 0.0},
      {"a triangle of one point", {{1, 1}, {1, 1}, {1, 1}}, 0.0},
      {"no vertices", {}, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(Near(GetIntersectionArea(square, c.other), c.area));
    // Both polygons are reversed and their order is swapped.
    EXPECT_TRUE(Near(GetIntersectionArea(Reversed(c.other), Reversed(square)), c.area));
  }
  // The square [1, 3] x [1, 3] has area 4, of which the L's missing quarter takes [2, 3] x [2, 3],
  // leaving 3.
  EXPECT_TRUE(Near(GetIntersectionArea(kL, Square(1, 1, 2)), 3.0));
}

// Contact along an edge or at a corner counts as no common area, while an overlap of 1e-12 does.
TEST(PlanPolygonTest, CommonAreaOfConvexPolygonsIsFoundExactly) {
  const Polygon square = Square(0, 0, 2);
  // Two 47.8 x 34.6 m rectangles turned by about 43 degrees, one moved 34.1 m
  // across the other: they share a strip 0.5 m wide along the whole long
  // side, and their short sides lie on two common lines but for rounding. An
  // overlay of the two finds nothing in common.
  const Polygon turned{{27.867226993566078, 38.564970189198334},
                       {62.832866051731813, 71.157056425799908},
                       {39.241104884652003, 96.466912313091427},
                       {4.2754658264862684, 63.874826076489853}};
  const Polygon moved{{39.582026288800556, 96.101162950558319},
                      {15.990265121720746, 121.41101883784984},
                      {-18.975373936444988, 88.818932601248264},
                      {4.6163872306348228, 63.509076713956738}};
  struct Case {
    const char* name;
    Polygon first, second;
    bool common;
  } const cases[] = {
      {"itself", square, square, true},
      {"overlapping a quarter", square, Square(1, 1, 2), true},
      {"inside", square, {{0.5, 0.5}, {1.5, 0.5}, {0.5, 1.5}}, true},
      {"around", square, Square(-1, -1, 4), true},
      {"crossing without a vertex inside", square, {{-1, 0.5}, {3, 0.5}, {3, 1.5}, {-1, 1.5}}, true},
      {"sharing an edge", square, Square(2, 0, 2), false},
      {"sharing part of an edge", square, Square(2, 1, 2), false},
      {"touching at a corner", square, Square(2, 2, 2), false},
      {"a corner on an edge", square, {{3, 0}, {4, 1}, {3, 2}, {2, 1}}, false},
      {"a hair apart", square, Square(2 + 1e-12, 0, 2), false},
      {"a hair overlapping", square, Square(2 - 1e-12, 0, 2), true},
      {"apart beside the diagonal", {{0, 0}, {2, 0}, {0, 2}}, {{2, 2}, {1.1, 1}, {1, 1.1}}, false},
      {"a strip along near-collinear sides", turned, moved, true},
      {"collinear vertices", square, {{0, 0}, {1, 1}, {2, 2}}, false},
      {"two vertices", square, {{0, 0}, {2, 2}}, false},
      {"no vertices", square, {}, false},
      // Not convex: overlaid.
      {"the L's arm", kL, Square(1, 3, 0.5), true},
      {"the L's notch", kL, Square(2.5, 2.5, 1), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(HaveCommonArea(c.first, c.second), c.common);
    // Reversing only the second polygon, with and without swapping, checks that mixed orientations
    // agree.
    EXPECT_EQ(HaveCommonArea(Reversed(c.second), c.first), c.common);
    EXPECT_EQ(HaveCommonArea(c.first, Reversed(c.second)), c.common);
  }
}

// Vertices and edges count as outside, including the L's reflex corner at (2, 2).
TEST(PlanPolygonTest, InsideMeansStrictlyInside) {
  struct Case {
    const char* name;
    Polygon polygon;
    CVertex2D point;
    bool inside;
  } const cases[] = {
      {"centre", Square(0, 0, 4), {2, 2}, true},
      {"near a corner", Square(0, 0, 4), {1e-9, 1e-9}, true},
      {"a vertex", Square(0, 0, 4), {4, 4}, false},
      {"on an edge", Square(0, 0, 4), {2, 0}, false},
      {"outside", Square(0, 0, 4), {5, 2}, false},
      {"in the arm of the L", kL, {1, 3}, true},
      {"in the L's notch", kL, {3, 3}, false},
      {"on the L's inner corner", kL, {2, 2}, false},
      {"two vertices", {{0, 0}, {4, 4}}, {2, 2}, false},
      {"no vertices", {}, {0, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsInsidePolygon(c.polygon, c.point), c.inside);
    EXPECT_EQ(IsInsidePolygon(Reversed(c.polygon), c.point), c.inside);
  }
}

// The L's centroid weighs the 4 x 2 base, area 8 centred at (2, 1), against the 2 x 2 arm, area 4
// centred at (1, 3): x = (16 + 4) / 12 and y = (8 + 12) / 12, both 5/3.
TEST(PlanPolygonTest, CentroidFallsBackToTheFirstVertexWithoutArea) {
  struct Case {
    const char* name;
    Polygon polygon;
    CVertex2D centroid;
  } const cases[] = {
      {"square", Square(0, 0, 4), {2, 2}},
      {"triangle", {{0, 0}, {6, 0}, {0, 3}}, {2, 1}},
      {"concave L", kL, {5.0 / 3, 5.0 / 3}},
      {"far from the origin", Square(1e5, 2e5, 2), {1e5 + 1, 2e5 + 1}},
      {"collinear", {{1, 1}, {2, 2}, {3, 3}}, {1, 1}},
      {"two vertices", {{3, 4}, {5, 6}}, {3, 4}},
      {"one vertex", {{7, 8}}, {7, 8}},
      {"no vertices", {}, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(Near(GetPolygonCentroid(c.polygon), c.centroid));
  }
  // Checked here because the loop above tries each centroid in one orientation only.
  EXPECT_TRUE(Near(GetPolygonCentroid(Reversed(kL)), {5.0 / 3, 5.0 / 3}));
}

}  // namespace
