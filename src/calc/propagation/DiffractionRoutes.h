#pragma once
// Routes of one leg of a propagation path: the straight line from A to B when
// no face blocks it, else detours over one or two diffraction edges of the
// faces of the obstacle list. Every route also carries the near-miss edges of
// its straight pieces: edges of faces passed beside, whose diffraction the
// route correction adds.
//
// Faces are compared by identity. The faces at the leg's ends and the
// excluded faces are pointers into the obstacle list (null allowed and
// ignored); the routes written into a node point into it too, so the list
// must outlive them and must not change while they exist.
//
// Edges of a face are numbered as in CRectObstacle; an edge diffracts direct
// sound coming from side 1 when its m_bLeftDiffraction flag is set and from
// side 2 when its m_bRightDiffraction flag is set. A side code is +1 (side 1),
// -1 (side 2) or 0 (none), as CVector3D::GetPlaneSide reports it.

#include <concepts>
#include <span>
#include <vector>

#include "calc/propagation/ObstacleFaces.h"
#include "calc/propagation/PropagationPaths.h"
#include "calc/propagation/RectObstacle.h"
#include "model/Vector3D.h"

// What a leg end is. It decides whether a face met close to it blocks the
// leg, and whether edge points must lie on the reflecting side of its face.
struct EPathPointKind {
  enum Value : int {
    DiffractionPoint = 0,  // an edge point inside a route: a face met within the touch distance does not block
    ReflectionPoint = 1,   // a face met near it still blocks; edge points must face its reflecting side
    Source = 2,            // as a diffraction point
    Receiver = 3,          // as a diffraction point
    Provisional = 5        // a reflection point not fixed yet: the leg counts as open
  };
};

// The faces left out of a blocking test or a route search: up to two lists
// and two single faces, all non-owning (null entries allowed, matching
// nothing). Made from a list of faces (a vector, an array, a span), or on
// the stack for each piece of a route, so that no list is copied; the lists
// must outlive it.
class CExcludedFaces {
 public:
  using CList = std::span<const CRectObstacle* const>;

  CExcludedFaces() = default;
  template <class List>
    requires std::convertible_to<const List&, CList>
  CExcludedFaces(const List& list) : m_list(list) {}  // NOLINT: a list converts on purpose
  CExcludedFaces(CList list, CList more, const CRectObstacle* one = nullptr, const CRectObstacle* two = nullptr)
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

  // These faces and those of `more`: for faces made from one list, as a
  // leg's are.
  CExcludedFaces Adding(CList more) const { return CExcludedFaces(m_list, more, m_one, m_two); }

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
  CList m_list;
  CList m_more;
  const CRectObstacle* m_one = nullptr;
  const CRectObstacle* m_two = nullptr;
};

// One leg as the route searches take it: its ends A and B and what they
// are, the reflecting faces at the ends with the side they reflect on (null
// and 0 where an end is no reflection point), the touch distance, the faces
// of the obstacle list and the faces to leave out. It refers to the list and
// to the excluded faces, which must outlive it.
struct CRouteLeg {
  CVector3D A;
  CVector3D B;
  int kindA = EPathPointKind::Source;
  int kindB = EPathPointKind::Receiver;
  const CRectObstacle* faceA = nullptr;
  int sideA = 0;
  const CRectObstacle* faceB = nullptr;
  int sideB = 0;
  double touch = 0.0;
  const CObstacleFaces& obstacles;
  CExcludedFaces excluded = {};
};

// Appends to node.m_routes the routes of the leg A-B, in this order: the
// straight route when the leg is open; the routes over one edge of a face
// that A-B passes through (over the edge's point nearest to A-B, or, where
// that lies beyond the edge or its route is blocked, over the point where
// the route over the edge is shortest); the routes over an edge of each of
// two faces (over the joint of two edges that join, both points at the
// corner, where that is the shortest route over them in either order and
// A-B passes through both faces, or through one at the corner); and, only
// when none of these exists, detours over edges of faces beside the leg. Besides the excluded faces, the centre faces of composite
// barriers (and the side faces of the barrier whose centre face is at an
// end) are left out. With fullCheck 0 (a leg from a provisional start) no
// route gets near-miss edges and the first piece of a detour is not tested.
// Returns 1 when the node has at least one route afterwards, else 0.
int FindDiffractionRoutes(const CRouteLeg& leg, int fullCheck, COnePath& node);

// 1 when a face blocks the leg A-B, else 0. A face that is not excluded
// blocks when A-B meets it inside with its ends on opposite sides, or with
// an end on its plane when the meeting point is farther than the touch
// distance from each end that is not a reflection point. An excluded face
// (other than a composite barrier's) blocks only when met inside farther than
// the touch distance from both ends. A provisional end makes the leg open.
int IsLegBlocked(const CVector3D& A, const CVector3D& B, int kindA, int kindB, double touch,
                 const CObstacleFaces& obstacles, CExcludedFaces excluded);

// Appends to route.m_nearMiss the edges of the faces (not excluded) whose
// plane A-B meets beside the face, flagged on A's side, whose nearest point
// to A-B lies on the edge (and on the reflecting side of the faces at the
// ends). An edge is kept with m_bCrossing 0 when the piece from the meeting
// point to the edge is open; when another edge of its face lies nearer to the
// meeting point it is kept with m_bCrossing 1 only when the legs A-E and E-B
// are open. Always returns 1.
int AddNonCrossingDiffractions(const CRouteLeg& leg, CDiffractionPath& route);

// The routes of FindDiffractionRoutes that the trace of a path reads of a
// leg: whether it has a route, whether one is diffracted, and where the
// shortest route touches it. All of them where the leg is open from ends
// that are not provisional, or where no route over one edge of a face A-B
// passes through exists; else the routes over one edge and, of those over
// two edges, at least every one that is shorter than all of them (a
// provisional leg's straight route, which a diffracted leg drops, left out;
// none with near-miss edges). Returns 1 when the node has at least one route
// afterwards.
int FindTracingRoutes(const CRouteLeg& leg, int fullCheck, COnePath& node);

// How far from the segment A-B a point X with |A X| + |X B| <= length may
// lie, with room for rounding: a box farther off holds no such point.
double GetFocalReach(const CVector3D& A, const CVector3D& B, double length);

// The routes of FindDiffractionRoutes that decide where the leg's shortest
// route touches it, and whether it has a route: the straight route alone
// when the leg is open; else the routes over one edge of a face A-B passes
// through and, of those over two edges, at least every one that is shorter
// than all of them; none with near-miss edges. COnePath::GetShortestRouteEnds
// then gives what it gives after FindDiffractionRoutes. Where no route over
// one edge exists, the node gets the routes of FindDiffractionRoutes, and
// with a full check its m_bDecidingRoutes is cleared: it holds them all.
// Returns 1 when the node has at least one route afterwards.
int FindDecidingRoutes(const CRouteLeg& leg, int fullCheck, COnePath& node);
