// A whole run over a road scene with barriers, reflecting walls, ground of
// two kinds and buildings must not depend on where the scene lies or on the
// order in which a ground line stores its walls. (Shoulders are left out:
// of two shoulders on one side of a ground line the first stored one gives
// the toe of slope.)

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "calc/SceneFacesTestUtil.h"
#include "model/Band.h"
#include "model/Building.h"
#include "model/CanalRoad.h"
#include "model/ElevatedBridge.h"
#include "model/Enums.h"
#include "model/GroundLine.h"
#include "model/Polyline.h"
#include "model/PredictivePoint.h"
#include "model/Road.h"
#include "model/RoadTrafficNoise.h"
#include "model/TrafficLane.h"
#include "model/Tunnel.h"
#include "model/Wall.h"
#include "platform/core/LongJob.h"
#include "platform/core/Text.h"
#include "support/RecordingJobSink.h"
#include "support/RunScenes.h"

namespace {

using scene_faces_test::Point;

// The levels of the scene's points after a run on this thread.
std::vector<double> Levels(CRoadTrafficNoise model) {
  RecordingJobSink sink;
  model.PrepareToStart(&sink, nullptr);
  EXPECT_EQ(model.Run(), 1);
  EXPECT_EQ(sink.Statuses(), std::vector<int>{static_cast<int>(ELongJobStatus::Succeeded)})
      << Utf16ToUtf8(model.m_strMessage);
  std::vector<double> levels;
  for (const CPredictivePoint& p : model.m_calcInfo.m_points) levels.push_back(p.m_result.m_dValue);
  return levels;
}

void ExpectSameLevels(const std::vector<double>& expected, const std::vector<double>& actual) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 0.01) << "point " << i;
}

TEST(SceneInvariance, WallOrderOfAGroundLineLeavesEveryLevel) {
  const CRoadTrafficNoise scene = MakeReflectingWallsScene(0);
  const std::vector<double> levels = Levels(scene);
  for (const double L : levels) EXPECT_TRUE(std::isfinite(L) && L > 30 && L < 80) << L;
  // Reversed, and turned by one place: each wall stored at another index.
  const std::vector<CWall>& walls = scene.m_groundLines[0].m_walls;
  std::vector<CWall> reversed(walls.rbegin(), walls.rend());
  std::vector<CWall> turned = walls;
  std::rotate(turned.begin(), turned.begin() + 1, turned.end());
  for (const std::vector<CWall>* order : {&reversed, &turned}) {
    CRoadTrafficNoise reordered = scene;
    reordered.m_groundLines[0].m_walls = *order;
    ExpectSameLevels(levels, Levels(reordered));
  }
}

// The scene moved in plan by (dx, dy): ground lines, buildings and points.
CRoadTrafficNoise Translated(CRoadTrafficNoise model, double dx, double dy) {
  const CVector3D shift{dx, dy, 0};
  for (CGroundLine& g : model.m_groundLines)
    for (CVector3D& p : g.m_polyline.m_points) p = p + shift;
  for (CBuilding& b : model.m_buildings)
    for (CVertex2D& c : b.m_corners) c = c + CVertex2D{dx, dy};
  for (CPredictivePoint& p : model.m_calcInfo.m_points) p.m_ptPosition = p.m_ptPosition + shift;
  return model;
}

// The scene moved to a corner of the plan the editors accept, where
// coordinates carry ten thousand times the rounding of the origin's.
TEST(SceneInvariance, TranslationToACornerOfThePlanLeavesEveryLevel) {
  for (const int detailed : {0, 1}) {
    SCOPED_TRACE(detailed ? "detailed building groups" : "practical building groups");
    const CRoadTrafficNoise scene = MakeReflectingWallsScene(detailed);
    ExpectSameLevels(Levels(scene), Levels(Translated(scene, 99000, -99000)));
  }
}

// Joints and bends: a ground line straight in space but stored with a
// vertex under a barrier, and the scene above on a ground line bent at
// x = 100, its lane on the ground line itself. Routes over the barrier at the
// vertex, and the ground kinds beside a source on its ground line, were
// decided by rounding and came out differently once the scene was moved.
TEST(SceneInvariance, TranslationAcrossVerticesAndBendsOfAGroundLine) {
  CTrafficLane lane;
  lane.m_dEnd = 160;
  lane.m_dSpeed = 40;
  CRoad road;
  road.m_lanes = {lane};
  CGroundLine g;
  g.m_polyline.m_points = {{0, 0, 0}, {80, 0, 0.5}, {160, 0, 1}};
  g.m_roads = {road};
  g.m_walls = {MakeBarrier(EWallKind::KnifeEdge, 10, 150, 12, 3.5)};
  CRoadTrafficNoise vertex;
  vertex.m_groundLines = {g};
  vertex.m_calcInfo.m_nMode = EPredictionMode::Multiple;
  vertex.m_calcInfo.m_points = {Point({50, 20, 1.2})};
  CRoadTrafficNoise bent = MakeReflectingWallsScene(0);
  bent.m_groundLines[0].m_polyline.m_points = {{0, 0, 0}, {100, 0, 0}, {200, 30, 0}};
  for (const CRoadTrafficNoise* scene : {&vertex, &bent})
    ExpectSameLevels(Levels(*scene), Levels(Translated(*scene, 99000, -99000)));
}

// The polyline with `inserted` points put evenly into each segment: the
// same line with collinear points.
std::vector<CVector3D> WithPointsOnItsSegments(const std::vector<CVector3D>& points, int inserted) {
  std::vector<CVector3D> out;
  for (std::size_t i = 0; i + 1 < points.size(); ++i)
    for (int k = 0; k <= inserted; ++k)
      out.push_back(points[i] + (static_cast<double>(k) / (inserted + 1)) * (points[i + 1] - points[i]));
  out.push_back(points.back());
  return out;
}

// A ground line bent twice, with a lane 1.75 m right of it and one kind of
// wall or one structure, stored with its four points and with four points
// put into each of its three straight runs: every level is the same. A
// shoulder's toe-of-slope line, moved from the line without its collinear
// points, was read by the segment numbers of the line as stored, so that
// the ground beside the slope came from the wrong segments (a tilted
// ground face 700 m long, levels 1.7 dB apart).
TEST(SceneInvariance, CollinearPointsChangeNoLevelWithAnyWallOrStructure) {
  const std::vector<CVector3D> bent = {{-500, 0, 0}, {-100, 0, 0}, {0, 40, 0}, {300, 40, 0}};
  CPolyline line;
  line.m_points = bent;
  const double length = line.GetLength();
  CTrafficLane lane;
  lane.m_dEnd = length;
  lane.m_dOffset = -1.75;
  lane.m_dSpeed = 60;
  CRoad road;
  road.m_dWidth = 7;
  road.m_lanes = {lane};
  // A shoulder 4 m high whose toe lies 8 m out on the side of its slope.
  auto shoulder = [&](int side) {
    CWall w = MakeBarrier(EWallKind::Shoulder, 0, length, 0, 4);
    w.m_dTopOffset = side == ESlopeSide::Left ? 8 : -8;
    w.m_nSlopeSide = side;
    return w;
  };
  struct Case {
    std::string name;
    std::vector<CWall> walls;
    CRoad road;
  };
  std::vector<Case> cases;
  for (int kind = 0; kind < EWallKind::Shoulder; ++kind)
    cases.push_back({"wall kind " + std::to_string(kind), {MakeBarrier(kind, 0, length, 3, 3)}, road});
  const CWall knifeEdge = MakeBarrier(EWallKind::KnifeEdge, 0, length, 3, 3);
  cases.push_back({"shoulder sloping left, and a barrier", {knifeEdge, shoulder(ESlopeSide::Left)}, road});
  cases.push_back({"shoulder sloping right", {shoulder(ESlopeSide::Right)}, road});
  CRoad tunnel = road;
  tunnel.m_tunnels.resize(1);
  tunnel.m_tunnels[0].m_dStart = 300;
  tunnel.m_tunnels[0].m_dEnd = 460;
  cases.push_back({"tunnel through the first bend", {}, tunnel});
  CRoad cut = road;
  cut.m_canalRoads = {MakeCut(300, 460, 6, 5)};
  cases.push_back({"semi-underground through the first bend", {}, cut});
  CRoad elevated = road;
  CElevatedBridge bridge;
  bridge.m_dStart = 300;
  bridge.m_dEnd = 460;
  CTrafficLane deck = lane;
  deck.m_dStart = 300;
  deck.m_dEnd = 460;
  bridge.m_virtualLanes = {deck};
  elevated.m_bridges = {bridge};
  elevated.m_dVerticalOffset = 8;
  cases.push_back({"elevated road over the first bend", {}, elevated});

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<double> levels[2];
    for (const int inserted : {0, 4}) {
      CRoadTrafficNoise model;
      model.m_groundLines.resize(1);
      CGroundLine& g = model.m_groundLines[0];
      g.m_polyline.m_points = WithPointsOnItsSegments(bent, inserted);
      g.m_roads = {c.road};
      g.m_walls = c.walls;
      model.m_dTimeStep = 1.0;
      model.m_calcInfo.m_nMode = EPredictionMode::Multiple;
      for (const CVector3D& P : {CVector3D{-380, 11, 1.2}, CVector3D{-150, 15, 1.2}, CVector3D{-60, 30, 1.2},
                                 CVector3D{100, 60, 1.2}, CVector3D{-300, -20, 1.2}, CVector3D{-80, -10, 1.2}})
        model.m_calcInfo.m_points.push_back(Point(P));
      levels[inserted == 0 ? 0 : 1] = Levels(model);
    }
    ASSERT_EQ(levels[1].size(), levels[0].size());
    for (std::size_t i = 0; i < levels[0].size(); ++i)
      EXPECT_NEAR(levels[1][i], levels[0][i], 0.05) << "point " << i;
  }
}

// A road between two barriers that reflect on its side, along an arc of a
// circle of radius 500 m, 300 m long, drawn with the given number of
// points; a point 10 m behind the inner barrier at the arc's middle, 1.2 m
// up. At 51 points the arc's chords are 6 m long and leave it by 9 mm; more
// points only draw the same arc more finely.
CRoadTrafficNoise CurveBetweenReflectingBarriers(int vertices) {
  constexpr double kRadius = 500, kLength = 300;
  std::vector<CVector3D> arc;
  for (int i = 0; i < vertices; ++i) {
    const double a = kLength / kRadius * i / (vertices - 1);
    arc.push_back({kRadius * std::sin(a), kRadius * (1 - std::cos(a)), 0});
  }
  CRoadTrafficNoise model;
  model.m_groundLines.resize(1);
  CGroundLine& g = model.m_groundLines[0];
  g.m_polyline.m_points = arc;
  const double length = g.m_polyline.GetLength();
  CTrafficLane lane;
  lane.m_dEnd = length;
  lane.m_dSpeed = 60;
  CRoad road;
  road.m_dWidth = 7;
  road.m_lanes = {lane};
  g.m_roads = {road};
  CWall inner = MakeBarrier(EWallKind::UnifiedBarrier, 0, length, 5, 3);
  inner.m_bRightReflects = 1;
  inner.m_rightAbsorption = MakeUniformBand(0.1);
  CWall outer = MakeBarrier(EWallKind::UnifiedBarrier, 0, length, -5, 3);
  outer.m_bLeftReflects = 1;
  outer.m_leftAbsorption = MakeUniformBand(0.1);
  g.m_walls = {inner, outer};
  model.m_dTimeStep = 1.0;
  model.m_calcInfo.m_nMode = EPredictionMode::Multiple;
  const double a = kLength / 2 / kRadius, r = kRadius - 15;
  model.m_calcInfo.m_points = {Point({r * std::sin(a), kRadius - r * std::cos(a), 1.2})};
  return model;
}

// A curved road drawn with points 6 m, 0.75 m and 0.19 m apart: the same
// level. Each face of the barriers reflected as if it went on straight past
// its joints, and the level grew with the faces' number (by 0.5 dB from 51
// to 201 points, 1.5 dB at 801).
TEST(SceneInvariance, ACurveDrawnMoreFinelyKeepsItsLevel) {
  const double coarse = Levels(CurveBetweenReflectingBarriers(51)).at(0);
  for (const int vertices : {401, 1601})
    EXPECT_NEAR(Levels(CurveBetweenReflectingBarriers(vertices)).at(0), coarse, 0.3) << vertices;
}

}  // namespace
