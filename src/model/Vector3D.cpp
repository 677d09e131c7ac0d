#include "model/Vector3D.h"

#include <algorithm>
#include <cmath>

#include "model/CollinearOverlap.h"
#include "platform/core/Archive.h"

namespace {

// Points off the quadrilateral's plane by more than this are not in it.
constexpr double kQuadPlaneTolerance = 0.001;
// Closest points nearer than this (squared, m^2) mean the lines meet.
constexpr double kLinesMeetSquared = 0.001;
// How far left of B the slope normal's second direction is taken.
constexpr double kSlopeProbeReach = 10.0;

// Unit left normal in plan of the direction a -> b (z = 0); zero when a and b
// coincide in plan.
CVector3D PlanLeftNormal(const CVector3D& a, const CVector3D& b) {
  CVector3D n{-(b.y - a.y), b.x - a.x, 0.0};
  n.Normalize();
  return n;
}

// Corner moved outward by m along its diagonal, and the opposite corner too;
// a diagonal of zero length moves nothing.
void PushApart(CVector3D& from, CVector3D& to, double m) {
  CVector3D d = to - from;
  if (d.Normalize() <= 0.0) return;
  from = from - m * d;
  to = to + m * d;
}

}  // namespace

void CVector3D::Serialize(CArchive& ar) {
  ar.Exchange(x);
  ar.Exchange(y);
  ar.Exchange(z);
}

double CVector3D::AngleBetween(const CVector3D& v) const {
  const double lengths = GetLength() * v.GetLength();
  if (lengths <= 0.0) return 0.0;
  // Rounding can push the cosine of (anti)parallel vectors just past +-1.
  return std::acos(std::clamp(Dot(*this, v) / lengths, -1.0, 1.0));
}

int CVector3D::IsOutsideTriangle(const CVector3D& T1, const CVector3D& T2, const CVector3D& P) const {
  const CVector3D& T0 = *this;
  const CVector3D c1 = Cross(T1 - T0, P - T1);
  const CVector3D c2 = Cross(T2 - T1, P - T2);
  const CVector3D c3 = Cross(T0 - T2, P - T0);
  return (Dot(c1, c2) > 0.0 && Dot(c1, c3) > 0.0) ? 0 : 1;
}

int CVector3D::GetPlaneSide(const CVector3D& A, const CVector3D& B, const CVector3D& C) const {
  const double s = Dot(*this - A, PlaneNormal(A, B, C));
  if (s > 0.0) return 1;
  if (s < 0.0) return -1;
  return 0;
}

int CVector3D::GetPositionOnSegment(const CVector3D& E, const CVector3D& Q) const {
  const CVector3D& S = *this;
  if (Dot(Q - S, E - S) < 0.0) return 2;
  return (E - S).GetLength() >= (Q - S).GetLength() ? 1 : 0;
}

int CVector3D::IsInQuadrilateral(const CVector3D& B, const CVector3D& C, const CVector3D& D, const CVector3D& P,
                                 double m) const {
  return CQuadrilateralTest(*this, B, C, D, m).Contains(P);
}

CQuadrilateralTest::CQuadrilateralTest(const CVector3D& A, const CVector3D& B, const CVector3D& C, const CVector3D& D,
                                       double m) {
  m_normal = CVector3D::PlaneNormal(A, B, C);
  m_offset = Dot(m_normal, A) * m_normal;
  CVector3D a = A;
  CVector3D b = B;
  CVector3D c = C;
  CVector3D d = D;
  PushApart(a, c, m);
  PushApart(b, d, m);
  // The crossing point of the diagonals lies on an edge of each of the first
  // four triangles; the last one, from the middle of A-B, covers it.
  const CVector3D mid = 0.5 * (a + b);
  const CVector3D triangles[kTriangles][3] = {{a, b, d}, {b, c, d}, {a, b, c}, {c, d, a}, {mid, c, d}};
  for (int t = 0; t < kTriangles; ++t)
    for (int k = 0; k < 3; ++k) m_triangles[t][k] = triangles[t][k];
}

int CQuadrilateralTest::Contains(const CVector3D& P) const {
  const CVector3D onPlane = P - Dot(P - m_offset, m_normal) * m_normal;
  if ((onPlane - P).GetLength() > kQuadPlaneTolerance) return 0;
  for (const auto& t : m_triangles) {
    if (t[0].IsOutsideTriangle(t[1], t[2], onPlane) == 0) return 1;
  }
  return 0;
}

void CVector3D::OffsetSegmentHorizontal(const CVector3D& B, double a, CVector3D& outA, CVector3D& outB) const {
  const CVector3D shift = a * PlanLeftNormal(*this, B);
  const CVector3D movedA = *this + shift;
  const CVector3D movedB = B + shift;
  outA = movedA;
  outB = movedB;
}

int CVector3D::GetCollinearOverlap(const CVector3D& E, CVector3D& B, CVector3D& C, CVector3D& out1,
                                   CVector3D& out2) const {
  return geometry_detail::GetCollinearOverlap(*this, E, B, C, out1, out2);
}

CVector3D CVector3D::FootOnLine(const CVector3D& P, const CVector3D& A, const CVector3D& B) {
  CVector3D d = B - A;
  if (d.Normalize() <= 0.0) return A;
  return A + d * Dot(P - A, d);
}

CVector3D CVector3D::PlaneNormal(const CVector3D& A, const CVector3D& B, const CVector3D& C) {
  CVector3D n = Cross(B - A, C - B);
  n.Normalize();
  return n;
}

CVector3D CVector3D::ProjectOntoPlane(const CVector3D& P, const CVector3D pts[3]) {
  const CVector3D n = PlaneNormal(pts[0], pts[1], pts[2]);
  const double k = Dot(n, pts[0]);
  const double s = Dot(P - k * n, n);
  return P - s * n;
}

CVector3D CVector3D::MirrorInPlane(const CVector3D& P, const CVector3D pts[3]) {
  const CVector3D F = ProjectOntoPlane(P, pts);
  return (F - P) + F;
}

CVector3D CVector3D::OffsetHorizontal(const CVector3D& A, const CVector3D& B, const CVector3D& P, double a) {
  return P + a * PlanLeftNormal(A, B);
}

CVector3D CVector3D::OffsetAlongSlopeNormal(const CVector3D& A, const CVector3D& B, const CVector3D& P,
                                            double a) {
  const CVector3D left = OffsetHorizontal(A, B, B, kSlopeProbeReach);
  CVector3D n = Cross(B - A, left - B);
  n.Normalize();
  return P + a * n;
}

int GetClosestPointsOfLines(CVector3D out[2], const CVector3D& A1, const CVector3D& B1, const CVector3D& A2,
                            const CVector3D& B2) {
  CVector3D u1 = B1 - A1;
  CVector3D u2 = B2 - A2;
  if (Dot(u1, u1) == 0.0 || Dot(u2, u2) == 0.0) return 0;
  u1.Normalize();
  u2.Normalize();
  return GetClosestPointsOfLinesAlong(out, A1, u1, A2, u2);
}

int GetClosestPointsOfLinesAlong(CVector3D out[2], const CVector3D& A1, const CVector3D& u1, const CVector3D& A2,
                                 const CVector3D& u2) {
  const double r = Dot(u1, u2);
  const double det = 1.0 - r * r;
  if (det == 0.0) return 0;  // parallel
  const CVector3D w0 = A2 - A1;
  const double p = Dot(u1, w0);
  const double q = Dot(u2, w0);
  const double s = (p - q * r) / det;
  const double t = (p * r - q) / det;
  const CVector3D on1 = A1 + s * u1;
  const CVector3D on2 = A2 + t * u2;
  out[0] = on1;
  out[1] = on2;
  const CVector3D gap = on2 - on1;
  return Dot(gap, gap) < kLinesMeetSquared ? 1 : 2;
}

double GetDistanceToPlane(const CVector3D& P, const CVector3D pts[3]) {
  const CVector3D n = CVector3D::PlaneNormal(pts[0], pts[1], pts[2]);
  const double k = Dot(n, pts[0]);
  return std::fabs(Dot(P - k * n, n));
}

double GetHeightOnLine(const CVector3D& A, const CVector3D& B, const CVector3D& Q) {
  const double dx = B.x - A.x;
  const double dy = B.y - A.y;
  const double len = std::sqrt(dx * dx + dy * dy);
  // The length test also catches ends so close that the length underflows.
  if (len <= 0.0) return A.z;
  if (Q.x == A.x && Q.y == A.y) return A.z;
  if (Q.x == B.x && Q.y == B.y) return B.z;
  const double s = ((Q.x - A.x) * dx + (Q.y - A.y) * dy) / len;
  return A.z + s * (B.z - A.z) / len;
}
