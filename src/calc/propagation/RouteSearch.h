#pragma once
// The parts of a leg's route search that its files share: the edge helpers,
// the blocking test and the near misses of a leg or a piece of a route
// (LegBlocking.cpp), and the search of one leg's routes, CRouteSearch:
// its routes over one edge and the building of routes (RouteSearch.cpp) and
// the pairs of edges a two-edge route may pass over, with the tests of where
// two faces lie along the leg (RouteEdgePairs.cpp).
// DiffractionRoutes.cpp puts them together into the searches of
// DiffractionRoutes.h. Nothing outside these files includes this one but
// their tests.

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <limits>
#include <optional>
#include <vector>

#include "calc/propagation/DiffractionRoutes.h"
#include "calc/propagation/ThreadScratch.h"
#include "calc/propagation/TwoEdgeRoute.h"
#include "model/Vertex2D.h"

namespace route_search {

// Edge points closer than this are the same point [m].
inline constexpr double kSameEdgePoint = 1e-6;

// A line of sight that meets a face's plane this near a corner of the face
// in plan passes through the corner, whichever of two faces joined there the faces'
// margins take it through [m]: twice the most by which a point a face test
// takes for the face's may lie outside it.
inline constexpr double kThroughJoint = 0.01;
// An edge point lies buried in another face when it lies in its plane and
// farther than this inside its outline (the faces' margin) [m].
inline constexpr double kBuriedMargin = 0.001;

// The directions in plan from a leg end toward the points of a face: angles
// from a reference direction, lo to hi, or every direction (all).
struct CPlanSpan {
  bool all = true;
  double lo = 0.0;
  double hi = 0.0;
};

// The reference direction in plan from P toward Q; the x axis when they
// coincide in plan.
inline CVertex2D PlanReference(const CVector3D& P, const CVector3D& Q) {
  const CVertex2D r{Q.x - P.x, Q.y - P.y};
  return r == CVertex2D{} ? kUnitX2D : r;
}

inline bool IsComposite(const CRectObstacle& face) {
  return face.m_nKind == EObstacleKind::CompositeFace || face.m_nKind == EObstacleKind::CompositeCentre;
}

// Edge k of the face diffracts direct sound coming from the side with code
// `side`.
inline bool DiffractsFrom(const CRectObstacle& face, int side, int k) {
  return (side > 0 ? face.m_bLeftDiffraction[k] : face.m_bRightDiffraction[k]) != 0;
}

// E, a point of edge k's line (corners c), lies on the edge: its projection
// along the edge falls between the edge's ends.
inline bool IsWithinEdge(const CVector3D c[4], int k, const CVector3D& E) {
  const CVector3D& start = c[k];
  const CVector3D edge = c[(k + 1) & 3] - start;
  return Dot(E - start, edge) >= 0.0 && edge.GetLength() >= (E - start).GetLength();
}

// The unit direction from P to Q as GetClosestPointsOfLines takes it: zero
// when the two points coincide.
inline CVector3D LineDirection(const CVector3D& P, const CVector3D& Q) {
  CVector3D u = Q - P;
  if (Dot(u, u) == 0.0) return {};
  u.Normalize();
  return u;
}

// The point E of edge k's line (corners c, unit edge directions d) closest
// to the line through P with the unit direction u (LineDirection). False
// when either line is degenerate or the lines are parallel; E may lie
// beyond the edge's ends.
inline bool FindEdgeLinePoint(const CVector3D c[4], const CVector3D d[4], int k, const CVector3D& P,
                              const CVector3D& u, CVector3D& E) {
  if (u == CVector3D() || d[k] == CVector3D()) return false;
  CVector3D closest[2];
  if (GetClosestPointsOfLinesAlong(closest, P, u, c[k], d[k]) == 0) return false;
  E = closest[1];
  return true;
}

// The same, false also when E lies beyond the edge's ends.
inline bool FindEdgePoint(const CVector3D c[4], const CVector3D d[4], int k, const CVector3D& P, const CVector3D& u,
                          CVector3D& E) {
  return FindEdgeLinePoint(c, d, k, P, u, E) && IsWithinEdge(c, k, E);
}

inline CDiffractionWall MakeEdge(const CRectObstacle& face, int edge, const CVector3D& E, const CVector3D& crossing,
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
inline bool FacesReflectingSide(int kind, const CRectObstacle* face, int side, const CVector3D& E) {
  return kind != EPathPointKind::ReflectionPoint || face == nullptr || face->GetSide(E) == side;
}

// A reflection end lying on its reflector: a face in the reflector's plane
// meets the leg there, at its start, and does not block it. Only then:
// letting a coplanar neighbour through anywhere else would let every
// reflection on a wall of several faces be found twice.
inline bool StartsOnCoplanarReflector(int kind, const CRectObstacle* reflector, const CVector3D& P,
                                      const CRectObstacle& face) {
  return kind == EPathPointKind::ReflectionPoint && reflector != nullptr && face.IsCoplanarWith(*reflector) &&
         reflector->IsOnFace(P);
}

// The blocking test of a leg or a piece of a route: whether a face it does
// not leave out blocks it (faceA and faceB are the reflecting faces at its
// ends, null where an end is no reflection point).
int IsBlocked(const CRouteLeg& piece);

// A face whose plane A-B meets beside the face, not at A: where (M) and
// from which side (s, that of A).
struct CPassedFace {
  std::size_t index = 0;
  CVector3D M;
  int s = 0;
};

// The near misses of the leg's straight route at the edges of the faces it
// passes beside (passed, in their order). The leg's excluded list is not
// read.
void AddNearMissesAt(const std::vector<CPassedFace>& passed, const CRouteLeg& leg, CDiffractionPath& route);

// The near misses of a leg or a piece of a route, leaving out its excluded
// faces.
void AddNearMisses(const CRouteLeg& piece, CDiffractionPath& route);

// A closed interval of values; empty while lo > hi.
struct CInterval {
  double lo = std::numeric_limits<double>::infinity();
  double hi = -std::numeric_limits<double>::infinity();
  void Add(double v) {
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  bool Meets(const CInterval& other) const { return lo <= other.hi && other.lo <= hi; }
  CInterval Widened(double d) const { return {lo - d, hi + d}; }
};

// Ratios of two quantities over a range of points: lo to hi, or every
// ratio (all).
struct CRatioRange {
  bool all = true;
  double lo = 0.0;
  double hi = 0.0;
  bool Meets(const CRatioRange& other) const { return all || other.all || (lo <= other.hi && other.lo <= hi); }
};

// How far the ranges of CLegAxes are widened for what they must hold [m]:
// a meeting point computed inside a face lies within its reach, and the
// exact point of the segment it stands for within far less than this; so
// does an edge point computed on an edge's line, and the rounding of the
// dot products of coordinates of some kilometres is smaller still.
inline constexpr double kAlongSlack = 1e-6;

// Where a face lies along a leg A-B, for the test of a pair of faces before
// their edges are looked at. Along the leg t(X) = (X - A).u for the unit
// direction u from A to B, and across it h(X) = (X - A).n for a unit n
// square to u; from B, t_B(X) = (B - X).u and h_B(X) = h(X) - h(B).
struct CAlongLeg {
  CInterval reachT, reachH;    // t and h over the face's reach
  CInterval firstT, firstH;    // over its first edges
  CInterval secondT, secondH;  // over its second edges
  // The ratios, worked out when first asked for (CLegAxes::MayPassThroughBoth).
  bool ratiosKnown = false;
  CRatioRange reachFromA;   // h / t over its reach
  CRatioRange reachFromB;   // h_B / t_B over its reach
  CRatioRange secondFromA;  // h / t over its second edges
  CRatioRange firstFromB;   // h_B / t_B over its first edges
};

// The axes of a leg, and the test of two faces where they lie along it.
class CLegAxes {
 public:
  CLegAxes() = default;
  CLegAxes(const CVector3D& A, const CVector3D& B);
  // Where a face with the given reach and corners lies, its first and
  // second edges those of the bits given (bit k: edge k, from corner k to
  // corner k + 1).
  CAlongLeg Locate(const CSpaceBox& reach, const CVector3D corners[4], unsigned firstEdges,
                   unsigned secondEdges) const;
  // False when no route A - E1 - E2 - B over a point E1 of a first edge of
  // the first face and E2 of a second edge of the second can have A - E2
  // meet the first face at M1 within its reach and E1 - B meet the second
  // at M2 within its reach. A point M of the segment from A to E is A +
  // s (E - A) for some s in [0, 1], so t(M) = s t(E) and h(M) = s h(E):
  // t(M1) lies between 0 and t(E2) and, where t keeps its sign, M1 has the
  // ratio h / t of E2; likewise t(M2) lies between t(E1) and the length of
  // the leg, with the ratio h_B / t_B of E1. A route over the faces' joint V
  // passes with M1 = E2 = V and M2 = E1 = V. Along a long leg, faces that
  // both lie below it, or both above it, pass mostly where they lie alike
  // along it.
  bool MayPassThroughBoth(CAlongLeg& first, CAlongLeg& second) const;

 private:
  void FindRatios(CAlongLeg& l) const;

  CVector3D m_along, m_across;
  double m_length = 0.0;
  double m_alongOfA = 0.0, m_acrossOfA = 0.0;  // -A.u and -A.n
  double m_acrossOfB = 0.0;                     // h(B)
};

// Some point of one of the edges of `edges` (bit k: from corner c[k] to
// c[k + 1]) may lie on the plane of the face of geometry g, as the meeting
// test snaps it, or on the side opposite to the side with code `side`: a
// segment to it from a point on that side may meet the plane. An edge
// point computed on an edge lies off it by far less than kAlongSlack.
bool MayReachPlane(const CObstacleFaces::CGeometry& g, int side, const CVector3D c[4], unsigned edges);

// The search of one leg's routes. The faces that A-B meets (their plane) and
// that are not excluded are gathered once; the edge loops run over them.
class CRouteSearch {
 public:
  // forEachCandidate(visit) calls visit for the faces whose plane A-B meets,
  // or for those of them that the search may need, in list order. The leg's
  // excluded faces are every face to leave out, base those of them that the
  // pieces of a route, not a detour's, leave out too. Without nearMisses, no
  // route gets near-miss edges.
  template <class ForEachCandidate>
  CRouteSearch(const CRouteLeg& leg, CExcludedFaces::CList base, int fullCheck, bool nearMisses, COnePath& node,
               ForEachCandidate forEachCandidate)
      : m_leg(leg),
        m_base(base),
        m_fullCheck(fullCheck != 0),
        m_nearMisses(m_fullCheck && nearMisses),
        m_node(node) {
    forEachCandidate([&](std::size_t i) { AddCandidate(i); });
  }

  // blocked: the blocking test's answer when it is known already.
  void AddStraightRoute(std::optional<bool> blocked);

  // Routes over one edge of a face that A-B passes through (a detour: passes
  // beside).
  void AddSingleEdgeRoutes(bool detour);

  // Routes over an edge of one face and then an edge of another, both met by
  // the plane of A-B (a detour: both met beside the face).
  void AddTwoEdgeRoutes(bool detour);

  bool HasRoutes() const { return !m_node.m_routes.empty(); }

 private:
  struct CMetFace {
    const CRectObstacle* face = nullptr;
    std::size_t index = 0;  // of the face in the list
    CVector3D corners[4];
    CVector3D crossing;  // where A-B meets the face's plane
    int inside = 0;      // the meeting point lies on the face
    int sideOfA = 0;
    int sideOfB = 0;
    // Bit k set: edge k diffracts sound coming from A's side (it may be the
    // first edge of a route), or from either side (it may be the second).
    unsigned firstEdges = 0;
    unsigned secondEdges = 0;
  };

  // Face i as a candidate: kept among the met faces when A-B meets its plane
  // and it is not left out. (Inline: made for every face the leg meets.)
  [[gnu::always_inline]] void AddCandidate(std::size_t i) {
    const CRectObstacle& face = m_leg.obstacles[i];
    if (m_leg.excluded.Contains(&face)) return;
    // Made in place, and taken back where the face is not met.
    CMetFace& met = m_met.emplace_back();
    // The sides of A and B as the meeting test snaps them, as the blocking
    // test sees them: a start on the plane passes neither over nor beside.
    if (!m_leg.obstacles.IntersectSegment(i, m_leg.A, m_leg.B, met.crossing, met.inside, met.sideOfA, met.sideOfB)) {
      m_met.pop_back();
      return;
    }
    // The straight route's near misses look at the same meetings.
    if (m_nearMisses && !met.inside && met.sideOfA != 0) m_passed.push_back({i, met.crossing, met.sideOfA});
    // A face in the plane of a reflector the leg starts or ends on only
    // touches the leg there.
    if ((met.sideOfA == 0 && StartsOnCoplanarReflector(m_leg.kindA, m_leg.faceA, m_leg.A, face)) ||
        (met.sideOfB == 0 && StartsOnCoplanarReflector(m_leg.kindB, m_leg.faceB, m_leg.B, face))) {
      m_met.pop_back();
      return;
    }
    met.face = &face;
    met.index = i;
    const CObstacleFaces::CGeometry& g = m_leg.obstacles.GetGeometry(i);
    std::copy(g.corners, g.corners + 4, met.corners);
    if (met.sideOfA != 0) met.firstEdges = g.diffractingEdges[met.sideOfA > 0 ? 0 : 1];
    met.secondEdges = g.diffractingEdges[0] | g.diffractingEdges[1];
  }

  // Finding the pairs of edges (RouteEdgePairs.cpp): see there.
  void FindEdgePairs();
  void FindAlongLeg(std::vector<CAlongLeg>& along) const;
  bool MayPassThroughBoth(std::size_t a, std::size_t b, std::vector<CAlongLeg>& along) const;
  struct CSweptSpan;
  void AddEdgePairs(std::size_t a, std::size_t b);
  struct CPassedEdges;
  bool IsPair(std::size_t a, std::size_t b);
  struct CExactSpans {
    bool known = false;
    CPlanSpan fromA, fromB;
  };
  const CExactSpans& ExactSpans(std::size_t i);
  bool IsTurnedDownOverJoint(const CMetFace& F1, int j, const CMetFace& F2, int x);
  void AddIfMayPassOver(std::size_t a, int j, std::size_t b, int x, bool overJoint, CPassedEdges& passed);
  struct CCornerDirections;
  const CCornerDirections& CornerDirections(std::size_t i);
  bool IsFallingAlongBoth(std::size_t a, int j, std::size_t b, int x);
  const CEdgeLine& EdgeLine(std::size_t i, int k);
  bool MeetsAtJoint(const CMetFace& F1, int j, const CMetFace& F2, int x) const;

  bool AddSingleEdgeRoute(const CMetFace& F, int k, const CVector3D& E, bool detour);
  bool EndsOnAnotherCrossedFace(const CMetFace& F, int k, const CVector3D& E) const;
  void KeepShorterOverOneWall();
  const CMetFace* FaceBurying(const CMetFace& F, const CVector3D& E) const;
  bool WhereEdgeLeaves(const CMetFace& F, int k, const CMetFace& G, const CVector3D& E, CVector3D& out) const;

  // The routes over a pair of edges (RouteSearch.cpp).
  void AddTwoEdgeRoute(const CMetFace& F1, int j, const CVector3D& j0, const CVector3D& j1, const CMetFace& F2, int x,
                       bool detour);
  void AddJointRoute(const CMetFace& F1, int j, const CMetFace& F2, int x, const CVector3D& V);
  bool IsShortestOverJoint(const CMetFace& F1, int j, const CMetFace& F2, int x, const CVector3D& V);
  bool MayPassOverJoint(const CMetFace& F1, const CMetFace& F2, const CVector3D& V) const;

  // A route over the same edge points is in the node already.
  bool HasRouteOver(std::initializer_list<CVector3D> points) const;

  // Detour edge points must face the reflecting sides of the faces at
  // reflection ends: first the one after A, last the one before B.
  bool OnReflectingSides(const CVector3D& first, const CVector3D& last) const {
    return FacesReflectingSide(m_leg.kindA, m_leg.faceA, m_leg.sideA, first) &&
           FacesReflectingSide(m_leg.kindB, m_leg.faceB, m_leg.sideB, last);
  }

  // The faces left out on one piece of a route: the two faces at its ends,
  // and, except for detours, the composite faces of the leg.
  CExcludedFaces PieceExcluded(const CRectObstacle* one, const CRectObstacle* two, bool detour) const {
    return CExcludedFaces(detour ? CExcludedFaces::CList() : m_base, {}, one, two);
  }

  // The pieces of a route over edge points: between two, from A to the
  // first, from the last to B, each leaving out the faces given.
  CRouteLeg MiddlePiece(const CVector3D& E1, const CVector3D& E2, const CExcludedFaces& excluded) const {
    return {.A = E1,
            .B = E2,
            .kindA = EPathPointKind::DiffractionPoint,
            .kindB = EPathPointKind::DiffractionPoint,
            .touch = m_leg.touch,
            .obstacles = m_leg.obstacles,
            .excluded = excluded};
  }
  CRouteLeg FirstPiece(const CVector3D& E, const CExcludedFaces& excluded) const {
    CRouteLeg piece = MiddlePiece(m_leg.A, E, excluded);
    piece.kindA = m_leg.kindA;
    piece.faceA = m_leg.faceA;
    piece.sideA = m_leg.sideA;
    return piece;
  }
  CRouteLeg LastPiece(const CVector3D& E, const CExcludedFaces& excluded) const {
    CRouteLeg piece = MiddlePiece(E, m_leg.B, excluded);
    piece.kindB = m_leg.kindB;
    piece.faceB = m_leg.faceB;
    piece.sideB = m_leg.sideB;
    return piece;
  }

  const CRouteLeg& m_leg;
  CExcludedFaces::CList m_base;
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
  // Edge k of met face i as the edge-point searches read it, at 4 i + k,
  // and which are worked out (FindEdgePairs lends them).
  CEdgeLine* m_edgeLines = nullptr;
  unsigned char* m_edgeLinesKnown = nullptr;
  // The leg's axes (FindEdgePairs sets them up where it asks where the
  // faces lie along the leg).
  CLegAxes m_axes;
  unsigned char* m_cornersKnown = nullptr;
  bool m_pairsFound = false;
};

}  // namespace route_search
