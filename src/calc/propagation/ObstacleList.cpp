// The obstacle list of one source position and one prediction point: the
// faces of every wall, the ground surface along the line from the source to
// the point, lifted onto the ground in stretches between the ground lines it
// crosses, and the undersides of the elevated roads.

#include "calc/propagation/ObstacleList.h"

#include <cmath>
#include <cstddef>
#include <optional>
#include <vector>

#include "calc/propagation/GroundCrossing.h"
#include "calc/propagation/GroundLineGeometry.h"
#include "calc/propagation/RectObstacle.h"
#include "calc/propagation/SceneIndex.h"
#include "model/Boxes.h"
#include "model/ElevatedBridge.h"
#include "model/GroundLine.h"
#include "model/Plane.h"
#include "model/Polyline.h"
#include "model/PredictivePoint.h"
#include "model/Road.h"
#include "model/RoadTrafficNoise.h"
#include "model/Vector3D.h"
#include "model/Vertex2D.h"

namespace {

// Probe height above a ground face's centre that tells its upper side [m].
constexpr double kUpperSideProbe = 10.0;
// Reach of the vertical line along which a plan corner is lifted onto a
// ground plane [m].
constexpr double kLiftReach = 50000.0;
// The search rectangle of a scattering underside: its width, and how far it
// reaches beyond the feet of the source and the point besides the
// underside's height above the source [m].
constexpr double kScatterSearchWidth = 15.0;
constexpr double kScatterSearchReach = 15.0;

CVector3D At(const CVertex2D& p, double z) { return {p.x, p.y, z}; }

// The plan unit vector u from A to B and its left normal n; the fallback
// direction (made unit) when A and B coincide in plan.
void CorridorAxes(const CVector3D& A, const CVector3D& B, const CVertex2D& fallback, CVertex2D& u, CVertex2D& n) {
  u = Plan(B) - Plan(A);
  if (u.Normalize() <= 0) {
    u = fallback;
    u.Normalize();
  }
  n = {-u.y, u.x};
}

// Plan distance from p to the line through A and B (to A when they
// coincide in plan).
double DistanceToLine(const CVertex2D& p, const CVector3D& A, const CVector3D& B) {
  CVertex2D d = Plan(B) - Plan(A);
  if (d.Normalize() <= 0) return (p - Plan(A)).GetLength();
  return std::fabs(Cross(d, p - Plan(A)));
}

// Lifts plan corners onto the plane through three ground points; a corner
// whose vertical line misses the plane takes the height of the corner lifted
// before it.
class GroundLift {
 public:
  GroundLift(const CVector3D& G1, const CVector3D& G2, const CVector3D& G3, double fallback)
      : m_plane(CVector3D::PlaneNormal(G1, G2, G3), G1), m_dLast(fallback) {}

  CVector3D operator()(const CVertex2D& c) {
    CVector3D X;
    if (IntersectSegmentPlane(X, At(c, -kLiftReach), At(c, kLiftReach), m_plane)) m_dLast = X.z;
    return At(c, m_dLast);
  }

 private:
  CPlane m_plane;
  double m_dLast;
};

// One ground face of the list between the source and the point.
struct GroundStretch {
  CVertex2D first, second, third;  // lifted in this order
  CVector3D G, A, B;               // reference points; A-B the crossed segment
};

}  // namespace

void MakeCorridorRectangle(const CVector3D& A, const CVector3D& B, double w, double e,
                           std::vector<CVertex2D>& corners, const CVertex2D& fallback) {
  CVertex2D u, n;
  CorridorAxes(A, B, fallback, u, n);
  const double h = w / 2;
  const CVertex2D a = Plan(A);
  const CVertex2D b = Plan(B);
  corners = {a + h * n - e * u, b + h * n + e * u, b - h * n + e * u, a - h * n - e * u};
}

void MakeSearchRectangle(const CVector3D& S, const CPredictivePoint& point, std::vector<CVertex2D>& corners) {
  const double w = point.m_dObstacleRectWidth;
  MakeCorridorRectangle(S, point.m_ptPosition, w, w / 2, corners);
}

bool IsSide1Upper(const CRectObstacle& face) {
  return face.GetSide(face.m_rect.GetCenter() + CVector3D(0, 0, kUpperSideProbe)) == 1;
}

int IsFreeOfShoulderFaces(const std::vector<CRectObstacle>& obstacles, const CVector3D& A, const CVector3D& B,
                          const CVector3D& C) {
  const CVector3D centre = CMyRect(A, B, C).GetCenter();
  for (const CRectObstacle& face : obstacles) {
    if (face.m_nKind != EObstacleKind::ShoulderSlopeUpper && face.m_nKind != EObstacleKind::ShoulderVertical &&
        face.m_nKind != EObstacleKind::ShoulderSlopeLower)
      continue;
    if (!(face.m_rect.m_pt[0] == A && face.m_rect.m_pt[1] == B)) continue;
    CVector3D c[4];
    face.m_rect.GetCorners(c);
    if (c[0].IsInQuadrilateral(c[1], c[2], c[3], centre, 0.001)) return 0;
  }
  return 1;
}

void CRectObstacle::SetGroundSurface(const CVector3D& A, const CVector3D& B, const CVector3D& C, const CBand& band,
                                     int groundKind) {
  m_rect = {A, B, C};
  CVector3D c[4];
  m_rect.GetCorners(c);
  m_rect = {c[0], c[1], c[2]};
  for (int k = 0; k < 4; ++k) {
    m_bLeftDiffraction[k] = 0;
    m_bRightDiffraction[k] = 0;
    m_bLeftReflDiffraction[k] = 0;
    m_bRightReflDiffraction[k] = 0;
  }
  m_nWallKind = EWallKind::Shoulder;
  m_nKind = EObstacleKind::GroundSurface;
  m_transmissionLoss.SetAll(0.0);
  if (IsSide1Upper(*this)) {
    m_absorption1 = band;
    m_absorption2.SetAll(1.0);
    m_bReflects1 = 1;
    m_bReflects2 = 0;
  } else {
    m_absorption1.SetAll(1.0);
    m_absorption2 = band;
    m_bReflects1 = 0;
    m_bReflects2 = 1;
  }
  m_nReflectionType1 = 0;
  m_nReflectionType2 = 0;
  m_nGroundKind = groundKind;
  m_strName = u"地表面";
  m_dEdgeCorrection = 0;
  m_bOnSourceGroundLine = 0;
}

CPolyline CElevatedBridge::GetUndersideLine(const CGroundLine& groundLine, const CRoad& road) const {
  return groundLine.m_polyline.GetSubPolyline(m_dStart, m_dEnd)
      .Simplified()
      .GetOffsetPolyline(road.m_dHorizontalOffset, road.m_dVerticalOffset - m_dGirderHeight);
}

bool CElevatedBridge::IsUndersideSegmentNear(const CVector3D& P0, const CVector3D& P1, const CVector3D& S,
                                             const CPredictivePoint& point,
                                             const std::vector<CVertex2D>& search) const {
  if (m_nReflectionType != EReflectionType::Scattered) return Plan(P0).IsSegmentInPolygon(Plan(P1), search);
  // A scattering underside is searched along itself between the feet of the
  // source and the point, as far beyond them as it is high above the source
  // and 15 m more; one within the touch distance above the source gives
  // nothing.
  const double l = GetHeightOnLine(P0, P1, S) - S.z;
  if (!(l > point.m_dTouchDistance)) return false;
  std::vector<CVertex2D> scatterSearch;
  MakeCorridorRectangle(CVector3D::FootOnLine(S, P0, P1), CVector3D::FootOnLine(point.m_ptPosition, P0, P1),
                        kScatterSearchWidth, l + kScatterSearchReach, scatterSearch, Plan(P1) - Plan(P0));
  return Plan(P0).IsSegmentInPolygon(Plan(P1), scatterSearch);
}

CRectObstacle CElevatedBridge::GetUndersideFace(const CRoad& road, const CVector3D& P0, const CVector3D& P1, int first,
                                                int last) const {
  const double w2 = road.m_dWidth / 2;
  CVector3D n = Cross(P1 - P0, CVector3D(0, 0, -5000));
  n.Normalize();
  CRectObstacle face;
  face.m_rect = {P0 + w2 * n, P1 + w2 * n, P1 - w2 * n};
  face.m_bReflects1 = 1;
  face.m_bReflects2 = 0;
  face.m_absorption1 = m_undersideAbsorption;
  face.m_transmissionLoss.Reset();
  face.m_nReflectionType1 = m_nReflectionType;
  face.m_nReflectionType2 = 0;
  // The bridge orders its edges left, right, start side, end side; the
  // face's edges are 0 left, 1 end side, 2 right, 3 start side. Side 1 is
  // below.
  const int* L = m_bLowerDiffraction;
  const int* U = m_bUpperDiffraction;
  const int left[4] = {L[0], last ? L[3] : 0, L[1], first ? L[2] : 0};
  const int right[4] = {U[0], last ? U[3] : 0, U[1], first ? U[2] : 0};
  for (int k = 0; k < 4; ++k) {
    face.m_bLeftDiffraction[k] = left[k];
    face.m_bRightDiffraction[k] = right[k];
    face.m_bLeftReflDiffraction[k] = left[k];
    face.m_bRightReflDiffraction[k] = 0;
  }
  face.m_nWallKind = m_nBridgeKind == EBridgeKind::ConcreteIGirder ? EWallKind::KnifeEdge : EWallKind::RightAngleWedge;
  face.m_nKind = EObstacleKind::BridgeUnderside;
  face.m_nGroundKind = 0;
  face.m_strName = u"高架裏面";
  face.m_dEdgeCorrection = 0;
  face.m_bOnSourceGroundLine = 1;
  return face;
}

void CElevatedBridge::AddUndersideObstacles(const CGroundLine& groundLine, const CRoad& road, const CVector3D& S,
                                            const CPredictivePoint& point, std::vector<CRectObstacle>& faces) const {
  std::vector<CVertex2D> search;
  MakeSearchRectangle(S, point, search);
  CUndersideLine(*this, road, groundLine).AppendObstacles(S, point, search, faces);
}

void CRoadTrafficNoise::BuildObstacles(const CVector3D& S, const CPredictivePoint& point,
                                       std::vector<CRectObstacle>& obstacles) const {
  std::optional<CSceneIndex> local;
  const CSceneIndex& index = GetSceneIndex(*this, local);
  std::vector<CVertex2D> search;
  MakeSearchRectangle(S, point, search);

  index.AppendWallObstacles(S, point, search, obstacles);

  // Ground faces, from behind the source to beyond the point.
  const CVector3D& R = point.m_ptPosition;
  std::vector<CGroundCrossing> crossings;
  GetGroundProfile(S, R, crossings);
  CRectObstacle ground;
  if (crossings.empty()) {
    std::vector<CVertex2D> c;
    MakeCorridorRectangle(S, R, m_dGroundRectWidth, m_dGroundRectWidth / 2, c);
    const CVector3D GS = At(Plan(S), GetGroundHeight(S));
    const CVector3D GR = At(Plan(R), GetGroundHeight(R));
    const CVertex2D m = 0.5 * (c[0] + c[1]);
    GroundLift lift(GS, GR, At(m, GetGroundHeight(At(m, 0))), GS.z);
    const CVector3D c0 = lift(c[0]);
    const CVector3D c1 = lift(c[1]);
    const CVector3D c2 = lift(c[2]);
    CBand band;
    const int kind = GetGroundSurface(S, band);
    ground.SetGroundSurface(c0, c1, c2, band, kind);
    obstacles.push_back(ground);
  } else {
    CVertex2D u, n;
    CorridorAxes(S, R, kUnitX2D, u, n);
    const double h = point.m_dGroundRectWidth / 2;
    const double touch = point.m_dTouchDistance;
    // Lifts a stretch onto the plane through its crossed segment and its
    // reference point and appends it as the face (second lifted, first
    // lifted, third lifted) or, for the last stretch, (third, second,
    // first), unless it would repeat a shoulder's slope face.
    const auto addStretch = [&](GroundStretch st, bool lastStretch, const CBand& band, int kind) {
      // A reference point on (or within the touch distance of) the crossed
      // segment's line spans no plane with it: a corner of the stretch off
      // that line, at its ground height, takes its place.
      if (DistanceToLine(Plan(st.G), st.A, st.B) <= touch) {
        const CVertex2D* corners[3] = {&st.first, &st.second, &st.third};
        const CVertex2D* farthest = corners[0];
        for (const CVertex2D* c : corners)
          if (DistanceToLine(*c, st.A, st.B) > DistanceToLine(*farthest, st.A, st.B)) farthest = c;
        if (DistanceToLine(*farthest, st.A, st.B) > touch) st.G = At(*farthest, GetGroundHeight(At(*farthest, 0)));
      }
      if (!IsFreeOfShoulderFaces(obstacles, st.A, st.B, st.G)) return;
      GroundLift lift(st.G, st.A, st.B, 0.0);
      const CVector3D p1 = lift(st.first);
      const CVector3D p2 = lift(st.second);
      const CVector3D p3 = lift(st.third);
      if (lastStretch)
        ground.SetGroundSurface(p3, p2, p1, band, kind);
      else
        ground.SetGroundSurface(p2, p1, p3, band, kind);
      obstacles.push_back(ground);
    };

    const std::size_t count = crossings.size();
    for (std::size_t k = 0; k < count; ++k) {
      const CGroundCrossing& c = crossings[k];
      if (k == 0) {
        // From behind the source to the first crossing.
        const CVertex2D s = Plan(S);
        addStretch({s - h * u - h * n, s - h * u + h * n, Plan(c.m_ptBefore) - h * n, At(s, GetGroundHeight(S)),
                    c.m_ptBeforeSegStart, c.m_ptBeforeSegEnd},
                   false, c.m_absorptionBefore, c.m_nKindBefore);
      } else {
        // Between the previous crossing and this one.
        const CGroundCrossing& p = crossings[k - 1];
        const CVertex2D x = Plan(p.m_ptAfter);
        addStretch({x - h * n, x + h * n, Plan(c.m_ptBefore) - h * n, c.m_ptBefore, p.m_ptAfterSegStart,
                    p.m_ptAfterSegEnd},
                   false, c.m_absorptionBefore, c.m_nKindBefore);
      }
      if (k + 1 == count) {
        // From the last crossing to beyond the point.
        const CVertex2D x = Plan(c.m_ptAfter);
        addStretch({Plan(R) + h * u - h * n, x - h * n, x + h * n, At(Plan(R), GetGroundHeight(R)),
                    c.m_ptAfterSegStart, c.m_ptAfterSegEnd},
                   true, c.m_absorptionAfter, c.m_nKindAfter);
      }
    }
  }

  // Undersides of the elevated roads.
  std::vector<CRectObstacle> undersides;
  for (const CUndersideLine& underside : index.GetUndersideLines()) {
    undersides.clear();
    underside.AppendObstacles(S, point, search, undersides);
    const int own = static_cast<int>(underside.GetGroundLineIndex()) == point.m_nCurGroundLine ? 1 : 0;
    for (CRectObstacle& face : undersides) {
      face.m_bOnSourceGroundLine = own;
      obstacles.push_back(face);
    }
  }
}
