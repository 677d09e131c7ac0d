#include "model/PlanPolygon.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <boost/geometry.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>
#include <boost/geometry/strategies/cartesian/point_in_poly_winding.hpp>

namespace bg = boost::geometry;

namespace {

using BoostPoint = bg::model::d2::point_xy<double>;
// Clockwise and closed: the ring repeats its first point at the end.
using BoostPolygon = bg::model::polygon<BoostPoint, true, true>;

BoostPoint ToBoost(const CVertex2D& v) { return BoostPoint(v.x, v.y); }

// The polygon as a clockwise closed Boost polygon without inner rings. The
// vertices go in as given; when Boost's area comes out negative they ran
// counter-clockwise, and the ring is rebuilt from the last vertex back to the
// first. A polygon without vertices gives an empty ring. area, when given,
// receives Boost's area of the final ring.
BoostPolygon MakeClockwisePolygon(const std::vector<CVertex2D>& polygon, double* area = nullptr) {
  BoostPolygon result;
  if (area) *area = 0.0;
  if (polygon.empty()) return result;
  auto& ring = result.outer();
  ring.reserve(polygon.size() + 1);
  for (const CVertex2D& v : polygon) ring.push_back(ToBoost(v));
  ring.push_back(ToBoost(polygon.front()));
  double a = bg::area(result);
  if (a < 0.0) {
    ring.clear();
    for (auto it = polygon.rbegin(); it != polygon.rend(); ++it) ring.push_back(ToBoost(*it));
    ring.push_back(ToBoost(polygon.back()));
    a = bg::area(result);
  }
  if (area) *area = a;
  return result;
}

}  // namespace

double GetPolygonArea(const std::vector<CVertex2D>& polygon) {
  if (polygon.size() < 3) return 0.0;
  double area = 0.0;
  MakeClockwisePolygon(polygon, &area);
  if (area < 0.0) throw CPolygonAreaException();
  return area;
}

double GetIntersectionArea(const std::vector<CVertex2D>& polygon1, const std::vector<CVertex2D>& polygon2) {
  // Nothing to intersect; Boost would be handed an empty ring.
  if (polygon1.empty() || polygon2.empty()) return 0.0;
  double area1 = 0.0;
  double area2 = 0.0;
  const BoostPolygon p1 = MakeClockwisePolygon(polygon1, &area1);
  const BoostPolygon p2 = MakeClockwisePolygon(polygon2, &area2);
  std::vector<BoostPolygon> common;
  bg::intersection(p1, p2, common);
  double area = 0.0;
  for (const BoostPolygon& p : common) area += bg::area(p);
  // Boost's overlay is not made for polygons without area (fewer than three
  // vertices, collinear vertices, the plan of a vertical face) and can return
  // the whole of the other polygon for them. The common part can never
  // exceed either polygon, so the sum is bounded by both areas.
  return std::min({area, std::max(area1, 0.0), std::max(area2, 0.0)});
}

bool IsInsidePolygon(const std::vector<CVertex2D>& polygon, const CVertex2D& point) {
  if (polygon.size() < 3) return false;
  const BoostPolygon boostPolygon = MakeClockwisePolygon(polygon);
  const auto& ring = boostPolygon.outer();
  // The winding rule over the ring's edges: 1 inside, 0 on the boundary,
  // -1 outside. The strategy stops early once the point is found on an edge.
  using Winding = bg::strategy::within::cartesian_winding<>;
  Winding::state_type state;
  const BoostPoint p = ToBoost(point);
  for (std::size_t i = 1; i < ring.size(); ++i) {
    if (!Winding::apply(p, ring[i - 1], ring[i], state)) break;
  }
  return Winding::result(state) == 1;
}

CVertex2D GetPolygonCentroid(const std::vector<CVertex2D>& polygon) {
  if (polygon.empty()) return CVertex2D();
  const BoostPolygon boostPolygon = MakeClockwisePolygon(polygon);
  const BoostPoint& first = boostPolygon.outer().front();
  const CVertex2D fallback(first.x(), first.y());
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  BoostPoint c(kNaN, kNaN);
  try {
    bg::centroid(boostPolygon, c);
  } catch (const bg::centroid_exception&) {
    return fallback;
  }
  // A ring without area has no centroid. Boost then throws (above) or falls
  // back to a point of the ring; anything left non-finite means the same.
  if (!std::isfinite(c.x()) || !std::isfinite(c.y())) return fallback;
  return CVertex2D(c.x(), c.y());
}
