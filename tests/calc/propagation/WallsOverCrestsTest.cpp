// A wall on a ground line whose heights rise and fall stands H straight
// above the line and is closed over its crests and sags: sound passes over
// its top once, by the shortest route, and a point behind it hears what it
// hears behind the same wall on a level line. The expected values are
// worked out here from the geometry alone: the top of the wall H above the
// line as drawn, the shortest route over it by golden sections, the
// correction by the chart formula.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "PropagationTestUtil.h"
#include "calc/SceneFacesTestUtil.h"
#include "model/GroundLine.h"
#include "model/Polyline.h"
#include "model/PredictivePoint.h"
#include "model/Road.h"
#include "model/RoadTrafficNoise.h"
#include "model/TrafficLane.h"
#include "model/Wall.h"
#include "support/RecordingJobSink.h"
#include "support/RunScenes.h"

namespace {

using propagation_test::Ldif;
using propagation_test::Level;
using propagation_test::PropagateInScene;
using scene_faces_test::Line;
using scene_faces_test::Point;

// Profiles of a line along the x axis: its height at x, and the spacing of
// its vertices.
struct Profile {
  const char* name;
  std::function<double(double)> z;
  double step;
};

double Bumps(double x, double height) { return std::lround(2 * x) % 2 != 0 ? height : 0.0; }

const Profile kLevel{"level", [](double) { return 0.0; }, 100};
const Profile kCrest{"crest", [](double x) { return 0.06 - 0.04 * std::min(std::fabs(x), 1.5); }, 1.5};
const Profile kSag{"sag", [](double x) { return -0.06 + 0.04 * std::min(std::fabs(x), 1.5); }, 1.5};
const Profile kBumps12{"12 mm bumps", [](double x) { return Bumps(x, 0.012); }, 0.5};
const Profile kBumps30{"30 mm bumps", [](double x) { return Bumps(x, 0.030); }, 0.5};
const Profile kGentleCrest{"+2 % / -2 % crest", [](double x) { return -0.02 * std::fabs(x); }, 100};
const Profile kLongCrest{"+4 % / -4 % crest", [](double x) { return -0.04 * std::fabs(x); }, 100};
const Profile kLongSag{"-4 % / +4 % sag", [](double x) { return 0.04 * std::fabs(x); }, 100};

// The profile's vertices from -100 to 100 at y: its own vertices and those
// where a crest or sag turns.
std::vector<CVector3D> Vertices(const Profile& p, double y) {
  std::vector<CVector3D> points;
  for (double x : {-100.0, -1.5, 0.0, 1.5, 100.0})
    if (p.step >= 1.5) points.push_back({x, y, p.z(x)});
  if (p.step < 1.5) {
    const int n = static_cast<int>(std::lround(200 / p.step));
    for (int i = 0; i <= n; ++i) points.push_back({-100 + p.step * i, y, p.z(-100 + p.step * i)});
  }
  return points;
}

// The height of the line through the vertices at x.
double HeightAt(const std::vector<CVector3D>& line, double x) {
  for (std::size_t i = 0; i + 1 < line.size(); ++i)
    if (x <= line[i + 1].x) return line[i].z + (line[i + 1].z - line[i].z) * (x - line[i].x) / (line[i + 1].x - line[i].x);
  return line.back().z;
}

// The minimum of a convex function over [lo, hi] by golden sections.
double ArgMin(const std::function<double(double)>& f, double lo, double hi) {
  const double g = (std::sqrt(5.0) - 1) / 2;
  double a = lo, b = hi;
  for (int i = 0; i < 200 && b - a > 1e-12; ++i) {
    const double c = b - g * (b - a), d = a + g * (b - a);
    if (f(c) < f(d))
      b = d;
    else
      a = c;
  }
  return 0.5 * (a + b);
}

// The path difference of the shortest route from S to P over the top of a
// wall standing H straight above the line through the vertices (all at one
// y), searched over its segments within 3 m of x0.
double ShortestDetourOverTop(const std::vector<CVector3D>& line, double H, const CVector3D& S, const CVector3D& P,
                             double x0) {
  const double y = line.front().y;
  auto over = [&](double x) {
    const CVector3D E{x, y, HeightAt(line, x) + H};
    return (E - S).GetLength() + (P - E).GetLength();
  };
  double best = 1e300;
  for (std::size_t i = 0; i + 1 < line.size(); ++i) {
    const double lo = std::max(line[i].x, x0 - 3), hi = std::min(line[i + 1].x, x0 + 3);
    if (lo >= hi) continue;
    best = std::min(best, over(ArgMin(over, lo, hi)));
  }
  return best - (P - S).GetLength();
}

// The values of a breakdown's entry, in order.
std::vector<double> Values(const std::string& bytes, const char* utf8) {
  const std::string key = breakdown_capture::ToCp932(utf8);
  std::vector<double> values;
  for (std::size_t at = bytes.find(key); at != std::string::npos; at = bytes.find(key, at + 1))
    values.push_back(std::atof(bytes.c_str() + at + key.size()));
  return values;
}

// A wall of the kind 3 m high: wedges and overhanging barriers 1 m thick,
// an improved top with its second crest 1 m right of the first.
CWall WallOfKind(int kind) {
  CWall w = MakeBarrier(kind, 0, 1000, 0, 3);
  if (kind == EWallKind::RightAngleWedge || (kind >= EWallKind::OverhangT && kind <= EWallKind::OverhangHalfY)) {
    w.m_dLeftDistance = 0.5;
    w.m_dRightDistance = 0.5;
  }
  if (kind == EWallKind::TopImproved) w.m_dRightDistance = 1;
  return w;
}

// A road on a ground line along the x axis, its lane 1.75 m right of the
// line, and a wall of the kind 6 m left of it. Apart, the road's line is
// level and the wall stands on a ground line of its own with the profile,
// which makes no ground faces: the ground is the road's, level, and only
// the wall follows the profile. Together, the road and the wall stand on
// one ground line of the profile, with its ground faces or without.
CRoadTrafficNoise RoadAndWall(const Profile& profile, int kind, bool together, bool groundFaces = true) {
  CRoadTrafficNoise model;
  CGroundLine road = Line(together ? Vertices(profile, 0) : Vertices(kLevel, 0));
  CTrafficLane lane;
  lane.m_dEnd = road.m_polyline.GetLength();
  lane.m_dOffset = -1.75;
  lane.m_dSpeed = 60;
  CRoad r;
  r.m_dWidth = 7;
  r.m_lanes = {lane};
  road.m_roads = {r};
  CWall wall = WallOfKind(kind);
  if (together) {
    wall.m_dHorizontalOffset = 6;
    road.m_walls = {wall};
    road.m_bGenerateSurface = groundFaces ? 1 : 0;
    model.m_groundLines = {road};
  } else {
    CGroundLine under = Line(Vertices(profile, 6));
    under.m_bGenerateSurface = 0;
    under.m_walls = {wall};
    model.m_groundLines = {road, under};
  }
  model.m_dTimeStep = 1.0;
  model.m_calcInfo.m_nMode = EPredictionMode::Multiple;
  return model;
}

double LevelAt(CRoadTrafficNoise model, const CVector3D& P) {
  model.m_calcInfo.m_points = {Point(P)};
  RecordingJobSink sink;
  model.PrepareToStart(&sink, nullptr);
  EXPECT_EQ(model.Run(), 1);
  return model.m_calcInfo.m_points.at(0).m_result.m_dValue;
}

// A source and a point square to a 3 m knife-edge wall over a crest, a sag
// and bumps, at and beside their vertices: the sound passes over the wall's
// top, 3 m straight above the line, by its shortest route, once. (Each face
// stood square to its own segment: over a crest the line of sight passed
// through the notch between two faces unblocked, and at a sag it passed
// through both overlapping faces and was heard over each.)
TEST(WallsOverCrests, SoundPassesOnceOverTheTopAboveTheLine) {
  struct Case {
    const Profile* profile;
    double x;
  };
  const Case cases[] = {
      {&kCrest, 0},      {&kCrest, 0.03},    {&kCrest, 0.8},      {&kSag, 0},          {&kSag, -0.03},
      {&kBumps12, 0},    {&kBumps12, 0.5},   {&kBumps12, 0.52},   {&kBumps12, 0.26},   {&kBumps30, 0},
      {&kBumps30, 0.5},  {&kBumps30, 0.47},  {&kLongCrest, 0},    {&kLongCrest, 0.05},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.profile->name) + " at x = " + std::to_string(c.x));
    const bool together = c.profile == &kLongCrest;
    const CRoadTrafficNoise model = RoadAndWall(*c.profile, EWallKind::KnifeEdge, together);
    const double ground = together ? c.profile->z(c.x) : 0.0;
    const CVector3D S{c.x, -1.75, ground + 0.01}, P{c.x, 8, ground + 1.2};
    const std::vector<CVector3D> wallLine = Vertices(*c.profile, 6);
    const double expected = Ldif(ShortestDetourOverTop(wallLine, 3, S, P, c.x));
    const Level level = PropagateInScene(model, S, P);
    ASSERT_EQ(level.found, 1);
    // Each path over the wall passes over its top once.
    const std::vector<double> once = Values(level.bytes, "<1回回折補正量[dB]>, ");
    ASSERT_FALSE(once.empty());
    EXPECT_NEAR(once.front(), expected, 0.015);
    EXPECT_EQ(Values(level.bytes, "【1回回折】").size(), Values(level.bytes, "★伝搬経路(").size());
    EXPECT_TRUE(Values(level.bytes, "【2回回折】").empty());
  }
}

// A point 2 m behind a wall of each kind on a road over a crest or a sag,
// against every source of the lane: within 0.5 dB of the same wall on a
// level line. And behind a knife edge or a standard barrier over bumps of
// the line every 0.5 m (the bumps' own ground faces left out: each would
// mirror the sound at its own slant, a matter of the ground, not of the
// wall): 30 mm bumps left the point 4.4 dB louder when each face stood
// square to its own segment. (The right-angle wedge, the overhanging
// barriers and the improved top are heard over two edges; over faces of
// half a metre the routes over two edges are not found for a line of sight
// that passes them at a slant, so that the point is silent for many of the
// lane's sources, before this closing of the faces as after it.)
TEST(WallsOverCrests, APointBehindAWallOfEachKindHearsWhatItHearsOnALevelLine) {
  const CVector3D P{0, 8, 1.2};
  for (int kind = EWallKind::KnifeEdge; kind <= EWallKind::TopImproved; ++kind) {
    const double level = LevelAt(RoadAndWall(kLevel, kind, true), P);
    for (const Profile* profile : {&kGentleCrest, &kLongCrest, &kLongSag}) {
      SCOPED_TRACE(std::string(profile->name) + ", wall kind " + std::to_string(kind));
      EXPECT_NEAR(LevelAt(RoadAndWall(*profile, kind, true), P), level, 0.5);
    }
  }
  for (int kind : {EWallKind::KnifeEdge, EWallKind::UnifiedBarrier}) {
    const double level = LevelAt(RoadAndWall(kLevel, kind, true, false), P);
    for (const Profile* profile : {&kBumps12, &kBumps30}) {
      SCOPED_TRACE(std::string(profile->name) + ", wall kind " + std::to_string(kind));
      EXPECT_NEAR(LevelAt(RoadAndWall(*profile, kind, true, false), P), level, 0.5);
    }
  }
}

}  // namespace
