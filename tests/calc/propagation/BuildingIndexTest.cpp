#include "calc/propagation/BuildingIndex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "calc/BreakdownCapture.h"
#include "calc/SceneFacesTestUtil.h"
#include "calc/propagation/BuildingGroup.h"
#include "calc/propagation/Buildings.h"
#include "model/Building.h"
#include "model/PlanPolygon.h"
#include "model/PredictivePoint.h"
#include "model/RoadTrafficNoise.h"
#include "model/Vector3D.h"
#include "model/Vertex2D.h"
#include "support/ScenePieces.h"

using breakdown_capture::Capture;
using breakdown_capture::CountOf;
using breakdown_capture::ToCp932;
using scene_faces_test::LaneScene;
using scene_pieces::Box;
using scene_pieces::Point;
using scene_pieces::SetCurrentLane;

namespace {

TEST(BuildingIndex, FindsTheBuildingsASegmentPassesThroughAsTheScanDoes) {
  const std::vector<CBuilding> buildings{
      Box(0, 0, 10, 10, 10),
      Box(20, 0, 26, 6, 10),
      Box(0, 20, 10, 30, 10),
      Box(37, 3, 43, 7, 10),
  };
  const CBuildingIndex index(buildings);
  const CBuildingIndex scan(buildings, CBuildingIndex::ESearch::Scan);
  struct Case {
    const char* what;
    CVertex2D a, b;
    std::vector<std::size_t> through;
  } const cases[] = {
      // Both ends count as on the walls, 9 mm out, though the segment only
      // cuts the corner by a millimetre.
      {"across a corner, its ends within the tolerance of two walls", {-0.009, 0.011}, {0.011, -0.009}, {0}},
      {"along a wall, 9 mm outside", {-0.009, 2}, {-0.009, 8}, {}},
      // Its end counts as on the wall, and it meets the corner (0, 10),
      // never coming inside.
      {"from within the tolerance of a wall over a corner", {-0.009, 5}, {0.018, 20}, {0}},
      {"grazing a corner", {5, 15}, {15, 5}, {}},
      {"on a slant through two", {15, 3}, {45, 8}, {1, 3}},
      {"between them", {13, -5}, {17, 35}, {}},
      {"a point inside", {5, 25}, {5, 25}, {2}},
      {"from inside one to inside another", {5, 5}, {5, 25}, {0, 2}},
  };
  for (const Case& c : cases) {
    for (const bool reversed : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.what << (reversed ? ", reversed" : ""));
      const CVertex2D& A = reversed ? c.b : c.a;
      const CVertex2D& B = reversed ? c.a : c.b;
      std::vector<std::size_t> found{99};
      index.FindSegmentThrough(A, B, found);
      EXPECT_EQ(found, c.through);
      scan.FindSegmentThrough(A, B, found);
      EXPECT_EQ(found, c.through);
      EXPECT_EQ(index.IsAnySegmentThrough(A, B), !c.through.empty());
      // The recent buildings asked first change nothing.
      CBuildingIndex::CRecentBlocking recent;
      recent.Note(1);
      recent.Note(0);
      EXPECT_EQ(index.IsAnySegmentThrough(A, B, recent), !c.through.empty());
    }
  }
}

TEST(BuildingIndex, FindsTheBuildingsWithACornerInARegion) {
  // Houses 4 m square, 10 m apart, and regions slanting across them: a
  // long thin triangle, a quadrilateral either way round, and one that
  // crosses itself.
  std::vector<CBuilding> buildings;
  for (int i = 0; i < 12; ++i)
    for (int j = 0; j < 12; ++j) buildings.push_back(Box(10.0 * i, 10.0 * j, 10.0 * i + 4, 10.0 * j + 4, 10));
  const CBuildingIndex index(buildings);
  const std::vector<std::vector<CVertex2D>> regions{
      {{-3, -2}, {118, 101}, {117, 104}},
      {{12, 2}, {60, 30}, {58, 70}, {11, 41}},
      {{11, 41}, {58, 70}, {60, 30}, {12, 2}},
      {{31, 29}, {72, 70}, {71, 30}, {29, 69}},
  };
  for (const std::vector<CVertex2D>& polygon : regions) {
    SCOPED_TRACE(testing::Message() << "region from (" << polygon[0].x << ", " << polygon[0].y << ")");
    const CCornerRegion r = polygon.size() == 3 ? CCornerRegion(index, {polygon[0], polygon[1], polygon[2]})
                                                : CCornerRegion(index, {polygon[0], polygon[1], polygon[2], polygon[3]});
    std::vector<std::size_t> near;
    index.FindNear({&r}, near);
    EXPECT_TRUE(std::is_sorted(near.begin(), near.end()));
    EXPECT_LT(near.size(), buildings.size());
    std::size_t inside = 0;
    for (std::size_t b = 0; b < buildings.size(); ++b) {
      for (const CVertex2D& corner : buildings[b].m_corners) {
        const bool expected = IsInsidePolygon(polygon, corner);
        EXPECT_EQ(r.HoldsInside(corner), expected) << corner.x << ", " << corner.y;
        if (expected) {
          ++inside;
          EXPECT_TRUE(std::binary_search(near.begin(), near.end(), b)) << "building " << b;
        }
      }
    }
    EXPECT_GT(inside, 4u);
  }
}

// The footprint of a building w x d m centred on c, turned by angle.
CBuilding Turned(const CVertex2D& c, double w, double d, double angle, double height) {
  const CVertex2D u{std::cos(angle), std::sin(angle)};
  const CVertex2D v{-u.y, u.x};
  CBuilding b;
  b.m_dHeight = height;
  b.m_corners[0] = c - 0.5 * w * u - 0.5 * d * v;
  b.m_corners[1] = c + 0.5 * w * u - 0.5 * d * v;
  b.m_corners[2] = c + 0.5 * w * u + 0.5 * d * v;
  b.m_corners[3] = c - 0.5 * w * u + 0.5 * d * v;
  return b;
}

enum class ETown {
  Grid,       // houses 6 m square, 10 m apart, some moved a little
  Scattered,  // houses of any size turned any way, some overlapping
  Terraces,   // rows of houses wall to wall, the rows turned a hair off the lane
  Turned,     // a grid turned as a whole, its streets slanting across the lane
  Street,     // a street of houses of any length wall to wall up to P
  Slabs,      // thin walls of any length turned any way, which reflect much
  Concave,    // footprints that turn in at a corner or cross themselves, turned any way
  Straddling, // houses across the lane line, and houses beside them
  Touching,   // walls and corners on the lines of the strip and the corridor from the
              // source at the origin to P = (0, 60), and houses wall to wall
};

// A town between the lane line (the x axis) and y = 75 (the straddling one
// across the lane line too).
std::vector<CBuilding> MakeTown(ETown kind, unsigned seed) {
  std::mt19937_64 random(seed);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::vector<CBuilding> town;
  switch (kind) {
    case ETown::Grid:
      for (int row = 0; row < 6; ++row) {
        for (int column = 0; column < 5; ++column) {
          const bool moved = unit(random) < 0.3;
          const CVertex2D c{-20.0 + 10 * column + (moved ? unit(random) - 0.5 : 0), 13.0 + 10 * row};
          town.push_back(Turned(c, 6, 6, 0, 10));
        }
      }
      break;
    case ETown::Scattered:
      for (int k = 0; k < 24; ++k) {
        const CVertex2D c{-30 + 60 * unit(random), 10 + 55 * unit(random)};
        town.push_back(Turned(c, 3 + 9 * unit(random), 3 + 9 * unit(random), std::numbers::pi * unit(random),
                              5 + 15 * unit(random)));
      }
      break;
    case ETown::Terraces:
      for (int row = 0; row < 4; ++row) {
        const double angle = (unit(random) - 0.5) * 1e-7;
        const CVertex2D u{std::cos(angle), std::sin(angle)};
        const CVertex2D start{-27.0, 15.0 + 14 * row};
        for (int k = 0; k < 7; ++k) town.push_back(Turned(start + (8.0 * k + 4) * u, 8, 8, angle, 8 + row));
      }
      break;
    case ETown::Street: {
      const double half = 2 + 4 * unit(random);
      for (const double side : {-1.0, 1.0}) {
        for (double y = 8; y < 60;) {
          const double length = 5 + 20 * unit(random);
          const double depth = 4 + 8 * unit(random);
          town.push_back(Turned({side * (half + depth / 2), y + length / 2}, depth, length, 0, 5 + 10 * unit(random)));
          y += length + (unit(random) < 0.5 ? 0 : 3 * unit(random));
        }
      }
      break;
    }
    case ETown::Slabs:
      for (int k = 0; k < 6; ++k) {
        const CVertex2D c{-40 + 80 * unit(random), 8 + 55 * unit(random)};
        town.push_back(Turned(c, 0.3, 5 + 30 * unit(random), std::numbers::pi * unit(random), 10));
      }
      break;
    case ETown::Concave:
      for (int k = 0; k < 24; ++k) {
        const CVertex2D c{-30 + 60 * unit(random), 10 + 55 * unit(random)};
        const double angle = 2 * std::numbers::pi * unit(random);
        const CVertex2D u{std::cos(angle), std::sin(angle)};
        const CVertex2D v{-u.y, u.x};
        const double size = 3 + 9 * unit(random);
        CBuilding b;
        b.m_dHeight = 5 + 15 * unit(random);
        // Every third crosses itself; the others are darts.
        const bool crossed = k % 3 == 0;
        b.m_corners[0] = c;
        b.m_corners[1] = crossed ? c + size * (u + v) : c + size * u;
        b.m_corners[2] = crossed ? c + size * u : c + (0.1 + 0.4 * unit(random)) * size * (u + v);
        b.m_corners[3] = c + size * v;
        town.push_back(b);
      }
      break;
    case ETown::Straddling:
      for (int k = 0; k < 12; ++k) {
        const double x = -66 + 11.0 * k + 4 * unit(random);
        town.push_back(Turned({x, 4 * unit(random) - 2}, 4 + 4 * unit(random), 5 + 5 * unit(random),
                              0.5 * unit(random) - 0.25, 8));
        town.push_back(Turned({x + 5, 12 + 40 * unit(random)}, 6, 6, std::numbers::pi * unit(random), 10));
      }
      break;
    case ETown::Touching: {
      // The strip from S = (0, 0) to P reaches 7.5 m either side of x = 0,
      // the corridor 7.5 m beyond P; a strip from a source off the axis
      // crosses the walls at a slant.
      const double e = 7.5;
      town = {Box(e, 8, e + 5, 14, 9), Box(-e - 5, 8, -e, 14, 9), Box(e - 4, 18, e, 24, 9), Box(-e, 18, -e + 4, 24, 9),
              Box(e + 1e-7, 28, e + 5, 32, 9), Box(-e + 1e-7, 28, -2, 32, 9), Box(e - 1e-7, 36, e + 4, 40, 9),
              Box(-e - 4, 36, -e - 1e-7, 40, 9), Box(-3, 60, 3, 64, 9), Box(-3, e + 60, 3, e + 66, 9),
              Box(-3, e + 60 - 1e-7, 3, e + 64, 9), Box(e - 1e-8, 42, e + 3, 44, 9), Box(-e - 3, 42, -e + 1e-8, 44, 9),
              Box(20, 0, 26, 6, 9), Box(26, 0, 32, 6, 9)};
      // Corners on the lines, and squares turned half a right angle.
      town.push_back(Turned({e + 3 * std::sqrt(0.5), 48}, 3, 3, std::numbers::pi / 4, 9));
      town.push_back(Turned({-e - 3 * std::sqrt(0.5), 52}, 3, 3, std::numbers::pi / 4, 9));
      for (int k = 0; k < 6; ++k) town.push_back(Box(-40 + 6.0 * k, 44, -34 + 6.0 * k, 50, 6 + k));
      break;
    }
    case ETown::Turned: {
      const double angle = std::numbers::pi * unit(random);
      const CVertex2D u{std::cos(angle), std::sin(angle)};
      const CVertex2D v{-u.y, u.x};
      for (int i = -4; i <= 4; ++i) {
        for (int j = -4; j <= 4; ++j) {
          const CVertex2D c = CVertex2D{0, 40} + 11.0 * i * u + 11.0 * j * v;
          if (c.y > 10 && c.y < 68 && std::fabs(c.x) < 35) town.push_back(Turned(c, 7, 5, angle, 12));
        }
      }
      break;
    }
  }
  return town;
}

// What the methods write and give at P (1.2 m up) for the sources along
// the lane line (the x axis) from x = -60 to 60, each over the buildings of
// its corridor.
struct TownResults {
  std::string bytes;
  std::vector<double> values;
};

TownResults ComputeTown(const std::vector<CBuilding>& town, const CVertex2D& at, CBuildingIndex::ESearch search) {
  const CVector3D laneStart{-100, 0, 0};
  const CVector3D laneEnd{100, 0, 0};
  CPredictivePoint point = Point({at.x, at.y, 1.2});
  TownResults results;
  Capture capture(point);
  for (int k = 0; k < 11; ++k) {
    const CVector3D S{-60 + 12.1 * k, 0, 0};
    const std::vector<CBuilding> corridor = SelectCorridorBuildings(S, point, town);
    if (corridor.empty()) continue;
    const CBuildingIndex buildings(corridor, search);
    results.values.push_back(CalcBuildingGroupDetailed(laneStart, laneEnd, S, point, 0, buildings));
    results.values.push_back(CalcBuildingGroupPractical(laneStart, laneEnd, S, point, 0, buildings));
  }
  results.bytes = capture.Bytes();
  return results;
}

// With the index the methods leave out only buildings, and pairs of walls,
// that change nothing: random towns give the same bytes and values as with a
// scan of every building.
TEST(BuildingIndex, MethodsWriteAndGiveWhatTheScanDoesInRandomTowns) {
  struct Case {
    const char* name;
    ETown kind;
    unsigned seed;
    CVertex2D point;
  };
  // Most P stand among the houses, where paths over two walls brush their
  // corners.
  const Case cases[] = {
      {"grid", ETown::Grid, 1, {0, 75}},
      {"grid", ETown::Grid, 41, {-4.574, 54.764}},
      {"grid", ETown::Grid, 99, {-3.476, 47.812}},
      {"scattered", ETown::Scattered, 248, {8.241, 56.958}},
      {"terraces", ETown::Terraces, 5, {0, 72}},
      {"turned grid", ETown::Turned, 28, {-5.591, 53.341}},
      {"turned grid", ETown::Turned, 175, {-1.422, 59.869}},
      {"street", ETown::Street, 220, {-2.477, 56.51}},
      {"slabs", ETown::Slabs, 394, {-9.636, 62.484}},
  };
  std::size_t twoReflections = 0;
  std::size_t diffractions = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.name << ", seed " << c.seed);
    const std::vector<CBuilding> town = MakeTown(c.kind, c.seed);
    const TownResults indexed = ComputeTown(town, c.point, CBuildingIndex::ESearch::Indexed);
    const TownResults scanned = ComputeTown(town, c.point, CBuildingIndex::ESearch::Scan);
    EXPECT_GT(indexed.values.size(), 10u);
    EXPECT_EQ(indexed.values, scanned.values);
    EXPECT_EQ(indexed.bytes, scanned.bytes);
    twoReflections += CountOf(indexed.bytes, ToCp932("「2次反射音虚像点」"));
    diffractions += CountOf(indexed.bytes, ToCp932("1次回折点 X"));
  }
  // The towns give the methods work of every kind: views over two walls
  // and corners that diffract.
  EXPECT_GT(twoReflections, 10u);
  EXPECT_GT(diffractions, 100u);
}

// The building correction at P (1.2 m up) for sources along the lane line of
// LaneScene (the x axis, its ground 2 m up) from x = -60 to 60 and straight
// in front of P, by the method given: as the run gives it (the scene's
// index, the footprints prepared with it, and footprints clearly apart from
// the corridor or the strip passed over), or plainly (every building tested
// for the corridor, the index scanning, and every footprint whose box meets
// the strip's overlaid with it).
TownResults ComputeCorrections(const std::vector<CBuilding>& town, const CVertex2D& at, double corridorWidth,
                               int detailed, bool plainly) {
  CRoadTrafficNoise model = LaneScene(town);
  model.m_bDetailedBuildings = detailed;
  CPredictivePoint point = Point({at.x, at.y, 3.2});
  point.m_dObstacleRectWidth = corridorWidth;
  SetCurrentLane(point);
  const CVector3D laneStart{-100, 0, 2};
  const CVector3D laneEnd{100, 0, 2};
  TownResults results;
  Capture capture(point, 0, &model);
  std::vector<double> stations{at.x};
  for (int k = 0; k < 11; ++k) stations.push_back(-60 + 12.1 * k);
  for (const double x : stations) {
    const CVector3D S{x, 0, 2.3};
    if (!plainly) {
      results.values.push_back(model.GetBuildingCorrection(S, point));
      continue;
    }
    const std::vector<CBuilding> corridor = SelectCorridorBuildings(S, point, town);
    const CBuildingIndex scan(corridor, CBuildingIndex::ESearch::Scan);
    if (corridor.empty())
      results.values.push_back(0);
    else if (detailed)
      results.values.push_back(CalcBuildingGroupDetailed(laneStart, laneEnd, S, point, 2, scan));
    else
      results.values.push_back(CalcBuildingGroupPractical(laneStart, laneEnd, S, point, 2, scan));
  }
  results.bytes = capture.Bytes();
  return results;
}

// The run's shortcuts leave out only footprints that change nothing: random
// towns, with houses turned any way, concave ones, houses across the lane,
// and walls and corners on the lines of the corridor and the strip, give
// the same bytes and values by both methods as the plain computation. Most
// P stand among the houses, with houses in the corridor beyond them, where
// the strip ends; a corridor wider than the strip holds more such houses.
TEST(BuildingIndex, RunsCorrectionIsThePlainOneInRandomTowns) {
  struct Case {
    const char* name;
    ETown kind;
    unsigned seed;
    CVertex2D point;
    double corridorWidth;
  };
  const Case cases[] = {
      {"scattered", ETown::Scattered, 7, {3.1, 50.2}, 15},
      {"turned grid", ETown::Turned, 61, {-2.2, 45.4}, 15},
      {"turned grid", ETown::Turned, 8, {4.9, 38.6}, 40},
      {"concave", ETown::Concave, 3, {1.7, 40.5}, 15},
      {"concave", ETown::Concave, 90, {-6.3, 38.1}, 40},
      {"straddling", ETown::Straddling, 12, {0.4, 33.3}, 15},
      {"touching", ETown::Touching, 1, {0, 60}, 15},
      {"street", ETown::Street, 31, {0, 30}, 25},
  };
  std::size_t practical = 0;
  for (const Case& c : cases) {
    const std::vector<CBuilding> town = MakeTown(c.kind, c.seed);
    for (const int detailed : {0, 1}) {
      SCOPED_TRACE(testing::Message() << c.name << ", seed " << c.seed << (detailed ? ", detailed" : ", practical"));
      const TownResults run = ComputeCorrections(town, c.point, c.corridorWidth, detailed, false);
      const TownResults plain = ComputeCorrections(town, c.point, c.corridorWidth, detailed, true);
      EXPECT_EQ(run.values, plain.values);
      EXPECT_EQ(run.bytes, plain.bytes);
      practical += CountOf(run.bytes, ToCp932("実用計算法で求める"));
    }
  }
  // Most sources see the town through groups of buildings.
  EXPECT_GT(practical, 50u);
}

}  // namespace
