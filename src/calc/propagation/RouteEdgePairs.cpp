// The pairs of edges of the faces a leg meets over which a route may pass
// from A to B, one edge of each: the faces' directions in plan from the
// leg's ends, the bounds that turn a pair down before its edge points are
// searched, and the pairs kept in the order of the search over all pairs.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <limits>
#include <numbers>
#include <tuple>
#include <vector>

#include "calc/propagation/RouteSearch.h"

namespace route_search {

namespace {

// How far in plan a point that the face tests take for a face's may lie
// outside the hull of its corners: the margin of the quadrilateral test, its
// tolerance off the plane, and the rounding of computed edge points, with
// room to spare [m].
constexpr double kSpanMargin = 0.005;
// The rounding of the angles [rad], with room to spare.
constexpr double kSpanAngleRounding = 1e-9;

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

// FindEdgePairs tests where two faces lie along the leg before their edges
// are looked at on a leg this long or longer [m] that meets this many faces
// or more: on a shorter leg the faces lie much alike along it, and with a
// few the pairs are few; the tests would cost more than they save.
constexpr double kAlongTestedLength = 100.0;
constexpr std::size_t kAlongTestedFaces = 8;

}  // namespace

// A met face's span from A as the sweep takes it.
struct CRouteSearch::CSweptSpan {
  double lo = 0.0;
  double hi = 0.0;
  std::size_t face = 0;
};

// What AddIfMayPassOver found of the edges of one pair of faces, each
// test made once per edge: bit k of `known` set once edge k is looked at,
// of `pass` when it passed. The box tests, then the tests of the
// triangles, of the edges j of the first face seen from B and of the edges
// x of the second face seen from A.
struct CRouteSearch::CPassedEdges {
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
  CEdgeTest boxFirst, boxSecond;  // the boxes of the triangles (MayMeetInsideFrom)
  CEdgeTest first, second;        // the triangles themselves (MayMeetInsideAlong)
};

// The unit directions from A to each corner of met face i and from each
// to B, worked out once per face while the pairs are found; usable is
// false where a corner lies on A or B.
struct CRouteSearch::CCornerDirections {
  bool usable = false;
  CVector3D fromA[4], toB[4];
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
void CRouteSearch::FindEdgePairs() {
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
  // The corners' directions and the edges' lines are worked out for the
  // faces that need them; their room is kept by the thread, only the marks
  // are cleared.
  thread_local std::vector<CCornerDirections> cornerDirections;
  thread_local std::vector<unsigned char> cornersKnown;
  if (cornerDirections.size() < n) cornerDirections.resize(n);
  cornersKnown.assign(n, 0);
  m_cornerDirections = cornerDirections.data();
  m_cornersKnown = cornersKnown.data();
  thread_local std::vector<CEdgeLine> edgeLines;
  thread_local std::vector<unsigned char> edgeLinesKnown;
  if (edgeLines.size() < 4 * n) edgeLines.resize(4 * n);
  edgeLinesKnown.assign(4 * n, 0);
  m_edgeLines = edgeLines.data();
  m_edgeLinesKnown = edgeLinesKnown.data();
  const CVertex2D a{m_leg.A.x, m_leg.A.y}, b{m_leg.B.x, m_leg.B.y};
  const CVertex2D towardB = PlanReference(m_leg.A, m_leg.B), towardA = PlanReference(m_leg.B, m_leg.A);
  for (std::size_t i = 0; i < n; ++i) {
    const CObstacleFaces::CGeometry::CPlan& plan = m_leg.obstacles.GetGeometry(m_met[i].index).plan;
    fromA[i] = GetWidePlanSpan(a, towardB, plan);
    fromB[i] = GetWidePlanSpan(b, towardA, plan);
  }
  thread_local std::vector<CAlongLeg> alongLeg;
  std::vector<CAlongLeg>& along = alongLeg;
  const bool alongTested = n >= kAlongTestedFaces && (m_leg.B - m_leg.A).GetLength() >= kAlongTestedLength;
  if (alongTested) {
    m_axes = CLegAxes(m_leg.A, m_leg.B);
    FindAlongLeg(along);
  }
  auto pair = [&](std::size_t i, std::size_t k) {
    if (!Overlaps(fromB[i], fromB[k])) return;
    if (!alongTested || MayPassThroughBoth(i, k, along)) AddEdgePairs(i, k);
    if (!alongTested || MayPassThroughBoth(k, i, along)) AddEdgePairs(k, i);
  };
  order.clear();
  for (std::size_t i = 0; i < n; ++i) {
    // A face none of whose edges may carry a route pairs with none.
    if (m_met[i].secondEdges == 0) continue;
    if (!fromA[i].all) {
      order.push_back({fromA[i].lo, fromA[i].hi, i});
      continue;
    }
    // Seen in every direction from A: a pair with every other face, one
    // seen so counted once.
    for (std::size_t k = 0; k < n; ++k)
      if (k != i && m_met[k].secondEdges != 0 && !(fromA[k].all && k < i)) pair(i, k);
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

namespace {

// The ratios h / t of the points whose t and h lie in the given ranges
// (every ratio, all, where t may be 0 or a value is not finite).
CRatioRange GetRatioRange(const CInterval& h, const CInterval& t) {
  CRatioRange range;
  if (!(t.lo > 0.0 || t.hi < 0.0) || !std::isfinite(h.lo) || !std::isfinite(h.hi) || !std::isfinite(t.lo) ||
      !std::isfinite(t.hi))
    return range;
  const double r[4] = {h.lo / t.lo, h.lo / t.hi, h.hi / t.lo, h.hi / t.hi};
  range = {false, std::min({r[0], r[1], r[2], r[3]}), std::max({r[0], r[1], r[2], r[3]})};
  // The quotients' rounding, with room to spare.
  const double room = 1e-12 * (1.0 + std::max(std::fabs(range.lo), std::fabs(range.hi)));
  range.lo -= room;
  range.hi += room;
  return range;
}

}  // namespace

CLegAxes::CLegAxes(const CVector3D& A, const CVector3D& B) {
  m_along = B - A;
  m_length = m_along.Normalize();
  // Across the leg: upward in the vertical plane through it, or any
  // direction square to a vertical leg.
  m_across = kUnitZ3D - Dot(kUnitZ3D, m_along) * m_along;
  if (!(m_across.Normalize() > 1e-6)) {
    m_across = kUnitX3D - Dot(kUnitX3D, m_along) * m_along;
    m_across.Normalize();
  }
  m_alongOfA = -Dot(A, m_along);
  m_acrossOfA = -Dot(A, m_across);
  m_acrossOfB = Dot(B - A, m_across);
}

CAlongLeg CLegAxes::Locate(const CSpaceBox& reach, const CVector3D corners[4], unsigned firstEdges,
                           unsigned secondEdges) const {
  // The range of w.X + c over the box.
  auto over = [&](const CVector3D& w, double c) {
    CInterval range;
    range.lo = c + (w.x > 0 ? reach.lo.x : reach.hi.x) * w.x + (w.y > 0 ? reach.lo.y : reach.hi.y) * w.y +
               (w.z > 0 ? reach.lo.z : reach.hi.z) * w.z;
    range.hi = c + (w.x > 0 ? reach.hi.x : reach.lo.x) * w.x + (w.y > 0 ? reach.hi.y : reach.lo.y) * w.y +
               (w.z > 0 ? reach.hi.z : reach.lo.z) * w.z;
    return range;
  };
  CAlongLeg l;
  l.reachT = over(m_along, m_alongOfA).Widened(kAlongSlack);
  l.reachH = over(m_across, m_acrossOfA).Widened(kAlongSlack);
  // The corners of the edges that may be first or second.
  for (int k = 0; k < 4; ++k) {
    const unsigned ends = (1u << k) | (1u << ((k + 3) & 3));  // corner k ends edges k and k - 1
    const bool first = (firstEdges & ends) != 0, second = (secondEdges & ends) != 0;
    if (!first && !second) continue;
    const double t = Dot(corners[k], m_along) + m_alongOfA, h = Dot(corners[k], m_across) + m_acrossOfA;
    if (first) {
      l.firstT.Add(t);
      l.firstH.Add(h);
    }
    if (second) {
      l.secondT.Add(t);
      l.secondH.Add(h);
    }
  }
  l.firstT = l.firstT.Widened(kAlongSlack);
  l.firstH = l.firstH.Widened(kAlongSlack);
  l.secondT = l.secondT.Widened(kAlongSlack);
  l.secondH = l.secondH.Widened(kAlongSlack);
  return l;
}

void CLegAxes::FindRatios(CAlongLeg& l) const {
  const double D = m_length, hB = m_acrossOfB;
  l.reachFromA = GetRatioRange(l.reachH, l.reachT);
  l.reachFromB = GetRatioRange({l.reachH.lo - hB, l.reachH.hi - hB}, {D - l.reachT.hi, D - l.reachT.lo});
  l.secondFromA = GetRatioRange(l.secondH, l.secondT);
  l.firstFromB = GetRatioRange({l.firstH.lo - hB, l.firstH.hi - hB}, {D - l.firstT.hi, D - l.firstT.lo});
  l.ratiosKnown = true;
}

bool CLegAxes::MayPassThroughBoth(CAlongLeg& first, CAlongLeg& second) const {
  const CInterval toSecond{std::min(0.0, second.secondT.lo), std::max(0.0, second.secondT.hi)};
  const CInterval fromFirst{std::min(first.firstT.lo, m_length), std::max(first.firstT.hi, m_length)};
  if (!first.reachT.Meets(toSecond) || !second.reachT.Meets(fromFirst)) return false;
  if (!first.ratiosKnown) FindRatios(first);
  if (!second.ratiosKnown) FindRatios(second);
  return first.reachFromA.Meets(second.secondFromA) && first.firstFromB.Meets(second.reachFromB);
}

bool MayReachPlane(const CObstacleFaces::CGeometry& g, int side, const CVector3D c[4], unsigned edges) {
  unsigned near = 0;  // bit k: corner k does not lie clearly on that side
  for (int k = 0; k < 4; ++k)
    if (side * Dot(c[k] - g.corners[0], g.normal) < kFacePlaneTolerance + kAlongSlack) near |= 1u << k;
  // Edge k runs from corner k to corner k + 1.
  const unsigned nearEdges = near | ((near >> 1) | (near << 3));
  return (nearEdges & edges & 15u) != 0;
}

// Where each met face lies along the leg.
void CRouteSearch::FindAlongLeg(std::vector<CAlongLeg>& along) const {
  const std::size_t n = m_met.size();
  along.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    const CMetFace& F = m_met[i];
    along[i] = m_axes.Locate(m_leg.obstacles.GetGeometry(F.index).reach, F.corners, F.firstEdges, F.secondEdges);
  }
}

// MayPassThroughBoth of met face a, first, and met face b, second, with
// the tests of their planes: A - E2 must meet the first face's plane, so
// E2 must not lie clearly on A's side of it (MayReachPlane), and E1 - B the
// second's. (Two faces of a wall that share a corner pass these: the
// corner lies on both planes.)
bool CRouteSearch::MayPassThroughBoth(std::size_t a, std::size_t b, std::vector<CAlongLeg>& along) const {
  const CMetFace& F1 = m_met[a];
  const CMetFace& F2 = m_met[b];
  if (F1.firstEdges == 0 || F2.secondEdges == 0 || F1.sideOfA == 0 || F2.face == F1.face) return false;
  if (!m_axes.MayPassThroughBoth(along[a], along[b])) return false;
  return MayReachPlane(m_leg.obstacles.GetGeometry(F1.index), F1.sideOfA, F2.corners, F2.secondEdges) &&
         (F2.sideOfB == 0 || MayReachPlane(m_leg.obstacles.GetGeometry(F2.index), F2.sideOfB, F1.corners, F1.firstEdges));
}

// The edges of met faces a (first) and b (second) that may carry a route.
void CRouteSearch::AddEdgePairs(std::size_t a, std::size_t b) {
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
      // their joint: where the line of sight passes through the faces, sound
      // passes over the joint, else the pair carries no route.
      if (!IsTurnedDownOverJoint(F1, j, F2, x))
        AddIfMayPassOver(a, j, b, x, false, passed);
      else if (MayPassOverJoint(F1, F2, m_joinV))
        AddIfMayPassOver(a, j, b, x, true, passed);
    }
  }
}

// The exact spans of met faces a and b (GetPlanSpan from A and from B)
// overlap from A and from B.
bool CRouteSearch::IsPair(std::size_t a, std::size_t b) {
  const CExactSpans& sa = ExactSpans(a);
  const CExactSpans& sb = ExactSpans(b);
  return Overlaps(sa.fromA, sb.fromA) && Overlaps(sa.fromB, sb.fromB);
}

const CRouteSearch::CExactSpans& CRouteSearch::ExactSpans(std::size_t i) {
  CExactSpans& spans = m_spans[i];
  if (!spans.known) {
    spans.fromA = GetPlanSpan({m_leg.A.x, m_leg.A.y}, PlanReference(m_leg.A, m_leg.B), m_met[i].corners);
    spans.fromB = GetPlanSpan({m_leg.B.x, m_leg.B.y}, PlanReference(m_leg.B, m_leg.A), m_met[i].corners);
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
bool CRouteSearch::IsTurnedDownOverJoint(const CMetFace& F1, int j, const CMetFace& F2, int x) {
  CEdgeJoin scratch;
  const CEdgeJoin* join = m_leg.obstacles.JoinOf(F1.index, j, F2.index, x, scratch);
  if (join == nullptr || !join->meetsAtV) return false;
  const CVector3D& u = m_leg.obstacles.GetGeometry(F1.index).edgeDirections[j];
  const CVector3D& v = m_leg.obstacles.GetGeometry(F2.index).edgeDirections[x];
  if (!m_joinKnown || !(join->V == m_joinV)) {
    m_joinEnds = GetJoinEnds(m_leg.A, m_leg.B, join->V);
    m_joinV = join->V;
    m_joinKnown = true;
    m_directionsKnown = false;
  }
  if (IsClearlyNoRouteShorterThanOverJoin(m_joinEnds, *join, u, v)) return true;
  if (!m_directionsKnown) {
    m_joinDirections = GetJoinDirections(m_leg.A, m_leg.B, join->V);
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
[[gnu::noinline]] void CRouteSearch::AddIfMayPassOver(std::size_t a, int j, std::size_t b, int x, bool overJoint,
                                                      CPassedEdges& passed) {
  const CMetFace& F1 = m_met[a];
  const CMetFace& F2 = m_met[b];
  const CVector3D& j0 = F1.corners[j];
  const CVector3D& j1 = F1.corners[(j + 1) & 3];
  const CVector3D& x0 = F2.corners[x];
  const CVector3D& x1 = F2.corners[(x + 1) & 3];
  if (!passed.boxSecond.Passes(x, [&] { return m_leg.obstacles.MayMeetInsideFrom(F1.index, m_leg.A, x0, x1); })) return;
  if (!passed.boxFirst.Passes(j, [&] { return m_leg.obstacles.MayMeetInsideFrom(F2.index, m_leg.B, j0, j1); })) return;
  // Where sound may pass over the faces' joint, a route over it needs
  // neither meeting below, and the search of the edge points may end there;
  // else that search alone can keep the pair, and one that gives up at once
  // is left out here.
  if (!overJoint) {
    const bool throughBoth = F1.inside && F2.inside;
    // Where the edges join and the line of sight passes through a face,
    // AddTwoEdgeRoute may keep the route over the joint whatever the search
    // of the edge points gives; else the pair can give a route only where
    // that search does, and it is left out where the search would give up
    // at once (IsLeastBesideSegments, which holds wherever
    // IsFallingAlongBoth does): so it is over the top edges of
    // neighbouring faces of a wall, which pass every other test here.
    if ((F1.inside || F2.inside) && MeetsAtJoint(F1, j, F2, x)) {
      if (!throughBoth && IsFallingAlongBoth(a, j, b, x)) return;
    } else if (IsLeastBesideSegments(m_leg.A, m_leg.B, EdgeLine(a, j), EdgeLine(b, x))) {
      return;
    }
    if (!throughBoth) {
      if (!passed.second.Passes(x, [&] { return m_leg.obstacles.MayMeetInsideAlong(F1.index, m_leg.A, x0, x1); }))
        return;
      if (!passed.first.Passes(j, [&] { return m_leg.obstacles.MayMeetInsideAlong(F2.index, m_leg.B, j0, j1); }))
        return;
    }
  }
  if (IsPair(a, b)) m_edgePairs.push_back({a, j, b, x, overJoint});
}

// Edge j of the first face and edge x of the second join, their lines
// meeting at the joint as the searches find it (AddTwoEdgeRoute may then
// keep the route over the joint).
bool CRouteSearch::MeetsAtJoint(const CMetFace& F1, int j, const CMetFace& F2, int x) const {
  CEdgeJoin scratch;
  const CEdgeJoin* join = m_leg.obstacles.JoinOf(F1.index, j, F2.index, x, scratch);
  return join != nullptr && join->meetsAtV;
}

const CEdgeLine& CRouteSearch::EdgeLine(std::size_t i, int k) {
  const std::size_t e = 4 * i + static_cast<std::size_t>(k);
  if (m_edgeLinesKnown[e] == 0) {
    m_edgeLinesKnown[e] = 1;
    m_edgeLines[e] = GetEdgeLine(m_leg.A, m_leg.B, m_met[i].corners[k], m_met[i].corners[(k + 1) & 3]);
  }
  return m_edgeLines[e];
}

const CRouteSearch::CCornerDirections& CRouteSearch::CornerDirections(std::size_t i) {
  CCornerDirections& d = m_cornerDirections[i];
  if (m_cornersKnown[i] == 0) {
    m_cornersKnown[i] = 1;
    d.usable = true;
    for (int k = 0; k < 4; ++k)
      d.usable = GetDirectionToOrFrom(m_leg.A, m_met[i].corners[k], d.fromA[k]) &&
                 GetDirectionToOrFrom(m_met[i].corners[k], m_leg.B, d.toB[k]) && d.usable;
  }
  return d;
}

// FallsAlongBothSegments for edge j of met face a and edge x of met face
// b: the search of their edge points gives up at once.
bool CRouteSearch::IsFallingAlongBoth(std::size_t a, int j, std::size_t b, int x) {
  const CCornerDirections& da = CornerDirections(a);
  const CCornerDirections& db = CornerDirections(b);
  if (!da.usable || !db.usable) return false;
  const CVector3D& u = m_leg.obstacles.GetGeometry(m_met[a].index).edgeDirections[j];
  const CVector3D& v = m_leg.obstacles.GetGeometry(m_met[b].index).edgeDirections[x];
  return FallsAlongBothSegments(Dot(u, da.fromA[j]), Dot(u, da.fromA[(j + 1) & 3]), Dot(v, db.toB[(x + 1) & 3]),
                                Dot(v, db.toB[x]), u, v);
}

}  // namespace route_search
