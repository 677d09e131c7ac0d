#pragma once
// The two diffraction points of a route that passes a pair of edges: two
// crossed edges; or one crossed edge and the point where the line of sight
// meets the plane of one near-miss edge's face; or two near-miss edges.

#include "calc/PropagationPaths.h"
#include "calc/RectObstacle.h"
#include "model/Vector3D.h"

// 1 with the points E1, E2 and their faces F1, F2 when the route has one of
// the three shapes, else 0. Two crossed edges keep their route order; in the
// other shapes E1 is the point nearer to S.
int GetTwoEdgePoints(const CDiffractionPath& route, const CVector3D& S, CVector3D& E1, CVector3D& E2,
                     const CRectObstacle*& F1, const CRectObstacle*& F2);
