#include "calc/RectObstacle.h"

#include <cmath>

namespace {

// Segment ends closer than this to a face's plane count as lying on it [m].
constexpr double kPlaneEndTolerance = 1e-6;
// Margin by which a crossing point may lie outside the rectangle [m].
constexpr double kCrossingMargin = 0.001;
// Height of the probe point that tells the upper from the lower side of a
// face for a point lying on it [m].
constexpr double kSideProbeHeight = 5000.0;

void ExchangeFlags(CArchive& ar, int (&flags)[4]) {
  for (int& v : flags) ar.Exchange(v);
}

}  // namespace

void CRectObstacle::Serialize(CArchive& ar) {
  m_rect.Serialize(ar);
  ExchangeFlags(ar, m_bLeftDiffraction);
  ExchangeFlags(ar, m_bRightDiffraction);
  ExchangeFlags(ar, m_bLeftReflDiffraction);
  ExchangeFlags(ar, m_bRightReflDiffraction);
  ar.Exchange(m_nWallKind);
  ar.Exchange(m_bReflects1);
  ar.Exchange(m_bReflects2);
  ar.Exchange(m_nKind);
  m_transmissionLoss.Serialize(ar);
  m_absorption1.Serialize(ar);
  m_absorption2.Serialize(ar);
  ar.Exchange(m_nReflectionType1);
  ar.Exchange(m_nReflectionType2);
  ar.Exchange(m_nGroundKind);
  ar.Exchange(m_strName);
}

void CRectObstacle::Reset() {
  m_bReflects1 = 0;
  m_bReflects2 = 0;
  m_transmissionLoss.Reset();
  m_absorption1.SetAll(1.0);
  m_absorption2.SetAll(1.0);
  m_nReflectionType1 = 0;
  m_nReflectionType2 = 0;
  for (int k = 0; k < 4; ++k) {
    m_bLeftDiffraction[k] = 0;
    m_bRightDiffraction[k] = 0;
    m_bLeftReflDiffraction[k] = 0;
    m_bRightReflDiffraction[k] = 0;
  }
  m_nGroundKind = 0;
  m_dEdgeCorrection = 0;
  m_bOnSourceGroundLine = 1;
}

int CRectObstacle::GetSide(const CVector3D& P) const {
  CVector3D c[4];
  m_rect.GetCorners(c);
  return P.GetPlaneSide(c[0], c[1], c[2]);
}

const int* CRectObstacle::ReflDiffractionFlagsFacing(const CVector3D& P) const {
  const int s = P.GetPlaneSide(m_rect.m_pt[0], m_rect.m_pt[1], m_rect.m_pt[2]);
  if (s == 0) return nullptr;
  return s > 0 ? m_bLeftReflDiffraction : m_bRightReflDiffraction;
}

int CRectObstacle::CountFlaggedEdgePairs(const CVector3D& P) const {
  const int* F = ReflDiffractionFlagsFacing(P);
  if (F == nullptr) return 0;
  return ((F[0] != 0 && F[2] != 0) ? 1 : 0) + ((F[1] != 0 && F[3] != 0) ? 1 : 0);
}

int CRectObstacle::GetSecondFlaggedEdge(const CVector3D& P) const {
  const int* F = ReflDiffractionFlagsFacing(P);
  if (F == nullptr) return -1;
  int seen = 0;
  for (int k = 0; k < 4; ++k) {
    if (F[k] != 0 && ++seen == 2) return k;
  }
  return -1;
}

void CRectObstacle::GetEdgeFoot(const CVector3D& P, int k, CVector3D& foot, int& within) const {
  CVector3D c[4];
  m_rect.GetCorners(c);
  const CVector3D& A = c[k & 3];
  const CVector3D& B = c[(k + 1) & 3];
  CVector3D u = B - A;
  const double L = u.Normalize();
  if (L <= 0.0) {
    // An edge of zero length has no direction to project along: its single
    // point is the foot and counts as lying on the edge.
    foot = A;
    within = 1;
    return;
  }
  foot = A + Dot(P - A, u) * u;
  if (Dot(foot - A, B - A) < 0.0)
    within = 0;
  else
    within = (foot - A).GetLength() <= L ? 1 : 0;
}

double CRectObstacle::GetEdgeLength(int k) const {
  CVector3D c[4];
  m_rect.GetCorners(c);
  return (c[(k + 1) & 3] - c[k & 3]).GetLength();
}

int CRectObstacle::IntersectSegment(const CVector3D& P, const CVector3D& Q, CVector3D& X, int& inside) const {
  inside = 0;
  CVector3D c[4];
  m_rect.GetCorners(c);
  const CVector3D n = CVector3D::PlaneNormal(c[0], c[1], c[2]);
  double t = Dot(P - c[0], n);
  double u = Dot(Q - c[0], n);
  if (std::fabs(t) < kPlaneEndTolerance) t = 0.0;
  if (std::fabs(u) < kPlaneEndTolerance) u = 0.0;
  // A segment in the plane (or a face that spans no plane) meets nothing.
  if (t == 0.0 && u == 0.0) return 0;
  if ((t >= 0.0 && u <= 0.0) || (t <= 0.0 && u >= 0.0)) {
    const double v = std::fabs(t) / (std::fabs(t) + std::fabs(u));
    X = P + v * (Q - P);
    inside = c[0].IsInQuadrilateral(c[1], c[2], c[3], X, kCrossingMargin);
    return 1;
  }
  return 0;
}

CBand CRectObstacle::GetSideBands(const CVector3D& P, CBand& other) const {
  int s = GetSide(P);
  if (s == 0) {
    CVector3D probe;
    switch (m_nKind) {
      case EObstacleKind::GroundSurface:
      case EObstacleKind::ShoulderSlopeUpper:
      case EObstacleKind::ShoulderFlat:
        probe = P + CVector3D(0, 0, kSideProbeHeight);
        break;
      case EObstacleKind::ShoulderSlopeLower:
      case EObstacleKind::BridgeUnderside:
      case EObstacleKind::PortalTopWall:
        probe = P - CVector3D(0, 0, kSideProbeHeight);
        break;
      default: {
        // A point on a face that has no up or down side sees no reflector.
        other = MakeUniformBand(1.0);
        return MakeUniformBand(1.0);
      }
    }
    s = GetSide(probe) == 1 ? 1 : -1;
  }
  if (s > 0) {
    other = m_absorption2;
    return m_absorption1;
  }
  other = m_absorption1;
  return m_absorption2;
}
