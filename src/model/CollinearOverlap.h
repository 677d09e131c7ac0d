#pragma once
// The overlap of two collinear segments, shared by the plan and the space
// point types (CVertex2D, CVector3D). Internal to the model library.

#include <algorithm>
#include <array>
#include <numbers>
#include <utility>

namespace geometry_detail {

// Common part of the segments S-E and B-C, which the caller knows to be
// collinear. When B-C runs against S-E (angle above a right angle) the
// caller's B and C are swapped so both run the same way. The four ends are
// then ordered by distance from a reference point (B when it lies behind S,
// else S); the middle two bound the overlap when their midpoint lies on S-E.
template <class TPoint>
int GetCollinearOverlap(const TPoint& S, const TPoint& E, TPoint& B, TPoint& C, TPoint& out1, TPoint& out2) {
  // Work on copies: any output may be one of the inputs.
  const TPoint s = S;
  const TPoint e = E;
  TPoint b = B;
  TPoint c = C;
  // A zero-length segment has angle 0 to anything and swaps nothing.
  if ((e - s).AngleBetween(c - b) > std::numbers::pi / 2) {
    std::swap(b, c);
    B = b;
    C = c;
  }

  const TPoint ref = s.GetPositionOnSegment(e, b) == 2 ? b : s;
  std::array<TPoint, 4> pts{s, e, b, c};
  std::array<double, 4> dist{};
  for (std::size_t i = 0; i < pts.size(); ++i) dist[i] = (pts[i] - ref).GetLength();
  std::array<std::size_t, 4> order{0, 1, 2, 3};
  // Stable, so equal distances keep the order S, E, B, C.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t i, std::size_t j) { return dist[i] < dist[j]; });

  const TPoint& second = pts[order[1]];
  const TPoint& third = pts[order[2]];
  const TPoint mid = 0.5 * (second + third);
  if (s.GetPositionOnSegment(e, mid) != 1) return 0;
  out1 = second;
  out2 = third;
  return 1;
}

}  // namespace geometry_detail
