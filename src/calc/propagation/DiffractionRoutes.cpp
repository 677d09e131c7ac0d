// The searches of a leg's routes: all of them, those that the trace of a
// path reads, and those that decide where the shortest route touches the
// leg; built from the route search of RouteSearch.h.
#include "calc/propagation/DiffractionRoutes.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>
#include <vector>

#include "calc/propagation/RouteSearch.h"

namespace {

using route_search::CRouteSearch;
using route_search::DiffractsFrom;
using route_search::IsBlocked;

// The faces of composite barriers that every route search leaves out: all
// centre faces, and the side faces of a barrier whose centre face is at an
// end of the leg.
void CollectCompositeFaces(const CObstacleFaces& obstacles, const CRectObstacle* faceA, const CRectObstacle* faceB,
                           std::vector<const CRectObstacle*>& out) {
  auto isCentre = [](const CRectObstacle* f) { return f != nullptr && f->m_nKind == EObstacleKind::CompositeCentre; };
  for (std::size_t i : obstacles.GetCompositeCentres()) out.push_back(&obstacles[i]);
  for (const CRectObstacle* end : {faceA, faceB}) {
    if (!isCentre(end)) continue;
    for (const CRectObstacle& face : obstacles)
      if (face.m_nKind == EObstacleKind::CompositeFace && face.m_pOwner == end->m_pOwner) out.push_back(&face);
  }
}

// The leg as its searches take it: leaving out, besides the faces it
// leaves out, the faces of composite barriers of CollectCompositeFaces,
// which `composite` receives (usually none, and then nothing is allocated;
// the leg refers to it).
CRouteLeg SearchedLeg(const CRouteLeg& leg, std::vector<const CRectObstacle*>& composite) {
  CollectCompositeFaces(leg.obstacles, leg.faceA, leg.faceB, composite);
  CRouteLeg searched = leg;
  searched.excluded = leg.excluded.Adding(composite);
  return searched;
}

// The faces whose reach meets box and whose plane A-B meets, in list order:
// those of ForEachPlaneMet that may have a point within box.
template <class Visit>
void ForEachPlaneMetReaching(const CObstacleFaces& obstacles, const CSpaceBox& box, const CVector3D& A,
                             const CVector3D& B, Visit visit) {
  obstacles.ForEachReaching(box, [&](std::size_t i) {
    if (obstacles.MeetsPlane(i, A, B)) visit(i);
  });
}

// How much longer than the shortest route found a route may be and still
// have its edge points within the box of FindDecidingRoutes: far more than
// the rounding of route lengths and of the box, and more than a route over
// edge points within kSameEdgePoint of another's differs from it [m].
constexpr double kDecidingMargin = 1e-3;

// A box holding every point X with |A X| + |X B| <= length: that of the
// spheroid with the foci A and B, whose half-width along a unit axis e is
// sqrt(a^2 (u.e)^2 + b^2 (1 - (u.e)^2)) for the half-axes a along the unit
// direction u of A-B and b across it.
CSpaceBox GetFocalBox(const CVector3D& A, const CVector3D& B, double length) {
  CVector3D u = B - A;
  const double d = u.Normalize();
  const double a = 0.5 * length;
  const double b2 = std::max(0.0, a * a - 0.25 * d * d);
  auto half = [&](double uk) { return std::sqrt(a * a * uk * uk + b2 * std::max(0.0, 1.0 - uk * uk)); };
  const CVector3D centre = 0.5 * (A + B);
  const CVector3D h{half(u.x), half(u.y), half(u.z)};
  CSpaceBox box;
  box.Add(centre - h);
  box.Add(centre + h);
  return box.Widened(kBoxSlack);
}

// False when no edge point of a route from A to B over an edge of face i
// can lie within the spheroid of the points X with |A X| + |X B| <= length:
// no point of the face's reach does, or no point of any of its edges that
// has a direction and diffracts from either side.
bool MayHoldEdgePointWithin(const CObstacleFaces& obstacles, std::size_t i, const CVector3D& A, const CVector3D& B,
                            double length) {
  const CObstacleFaces::CGeometry& g = obstacles.GetGeometry(i);
  if (g.reach.GetDistanceTo(A) + g.reach.GetDistanceTo(B) > length) return false;
  for (int k = 0; k < 4; ++k) {
    const CVector3D& w = g.edgeDirections[k];
    if (w == CVector3D() || (!DiffractsFrom(obstacles[i], 1, k) && !DiffractsFrom(obstacles[i], -1, k))) continue;
    const CVector3D& o = g.corners[k];
    if (GetShortestRouteOverSegment(A, B, o, w, (g.corners[(k + 1) & 3] - o).GetLength()) <= length) return true;
  }
  return false;
}

// FindDiffractionRoutes of the leg as it is searched (SearchedLeg, with
// its composite faces), and the blocking test's answer when it is known
// already. With overOneKnown, the search of the routes over one edge of a
// face A-B passes through has been made and found none.
int FindAllRoutes(const CRouteLeg& leg, CExcludedFaces::CList composite, int fullCheck, std::optional<bool> blocked,
                  COnePath& node, bool overOneKnown = false) {
  CRouteSearch search(leg, composite, fullCheck, true, node,
                      [&](auto visit) { leg.obstacles.ForEachPlaneMet(leg.A, leg.B, visit); });
  search.AddStraightRoute(blocked);
  if (!overOneKnown) search.AddSingleEdgeRoutes(false);
  search.AddTwoEdgeRoutes(false);
  if (!search.HasRoutes()) {
    search.AddSingleEdgeRoutes(true);
    search.AddTwoEdgeRoutes(true);
  }
  return search.HasRoutes() ? 1 : 0;
}

// The routes of a leg that decide where its shortest diffracted route
// touches it: those over one edge of a face A-B passes through and, of those
// over two edges, at least every one that is shorter than all of them; none
// with near-miss edges. Where no route over one edge exists, the node gets
// the routes of FindDiffractionRoutes, and with a full check no longer
// counts as holding deciding routes only; the leg is as it is searched
// (SearchedLeg, with its composite faces), blocked the blocking test's
// answer.
int FindShortestDiffractedRoutes(const CRouteLeg& leg, CExcludedFaces::CList composite, int fullCheck, bool blocked,
                                 COnePath& node) {
  const CVector3D& A = leg.A;
  const CVector3D& B = leg.B;
  const CObstacleFaces& obstacles = leg.obstacles;
  // The faces that A-B may meet inside, which the routes over one edge of a
  // face it passes through need; they come before every two-edge route.
  const std::size_t before = node.m_routes.size();
  {
    CSpaceBox along;
    along.Add(A);
    along.Add(B);
    const CSpaceBox::CSegment segment(A, B);
    CRouteSearch search(leg, composite, fullCheck, false, node, [&](auto visit) {
      ForEachPlaneMetReaching(obstacles, along, A, B, [&](std::size_t i) {
        // A meeting point on the face lies within its reach, so A-B meets
        // the reach (up to the rounding of the point).
        if (obstacles.GetGeometry(i).reach.NearSegment(segment)) visit(i);
      });
    });
    search.AddSingleEdgeRoutes(false);
  }
  if (node.m_routes.size() == before) {
    if (fullCheck != 0) node.m_bDecidingRoutes = 0;
    // The faces met inside are among those searched above, in the same
    // order: the full search would find no route over one edge either.
    return FindAllRoutes(leg, composite, fullCheck, blocked, node, true);
  }
  // A two-edge route decides only when it is shorter than the shortest of
  // these: then both its edge points lie within the spheroid of the points
  // whose distances from A and B add up to less, and so do parts of their
  // faces' reaches and of the edges they lie on. A route over a face beyond
  // it, or one that such a route would have kept out as the same route, is
  // longer than the shortest found and decides nothing.
  double shortest = std::numeric_limits<double>::infinity();
  for (std::size_t r = before; r < node.m_routes.size(); ++r)
    shortest = std::min(shortest, GetRouteLength(node.m_routes[r], A, B));
  const double length = shortest + kDecidingMargin;
  const CSpaceBox within = GetFocalBox(A, B, length);
  // A reach farther off the segment than the spheroid reaches holds none of
  // it: a quick test before the distances of MayHoldEdgePointWithin.
  const double reach = GetFocalReach(A, B, length);
  const CSpaceBox::CSegment segment(A, B);
  CRouteSearch search(leg, composite, fullCheck, false, node, [&](auto visit) {
    ForEachPlaneMetReaching(obstacles, within, A, B, [&](std::size_t i) {
      if (obstacles.GetGeometry(i).reach.NearSegment(segment, reach) &&
          MayHoldEdgePointWithin(obstacles, i, A, B, length))
        visit(i);
    });
  });
  search.AddTwoEdgeRoutes(false);
  return 1;
}

}  // namespace

double GetFocalReach(const CVector3D& A, const CVector3D& B, double length) {
  const double d = (B - A).GetLength();
  // Across the axis the spheroid reaches its half minor axis; beyond an end
  // no farther than length - |A B|.
  const double across = std::sqrt(std::max(0.0, 0.25 * (length * length - d * d)));
  return std::max(across, length - d) * (1 + 1e-9) + kBoxSlack;
}

int FindDiffractionRoutes(const CRouteLeg& given, int fullCheck, COnePath& node) {
  std::vector<const CRectObstacle*> composite;
  const CRouteLeg leg = SearchedLeg(given, composite);
  return FindAllRoutes(leg, composite, fullCheck, std::nullopt, node);
}

int FindDecidingRoutes(const CRouteLeg& given, int fullCheck, COnePath& node) {
  std::vector<const CRectObstacle*> composite;
  const CRouteLeg leg = SearchedLeg(given, composite);
  // An open leg: the straight route comes first, and the shortest route
  // touches the leg's ends, whatever other routes there are.
  if (!IsBlocked(leg)) {
    node.m_routes.emplace_back();
    return 1;
  }
  return FindShortestDiffractedRoutes(leg, composite, fullCheck, true, node);
}

int FindTracingRoutes(const CRouteLeg& given, int fullCheck, COnePath& node) {
  std::vector<const CRectObstacle*> composite;
  const CRouteLeg leg = SearchedLeg(given, composite);
  // An open leg from a fixed start keeps its straight route, and whether any
  // other route exists takes them all. (A provisional end blocks nothing.)
  const bool provisional = leg.kindA == EPathPointKind::Provisional || leg.kindB == EPathPointKind::Provisional;
  const bool blocked = IsBlocked(leg) != 0;
  if (!provisional && !blocked) return FindAllRoutes(leg, composite, fullCheck, false, node);
  return FindShortestDiffractedRoutes(leg, composite, fullCheck, blocked, node);
}
