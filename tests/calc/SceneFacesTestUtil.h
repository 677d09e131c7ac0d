#pragma once
// Scene pieces and checks shared by the tests of the faces built from a
// scene: walls, ground, undersides and buildings.

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "calc/propagation/RectObstacle.h"
#include "model/Building.h"
#include "model/GeometryTestUtil.h"
#include "model/GroundLine.h"
#include "model/PredictivePoint.h"
#include "model/Road.h"
#include "model/RoadTrafficNoise.h"
#include "model/TrafficLane.h"
#include "support/ScenePieces.h"

namespace scene_faces_test {

using scene_pieces::Box;
using scene_pieces::Line;
using scene_pieces::Point;
using scene_pieces::SetCurrentLane;

// The face's four corners, in the order of CMyRect::GetCorners.
inline void ExpectCorners(const CRectObstacle& face, std::initializer_list<CVector3D> expected) {
  CVector3D c[4];
  face.m_rect.GetCorners(c);
  int k = 0;
  for (const CVector3D& e : expected) {
    EXPECT_TRUE(geometry_test::Near(c[k], e)) << "corner " << k;
    ++k;
  }
}

// A scene whose lane line is the x axis: the ground line runs along y = -3.5
// at height 2, the road 2 m and the lane 1.5 m to its left (a point computes
// it after SetCurrentLane). The source at the origin (2.3 m high), P = (0,
// 50) 1.2 m above the ground.
inline CRoadTrafficNoise LaneScene(std::vector<CBuilding> buildings) {
  CRoadTrafficNoise model;
  CGroundLine g = Line({{-100, -3.5, 2}, {100, -3.5, 2}});
  CRoad road;
  road.m_dHorizontalOffset = 2;
  CTrafficLane lane;
  lane.m_dOffset = 1.5;
  road.m_lanes.push_back(lane);
  g.m_roads.push_back(road);
  model.m_groundLines.push_back(g);
  model.m_buildings = std::move(buildings);
  return model;
}

}  // namespace scene_faces_test
