// An edge passed close beside a route, that counts as diffraction over it
// (another edge of its face lies nearer to the route's line), takes the
// route's way: its sound scales the route's diffraction and never lifts the
// route by more than the route's own sound. The expected values are worked
// out here from the geometry alone: the diffraction points as the points of
// the edges' lines closest to the route's lines, the corrections by the
// chart formula.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include "PropagationTestUtil.h"
#include "calc/SceneFacesTestUtil.h"
#include "calc/propagation/PathSearch.h"
#include "calc/propagation/PropagationPaths.h"
#include "model/GroundLine.h"
#include "model/RoadTrafficNoise.h"
#include "model/Vertex2D.h"
#include "model/Wall.h"

namespace {

using propagation_test::Air;
using propagation_test::Has;
using propagation_test::Ldif;
using propagation_test::Level;
using propagation_test::PropagateInScene;
using propagation_test::SceneFaces;
using scene_faces_test::Line;

// The point of the line through q along v closest to the line through p
// along u (neither parallel nor degenerate).
CVector3D ClosestOnSecondLine(const CVector3D& p, const CVector3D& u, const CVector3D& q, const CVector3D& v) {
  const CVector3D w = p - q;
  const double a = Dot(u, u), b = Dot(u, v), c = Dot(v, v), d = Dot(u, w), e = Dot(v, w);
  const double t = (a * e - b * d) / (a * c - b * b);
  return q + t * v;
}

double Length(std::initializer_list<CVector3D> route) {
  double length = 0;
  const CVector3D* previous = nullptr;
  for (const CVector3D& p : route) {
    if (previous != nullptr) length += (p - *previous).GetLength();
    previous = &p;
  }
  return length;
}

// 10 lg(1 + sum 10^(x / 10)): what the sound over edges passed beside adds
// to a route.
double Lift(std::initializer_list<double> overEdges) {
  double energy = 1;
  for (double x : overEdges) energy += std::pow(10, x / 10);
  return 10 * std::log10(energy);
}

// A 3 m knife-edge wall from (-30, 6) to (0, 6), 6 m left of a ground line
// along the x axis, and a 5 m one from (0, 6) to (0, 30), 6 m left of a
// ground line along x = 6 (running towards +y): two walls at right angles on
// their own ground lines, the low one's end at the foot of the high one.
// Either may be left out.
CRoadTrafficNoise LowAndHighWall(bool low = true, bool high = true) {
  CRoadTrafficNoise model;
  model.m_groundLines = {Line({{-200, 0, 0}, {200, 0, 0}}), Line({{6, -200, 0}, {6, 200, 0}})};
  CWall wall;
  wall.m_dHorizontalOffset = 6;
  if (low) {
    wall.m_dStart = 170;
    wall.m_dEnd = 200;
    wall.m_dHeight = 3;
    model.m_groundLines[0].m_walls = {wall};
  }
  if (high) {
    wall.m_dStart = 206;
    wall.m_dEnd = 230;
    wall.m_dHeight = 5;
    model.m_groundLines[1].m_walls = {wall};
  }
  return model;
}

// "label, value" as the breakdown writes a correction.
std::string Labelled(const char* label, double value) {
  char text[120];
  std::snprintf(text, sizeof text, "%s, %.2f", label, value);
  return text;
}

TEST(CrossingNearMiss, ScalesTheRouteItRidesOn) {
  // The route from S over the top of the 5 m wall to P: the point of the
  // top edge's line closest to the line of sight.
  const CVector3D S{-47.5, 1.75, 0.01}, P{0.3, 13.97, 1.2};
  const CVector3D E = ClosestOnSecondLine(S, P - S, {0, 6, 5}, {0, 1, 0});
  ASSERT_NEAR(E.y, 13.918, 5e-4);
  const double D = Ldif(Length({S, E, P}) - Length({S, P}));
  EXPECT_NEAR(D, -25.74, 0.005);
  // Its first leg meets the 3 m wall's plane at M, 0.9 m beyond its end
  // and 1.25 m below its top. The point of the top edge's line nearest to
  // the leg, N, lies on the edge, farther from M than the point V of the
  // end's vertical edge nearest to the leg: the top edge counts as
  // diffraction over it.
  const CVector3D M = S + ((6 - S.y) / (E.y - S.y)) * (E - S);
  EXPECT_NEAR(M.x, -30.909, 5e-4);
  EXPECT_NEAR(M.z, 1.753, 5e-4);
  const CVector3D N = ClosestOnSecondLine(S, E - S, {-30, 6, 3}, {1, 0, 0});
  ASSERT_NEAR(N.x, -29.200, 5e-4);
  const CVector3D V = ClosestOnSecondLine(S, E - S, {-30, 6, 0}, {0, 0, 1});
  ASSERT_GT(V.z, 0);
  ASSERT_LT(V.z, 3);
  ASSERT_LT((V - M).GetLength(), (N - M).GetLength());
  const double x = Ldif(Length({S, N, P}) - Length({S, P}));
  EXPECT_NEAR(x, -14.55, 0.005);
  // Sound over that edge goes the route's way, over the 5 m wall too: it
  // adds 10 lg(1 + 10^(x / 10)) = 0.15 dB to the route's diffraction, where
  // the energy sum of the two gave the near miss's own -14.23 dB, a way the
  // 3 m wall's sound cannot go past the 5 m wall.
  EXPECT_NEAR(D + Lift({x}), -25.59, 0.005);
  EXPECT_NEAR(DecibelSum(D, x), -14.23, 0.005);
  const double route = Air(Length({S, E, P})) + D + Lift({x});

  const Level level = PropagateInScene(LowAndHighWall(), S, P);
  EXPECT_TRUE(Has(level.bytes, Labelled("<1回回折補正量[dB]>", D).c_str()));
  EXPECT_TRUE(Has(level.bytes, Labelled("<交差しない回折壁の交差回折補正量[dB]>", x).c_str()));
  EXPECT_TRUE(Has(level.bytes, Labelled("<一区間経路補正量[dB]>", route).c_str())) << route;
  // Behind the 5 m wall the 3 m wall adds hardly anything: its route over
  // both tops, and its edge beside the route over the 5 m top.
  const Level alone = PropagateInScene(LowAndHighWall(false, true), S, P);
  EXPECT_NEAR(level.level, alone.level, 1.0);
}

// An upright face in plan from a to b, up to its height.
struct Upright {
  CVertex2D a, b;
  double height;
};

// The segment S-T passes through the face, taken `grow` larger on every
// side (smaller when negative): in plan it crosses the face's line away
// from both ends, at a height within the face's (a segment to an image in
// the ground, below it, passes through the face's image).
bool PassesThrough(const CVector3D& S, const CVector3D& T, const Upright& face, double grow) {
  const CVertex2D along = (grow / (face.b - face.a).GetLength()) * (face.b - face.a);
  const CVertex2D a = face.a - along, b = face.b + along, s{S.x, S.y}, t{T.x, T.y};
  const double sa = Cross(t - s, a - s), sb = Cross(t - s, b - s);
  const double ss = Cross(b - a, s - a), st = Cross(b - a, t - a);
  if (!(sa * sb < 0 && ss * st < 0)) return false;
  const double z = S.z + ss / (ss - st) * (T.z - S.z);
  return std::fabs(z) < face.height + grow;
}

const Upright kLowWall{{-30, 6}, {0, 6}, 3};
const Upright kHighWall{{0, 6}, {0, 30}, 5};

// Which lines of sight of a source and a point behind the walls pass
// through which face (a bit each), and which come within 5 mm of a face's
// outline, where the faces' margin leaves open whether they pass.
struct LinesOfSight {
  unsigned through = 0, unsure = 0;
  // The level may jump between two points whose lines of sight pass
  // through different faces, or where either's pass is open.
  bool SameAs(const LinesOfSight& other) const { return unsure == 0 && other.unsure == 0 && through == other.through; }
};

// The lines of sight from the source to the point P and to its image in the
// ground (the path reflected there): the straight line, and the first leg
// of the route over the 5 m wall's top edge. That route goes over the
// point of the edge's line nearest to its first leg, or, where that leg is
// not open, over the point of the edge where the route is shortest: both
// legs count. Towards the image the first leg ends at the reflection
// point, which lies on the line from the edge point to the image.
LinesOfSight LinesOfSightOf(const CVector3D& S, const CVector3D& P) {
  std::vector<CVector3D> ends;
  for (const CVector3D& X : {P, CVector3D{P.x, P.y, -P.z}}) {
    ends.push_back(X);
    const double dS = std::hypot(S.x, 5 - S.z), dX = std::hypot(X.x, 5 - X.z);
    ends.push_back({0, std::clamp(S.y + (X.y - S.y) * dS / (dS + dX), 6.0, 30.0), 5});
    CVector3D E = ClosestOnSecondLine(S, X - S, {0, 6, 5}, {0, 1, 0});
    for (int i = 0; i < 100 && X.z < 0; ++i) {
      const CVector3D R = E + (E.z / (E.z - X.z)) * (X - E);
      E = ClosestOnSecondLine(S, R - S, {0, 6, 5}, {0, 1, 0});
    }
    ends.push_back(E);
  }
  LinesOfSight lines;
  unsigned bit = 1;
  for (const CVector3D& T : ends)
    for (const Upright& face : {kLowWall, kHighWall}) {
      const bool smaller = PassesThrough(S, T, face, -0.005), larger = PassesThrough(S, T, face, 0.005);
      if (smaller) lines.through |= bit;
      if (smaller != larger) lines.unsure |= bit;
      bit <<= 1;
    }
  return lines;
}

// The near misses of the paths from S to P, route by route: a letter for
// one counted as diffraction over its edge, another for one beside the line
// of sight, a mark between routes.
std::string NearMisses(const CRoadTrafficNoise& model, const CVector3D& S, const CVector3D& P) {
  std::vector<CPropagationPaths> paths;
  FindPropagationPaths(S, scene_faces_test::Point(P), SceneFaces(model, S, P), paths);
  std::string text;
  for (const CPropagationPaths& path : paths)
    for (const COnePath& node : path.m_nodes)
      for (const CDiffractionPath& route : node.m_routes) {
        for (const CDiffractionWall& w : route.m_nearMiss) text += w.m_bCrossing != 0 ? 'x' : 'o';
        text += '|';
      }
  return text;
}

// Points 1 cm apart behind the 5 m wall through the point of the case
// above, along the wall and away from it, each against every source of a
// lane along y = 1.75 from x = -60 to the 5 m wall's foot (60 km/h, 0.1 s:
// 1.667 m apart, 1 cm above the road).
struct Sweep {
  const char* name;
  CVector3D from, to;
};

void PrintTo(const Sweep& sweep, std::ostream* os) { *os << sweep.name; }

class CrossingNearMissSweep : public testing::TestWithParam<Sweep> {};

// The model's diffraction correction steps by 5 dB where a line of sight
// starts to graze an edge, and the route over the 5 m wall alone ends
// where its leg from the source starts to pass through the 3 m wall (no
// sound round a vertical end that is not flagged): levels may jump where a
// line of sight starts or stops passing through a face, and only there.
// Where an edge passed beside starts or stops counting as diffraction over
// it, or comes or goes, they move by 3 dB at most like everywhere else:
// the sound over it rides on its route. (Where the ground's reflection
// point is placed by the route over both walls, the reflected path's route
// over the 5 m wall alone starts where none of the lines above changes;
// its step, some 2.5 dB of the point's level, is held to the 3 dB too.)
TEST_P(CrossingNearMissSweep, NoJumpButWhereALineOfSightMeetsAFace) {
  const Sweep& sweep = GetParam();
  const CRoadTrafficNoise model = LowAndHighWall();
  const int steps = static_cast<int>(std::lround((sweep.to - sweep.from).GetLength() / 0.01));
  int silent = 0, jumps = 0, nearMissChanges = 0;
  for (int k = 0; k < 36; ++k) {
    const CVector3D S{-60 + k * 60 / 3.6 * 0.1, 1.75, 0.01};
    double previous = 0;
    CVector3D previousP;
    LinesOfSight previousLines;
    for (int i = 0; i <= steps; ++i) {
      const CVector3D P = sweep.from + (static_cast<double>(i) / steps) * (sweep.to - sweep.from);
      const Level level = PropagateInScene(model, S, P, false);
      // Every top edge diffracts: every step has a route over an edge.
      if (level.found != 1 && ++silent <= 3)
        ADD_FAILURE() << "silent: S " << testing::PrintToString(S) << " P " << testing::PrintToString(P);
      const LinesOfSight lines = LinesOfSightOf(S, P);
      // The near misses are looked at where the level moves by more than
      // it does along 1 cm of a route (a few hundredths of a decibel).
      const double step = level.level - previous;
      if (i > 0 && lines.SameAs(previousLines) && std::fabs(step) > 0.1) {
        const std::string before = NearMisses(model, S, previousP), after = NearMisses(model, S, P);
        if (before != after) ++nearMissChanges;
        if (std::fabs(step) > 3 && ++jumps <= 3)
          ADD_FAILURE() << "jump of " << step << " dB: S " << testing::PrintToString(S) << " P "
                        << testing::PrintToString(P) << ", near misses " << before << " -> " << after;
      }
      previous = level.level;
      previousP = P;
      previousLines = lines;
    }
  }
  EXPECT_EQ(silent, 0);
  EXPECT_EQ(jumps, 0);
  EXPECT_GT(nearMissChanges, 0) << "no step where an edge passed beside changes";
}

INSTANTIATE_TEST_SUITE_P(CrossingNearMiss, CrossingNearMissSweep,
                         testing::Values(Sweep{"AlongTheHighWall", {0.3, 12.5, 1.2}, {0.3, 16, 1.2}},
                                         Sweep{"AwayFromTheHighWall", {0.05, 13.97, 1.2}, {3.55, 13.97, 1.2}}),
                         [](const testing::TestParamInfo<Sweep>& info) { return std::string(info.param.name); });

}  // namespace
