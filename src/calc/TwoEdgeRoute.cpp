/*
 * Picks a route's two diffraction points and their faces from its crossed and near-miss walls, and
 * orders them by distance from S unless both edges are crossed.
 */
#include "calc/TwoEdgeRoute.h"

#include <utility>
#include <vector>

int GetTwoEdgePoints(const CDiffractionPath& route, const CVector3D& S, CVector3D& E1, CVector3D& E2,
                     const CRectObstacle*& F1, const CRectObstacle*& F2) {
  const std::vector<CDiffractionWall>& C = route.m_crossed;
  const std::vector<CDiffractionWall>& N = route.m_nearMiss;
  if (C.size() == 2) {
    E1 = C[0].m_ptEdge;
    F1 = C[0].m_pObstacle;
    E2 = C[1].m_ptEdge;
    F2 = C[1].m_pObstacle;
    // Returning here skips the distance check, so two crossed edges keep their m_crossed order.
    return 1;
  }
  if (C.size() == 1 && N.size() == 1) {
    E1 = C[0].m_ptEdge;
    F1 = C[0].m_pObstacle;
    // The near-miss wall contributes its m_ptCrossing, not its edge.
    E2 = N[0].m_ptCrossing;
    F2 = N[0].m_pObstacle;
  } else if (N.size() == 2) {
    E1 = N[0].m_ptEdge;
    F1 = N[0].m_pObstacle;
    E2 = N[1].m_ptEdge;
    F2 = N[1].m_pObstacle;
  } else {
    return 0;
  }
  // With equal distances, no swap happens and the points keep their order.
  if ((E1 - S).GetLength() > (E2 - S).GetLength()) {
    std::swap(E1, E2);
    std::swap(F1, F2);
  }
  return 1;
}
