#include "calc/propagation/PropagationPaths.h"

namespace {

// The straight route is never taken shorter than this [m], so that a source
// and a point that coincide still have a distance.
constexpr double kMinStraightRoute = 0.1;

}  // namespace

double CDiffractionWall::GetDetourLength() const {
  return (m_ptEdge - m_ptPrev).GetLength() + (m_ptNext - m_ptEdge).GetLength();
}

double GetRouteLength(const CDiffractionPath& route, const CVector3D& A, const CVector3D& B) {
  if (route.m_crossed.empty()) {
    const double d = (B - A).GetLength();
    return d < kMinStraightRoute ? kMinStraightRoute : d;
  }
  double length = 0.0;
  for (const CDiffractionWall& w : route.m_crossed) length += (w.m_ptEdge - w.m_ptPrev).GetLength();
  const CDiffractionWall& last = route.m_crossed.back();
  return length + (last.m_ptNext - last.m_ptEdge).GetLength();
}

int COnePath::GetShortestRouteEnds(CVector3D& first, CVector3D& last) const {
  if (m_routes.empty()) return 0;
  const CDiffractionPath* best = nullptr;
  double bestLength = 0.0;
  for (const CDiffractionPath& route : m_routes) {
    if (route.m_crossed.empty()) return 0;
    // The leg ends are not needed: a diffracted route is measured along its
    // own edge points.
    const double length = GetRouteLength(route, m_ptNode, m_ptNode);
    if (best == nullptr || length < bestLength) {
      best = &route;
      bestLength = length;
    }
  }
  first = best->m_crossed.front().m_ptEdge;
  last = best->m_crossed.back().m_ptEdge;
  return 1;
}

CVector3D COnePath::GetFirstEdgeOr(const CVector3D& fallback) const {
  CVector3D first, last;
  return GetShortestRouteEnds(first, last) ? first : fallback;
}

CVector3D COnePath::GetLastEdgeOr(const CVector3D& fallback) const {
  CVector3D first, last;
  return GetShortestRouteEnds(first, last) ? last : fallback;
}
