#pragma once
// Two-edge diffraction: the points where the shortest route from A to B over
// two edge lines touches them, and the two diffraction points of a route
// that passes a pair of edges: two crossed edges; or one crossed edge and the
// point where the line of sight meets the plane of one near-miss edge's face;
// or two near-miss edges.

#include <cmath>

#include "calc/propagation/PropagationPaths.h"
#include "calc/propagation/RectObstacle.h"
#include "model/Vector3D.h"

// The points E1 on the line through p0 and p1 and E2 on the line through q0
// and q1 that make |A E1| + |E1 E2| + |E2 B| shortest. The length is a convex
// function of the two line parameters; the minimum is found by alternately
// placing each point between its neighbours, then by Newton steps on both
// parameters together (for nearly parallel lines the alternation alone
// would creep). Returns 0 when a line is degenerate, the route cannot be
// placed (an end lying on its edge line) or it passes the point where the
// lines meet, else 1. The length has a kink at that point, which may stop
// the steps there though a shorter route over two points lies beside it:
// that route is found when its points lie within p0-p1 and q0-q1.
int FindShortestTwoEdgePoints(const CVector3D& A, const CVector3D& B, const CVector3D& p0, const CVector3D& p1,
                              const CVector3D& q0, const CVector3D& q1, CVector3D& E1, CVector3D& E2);

// What the searches below read of one edge p0-p1 besides the leg's ends A
// and B, worked out once where many pairs of edges share it: its unit
// direction u and length (CVector3D::Normalize of p1 - p0), the unit
// directions from A to its ends and from them to B where they are known
// (GetDirectionToOrFrom), where the route over its line alone touches it
// (the parameter along u) and the shortest route over a point of it
// (GetShortestRouteOverSegment).
struct CEdgeLine {
  CVector3D p0, p1;
  CVector3D u;
  double length = 0.0;
  CVector3D fromA[2], toB[2];
  bool fromAKnown = false;
  bool toBKnown = false;
  double own = 0.0;
  double shortest = 0.0;
};
CEdgeLine GetEdgeLine(const CVector3D& A, const CVector3D& B, const CVector3D& p0, const CVector3D& p1);

// The same for a route that counts only when E1 lies within the segment
// p0-p1 and E2 within q0-q1 (up to rounding): 1 with the points of
// FindShortestTwoEdgePoints whenever that gives 1 with such points. It may
// give 0 early otherwise: once the route after the alternation is shorter
// than any route over a point of either segment, the Newton steps, which
// only shorten it, cannot bring its points onto both; and at once where the
// bounds below tell that the least length over the lines lies beside the
// segments (IsNoRouteShorterThanOverJoin, FallsAlongBothSegments,
// SlopesKeepTheirSign), or where a route over the lines that it tries first
// shows that (IsLeastBesideSegments).
int FindShortestTwoEdgePointsOnSegments(const CVector3D& A, const CVector3D& B, const CVector3D& p0,
                                        const CVector3D& p1, const CVector3D& q0, const CVector3D& q1, CVector3D& E1,
                                        CVector3D& E2);
// The same over the edges P (p0-p1) and Q (q0-q1) as GetEdgeLine gives them
// for A and B.
int FindShortestTwoEdgePointsOnSegments(const CVector3D& A, const CVector3D& B, const CEdgeLine& P,
                                        const CEdgeLine& Q, CVector3D& E1, CVector3D& E2);

// True when FindShortestTwoEdgePointsOnSegments gives up at once because
// the least length over the two lines is reached beside the segments, as
// the length falls all over both as the points move together
// (FallsAlongBothSegments), the slope of the length along one line keeps
// its sign over both (SlopesKeepTheirSign), or a route over the lines that
// it tries first is clearly shorter than any route over a point of either
// segment (a route over a point of each is no shorter than that). Along a
// wall of many faces, the top edges of two neighbouring faces mostly end
// so, their lines passing within a hair of each other beside the joint
// while the route over each alone would touch it far along the wall.
bool IsLeastBesideSegments(const CVector3D& A, const CVector3D& B, const CEdgeLine& P, const CEdgeLine& Q);

// True when the length of the route A - E1 - E2 - B, with E1 on the line
// through p0 and p1 and E2 on the line through q0 and q1 (unit directions u
// and v), falls all over the two segments as both points move together one
// way along their lines: forward or back on each, in any of the four
// pairings. Then its least value over the two lines is reached with no
// points within both segments, and FindShortestTwoEdgePointsOnSegments
// gives 0 at once. The slope along (ds, dt) is
//   ds u.a - dt v.b + (dt v - ds u).w
// with a the unit direction from A to E1, b from E2 to B and w from E1 to
// E2; u.a only grows as E1 moves forward along its line and v.b only
// shrinks as E2 does, so their values at the segments' ends bound them, and
// |dt v - ds u| bounds the last term (also where E1 and E2 meet). The edges
// of neighbouring faces of a wall run nearly alike, so that bound is small;
// where a route runs nearly along the wall, the points over the two lines
// lie together far along it, and this tells so without the search.
bool FallsAlongBothSegments(const CVector3D& A, const CVector3D& B, const CVector3D& p0, const CVector3D& p1,
                            const CVector3D& u, const CVector3D& q0, const CVector3D& q1, const CVector3D& v);
// True when the slope of that length along one line, with the point on
// the other held, keeps its sign over the two segments P and Q (GetEdgeLine):
//   u.a - u.w  along the first,  v.w - v.b  along the second,
// with a, b as above and w the unit direction from E1 to E2. u.a and v.b
// are bounded by their values at the segments' ends; u.w and v.w by those
// of the differences E2 - E1, which fill a parallelogram, over the least
// and the greatest length of those. The least length over the lines then
// lies where that slope is 0, beside the segments, and
// FindShortestTwoEdgePointsOnSegments gives 0 at once. Where the edges lie
// far apart for their lengths (a portal's jamb and an edge of a road's
// underside far along the leg), the bounds are tight.
bool SlopesKeepTheirSign(const CEdgeLine& P, const CEdgeLine& Q);
// The same from the bounds: u.a at p0 (aLo) and at p1 (aHi), v.b at q1
// (bLo) and at q0 (bHi), a and b the unit directions from A to those points
// and from them to B (GetDirectionToOrFrom).
bool FallsAlongBothSegments(double aLo, double aHi, double bLo, double bHi, const CVector3D& u, const CVector3D& v);
// The unit direction from `from` to `to` into direction; false, and no
// direction to rely on, when the two lie too close together.
bool GetDirectionToOrFrom(const CVector3D& from, const CVector3D& to, CVector3D& direction);

// The length of the shortest route from A to B over a point of the segment
// from o along the unit direction w for the given length.
double GetShortestRouteOverSegment(const CVector3D& A, const CVector3D& B, const CVector3D& o, const CVector3D& w,
                                   double length);
// The same for the segment p0-p1, with its point E (an end exactly where the
// route passes over it).
double FindShortestRouteOverSegment(const CVector3D& A, const CVector3D& B, const CVector3D& p0, const CVector3D& p1,
                                    CVector3D& E);

// The points E1 of the segment p0-p1 and E2 of q0-q1, ends included, that
// make |A E1| + |E1 E2| + |E2 B| shortest, and that length. The length is
// convex in the two positions, and for a given E1 the best E2 is found in
// closed form; so the best E1 is found by halving the segment on the sign of
// the length's slope, which does not stall where E1 and E2 meet (two edges
// that join, or lines that cross), as an iteration on both points may. A
// route over the point where the segments meet has E1 equal to E2, and a
// route over an end of a segment has that end exactly.
double FindShortestRouteOverSegments(const CVector3D& A, const CVector3D& B, const CVector3D& p0, const CVector3D& p1,
                                     const CVector3D& q0, const CVector3D& q1, CVector3D& E1, CVector3D& E2);

// True when the segments p0-p1 and q0-q1 share an end V, their lines meet
// there as the searches above find it, and no route from A over a point of
// each segment to B is shorter than A - V - B. The searches then give no
// points within both segments: wherever they end within both, they give 0
// for a route no shorter than the one over the meeting point, and
// FindShortestTwoEdgePointsOnSegments gives 0 at once.
// u and v are the unit directions of p1 - p0 and q1 - q0 (normalized by
// CVector3D::Normalize).
bool IsNoRouteShorterThanOverJoin(const CVector3D& A, const CVector3D& B, const CVector3D& p0, const CVector3D& p1,
                                  const CVector3D& u, const CVector3D& q0, const CVector3D& q1, const CVector3D& v);

// Where the segments p0-p1 (unit direction u) and q0-q1 (v) join, which
// needs neither A nor B: their shared end V (the first pair of ends close
// enough, p0 before p1 and q0 before q1), the signs that turn u and v into
// the segments' directions from V, and whether their lines meet at V as the
// searches find it.
struct CEdgeJoin {
  CVector3D V;
  double fromP = 0.0;
  double fromQ = 0.0;
  bool meetsAtV = false;
};
// False when the segments share no end.
bool FindEdgeJoin(const CVector3D& p0, const CVector3D& p1, const CVector3D& u, const CVector3D& q0,
                  const CVector3D& q1, const CVector3D& v, CEdgeJoin& join);
// IsNoRouteShorterThanOverJoin for segments that join as join says.
bool IsNoRouteShorterThanOverJoin(const CVector3D& A, const CVector3D& B, const CEdgeJoin& join, const CVector3D& u,
                                  const CVector3D& v);

// The unit directions of V - A and B - V that the bound reads, and whether
// both ends lie apart from V; worked out once for the joins that share V.
// This and the bound below are asked for millions of times a path search:
// they are inline.
struct CJoinDirections {
  CVector3D a;
  CVector3D b;
  bool apart = false;
};
// Ends closer to V than this do not lie apart from it [m].
inline constexpr double kJoinEndsApart = 1e-6;
inline CJoinDirections GetJoinDirections(const CVector3D& A, const CVector3D& B, const CVector3D& V) {
  CJoinDirections d{V - A, B - V, false};
  const double toV = d.a.Normalize(), fromV = d.b.Normalize();
  d.apart = toV > kJoinEndsApart && fromV > kJoinEndsApart;
  return d;
}
// The same bound from those directions (join.V the V they were found for).
inline bool IsNoRouteShorterThanOverJoin(const CJoinDirections& ends, const CEdgeJoin& join, const CVector3D& u,
                                         const CVector3D& v) {
  if (!join.meetsAtV || !ends.apart) return false;
  const CVector3D uP = join.fromP * u, uQ = join.fromQ * v;
  const CVector3D& a = ends.a;
  const CVector3D& b = ends.b;
  auto bounds = [&](const CVector3D& c) { return Dot(a - c, uP) >= 0.0 && Dot(c - b, uQ) >= 0.0; };
  return bounds(a) || bounds(b) || bounds(-uP) || bounds(uQ);
}

// A sure answer of the bound above without the unit directions (no square
// root, no division), where it holds by a clear margin through one of its
// first two choices, c = a or c = b: Dot(a - b, w) >= 0 for w = uQ or uP.
// With a = (V - A) / |V - A| and b = (B - V) / |B - V|, the sign of
// Dot(a - b, w) is that of p |p| |B - V|^2 - q |q| |V - A|^2 for
// p = Dot(V - A, w) and q = Dot(B - V, w); where that exceeds the margin,
// Dot(a - b, w) in real numbers exceeds 1e-13, far more than the bound's own
// arithmetic can be off (some 1e-14), so the bound holds as that finds it
// too. False when it is not clear: the bound must then be worked out.
inline constexpr double kClearJoinMargin = 3e-13;
// What that reads of the ends, worked out once for the joins that share V.
struct CJoinEnds {
  CVector3D toV;    // V - A
  CVector3D fromV;  // B - V
  double toV2 = 0.0;
  double fromV2 = 0.0;
  double margin = 0.0;
  bool clear = false;  // both ends clearly apart from V, every value finite
};
inline CJoinEnds GetJoinEnds(const CVector3D& A, const CVector3D& B, const CVector3D& V) {
  CJoinEnds e{V - A, B - V};
  e.toV2 = Dot(e.toV, e.toV);
  e.fromV2 = Dot(e.fromV, e.fromV);
  e.margin = kClearJoinMargin * e.toV2 * e.fromV2;
  constexpr double kApart2 = 2 * kJoinEndsApart * kJoinEndsApart;
  e.clear = e.toV2 > kApart2 && e.fromV2 > kApart2 && std::isfinite(e.margin);
  return e;
}
inline bool IsClearlyNoRouteShorterThanOverJoin(const CJoinEnds& ends, const CEdgeJoin& join, const CVector3D& u,
                                                const CVector3D& v) {
  if (!join.meetsAtV || !ends.clear) return false;
  auto clearlyAlong = [&](const CVector3D& w) {
    const double p = Dot(ends.toV, w), q = Dot(ends.fromV, w);
    return p * std::fabs(p) * ends.fromV2 - q * std::fabs(q) * ends.toV2 >= ends.margin;
  };
  return clearlyAlong(join.fromQ * v) || clearlyAlong(join.fromP * u);
}
inline bool IsClearlyNoRouteShorterThanOverJoin(const CVector3D& A, const CVector3D& B, const CEdgeJoin& join,
                                                const CVector3D& u, const CVector3D& v) {
  return IsClearlyNoRouteShorterThanOverJoin(GetJoinEnds(A, B, join.V), join, u, v);
}

// 1 with the points E1, E2 and their faces F1, F2 when the route has one of
// the three shapes, else 0. Two crossed edges keep their route order; in the
// other shapes E1 is the point nearer to S.
int GetTwoEdgePoints(const CDiffractionPath& route, const CVector3D& S, CVector3D& E1, CVector3D& E2,
                     const CRectObstacle*& F1, const CRectObstacle*& F2);
