#include "calc/propagation/DiffractionRoutes.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <limits>
#include <numbers>
#include <optional>
#include <tuple>
#include <utility>

#include "calc/propagation/ThreadScratch.h"
#include "calc/propagation/TwoEdgeRoute.h"
#include "model/Vertex2D.h"

namespace {

// Edge points closer than this are the same point [m].
constexpr double kSameEdgePoint = 1e-6;

// The faces one blocking test or route search leaves out: up to two lists
// and two single faces, all non-owning; null entries match nothing. Built on
// the stack for each piece of a leg, so that no list is copied.
class CExcluded {
 public:
  explicit CExcluded(CExcludedFaces list = {}, CExcludedFaces more = {}, const CRectObstacle* one = nullptr,
                     const CRectObstacle* two = nullptr)
      : m_list(list), m_more(more), m_one(one), m_two(two) {}

  // (Inline: the blocking tests and route searches ask it for every face
  // they look at.)
  [[gnu::always_inline]] bool Contains(const CRectObstacle* face) const {
    if (face == nullptr) return false;
    if (face == m_one || face == m_two) return true;
    for (const CRectObstacle* f : m_list)
      if (f == face) return true;
    for (const CRectObstacle* f : m_more)
      if (f == face) return true;
    return false;
  }

  // True when pred holds for one of the non-null entries.
  template <class Pred>
  bool AnyOf(Pred pred) const {
    for (const CRectObstacle* f : m_list)
      if (f != nullptr && pred(*f)) return true;
    for (const CRectObstacle* f : m_more)
      if (f != nullptr && pred(*f)) return true;
    return (m_one != nullptr && pred(*m_one)) || (m_two != nullptr && pred(*m_two));
  }

 private:
  CExcludedFaces m_list;
  CExcludedFaces m_more;
  const CRectObstacle* m_one;
  const CRectObstacle* m_two;
};

// How far in plan a point that the face tests take for a face's may lie
// outside the hull of its corners: the margin of the quadrilateral test, its
// tolerance off the plane, and the rounding of computed edge points, with
// room to spare [m].
constexpr double kSpanMargin = 0.005;
// The rounding of the angles [rad], with room to spare.
constexpr double kSpanAngleRounding = 1e-9;

// The directions in plan from a leg end toward the points of a face: angles
// from a reference direction, lo to hi, or every direction (all).
struct CPlanSpan {
  bool all = true;
  double lo = 0.0;
  double hi = 0.0;
};

bool Overlaps(const CPlanSpan& a, const CPlanSpan& b) { return a.all || b.all || (a.lo <= b.hi && b.lo <= a.hi); }

bool IsInClosedTriangle(const CVertex2D& p, const CVertex2D& a, const CVertex2D& b, const CVertex2D& c) {
  const double s1 = Cross(b - a, p - a), s2 = Cross(c - b, p - b), s3 = Cross(a - c, p - c);
  return (s1 >= 0 && s2 >= 0 && s3 >= 0) || (s1 <= 0 && s2 <= 0 && s3 <= 0);
}

// The span seen from the apex of every point within kSpanMargin of the
// plan hull of the corners c, measured from the reference direction (not
// zero). Every direction when the apex lies within two margins of the hull
// or the hull lies around the reference's opposite, where the angles wrap.
CPlanSpan GetPlanSpan(const CVertex2D& apex, const CVertex2D& reference, const CVector3D c[4]) {
  CPlanSpan span;
  CVertex2D p[4];
  bool finite = std::isfinite(apex.x) && std::isfinite(apex.y);
  for (int k = 0; k < 4; ++k) {
    p[k] = {c[k].x, c[k].y};
    finite = finite && std::isfinite(p[k].x) && std::isfinite(p[k].y);
  }
  if (!finite) return span;
  // Outside the hull its distance is that of the nearest segment between
  // two corners; the triangles of three corners cover the hull.
  double d = std::numeric_limits<double>::infinity();
  for (int i = 0; i < 4; ++i) {
    if (IsInClosedTriangle(apex, p[(i + 1) & 3], p[(i + 2) & 3], p[(i + 3) & 3])) return span;
    for (int k = i + 1; k < 4; ++k) {
      CVertex2D nearest;
      d = std::min(d, apex.GetDistanceToSegment(p[i], p[k], nearest));
    }
  }
  if (!(d > 2 * kSpanMargin)) return span;
  double lo = std::numeric_limits<double>::infinity(), hi = -lo;
  for (const CVertex2D& corner : p) {
    const CVertex2D v = corner - apex;
    const double angle = std::atan2(Cross(reference, v), Dot(reference, v));
    lo = std::min(lo, angle);
    hi = std::max(hi, angle);
  }
  // Seen from outside, a convex hull spans less than half a turn; more
  // means it lies around the cut at the reference's opposite.
  if (!(hi - lo < std::numbers::pi)) return span;
  // A point within the margin of the hull lies at most this far off its
  // span.
  const double widen = std::asin(kSpanMargin / d) + kSpanAngleRounding;
  lo -= widen;
  hi += widen;
  if (lo < -std::numbers::pi || hi > std::numbers::pi) return span;
  span = {false, lo, hi};
  return span;
}

// A stand-in for the angle of the plan direction (x along the reference, y
// across it) that needs no arc tangent: it grows with the angle over
// (-pi, pi] from -2 to 2, never by more than the angle, and by 2 over half
// a turn.
[[gnu::always_inline]] inline double PseudoAngle(double x, double y) {
  const double s = std::fabs(x) + std::fabs(y);
  if (s == 0.0) return 0.0;
  if (y >= 0.0) return x >= 0.0 ? y / s : 1.0 - x / s;
  return x >= 0.0 ? y / s : -1.0 + x / s;
}

// The span of GetPlanSpan, cheaply and a little wider, in pseudo-angles:
// a distance from the apex to the box of the corners stands for that to
// their hull (it is never larger), so the span is widened at least as much,
// and every direction is taken where GetPlanSpan takes every direction.
// Whatever two spans of GetPlanSpan overlap, these overlap too.
[[gnu::always_inline]] inline CPlanSpan GetWidePlanSpan(const CVertex2D& apex, const CVertex2D& reference,
                                                        const CObstacleFaces::CGeometry::CPlan& plan) {
  CPlanSpan span;
  if (!(plan.finite && std::isfinite(apex.x) && std::isfinite(apex.y))) return span;
  // The larger distance along an axis from the apex to the box: never more
  // than the distance to the box, so never more than that to the hull.
  const double d = std::max({0.0, plan.minX - apex.x, apex.x - plan.maxX, plan.minY - apex.y, apex.y - plan.maxY});
  if (!(d > 2 * kSpanMargin * (1.0 + kSpanAngleRounding))) return span;
  double lo = std::numeric_limits<double>::infinity(), hi = -lo;
  for (int k = 0; k < plan.count; ++k) {
    const CVertex2D v = plan.points[k] - apex;
    const double angle = PseudoAngle(Dot(reference, v), Cross(reference, v));
    lo = std::min(lo, angle);
    hi = std::max(hi, angle);
  }
  // Half a turn or more in angle is 2 or more here.
  if (!(hi - lo < 2.0 - kSpanAngleRounding)) return span;
  // asin x <= x pi / 2 for x in [0, 1], where asin is convex.
  const double widen = kSpanMargin / d * (std::numbers::pi / 2) + 2 * kSpanAngleRounding;
  lo -= widen;
  hi += widen;
  if (lo < -2.0 || hi > 2.0) return span;
  span = {false, lo, hi};
  return span;
}

// The reference direction in plan from P toward Q; the x axis when they
// coincide in plan.
CVertex2D PlanReference(const CVector3D& P, const CVector3D& Q) {
  const CVertex2D r{Q.x - P.x, Q.y - P.y};
  return r == CVertex2D{} ? kUnitX2D : r;
}

bool IsComposite(const CRectObstacle& face) {
  return face.m_nKind == EObstacleKind::CompositeFace || face.m_nKind == EObstacleKind::CompositeCentre;
}

// Edge k diffracts direct sound coming from the side with code `side`.
bool IsFlagged(const CRectObstacle& face, int side, int k) {
  return (side > 0 ? face.m_bLeftDiffraction[k] : face.m_bRightDiffraction[k]) != 0;
}

// E, a point of edge k's line (corners c), lies on the edge: its projection
// along the edge falls between the edge's ends.
bool IsWithinEdge(const CVector3D c[4], int k, const CVector3D& E) {
  const CVector3D& start = c[k];
  const CVector3D edge = c[(k + 1) & 3] - start;
  return Dot(E - start, edge) >= 0.0 && edge.GetLength() >= (E - start).GetLength();
}

// The unit direction from P to Q as GetClosestPointsOfLines takes it: zero
// when the two points coincide.
CVector3D LineDirection(const CVector3D& P, const CVector3D& Q) {
  CVector3D u = Q - P;
  if (Dot(u, u) == 0.0) return {};
  u.Normalize();
  return u;
}

// The point E of edge k's line (corners c, unit edge directions d) closest
// to the line through P with the unit direction u (LineDirection). False
// when either line is degenerate, the lines are parallel, or E lies beyond
// the edge's ends.
bool FindEdgePoint(const CVector3D c[4], const CVector3D d[4], int k, const CVector3D& P, const CVector3D& u,
                   CVector3D& E) {
  if (u == CVector3D() || d[k] == CVector3D()) return false;
  CVector3D closest[2];
  if (GetClosestPointsOfLinesAlong(closest, P, u, c[k], d[k]) == 0) return false;
  E = closest[1];
  return IsWithinEdge(c, k, E);
}

CDiffractionWall MakeEdge(const CRectObstacle& face, int edge, const CVector3D& E, const CVector3D& crossing,
                          const CVector3D& prev, const CVector3D& next, int crossingFlag) {
  CDiffractionWall wall;
  wall.m_pObstacle = &face;
  wall.m_ptEdge = E;
  wall.m_ptCrossing = crossing;
  wall.m_nEdge = edge;
  wall.m_bCrossing = crossingFlag;
  wall.m_ptPrev = prev;
  wall.m_ptNext = next;
  return wall;
}

// The face at a reflection end, when there is one: an edge point must lie on
// the side the face reflects on.
bool FacesReflectingSide(int kind, const CRectObstacle* face, int side, const CVector3D& E) {
  return kind != EPathPointKind::ReflectionPoint || face == nullptr || face->GetSide(E) == side;
}

// A reflection end lying on its reflector: a face in the reflector's plane
// meets the leg there, at its start, and does not block it. Only then:
// letting a coplanar neighbour through anywhere else would let every
// reflection on a wall of several faces be found twice.
bool StartsOnCoplanarReflector(int kind, const CRectObstacle* reflector, const CVector3D& P,
                               const CRectObstacle& face) {
  return kind == EPathPointKind::ReflectionPoint && reflector != nullptr && face.IsCoplanarWith(*reflector) &&
         reflector->IsOnFace(P);
}

// The blocking test. faceA and faceB are the reflecting faces at the ends
// (null where an end is no reflection point).
int IsLegBlockedBy(const CVector3D& A, const CVector3D& B, int kindA, int kindB, double touch,
                   const CObstacleFaces& obstacles, const CExcluded& excluded, const CRectObstacle* faceA = nullptr,
                   const CRectObstacle* faceB = nullptr) {
  if (kindA == EPathPointKind::Provisional || kindB == EPathPointKind::Provisional) return 0;
  CVector3D M;
  int inside = 0, sideA = 0, sideB = 0;
  const bool blocked = obstacles.AnyAlong(A, B, [&](std::size_t i) {
    const CRectObstacle& face = obstacles[i];
    if (excluded.Contains(&face)) return false;
    if (!obstacles.IntersectSegment(i, A, B, M, inside, sideA, sideB) || !inside) return false;
    // The side codes are those of the meeting test, so an end that the test
    // puts on the plane is on it here too, however rounding placed it.
    if (sideA * sideB < 0) return true;
    if ((sideA == 0 && StartsOnCoplanarReflector(kindA, faceA, A, face)) ||
        (sideB == 0 && StartsOnCoplanarReflector(kindB, faceB, B, face)))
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

// A face whose plane A-B meets beside the face, not at A: where (M) and
// from which side (s, that of A).
struct CPassedFace {
  std::size_t index = 0;
  CVector3D M;
  int s = 0;
};

// The near misses of A-B at the edges of the faces it passes beside, in
// their order.
void AddNearMissesAt(const std::vector<CPassedFace>& passed, const CVector3D& A, const CVector3D& B, int kindA,
                     int kindB, const CRectObstacle* faceA, int sideA, const CRectObstacle* faceB, int sideB,
                     double touch, const CObstacleFaces& obstacles, CDiffractionPath& route) {
  const CVector3D u = LineDirection(A, B);
  for (const auto& [f, M, s] : passed) {
    const CRectObstacle& face = obstacles[f];
    const CVector3D* c = obstacles.GetGeometry(f).corners;
    const CVector3D* d = obstacles.GetGeometry(f).edgeDirections;
    for (int i = 0; i < 4; ++i) {
      if (!IsFlagged(face, s, i)) continue;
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
      bool keep;
      if (nearerEdge) {
        // The line of sight passes nearer another edge of the face: this edge
        // counts as passed over, if sound can reach it and leave it.
        wall.m_bCrossing = 1;
        keep = !IsLegBlockedBy(A, E, kindA, EPathPointKind::DiffractionPoint, touch, obstacles,
                               CExcluded({}, {}, faceA, &face), faceA) &&
               !IsLegBlockedBy(E, B, EPathPointKind::DiffractionPoint, kindB, touch, obstacles,
                               CExcluded({}, {}, &face, faceB), nullptr, faceB);
      } else {
        keep = !IsLegBlockedBy(M, E, kindA, EPathPointKind::DiffractionPoint, touch, obstacles, CExcluded());
      }
      if (keep) route.m_nearMiss.push_back(wall);
    }
  }
}

// The faces that A-B passes beside, not excluded, in the list's order.
void AddPassedFace(const CObstacleFaces& obstacles, std::size_t f, const CVector3D& A, const CVector3D& B,
                   std::vector<CPassedFace>& passed) {
  CVector3D M;
  int inside = 0, s = 0, sideOfB = 0;
  if (obstacles.IntersectSegment(f, A, B, M, inside, s, sideOfB) && !inside && s != 0) passed.push_back({f, M, s});
}

void AddNearMisses(const CVector3D& A, const CVector3D& B, int kindA, int kindB, const CRectObstacle* faceA, int sideA,
                   const CRectObstacle* faceB, int sideB, double touch, const CObstacleFaces& obstacles,
                   const CExcluded& excluded, CDiffractionPath& route) {
  CThreadScratch<CPassedFace> passed;
  obstacles.ForEachPlaneMet(A, B, [&](std::size_t f) {
    if (!excluded.Contains(&obstacles[f])) AddPassedFace(obstacles, f, A, B, *passed);
  });
  AddNearMissesAt(*passed, A, B, kindA, kindB, faceA, sideA, faceB, sideB, touch, obstacles, route);
}

// The search of one leg's routes. The faces that A-B meets (their plane) and
// that are not excluded are gathered once; the edge loops run over them.
class CRouteSearch {
 public:
  // forEachCandidate(visit) calls visit for the faces whose plane A-B meets,
  // or for those of them that the search may need, in list order. Without
  // nearMisses, no route gets near-miss edges.
  template <class ForEachCandidate>
  CRouteSearch(const CVector3D& A, const CVector3D& B, int kindA, int kindB, const CRectObstacle* faceA, int sideA,
               const CRectObstacle* faceB, int sideB, double touch, const CObstacleFaces& obstacles,
               const CExcluded& excluded, CExcludedFaces base, int fullCheck, bool nearMisses, COnePath& node,
               ForEachCandidate forEachCandidate)
      : m_A(A),
        m_B(B),
        m_kindA(kindA),
        m_kindB(kindB),
        m_faceA(faceA),
        m_sideA(sideA),
        m_faceB(faceB),
        m_sideB(sideB),
        m_touch(touch),
        m_obstacles(obstacles),
        m_excluded(excluded),
        m_base(base),
        m_fullCheck(fullCheck != 0),
        m_nearMisses(m_fullCheck && nearMisses),
        m_node(node) {
    forEachCandidate([&](std::size_t i) {
      const CRectObstacle& face = obstacles[i];
      if (excluded.Contains(&face)) return;
      // Made in place, and taken back where the face is not met.
      CMetFace& met = m_met.emplace_back();
      // The side of A as the meeting test snaps it, as the blocking test
      // sees it: a start on the plane passes neither over nor beside.
      int sideOfB = 0;
      if (!obstacles.IntersectSegment(i, A, B, met.crossing, met.inside, met.sideOfA, sideOfB)) {
        m_met.pop_back();
        return;
      }
      // The straight route's near misses look at the same meetings.
      if (m_nearMisses && !met.inside && met.sideOfA != 0) m_passed.push_back({i, met.crossing, met.sideOfA});
      // A face in the plane of a reflector the leg starts or ends on only
      // touches the leg there.
      if ((met.sideOfA == 0 && StartsOnCoplanarReflector(kindA, faceA, A, face)) ||
          (sideOfB == 0 && StartsOnCoplanarReflector(kindB, faceB, B, face))) {
        m_met.pop_back();
        return;
      }
      met.face = &face;
      met.index = i;
      const CObstacleFaces::CGeometry& g = obstacles.GetGeometry(i);
      std::copy(g.corners, g.corners + 4, met.corners);
      if (met.sideOfA != 0) met.firstEdges = g.diffractingEdges[met.sideOfA > 0 ? 0 : 1];
      met.secondEdges = g.diffractingEdges[0] | g.diffractingEdges[1];
    });
  }

  // blocked: the blocking test's answer when it is known already.
  void AddStraightRoute(std::optional<bool> blocked) {
    if (blocked ? *blocked
                : IsLegBlockedBy(m_A, m_B, m_kindA, m_kindB, m_touch, m_obstacles, m_excluded, m_faceA, m_faceB) != 0)
      return;
    CDiffractionPath& route = m_node.m_routes.emplace_back();
    if (m_nearMisses)
      AddNearMissesAt(m_passed, m_A, m_B, m_kindA, m_kindB, m_faceA, m_sideA, m_faceB, m_sideB, m_touch, m_obstacles,
                      route);
  }

  // Routes over one edge of a face that A-B passes through (a detour: passes
  // beside).
  void AddSingleEdgeRoutes(bool detour) {
    const CVector3D u = LineDirection(m_A, m_B);
    for (const CMetFace& F : m_met) {
      if (F.inside == (detour ? 1 : 0) || F.sideOfA == 0) continue;
      for (int k = 0; k < 4; ++k) {
        if (!IsFlagged(*F.face, F.sideOfA, k)) continue;
        CVector3D E;
        if (!FindEdgePoint(F.corners, m_obstacles.GetGeometry(F.index).edgeDirections, k, m_A, u, E)) continue;
        if (detour && !OnReflectingSides(E, E)) continue;
        const CExcluded before = PieceExcluded(m_faceA, F.face, detour);
        const CExcluded after = PieceExcluded(F.face, m_faceB, detour);
        if (m_fullCheck && IsBlocked(m_A, E, m_kindA, EPathPointKind::DiffractionPoint, before, m_faceA, nullptr))
          continue;
        if (IsBlocked(E, m_B, EPathPointKind::DiffractionPoint, m_kindB, after, nullptr, m_faceB)) continue;
        if (HasRouteOver({E})) continue;
        CDiffractionPath& route = m_node.m_routes.emplace_back();
        if (m_nearMisses) {
          AddPieceNearMisses(m_A, E, m_kindA, EPathPointKind::DiffractionPoint, m_faceA, m_sideA, nullptr, 0, before,
                             route);
          AddPieceNearMisses(E, m_B, EPathPointKind::DiffractionPoint, m_kindB, nullptr, 0, m_faceB, m_sideB, after,
                             route);
        }
        route.m_crossed.push_back(MakeEdge(*F.face, k, E, F.crossing, m_A, m_B, 1));
      }
    }
  }

  // Routes over an edge of one face and then an edge of another, both met by
  // the plane of A-B (a detour: both met beside the face).
  void AddTwoEdgeRoutes(bool detour) {
    if (!m_pairsFound) FindEdgePairs();
    for (const CEdgePair& p : m_edgePairs) {
      const CMetFace& F1 = m_met[p.first];
      const CMetFace& F2 = m_met[p.second];
      if (detour && (F1.inside || F2.inside)) continue;
      if (p.overJoint) {
        CEdgeJoin scratch;
        if (const CEdgeJoin* join = m_obstacles.JoinOf(F1.index, p.j, F2.index, p.x, scratch))
          AddJointRoute(F1, p.j, F2, p.x, join->V);
      } else {
        AddTwoEdgeRoute(F1, p.j, F1.corners[p.j], F1.corners[(p.j + 1) & 3], F2, p.x, detour);
      }
    }
  }

  bool HasRoutes() const { return !m_node.m_routes.empty(); }

 private:
  struct CMetFace {
    const CRectObstacle* face = nullptr;
    std::size_t index = 0;  // of the face in the list
    CVector3D corners[4];
    CVector3D crossing;  // where A-B meets the face's plane
    int inside = 0;      // the meeting point lies on the face
    int sideOfA = 0;
    // Bit k set: edge k diffracts sound coming from A's side (it may be the
    // first edge of a route), or from either side (it may be the second).
    unsigned firstEdges = 0;
    unsigned secondEdges = 0;
  };

  // The edges of pairs of met faces over which a two-edge route may pass:
  // the route A - E1 - E2 - B is kept only when A-E2 passes through the
  // first face and E1-B through the second: so, in plan, E2 lies in a
  // direction from A in which the first face lies, and E1 in a direction
  // from B in which the second lies. Faces whose spans from A or from B do
  // not overlap give no route, and the search over their edges (an
  // iteration each) is left out: along a wall of many faces, most pairs of
  // its faces.
  //
  // The spans cost arc tangents and distances, and most pairs they leave
  // are faces that join, which the bound over their joint refuses at once.
  // So the sweep in angle order finds the pairs whose wider spans
  // (GetWidePlanSpan) overlap from A and from B, and their edges are checked
  // as they are found; the exact spans of a pair are worked out (once per
  // face) only when its edges pass those checks, and IsPair keeps exactly
  // the pairs whose spans overlap. The edges that pass are put in
  // the order of the search over all pairs: by first face and edge, then by
  // second face and edge, all in list order.
  void FindEdgePairs() {
    const std::size_t n = m_met.size();
    // Scratch kept by the thread: a leg's search needs them once. (Read
    // through references: the loops below would look each up anew.)
    thread_local std::vector<CPlanSpan> spansA, spansB;
    thread_local std::vector<CSweptSpan> faceOrder, openFaces;
    std::vector<CPlanSpan>& fromA = spansA;
    std::vector<CPlanSpan>& fromB = spansB;
    std::vector<CSweptSpan>& order = faceOrder;
    std::vector<CSweptSpan>& open = openFaces;
    fromA.resize(n);
    fromB.resize(n);
    m_spans.assign(n, {});
    // The corners' directions are worked out for the faces that need them;
    // their room is kept by the thread, only the marks are cleared.
    thread_local std::vector<CCornerDirections> cornerDirections;
    thread_local std::vector<unsigned char> cornersKnown;
    if (cornerDirections.size() < n) cornerDirections.resize(n);
    cornersKnown.assign(n, 0);
    m_cornerDirections = cornerDirections.data();
    m_cornersKnown = cornersKnown.data();
    const CVertex2D a{m_A.x, m_A.y}, b{m_B.x, m_B.y};
    const CVertex2D towardB = PlanReference(m_A, m_B), towardA = PlanReference(m_B, m_A);
    for (std::size_t i = 0; i < n; ++i) {
      const CObstacleFaces::CGeometry::CPlan& plan = m_obstacles.GetGeometry(m_met[i].index).plan;
      fromA[i] = GetWidePlanSpan(a, towardB, plan);
      fromB[i] = GetWidePlanSpan(b, towardA, plan);
    }
    auto pair = [&](std::size_t i, std::size_t k) {
      if (!Overlaps(fromB[i], fromB[k])) return;
      AddEdgePairs(i, k);
      AddEdgePairs(k, i);
    };
    order.clear();
    for (std::size_t i = 0; i < n; ++i) {
      if (!fromA[i].all) {
        order.push_back({fromA[i].lo, fromA[i].hi, i});
        continue;
      }
      // Seen in every direction from A: a pair with every other face, one
      // seen so counted once.
      for (std::size_t k = 0; k < n; ++k)
        if (k != i && !(fromA[k].all && k < i)) pair(i, k);
    }
    // Along a wall the faces usually come in angle order already, or in the
    // opposite order. (The pairs are put in an order of their own below, so
    // how spans that begin alike are ordered does not matter.)
    auto before = [](const CSweptSpan& p, const CSweptSpan& q) { return p.lo < q.lo; };
    if (!std::is_sorted(order.begin(), order.end(), before)) {
      if (std::is_sorted(order.rbegin(), order.rend(), before))
        std::reverse(order.begin(), order.end());
      else
        std::sort(order.begin(), order.end(), before);
    }
    open.clear();  // spans begun before and not yet ended
    for (const CSweptSpan& span : order) {
      std::erase_if(open, [&](const CSweptSpan& begun) { return begun.hi < span.lo; });
      for (const CSweptSpan& begun : open) pair(begun.face, span.face);
      open.push_back(span);
    }
    std::sort(m_edgePairs.begin(), m_edgePairs.end(), [](const CEdgePair& p, const CEdgePair& q) {
      return std::tie(p.first, p.j, p.second, p.x) < std::tie(q.first, q.j, q.second, q.x);
    });
    m_pairsFound = true;
  }

  // A met face's span from A as the sweep takes it.
  struct CSweptSpan {
    double lo = 0.0;
    double hi = 0.0;
    std::size_t face = 0;
  };

  // The edges of met faces a (first) and b (second) that may carry a route.
  void AddEdgePairs(std::size_t a, std::size_t b) {
    const CMetFace& F1 = m_met[a];
    const CMetFace& F2 = m_met[b];
    if (F1.sideOfA == 0 || F2.face == F1.face) return;
    CPassedEdges passed;
    // The edges in ascending order; an edge flagged on neither side can never
    // be the second edge.
    for (unsigned first = F1.firstEdges; first != 0; first &= first - 1) {
      const int j = std::countr_zero(first);
      for (unsigned second = F2.secondEdges; second != 0; second &= second - 1) {
        const int x = std::countr_zero(second);
        // No route over a point of each edge is shorter than the one over
        // their joint: where the line of sight passes through both faces,
        // sound passes over the joint, else the pair carries no route.
        if (!IsTurnedDownOverJoint(F1, j, F2, x))
          AddIfMayPassOver(a, j, b, x, false, passed);
        else if (F1.inside && F2.inside)
          AddIfMayPassOver(a, j, b, x, true, passed);
      }
    }
  }

  // What AddIfMayPassOver found of the edges of one pair of faces, each
  // test made once per edge: bit k of `known` set once edge k is looked at,
  // of `pass` when it passed. The box tests, then the tests of the
  // triangles, of the edges j of the first face seen from B and of the edges
  // x of the second face seen from A.
  struct CEdgeTest {
    unsigned known = 0, pass = 0;
    // Whether edge k passes, tested once.
    template <class Test>
    bool Passes(int k, Test&& test) {
      const unsigned bit = 1u << k;
      if ((known & bit) == 0) {
        known |= bit;
        if (test()) pass |= bit;
      }
      return (pass & bit) != 0;
    }
  };
  struct CPassedEdges {
    CEdgeTest boxFirst, boxSecond;  // the boxes of the triangles (MayMeetInsideFrom)
    CEdgeTest first, second;        // the triangles themselves (MayMeetInsideAlong)
  };

  // The exact spans of met faces a and b (GetPlanSpan from A and from B)
  // overlap from A and from B.
  bool IsPair(std::size_t a, std::size_t b) {
    const CExactSpans& sa = ExactSpans(a);
    const CExactSpans& sb = ExactSpans(b);
    return Overlaps(sa.fromA, sb.fromA) && Overlaps(sa.fromB, sb.fromB);
  }

  struct CExactSpans {
    bool known = false;
    CPlanSpan fromA, fromB;
  };

  const CExactSpans& ExactSpans(std::size_t i) {
    CExactSpans& spans = m_spans[i];
    if (!spans.known) {
      spans.fromA = GetPlanSpan({m_A.x, m_A.y}, PlanReference(m_A, m_B), m_met[i].corners);
      spans.fromB = GetPlanSpan({m_B.x, m_B.y}, PlanReference(m_B, m_A), m_met[i].corners);
      spans.known = true;
    }
    return spans;
  }

  // The checks of AddTwoEdgeRoute that come before the search of the edge
  // points and need nothing but the edges, in two parts: the route over edge
  // j of the first face and edge x of the second cannot be kept when the
  // bound over their joint turns it down (IsTurnedDownOverJoint), or else
  // when the boxes of AddIfMayPassOver lie apart.
  //
  // Edges that join are the most (along a wall, every pair of neighbours
  // gives two, one each way round, that join at the same corner), so the
  // bound over the joint comes first: where it holds clearly, without the
  // directions to and from the joint, else from directions found once per
  // corner; few pairs of edges get further, so the rest, and IsPair, are
  // kept out of the loop over the edges.
  bool IsTurnedDownOverJoint(const CMetFace& F1, int j, const CMetFace& F2, int x) {
    CEdgeJoin scratch;
    const CEdgeJoin* join = m_obstacles.JoinOf(F1.index, j, F2.index, x, scratch);
    if (join == nullptr || !join->meetsAtV) return false;
    const CVector3D& u = m_obstacles.GetGeometry(F1.index).edgeDirections[j];
    const CVector3D& v = m_obstacles.GetGeometry(F2.index).edgeDirections[x];
    if (!m_joinKnown || !(join->V == m_joinV)) {
      m_joinEnds = GetJoinEnds(m_A, m_B, join->V);
      m_joinV = join->V;
      m_joinKnown = true;
      m_directionsKnown = false;
    }
    if (IsClearlyNoRouteShorterThanOverJoin(m_joinEnds, *join, u, v)) return true;
    if (!m_directionsKnown) {
      m_joinDirections = GetJoinDirections(m_A, m_B, join->V);
      m_directionsKnown = true;
    }
    return IsNoRouteShorterThanOverJoin(m_joinDirections, *join, u, v);
  }

  // Keeps edge j of met face a and edge x of met face b when the checks pass
  // and the faces' spans overlap (IsPair). The route passes through the first
  // face from A to a point of the second edge, and through the second face
  // from a point of the first edge to B (AddTwoEdgeRoute tests it): faces far
  // from those triangles give none, and the search of the edge points is
  // left out; so is the search where it would give up at once (the length
  // falls all over both edges, FallsAlongBothSegments). The checks of one
  // edge hold for every edge of the other face, so each is made once per
  // pair of faces (passed).
  [[gnu::noinline]] void AddIfMayPassOver(std::size_t a, int j, std::size_t b, int x, bool overJoint,
                                          CPassedEdges& passed) {
    const CMetFace& F1 = m_met[a];
    const CMetFace& F2 = m_met[b];
    const CVector3D& j0 = F1.corners[j];
    const CVector3D& j1 = F1.corners[(j + 1) & 3];
    const CVector3D& x0 = F2.corners[x];
    const CVector3D& x1 = F2.corners[(x + 1) & 3];
    if (!passed.boxSecond.Passes(x, [&] { return m_obstacles.MayMeetInsideFrom(F1.index, m_A, x0, x1); })) return;
    if (!passed.boxFirst.Passes(j, [&] { return m_obstacles.MayMeetInsideFrom(F2.index, m_B, j0, j1); })) return;
    // Where the line of sight passes through both faces, a route over their
    // joint needs neither meeting below, and the search of the edge points
    // may end there; else that search alone can keep the pair, and one that
    // gives up at once is left out here.
    if (!(F1.inside && F2.inside)) {
      if (IsFallingAlongBoth(a, j, b, x)) return;
      if (!passed.second.Passes(x, [&] { return m_obstacles.MayMeetInsideAlong(F1.index, m_A, x0, x1); })) return;
      if (!passed.first.Passes(j, [&] { return m_obstacles.MayMeetInsideAlong(F2.index, m_B, j0, j1); })) return;
    }
    if (IsPair(a, b)) m_edgePairs.push_back({a, j, b, x, overJoint});
  }

  // The unit directions from A to each corner of met face i and from each
  // to B, worked out once per face while the pairs are found; usable is
  // false where a corner lies on A or B.
  struct CCornerDirections {
    bool usable = false;
    CVector3D fromA[4], toB[4];
  };

  const CCornerDirections& CornerDirections(std::size_t i) {
    CCornerDirections& d = m_cornerDirections[i];
    if (m_cornersKnown[i] == 0) {
      m_cornersKnown[i] = 1;
      d.usable = true;
      for (int k = 0; k < 4; ++k)
        d.usable = GetDirectionToOrFrom(m_A, m_met[i].corners[k], d.fromA[k]) &&
                   GetDirectionToOrFrom(m_met[i].corners[k], m_B, d.toB[k]) && d.usable;
    }
    return d;
  }

  // FallsAlongBothSegments for edge j of met face a and edge x of met face
  // b: the search of their edge points gives up at once.
  bool IsFallingAlongBoth(std::size_t a, int j, std::size_t b, int x) {
    const CCornerDirections& da = CornerDirections(a);
    const CCornerDirections& db = CornerDirections(b);
    if (!da.usable || !db.usable) return false;
    const CVector3D& u = m_obstacles.GetGeometry(m_met[a].index).edgeDirections[j];
    const CVector3D& v = m_obstacles.GetGeometry(m_met[b].index).edgeDirections[x];
    return FallsAlongBothSegments(Dot(u, da.fromA[j]), Dot(u, da.fromA[(j + 1) & 3]), Dot(v, db.toB[(x + 1) & 3]),
                                  Dot(v, db.toB[x]), u, v);
  }

  void AddTwoEdgeRoute(const CMetFace& F1, int j, const CVector3D& j0, const CVector3D& j1, const CMetFace& F2, int x,
                       bool detour) {
    const CVector3D& x0 = F2.corners[x];
    const CVector3D& x1 = F2.corners[(x + 1) & 3];
    // The edge points of the shortest route over the two edge lines (the
    // pair passed the box checks of AddIfMayPassOver); each must lie on its
    // edge.
    CVector3D E1, E2;
    if (!FindShortestTwoEdgePointsOnSegments(m_A, m_B, j0, j1, x0, x1, E1, E2) || !IsWithinEdge(F1.corners, j, E1) ||
        !IsWithinEdge(F2.corners, x, E2)) {
      // Edges that join, of faces the line of sight passes through: the
      // shortest route over them may pass their joint.
      if (detour || !F1.inside || !F2.inside) return;
      CEdgeJoin scratch;
      const CEdgeJoin* join = m_obstacles.JoinOf(F1.index, j, F2.index, x, scratch);
      if (join == nullptr || !join->meetsAtV) return;
      FindShortestRouteOverSegments(m_A, m_B, j0, j1, x0, x1, E1, E2);
      if ((E1 - join->V).GetLength() < kSameEdgePoint && (E2 - join->V).GetLength() < kSameEdgePoint)
        AddJointRoute(F1, j, F2, x, join->V);
      return;
    }
    const int s2 = E1.GetPlaneSide(F2.corners[0], F2.corners[1], F2.corners[2]);
    if (s2 == 0 || !IsFlagged(*F2.face, s2, x)) return;
    if (detour && !OnReflectingSides(E1, E2)) return;
    CVector3D M1, M2;
    int inside1 = 0, inside2 = 0;
    if (!m_obstacles.IntersectSegment(F1.index, m_A, E2, M1, inside1) || !inside1) return;
    if (!m_obstacles.IntersectSegment(F2.index, E1, m_B, M2, inside2) || !inside2) return;
    const CExcluded before = PieceExcluded(m_faceA, F1.face, detour);
    const CExcluded between = PieceExcluded(F1.face, F2.face, detour);
    const CExcluded after = PieceExcluded(F2.face, m_faceB, detour);
    constexpr int kEdge = EPathPointKind::DiffractionPoint;
    if (m_fullCheck && IsBlocked(m_A, E1, m_kindA, kEdge, before, m_faceA, nullptr)) return;
    if (IsBlocked(E1, E2, kEdge, kEdge, between, nullptr, nullptr) ||
        IsBlocked(E2, m_B, kEdge, m_kindB, after, nullptr, m_faceB))
      return;
    if (HasRouteOver({E1, E2})) return;
    CDiffractionPath& route = m_node.m_routes.emplace_back();
    if (m_nearMisses) {
      AddPieceNearMisses(m_A, E1, m_kindA, kEdge, m_faceA, m_sideA, nullptr, 0, before, route);
      AddPieceNearMisses(E1, E2, kEdge, kEdge, nullptr, 0, nullptr, 0, between, route);
      AddPieceNearMisses(E2, m_B, kEdge, m_kindB, nullptr, 0, m_faceB, m_sideB, after, route);
    }
    route.m_crossed.push_back(MakeEdge(*F1.face, j, E1, M1, m_A, E2, 1));
    route.m_crossed.push_back(MakeEdge(*F2.face, x, E2, M2, E1, m_B, 1));
  }

  // The route over the joint V of edge j of the first face and edge x of
  // the second, faces that the line of sight passes through, where it is the
  // shortest route over points of both edges: it passes both edges at one
  // point, E1 = E2 = V, from A's side of both faces.
  void AddJointRoute(const CMetFace& F1, int j, const CMetFace& F2, int x, const CVector3D& V) {
    if (F2.sideOfA == 0 || !IsFlagged(*F2.face, F2.sideOfA, x)) return;
    const CExcluded before = PieceExcluded(m_faceA, F1.face, false);
    const CExcluded after = PieceExcluded(F2.face, m_faceB, false);
    constexpr int kEdge = EPathPointKind::DiffractionPoint;
    if (m_fullCheck && IsBlocked(m_A, V, m_kindA, kEdge, before, m_faceA, nullptr)) return;
    if (IsBlocked(V, m_B, kEdge, m_kindB, after, nullptr, m_faceB)) return;
    if (HasRouteOver({V, V})) return;
    CDiffractionPath& route = m_node.m_routes.emplace_back();
    if (m_nearMisses) {
      AddPieceNearMisses(m_A, V, m_kindA, kEdge, m_faceA, m_sideA, nullptr, 0, before, route);
      AddPieceNearMisses(V, m_B, kEdge, m_kindB, nullptr, 0, m_faceB, m_sideB, after, route);
    }
    // The legs meet each face's plane at V.
    route.m_crossed.push_back(MakeEdge(*F1.face, j, V, V, m_A, V, 1));
    route.m_crossed.push_back(MakeEdge(*F2.face, x, V, V, V, m_B, 1));
  }

  // A route over the same edge points is in the node already. A line of
  // sight through the joint of two faces of one wall line meets both, and
  // both give the route over the shared edge point: it is one route.
  bool HasRouteOver(std::initializer_list<CVector3D> points) const {
    return std::any_of(m_node.m_routes.begin(), m_node.m_routes.end(), [&](const CDiffractionPath& route) {
      if (route.m_crossed.size() != points.size()) return false;
      auto edge = route.m_crossed.begin();
      for (const CVector3D& E : points)
        if ((edge++->m_ptEdge - E).GetLength() > kSameEdgePoint) return false;
      return true;
    });
  }

  // Detour edge points must face the reflecting sides of the faces at
  // reflection ends: first the one after A, last the one before B.
  bool OnReflectingSides(const CVector3D& first, const CVector3D& last) const {
    return FacesReflectingSide(m_kindA, m_faceA, m_sideA, first) &&
           FacesReflectingSide(m_kindB, m_faceB, m_sideB, last);
  }

  // The faces left out on one piece of a route: the two faces at its ends,
  // and, except for detours, the composite faces of the leg.
  CExcluded PieceExcluded(const CRectObstacle* one, const CRectObstacle* two, bool detour) const {
    return CExcluded(detour ? CExcludedFaces() : m_base, {}, one, two);
  }

  // faceP and faceQ: the reflecting faces at P and Q when they are the
  // leg's reflection ends.
  bool IsBlocked(const CVector3D& P, const CVector3D& Q, int kindP, int kindQ, const CExcluded& excluded,
                 const CRectObstacle* faceP, const CRectObstacle* faceQ) const {
    return IsLegBlockedBy(P, Q, kindP, kindQ, m_touch, m_obstacles, excluded, faceP, faceQ) != 0;
  }

  void AddPieceNearMisses(const CVector3D& P, const CVector3D& Q, int kindP, int kindQ, const CRectObstacle* faceP,
                          int sideP, const CRectObstacle* faceQ, int sideQ, const CExcluded& excluded,
                          CDiffractionPath& route) const {
    AddNearMisses(P, Q, kindP, kindQ, faceP, sideP, faceQ, sideQ, m_touch, m_obstacles, excluded, route);
  }

  const CVector3D& m_A;
  const CVector3D& m_B;
  int m_kindA;
  int m_kindB;
  const CRectObstacle* m_faceA;
  int m_sideA;
  const CRectObstacle* m_faceB;
  int m_sideB;
  double m_touch;
  const CObstacleFaces& m_obstacles;
  const CExcluded& m_excluded;
  CExcludedFaces m_base;
  bool m_fullCheck;
  bool m_nearMisses;
  COnePath& m_node;
  CThreadScratch<CMetFace> m_metList;
  std::vector<CMetFace>& m_met = *m_metList;
  CThreadScratch<CPassedFace> m_passedList;
  std::vector<CPassedFace>& m_passed = *m_passedList;  // for the straight route's near misses
  // The edges over which two-edge routes may pass (m_met indices, found on
  // first use).
  struct CEdgePair {
    std::size_t first;
    int j;
    std::size_t second;
    int x;
    bool overJoint;  // the route passes the edges' joint
  };
  CThreadScratch<CEdgePair> m_edgePairList;
  std::vector<CEdgePair>& m_edgePairs = *m_edgePairList;
  // What the bound over the joint read last of the ends, its V, and the
  // directions to and from V where they were needed.
  CJoinEnds m_joinEnds;
  CJoinDirections m_joinDirections;
  CVector3D m_joinV;
  bool m_joinKnown = false;
  bool m_directionsKnown = false;
  // The exact spans of the met faces worked out so far.
  CThreadScratch<CExactSpans> m_spanList;
  std::vector<CExactSpans>& m_spans = *m_spanList;
  // The directions from A and to B of the met faces' corners, and which are
  // worked out (FindEdgePairs lends them).
  CCornerDirections* m_cornerDirections = nullptr;
  unsigned char* m_cornersKnown = nullptr;
  bool m_pairsFound = false;
};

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

// The faces a search of a leg leaves out: those given, and the composite
// barriers' faces of CollectCompositeFaces (usually none, and then nothing
// is allocated).
struct CLeftOut {
  CLeftOut(const CObstacleFaces& obstacles, CExcludedFaces excluded, const CRectObstacle* faceA,
           const CRectObstacle* faceB)
      : composite(CompositeFaces(obstacles, faceA, faceB)), all(excluded, composite) {}
  CLeftOut(const CLeftOut&) = delete;
  CLeftOut& operator=(const CLeftOut&) = delete;

  static std::vector<const CRectObstacle*> CompositeFaces(const CObstacleFaces& obstacles, const CRectObstacle* faceA,
                                                          const CRectObstacle* faceB) {
    std::vector<const CRectObstacle*> faces;
    CollectCompositeFaces(obstacles, faceA, faceB, faces);
    return faces;
  }

  std::vector<const CRectObstacle*> composite;
  CExcluded all;  // both
};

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
    if (w == CVector3D() || (!IsFlagged(obstacles[i], 1, k) && !IsFlagged(obstacles[i], -1, k))) continue;
    const CVector3D& o = g.corners[k];
    if (GetShortestRouteOverSegment(A, B, o, w, (g.corners[(k + 1) & 3] - o).GetLength()) <= length) return true;
  }
  return false;
}

// FindDiffractionRoutes with the faces it leaves out gathered, and the
// blocking test's answer when it is known already. With overOneKnown, the
// search of the routes over one edge of a face A-B passes through has been
// made with the same faces left out and found none.
int FindAllRoutes(const CVector3D& A, const CVector3D& B, int kindA, int kindB, const CRectObstacle* faceA, int sideA,
                  const CRectObstacle* faceB, int sideB, double touch, const CObstacleFaces& obstacles,
                  const CLeftOut& out, int fullCheck, std::optional<bool> blocked, COnePath& node,
                  bool overOneKnown = false) {
  CRouteSearch search(A, B, kindA, kindB, faceA, sideA, faceB, sideB, touch, obstacles, out.all, out.composite,
                      fullCheck, true, node, [&](auto visit) { obstacles.ForEachPlaneMet(A, B, visit); });
  search.AddStraightRoute(blocked);
  if (!overOneKnown) search.AddSingleEdgeRoutes(false);
  search.AddTwoEdgeRoutes(false);
  if (!search.HasRoutes()) {
    search.AddSingleEdgeRoutes(true);
    search.AddTwoEdgeRoutes(true);
  }
  return search.HasRoutes() ? 1 : 0;
}

}  // namespace

double GetFocalReach(const CVector3D& A, const CVector3D& B, double length) {
  const double d = (B - A).GetLength();
  // Across the axis the spheroid reaches its half minor axis; beyond an end
  // no farther than length - |A B|.
  const double across = std::sqrt(std::max(0.0, 0.25 * (length * length - d * d)));
  return std::max(across, length - d) * (1 + 1e-9) + kBoxSlack;
}

int IsLegBlocked(const CVector3D& A, const CVector3D& B, int kindA, int kindB, double touch,
                 const CObstacleFaces& obstacles, CExcludedFaces excluded) {
  return IsLegBlockedBy(A, B, kindA, kindB, touch, obstacles, CExcluded(excluded));
}

int AddNonCrossingDiffractions(const CVector3D& A, const CVector3D& B, int kindA, int kindB, const CRectObstacle* faceA,
                               int sideA, const CRectObstacle* faceB, int sideB, double touch,
                               const CObstacleFaces& obstacles, CExcludedFaces excluded, CDiffractionPath& route) {
  AddNearMisses(A, B, kindA, kindB, faceA, sideA, faceB, sideB, touch, obstacles, CExcluded(excluded), route);
  return 1;
}

int FindDiffractionRoutes(const CVector3D& A, const CVector3D& B, int kindA, int kindB, const CRectObstacle* faceA,
                          int sideA, const CRectObstacle* faceB, int sideB, double touch,
                          const CObstacleFaces& obstacles, CExcludedFaces excluded, int fullCheck, COnePath& node) {
  const CLeftOut out(obstacles, excluded, faceA, faceB);
  return FindAllRoutes(A, B, kindA, kindB, faceA, sideA, faceB, sideB, touch, obstacles, out, fullCheck, std::nullopt,
                       node);
}

int FindDetourRoutes(const CVector3D& A, const CVector3D& B, int kindA, int kindB, const CRectObstacle* faceA,
                     int sideA, const CRectObstacle* faceB, int sideB, double touch, const CObstacleFaces& obstacles,
                     CExcludedFaces excluded, int fullCheck, COnePath& node) {
  const CExcluded all(excluded);
  CRouteSearch search(A, B, kindA, kindB, faceA, sideA, faceB, sideB, touch, obstacles, all, {}, fullCheck, true, node,
                      [&](auto visit) { obstacles.ForEachPlaneMet(A, B, visit); });
  search.AddSingleEdgeRoutes(true);
  search.AddTwoEdgeRoutes(true);
  return search.HasRoutes() ? 1 : 0;
}

namespace {

// The routes of a leg that decide where its shortest diffracted route
// touches it: those over one edge of a face A-B passes through and, of those
// over two edges, at least every one that is shorter than all of them; none
// with near-miss edges. Where no route over one edge exists, the node gets
// the routes of FindDiffractionRoutes, and with a full check no longer
// counts as holding deciding routes only; out holds the faces it leaves out,
// blocked the blocking test's answer.
int FindShortestDiffractedRoutes(const CVector3D& A, const CVector3D& B, int kindA, int kindB,
                                 const CRectObstacle* faceA, int sideA, const CRectObstacle* faceB, int sideB,
                                 double touch, const CObstacleFaces& obstacles, const CLeftOut& out, int fullCheck,
                                 bool blocked, COnePath& node) {
  // The faces that A-B may meet inside, which the routes over one edge of a
  // face it passes through need; they come before every two-edge route.
  const std::size_t before = node.m_routes.size();
  {
    CSpaceBox along;
    along.Add(A);
    along.Add(B);
    const CSpaceBox::CSegment segment(A, B);
    CRouteSearch search(A, B, kindA, kindB, faceA, sideA, faceB, sideB, touch, obstacles, out.all, out.composite,
                        fullCheck, false, node, [&](auto visit) {
                          ForEachPlaneMetReaching(obstacles, along, A, B, [&](std::size_t i) {
                            // A meeting point on the face lies within its reach,
                            // so A-B meets the reach (up to the rounding of the
                            // point).
                            if (obstacles.GetGeometry(i).reach.NearSegment(segment)) visit(i);
                          });
                        });
    search.AddSingleEdgeRoutes(false);
  }
  if (node.m_routes.size() == before) {
    if (fullCheck != 0) node.m_bDecidingRoutes = 0;
    // The faces met inside are among those searched above, in the same
    // order: the full search would find no route over one edge either.
    return FindAllRoutes(A, B, kindA, kindB, faceA, sideA, faceB, sideB, touch, obstacles, out, fullCheck, blocked,
                         node, true);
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
  CRouteSearch search(A, B, kindA, kindB, faceA, sideA, faceB, sideB, touch, obstacles, out.all, out.composite,
                      fullCheck, false, node, [&](auto visit) {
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

int FindDecidingRoutes(const CVector3D& A, const CVector3D& B, int kindA, int kindB, const CRectObstacle* faceA,
                       int sideA, const CRectObstacle* faceB, int sideB, double touch, const CObstacleFaces& obstacles,
                       CExcludedFaces excluded, int fullCheck, COnePath& node) {
  const CLeftOut out(obstacles, excluded, faceA, faceB);
  // An open leg: the straight route comes first, and the shortest route
  // touches the leg's ends, whatever other routes there are.
  if (!IsLegBlockedBy(A, B, kindA, kindB, touch, obstacles, out.all, faceA, faceB)) {
    node.m_routes.emplace_back();
    return 1;
  }
  return FindShortestDiffractedRoutes(A, B, kindA, kindB, faceA, sideA, faceB, sideB, touch, obstacles, out, fullCheck,
                                      true, node);
}

int FindTracingRoutes(const CVector3D& A, const CVector3D& B, int kindA, int kindB, const CRectObstacle* faceA,
                      int sideA, const CRectObstacle* faceB, int sideB, double touch, const CObstacleFaces& obstacles,
                      CExcludedFaces excluded, int fullCheck, COnePath& node) {
  const CLeftOut out(obstacles, excluded, faceA, faceB);
  // An open leg from a fixed start keeps its straight route, and whether any
  // other route exists takes them all. (A provisional end blocks nothing.)
  const bool provisional = kindA == EPathPointKind::Provisional || kindB == EPathPointKind::Provisional;
  const bool blocked = IsLegBlockedBy(A, B, kindA, kindB, touch, obstacles, out.all, faceA, faceB) != 0;
  if (!provisional && !blocked)
    return FindAllRoutes(A, B, kindA, kindB, faceA, sideA, faceB, sideB, touch, obstacles, out, fullCheck, false,
                         node);
  return FindShortestDiffractedRoutes(A, B, kindA, kindB, faceA, sideA, faceB, sideB, touch, obstacles, out, fullCheck,
                                      blocked, node);
}
