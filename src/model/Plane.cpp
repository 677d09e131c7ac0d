#include "model/Plane.h"

#include <cmath>

#include "platform/core/Archive.h"

namespace {

// Ends nearer the plane than this (m) count as lying in it.
constexpr double kOnPlaneTolerance = 1e-6;

// Signed distance of the point from the plane, positive on the side the
// normal points away from; snapped to 0 within the tolerance.
double SnappedDistance(const CVector3D& n, double k, const CVector3D& point) {
  const double d = Dot(k * n - point, n);
  return std::fabs(d) < kOnPlaneTolerance ? 0.0 : d;
}

}  // namespace

void CPlane::Serialize(CArchive& ar) {
  ar.Exchange(m_dNx);
  ar.Exchange(m_dNy);
  ar.Exchange(m_dNz);
  ar.Exchange(m_dOffset);
}

int IntersectSegmentPlane(CVector3D& out, const CVector3D& P, const CVector3D& Q, const CPlane& plane) {
  const CVector3D n = plane.GetNormal();
  const double dP = SnappedDistance(n, plane.m_dOffset, P);
  const double dQ = SnappedDistance(n, plane.m_dOffset, Q);
  if (dP == 0.0 && dQ == 0.0) return 0;  // the segment lies in the plane
  const bool straddles = (dP >= 0.0 && dQ <= 0.0) || (dP <= 0.0 && dQ >= 0.0);
  if (!straddles) return 0;
  // An end on the plane is returned as it is, not recomputed with rounding.
  if (dP == 0.0) {
    out = P;
  } else if (dQ == 0.0) {
    out = Q;
  } else {
    const double aP = std::fabs(dP);
    out = P + (Q - P) * (aP / (aP + std::fabs(dQ)));
  }
  return 1;
}
