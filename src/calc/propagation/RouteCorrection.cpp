// Corrections of one leg of a propagation path: per route the air
// absorption, the diffraction at its edges, the terms of its near-miss edges
// and the ground effect; per leg the energy sum of its routes and the sound
// let through barrier panels with a finite transmission loss.

#include <algorithm>
#include <cmath>
#include <vector>

#include "calc/propagation/GroundEffectSegment.h"
#include "calc/propagation/PropagationPaths.h"
#include "calc/propagation/RTNTransmission.h"
#include "calc/propagation/RectObstacle.h"
#include "calc/propagation/Sound.h"
#include "model/BreakdownLines.h"
#include "model/Enums.h"
#include "model/PredictivePoint.h"
#include "model/RoadTrafficNoise.h"

namespace {

// The ground effect of a route is not taken below this [dB].
constexpr double kGroundEffectFloor = -30.0;

// Diffraction correction at the edge point E of the face for the detour
// from the source to X (sign 1: the line of sight passes through the face,
// 0: beside it); an improved top adds its own correction.
double EdgeDiffraction(const CSound& source, const CVector3D& X, const CVector3D& E, int sign,
                       const CRectObstacle& face) {
  double d = CRTNTransmission::GetdeltaLdif(GetPathDifference(source.m_ptPosition, X, E, sign), face.m_nWallKind,
                                            source.m_dC, source.m_nSpectrumType);
  if (face.m_nWallKind == EWallKind::TopImproved) d += face.m_dEdgeCorrection;
  return d;
}

void AppendPosition(const CPredictivePoint& point, const char16_t* label, const CVector3D& at) {
  AppendBreakdown(point, label);
  point.WritePosition(at);
}

// The face appended under its label, then its transmission loss band under
// the second label.
void AppendFace(const CPredictivePoint& point, const char16_t* faceLabel, const char16_t* lossLabel,
                const CRectObstacle& face) {
  AppendBreakdown(point, faceLabel);
  point.WriteRectObstacle(face);
  AppendBreakdown(point, lossLabel);
  point.WriteBand(face.m_transmissionLoss);
}

// The head of a one-edge case: its tag with the face's name, the edge point
// and the face.
void WriteSingleHead(const CPredictivePoint& point, const char16_t* tag, const CRectObstacle& face,
                     const CVector3D& E) {
  WriteBreakdownFormat(point, EBreakdownMode::NewLine, tag, face.m_strName);
  point.WritePosition(E);
  AppendFace(point, u", <回折壁>", u", <音響透過損失TL[dB]>", face);
}

// The ground effect of the straight pieces between consecutive points. A
// route over the joint of two edges passes both at one point: the piece
// between them has no length and no ground.
double GroundEffect(const CRoadTrafficNoise& model, const CObstacleFaces& obstacles,
                    std::initializer_list<CVector3D> points) {
  std::vector<CGroundEffectSegment> segments;
  double G = 0.0;
  const CVector3D* from = nullptr;
  for (const CVector3D& to : points) {
    if (from != nullptr && !(to == *from)) {
      segments.clear();
      CollectGroundEffectSegments(model, *from, to, obstacles, segments);
      for (const CGroundEffectSegment& s : segments)
        G += CRTNTransmission::GetdeltaLgrnd(s.m_ptStart, s.m_dStartGroundHeight, s.m_ptEnd, s.m_dEndGroundHeight,
                                             s.m_nGroundKind);
    }
    from = &to;
  }
  return G;
}

// A vehicle's route over the top edge of a low barrier that stands on level
// ground, as a detour of the direct line: its correction is taken relative to
// the foot of the barrier.
bool IsLowBarrierRoute(const CVector3D& A, const CVector3D& B, const CVector3D& E1, const CRectObstacle& face,
                       const CSound& source, const CPredictivePoint& point, const CRoadTrafficNoise& model,
                       double& groundA) {
  if (source.m_nKind != ESoundSourceKind::Vehicle || face.m_nKind != EObstacleKind::LowBarrier) return false;
  if (!(A == source.m_ptPosition && B == point.m_ptPosition)) return false;
  const double touch = point.m_dTouchDistance;
  const CVector3D& top0 = face.m_rect.m_pt[0];
  const CVector3D& top1 = face.m_rect.m_pt[1];
  if ((E1 - CVector3D::FootOnLine(E1, top0, top1)).GetLength() > touch) return false;
  groundA = model.GetGroundHeight(A);
  return std::fabs(model.GetGroundHeight(B) - groundA) <= touch &&
         std::fabs(model.GetGroundHeight(E1) - groundA) <= touch;
}

// Near a semi-underground road: a source-leg route over one edge of a face
// that lies within the source's distance limit.
bool IsSemiUndergroundRoute(const CVector3D& A, const CDiffractionPath& route, const CSound& source) {
  return A == source.m_ptPosition && source.m_nKind == ESoundSourceKind::SemiUnderground && route.m_nearMiss.empty() &&
         source.m_dDistanceLimit >=
             GetDistanceToPlane(source.m_ptPosition, route.m_crossed.front().m_pObstacle->m_rect.m_pt);
}

// The diffraction correction of a route over edges, with its lines.
double RouteDiffraction(const CVector3D& A, const CVector3D& B, const CDiffractionPath& route, const CSound& source,
                        const CPredictivePoint& point, const CRoadTrafficNoise& model, const CRectObstacle* reflector,
                        const CVector3D& aim) {
  const CDiffractionWall& first = route.m_crossed.front();
  const CDiffractionWall& last = route.m_crossed.back();
  const CRectObstacle& face = *first.m_pObstacle;
  const CVector3D& E1 = first.m_ptEdge;
  const CVector3D& P = point.m_ptPosition;

  if (route.m_crossed.size() >= 2) {
    const CRectObstacle& face2 = *last.m_pObstacle;
    WriteBreakdownFormat(point, EBreakdownMode::NewLine, u"【2回回折】, %s, %s, <回折位置1>", face.m_strName,
                         face2.m_strName);
    point.WritePosition(E1);
    AppendPosition(point, u", <回折位置2>", last.m_ptEdge);
    AppendFace(point, u", <回折壁1>", u", <音響透過損失TL1[dB]>", face);
    AppendFace(point, u", <回折壁2>", u", <音響透過損失TL2[dB]>", face2);
    const double D = CRTNTransmission::GetdeltaLdifDouble(source, point, E1, last.m_ptEdge, face, face2);
    WriteBreakdownFormat(point, EBreakdownMode::NewLine, u"<2回回折補正量[dB]>, %.2f", D);
    return D;
  }

  if (IsSemiUndergroundRoute(A, route, source)) {
    // The detour is measured to a point as far from A as the target, in the
    // direction of the edge, and to the target itself (mirrored behind a
    // reflector).
    const CVector3D& target = reflector != nullptr ? aim : B;
    CVector3D u = E1 - A;
    u.Normalize();
    const CVector3D Pd = A + (target - A).GetLength() * u;
    const CVector3D P2 = reflector != nullptr ? CVector3D::MirrorInPlane(aim, reflector->m_rect.m_pt) : B;
    const double D1 = EdgeDiffraction(source, Pd, E1, 1, face);
    const double D2 = EdgeDiffraction(source, P2, E1, 1, face);
    const double D = D2 + D1;
    WriteSingleHead(point, u"【半地下構造道路近傍1回回折】, %s, <回折位置>", face, E1);
    AppendPosition(point, u", <予測位置Pd>", Pd);
    AppendPosition(point, u", <予測位置P'>", P2);
    WriteBreakdownFormat(point, EBreakdownMode::NewLine,
                         u"<半地下構造道路近傍1回回折補正量[dB]>, %.2f, <S'→O→Pdにおける1回回折補正量[dB]>, %.2f, "
                         u"<S'→O→P'orPにおける1回回折補正量[dB]>, %.2f",
                         D, D1, D2);
    return D;
  }

  WriteSingleHead(point, u"【1回回折】, %s, <回折位置>", face, E1);
  double groundA = 0.0;
  if (IsLowBarrierRoute(A, B, E1, face, source, point, model, groundA)) {
    const CVector3D F{E1.x, E1.y, groundA};
    const double D = EdgeDiffraction(source, P, E1, 1, face) - EdgeDiffraction(source, P, F, 0, face);
    WriteBreakdownFormat(point, EBreakdownMode::NewLine, u"<低層遮音壁1回回折補正量[dB]>, %.2f", D);
    return D;
  }
  const double D = EdgeDiffraction(source, P, E1, 1, face);
  WriteBreakdownFormat(point, EBreakdownMode::NewLine, u"<1回回折補正量[dB]>, %.2f", D);
  return D;
}

// One barrier edge whose transmitted sound a leg counts, with the panel's
// transmission loss.
struct CBarrierEdge {
  const CDiffractionWall* edge;
  double TL;
};

// The barrier edges of a leg: of every route over exactly one edge, without
// near-miss edges, of a face with a positive transmission loss; one per
// face, the one with the shortest detour (the earlier among equals).
std::vector<CBarrierEdge> CollectBarrierEdges(const COnePath& node, int spectrumType) {
  std::vector<CBarrierEdge> barriers;
  for (const CDiffractionPath& route : node.m_routes) {
    if (route.m_crossed.size() != 1 || !route.m_nearMiss.empty()) continue;
    const CDiffractionWall& edge = route.m_crossed.front();
    const double TL = CRTNTransmission::GetTL(edge.m_pObstacle->m_transmissionLoss, spectrumType);
    if (!(TL > 0.0)) continue;
    auto same = std::find_if(barriers.begin(), barriers.end(),
                             [&](const CBarrierEdge& b) { return b.edge->m_pObstacle == edge.m_pObstacle; });
    if (same == barriers.end())
      barriers.push_back({&edge, TL});
    else if (same->edge->GetDetourLength() > edge.GetDetourLength())
      same->edge = &edge;
  }
  return barriers;
}

}  // namespace

void CRTNTransmission::CalcSectionCorrection(const CVector3D& A, const CVector3D& B, const CObstacleFaces& obstacles,
                                             double T, double h, const COnePath& node, const CSound& source,
                                             const CPredictivePoint& point, const CRoadTrafficNoise& model,
                                             const CRectObstacle* reflector, const CVector3D& aim, double& correction) {
  correction = 0.0;
  const int count = static_cast<int>(node.m_routes.size());
  for (int j = 0; j < count; ++j) {
    WriteBreakdownFormat(point, EBreakdownMode::NewLine, u"一区間経路(%d/%d)", j + 1, count);
    MoveBreakdownDepth(point, 1);
    double r = 0.0;
    CalcRouteCorrection(A, B, obstacles, T, h, node.m_routes[static_cast<std::size_t>(j)], source, point, model,
                        reflector, aim, r);
    correction = DecibelSum(correction, r);
    MoveBreakdownDepth(point, -1);
    WriteBreakdownFormat(point, EBreakdownMode::NewLine, u"<一区間経路補正量[dB]>, %.2f", r);
  }

  const std::vector<CBarrierEdge> barriers = CollectBarrierEdges(node, source.m_nSpectrumType);
  if (barriers.empty()) return;
  // The transmitted sound is sent from the leg's start.
  CSound sender = source;
  sender.m_ptPosition = A;
  for (const CBarrierEdge& b : barriers) {
    const double t = GetTransmissionPathCorrection(sender, B, *b.edge);
    const double e = FlooredLevel(std::min(1.0, std::pow(10.0, (t - b.TL) / 10.0)));
    correction = DecibelSum(correction, e);
    const CRectObstacle& face = *b.edge->m_pObstacle;
    WriteBreakdownFormat(point, EBreakdownMode::NewLine, u"<1回回折遮音壁透過音補正量[dB]>, %.2f, <音響透過損失TL[dB]>, %.2f",
                         e, b.TL);
    WriteBreakdownFormat(point, EBreakdownMode::Append, u", <遮音壁>, %s", face.m_strName);
    point.WriteRectObstacle(face);
  }
}

void CRTNTransmission::CalcRouteCorrection(const CVector3D& A, const CVector3D& B, const CObstacleFaces& obstacles,
                                           double T, double h, const CDiffractionPath& route, const CSound& source,
                                           const CPredictivePoint& point, const CRoadTrafficNoise& model,
                                           const CRectObstacle* reflector, const CVector3D& aim, double& correction) {
  const double Aair = GetAirAbsorptionCorrection(GetRouteLength(route, A, B), T, h, source.m_nSpectrumType);

  // The ends of the route as its edges see them.
  CVector3D start = A, end = B;
  if (!route.m_crossed.empty()) {
    start = route.m_crossed.front().m_ptPrev;
    end = route.m_crossed.back().m_ptNext;
  } else if (!route.m_nearMiss.empty()) {
    start = route.m_nearMiss.front().m_ptPrev;
    end = route.m_nearMiss.front().m_ptNext;
  }
  WriteBreakdownLine(point, u"<開始位置>");
  point.WritePosition(start);
  AppendPosition(point, u", <終了位置>", end);
  WriteBreakdownFormat(point, EBreakdownMode::Append, u", <空気音響吸収補正量[dB]>→, %.2f", Aair);

  double G = 0.0;
  double D = 0.0;
  if (route.m_crossed.empty()) {
    G = GroundEffect(model, obstacles, {start, end});
  } else {
    const CVector3D& E1 = route.m_crossed.front().m_ptEdge;
    const CVector3D& E2 = route.m_crossed.back().m_ptEdge;
    G = route.m_crossed.size() == 1 ? GroundEffect(model, obstacles, {start, E1, end})
                                    : GroundEffect(model, obstacles, {start, E1, E2, end});
    D = RouteDiffraction(A, B, route, source, point, model, reflector, aim);
  }

  // Edges passed beside: one whose face has a nearer edge counts as
  // diffraction over it, the others as diffraction beside the line of sight.
  // The sound over such an edge goes the route's way and so passes the
  // route's own edges too: its energy, taken against the 0 dB of the
  // unobstructed sound, scales the route's diffraction (D + 10 lg(1 + sum
  // 10^(x/10))), and an edge whose correction is at most 0 dB adds at most
  // the route's own sound (3 dB). On an open line of sight D is 0: the
  // sound over the edge adds to the direct sound, which arrives whole
  // beside the face.
  double energy = 1.0;  // the route's own, and that over the near misses so far
  double N = 0.0;
  for (const CDiffractionWall& w : route.m_nearMiss) {
    const CRectObstacle& face = *w.m_pObstacle;
    const bool crossing = w.m_bCrossing != 0;
    WriteBreakdownFormat(point, EBreakdownMode::NewLine,
                         crossing ? u"【交差しない回折壁の交差回折】, %s, <回折位置>" : u"【交差なし回折】, %s, <回折位置>",
                         face.m_strName);
    point.WritePosition(w.m_ptEdge);
    AppendBreakdown(point, u", <回折壁>");
    point.WriteRectObstacle(face);
    if (crossing) {
      const double x = EdgeDiffraction(source, point.m_ptPosition, w.m_ptEdge, 1, face);
      WriteBreakdownFormat(point, EBreakdownMode::NewLine, u"<交差しない回折壁の交差回折補正量[dB]>, %.2f", x);
      energy += std::pow(10.0, x / 10.0);
    } else {
      const double x = EdgeDiffraction(source, point.m_ptPosition, w.m_ptEdge, 0, face);
      WriteBreakdownFormat(point, EBreakdownMode::NewLine, u"<交差無し回折補正量[dB]>, %.2f", x);
      N += x;
    }
  }

  if (energy != 1.0) D += 10.0 * std::log10(energy);

  const double Gg = std::max(kGroundEffectFloor, G);
  WriteBreakdownFormat(point, EBreakdownMode::NewLine, u"<地表面効果補正量[dB]>, %.2f", Gg);
  correction = Aair + D + N + Gg;
}

double CRTNTransmission::GetTransmissionPathCorrection(const CSound& source, const CVector3D& R,
                                                       const CDiffractionWall& edge) {
  const CRectObstacle& face = *edge.m_pObstacle;
  const CVector3D& S = source.m_ptPosition;
  const CVector3D& E = edge.m_ptEdge;
  // The foot of E on the line of the opposite edge.
  CVector3D corners[4];
  face.m_rect.GetCorners(corners);
  const int opposite = (edge.m_nEdge + 2) & 3;
  const CVector3D E2 = CVector3D::FootOnLine(E, corners[opposite], corners[(opposite + 1) & 3]);
  auto diffraction = [&](const CVector3D& X) {
    return GetdeltaLdif(GetPathDifference(S, R, X, 1), face.m_nWallKind, source.m_dC, source.m_nSpectrumType);
  };
  const double e1 = std::pow(10.0, diffraction(E) / 10.0);
  const double e2 = std::pow(10.0, diffraction(E2) / 10.0);
  // The longer detour is the weaker one: the panel lets through the
  // difference.
  const bool overE = (E - S).GetLength() + (R - E).GetLength() >= (E2 - S).GetLength() + (R - E2).GetLength();
  const double X = overE ? e2 - e1 : e1 - e2;
  return FlooredLevel(X);
}
