#include "calc/propagation/TwoEdgeRoute.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace {

// Lengths below which a piece of the route counts as a point [m]: the
// direction of the piece, and so the gradient, is then undefined.
constexpr double kDegenerateLength = 1e-12;
// The search stops when a step moves the points less than this [m].
constexpr double kConvergedStep = 1e-13;
constexpr int kAlternationRounds = 8;
// Edge points closer than this are one point [m].
constexpr double kSamePoint = 1e-6;
constexpr int kMaxNewtonSteps = 100;
// Relative margin over the rounding of a route's length, by which the route
// must be shorter than a bound before the search trusts that it is.
constexpr double kRoundingMargin = 1e-9;

// The route A - (p + s u) - (q + t v) - B over two lines with unit
// directions u and v.
struct CTwoLineRoute {
  const CVector3D& A;
  const CVector3D& B;
  CVector3D p, u, q, v;

  CVector3D P(double s) const { return p + s * u; }
  CVector3D Q(double t) const { return q + t * v; }
  double Length(double s, double t) const {
    const CVector3D Ps = P(s), Qt = Q(t);
    return (Ps - A).GetLength() + (Qt - Ps).GetLength() + (B - Qt).GetLength();
  }
};

// The parameter of the point X on the line o + r w (w unit) that makes
// |F X| + |X G| shortest: it divides the projections of F and G in the ratio
// of their distances from the line.
double PlaceBetween(const CVector3D& o, const CVector3D& w, const CVector3D& F, const CVector3D& G) {
  const double f = Dot(F - o, w);
  const double g = Dot(G - o, w);
  const double df = (F - (o + f * w)).GetLength();
  const double dg = (G - (o + g * w)).GetLength();
  if (df + dg <= 0.0) return 0.5 * (f + g);
  return f + (g - f) * df / (df + dg);
}

// Ends of two segments this close are one shared end [m].
constexpr double kSharedEnd = 1e-9;
// Farthest the computed meeting point of the two lines may lie from the
// shared end for the check below [m]: well within kSamePoint, which must
// also hold the rounding of the route's length.
constexpr double kJoinOffset = 1e-7;

}  // namespace

// The point that PlaceBetween finds, held within the segment (the length is
// convex along the line).
double GetShortestRouteOverSegment(const CVector3D& A, const CVector3D& B, const CVector3D& o, const CVector3D& w,
                                   double length) {
  const double r = std::clamp(PlaceBetween(o, w, A, B), 0.0, length);
  const CVector3D X = o + r * w;
  return (X - A).GetLength() + (B - X).GetLength();
}

namespace {

// The point of the segment from p0 along the unit direction w to p1 (its
// length) at the distance r from p0; the ends themselves at and beyond them.
CVector3D PointOfSegment(const CVector3D& p0, const CVector3D& p1, const CVector3D& w, double length, double r) {
  if (!(r > 0.0)) return p0;
  if (r >= length) return p1;
  return p0 + r * w;
}

// The point of that segment that makes |F X| + |X G| shortest.
CVector3D BestPointOfSegment(const CVector3D& p0, const CVector3D& p1, const CVector3D& w, double length,
                             const CVector3D& F, const CVector3D& G) {
  return length > 0.0 ? PointOfSegment(p0, p1, w, length, std::clamp(PlaceBetween(p0, w, F, G), 0.0, length)) : p0;
}

// The search over the first segment stops once its bracket is this narrow,
// relative to the segment's length (about the rounding of a position).
constexpr double kBracketWidth = 1e-14;
constexpr int kMaxHalvings = 200;

}  // namespace

double FindShortestRouteOverSegment(const CVector3D& A, const CVector3D& B, const CVector3D& p0, const CVector3D& p1,
                                    CVector3D& E) {
  CVector3D w = p1 - p0;
  const double length = w.Normalize();
  E = BestPointOfSegment(p0, p1, w, length, A, B);
  return (E - A).GetLength() + (B - E).GetLength();
}

double FindShortestRouteOverSegments(const CVector3D& A, const CVector3D& B, const CVector3D& p0, const CVector3D& p1,
                                     const CVector3D& q0, const CVector3D& q1, CVector3D& E1, CVector3D& E2) {
  CVector3D u = p1 - p0, v = q1 - q0;
  const double lengthP = u.Normalize(), lengthQ = v.Normalize();
  // The best point of the second segment after X, and the route over both.
  auto route = [&](double s, CVector3D& X, CVector3D& Y) {
    X = PointOfSegment(p0, p1, u, lengthP, s);
    Y = BestPointOfSegment(q0, q1, v, lengthQ, X, B);
    return (X - A).GetLength() + (Y - X).GetLength() + (B - Y).GetLength();
  };
  // The slope of that length along the first segment: with the second point
  // the best for X, its own motion changes the length by nothing to first
  // order. Where the two points meet, the length may have a kink there, and
  // its values on either side tell the way down.
  auto slope = [&](double s, double lo, double hi) {
    CVector3D X, Y;
    route(s, X, Y);
    CVector3D a = X - A, b = X - Y;
    const double la = a.Normalize(), lb = b.Normalize();
    if (lb > 0.0) return (la > 0.0 ? Dot(u, a) : 0.0) + Dot(u, b);
    const double step = (hi - lo) * 0.25;
    return route(s + step, X, Y) - route(s - step, X, Y);
  };
  double lo = 0.0, hi = lengthP;
  for (int i = 0; i < kMaxHalvings && hi - lo > kBracketWidth * (1.0 + lengthP); ++i) {
    const double mid = 0.5 * (lo + hi);
    if (slope(mid, lo, hi) > 0.0)
      hi = mid;
    else
      lo = mid;
  }
  // An end that the bracket never left is the best point, exactly.
  const double s = lo == 0.0 ? 0.0 : hi == lengthP ? lengthP : 0.5 * (lo + hi);
  return route(s, E1, E2);
}

bool FindEdgeJoin(const CVector3D& p0, const CVector3D& p1, const CVector3D& u, const CVector3D& q0,
                  const CVector3D& q1, const CVector3D& v, CEdgeJoin& join) {
  for (const CVector3D* pEnd : {&p0, &p1})
    for (const CVector3D* qEnd : {&q0, &q1}) {
      const CVector3D gap = *pEnd - *qEnd;
      if (!(Dot(gap, gap) <= kSharedEnd * kSharedEnd)) continue;
      join.V = *pEnd;
      join.fromP = pEnd == &p0 ? 1.0 : -1.0;
      join.fromQ = qEnd == &q0 ? 1.0 : -1.0;
      // The search's own test of the meeting point, which must find it at V.
      CVector3D meet[2];
      join.meetsAtV = GetClosestPointsOfLinesAlong(meet, p0, u, q0, v) != 0 &&
                      (meet[1] - meet[0]).GetLength() < kSamePoint && (meet[0] - join.V).GetLength() <= kJoinOffset;
      return true;
    }
  return false;
}

// The bound: for points E1 = V + e1 and E2 = V + e2 of the segments, a and
// b the unit directions of V - A and B - V and any c with |c| <= 1, the
// convexity of the length gives
//   |E1 - A| >= |V - A| + a.e1, |B - E2| >= |B - V| - b.e2,
//   |E2 - E1| >= c.(e2 - e1),
// so the route is no shorter than A - V - B when (a - c).e1 >= 0 and
// (c - b).e2 >= 0, which holds along both segments when it holds for their
// directions from V. Along a wall of many faces, the faces that join at a
// corner give such a pair unless the route runs nearly along the wall.
bool IsNoRouteShorterThanOverJoin(const CVector3D& A, const CVector3D& B, const CEdgeJoin& join, const CVector3D& u,
                                  const CVector3D& v) {
  return join.meetsAtV && IsNoRouteShorterThanOverJoin(GetJoinDirections(A, B, join.V), join, u, v);
}

bool IsNoRouteShorterThanOverJoin(const CVector3D& A, const CVector3D& B, const CVector3D& p0, const CVector3D& p1,
                                  const CVector3D& u, const CVector3D& q0, const CVector3D& q1, const CVector3D& v) {
  CEdgeJoin join;
  return FindEdgeJoin(p0, p1, u, q0, q1, v, join) && IsNoRouteShorterThanOverJoin(A, B, join, u, v);
}

namespace {

// E lies on the segment from p0 to p1 farther than kSamePoint from its ends.
bool IsWellWithin(const CVector3D& p0, const CVector3D& p1, const CVector3D& E) {
  return (E - p0).GetLength() > kSamePoint && (E - p1).GetLength() > kSamePoint;
}

// Where the route found passes the meeting point of the two lines: 1 with
// the points of the shortest route over the two segments when they are two
// points well within them (so the shortest over the whole lines too), else
// 0: the route passes one point, or its best points lie beyond the
// segments, where the route over the lines is not needed.
int FindPointsBesideTheMeeting(const CVector3D& A, const CVector3D& B, const CVector3D& p0, const CVector3D& p1,
                               const CVector3D& q0, const CVector3D& q1, CVector3D& E1, CVector3D& E2) {
  CVector3D F1, F2;
  FindShortestRouteOverSegments(A, B, p0, p1, q0, q1, F1, F2);
  if ((F2 - F1).GetLength() < kSamePoint || !IsWellWithin(p0, p1, F1) || !IsWellWithin(q0, q1, F2)) return 0;
  E1 = F1;
  E2 = F2;
  return 1;
}

// Ends this close to the point whose direction from them is asked for give
// no direction to rely on [m].
constexpr double kSlopeEnd = 1e-9;
// How far below 0 the bound on the length's slope must lie to be trusted:
// far above the rounding of unit directions.
constexpr double kSlopeMargin = 1e-9;

}  // namespace

bool FallsAlongBothSegments(double aLo, double aHi, double bLo, double bHi, const CVector3D& u, const CVector3D& v) {
  const double alike = (v - u).GetLength(), opposite = (v + u).GetLength();
  return aHi - bLo + alike < -kSlopeMargin ||     // both forward
         -aLo + bHi + alike < -kSlopeMargin ||    // both back
         aHi + bHi + opposite < -kSlopeMargin ||  // E1 forward, E2 back
         -aLo - bLo + opposite < -kSlopeMargin;   // E1 back, E2 forward
}

bool GetDirectionToOrFrom(const CVector3D& from, const CVector3D& to, CVector3D& direction) {
  direction = to - from;
  return direction.Normalize() > kSlopeEnd;
}

CEdgeLine GetEdgeLine(const CVector3D& A, const CVector3D& B, const CVector3D& p0, const CVector3D& p1) {
  CEdgeLine e;
  e.p0 = p0;
  e.p1 = p1;
  e.u = p1 - p0;
  e.length = e.u.Normalize();
  e.fromAKnown = GetDirectionToOrFrom(A, p0, e.fromA[0]) && GetDirectionToOrFrom(A, p1, e.fromA[1]);
  e.toBKnown = GetDirectionToOrFrom(p0, B, e.toB[0]) && GetDirectionToOrFrom(p1, B, e.toB[1]);
  if (e.length > 0.0) {
    e.own = PlaceBetween(p0, e.u, A, B);
    // As GetShortestRouteOverSegment finds it from that point.
    const CVector3D X = p0 + std::clamp(e.own, 0.0, e.length) * e.u;
    e.shortest = (X - A).GetLength() + (B - X).GetLength();
  }
  return e;
}

bool SlopesKeepTheirSign(const CEdgeLine& P, const CEdgeLine& Q) {
  if (!P.fromAKnown || !Q.toBKnown) return false;
  const CVector3D& u = P.u;
  const CVector3D& v = Q.u;
  // The differences E2 - E1 fill the parallelogram of these corners; their
  // lengths lie between the distance of its box from 0 and its longest
  // corner.
  const CVector3D d[4] = {Q.p0 - P.p0, Q.p1 - P.p0, Q.p0 - P.p1, Q.p1 - P.p1};
  double uLo = Dot(u, d[0]), uHi = uLo, vLo = Dot(v, d[0]), vHi = vLo, longest = 0.0;
  CVector3D lo = d[0], hi = d[0];
  for (const CVector3D& e : d) {
    uLo = std::min(uLo, Dot(u, e));
    uHi = std::max(uHi, Dot(u, e));
    vLo = std::min(vLo, Dot(v, e));
    vHi = std::max(vHi, Dot(v, e));
    longest = std::max(longest, e.GetLength());
    lo = {std::min(lo.x, e.x), std::min(lo.y, e.y), std::min(lo.z, e.z)};
    hi = {std::max(hi.x, e.x), std::max(hi.y, e.y), std::max(hi.z, e.z)};
  }
  const CVector3D off{std::max({0.0, lo.x, -hi.x}), std::max({0.0, lo.y, -hi.y}), std::max({0.0, lo.z, -hi.z})};
  const double nearest = off.GetLength();
  if (!(nearest > kSlopeEnd) || !std::isfinite(longest)) return false;
  // u.w and v.w for the unit direction w of E2 - E1.
  const double uwLo = std::min(uLo / nearest, uLo / longest), uwHi = std::max(uHi / nearest, uHi / longest);
  const double vwLo = std::min(vLo / nearest, vLo / longest), vwHi = std::max(vHi / nearest, vHi / longest);
  return Dot(u, P.fromA[0]) - uwHi > kSlopeMargin || Dot(u, P.fromA[1]) - uwLo < -kSlopeMargin ||  // along P
         vwLo - Dot(v, Q.toB[0]) > kSlopeMargin || vwHi - Dot(v, Q.toB[1]) < -kSlopeMargin;        // along Q
}

bool FallsAlongBothSegments(const CVector3D& A, const CVector3D& B, const CVector3D& p0, const CVector3D& p1,
                            const CVector3D& u, const CVector3D& q0, const CVector3D& q1, const CVector3D& v) {
  CVector3D a0, a1, b0, b1;
  if (!(GetDirectionToOrFrom(A, p0, a0) && GetDirectionToOrFrom(A, p1, a1) && GetDirectionToOrFrom(q0, B, b0) &&
        GetDirectionToOrFrom(q1, B, b1)))
    return false;
  return FallsAlongBothSegments(Dot(u, a0), Dot(u, a1), Dot(v, b1), Dot(v, b0), u, v);
}

namespace {

// FallsAlongBothSegments of the two edges, from their directions.
bool FallsAlongBoth(const CEdgeLine& P, const CEdgeLine& Q) {
  if (!P.fromAKnown || !Q.toBKnown) return false;
  return FallsAlongBothSegments(Dot(P.u, P.fromA[0]), Dot(P.u, P.fromA[1]), Dot(Q.u, Q.toB[1]), Dot(Q.u, Q.toB[0]),
                                P.u, Q.u);
}

// The least length of a route over a point of either segment, less
// kSamePoint: no route over a point of each is shorter.
double GetShortestOnSegments(const CEdgeLine& P, const CEdgeLine& Q) {
  return std::max(P.shortest, Q.shortest) - kSamePoint;
}

// The length of the route over the lines of r at (s, t) is clearly shorter
// than `bound`.
bool IsClearlyShorter(const CTwoLineRoute& r, double s, double t, double bound) {
  const double length = r.Length(s, t);
  return length < bound - kRoundingMargin * (1.0 + length);
}

// The first routes of IsShorterOverLines: over one line's own best point
// (P.own, Q.own) and the other line's best point after it.
bool IsShorterOverOwnPoints(const CTwoLineRoute& r, const CEdgeLine& P, const CEdgeLine& Q, double bound) {
  if (IsClearlyShorter(r, P.own, PlaceBetween(r.q, r.v, r.P(P.own), r.B), bound)) return true;
  return IsClearlyShorter(r, PlaceBetween(r.p, r.u, r.A, r.Q(Q.own)), Q.own, bound);
}

// The last: beside the lines' closest points.
bool IsShorterBesideClosest(const CTwoLineRoute& r, double bound) {
  CVector3D meet[2];
  if (GetClosestPointsOfLinesAlong(meet, r.p, r.u, r.q, r.v) == 0) return false;
  const double s = PlaceBetween(r.p, r.u, r.A, meet[1]);
  return IsClearlyShorter(r, s, PlaceBetween(r.q, r.v, r.P(s), r.B), bound);
}

// True when one of a few routes over the two lines of r (those of P and Q)
// is clearly shorter than `bound` (see FindPoints).
bool IsShorterOverLines(const CTwoLineRoute& r, const CEdgeLine& P, const CEdgeLine& Q, double bound) {
  return IsShorterOverOwnPoints(r, P, Q, bound) || IsShorterBesideClosest(r, bound);
}

// The search of FindShortestTwoEdgePoints; with onSegments, it gives up
// with 0 once it is clear that the points cannot lie within the segments
// p0-p1 and q0-q1.
int FindPoints(const CVector3D& A, const CVector3D& B, const CEdgeLine& P, const CEdgeLine& Q, bool onSegments,
               CVector3D& E1, CVector3D& E2) {
  const CVector3D& p0 = P.p0;
  const CVector3D& p1 = P.p1;
  const CVector3D& q0 = Q.p0;
  const CVector3D& q1 = Q.p1;
  const CTwoLineRoute r{A, B, p0, P.u, q0, Q.u};
  if (P.length <= 0.0 || Q.length <= 0.0) return 0;
  if (onSegments && (IsNoRouteShorterThanOverJoin(A, B, p0, p1, r.u, q0, q1, r.v) || FallsAlongBoth(P, Q) ||
                     SlopesKeepTheirSign(P, Q)))
    return 0;

  // With onSegments: a route over a point of each segment is at least as
  // long as the shortest route over a point of either one. The Newton steps
  // below are taken only when they shorten the route: once it is shorter
  // than that, its points cannot end within both segments.
  double shortestOnSegments = -std::numeric_limits<double>::infinity();
  if (onSegments) shortestOnSegments = GetShortestOnSegments(P, Q);

  // Routes over the lines that lie near the least one in the usual ways
  // the search gives up on: where a point stands over one line as it would
  // over that line alone and the other settles after it, and where the
  // points stand near the lines' closest points (the two top edges of
  // neighbouring faces of a wall, whose lines pass within a hair of each
  // other beside the faces' joint). One shorter than any route over a
  // point of either segment, with room for the rounding of its length,
  // puts the least length over the lines beside the segments: the search
  // gives up at once.
  if (onSegments && IsShorterOverLines(r, P, Q, shortestOnSegments)) return 0;

  // Start from the feet of A and B, then let each point settle between its
  // neighbours a few times. Each placing gives the shortest route for the
  // other point, so the route never gets longer: once it is clearly shorter
  // than any route over points of both segments, the search below would give
  // up at its first step, and it gives up at once.
  double s = Dot(A - r.p, r.u);
  double t = Dot(B - r.q, r.v);
  for (int i = 0; i < kAlternationRounds; ++i) {
    s = PlaceBetween(r.p, r.u, A, r.Q(t));
    t = PlaceBetween(r.q, r.v, r.P(s), B);
    if (onSegments) {
      const double settled = r.Length(s, t);
      if (settled < shortestOnSegments - kRoundingMargin * (1.0 + settled)) return 0;
    }
  }

  double length = r.Length(s, t);
  for (int step = 0; step < kMaxNewtonSteps; ++step) {
    if (length < shortestOnSegments) return 0;
    const CVector3D Ps = r.P(s), Qt = r.Q(t);
    CVector3D a1 = Ps - A, a2 = Qt - Ps, a3 = B - Qt;
    const double l1 = a1.Normalize(), l2 = a2.Normalize(), l3 = a3.Normalize();
    if (l1 < kDegenerateLength || l3 < kDegenerateLength) return 0;
    if (l2 < kDegenerateLength) break;  // the lines meet at the route: the points are found
    // Gradient and Hessian of the length in (s, t).
    const double ua1 = Dot(r.u, a1), ua2 = Dot(r.u, a2), va2 = Dot(r.v, a2), va3 = Dot(r.v, a3);
    const double gs = ua1 - ua2;
    const double gt = va2 - va3;
    const double hss = (1.0 - ua1 * ua1) / l1 + (1.0 - ua2 * ua2) / l2;
    const double htt = (1.0 - va2 * va2) / l2 + (1.0 - va3 * va3) / l3;
    const double hst = -(Dot(r.u, r.v) - ua2 * va2) / l2;
    const double det = hss * htt - hst * hst;
    double ds, dt;
    if (det > 0.0 && hss > 0.0) {
      ds = -(htt * gs - hst * gt) / det;
      dt = -(hss * gt - hst * gs) / det;
    } else {
      // No curvature to follow: settle each point between its neighbours.
      ds = PlaceBetween(r.p, r.u, A, Qt) - s;
      dt = PlaceBetween(r.q, r.v, r.P(s + ds), B) - t;
    }
    // Halve the step until the route gets shorter.
    double scale = 1.0;
    double next = r.Length(s + ds, t + dt);
    while (next > length && scale > 1e-6) {
      scale *= 0.5;
      next = r.Length(s + scale * ds, t + scale * dt);
    }
    if (next > length) break;
    s += scale * ds;
    t += scale * dt;
    length = next;
    if (std::fabs(scale * ds) < kConvergedStep && std::fabs(scale * dt) < kConvergedStep) break;
  }
  E1 = r.P(s);
  E2 = r.Q(t);
  // Where the two lines meet (edges of faces that join) and the search ends
  // at the meeting point, or on a route no shorter than the one over it, the
  // length's kink there may have stopped it: the search over the segments
  // settles whether a shorter route over two points lies beside it.
  CVector3D meet[2];
  if ((E2 - E1).GetLength() < kSamePoint ||
      (GetClosestPointsOfLines(meet, p0, p1, q0, q1) != 0 && (meet[1] - meet[0]).GetLength() < kSamePoint &&
       (meet[0] - A).GetLength() + (B - meet[0]).GetLength() <= length + kSamePoint))
    return FindPointsBesideTheMeeting(A, B, p0, p1, q0, q1, E1, E2);
  return 1;
}

}  // namespace

bool IsLeastBesideSegments(const CVector3D& A, const CVector3D& B, const CEdgeLine& P, const CEdgeLine& Q) {
  // As FindPoints tests it.
  if (P.length <= 0.0 || Q.length <= 0.0) return false;
  const CTwoLineRoute r{A, B, P.p0, P.u, Q.p0, Q.u};
  // The same tests, the cheaper and the likelier first.
  const double bound = GetShortestOnSegments(P, Q);
  return FallsAlongBoth(P, Q) || IsShorterOverOwnPoints(r, P, Q, bound) || SlopesKeepTheirSign(P, Q) ||
         IsShorterBesideClosest(r, bound);
}

int FindShortestTwoEdgePoints(const CVector3D& A, const CVector3D& B, const CVector3D& p0, const CVector3D& p1,
                              const CVector3D& q0, const CVector3D& q1, CVector3D& E1, CVector3D& E2) {
  return FindPoints(A, B, GetEdgeLine(A, B, p0, p1), GetEdgeLine(A, B, q0, q1), false, E1, E2);
}

int FindShortestTwoEdgePointsOnSegments(const CVector3D& A, const CVector3D& B, const CVector3D& p0,
                                        const CVector3D& p1, const CVector3D& q0, const CVector3D& q1, CVector3D& E1,
                                        CVector3D& E2) {
  return FindShortestTwoEdgePointsOnSegments(A, B, GetEdgeLine(A, B, p0, p1), GetEdgeLine(A, B, q0, q1), E1, E2);
}

int FindShortestTwoEdgePointsOnSegments(const CVector3D& A, const CVector3D& B, const CEdgeLine& P,
                                        const CEdgeLine& Q, CVector3D& E1, CVector3D& E2) {
  return FindPoints(A, B, P, Q, true, E1, E2);
}

int GetTwoEdgePoints(const CDiffractionPath& route, const CVector3D& S, CVector3D& E1, CVector3D& E2,
                     const CRectObstacle*& F1, const CRectObstacle*& F2) {
  const std::vector<CDiffractionWall>& C = route.m_crossed;
  const std::vector<CDiffractionWall>& N = route.m_nearMiss;
  if (C.size() == 2) {
    E1 = C[0].m_ptEdge;
    F1 = C[0].m_pObstacle;
    E2 = C[1].m_ptEdge;
    F2 = C[1].m_pObstacle;
    return 1;
  }
  if (C.size() == 1 && N.size() == 1) {
    E1 = C[0].m_ptEdge;
    F1 = C[0].m_pObstacle;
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
  if ((E1 - S).GetLength() > (E2 - S).GetLength()) {
    std::swap(E1, E2);
    std::swap(F1, F2);
  }
  return 1;
}
