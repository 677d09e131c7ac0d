// Where a barrier ends or turns: a line of sight that passes beside the end
// keeps its direct sound, a source behind the end or an outer corner is
// heard over the edge, and the route over the corner of an L is taken only
// where it is the shortest. The expected values are worked out here from
// the geometry alone: the diffraction points by searches of our own, the
// corrections by the chart formulas.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

#include "PropagationTestUtil.h"
#include "calc/SceneFacesTestUtil.h"
#include "model/GroundLine.h"
#include "model/Polyline.h"
#include "model/RoadTrafficNoise.h"
#include "model/Vertex2D.h"
#include "model/Wall.h"

namespace {

using propagation_test::Air;
using propagation_test::Has;
using propagation_test::kQ2;
using propagation_test::Ldif;
using propagation_test::Level;
using propagation_test::PropagateInScene;
using scene_faces_test::Line;

// The point of the line through q along v closest to the line through p
// along u (neither parallel nor degenerate).
CVector3D ClosestOnSecondLine(const CVector3D& p, const CVector3D& u, const CVector3D& q, const CVector3D& v) {
  const CVector3D w = p - q;
  const double a = Dot(u, u), b = Dot(u, v), c = Dot(v, v), d = Dot(u, w), e = Dot(v, w);
  const double t = (a * e - b * d) / (a * c - b * b);
  return q + t * v;
}

// The minimum of a convex function over [lo, hi] by golden sections.
double ArgMin(const std::function<double(double)>& f, double lo, double hi) {
  const double g = (std::sqrt(5.0) - 1) / 2;
  double a = lo, b = hi;
  for (int i = 0; i < 200 && b - a > 1e-12 * (1 + std::fabs(a) + std::fabs(b)); ++i) {
    const double c = b - g * (b - a), d = a + g * (b - a);
    if (f(c) < f(d))
      b = d;
    else
      a = c;
  }
  return 0.5 * (a + b);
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

// "X[m]→, x, Y[m]→, y, Z[m]→, z" as the breakdown writes a position.
std::string At(const CVector3D& p) {
  char text[120];
  std::snprintf(text, sizeof text, "X[m]→, %.3f, Y[m]→, %.3f, Z[m]→, %.3f", p.x, p.y, p.z);
  return text;
}

// A 3 m knife-edge wall from x = -20 to 20, 6 m left of a ground line along
// the x axis, its edges flagged for direct sound as given (top, end side at
// x = 20, bottom, start side at x = -20).
CRoadTrafficNoise ShortWall(std::initializer_list<int> flags = {1, 0, 0, 0}) {
  CRoadTrafficNoise model;
  model.m_groundLines = {Line({{-200, 0, 0}, {200, 0, 0}})};
  CWall wall;
  wall.m_dStart = 180;
  wall.m_dEnd = 220;
  wall.m_dHorizontalOffset = 6;
  wall.m_dHeight = 3;
  int k = 0;
  for (int flag : flags) {
    wall.m_bLeftDiffraction[k] = wall.m_bRightDiffraction[k] = flag;
    ++k;
  }
  model.m_groundLines[0].m_walls = {wall};
  return model;
}

// A ground line along the x axis over a crest at the origin, rising at 4 %
// and falling at 4 %, with a 3 m knife-edge wall over the whole of it 6 m to
// its left.
const std::vector<CVector3D> kCrestLine = {{-200, 0, -8}, {0, 0, 0}, {200, 0, -8}};
CRoadTrafficNoise WallOverACrest() {
  CRoadTrafficNoise model;
  model.m_groundLines = {Line(kCrestLine)};
  CWall wall;
  wall.m_dEnd = 500;
  wall.m_dHorizontalOffset = 6;
  wall.m_dHeight = 3;
  model.m_groundLines[0].m_walls = {wall};
  return model;
}

// A ground line along the x axis from -40 to 40 with a vertex every 0.5 m,
// every other one 30 mm higher, and a 3 m knife-edge wall over the whole of
// it 6 m to its left.
std::vector<CVector3D> BumpyLine() {
  std::vector<CVector3D> line;
  for (int i = -80; i <= 80; ++i) line.push_back({0.5 * i, 0, i % 2 != 0 ? 0.03 : 0.0});
  return line;
}
CRoadTrafficNoise WallOverBumps() {
  CRoadTrafficNoise model = WallOverACrest();
  model.m_groundLines[0].m_polyline.m_points = BumpyLine();
  return model;
}

// A 3 m knife-edge wall over the whole of a ground line that turns left at
// the origin, `offset` to the left of it: on the line turning by a right
// angle, 8 puts its corner at (-8, 8) inside the turn, -8 at (8, -8)
// outside it; on the line turning by 45 degrees (a turn of 135 degrees
// between its arms), -8 puts it at (8 tan 22.5, -8) = (3.314, -8).
const std::vector<CVector3D> kTurningLine = {{-200, 0, 0}, {0, 0, 0}, {0, 200, 0}};
const std::vector<CVector3D> kLineTurning45 = {{-200, 0, 0}, {0, 0, 0}, {200 / std::sqrt(2.0), 200 / std::sqrt(2.0), 0}};
CRoadTrafficNoise LShapedWall(double offset, const std::vector<CVector3D>& line = kTurningLine) {
  CRoadTrafficNoise model;
  model.m_groundLines = {Line(line)};
  CWall wall;
  wall.m_dEnd = 400;
  wall.m_dHorizontalOffset = offset;
  wall.m_dHeight = 3;
  model.m_groundLines[0].m_walls = {wall};
  return model;
}

// The level of a source of 100 dB at S at P when the only path is the
// straight one and its route carries the energy of the direct sound plus
// that over edges at these diffraction corrections: air absorption,
// 10 log10(1 + sum 10^(x / 10)), distance.
double OpenLevel(const CVector3D& S, const CVector3D& P, std::initializer_list<double> overEdges) {
  const double r = (P - S).GetLength();
  double energy = 1;
  for (double x : overEdges) energy += std::pow(10, x / 10);
  return 100 + Air(r) + 10 * std::log10(energy) + kQ2 - 20 * std::log10(r);
}

TEST(BarrierEnds, AnOpenLineOfSightBesideABarriersEndKeepsItsDirectSound) {
  // The line of sight from S to P meets the wall's plane y = 6 at x =
  // 20.06, beyond its end; the point of the top edge's line nearest to it
  // lies on the edge, and the end side is nearer to where the line of sight
  // meets the plane: a near miss counted as diffraction over the top.
  const CRoadTrafficNoise model = ShortWall();
  const CVector3D S{22.5, -1.75, 0.01}, P{18.17, 12, 1.2};
  const CVector3D E = ClosestOnSecondLine(S, P - S, {0, 6, 3}, {1, 0, 0});
  ASSERT_NEAR(E.x, 19.997, 5e-4);
  const double x = Ldif(Length({S, E, P}) - Length({S, P}));
  EXPECT_NEAR(x, -18.50, 0.005);
  const Level beside = PropagateInScene(model, S, P);
  EXPECT_TRUE(Has(beside.bytes, "<交差しない回折壁の交差回折補正量[dB]>, -18.50"));
  // The direct sound arrives whole beside the end: air -0.08 dB, over the edge +0.06.
  EXPECT_NEAR(beside.level, OpenLevel(S, P, {x}), 1e-9);
  EXPECT_TRUE(Has(beside.bytes, "<一区間経路補正量[dB]>, -0.02"));
  // 1 cm on, the nearest point of the top edge's line lies beyond the end:
  // the direct sound alone.
  const CVector3D on{18.18, 12, 1.2};
  const Level free = PropagateInScene(model, S, on);
  EXPECT_FALSE(Has(free.bytes, "交差"));
  EXPECT_NEAR(free.level, OpenLevel(S, on, {}), 1e-9);
  EXPECT_NEAR(beside.level, free.level, 0.1);

  // With the side edges flagged too, a line of sight 14 m beside the end
  // passes the vertical edge at the far end, 54 m away, at its top: the
  // near end is nearer, and that edge counts as crossed, -39.18 dB. 1 cm on
  // its nearest point lies above the edge and counts no more.
  const CRoadTrafficNoise sides = ShortWall({1, 0, 1, 1});
  const CVector3D S2{42.5, 1.75, 0.01}, P2{21.87, 12, 1.2}, P3{21.88, 12, 1.2};
  const CVector3D far = ClosestOnSecondLine(S2, P2 - S2, {-20, 6, 0}, {0, 0, 1});
  ASSERT_NEAR(far.z, 2.999, 5e-4);
  const double y = Ldif(Length({S2, far, P2}) - Length({S2, P2}));
  EXPECT_NEAR(y, -39.18, 0.005);
  const Level farEdge = PropagateInScene(sides, S2, P2);
  EXPECT_TRUE(Has(farEdge.bytes, "<交差しない回折壁の交差回折補正量[dB]>, -39.18"));
  const Level next = PropagateInScene(sides, S2, P3);
  EXPECT_FALSE(Has(next.bytes, "<交差しない回折壁の交差回折補正量[dB]>"));
  EXPECT_NEAR(farEdge.level, next.level, 0.1);
}

TEST(BarrierEnds, ASourceBehindAnOuterCornerIsHeardOverTheEdge) {
  // The wall turns round (8, -8) outside the turn. The line of sight from
  // S, beside the second arm, to P crosses that arm only, 0.43 m from the
  // corner; the point of its top edge's line nearest to the line of sight
  // lies beyond the corner. The shortest route over the edge x = 8, z = 3,
  // y >= -8: unfolded about the edge, S and P lie 6.93 and 1.93 m from it,
  // and E divides their stretch along it in that ratio.
  const CRoadTrafficNoise model = LShapedWall(-8);
  const CVector3D S{1.75, 27.5, 0.01}, P{8.707, -11.536, 1.2};
  const CVector3D nearest = ClosestOnSecondLine(S, P - S, {8, 0, 3}, {0, 1, 0});
  ASSERT_LT(nearest.y, -8);
  const double dS = std::hypot(8 - S.x, 3 - S.z), dP = std::hypot(P.x - 8, 3 - P.z);
  const CVector3D E{8, S.y + (P.y - S.y) * dS / (dS + dP), 3};
  EXPECT_NEAR(E.y, -3.018, 5e-4);
  const double delta = Length({S, E, P}) - Length({S, P});
  EXPECT_NEAR(delta, 0.3604, 5e-5);
  EXPECT_NEAR(Ldif(delta), -15.46, 0.005);
  const Level heard = PropagateInScene(model, S, P);
  ASSERT_EQ(heard.found, 1);
  EXPECT_TRUE(Has(heard.bytes, ("【1回回折】, ナイフウェッジ, <回折位置>, " + At(E)).c_str()));
  EXPECT_TRUE(Has(heard.bytes, "<1回回折補正量[dB]>, -15.46"));
}

TEST(BarrierEnds, TheRouteOverTheCornerOfAnLOnlyWhereItIsTheShortest) {
  // Inside the turn, the corner at V = (-8, 8, 3). The line of sight passes
  // through both arms; the shortest route over a point of each top edge,
  // found here by nested golden sections, passes E1 on the first arm and
  // E2 on the second, 0.149 m shorter than the route over V. Sound passes
  // by it alone, not also over the corner.
  const CRoadTrafficNoise model = LShapedWall(8);
  const CVector3D S{-17.5, 1.75, 0.01}, P{-4, 13.43, 1.2}, V{-8, 8, 3};
  auto onFirst = [](double x) { return CVector3D{x, 8, 3}; };
  auto onSecond = [](double y) { return CVector3D{-8, y, 3}; };
  auto bestSecond = [&](double x) {
    return ArgMin([&](double y) { return Length({S, onFirst(x), onSecond(y), P}); }, 8, 200);
  };
  const double x1 = ArgMin([&](double x) { return Length({S, onFirst(x), onSecond(bestSecond(x)), P}); }, -200, -8);
  const CVector3D E1 = onFirst(x1), E2 = onSecond(bestSecond(x1));
  EXPECT_NEAR(E1.x, -9.715, 5e-4);
  EXPECT_NEAR(E2.y, 9.526, 5e-4);
  EXPECT_NEAR(Length({S, E1, E2, P}), 18.589, 5e-4);
  EXPECT_NEAR(Length({S, V, P}) - Length({S, E1, E2, P}), 0.149, 5e-4);
  // The other way round, over the second arm first, no route is shorter
  // than over V.
  auto viaSecondFirst = [&](double y) {
    return Length({S, onSecond(y), onFirst(ArgMin([&](double x) { return Length({S, onSecond(y), onFirst(x), P}); },
                                                   -200, -8)),
                   P});
  };
  EXPECT_GE(viaSecondFirst(ArgMin(viaSecondFirst, 8, 200)), Length({S, V, P}) - 1e-9);
  // The double diffraction: E1 leads (its detour is the larger), then E2
  // over E1 -> P.
  const double d1 = Length({S, E1, P}) - Length({S, P}), d2 = Length({S, E2, P}) - Length({S, P});
  ASSERT_GT(d1, d2);
  EXPECT_NEAR(Ldif(d1) + Ldif(Length({E1, E2, P}) - Length({E1, P})), -28.58, 0.005);

  const Level level = PropagateInScene(model, S, P);
  EXPECT_TRUE(Has(level.bytes, ("<回折位置1>, " + At(E1) + ", <回折位置2>, " + At(E2)).c_str()));
  EXPECT_TRUE(Has(level.bytes, "<2回回折補正量[dB]>, -28.58"));
  EXPECT_FALSE(Has(level.bytes, ("<回折位置1>, " + At(V) + ", <回折位置2>, " + At(V)).c_str()))
      << "the route over the corner";
}

// Sweeps of points 1 cm apart behind a barrier's turn or end, or behind a
// wall over a crest, each against every source of a lane past it. The
// model's diffraction correction steps by 5 dB where a line of sight starts
// to graze an edge, and where a point steps past the plane of a face (the
// face then blocks however near the point lies); so levels may jump where
// the line of sight starts or stops crossing a face, and only there. The
// walls over a crest and over bumps count as one face each for this, as
// they stand in plan: their faces join without a gap over every vertex, so
// no line of sight along these sweeps starts or stops crossing them.
struct Sweep {
  const char* name;
  std::function<CRoadTrafficNoise()> scene;
  std::vector<std::pair<CVertex2D, CVertex2D>> walls;  // in plan
  std::vector<CVector3D> line;                         // the lane's ground line
  double laneOffset;
  double laneFrom, laneTo;  // stations
  CVector3D from, to;       // the points swept
};

void PrintTo(const Sweep& sweep, std::ostream* os) { *os << sweep.name; }

// The segment S-P crosses the segment a-b in plan, away from their ends.
bool CrossesInPlan(const CVector3D& S, const CVector3D& P, const CVertex2D& a, const CVertex2D& b) {
  const CVertex2D s{S.x, S.y}, p{P.x, P.y};
  auto side = [](const CVertex2D& o, const CVertex2D& q, const CVertex2D& r) { return Cross(q - o, r - o); };
  return side(a, b, s) * side(a, b, p) < 0 && side(s, p, a) * side(s, p, b) < 0;
}

// Which of the walls S-P crosses in plan, each taken `longer` longer at
// both ends: with a few millimetres more and less, whether a line of sight
// that passes an end within the faces' margin counts as crossing is left
// open.
unsigned CrossedWalls(const Sweep& sweep, const CVector3D& S, const CVector3D& P, double longer) {
  unsigned crossed = 0;
  for (std::size_t w = 0; w < sweep.walls.size(); ++w) {
    const auto& [a, b] = sweep.walls[w];
    const CVertex2D along = (longer / (b - a).GetLength()) * (b - a);
    if (CrossesInPlan(S, P, a - along, b + along)) crossed |= 1u << w;
  }
  return crossed;
}

class BarrierEndSweep : public testing::TestWithParam<Sweep> {};

TEST_P(BarrierEndSweep, NoSilentStepAndNoJumpButWhereALineOfSightMeetsAFace) {
  const Sweep& sweep = GetParam();
  const CRoadTrafficNoise model = sweep.scene();
  // The lane's sources 1.667 m apart (60 km/h, 0.1 s), 1 cm above it.
  CPolyline lane;
  lane.m_points = sweep.line;
  std::vector<CVector3D> sources;
  for (double station = sweep.laneFrom; station <= sweep.laneTo; station += 60 / 3.6 * 0.1)
    sources.push_back(lane.GetPointAt(station, sweep.laneOffset, 0.01));
  const int steps = static_cast<int>(std::lround((sweep.to - sweep.from).GetLength() / 0.01));
  int silent = 0, jumps = 0;
  for (const CVector3D& S : sources) {
    double previous = 0;
    unsigned previousCrossed[2] = {};
    for (int i = 0; i <= steps; ++i) {
      const CVector3D P = sweep.from + (static_cast<double>(i) / steps) * (sweep.to - sweep.from);
      const Level level = PropagateInScene(model, S, P, false);
      // Every top edge diffracts: every step has a route over an edge.
      if (level.found != 1 && ++silent <= 3)
        ADD_FAILURE() << "silent: S " << testing::PrintToString(S) << " P " << testing::PrintToString(P);
      const unsigned crossed[2] = {CrossedWalls(sweep, S, P, -0.005), CrossedWalls(sweep, S, P, 0.005)};
      const bool sameFaces = crossed[0] == previousCrossed[0] && crossed[1] == previousCrossed[1];
      if (i > 0 && sameFaces && std::fabs(level.level - previous) > 3 && ++jumps <= 3)
        ADD_FAILURE() << "jump of " << level.level - previous << " dB: S " << testing::PrintToString(S) << " P "
                      << testing::PrintToString(P);
      previous = level.level;
      previousCrossed[0] = crossed[0];
      previousCrossed[1] = crossed[1];
    }
  }
  EXPECT_EQ(silent, 0);
  EXPECT_EQ(jumps, 0);
}

// The points avoid the walls' lines by half a centimetre.
INSTANTIATE_TEST_SUITE_P(
    BarrierEnds, BarrierEndSweep,
    testing::Values(
        Sweep{"InsideTheTurn", [] { return LShapedWall(8); }, {{{-200, 8}, {-8, 8}}, {{-8, 8}, {-8, 200}}},
              kTurningLine, -1.75, 170, 230, {-9.505, 12, 1.2}, {-6.005, 12, 1.2}},
        Sweep{"InsideTheTurnAcrossTheCorner", [] { return LShapedWall(8); },
              {{{-200, 8}, {-8, 8}}, {{-8, 8}, {-8, 200}}}, kTurningLine, -1.75, 170, 230, {-11, 10, 1.2},
              {-9, 12, 1.2}},
        Sweep{"OutsideTheTurn", [] { return LShapedWall(-8); }, {{{-200, -8}, {8, -8}}, {{8, -8}, {8, 200}}},
              kTurningLine, -1.75, 170, 230, {7, -11.5, 1.2}, {10.5, -11.5, 1.2}},
        Sweep{"OutsideTheTurnAcrossTheCorner", [] { return LShapedWall(-8); },
              {{{-200, -8}, {8, -8}}, {{8, -8}, {8, 200}}}, kTurningLine, -1.75, 170, 230, {9.5, -12, 1.2},
              {12, -9.5, 1.2}},
        Sweep{"PastAFreeEnd", [] { return ShortWall(); }, {{{-20, 6}, {20, 6}}}, {{-200, 0, 0}, {200, 0, 0}}, -1.75,
              170, 230, {17, 12, 1.2}, {20.5, 12, 1.2}},
        Sweep{"OutsideA135DegreeTurn", [] { return LShapedWall(-8, kLineTurning45); },
              {{{-200, -8}, {8 * std::tan(std::numbers::pi / 8), -8}},
               {{8 * std::tan(std::numbers::pi / 8), -8}, {147, 136}}},
              kLineTurning45, -1.75, 180, 220, {8.005, -12, 1.2}, {14.005, -12, 1.2}},
        Sweep{"BehindAWallOverACrest", WallOverACrest, {{{-200, 6}, {200, 6}}}, kCrestLine, -1.75, 170, 230,
              {-2, 12, 1.2}, {2, 12, 1.2}},
        Sweep{"BehindAWallOverBumps", WallOverBumps, {{{-40, 6}, {40, 6}}}, BumpyLine(), -1.75, 30, 50,
              {-0.5, 12, 1.2}, {0.5, 12, 1.2}}),
    [](const testing::TestParamInfo<Sweep>& info) { return std::string(info.param.name); });

}  // namespace
