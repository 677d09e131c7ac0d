// Whether faces block a leg or a piece of a route, and the near misses of a
// straight piece: the edges of the faces it passes beside.
#include <cstddef>
#include <vector>

#include "calc/propagation/RouteSearch.h"

namespace route_search {

int IsBlocked(const CRouteLeg& piece) {
  // Plain references, not a structured binding: the lambdas below capture
  // them, which not every compiler of the fuzz build allows for bindings.
  const CVector3D& A = piece.A;
  const CVector3D& B = piece.B;
  const int kindA = piece.kindA;
  const int kindB = piece.kindB;
  const CRectObstacle* faceA = piece.faceA;
  const CRectObstacle* faceB = piece.faceB;
  const double touch = piece.touch;
  const CObstacleFaces& obstacles = piece.obstacles;
  const CExcludedFaces& excluded = piece.excluded;
  if (kindA == EPathPointKind::Provisional || kindB == EPathPointKind::Provisional) return 0;
  CVector3D M;
  int inside = 0, sideOfA = 0, sideOfB = 0;
  const bool blocked = obstacles.AnyAlong(A, B, [&](std::size_t i) {
    const CRectObstacle& face = obstacles[i];
    if (excluded.Contains(&face)) return false;
    if (!obstacles.IntersectSegment(i, A, B, M, inside, sideOfA, sideOfB) || !inside) return false;
    // The side codes are those of the meeting test, so an end that the test
    // puts on the plane is on it here too, however rounding placed it.
    if (sideOfA * sideOfB < 0) return true;
    if ((sideOfA == 0 && StartsOnCoplanarReflector(kindA, faceA, A, face)) ||
        (sideOfB == 0 && StartsOnCoplanarReflector(kindB, faceB, B, face)))
      return false;
    const bool farFromA = (M - A).GetLength() > touch || kindA == EPathPointKind::ReflectionPoint;
    const bool farFromB = (M - B).GetLength() > touch || kindB == EPathPointKind::ReflectionPoint;
    return farFromA && farFromB;
  });
  if (blocked) return 1;
  const bool blockedByExcluded = excluded.AnyOf([&](const CRectObstacle& face) {
    if (IsComposite(face)) return false;
    if (!obstacles.IntersectSegment(face, A, B, M, inside) || !inside) return false;
    return (M - A).GetLength() > touch && (M - B).GetLength() > touch;
  });
  return blockedByExcluded ? 1 : 0;
}

void AddNearMissesAt(const std::vector<CPassedFace>& passed, const CRouteLeg& leg, CDiffractionPath& route) {
  const auto& [A, B, kindA, kindB, faceA, sideA, faceB, sideB, touch, obstacles, excluded] = leg;
  const CVector3D u = LineDirection(A, B);
  for (const auto& [f, M, s] : passed) {
    const CRectObstacle& face = obstacles[f];
    const CVector3D* c = obstacles.GetGeometry(f).corners;
    const CVector3D* d = obstacles.GetGeometry(f).edgeDirections;
    for (int i = 0; i < 4; ++i) {
      if (!DiffractsFrom(face, s, i)) continue;
      CVector3D E;
      if (!FindEdgePoint(c, d, i, A, u, E)) continue;
      if (!FacesReflectingSide(kindA, faceA, sideA, E) || !FacesReflectingSide(kindB, faceB, sideB, E)) continue;
      CDiffractionWall wall = MakeEdge(face, i, E, M, A, B, 0);
      const double d0 = (E - M).GetLength();
      bool nearerEdge = false;
      for (int j = 0; j < 4 && !nearerEdge; ++j) {
        CVector3D Ej;
        nearerEdge = j != i && FindEdgePoint(c, d, j, A, u, Ej) && (Ej - M).GetLength() < d0;
      }
      constexpr int kEdge = EPathPointKind::DiffractionPoint;
      bool keep;
      if (nearerEdge) {
        // The line of sight passes nearer another edge of the face: this edge
        // counts as passed over, if sound can reach it and leave it.
        wall.m_bCrossing = 1;
        const CRouteLeg toEdge{.A = A, .B = E, .kindA = kindA, .kindB = kEdge, .faceA = faceA, .touch = touch,
                               .obstacles = obstacles, .excluded = CExcludedFaces({}, {}, faceA, &face)};
        const CRouteLeg fromEdge{.A = E, .B = B, .kindA = kEdge, .kindB = kindB, .faceB = faceB, .touch = touch,
                                 .obstacles = obstacles, .excluded = CExcludedFaces({}, {}, &face, faceB)};
        keep = !IsBlocked(toEdge) && !IsBlocked(fromEdge);
      } else {
        keep = !IsBlocked({.A = M, .B = E, .kindA = kindA, .kindB = kEdge, .touch = touch, .obstacles = obstacles});
      }
      if (keep) route.m_nearMiss.push_back(wall);
    }
  }
}

void AddNearMisses(const CRouteLeg& leg, CDiffractionPath& route) {
  const CObstacleFaces& obstacles = leg.obstacles;
  const CExcludedFaces& excluded = leg.excluded;
  CThreadScratch<CPassedFace> scratch;
  std::vector<CPassedFace>& passed = *scratch;
  obstacles.ForEachPlaneMet(leg.A, leg.B, [&](std::size_t f) {
    if (excluded.Contains(&obstacles[f])) return;
    // The faces that A-B passes beside, in the list's order.
    CVector3D M;
    int inside = 0, s = 0, sideOfB = 0;
    if (obstacles.IntersectSegment(f, leg.A, leg.B, M, inside, s, sideOfB) && !inside && s != 0)
      passed.push_back({f, M, s});
  });
  AddNearMissesAt(passed, leg, route);
}

}  // namespace route_search

int IsLegBlocked(const CVector3D& A, const CVector3D& B, int kindA, int kindB, double touch,
                 const CObstacleFaces& obstacles, CExcludedFaces excluded) {
  return route_search::IsBlocked(
      {.A = A, .B = B, .kindA = kindA, .kindB = kindB, .touch = touch, .obstacles = obstacles, .excluded = excluded});
}

int AddNonCrossingDiffractions(const CRouteLeg& leg, CDiffractionPath& route) {
  route_search::AddNearMisses(leg, route);
  return 1;
}
