#pragma once
// Small pieces of a scene for tests that build one: a ground line, a
// rectangular building and a prediction point.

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

}  // namespace scene_pieces
