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

namespace {

using scene_faces_test::Box;
using scene_faces_test::Point;

CWall Barrier(int kind, double start, double end, double offset, double height) {
  CWall w;
  w.m_nKind = kind;
  w.m_dStart = start;
  w.m_dEnd = end;
  w.m_dHorizontalOffset = offset;
  w.m_dHeight = w.m_dRightHeight = w.m_dMiddleHeight = height;
  return w;
}

// A lane from x = 40 to 160 on a level ground line along x. North of it
// (left, +y) grassland, a barrier that reflects towards the road, a lower
// wall further out that reflects back towards the barrier, and three
// buildings; south of it hard ground and a barrier that reflects towards the
// road. The points: behind the barrier and the buildings (0), beyond the
// barrier's end (1), behind the south barrier (2), between the barrier and
// the outer wall (3). Each wall, the buildings, the reflections and the
// kinds of ground change the level of some point.
CRoadTrafficNoise Scene(int detailedBuildings) {
  CTrafficLane lane;
  lane.m_dStart = 40;
  lane.m_dEnd = 160;
  lane.m_dSpeed = 60;
  CRoad road;
  road.m_lanes = {lane};

  CWall north = Barrier(EWallKind::KnifeEdge, 40, 160, 8, 3);
  north.m_bRightReflects = 1;
  north.m_rightAbsorption = MakeUniformBand(0.3);
  CWall south = Barrier(EWallKind::UnifiedBarrier, 20, 180, -6, 4);
  south.m_bLeftReflects = 1;
  south.m_leftAbsorption = MakeUniformBand(0.2);
  CWall outer = Barrier(EWallKind::KnifeEdge, 110, 150, 22, 2);
  outer.m_bRightReflects = 1;
  outer.m_rightAbsorption = MakeUniformBand(0.5);

  CGroundLine g;
  g.m_polyline.m_points = {{0, 0, 0}, {200, 0, 0}};
  g.m_nLeftGroundKind = EGroundKind::Grassland;
  g.m_nRightGroundKind = EGroundKind::HardGroundOrPorous;
  g.m_roads = {road};
  g.m_walls = {north, south, outer};

  CRoadTrafficNoise model;
  model.m_groundLines = {g};
  model.m_buildings = {Box(70, 35, 85, 45, 9), Box(93.7, 31.3, 108.2, 39.9, 6), Box(128.4, 28.6, 136.1, 33.3, 10)};
  model.m_bDetailedBuildings = detailedBuildings;
  model.m_dTimeStep = 2.0;  // a source every 33.3 m at 60 km/h: a short run
  model.m_calcInfo.m_nMode = EPredictionMode::Multiple;
  model.m_calcInfo.m_points = {Point({100, 48, 4}), Point({175, 15, 1.2}), Point({90, -30, 1.2}),
                               Point({130, 15, 1.5})};
  return model;
}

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
  const CRoadTrafficNoise scene = Scene(0);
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
    const CRoadTrafficNoise scene = Scene(detailed);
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
  g.m_walls = {Barrier(EWallKind::KnifeEdge, 10, 150, 12, 3.5)};
  CRoadTrafficNoise vertex;
  vertex.m_groundLines = {g};
  vertex.m_calcInfo.m_nMode = EPredictionMode::Multiple;
  vertex.m_calcInfo.m_points = {Point({50, 20, 1.2})};
  CRoadTrafficNoise bent = Scene(0);
  bent.m_groundLines[0].m_polyline.m_points = {{0, 0, 0}, {100, 0, 0}, {200, 30, 0}};
  for (const CRoadTrafficNoise* scene : {&vertex, &bent})
    ExpectSameLevels(Levels(*scene), Levels(Translated(*scene, 99000, -99000)));
}

}  // namespace
