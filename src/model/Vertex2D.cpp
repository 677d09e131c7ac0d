#include "model/Vertex2D.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <numbers>

#include "model/Boxes.h"
#include "model/CollinearOverlap.h"
#include "model/PlanPolygon.h"
#include "platform/core/Archive.h"

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Half-width of the probe triangles that IsSegmentInPolygon lays to each side
// of a segment, measured from its middle.
constexpr double kSegmentProbeReach = 10.0;

// Foot of the perpendicular from P on the line through A and B; A when the
// line has no direction (A and B coincide).
CVertex2D FootOnLine2D(const CVertex2D& P, const CVertex2D& A, const CVertex2D& B) {
  CVertex2D d = B - A;
  if (d.Normalize() <= 0.0) return A;
  return A + d * Dot(P - A, d);
}

// Unit left normal of the direction a -> b; zero when a and b coincide.
CVertex2D LeftNormal(const CVertex2D& a, const CVertex2D& b) {
  CVertex2D n{-(b.y - a.y), b.x - a.x};
  n.Normalize();
  return n;
}

}  // namespace

void CVertex2D::Serialize(CArchive& ar) {
  ar.Exchange(x);
  ar.Exchange(y);
}

double CVertex2D::Normalize() {
  const double len = GetLength();
  if (len > 0.0) {
    x /= len;
    y /= len;
  }
  return len;
}

double CVertex2D::GetDirectionAngle() const {
  if (GetLength() <= 0.0) return 0.0;
  double a = std::atan2(y, x);
  if (a == 0.0) return 0.0;  // also turns -0 (from y = -0) into +0
  if (a < 0.0) {
    a += kTwoPi;
    // A tiny negative y rounds the sum up to 2 pi, which lies outside the range.
    if (a >= kTwoPi) a = std::nextafter(kTwoPi, 0.0);
  }
  return a;
}

double CVertex2D::AngleBetween(const CVertex2D& v) const {
  const double lengths = GetLength() * v.GetLength();
  if (lengths <= 0.0) return 0.0;
  // Rounding can push the cosine of (anti)parallel vectors just past +-1.
  return std::acos(std::clamp(Dot(*this, v) / lengths, -1.0, 1.0));
}

double CVertex2D::GetDistanceToSegment(const CVertex2D& A, const CVertex2D& B, CVertex2D& nearest) const {
  const CVertex2D P = *this;  // nearest may be this very point
  CVertex2D n = A;
  if (!(A == B)) {
    const CVertex2D F = FootOnLine2D(P, A, B);
    switch (A.GetPositionOnSegment(B, F)) {
      case 0: n = B; break;
      case 2: n = A; break;
      default: n = F; break;
    }
  }
  nearest = n;
  return (P - n).GetLength();
}

int CVertex2D::IsOutsideTriangle(const CVertex2D& T1, const CVertex2D& T2, const CVertex2D& P) const {
  const CVertex2D& T0 = *this;
  const double c1 = Cross(T1 - T0, P - T1);
  const double c2 = Cross(T2 - T1, P - T2);
  const double c3 = Cross(T0 - T2, P - T0);
  const bool inside = (c1 > 0.0 && c2 > 0.0 && c3 > 0.0) || (c1 < 0.0 && c2 < 0.0 && c3 < 0.0);
  return inside ? 0 : 1;
}

int CVertex2D::SegmentsCross(const CVertex2D& A, const CVertex2D& B, const CVertex2D& C) const {
  const CVertex2D& P0 = *this;
  const double sB = Cross(A - P0, B - P0);
  const double sC = Cross(A - P0, C - P0);
  const double tP = Cross(C - B, P0 - B);
  const double tA = Cross(C - B, A - B);
  return (sB * sC < 0.0 && tP * tA < 0.0) ? 1 : 0;
}

int CVertex2D::GetPositionOnSegment(const CVertex2D& E, const CVertex2D& Q) const {
  const CVertex2D& S = *this;
  if (Dot(Q - S, E - S) < 0.0) return 2;
  return (E - S).GetLength() >= (Q - S).GetLength() ? 1 : 0;
}

int CVertex2D::IntersectSegments(const CVertex2D& A, const CVertex2D& B, const CVertex2D& C, CVertex2D& out) const {
  const CVertex2D& P0 = *this;
  const double h = Cross(A - P0, C - B);
  if (h == 0.0) return 0;
  const double s = Cross(B - P0, C - B) / h;
  if (s < 0.0 || s > 1.0) return 0;
  const double t = Cross(A - P0, P0 - B) / h;
  if (t < 0.0 || t > 1.0) return 0;
  out = P0 + s * (A - P0);
  return 1;
}

int CVertex2D::IntersectLines(const CVertex2D& A, const CVertex2D& B, const CVertex2D& C, CVertex2D& out) const {
  const CVertex2D& P0 = *this;
  const double h = Cross(A - P0, C - B);
  if (h == 0.0) return 0;
  const double s = Cross(B - P0, C - B) / h;
  out = P0 + s * (A - P0);
  return 1;
}

int CVertex2D::IsSegmentInPolygon(const CVertex2D& B, const std::vector<CVertex2D>& polygon) const {
  const CVertex2D& A = *this;
  // A convex polygon with area on both sides of the segment within the
  // probes (which together span a convex quadrilateral around it) meets the
  // segment itself. So a segment whose box lies apart from the polygon's
  // runs through no convex polygon, and most segments of a long line need
  // no intersection.
  const CPlanBox box = CPlanBox::Of(polygon);
  if (!box.Meets(CPlanBox::Of(std::initializer_list<CVertex2D>{A, B}))) return 0;
  const CVertex2D N = LeftNormal(A, B);
  const CVertex2D M = 0.5 * (A + B);
  const CVertex2D L = M + kSegmentProbeReach * N;
  const CVertex2D R = M - kSegmentProbeReach * N;
  if (!box.Meets(CPlanBox::Of(std::initializer_list<CVertex2D>{A, B, L})) ||
      !box.Meets(CPlanBox::Of(std::initializer_list<CVertex2D>{A, B, R})))
    return 0;
  const std::array<CVertex2D, 3> left{A, B, L};
  const std::array<CVertex2D, 3> right{A, B, R};
  return HaveCommonArea(polygon, left) && HaveCommonArea(polygon, right) ? 1 : 0;
}

int CVertex2D::GetCollinearOverlap(const CVertex2D& E, CVertex2D& B, CVertex2D& C, CVertex2D& out1,
                                   CVertex2D& out2) const {
  return geometry_detail::GetCollinearOverlap(*this, E, B, C, out1, out2);
}

CVertex2D CVertex2D::MirrorInLine(const CVertex2D& P, const CVertex2D& A, const CVertex2D& B) {
  const CVertex2D F = FootOnLine2D(P, A, B);
  return (F - P) + F;
}
