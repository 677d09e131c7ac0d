// The routes of one leg's search: the straight route, the routes over one
// edge, and the routes over the pairs of edges that RouteEdgePairs.cpp finds.
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <optional>
#include <tuple>

#include "calc/propagation/RouteSearch.h"

namespace route_search {

void CRouteSearch::AddStraightRoute(std::optional<bool> blocked) {
  if (blocked ? *blocked : IsBlocked(m_leg) != 0) return;
  CDiffractionPath& route = m_node.m_routes.emplace_back();
  if (m_nearMisses) AddNearMissesAt(m_passed, m_leg, route);
}

void CRouteSearch::AddSingleEdgeRoutes(bool detour) {
  const CVector3D u = LineDirection(m_leg.A, m_leg.B);
  for (const CMetFace& F : m_met) {
    if (F.inside == (detour ? 1 : 0) || F.sideOfA == 0) continue;
    for (int k = 0; k < 4; ++k) {
      if (!DiffractsFrom(*F.face, F.sideOfA, k)) continue;
      CVector3D E;
      if (!FindEdgeLinePoint(F.corners, m_leg.obstacles.GetGeometry(F.index).edgeDirections, k, m_leg.A, u, E)) continue;
      const bool within = IsWithinEdge(F.corners, k, E);
      if (within) {
        // A point of the edge buried in another face: sound passes over
        // the edge where it comes out of that face.
        if (const CMetFace* G = FaceBurying(F, E)) {
          CVector3D out;
          if (WhereEdgeLeaves(F, k, *G, E, out) && FaceBurying(F, out) == nullptr) AddSingleEdgeRoute(F, k, out, detour);
          continue;
        }
        if (AddSingleEdgeRoute(F, k, E, detour)) continue;
      }
      // The point of the edge's line nearest the line of sight may lie
      // beyond the edge, or its route pass through another face, where the
      // line of sight passes through the face near an end or an outer
      // corner: sound then passes over the edge where the route over it is
      // shortest; or, where that point lies within a hair of an end of the
      // edge and its route brushes the next face of a turning wall, over
      // that end.
      if (detour) continue;
      const CVector3D& start = F.corners[k];
      const CVector3D& end = F.corners[(k + 1) & 3];
      CVector3D shortest;
      FindShortestRouteOverSegment(m_leg.A, m_leg.B, start, end, shortest);
      const CVector3D& nearerEnd = (shortest - start).GetLength() <= (shortest - end).GetLength() ? start : end;
      const double toEnd = (nearerEnd - shortest).GetLength();
      for (const CVector3D* P : {static_cast<const CVector3D*>(&shortest), &nearerEnd}) {
        const bool tried = (within && (*P - E).GetLength() < kSameEdgePoint) ||
                           (P == &nearerEnd && !(toEnd >= kSameEdgePoint && toEnd <= kThroughJoint));
        if (tried) continue;
        if (const CMetFace* G = FaceBurying(F, *P)) {
          CVector3D out;
          if (WhereEdgeLeaves(F, k, *G, *P, out) && FaceBurying(F, out) == nullptr &&
              AddSingleEdgeRoute(F, k, out, detour))
            break;
          continue;
        }
        if (!EndsOnAnotherCrossedFace(F, k, *P) && AddSingleEdgeRoute(F, k, *P, detour)) break;
      }
    }
  }
}

// The other face, of those whose planes the line of sight meets, inside
// whose outline E lies, farther than the faces' margin from it; null when
// there is none. The edge through E passes through that face there, as
// where the faces of a wall over a sag overlap, each drawn out past the
// vertex with its upper edge below the next face's top: no route passes
// over such a point.
const CRouteSearch::CMetFace* CRouteSearch::FaceBurying(const CMetFace& F, const CVector3D& E) const {
  for (const CMetFace& G : m_met) {
    if (G.face == F.face) continue;
    if (!(std::fabs(Dot(E - G.corners[0], m_leg.obstacles.GetGeometry(G.index).normal)) < kFacePlaneTolerance)) continue;
    if (CQuadrilateralTest(G.corners[0], G.corners[1], G.corners[2], G.corners[3], -kBuriedMargin).Contains(E))
      return &G;
  }
  return nullptr;
}

// Where edge k of face F, buried in face G at E, comes out of G: the point
// of the edge on G's outline nearest E. False when the edge meets G's
// outline nowhere.
bool CRouteSearch::WhereEdgeLeaves(const CMetFace& F, int k, const CMetFace& G, const CVector3D& E,
                                   CVector3D& out) const {
  const CVector3D& a = F.corners[k];
  const CVector3D d = F.corners[(k + 1) & 3] - a;
  const double dd = Dot(d, d);
  if (!(dd > 0)) return false;
  bool found = false;
  double best = 0;
  for (int m = 0; m < 4; ++m) {
    const CVector3D& g0 = G.corners[m];
    const CVector3D& g1 = G.corners[(m + 1) & 3];
    CVector3D closest[2];
    if (GetClosestPointsOfLines(closest, a, a + d, g0, g1) == 0) continue;
    if ((closest[0] - closest[1]).GetLength() > kSameEdgePoint) continue;
    const CVector3D g = g1 - g0;
    const double along = Dot(closest[1] - g0, g);
    if (along < 0 || along > Dot(g, g)) continue;
    const double t = Dot(closest[0] - a, d) / dd;
    if (t < 0 || t > 1) continue;
    const double distance = (closest[0] - E).GetLength();
    if (!found || distance < best) {
      found = true;
      best = distance;
      out = closest[0];
    }
  }
  return found;
}

// E is an end of edge k of face F that lies on another face the line of
// sight passes through, as at the inner corner of an L: a route over it
// passes that face's edge too, and the routes over two edges, or over their
// joint, take it.
bool CRouteSearch::EndsOnAnotherCrossedFace(const CMetFace& F, int k, const CVector3D& E) const {
  if ((E - F.corners[k]).GetLength() >= kSameEdgePoint && (E - F.corners[(k + 1) & 3]).GetLength() >= kSameEdgePoint)
    return false;
  return std::any_of(m_met.begin(), m_met.end(),
                     [&](const CMetFace& G) { return G.face != F.face && G.inside && G.face->IsOnFace(E); });
}

// The route over point E of edge k of face F, when its pieces are open and
// the node has no route over E yet.
bool CRouteSearch::AddSingleEdgeRoute(const CMetFace& F, int k, const CVector3D& E, bool detour) {
  if (detour && !OnReflectingSides(E, E)) return false;
  const CRouteLeg before = FirstPiece(E, PieceExcluded(m_leg.faceA, F.face, detour));
  const CRouteLeg after = LastPiece(E, PieceExcluded(F.face, m_leg.faceB, detour));
  if ((m_fullCheck && IsBlocked(before)) || IsBlocked(after)) return false;
  if (HasRouteOver({E})) return false;
  CDiffractionPath& route = m_node.m_routes.emplace_back();
  if (m_nearMisses) {
    AddNearMisses(before, route);
    AddNearMisses(after, route);
  }
  route.m_crossed.push_back(MakeEdge(*F.face, k, E, F.crossing, m_leg.A, m_leg.B, 1));
  KeepShorterOverOneWall();
  return true;
}

void CRouteSearch::AddTwoEdgeRoutes(bool detour) {
  if (!m_pairsFound) FindEdgePairs();
  for (const CEdgePair& p : m_edgePairs) {
    const CMetFace& F1 = m_met[p.first];
    const CMetFace& F2 = m_met[p.second];
    if (detour && (F1.inside || F2.inside)) continue;
    if (p.overJoint) {
      CEdgeJoin scratch;
      if (const CEdgeJoin* join = m_leg.obstacles.JoinOf(F1.index, p.j, F2.index, p.x, scratch))
        AddJointRoute(F1, p.j, F2, p.x, join->V);
    } else {
      AddTwoEdgeRoute(F1, p.j, F1.corners[p.j], F1.corners[(p.j + 1) & 3], F2, p.x, detour);
    }
  }
}

void CRouteSearch::AddTwoEdgeRoute(const CMetFace& F1, int j, const CVector3D& j0, const CVector3D& j1,
                                   const CMetFace& F2, int x, bool detour) {
  const CVector3D& x0 = F2.corners[x];
  const CVector3D& x1 = F2.corners[(x + 1) & 3];
  // The edge points of the shortest route over the two edge lines (the
  // pair passed the box checks of AddIfMayPassOver); each must lie on its
  // edge.
  CVector3D E1, E2;
  // (The edges' lines as the pair search worked them out: FindEdgePairs
  // lends them until the next leg's.)
  const std::size_t a = static_cast<std::size_t>(&F1 - m_met.data()), b = static_cast<std::size_t>(&F2 - m_met.data());
  if (!FindShortestTwoEdgePointsOnSegments(m_leg.A, m_leg.B, EdgeLine(a, j), EdgeLine(b, x), E1, E2) ||
      !IsWithinEdge(F1.corners, j, E1) || !IsWithinEdge(F2.corners, x, E2)) {
    // Edges that join, of faces the line of sight passes through: the
    // shortest route over them may pass their joint.
    if (detour || !(F1.inside || F2.inside)) return;
    CEdgeJoin scratch;
    const CEdgeJoin* join = m_leg.obstacles.JoinOf(F1.index, j, F2.index, x, scratch);
    if (join == nullptr || !join->meetsAtV || !MayPassOverJoint(F1, F2, join->V)) return;
    FindShortestRouteOverSegments(m_leg.A, m_leg.B, j0, j1, x0, x1, E1, E2);
    if ((E1 - join->V).GetLength() < kSameEdgePoint && (E2 - join->V).GetLength() < kSameEdgePoint)
      AddJointRoute(F1, j, F2, x, join->V);
    return;
  }
  // A point buried in another face of its wall: the route passes where the
  // edge comes out of that face.
  for (auto [F, k, E] : {std::tuple<const CMetFace*, int, CVector3D*>{&F1, j, &E1}, {&F2, x, &E2}}) {
    if (const CMetFace* G = FaceBurying(*F, *E)) {
      CVector3D out;
      if (!WhereEdgeLeaves(*F, k, *G, *E, out) || FaceBurying(*F, out) != nullptr) return;
      *E = out;
    }
  }
  const int s2 = E1.GetPlaneSide(F2.corners[0], F2.corners[1], F2.corners[2]);
  if (s2 == 0 || !DiffractsFrom(*F2.face, s2, x)) return;
  if (detour && !OnReflectingSides(E1, E2)) return;
  CVector3D M1, M2;
  int inside1 = 0, inside2 = 0;
  if (!m_leg.obstacles.IntersectSegment(F1.index, m_leg.A, E2, M1, inside1) || !inside1) return;
  if (!m_leg.obstacles.IntersectSegment(F2.index, E1, m_leg.B, M2, inside2) || !inside2) return;
  const CRouteLeg before = FirstPiece(E1, PieceExcluded(m_leg.faceA, F1.face, detour));
  const CRouteLeg between = MiddlePiece(E1, E2, PieceExcluded(F1.face, F2.face, detour));
  const CRouteLeg after = LastPiece(E2, PieceExcluded(F2.face, m_leg.faceB, detour));
  if (m_fullCheck && IsBlocked(before)) return;
  if (IsBlocked(between) || IsBlocked(after)) return;
  if (HasRouteOver({E1, E2})) return;
  CDiffractionPath& route = m_node.m_routes.emplace_back();
  if (m_nearMisses) {
    AddNearMisses(before, route);
    AddNearMisses(between, route);
    AddNearMisses(after, route);
  }
  route.m_crossed.push_back(MakeEdge(*F1.face, j, E1, M1, m_leg.A, E2, 1));
  route.m_crossed.push_back(MakeEdge(*F2.face, x, E2, M2, E1, m_leg.B, 1));
  KeepShorterOverOneWall();
}

// The route over the joint V of edge j of the first face and edge x of
// the second, faces that sound may pass over there (MayPassOverJoint),
// where it is the shortest route over points of both edges (no route over
// the first edge and then the second is shorter, as the caller found): it
// passes both edges at one point, E1 = E2 = V, from A's side of both faces.
void CRouteSearch::AddJointRoute(const CMetFace& F1, int j, const CMetFace& F2, int x, const CVector3D& V) {
  if (F2.sideOfA == 0 || !DiffractsFrom(*F2.face, F2.sideOfA, x)) return;
  // Faces in one plane are one wall bending within it, as over a crest:
  // sound passes over the joint once, as over either edge.
  if (F1.face->IsCoplanarWith(*F2.face)) return;
  if (!IsShortestOverJoint(F1, j, F2, x, V)) return;
  const CRouteLeg before = FirstPiece(V, PieceExcluded(m_leg.faceA, F1.face, false));
  const CRouteLeg after = LastPiece(V, PieceExcluded(F2.face, m_leg.faceB, false));
  if ((m_fullCheck && IsBlocked(before)) || IsBlocked(after)) return;
  if (HasRouteOver({V, V})) return;
  CDiffractionPath& route = m_node.m_routes.emplace_back();
  if (m_nearMisses) {
    AddNearMisses(before, route);
    AddNearMisses(after, route);
  }
  // The legs meet each face's plane at V.
  route.m_crossed.push_back(MakeEdge(*F1.face, j, V, V, m_leg.A, V, 1));
  route.m_crossed.push_back(MakeEdge(*F2.face, x, V, V, V, m_leg.B, 1));
  KeepShorterOverOneWall();
}

// No route over a point of the second edge and then a distinct point of the
// first, the other way round, is shorter than the one over their joint V:
// where one is, sound passes the two edges by it, not over the corner.
bool CRouteSearch::IsShortestOverJoint(const CMetFace& F1, int j, const CMetFace& F2, int x, const CVector3D& V) {
  if (IsTurnedDownOverJoint(F2, x, F1, j)) return true;
  CVector3D E1, E2;
  const double length = FindShortestRouteOverSegments(m_leg.A, m_leg.B, F2.corners[x], F2.corners[(x + 1) & 3],
                                                      F1.corners[j], F1.corners[(j + 1) & 3], E1, E2);
  if ((E1 - E2).GetLength() < kSameEdgePoint) return true;
  const double overJoint = (V - m_leg.A).GetLength() + (m_leg.B - V).GetLength();
  return !(length < overJoint - kSameEdgePoint);
}

// Sound may pass over the joint V of the two faces' edges where the line of
// sight passes through both faces; or where it passes through one at V
// itself in plan, within the faces' margin of their outlines, and the edges
// of that face alone carry no route: their routes pass through the other
// face. So it does where the line of sight passes within a hair of an L's
// inner corner, through the one face and just beside the other.
bool CRouteSearch::MayPassOverJoint(const CMetFace& F1, const CMetFace& F2, const CVector3D& V) const {
  if (F1.inside && F2.inside) return true;
  const CMetFace& through = F1.inside ? F1 : F2;
  if (!through.inside || !(std::hypot(through.crossing.x - V.x, through.crossing.y - V.y) <= kThroughJoint))
    return false;
  return std::none_of(m_node.m_routes.begin(), m_node.m_routes.end(), [&](const CDiffractionPath& route) {
    return route.m_crossed.size() == 1 && route.m_crossed.front().m_pObstacle == through.face;
  });
}

// The route just added and one the node holds pass, edge by edge, over the
// same edges of faces of one wall that lie in one plane: a wall bending
// within its plane, as over crests and sags, whose faces overlap where they
// join, so that a line of sight passing there meets both. Sound passes over
// the wall once, by the shorter route; the other is dropped.
void CRouteSearch::KeepShorterOverOneWall() {
  std::vector<CDiffractionPath>& routes = m_node.m_routes;
  const CDiffractionPath& added = routes.back();
  auto sameWall = [&](const CDiffractionPath& other) {
    if (other.m_crossed.size() != added.m_crossed.size()) return false;
    for (std::size_t e = 0; e < added.m_crossed.size(); ++e) {
      const CDiffractionWall& a = added.m_crossed[e];
      const CDiffractionWall& b = other.m_crossed[e];
      if (a.m_nEdge != b.m_nEdge || a.m_pObstacle == nullptr || b.m_pObstacle == nullptr ||
          a.m_pObstacle->m_pOwner == nullptr || a.m_pObstacle->m_pOwner != b.m_pObstacle->m_pOwner ||
          (a.m_pObstacle != b.m_pObstacle && !a.m_pObstacle->IsCoplanarWith(*b.m_pObstacle)))
        return false;
    }
    return true;
  };
  for (std::size_t r = 0; r + 1 < routes.size(); ++r) {
    if (routes[r].m_crossed.empty() || !sameWall(routes[r])) continue;
    if (GetRouteLength(added, m_leg.A, m_leg.B) < GetRouteLength(routes[r], m_leg.A, m_leg.B))
      routes[r] = std::move(routes.back());
    routes.pop_back();
    return;
  }
}

// A route over the same edge points is in the node already. A line of
// sight through the joint of two faces of one wall line meets both, and
// both give the route over the shared edge point: it is one route.
bool CRouteSearch::HasRouteOver(std::initializer_list<CVector3D> points) const {
  return std::any_of(m_node.m_routes.begin(), m_node.m_routes.end(), [&](const CDiffractionPath& route) {
    if (route.m_crossed.size() != points.size()) return false;
    auto edge = route.m_crossed.begin();
    for (const CVector3D& E : points)
      if ((edge++->m_ptEdge - E).GetLength() > kSameEdgePoint) return false;
    return true;
  });
}

}  // namespace route_search
