// The sound of a vehicle inside a tunnel leaves through the two portals. At
// each portal an interior virtual source on the axis carries the direct
// sound, and virtual sources spread over the opening carry the sound that
// the lining reflects and diffuses. Two faces at the portal, the side wall
// on the point's side and the ceiling, let the propagation diffract round
// the portal's jamb and lintel. This file places the portal, its faces and
// its virtual sources, and gives the lining's mean absorption.

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "calc/RectObstacle.h"
#include "model/Enums.h"
#include "model/Polyline.h"
#include "model/Road.h"
#include "model/Tunnel.h"
#include "model/Vector3D.h"
#include "platform/core/Text.h"

namespace {

// How far inside the portal the axis point X lies [m].
constexpr double kAxisPointDepth = 10.0;
// How deep into the tunnel the side wall and the ceiling reach [m].
constexpr double kSideWallDepth = 300.0;
constexpr double kTopWallDepth = 5000.0;

constexpr char16_t kStartSegmentMissing[] = u"トンネルの始点に相当する線分取得失敗";
constexpr char16_t kEndSegmentMissing[] = u"トンネルの終点に相当する線分取得失敗";

CVector3D Unit(CVector3D v) {
  v.Normalize();  // a zero vector stays zero
  return v;
}

// Absorption coefficient of a lining finish (ELiningFinish); a value outside
// the table counts as untreated.
double LiningAbsorption(int finish, int porous) {
  switch (finish) {
    case ELiningFinish::SideWalls:
      return porous != 0 ? 0.4 : 0.2;
    case ELiningFinish::FullCircumference:
      return porous != 0 ? 0.7 : 0.6;
    default:
      return porous != 0 ? 0.1 : 0.04;
  }
}

// Portal geometry at station sp, the axis pointing into the tunnel along the
// line (inward = +1) or against it (-1).
int PlacePortal(const CTunnel& tunnel, const CPolyline& polyline, const CRoad& road, int sound, double sp,
                double inward, const char16_t* segmentMissing, CTunnelPortal& portal) {
  if (sound == EPortalSound::Absent || polyline.m_points.size() < 2) return 0;
  CVector3D P0, P1;
  if (polyline.GetSegmentAt(sp, P0, P1) == 0) throw CString(segmentMissing);
  const CVector3D u = inward * Unit(P1 - P0);
  const double H = tunnel.m_dPortalHeight;
  const double W = road.m_dWidth;
  // The line's point at the station raised by the road's height. (The
  // polyline drops the offsets of a station at or before its start, which a
  // portal there must keep.)
  const CVector3D C = polyline.GetPointAt(sp, 0, 0) + road.m_dVerticalOffset * kUnitZ3D;
  const CVector3D T = C + H * kUnitZ3D;
  const CVector3D X = C + kAxisPointDepth * u;
  const CVector3D n = Unit(Cross(T - C, X - T));
  portal.T = T;
  portal.A = C + (W / 2) * n;
  portal.B = C - (W / 2) * n;
  portal.C = C;
  portal.X = X;
  portal.a = Unit(C - X);
  return 1;
}

// The virtual sources of a rectangular opening: five columns at 1/6 .. 5/6
// of the width from A, each at 1/4 and 3/4 of the height.
void PlaceRectangularSources(const CTunnelPortal& p, double W, double H, std::vector<CVector3D>& sources) {
  const CVector3D e = Unit(p.B - p.A);
  const CVector3D v = Unit(p.T - p.C);
  for (int i = 1; i <= 5; ++i) {
    const CVector3D low = p.A + (i * W / 6) * e + (H / 4) * v;
    sources.push_back(low);
    sources.push_back(low + (H / 2) * v);
  }
}

// The virtual sources of a semicircular opening of radius W / 2: six
// sectors of 30 degrees, each split at the radius r / sqrt 2 into an inner
// triangle and an outer band of equal area, each represented by its
// centroid (the band by the mean of its four corners).
void PlaceSemicircularSources(const CTunnelPortal& p, double W, std::vector<CVector3D>& sources) {
  const CVector3D e = Unit(p.B - p.A);
  const CVector3D v = Unit(p.T - p.C);
  const double r = W / 2;
  const double ri = r / std::numbers::sqrt2;
  auto at = [&](int k, double rho) {
    const double theta = k * std::numbers::pi / 6;
    return p.C + (rho * std::cos(theta)) * e + (rho * std::sin(theta)) * v;
  };
  for (int k = 0; k < 6; ++k) {
    sources.push_back((1.0 / 3) * (p.C + at(k, ri) + at(k + 1, ri)));
    sources.push_back(0.25 * (at(k + 1, r) + at(k, r) + at(k + 1, ri) + at(k, ri)));
  }
}

}  // namespace

int CTunnel::GetStartPortal(const CPolyline& polyline, const CRoad& road, CTunnelPortal& portal) const {
  return PlacePortal(*this, polyline, road, m_nStartPortalSound, m_dStart, 1.0, kStartSegmentMissing, portal);
}

int CTunnel::GetEndPortal(const CPolyline& polyline, const CRoad& road, CTunnelPortal& portal) const {
  return PlacePortal(*this, polyline, road, m_nEndPortalSound, m_dEnd, -1.0, kEndSegmentMissing, portal);
}

double CTunnel::GetMeanAbsorption(double x, int porous) const {
  if (x <= 0) return 0.0;
  double sum = 0;     // absorption times length
  double reached = 0; // distance from the portal covered so far
  for (const auto& [distance, finish] : m_lining) {
    // An entry that does not reach beyond the ones before it covers nothing.
    const double end = std::min(distance, x);
    if (end > reached) {
      sum += LiningAbsorption(finish, porous) * (end - reached);
      reached = end;
    }
    if (x <= distance) return sum / x;
  }
  sum += LiningAbsorption(ELiningFinish::None, porous) * (x - reached);
  return sum / x;
}

void CTunnel::BuildPortalEdges(const CPolyline& polyline, const CRoad& road, const CVector3D& source,
                               const CVector3D& target, const CTunnelPortal& portal, int which, double& d,
                               CVector3D& interior, double& meanAbsorption, CRectObstacle& sideWall,
                               CRectObstacle& topWall, std::vector<CVector3D>& sources) const {
  const double H = m_dPortalHeight;
  const double W = road.m_dWidth;
  d = std::fabs(polyline.GetStationOf(source) - polyline.GetStationOf(portal.C));
  meanAbsorption = GetMeanAbsorption(d, road.m_nPavement != EPavementKind::DenseGraded ? 1 : 0);
  interior = portal.C - (meanAbsorption * d) * portal.a;

  sources.clear();
  if (m_nPortalShape == EPortalShape::Semicircular)
    PlaceSemicircularSources(portal, W, sources);
  else
    PlaceRectangularSources(portal, W, H, sources);

  const int wallKind = which == ETunnelPortal::End ? m_nEndPortalWallKind : m_nStartPortalWallKind;
  const CVector3D up = H * kUnitZ3D;
  const CVector3D n = Unit(Cross(portal.T - portal.C, portal.X - portal.T));  // towards A
  const bool pointOnA = Dot(target - portal.C, n) > 0;

  // The side wall from the portal 300 m into the tunnel on the point's
  // side. Side 1 of the face is the side towards which n points: the
  // outside of the tunnel for the wall through A, the inside for the wall
  // through B. The jamb at the portal (edge 3) diffracts the sound that
  // comes from inside.
  const CVector3D K = pointOnA ? portal.A : portal.B;
  sideWall = CRectObstacle();
  sideWall.Reset();
  sideWall.m_rect = CMyRect(K + up, K + up - kSideWallDepth * portal.a, K - kSideWallDepth * portal.a);
  if (pointOnA)
    sideWall.m_bRightDiffraction[3] = 1;
  else
    sideWall.m_bLeftDiffraction[3] = 1;
  sideWall.m_nWallKind = wallKind;
  sideWall.m_nKind = EObstacleKind::PortalSideWall;
  sideWall.m_strName = u"坑口回折トンネル側壁";

  // The ceiling at the portal's height, 5000 m deep. Its side 1 faces up,
  // and the sources lie below it, so the lintel (edge 3, from A to B at the
  // portal) diffracts the sound coming from side 2.
  topWall = CRectObstacle();
  topWall.Reset();
  topWall.m_rect =
      CMyRect(portal.B + up, portal.B + up - kTopWallDepth * portal.a, portal.A + up - kTopWallDepth * portal.a);
  topWall.m_bRightDiffraction[3] = 1;
  topWall.m_nWallKind = wallKind;
  topWall.m_nKind = EObstacleKind::PortalTopWall;
  topWall.m_strName = u"坑口回折トンネル上壁";
}
