#pragma once
// Polygons in plan: the vertices in order around the polygon, either way
// round, without repeating the first vertex and without holes. The work is
// handed to Boost.Geometry.

#include <span>
#include <stdexcept>
#include <vector>

#include "model/Vertex2D.h"

// Thrown by GetPolygonArea when the polygon's area stays negative whichever
// way its ring runs, which rounding alone can cause for a sliver of almost no
// area. It carries no message.
class CPolygonAreaException : public std::runtime_error {
 public:
  CPolygonAreaException() : std::runtime_error("") {}
};

// Area in square metres, never negative; 0 for fewer than 3 vertices.
double GetPolygonArea(const std::vector<CVertex2D>& polygon);

// Area of the common part of two polygons; 0 when they are disjoint, touch
// only along edges or at points, or either has no area (no vertex, fewer
// than three, or all on one line). Never more than either polygon's area.
double GetIntersectionArea(const std::vector<CVertex2D>& polygon1, const std::vector<CVertex2D>& polygon2);

// True when the two polygons have a common part with area: false when they
// are disjoint, touch only along edges or at points, or either has no area.
// Exact for convex polygons of three or four vertices, the shapes the
// calculation tests: the sides of their points are found exactly, so that
// sides that are collinear but for rounding are told apart, where an
// overlay can lose a common strip. Other polygons are overlaid
// (GetIntersectionArea).
bool HaveCommonArea(std::span<const CVertex2D> polygon1, std::span<const CVertex2D> polygon2);

// True only when the point lies strictly inside; a point on the boundary is
// not inside, and neither is any point of a polygon with fewer than 3 vertices.
bool IsInsidePolygon(const std::vector<CVertex2D>& polygon, const CVertex2D& point);

// IsInsidePolygon of one polygon for many points: the polygon is prepared
// once, and each point gives what IsInsidePolygon gives.
class CInsidePolygonTest {
 public:
  explicit CInsidePolygonTest(std::span<const CVertex2D> polygon);

  bool IsInside(const CVertex2D& point) const;

 private:
  // The polygon's ring, clockwise and closed; empty for fewer than 3
  // vertices.
  std::vector<CVertex2D> m_ring;
};

// Centroid of the polygon's area. When the area is zero the result is the
// first vertex of the clockwise ring (the first vertex of a clockwise polygon,
// the last of a counter-clockwise one); (0, 0) for a polygon without vertices.
CVertex2D GetPolygonCentroid(const std::vector<CVertex2D>& polygon);
