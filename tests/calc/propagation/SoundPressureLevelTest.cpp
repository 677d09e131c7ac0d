// The propagation of one source to one point: directivity, the corrections
// of a path, and the level summed over the paths found, end to end on small
// scenes, with its breakdown.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "calc/BreakdownCapture.h"
#include "PropagationTestUtil.h"
#include "calc/SceneFacesTestUtil.h"
#include "TestFaces.h"
#include "calc/propagation/PropagationPaths.h"
#include "calc/propagation/RTNTransmission.h"
#include "calc/propagation/RectObstacle.h"
#include "calc/propagation/Sound.h"
#include "model/Building.h"
#include "model/Enums.h"
#include "model/GroundLine.h"
#include "model/PredictivePoint.h"
#include "model/Road.h"
#include "model/RoadTrafficNoise.h"
#include "model/TrafficLane.h"
#include "model/Wall.h"

namespace {

using breakdown_capture::Capture;
using breakdown_capture::ToCp932;
using propagation_test::Air;
using propagation_test::EnergySum;
using propagation_test::Has;
using propagation_test::kQ2;
using propagation_test::Ldif;
using propagation_test::Level;
using propagation_test::Propagate;
using propagation_test::SceneFaces;
using propagation_test::Source;
using scene_faces_test::Box;
using scene_faces_test::LaneScene;
using scene_faces_test::SetCurrentLane;
using scene_faces_test::Line;
using test_faces::SetDiffractionEdges;
using test_faces::UprightAtX;
using test_faces::UprightAtY;

constexpr double kDeg = std::numbers::pi / 180;
// ---------------------------------------------------------------------------
// Directivity.

TEST(Directivity, CasesOfTheCorrection) {
  // The road runs along x; the source stands 5 m left of it, on the road's
  // plane. D = S + L (sin t sin p, sin t cos p, cos t) lies at t from the
  // vertical and, in plan, at p from the road's normal (+y on D's side).
  const CGroundLine road = Line({{-100, 0, 0}, {100, 0, 0}});
  const CGroundLine bent = Line({{0, 0, 0}, {100, 0, 0}, {100, 100, 0}});
  const CVector3D S{0, 5, 0};
  auto towards = [&](double theta, double phi, double L = 5) {
    return S + L * CVector3D{std::sin(theta) * std::sin(phi), std::sin(theta) * std::cos(phi), std::cos(theta)};
  };
  // Large vehicle, t = 30, p = 0: -3.4 cos 60 - 1.1 cos 30 - 2.6 = -5.252628.
  const double large30 = -3.4 * 0.5 - 1.1 * std::cos(30 * kDeg) - 2.6;
  // Small vehicle, t = 60, p = 0: -2.3 cos 120 - 0.9 cos 60 - 1.8 = -1.1.
  const double small60 = -2.3 * -0.5 - 0.9 * 0.5 - 1.8;
  // t = 30, p = 89: atan(sin 30 tan 89) = 88.0 degrees, capped at 80:
  // -5.252628 cos 80 = -0.912109.
  const double capped = large30 * std::cos(80 * kDeg);
  // t = 30, p = 45: psi = atan(0.5) = 26.565 degrees, cos psi = 2 / sqrt 5.
  const double at45 = large30 * 2 / std::sqrt(5.0);
  struct Case {
    const char* name;
    const CGroundLine* road;
    CVector3D S, D;
    int vehicleClass;
    double speed, expected;
  };
  const Case cases[] = {
      {"large at 30 degrees", &road, S, towards(30 * kDeg, 0), EVehicleClass::Large, 60, large30},
      {"large bus like large", &road, S, towards(30 * kDeg, 0), EVehicleClass::LargeBus, 60, large30},
      {"small at 60 degrees", &road, S, towards(60 * kDeg, 0), EVehicleClass::Small, 60, small60},
      {"medium like small", &road, S, towards(60 * kDeg, 0), EVehicleClass::Medium, 60, small60},
      {"two-wheeler like small", &road, S, towards(60 * kDeg, 0), EVehicleClass::TwoWheeler, 60, small60},
      {"from exactly 40 km/h", &road, S, towards(30 * kDeg, 0), EVehicleClass::Large, 40, large30},
      {"off the normal", &road, S, towards(30 * kDeg, 45 * kDeg), EVehicleClass::Large, 60, at45},
      {"capped near the road's direction", &road, S, towards(30 * kDeg, 89 * kDeg), EVehicleClass::Large, 60, capped},
      {"below 40 km/h", &road, S, towards(30 * kDeg, 0), EVehicleClass::Large, 39.9, 0},
      {"no ground line", nullptr, S, towards(30 * kDeg, 0), EVehicleClass::Large, 60, 0},
      {"straight above", &road, S, S + CVector3D{0, 0, 10}, EVehicleClass::Large, 60, 0},
      {"74 degrees applies", &road, S, towards(74 * kDeg, 0), EVehicleClass::Small, 60,
       -2.3 * std::cos(148 * kDeg) - 0.9 * std::cos(74 * kDeg) - 1.8},
      {"76 degrees", &road, S, towards(76 * kDeg, 0), EVehicleClass::Small, 60, 0},
      {"no segment beside the source", &road, {150, 5, 0}, {150, 10, 5}, EVehicleClass::Small, 60, 0},
      // Outside a right-angle bend, beside neither segment: the segment before
      // the bend gives the road's direction. D - S = (0, -20, 10): t =
      // atan(20 / 10), p = 0.
      {"outside a bend", &bent, {101, -1, 0}, {101, -21, 10}, EVehicleClass::Small, 60,
       -2.3 * std::cos(2 * std::atan(2.0)) - 0.9 * std::cos(std::atan(2.0)) - 1.8},
  };
  EXPECT_NEAR(capped, -0.912109, 1e-6);
  for (const Case& c : cases)
    EXPECT_NEAR(CRTNTransmission::GetdeltaLdir(c.road, c.S, c.D, c.vehicleClass, c.speed), c.expected, 1e-12) << c.name;
}

TEST(Directivity, MirrorDirectionsAboutTheNormalAgree) {
  // The normal is turned towards D at the road, but S stands 5 m off it, so
  // directions beyond 90 degrees from the normal occur; they must give the
  // correction of their mirror image. Without the cap on the angle's size,
  // a large vehicle at t = 30 gave -0.91 dB at 89 degrees and -0.18 dB at
  // 91.
  const CGroundLine road = Line({{-100, 0, 0}, {100, 0, 0}});
  const CVector3D S{0, 5, 0};
  for (const double theta : {30.0, 60.0}) {
    for (const double phi : {20.0, 45.0, 80.0, 89.0}) {
      auto at = [&](double p) {
        const double t = theta * kDeg;
        const CVector3D D =
            S + 5 * CVector3D{std::sin(t) * std::sin(p * kDeg), std::sin(t) * std::cos(p * kDeg), std::cos(t)};
        EXPECT_GT(D.y, 0) << "D must stay on the normal's side of the road";
        return CRTNTransmission::GetdeltaLdir(&road, S, D, EVehicleClass::Large, 60);
      };
      EXPECT_NEAR(at(phi), at(180 - phi), 1e-12) << theta << " " << phi;
    }
  }
}

// ---------------------------------------------------------------------------
// The corrections of one path, on hand-built paths. Air absorption is 0 at
// exactly 50 degrees, and an empty model has no ground effect.

COnePath Node(const CVector3D& at, const CRectObstacle* reflector = nullptr) {
  COnePath n;
  n.m_ptNode = n.m_ptImage = at;
  n.m_pReflector = reflector;
  return n;
}

// A path over the points with one straight route per leg.
CPropagationPaths StraightPath(std::initializer_list<COnePath> nodes) {
  CPropagationPaths p;
  p.m_nodes = nodes;
  for (std::size_t i = 1; i < p.m_nodes.size(); ++i) p.m_nodes[i].m_routes.resize(1);
  return p;
}

struct PathResult {
  double correction;
  int held;
  std::string bytes;
};

PathResult PathCorrection(const CPropagationPaths& path, const std::vector<CRectObstacle>& obstacles, double Q = 2,
                          double start = 0) {
  CSound source;
  source.m_ptPosition = path.m_nodes.front().m_ptNode;
  source.m_dQ = Q;
  CPredictivePoint point;
  point.m_ptPosition = path.m_nodes.back().m_ptNode;
  Capture capture(point);
  double correction = start;
  int held = 7;
  CRTNTransmission::CalcPathCorrection(obstacles, 50, 60, path, source, point, CRoadTrafficNoise(), correction, held);
  return {correction, held, capture.Bytes()};
}

TEST(PathCorrection, DistanceCorrection) {
  const CVector3D S{0, 0, 1};
  struct Case {
    const char* name;
    CVector3D P;
    double Q, start, expected;
  };
  const Case cases[] = {
      // Below 1 m the distance term is left out: 3.0103 - 11 = -7.9897.
      {"below 1 m", {0, 0.5, 1}, 2, 0, kQ2},
      {"at 1 m", {0, 1, 1}, 2, 0, kQ2},
      {"10 m with Q = 1", {0, 10, 1}, 1, 0, -11 - 20},
      // The correction is added to the value passed in.
      {"added", {0, 10, 1}, 2, 5, 5 + kQ2 - 20},
  };
  EXPECT_NEAR(kQ2, -7.989700, 1e-6);
  for (const Case& c : cases) {
    const PathResult r = PathCorrection(StraightPath({Node(S), Node(c.P)}), {}, c.Q, c.start);
    EXPECT_NEAR(r.correction, c.expected, 1e-12) << c.name;
    EXPECT_EQ(r.held, 0) << c.name;
  }
}

// A wall in the plane x = 10 reflecting on its side facing -x with
// absorption 0.2, with no edge bounding the reflector.
CRectObstacle ReflectingWall() {
  CRectObstacle f = UprightAtX(10, -20, 50, 0, 5);
  f.m_strName = u"壁";
  f.m_absorption1 = MakeUniformBand(0.2);
  for (int k = 0; k < 4; ++k) f.m_bLeftReflDiffraction[k] = f.m_bRightReflDiffraction[k] = 0;
  return f;
}

TEST(PathCorrection, ReflectionAndAbsorption) {
  const std::vector<CRectObstacle> faces = {ReflectingWall()};
  const CRectObstacle* wall = &faces[0];
  const CVector3D S{0, 0, 1}, R{10, 15, 1};
  // Total reflection (0 dB) and 10 log10(1 - 0.2) = -0.969100 for the
  // absorption; the legs are sqrt(325) m each.
  const double a = 10 * std::log10(0.8);
  const PathResult total = PathCorrection(StraightPath({Node(S), Node(R, wall), Node({0, 30, 1})}), faces);
  EXPECT_NEAR(total.correction, a + kQ2 - 20 * std::log10(2 * std::sqrt(325.0)), 1e-12);
  EXPECT_NE(total.bytes.find(ToCp932("【全反射】, 壁")), std::string::npos);
  // With the point behind the wall the reflection cannot be formed: it
  // counts 0 dB, writes nothing, and the absorption still applies.
  const PathResult none = PathCorrection(StraightPath({Node(S), Node(R, wall), Node({20, 30, 1})}), faces);
  EXPECT_NEAR(none.correction, a + kQ2 - 20 * std::log10(2 * std::sqrt(325.0)), 1e-12);
  EXPECT_EQ(none.bytes.find(ToCp932("反射】")), std::string::npos);
  EXPECT_NE(none.bytes.find(ToCp932("<反射面吸音補正量[dB]>, -0.97")), std::string::npos);
}

// An elevated road's underside at height 8 over x -5..5, y -5..25, its
// lower side (side 1) scattering with absorption 0.5.
CRectObstacle Underside(int onSourceGroundLine, int kind = EObstacleKind::BridgeUnderside) {
  CRectObstacle f;
  f.m_rect = CMyRect({-5, -5, 8}, {-5, 25, 8}, {5, 25, 8});
  f.m_strName = u"高架裏面";
  f.m_nKind = kind;
  f.m_bOnSourceGroundLine = onSourceGroundLine;
  f.m_bReflects2 = 0;
  f.m_absorption1 = MakeUniformBand(0.5);
  f.m_nReflectionType1 = EReflectionType::Scattered;
  SetDiffractionEdges(f, {});
  return f;
}

TEST(PathCorrection, ScatteredReflectionHeldOnlyAtAnotherGroundLinesUnderside) {
  struct Case {
    const char* name;
    CRectObstacle face;
    int held;
  };
  const Case cases[] = {
      {"underside of another ground line", Underside(0), 1},
      {"underside of the source's ground line", Underside(1), 0},
      {"other scattering face", Underside(0, EObstacleKind::Face), 0},
  };
  for (const Case& c : cases) {
    const std::vector<CRectObstacle> faces = {c.face};
    const PathResult r =
        PathCorrection(StraightPath({Node({0, 0, 1}), Node({0, 10, 8}, &faces[0]), Node({0, 20, 1})}), faces);
    EXPECT_EQ(r.held, c.held) << c.name;
    // Both legs touch the scattering face: no distance, and 5 dB less:
    // 3.0103 - 16 = -12.99.
    EXPECT_NE(r.bytes.find(ToCp932("<散乱反射経路除く最短伝搬距離[m]>→, 0.000, <距離補正量[dB]>→, -12.99")),
              std::string::npos)
        << c.name;
    EXPECT_NE(r.bytes.find(ToCp932("【散乱反射】, 高架裏面")), std::string::npos) << c.name;
  }
}

// ---------------------------------------------------------------------------
// One source at one point, end to end.

TEST(SoundPressureLevel, FreeFieldAndGrassland) {
  // Free field: no ground line, no building. The ground face the scene gets
  // absorbs everything and covers concrete, so only the direct path counts:
  // 90 + Air(50) + 10 log10 2 - 11 - 20 log10 50
  // = 90 - 0.268703 + 3.010300 - 11 - 33.979400 = 47.762197.
  const CVector3D S{0, 0, 1}, P{0, 50, 1};
  CRoadTrafficNoise model;
  const Level free = Propagate(Source(S, 90), P, SceneFaces(model, S, P), model);
  EXPECT_EQ(free.found, 1);
  EXPECT_NEAR(free.level, EnergySum({90 + Air(50) + kQ2 - 20 * std::log10(50.0)}), 1e-9);
  EXPECT_NEAR(free.level, 47.762197, 1e-6);
  EXPECT_TRUE(free.held.empty());
  EXPECT_TRUE(Has(free.bytes, "伝搬経路(1/1)"));

  // Over grassland that absorbs everything (no ground reflection) the level
  // drops by the ground effect of the one stretch S-P, heights 1 m:
  // H = 1, K = 9.85 + 6.98 sqrt(0.463) = 14.5995, r0 = 23.8:
  // -14.5995 log10(50 / 23.8) = -4.706770.
  CGroundLine grass = Line({{-100, -10, 0}, {100, -10, 0}});
  grass.m_nLeftGroundKind = grass.m_nRightGroundKind = EGroundKind::Grassland;
  grass.m_leftAbsorption = grass.m_rightAbsorption = MakeUniformBand(1.0);
  model.m_groundLines.push_back(grass);
  const Level grassland = Propagate(Source(S, 90), P, SceneFaces(model, S, P), model);
  const double ground = CRTNTransmission::GetdeltaLgrnd(S, 0, P, 0, EGroundKind::Grassland);
  EXPECT_NEAR(ground, -4.706770, 1e-6);
  EXPECT_NEAR(grassland.level - free.level, ground, 1e-9);
  EXPECT_TRUE(Has(grassland.bytes, "伝搬経路(1/1)"));
}

TEST(SoundPressureLevel, ReflectingWallAddsAPath) {
  // The wall at x = 10 mirrors S = (0, 0, 1) to (20, 0, 1); the reflection
  // point is (10, 15, 1), each leg sqrt(325) = 18.027756 m.
  //   direct: 100 + Air(30) + 3.010300 - 11 - 29.542425 = 62.306342;
  //   reflected: 100 + 2 Air(18.027756) - 0.969100 + 3.010300 - 11
  //     - 20 log10(36.055513) = 59.707404 (air per section).
  const CVector3D S{0, 0, 1}, P{0, 30, 1};
  const CRoadTrafficNoise model;
  std::vector<CRectObstacle> faces = SceneFaces(model, S, P);
  faces.push_back(ReflectingWall());
  const Level level = Propagate(Source(S), P, faces, model);
  const double leg = std::sqrt(325.0);
  const double direct = 100 + Air(30) + kQ2 - 20 * std::log10(30.0);
  const double reflected = 100 + 2 * Air(leg) + 10 * std::log10(0.8) + kQ2 - 20 * std::log10(2 * leg);
  EXPECT_NEAR(reflected, 59.707404, 1e-6);
  EXPECT_NEAR(level.level, EnergySum({direct, reflected}), 1e-9);
  EXPECT_TRUE(Has(level.bytes, "伝搬経路(2/2)"));
}

TEST(SoundPressureLevel, KnifeEdgeBarrierLowersTheLevelByItsDiffraction) {
  // The barrier at y = 20, 3 m high, between S and P, 40 m apart: over the
  // edge point (0, 20, 3) delta = 2 sqrt(404) - 40 = 0.199502, Ldif
  // -13.366347; the route is 40.199502 m long, the distance stays 40 m.
  const CVector3D S{0, 0, 1}, P{0, 40, 1};
  const CRoadTrafficNoise model;
  std::vector<CRectObstacle> faces = SceneFaces(model, S, P);
  const Level open = Propagate(Source(S), P, faces, model);
  faces.push_back(UprightAtY(20, -50, 50, 0, 3));
  const Level behind = Propagate(Source(S), P, faces, model);
  const double delta = 2 * std::sqrt(404.0) - 40;
  EXPECT_NEAR(open.level, EnergySum({100 + Air(40) + kQ2 - 20 * std::log10(40.0)}), 1e-9);
  EXPECT_NEAR(behind.level, EnergySum({100 + Air(40 + delta) + Ldif(delta) + kQ2 - 20 * std::log10(40.0)}), 1e-9);
  EXPECT_NEAR(behind.level - open.level, Ldif(delta) + Air(40 + delta) - Air(40), 1e-9);
  EXPECT_NEAR(behind.level - open.level, -13.367416, 1e-6);
}

// Two walls end to end along y = 5 (stations 0-100 and 100-200 of a ground
// line along the x axis from -100): their faces meet at x = 0. A line of
// sight or a reflection through the joint counts as it does 1 cm beside it.
TEST(SoundPressureLevel, WallsEndToEndActAsOneAtTheirJoint) {
  CRoadTrafficNoise model;
  model.m_groundLines = {Line({{-100, 0, 0}, {100, 0, 0}})};
  for (double start : {0.0, 100.0}) {
    CWall w;
    w.m_dStart = start;
    w.m_dEnd = start + 100;
    w.m_dHorizontalOffset = 5;
    w.m_dHeight = 6;
    w.m_bRightReflects = 1;
    w.m_rightAbsorption = MakeUniformBand(0.2);
    model.m_groundLines[0].m_walls.push_back(w);
  }
  auto level = [&](const CVector3D& S, const CVector3D& P) {
    return Propagate(Source(S), P, SceneFaces(model, S, P), model).level;
  };
  // Over the top: the line of sight crosses y = 5 at x = 0, or 1 cm beside.
  EXPECT_NEAR(level({0, 0, 0.5}, {0, 30, 1.2}), level({0, 0, 0.5}, {0.03, 30, 1.2}), 0.05);
  // Reflected back towards y < 5: the reflection point lies at x = 0,
  // 0.25 mm or 0.75 mm from the joint, or 1 cm from it.
  const double beside = level({-5, 0, 1}, {5.02, 0, 1});
  for (double x : {5.0, 5.0005, 5.0015}) EXPECT_NEAR(level({-5, 0, 1}, {x, 0, 1}), beside, 0.05) << x;
}

// An L-shaped barrier: a 3 m knife-edge wall 8 m left of a ground line that
// turns left at the origin, its corner at (-8, 8), and sources 1.75 m right
// of the line. A line of sight that cuts the corner passes through both
// faces; over either top edge alone the route would pass through the other
// face: sound passes over the corner, at one point of both edges.
TEST(SoundPressureLevel, SourceBehindTheCornerOfAnLShapedBarrierIsHeardOverTheCorner) {
  CRoadTrafficNoise model;
  model.m_groundLines = {Line({{-200, 0, 0}, {0, 0, 0}, {0, 200, 0}})};
  CWall wall;
  wall.m_dEnd = 400;
  wall.m_dHorizontalOffset = 8;
  wall.m_dHeight = 3;
  model.m_groundLines[0].m_walls = {wall};
  const CVector3D P{-3, 12, 1.2}, V{-8, 8, 3};
  auto propagate = [&](const CVector3D& S) { return Propagate(Source(S), P, SceneFaces(model, S, P), model); };

  // Over V: delta = |SV| + |VP| - |SP| = 16.392073 + 6.651316 - 22.550445
  // = 0.493245, and the second edge at V adds a path difference of 0:
  // Ldif(0.493245) + Ldif(0) = -16.729 - 5 = -21.73.
  const CVector3D S{-20.833, -1.75, 0.01};
  const double delta = (V - S).GetLength() + (P - V).GetLength() - (P - S).GetLength();
  EXPECT_NEAR(delta, 0.4932, 1e-4);
  EXPECT_NEAR(Ldif(delta) + Ldif(0), -21.73, 0.005);
  const Level corner = propagate(S);
  EXPECT_EQ(corner.found, 1);
  EXPECT_TRUE(Has(corner.bytes, "【2回回折】, ナイフウェッジ, ナイフウェッジ, <回折位置1>, X[m]→, -8.000, Y[m]→, 8.000, "
                                "Z[m]→, 3.000, <回折位置2>, X[m]→, -8.000, Y[m]→, 8.000, Z[m]→, 3.000"));
  EXPECT_TRUE(Has(corner.bytes, "<2回回折補正量[dB]>, -21.73"));

  // The lane's sources marched past the corner (1.667 m apart): every one is
  // heard.
  for (int k = 0; k < 120; ++k) {
    const double station = 100 + (k + 0.5) * 50.0 / 30.0;
    const CVector3D at = station < 200 ? CVector3D{station - 200, -1.75, 0.01} : CVector3D{1.75, station - 200, 0.01};
    const Level heard = propagate(at);
    EXPECT_EQ(heard.found, 1) << station;
    EXPECT_GT(heard.level, 0) << station;
  }
}

TEST(SoundPressureLevel, NoLevelInsideABuildingOrWithoutPath) {
  // A source whose plan position lies inside a building, whatever its
  // height: no path is searched.
  CRoadTrafficNoise model;
  model.m_buildings.push_back(Box(-5, -5, 5, 5, 10));
  CSound inside = Source({0, 0, 50});
  inside.m_result.m_dValue = 7;
  const Level built = Propagate(inside, {0, 40, 1}, {}, model);
  EXPECT_EQ(built.found, 0);
  EXPECT_EQ(built.level, kNoSoundLevel);
  EXPECT_EQ(built.bytes, ToCp932("\r\n★【音源が建物と重複】"));

  // A wall that lets nothing diffract closes the only way.
  CRectObstacle wall = UprightAtY(20, -50, 50, -10, 30);
  SetDiffractionEdges(wall, {});
  const Level closed = Propagate(Source({0, 0, 1}), {0, 40, 1}, {wall});
  EXPECT_EQ(closed.found, 0);
  EXPECT_EQ(closed.level, kNoSoundLevel);
  EXPECT_EQ(closed.bytes, ToCp932("\r\n★【伝搬経路無し】"));
}

TEST(SoundPressureLevel, LowBarrierOnLevelGroundKeepsOnlyTheDirectPath) {
  // A low barrier 1.2 m high at y = 20 between S and P near the ground, and
  // a reflecting wall beside them.
  CRectObstacle low = UprightAtY(20, -50, 50, 0, 1.2);
  low.m_nKind = EObstacleKind::LowBarrier;
  const std::vector<CRectObstacle> faces = {low, ReflectingWall()};
  const CVector3D S{0, 0, 0.3}, P{0, 30, 0.3};

  // The ground rises along y by 0.1 m per metre: 3 m between S and P.
  CRoadTrafficNoise sloping;
  sloping.m_groundLines.push_back(Line({{-30, -100, 0}, {-30, 100, 20}}));
  struct Case {
    const char* name;
    int kind;
    const CRoadTrafficNoise* model;
    bool directOnly;
  };
  const CRoadTrafficNoise level;
  const Case cases[] = {
      {"vehicle on level ground", ESoundSourceKind::Vehicle, &level, true},
      {"tunnel portal source", ESoundSourceKind::TunnelPortal, &level, false},
      {"semi-underground source", ESoundSourceKind::SemiUnderground, &level, false},
      {"vehicle on sloping ground", ESoundSourceKind::Vehicle, &sloping, false},
  };
  for (const Case& c : cases) {
    const Level r = Propagate(Source(S, 100, c.kind), P, faces, *c.model);
    EXPECT_EQ(Has(r.bytes, "伝搬経路(1/1)"), c.directOnly) << c.name;
    EXPECT_TRUE(Has(r.bytes, "伝搬経路(1/")) << c.name;
  }

  // The direct path alone, with the low barrier's own correction: over the
  // top (0, 20, 1.2) delta = sqrt(400.81) + sqrt(100.81) - 30 = 0.060658,
  // Ldif -10.230196; beside the foot (0, 20, 0) delta = -(sqrt(400.09)
  // + sqrt(100.09) - 30) = -0.006749, Ldif -2.869686; the correction
  // -7.360509, the level 54.945508.
  const double top = std::sqrt(400.81) + std::sqrt(100.81) - 30;
  const double foot = std::sqrt(400.09) + std::sqrt(100.09) - 30;
  const double expected = 100 + Air(30 + top) + Ldif(top) - Ldif(-foot) + kQ2 - 20 * std::log10(30.0);
  EXPECT_NEAR(expected, 54.945508, 1e-6);
  EXPECT_NEAR(Propagate(Source(S), P, faces).level, EnergySum({expected}), 1e-9);
}

TEST(SoundPressureLevel, HeldPathNeverReachesTheResult) {
  // S and P under an underside 8 m up; the scattered path is held when the
  // underside belongs to another ground line. The direct path alone:
  // 100 + Air(20) + 3.010300 - 11 - 26.020600 = 65.881908.
  const CVector3D S{0, 0, 1}, P{0, 20, 1};
  const double direct = EnergySum({100 + Air(20) + kQ2 - 20 * std::log10(20.0)});
  EXPECT_NEAR(direct, 65.881908, 1e-6);

  const Level held = Propagate(Source(S), P, {Underside(0)});
  EXPECT_EQ(held.found, 1);
  EXPECT_NEAR(held.level, direct, 1e-9);
  ASSERT_EQ(held.held.size(), 1u);
  EXPECT_LT(held.held[0], direct);
  EXPECT_TRUE(Has(held.bytes, "<注意>高架裏面散乱反射で音源道路平行でないのでdB和を保留"));
  char last[160];
  std::snprintf(last, sizeof last,
                "【A特性音圧レベル[dB]】→, %.2f, 【合成保留A特性音圧レベル[dB](交差散乱反射音)】→, %.2f", direct,
                held.held[0]);
  EXPECT_TRUE(Has(held.bytes, last)) << last;

  // On the source's own ground line the same path is summed.
  const Level summed = Propagate(Source(S), P, {Underside(1)});
  EXPECT_TRUE(summed.held.empty());
  EXPECT_NEAR(summed.level, EnergySum({direct, held.held[0]}), 1e-9);
  EXPECT_FALSE(Has(summed.bytes, "合成保留"));
}

TEST(SoundPressureLevel, DirectivityAndBuildingCorrectionEnterEveryPath) {
  // A large vehicle at 60 km/h on a road along x, at the road's plane; P is
  // 10 m across and 20 m up: t = atan(10 / 20), cos t = 2 / sqrt 5,
  // cos 2t = 0.6, straight across the road (psi = 0):
  // -3.4 * 0.6 - 1.1 * 0.894427 - 2.6 = -5.623870.
  CRoadTrafficNoise model;
  model.m_groundLines.push_back(Line({{-100, -3, 0}, {100, -3, 0}}));
  const CVector3D S{0, 0, 0}, P{0, 10, 20};
  CSound vehicle = Source(S);
  vehicle.m_pGroundLine = &model.m_groundLines[0];
  vehicle.m_nVehicleClass = EVehicleClass::Large;
  vehicle.m_dSpeed = 60;
  const double dir = -3.4 * 0.6 - 1.1 * 2 / std::sqrt(5.0) - 2.6;
  EXPECT_NEAR(dir, -5.623870, 1e-6);
  const double r = std::sqrt(500.0);
  const Level directed = Propagate(vehicle, P, {}, model);
  EXPECT_NEAR(directed.level, EnergySum({100 + Air(r) + dir + kQ2 - 20 * std::log10(r)}), 1e-9);
  EXPECT_TRUE(Has(directed.bytes, "伝搬経路(1/1), <指向性に関する補正量ΔＬdir[dB]>, -5.62"));

  // Two buildings beside the line from S = (0, 0, 2.3) to P = (0, 50, 3.2)
  // behind a lane 1.5 m left of a road 2 m left of the ground line: the
  // building-group correction -0.269023 (worked by hand with the building
  // groups) joins the path's level.
  CRoadTrafficNoise scene = LaneScene({Box(1, 20, 10, 30, 10), Box(-6, 40, -3, 44, 6)});
  const CVector3D S2{0, 0, 2.3}, P2{0, 50, 3.2};
  const double r2 = (P2 - S2).GetLength();
  const Level behind = Propagate(Source(S2), P2, {}, scene);
  EXPECT_NEAR(behind.level, EnergySum({100 + Air(r2) + kQ2 - 20 * std::log10(r2) - 0.269023}), 1e-6);
  EXPECT_TRUE(Has(behind.bytes, "\r\n★<建物・建物群背後における補正量[dB]>, -0.27"));
  // Without buildings the line is not written.
  EXPECT_FALSE(Has(directed.bytes, "<建物・建物群背後における補正量"));
}

std::string Position(const char* label, double x, double y, double z) {
  char buffer[200];
  std::snprintf(buffer, sizeof buffer, "%s, X[m]→, %.3f, Y[m]→, %.3f, Z[m]→, %.3f", label, x, y, z);
  return buffer;
}

std::string Corners(std::initializer_list<CVector3D> corners) {
  std::string text;
  int k = 1;
  for (const CVector3D& c : corners) {
    char buffer[200];
    std::snprintf(buffer, sizeof buffer, ", 角%d_X[m]→, %.3f, 角%d_Y[m]→, %.3f, 角%d_Z[m]→, %.3f", k, c.x, k, c.y, k,
                  c.z);
    text += buffer;
    ++k;
  }
  return text;
}

TEST(SoundPressureLevel, BreakdownOfASourceWithAReflectionAndABarrier) {
  // S = (0, 0, 1), P = (0, 30, 1), LWA 100 dB; a barrier 3 m high at y = 20
  // from x = -3 to 3 blocks the direct line; the wall at x = 10 reflects at
  // (10, 15, 1), and the reflected legs pass beside the barrier.
  // Direct path over E = (0, 20, 3): route sqrt(404) + sqrt(104)
  //   = 30.297790 m, Air -0.163131; delta 0.297790, Ldif -14.741158; route
  //   -14.904289; distance 3.010300 - 11 - 29.542425 = -37.532125; path
  //   -52.436414; level 47.563586.
  // Reflected path: each leg 18.027756 m, Air -0.097181; absorption
  //   -0.969100; section 1 -1.066281, section 2 -0.097181; distance over
  //   36.055513 m -39.129134; path -40.292596; level 59.707404.
  // Sum 10 log10(10^4.7563586 + 10^5.9707404) = 59.964724.
  CRectObstacle barrier = UprightAtY(20, -3, 3, 0, 3);
  barrier.m_strName = u"遮音壁";
  const std::vector<CRectObstacle> faces = {barrier, ReflectingWall()};
  const Level level = Propagate(Source({0, 0, 1}), {0, 30, 1}, faces);
  EXPECT_NEAR(level.level, 59.964724, 1e-6);

  const std::string allFlags = "_左回折あり_右回折あり_反射左回折あり_反射右回折あり";
  const std::string noFlags = "_左回折無し_右回折無し_反射左回折無し_反射右回折無し";
  const std::string barrierText = Corners({{-3, 20, 3}, {3, 20, 3}, {3, 20, 0}, {-3, 20, 0}}) + ", 辺(角1-角2)" +
                                  allFlags + ", 辺(角2-角3)" + noFlags + ", 辺(角3-角4)" + noFlags + ", 辺(角4-角1)" +
                                  noFlags;
  const std::string wallText = Corners({{10, -20, 5}, {10, 50, 5}, {10, 50, 0}, {10, -20, 0}}) +
                               ", 辺(角1-角2)_左回折あり_右回折あり_反射左回折無し_反射右回折無し, 辺(角2-角3)" +
                               noFlags + ", 辺(角3-角4)" + noFlags + ", 辺(角4-角1)" + noFlags;
  const std::string S = Position("", 0, 0, 1), R = Position("", 10, 15, 1), P = Position("", 0, 30, 1);
  const std::string expected =
      "\r\n★伝搬経路(1/2)"
      "\r\n , ◆区間(1/1)"
      "\r\n , , ■一区間経路(1/1)"
      "\r\n , , , ▲<開始位置>" +
      S + ", <終了位置>" + P +
      ", <空気音響吸収補正量[dB]>→, -0.16"
      "\r\n , , , ▲【1回回折】, 遮音壁, <回折位置>" +
      Position("", 0, 20, 3) + ", <回折壁>" + barrierText +
      ", <音響透過損失TL[dB]>, 0[Hz]バンド→, 0.00"
      "\r\n , , , ▲<1回回折補正量[dB]>, -14.74"
      "\r\n , , , ▲<地表面効果補正量[dB]>, 0.00"
      "\r\n , , ■<一区間経路補正量[dB]>, -14.90"
      "\r\n , ◆<区間補正量[dB]>, -14.90"
      "\r\n , ◆<散乱反射経路除く最短伝搬距離[m]>→, 30.000, <距離補正量[dB]>→, -37.53"
      "\r\n★<伝搬経路補正量[dB]>, -52.44"
      "\r\n★<音圧レベル[dB]>, 47.56"
      "\r\n★【伝搬経路の音圧レベル[dB]】→, 47.56"
      "\r\n★伝搬経路(2/2)"
      "\r\n , ◆区間(1/2)"
      "\r\n , , ■一区間経路(1/1)"
      "\r\n , , , ▲<開始位置>" +
      S + ", <終了位置>" + R +
      ", <空気音響吸収補正量[dB]>→, -0.10"
      "\r\n , , , ▲<地表面効果補正量[dB]>, 0.00"
      "\r\n , , ■<一区間経路補正量[dB]>, -0.10"
      "\r\n , , ■【全反射】, 壁, <到来位置>" +
      S + ", <反射位置>" + R + ", <到達位置>" + P + ", <反射面>" + wallText +
      "\r\n , , ■<反射面吸音補正量[dB]>, -0.97"
      "\r\n , ◆<区間補正量[dB]>, -1.07"
      "\r\n , ◆区間(2/2)"
      "\r\n , , ■一区間経路(1/1)"
      "\r\n , , , ▲<開始位置>" +
      R + ", <終了位置>" + P +
      ", <空気音響吸収補正量[dB]>→, -0.10"
      "\r\n , , , ▲<地表面効果補正量[dB]>, 0.00"
      "\r\n , , ■<一区間経路補正量[dB]>, -0.10"
      "\r\n , ◆<区間補正量[dB]>, -0.10"
      "\r\n , ◆<散乱反射経路除く最短伝搬距離[m]>→, 36.056, <距離補正量[dB]>→, -39.13"
      "\r\n★<伝搬経路補正量[dB]>, -40.29"
      "\r\n★<音圧レベル[dB]>, 59.71"
      "\r\n★【伝搬経路の音圧レベル[dB]】→, 59.71"
      "\r\n★【A特性音圧レベル[dB]】→, 59.96";
  EXPECT_EQ(level.bytes, ToCp932(expected));
}

}  // namespace
