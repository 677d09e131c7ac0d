#pragma once
// Scene pieces and checks shared by the tests of the faces built from a
// scene: walls, ground, undersides and buildings.

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>
#include <vector>

#include "calc/RectObstacle.h"
#include "model/Building.h"
#include "model/GeometryTestUtil.h"
#include "model/GroundLine.h"
#include "model/PredictivePoint.h"
#include "model/Road.h"
#include "model/RoadTrafficNoise.h"
#include "model/TrafficLane.h"

namespace scene_faces_test {

// A ground line through the points, its surface switch on.
inline CGroundLine Line(std::vector<CVector3D> points) {
  CGroundLine g;
  g.m_polyline.m_points = std::move(points);
  return g;
}

// A building over the plan rectangle x0..x1, y0..y1, corners counter-clockwise
// from (x0, y0).
inline CBuilding Box(double x0, double y0, double x1, double y1, double height) {
  CBuilding b;
  b.m_dHeight = height;
  b.m_corners[0] = {x0, y0};
  b.m_corners[1] = {x1, y0};
  b.m_corners[2] = {x1, y1};
  b.m_corners[3] = {x0, y1};
  return b;
}

// A prediction point at the position, with the default conditions.
inline CPredictivePoint Point(const CVector3D& at) {
  CPredictivePoint p;
  p.m_ptPosition = at;
  return p;
}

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
// at height 2, the road 2 m and the lane 1.5 m to its left. The source at
// the origin (2.3 m high), P = (0, 50) 1.2 m above the ground.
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
  model.m_nCurGroundLine = 0;
  model.m_nCurRoad = 0;
  model.m_nCurBridge = -1;
  model.m_nCurLane = 0;
  return model;
}

}  // namespace scene_faces_test
