#include "model/PlanPolygon.h"

#include <algorithm>
#include <boost/geometry.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>
#include <boost/geometry/strategies/cartesian/point_in_poly_winding.hpp>
#include <boost/geometry/strategy/cartesian/side_robust.hpp>
#include <cmath>
#include <limits>
#include <span>
#include <vector>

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

namespace {

// Side of c against the line from a to b, found exactly: 1 left, -1 right,
// 0 on the line.
int Side(const CVertex2D& a, const CVertex2D& b, const CVertex2D& c) {
  using Exact = bg::strategy::side::side_robust<double, bg::strategy::side::fp_equals_policy>;
  return Exact::apply(ToBoost(a), ToBoost(b), ToBoost(c));
}

// 1 for a convex polygon of three or four vertices that turns left at every
// vertex, -1 for one that turns right at every vertex, 0 for any other
// polygon (a quadrilateral that turns one way at every vertex cannot cross
// itself).
int ConvexTurn(std::span<const CVertex2D> p) {
  const std::size_t n = p.size();
  if (n < 3 || n > 4) return 0;
  int turn = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const int s = Side(p[i], p[(i + 1) % n], p[(i + 2) % n]);
    if (s == 0 || (turn != 0 && s != turn)) return 0;
    turn = s;
  }
  return turn;
}

// True when an edge of the convex polygon (turning `turn`) has every vertex
// of other on its outer side or on its line: the edge's line separates the
// two.
bool HasSeparatingEdge(std::span<const CVertex2D> polygon, int turn, std::span<const CVertex2D> other) {
  const std::size_t n = polygon.size();
  for (std::size_t i = 0; i < n; ++i) {
    const CVertex2D& a = polygon[i];
    const CVertex2D& b = polygon[(i + 1) % n];
    if (std::none_of(other.begin(), other.end(), [&](const CVertex2D& q) { return Side(a, b, q) == turn; }))
      return true;
  }
  return false;
}

}  // namespace

bool HaveCommonArea(std::span<const CVertex2D> polygon1, std::span<const CVertex2D> polygon2) {
  const int turn1 = ConvexTurn(polygon1);
  const int turn2 = ConvexTurn(polygon2);
  if (turn1 == 0 || turn2 == 0) {
    const std::vector<CVertex2D> p1(polygon1.begin(), polygon1.end());
    const std::vector<CVertex2D> p2(polygon2.begin(), polygon2.end());
    return GetIntersectionArea(p1, p2) > 0.0;
  }
  // Two convex polygons have no common area exactly when the line of an
  // edge of one of them separates them.
  return !HasSeparatingEdge(polygon1, turn1, polygon2) && !HasSeparatingEdge(polygon2, turn2, polygon1);
}

bool IsInsidePolygon(const std::vector<CVertex2D>& polygon, const CVertex2D& point) {
  return CInsidePolygonTest(polygon).IsInside(point);
}

CInsidePolygonTest::CInsidePolygonTest(std::span<const CVertex2D> polygon) {
  if (polygon.size() < 3) return;
  const BoostPolygon boostPolygon = MakeClockwisePolygon(std::vector<CVertex2D>(polygon.begin(), polygon.end()));
  for (const BoostPoint& p : boostPolygon.outer()) m_ring.emplace_back(p.x(), p.y());
}

bool CInsidePolygonTest::IsInside(const CVertex2D& point) const {
  if (m_ring.empty()) return false;
  // The winding rule over the ring's edges: 1 inside, 0 on the boundary,
  // -1 outside. The strategy stops early once the point is found on an edge.
  using Winding = bg::strategy::within::cartesian_winding<>;
  Winding::state_type state;
  const BoostPoint p = ToBoost(point);
  for (std::size_t i = 1; i < m_ring.size(); ++i) {
    if (!Winding::apply(p, ToBoost(m_ring[i - 1]), ToBoost(m_ring[i]), state)) break;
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
