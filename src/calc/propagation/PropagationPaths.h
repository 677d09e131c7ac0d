#pragma once
// Records of one propagation path from a source point to a prediction point:
// a chain of nodes (the source, up to two reflection points, the receiver);
// the leg that ends at each node holds one or more alternative routes, and a
// diffracted route holds the edges it passes over. All are plain values; a
// path owns its nodes, a node its routes, a route its edges.
//
// The face pointers are not owning. They point into the obstacle list (a
// std::vector<CRectObstacle>) built for the same source and prediction
// point. That list is built completely before any path is searched and is not
// changed while paths exist, so the pointers stay valid for the paths' life.

#include <vector>

#include "calc/propagation/RectObstacle.h"
#include "model/Vector3D.h"

// One diffraction edge of a route.
class CDiffractionWall {
 public:
  const CRectObstacle* m_pObstacle = nullptr;  // face owning the edge; see the note above
  CVector3D m_ptEdge;      // diffraction point E on the edge
  CVector3D m_ptCrossing;  // where the leg's straight line meets the face's plane
  int m_nEdge = 0;         // edge index 0..3 of the face
  // 1 for an edge the route passes over; for a near-miss edge 0, or 1 when
  // another edge of its face lies nearer to the line of sight.
  int m_bCrossing = 0;
  CVector3D m_ptPrev;  // point before E: the leg start or the previous edge point
  CVector3D m_ptNext;  // point after E: the next edge point or the leg end

  // |E - previous point| + |next point - E| [m].
  double GetDetourLength() const;
};

// One route of a leg.
class CDiffractionPath {
 public:
  // Edges passed over, in order from the leg start; empty for the straight
  // route.
  std::vector<CDiffractionWall> m_crossed;
  // Edges beside which a straight route passes.
  std::vector<CDiffractionWall> m_nearMiss;
};

// Length of a route of the leg from A to B [m]: for the straight route |AB|,
// but at least 0.1 m; for a diffracted route the length along its edge points
// from the first edge's previous point to the last edge's next point (A and B
// are then not used).
double GetRouteLength(const CDiffractionPath& route, const CVector3D& A, const CVector3D& B);

// One node of a path and the leg that ends at it.
class COnePath {
 public:
  // Alternative routes of the leg from the previous node; empty at node 0.
  std::vector<CDiffractionPath> m_routes;
  // Reflecting face of a reflection node; null at the source and the
  // receiver. See the note above on its lifetime.
  const CRectObstacle* m_pReflector = nullptr;
  int m_nSide = 1;  // side of the face that reflects: 1 its side 1, 0 its side 2
  CVector3D m_ptNode;   // the source, the reflection point or the receiver
  CVector3D m_ptImage;  // mirror image placing a reflection point; else the node itself
  int m_bDone = 0;      // 1 once the path search has forked this node's alternatives
  // 1 while the path search holds in m_routes only the routes that decide
  // where the leg's shortest route touches it (FindDecidingRoutes).
  int m_bDecidingRoutes = 0;

  // 1 when the node has routes and every one is diffracted: first and last
  // then receive the first and last edge points of the shortest route (the
  // earlier one among equals). 0, leaving them untouched, otherwise.
  int GetShortestRouteEnds(CVector3D& first, CVector3D& last) const;
  // The first or the last edge point of the shortest route when every route
  // is diffracted, as GetShortestRouteEnds gives them; else the fallback.
  CVector3D GetFirstEdgeOr(const CVector3D& fallback) const;
  CVector3D GetLastEdgeOr(const CVector3D& fallback) const;
};

// One propagation path: its nodes from the source (node 0) over the
// reflection points to the receiver (2, 3 or 4 nodes).
class CPropagationPaths {
 public:
  std::vector<COnePath> m_nodes;
};
