// A whole run over a road scene with barriers, reflecting walls, ground of
// two kinds and buildings must not depend on where the scene lies or on the
// order in which a ground line stores its walls. (Shoulders are left out:
// of two shoulders on one side of a ground line the first stored one gives
// the toe of slope.)

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "calc/SceneFacesTestUtil.h"
#include "model/Building.h"
#include "model/Enums.h"
#include "model/GroundLine.h"
#include "model/PredictivePoint.h"
#include "model/Road.h"
#include "model/RoadTrafficNoise.h"
#include "model/TrafficLane.h"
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

}  // namespace
