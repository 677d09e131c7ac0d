#pragma once
// Small pieces of a scene for tests that build one: a ground line, a
// rectangular building and a prediction point, and the lane a point computes.

#include <utility>
#include <vector>

#include "model/Building.h"
#include "model/GroundLine.h"
#include "model/PredictivePoint.h"

namespace scene_pieces {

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

// Makes the point compute lane `lane` of road `road` on ground line
// `groundLine` (of elevated road `bridge` when it is 0 or more), as the run
// does before it marches a lane.
inline CPredictivePoint& SetCurrentLane(CPredictivePoint& point, int groundLine = 0, int road = 0, int bridge = -1,
                                        int lane = 0) {
  point.m_nCurGroundLine = groundLine;
  point.m_nCurRoad = road;
  point.m_nCurBridge = bridge;
  point.m_nCurLane = lane;
  return point;
}

}  // namespace scene_pieces
