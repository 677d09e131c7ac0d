#include "calc/propagation/RectObstacle.h"

#include <cmath>
#include <vector>

#include "model/PredictivePoint.h"
#include "platform/core/Format.h"

namespace {

// Margin by which a crossing point may lie outside the rectangle [m].
constexpr double kCrossingMargin = 0.001;
// Sine of the angle below which two face normals count as parallel.
constexpr double kParallelTolerance = 1e-9;
// Height of the probe point that tells the upper from the lower side of a
// face for a point lying on it [m].
constexpr double kSideProbeHeight = 5000.0;
// Most cells a face may be cut into; more cannot be meant and would exhaust
// memory.
constexpr double kMaxCells = 1e7;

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

int CRectObstacle::IsOnFace(const CVector3D& P) const {
  CVector3D c[4];
  m_rect.GetCorners(c);
  return c[0].IsInQuadrilateral(c[1], c[2], c[3], P, kCrossingMargin);
}

int CRectObstacle::IsCoplanarWith(const CRectObstacle& other) const {
  const CVector3D* a = m_rect.m_pt;
  const CVector3D* b = other.m_rect.m_pt;
  const CVector3D n = CVector3D::PlaneNormal(a[0], a[1], a[2]);
  const CVector3D m = CVector3D::PlaneNormal(b[0], b[1], b[2]);
  if (n.GetLength() == 0 || m.GetLength() == 0) return 0;
  return Cross(n, m).GetLength() <= kParallelTolerance && GetDistanceToPlane(a[0], b) < kFacePlaneTolerance ? 1 : 0;
}

int CRectObstacle::IntersectSegment(const CVector3D& P, const CVector3D& Q, CVector3D& X, int& inside) const {
  int sideP = 0, sideQ = 0;
  return IntersectSegment(P, Q, X, inside, sideP, sideQ);
}

int CRectObstacle::IntersectSegment(const CVector3D& P, const CVector3D& Q, CVector3D& X, int& inside, int& sideP,
                                    int& sideQ) const {
  CVector3D c[4];
  m_rect.GetCorners(c);
  inside = 0;
  if (!MeetFacePlane(c[0], CVector3D::PlaneNormal(c[0], c[1], c[2]), P, Q, X, sideP, sideQ)) return 0;
  inside = c[0].IsInQuadrilateral(c[1], c[2], c[3], X, kCrossingMargin);
  return 1;
}

CQuadrilateralTest CRectObstacle::MakeInsideTest(const CVector3D c[4]) {
  return CQuadrilateralTest(c[0], c[1], c[2], c[3], kCrossingMargin);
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

int CRectObstacle::ClipAround(const CVector3D& A, const CVector3D& B, double x) {
  CVector3D c[4];
  m_rect.GetCorners(c);
  // cut[k] is the kept part of edge k (k = 0: c0 -> c1, k = 1: c1 -> c2),
  // running the edge's way.
  CVector3D cut[2][2];
  for (int k = 0; k < 2; ++k) {
    const CVector3D& S = c[k];
    const CVector3D& E = c[k + 1];
    const CVector3D footA = CVector3D::FootOnLine(A, S, E);
    const CVector3D footB = CVector3D::FootOnLine(B, S, E);
    CVector3D d = footB - footA;
    if (d.Normalize() <= 0.0) {
      d = E - S;
      d.Normalize();  // stays zero for an edge of length 0, which keeps its point
    }
    CVector3D from = footA - x * d;
    CVector3D to = footB + x * d;
    if (!S.GetCollinearOverlap(E, from, to, cut[k][0], cut[k][1])) return 0;
  }
  // The new first corner lies where the line through the start of the kept
  // part of edge 0, parallel to edge 1, meets the line through the start of
  // the kept part of edge 1, parallel to edge 0. For a rectangle that is the
  // sum below, which also holds when an edge has length 0 and there are no
  // lines to intersect.
  const CVector3D corner = cut[0][0] + (cut[1][0] - c[1]);
  m_rect.m_pt[0] = corner;
  m_rect.m_pt[1] = corner + (cut[0][1] - cut[0][0]);
  m_rect.m_pt[2] = corner + (cut[1][1] - cut[1][0]);
  return 1;
}

void CRectObstacle::Subdivide(double x, std::vector<CVector3D>& centres, int& countI, int& countJ) const {
  centres.clear();
  CVector3D c[4];
  m_rect.GetCorners(c);
  CVector3D u = c[1] - c[0];
  CVector3D v = c[2] - c[1];
  const double lengthU = u.Normalize();
  const double lengthV = v.Normalize();
  // An edge of length 0 (or a cell size that is no length) gives no cells.
  auto cellCount = [x](double length) {
    const double n = std::ceil(length / x);
    if (!(n >= 1.0)) return 0;
    if (n > kMaxCells) throw CString(u"CRectObstacle::Subdivide");
    return static_cast<int>(n);
  };
  countI = cellCount(lengthU);
  countJ = cellCount(lengthV);
  if (countI == 0 || countJ == 0) return;
  if (static_cast<double>(countI) * countJ > kMaxCells) throw CString(u"CRectObstacle::Subdivide");
  const CVector3D a = u * (lengthU / countI);
  const CVector3D b = v * (lengthV / countJ);
  const CVector3D first = c[0] + 0.5 * a + 0.5 * b;
  centres.reserve(static_cast<std::size_t>(countI) * static_cast<std::size_t>(countJ));
  for (int j = 0; j < countJ; ++j)
    for (int i = 0; i < countI; ++i) centres.push_back(first + i * a + j * b);
}

// The face in a breakdown line: its corners, then per edge whether sound
// is diffracted there.
void CPredictivePoint::WriteRectObstacle(const CRectObstacle& obstacle) const {
  if (!IsBreakdownWritable()) return;
  CVector3D corners[4];
  obstacle.m_rect.GetCorners(corners);
  for (int k = 0; k < 4; ++k) {
    const CVector3D& c = corners[k];
    WriteBreakdown(Format(u", 角%d_X[m]→, %.3f, 角%d_Y[m]→, %.3f, 角%d_Z[m]→, %.3f", k + 1, c.x, k + 1, c.y, k + 1, c.z),
                   EBreakdownMode::Append);
  }
  // Edge n runs from corner n + 1 to the next corner, the last back to 1.
  for (int n = 0; n < 4; ++n) {
    WriteBreakdown(Format(u", 辺(角%d-角%d)", n + 1, n == 3 ? 1 : n + 2), EBreakdownMode::Append);
    WriteBreakdown(obstacle.m_bLeftDiffraction[n] ? u"_左回折あり" : u"_左回折無し", EBreakdownMode::Append);
    WriteBreakdown(obstacle.m_bRightDiffraction[n] ? u"_右回折あり" : u"_右回折無し", EBreakdownMode::Append);
    WriteBreakdown(obstacle.m_bLeftReflDiffraction[n] ? u"_反射左回折あり" : u"_反射左回折無し",
                   EBreakdownMode::Append);
    WriteBreakdown(obstacle.m_bRightReflDiffraction[n] ? u"_反射右回折あり" : u"_反射右回折無し",
                   EBreakdownMode::Append);
  }
}
