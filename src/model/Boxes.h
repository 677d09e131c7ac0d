#pragma once
// Axis-aligned bounding boxes in plan and in space: the quick test that two
// things lie apart, made before any exact geometry between them. A box
// without points is empty and meets nothing.
//
// Boxes only count as apart with a gap wider than kBoxSlack between them:
// the exact geometry that a box test stands in for may take things that
// almost touch, within its rounding, as meeting.

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "model/Vector3D.h"
#include "model/Vertex2D.h"

inline constexpr double kBoxSlack = 1e-6;  // m

class CPlanBox {
 public:
  double minX = std::numeric_limits<double>::infinity();
  double minY = std::numeric_limits<double>::infinity();
  double maxX = -std::numeric_limits<double>::infinity();
  double maxY = -std::numeric_limits<double>::infinity();

  void Add(const CVertex2D& p) {
    minX = std::min(minX, p.x);
    minY = std::min(minY, p.y);
    maxX = std::max(maxX, p.x);
    maxY = std::max(maxY, p.y);
  }
  void Add(const CVector3D& p) { Add(CVertex2D{p.x, p.y}); }

  // The box of the points of a range (of CVertex2D or CVector3D).
  template <class Range>
  static CPlanBox Of(const Range& points) {
    CPlanBox box;
    for (const auto& p : points) box.Add(p);
    return box;
  }

  // False when a gap wider than kBoxSlack separates the two boxes.
  bool Meets(const CPlanBox& other) const {
    return minX - kBoxSlack <= other.maxX && other.minX - kBoxSlack <= maxX && minY - kBoxSlack <= other.maxY &&
           other.minY - kBoxSlack <= maxY;
  }

  // False when a gap wider than kBoxSlack separates the plan segment A-B
  // from the box: the segment's box lies apart, or the box lies wholly on
  // one side of the segment's line.
  bool MeetsSegment(const CVertex2D& A, const CVertex2D& B) const {
    if (!Meets(CPlanBox{std::min(A.x, B.x), std::min(A.y, B.y), std::max(A.x, B.x), std::max(A.y, B.y)})) return false;
    const CVertex2D d = B - A;
    // The corners of the box grown by the slack, against the line.
    const double lo[2] = {minX - kBoxSlack, minY - kBoxSlack};
    const double hi[2] = {maxX + kBoxSlack, maxY + kBoxSlack};
    int left = 0, right = 0;
    for (const double x : {lo[0], hi[0]}) {
      for (const double y : {lo[1], hi[1]}) {
        const double side = Cross(d, CVertex2D{x, y} - A);
        left += side > 0;
        right += side < 0;
      }
    }
    return left < 4 && right < 4;
  }

  // The box grown by d on every side.
  CPlanBox Widened(double d) const { return {minX - d, minY - d, maxX + d, maxY + d}; }

  // The larger of the box's width and height.
  double GetExtent() const { return std::max(maxX - minX, maxY - minY); }

  // Distance from p to the nearest point of the box, 0 inside it.
  double GetDistance(const CVertex2D& p) const {
    const double dx = std::max({minX - p.x, 0.0, p.x - maxX});
    const double dy = std::max({minY - p.y, 0.0, p.y - maxY});
    return CVertex2D(dx, dy).GetLength();
  }
  // Its square, without the square root: for comparisons.
  double GetSquaredDistance(const CVertex2D& p) const {
    const double dx = std::max({minX - p.x, 0.0, p.x - maxX});
    const double dy = std::max({minY - p.y, 0.0, p.y - maxY});
    return dx * dx + dy * dy;
  }

  // True when the box holds a point X with Dot(X - p, w) below
  // kBoxSlack |w|: one not clearly ahead of p in the direction w.
  bool ReachesBehind(const CVertex2D& p, const CVertex2D& w) const {
    // The corner least ahead.
    const double x = w.x >= 0 ? minX : maxX;
    const double y = w.y >= 0 ? minY : maxY;
    return (x - p.x) * w.x + (y - p.y) * w.y < kBoxSlack * w.GetLength();
  }

  // False when the point lies farther than kBoxSlack outside the box.
  bool Contains(const CVertex2D& p) const {
    return minX - kBoxSlack <= p.x && p.x <= maxX + kBoxSlack && minY - kBoxSlack <= p.y && p.y <= maxY + kBoxSlack;
  }
};

class CSpaceBox {
 public:
  CVector3D lo{std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
               std::numeric_limits<double>::infinity()};
  CVector3D hi{-std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
               -std::numeric_limits<double>::infinity()};

  void Add(const CVector3D& p) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
  }

  // The box grown by d on every side.
  CSpaceBox Widened(double d) const { return {lo - CVector3D(d, d, d), hi + CVector3D(d, d, d)}; }

  // True when the two closed boxes share a point.
  bool Meets(const CSpaceBox& other) const {
    return lo.x <= other.hi.x && other.lo.x <= hi.x && lo.y <= other.hi.y && other.lo.y <= hi.y && lo.z <= other.hi.z &&
           other.lo.z <= hi.z;
  }

  // True when the closed box holds P.
  bool Holds(const CVector3D& P) const {
    return lo.x <= P.x && P.x <= hi.x && lo.y <= P.y && P.y <= hi.y && lo.z <= P.z && P.z <= hi.z;
  }

  // The distance from P to the closed box; 0 within it.
  double GetDistanceTo(const CVector3D& P) const {
    const double dx = std::max({0.0, lo.x - P.x, P.x - hi.x});
    const double dy = std::max({0.0, lo.y - P.y, P.y - hi.y});
    const double dz = std::max({0.0, lo.z - P.z, P.z - hi.z});
    return std::sqrt(dx * dx + dy * dy + dz * dz);
  }

  // A segment P-Q as NearSegment takes it: its middle, half its run and the
  // sizes of that half along the axes; made once for many boxes.
  struct CSegment {
    CSegment(const CVector3D& P, const CVector3D& Q)
        : middle(0.5 * (P + Q)), half(0.5 * (Q - P)), run{std::fabs(half.x), std::fabs(half.y), std::fabs(half.z)} {}
    CVector3D middle, half, run;
  };

  // False when the segment passes the closed box, grown by `more` on every
  // side, farther than kBoxSlack off: the separating-axis test of the
  // segment and the box grown by both, made without divisions. Its rounding
  // is far below the slack, so a segment that has a point in the grown box
  // (up to rounding) always passes.
  [[gnu::always_inline]] bool NearSegment(const CSegment& segment, double more = 0.0) const {
    const CVector3D& h = segment.half;
    const CVector3D& a = segment.run;
    const CVector3D d = segment.middle - 0.5 * (lo + hi);
    const double grow = kBoxSlack + more;
    const CVector3D s = 0.5 * (hi - lo) + CVector3D(grow, grow, grow);
    if (std::fabs(d.x) > s.x + a.x || std::fabs(d.y) > s.y + a.y || std::fabs(d.z) > s.z + a.z) return false;
    if (std::fabs(d.y * h.z - d.z * h.y) > s.y * a.z + s.z * a.y) return false;
    if (std::fabs(d.z * h.x - d.x * h.z) > s.x * a.z + s.z * a.x) return false;
    return !(std::fabs(d.x * h.y - d.y * h.x) > s.x * a.y + s.y * a.x);
  }
  bool NearSegment(const CVector3D& P, const CVector3D& Q) const { return NearSegment(CSegment(P, Q)); }

  // True when the closed box meets the box of the segment P-Q.
  bool MeetsBoxOf(const CVector3D& P, const CVector3D& Q) const {
    return std::min(P.x, Q.x) <= hi.x && lo.x <= std::max(P.x, Q.x) && std::min(P.y, Q.y) <= hi.y &&
           lo.y <= std::max(P.y, Q.y) && std::min(P.z, Q.z) <= hi.z && lo.z <= std::max(P.z, Q.z);
  }
};
