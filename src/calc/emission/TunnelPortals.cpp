// The sound of a vehicle inside a tunnel leaves through the two portals. At
// each portal an interior virtual source on the axis carries the direct
// sound, and virtual sources spread over the opening carry the sound that
// the lining reflects and diffuses. Two faces at the portal, the side wall
// on the point's side and the ceiling, let the propagation diffract round
// the portal's jamb and lintel. The level at the point is the energy sum
// over the two portals.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <utility>
#include <vector>

#include "calc/emission/Emission.h"
#include "calc/emission/StructureSources.h"
#include "calc/propagation/PropagationTerms.h"
#include "calc/propagation/RectObstacle.h"
#include "calc/propagation/Sound.h"
#include "model/BreakdownLines.h"
#include "model/Enums.h"
#include "model/GroundLine.h"
#include "model/Polyline.h"
#include "model/PredictivePoint.h"
#include "model/Road.h"
#include "model/RoadTrafficNoise.h"
#include "model/Tunnel.h"
#include "model/Vector3D.h"
#include "platform/core/Format.h"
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

double Energy(double level) { return std::pow(10.0, level / 10.0); }

// Sound power [W] of the reflected and diffused sound that leaves an
// opening of width W and height H [m], for a source of power Ws [W] at the
// distance d [m] from the portal and the lining's mean absorption alpha:
// the part of the source's image sources that the opening sees, between
// the depth alpha d and d. 0 for a source at the portal.
double GetOpeningPower(int shape, double Ws, double W, double H, double alpha, double d) {
  const double ad = alpha * d;
  if (shape == EPortalShape::Semicircular)
    return (Ws / 2) * ((1 - ad / std::sqrt(ad * ad + H * H)) - (1 - d / std::sqrt(d * d + H * H)));
  const double h = W / 2;
  const double E = h * H;
  const double F = h * h + H * H;
  return (Ws / std::numbers::pi) *
         (std::atan(E / (ad * std::sqrt(ad * ad + F))) - std::atan(E / (d * std::sqrt(d * d + F))));
}

// Exponent of the opening's directivity about the axis for a source d [m]
// inside: 0 when any absorbing lining lies between the portal and the
// source, else 1.6 (1 - e^(-0.1 d)).
double GetDirectivityExponent(const std::vector<std::pair<double, int>>& lining, double d) {
  for (const auto& [distance, finish] : lining) {
    if (finish != ELiningFinish::None) return 0.0;
    if (d <= distance) break;
  }
  return 1.6 * (1 - std::exp(-0.1 * d));
}

// Energy-adds energies[j] to held[j], appending where held is shorter.
void MergeHeldEnergies(std::vector<double>& held, const std::vector<double>& energies) {
  for (std::size_t j = 0; j < energies.size(); ++j) {
    if (j < held.size())
      held[j] = 10 * std::log10(Energy(held[j]) + energies[j]);
    else
      held.push_back(10 * std::log10(energies[j]));
  }
}

// Writes the block of one portal (its header, its level as the block's
// result) and returns the level, or writes that the portal is silent and
// returns kNoSoundLevel.
double CalcPortalLevel(const CTunnel& tunnel, const CRoadTrafficNoise& model, const CVector3D& source,
                       const CPredictivePoint& point, double LWA, int which, std::vector<double>& held,
                       CPropagationCache* cache) {
  const bool end = which == ETunnelPortal::End;
  const CCurrentRoad current = GetCurrentRoad(model, point);
  const CPolyline& line = current.groundLine.m_polyline;
  CTunnelPortal portal;
  const int used =
      end ? tunnel.GetEndPortal(line, current.road, portal) : tunnel.GetStartPortal(line, current.road, portal);
  if (used == 0) {
    WriteBreakdownLine(point, end ? u"終点側坑口音無し" : u"始点側坑口音無し");
    return kNoSoundLevel;
  }
  WriteBreakdownLine(point, end ? u"終点側坑口音" : u"始点側坑口音");
  MoveBreakdownDepth(point, 1);
  double d = 0, meanAbsorption = 0;
  CVector3D interior;
  CRectObstacle sideWall, topWall;
  std::vector<CVector3D> sources;
  tunnel.BuildPortalEdges(line, current.road, source, point.m_ptPosition, portal, which, d, interior, meanAbsorption,
                          sideWall, topWall, sources);
  const double level = tunnel.CalcPortalSources(model, point, LWA, portal.a, d, interior, meanAbsorption, sideWall,
                                                topWall, sources, held, cache, which);
  WriteBreakdownText(point, EBreakdownMode::NewLine, [&] {
    return Format(end ? u"終点側坑口A特性音圧レベル[dB]→, %.2f" : u"始点側坑口A特性音圧レベル[dB]→, %.2f", level);
  });
  MoveBreakdownDepth(point, -1);
  return level;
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
  double sum = 0;      // absorption times length
  double reached = 0;  // distance from the portal covered so far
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

double CTunnel::CalcPortalSources(const CRoadTrafficNoise& model, const CPredictivePoint& point, double LWA,
                                  const CVector3D& a, double d, const CVector3D& interior, double meanAbsorption,
                                  const CRectObstacle& sideWall, const CRectObstacle& topWall,
                                  const std::vector<CVector3D>& sources, std::vector<double>& held,
                                  CPropagationCache* cache, int which) const {
  const CRoad& road = GetCurrentRoad(model, point).road;

  // Direct sound of the interior source. The faces come after the scene of
  // the portal's jamb top and serve every source of the portal.
  WriteBreakdownText(point, EBreakdownMode::NewLine, [&] {
    return Format(u"トンネル内仮想点音源, X[m]→, %.3f, Y[m]→, %.3f, Z[m]→, %.3f, パワーレベル[dB]→, %.1f", interior.x,
                  interior.y, interior.z, LWA);
  });
  MoveBreakdownDepth(point, 1);
  // The faces are the same for every vehicle in the tunnel: they are built
  // only when some source's terms are not kept already.
  std::vector<CRectObstacle> obstacles;
  bool built = false;
  const auto faces = [&]() -> const std::vector<CRectObstacle>& {
    if (!built) {
      model.BuildObstacles(sideWall.m_rect.m_pt[0], point, obstacles);
      obstacles.push_back(sideWall);
      obstacles.push_back(topWall);
      built = true;
    }
    return obstacles;
  };
  const CObstacleScene scene{this, which};
  CSound direct = MakeStructureSource(interior, LWA, ESoundSourceKind::TunnelInterior, road);
  PropagateSource(cache, scene, direct, point, faces, model, held);
  const double LTD = direct.m_result.m_dValue;
  WriteBreakdownText(point, EBreakdownMode::NewLine,
                     [&] { return Format(u"仮想点音源からの直接音の寄与ＬA_TD[dB]→, %.2f", LTD); });
  MoveBreakdownDepth(point, -1);

  // Reflected and diffused sound through the opening, shared evenly by its
  // virtual sources and radiated about the axis. A source at the portal
  // itself sends nothing this way.
  const double Ws = Energy(LWA) * 1e-12;
  const double Po = GetOpeningPower(m_nPortalShape, Ws, road.m_dWidth, m_dPortalHeight, meanAbsorption, d);
  const int count = static_cast<int>(sources.size());
  double sum = 0;                    // energy of the portal's contributions
  std::vector<double> heldEnergies;  // energy of their held levels, index by index
  if (Po > 0 && count > 0) {
    const double Lv = 10 * std::log10(Po / 1e-12) - 10 * std::log10(count);
    const double eta = GetDirectivityExponent(m_lining, d);
    const double spread = 10 * std::log10(eta + 1);
    for (int k = 0; k < count; ++k) {
      const CVector3D& at = sources[static_cast<std::size_t>(k)];
      WriteBreakdownText(point, EBreakdownMode::NewLine,
                         [&] { return Format(u"仮想面音源を%d分割した仮想点音源%d", count, k + 1); });
      point.WritePosition(at);
      const double cosTheta = std::cos(a.AngleBetween(point.m_ptPosition - at));
      if (cosTheta <= 0) {
        AppendBreakdown(point, u", 道路進行方向と予測点方向のなす角度が90度以上なので無しとする");
        continue;
      }
      const double D = eta * 10 * std::log10(cosTheta);
      WriteBreakdownText(point, EBreakdownMode::Append,
                         [&] { return Format(u", A特性音響パワーレベル[dB]→, %.2f, 指向性補正量[dB]→, %.2f", Lv, D); });
      MoveBreakdownDepth(point, 1);
      CSound virtualSource = MakeStructureSource(at, Lv, ESoundSourceKind::TunnelPortal, road);
      std::vector<double> sourceHeld;
      PropagateSource(cache, scene, virtualSource, point, faces, model, sourceHeld);
      const double X = D + virtualSource.m_result.m_dValue + spread;
      sum += Energy(X);
      for (std::size_t j = 0; j < sourceHeld.size(); ++j) {
        if (j >= heldEnergies.size()) heldEnergies.push_back(0);
        heldEnergies[j] += Energy(D + sourceHeld[j] + spread);
      }
      WriteBreakdownText(point, EBreakdownMode::NewLine,
                         [&] { return Format(u"トンネルの反射音・拡散音の仮想音源の寄与ＬA_TR_i[dB]→, %.2f", X); });
      MoveBreakdownDepth(point, -1);
    }
  }
  const double LTR = sum > 0 ? 10 * std::log10(sum) : kNoSoundLevel;
  MergeHeldEnergies(held, heldEnergies);
  return 10 * std::log10(Energy(LTD) + Energy(LTR));
}

double CTunnel::CalcLevel(const CRoadTrafficNoise& model, const CVector3D& source, const CPredictivePoint& point,
                          double LWA, std::vector<double>& held, CPropagationCache* cache) const {
  WriteBreakdownLine(point, u"トンネル内");
  MoveBreakdownDepth(point, 1);
  held.clear();
  const double Ls = CalcPortalLevel(*this, model, source, point, LWA, ETunnelPortal::Start, held, cache);
  const double Le = CalcPortalLevel(*this, model, source, point, LWA, ETunnelPortal::End, held, cache);
  MoveBreakdownDepth(point, -1);
  if (Le <= kNoSoundLevel) return Ls;
  if (Ls <= kNoSoundLevel) return Le;
  return 10 * std::log10(Energy(Ls) + Energy(Le));
}
