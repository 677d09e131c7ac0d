// The ground of a scene: heights, ground kinds and the ground profile between
// a source and a prediction point, all spanned by the ground lines whose
// surface switch is on and by the toe-of-slope lines of their shoulders; and
// the check whether a prediction point can be a receiver at all.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "calc/propagation/GroundCrossing.h"
#include "calc/propagation/GroundHeightMemo.h"
#include "calc/propagation/GroundLineGeometry.h"
#include "calc/propagation/SceneIndex.h"
#include "model/Boxes.h"
#include "model/GroundLine.h"
#include "model/PlanPolygon.h"
#include "model/RoadTrafficNoise.h"
#include "model/Vector3D.h"
#include "model/Vertex2D.h"

namespace {

// Margin by which a ground line's box must lie farther than the nearest
// point found for the line to be passed over: far above the rounding of a
// distance [m].
constexpr double kFartherMargin = 1e-6;

// The square of reach + kFartherMargin, for squared box distances: a box
// whose squared distance exceeds it lies farther than reach by the margin,
// up to a rounding far below the margin.
double FartherSquared(double reach) {
  const double t = reach + kFartherMargin;
  return t * t;
}

// The run's boxes of the ground lines, when a run is under way: the scans
// pass over the lines that lie farther than what they have found, and a
// line without shoulders gets no toe-of-slope line looked for. Outside a run
// every line is scanned.
const CSceneIndex::CGroundLineBox* GroundLineBox(const CRoadTrafficNoise& model, std::size_t g) {
  const CSceneIndex* index = model.m_runIndex.Get();
  return index != nullptr ? &index->GetGroundLineBox(g) : nullptr;
}

// The boxes of a ground line's own segments in runs, when a scan of the
// line may pass over a run that lies too far: in a run, on a line without
// shoulders (whose scans take its own segments). Null when every segment is
// to be looked at.
const std::vector<CPlanBox>* SegmentGroups(const CSceneIndex::CGroundLineBox* box) {
  return box != nullptr && !box->hasShoulders ? &box->groups : nullptr;
}

constexpr std::size_t kSegmentsPerGroup = CSceneIndex::CGroundLineBox::kSegmentsPerGroup;

// A point the second height scan takes as crossed lies on the line through
// p along w, no farther from its segment's first end than the segment is
// long: so within the run's longest segment, and rounding, of the run's
// box [m].
constexpr double kLineReachSlack = 1e-3;

// False when the box lies wholly on one side of the line through p along w.
bool MayMeetLine(const CPlanBox& box, const CVertex2D& p, const CVertex2D& w) {
  bool left = false, right = false;
  for (const CVertex2D& corner :
       {CVertex2D(box.minX, box.minY), CVertex2D(box.maxX, box.minY), CVertex2D(box.minX, box.maxY),
        CVertex2D(box.maxX, box.maxY)}) {
    const double side = Cross(w, corner - p);
    left = left || !(side < 0);
    right = right || !(side > 0);
  }
  return left && right;
}

// The run of segments whose box lies nearest to p.
std::size_t NearestRun(const std::vector<CPlanBox>& groups, const CVertex2D& p) {
  // (By squared distances: a run nearer by the roots alone only bounds the
  // scans after it a little less tightly.)
  std::size_t nearest = 0;
  double nearestBox = std::numeric_limits<double>::infinity();
  for (std::size_t j = 0; j < groups.size(); ++j) {
    const double d = groups[j].GetSquaredDistance(p);
    if (d < nearestBox) {
      nearestBox = d;
      nearest = j;
    }
  }
  return nearest;
}

// The distance from p to the nearest of the segments in the run whose box
// lies nearest to p: no segment farther than this (by more than rounding)
// can be the nearest of the line.
double NearestRunDistance(const std::vector<CPlanBox>& groups, const std::vector<CVector3D>& pts,
                          const CVertex2D& p) {
  double distance = std::numeric_limits<double>::infinity();
  const std::size_t first = NearestRun(groups, p) * kSegmentsPerGroup;
  for (std::size_t k = first; k < first + kSegmentsPerGroup && k + 1 < pts.size(); ++k) {
    CVertex2D n;
    distance = std::min(distance, p.GetDistanceToSegment(Plan(pts[k]), Plan(pts[k + 1]), n));
  }
  return distance;
}

// CPolyline::GetNearestPoint2D of a ground line (not moved), passing over
// the runs of its segments that lie farther from P than a segment of the
// nearest run or than bound: the same point whenever it is nearer than
// bound. distance is the plan distance to it.
int NearestGroundPoint(const CPolyline& line, const std::vector<CPlanBox>& groups, const CVector3D& P, double bound,
                       CVector3D& A, CVector3D& B, CVector3D& N, double& distance) {
  const CVertex2D p = Plan(P);
  double reach = bound;
  if (!groups.empty()) {
    const std::size_t first = NearestRun(groups, p) * kSegmentsPerGroup;
    CVector3D a, b, n;
    double d = 0;
    if (line.GetNearestPoint2D(P, 0, first, first + kSegmentsPerGroup, a, b, n, d)) reach = std::min(reach, d);
  }
  int found = 0;
  const double farther = FartherSquared(reach);
  for (std::size_t j = 0; j < groups.size(); ++j) {
    if (groups[j].GetSquaredDistance(p) > farther) continue;
    CVector3D a, b, n;
    double d = 0;
    const std::size_t first = j * kSegmentsPerGroup;
    if (!line.GetNearestPoint2D(P, 0, first, first + kSegmentsPerGroup, a, b, n, d) || (found && !(d < distance)))
      continue;
    A = a;
    B = b;
    N = n;
    distance = d;
    found = 1;
  }
  return found;
}

// The segments a ground line offers to the height scan for the point Q: those
// of its toe-of-slope line when Q lies on a shoulder's slope side and the
// shoulder's top offset is 0 or points to the slope (then onToe is set and
// toe holds the line), else the line's own. A line known to hold no shoulder
// (by its box) offers its own at once.
const std::vector<CVector3D>& HeightScanPoints(const CGroundLine& g, const CSceneIndex::CGroundLineBox* box,
                                               const CVector3D& Q, std::optional<CGroundLine>& toe, bool& onToe) {
  onToe = false;
  if (box != nullptr && !box->hasShoulders) return g.m_polyline.m_points;
  const CWall* shoulder = nullptr;
  if (g.GetToeOfSlopeLine(Q, shoulder, toe.emplace())) {
    const double t = shoulder->m_dTopOffset;
    const bool towardSlope = shoulder->m_nSlopeSide == ESlopeSide::Left ? t >= 0 : t <= 0;
    if (t == 0 || towardSlope) onToe = true;
  }
  return onToe ? toe->m_polyline.m_points : g.m_polyline.m_points;
}

// The plan band of a road's stretch between two stations: the ground line's
// part offset to the road's left and right edges, raised by rise. Calls
// test(quadrilateral, left j - 1, left j) for each pair of consecutive
// vertices and returns true as soon as one test does.
template <class Test>
bool AnyBandQuadrilateral(const CPolyline& line, const CRoad& road, double from, double to, double rise,
                          Test test) {
  const CPolyline part = line.GetSubPolyline(from, to).Simplified();
  const double half = road.m_dWidth / 2;
  const CPolyline left = part.GetOffsetPolyline(road.m_dHorizontalOffset + half, rise);
  const CPolyline right = part.GetOffsetPolyline(road.m_dHorizontalOffset - half, rise);
  const std::size_t n = std::min(left.m_points.size(), right.m_points.size());
  for (std::size_t j = 1; j < n; ++j) {
    const std::vector<CVertex2D> quad = {Plan(left.m_points[j - 1]), Plan(left.m_points[j]),
                                         Plan(right.m_points[j]), Plan(right.m_points[j - 1])};
    if (test(quad, left.m_points[j - 1], left.m_points[j])) return true;
  }
  return false;
}

// Positions along both segments (fractions of their lengths) within which
// an end counts as lying on the other segment.
constexpr double kCrossingEndTolerance = 1e-9;

// Positions of the crossing of the plan lines S-R and A-B: t along S-R and u
// along A-B, 0 at S or A and 1 at R or B. False when the lines are parallel.
bool CrossingPositions(const CVector3D& S, const CVector3D& R, const CVector3D& A, const CVector3D& B, double& t,
                       double& u) {
  const CVertex2D s = Plan(S);
  const CVertex2D sr = Plan(R) - s;
  const CVertex2D a = Plan(A);
  const CVertex2D ab = Plan(B) - a;
  const double den = Cross(sr, ab);
  if (den == 0) return false;
  t = Cross(a - s, ab) / den;
  u = Cross(a - s, sr) / den;
  return true;
}

// The point at position t along S-R, with its height along the line A-B:
// the signed position along A-B, so that a point before A (near a bend of
// the line) lies below or above A as the segment's slope carries on.
CVector3D OnSightLine(const CVector3D& S, const CVector3D& R, const CVector3D& A, const CVector3D& B, double t) {
  const CVertex2D x = Plan(S) + t * (Plan(R) - Plan(S));
  return {x.x, x.y, GetHeightOnLine(A, B, {x.x, x.y, 0})};
}

}  // namespace

int CrossGroundSegment(const CVector3D& S, const CVector3D& R, const CVector3D& A, const CVector3D& B, CVector3D& X) {
  // An end of either segment that lies on the other counts as a crossing,
  // however rounding places it: a source on its ground line, or a line of
  // sight through a vertex, meets the line wherever the scene lies.
  constexpr double e = kCrossingEndTolerance;
  double t = 0, u = 0;
  if (!CrossingPositions(S, R, A, B, t, u) || t < -e || t > 1 + e || u < -e || u > 1 + e) return 0;
  X = OnSightLine(S, R, A, B, t);
  return 1;
}

CGroundSightRuns::CGroundSightRuns(const CRoadTrafficNoise& model, std::size_t g, const CVector3D& S,
                                   const CVector3D& R) {
  const CSceneIndex::CGroundLineBox* box = GroundLineBox(model, g);
  if (box == nullptr) return;
  // A crossing lies within the tolerance of an end beyond both segments, and
  // no segment is longer than the line's extent allows.
  m_line = box;
  m_sight = CPlanBox::Of(std::array<CVertex2D, 2>{Plan(S), Plan(R)});
  m_margin = 2 * kCrossingEndTolerance * (m_sight.GetExtent() + box->box.GetExtent());
}

bool CGroundSightRuns::MayCross(const CPlanBox& segments) const {
  return segments.Widened(m_margin).Meets(m_sight);
}

bool CGroundSightRuns::MayCrossLine() const { return m_line == nullptr || MayCross(m_line->box); }

std::size_t CGroundSightRuns::GetSegmentsApart(std::size_t k) const {
  if (m_line == nullptr || k % kSegmentsPerGroup != 0) return 0;
  return MayCross(m_line->groups[k / kSegmentsPerGroup]) ? 0 : kSegmentsPerGroup;
}

bool IsStartLeftOf(const CVector3D& S, const CVector3D& R, const CVector3D& A, const CVector3D& B) {
  const CVertex2D ab = Plan(B) - Plan(A);
  const double sideS = Cross(ab, Plan(S) - Plan(A));
  const double sideR = Cross(ab, Plan(R) - Plan(A));
  return std::fabs(sideS) > std::fabs(sideR) ? sideS > 0 : !(sideR > 0);
}

int CrossGroundSegmentLine(const CVector3D& S, const CVector3D& R, const CVector3D& A, const CVector3D& B,
                           CVector3D& X) {
  double t = 0, u = 0;
  if (!CrossingPositions(S, R, A, B, t, u)) return 0;
  X = OnSightLine(S, R, A, B, t);
  return 1;
}

double CRoadTrafficNoise::GetGroundHeight(const CVector3D& P) const {
  CGroundHeightMemo* memo = CGroundHeightMemo::Active(*this);
  double height = 0.0;
  if (memo != nullptr && memo->Find(P, height)) return height;
  height = SearchGroundHeight(P);
  if (memo != nullptr) memo->Keep(P, height);
  return height;
}

double CRoadTrafficNoise::SearchGroundHeight(const CVector3D& P) const {
  const CVertex2D p = Plan(P);

  // First scan: the nearest ground point N*, the first of equally near ones.
  // M is N* itself, or, when N* lies on a toe-of-slope line, its mirror image
  // in the ground line: a point off the slope, so that the second scan meets
  // the shoulder line itself beyond P.
  bool found = false;
  CVector3D best;
  double bestDistance = 0;
  CVertex2D mirror;
  for (std::size_t gi = 0; gi < m_groundLines.size(); ++gi) {
    const CGroundLine& g = m_groundLines[gi];
    if (!g.m_bGenerateSurface) continue;
    const CSceneIndex::CGroundLineBox* box = GroundLineBox(*this, gi);
    if (found && box != nullptr && !box->hasShoulders && box->box.GetDistance(p) > bestDistance + kFartherMargin)
      continue;
    std::optional<CGroundLine> toe;
    bool onToe = false;
    const std::vector<CVector3D>& pts = HeightScanPoints(g, box, P, toe, onToe);
    const std::vector<CVector3D>& own = g.m_polyline.m_points;
    // A run of segments farther than a segment already known cannot hold
    // the nearest point.
    const std::vector<CPlanBox>* groups = SegmentGroups(box);
    double reach = std::numeric_limits<double>::infinity();
    if (groups != nullptr) reach = std::min(found ? bestDistance : reach, NearestRunDistance(*groups, pts, p));
    const double farther = FartherSquared(reach);
    for (std::size_t k = 0; k + 1 < pts.size(); ++k) {
      if (groups != nullptr && k % kSegmentsPerGroup == 0 &&
          (*groups)[k / kSegmentsPerGroup].GetSquaredDistance(p) > farther) {
        k += kSegmentsPerGroup - 1;
        continue;
      }
      const CVector3D& A = pts[k];
      const CVector3D& B = pts[k + 1];
      CVertex2D n;
      const double d = p.GetDistanceToSegment(Plan(A), Plan(B), n);
      if (found && (n == Plan(best) || !(d < bestDistance))) continue;
      found = true;
      best = {n.x, n.y, GetHeightOnLine(A, B, {n.x, n.y, 0})};
      bestDistance = d;
      mirror = n;
      if (onToe && k + 1 < own.size()) mirror = CVertex2D::MirrorInLine(n, Plan(own[k]), Plan(own[k + 1]));
    }
  }
  if (!found) return 0;
  if (bestDistance <= m_dTouchDistance) return best.z;

  // Second scan: the ground crossed nearest to P on the far side of P from N*.
  const CVector3D M{mirror.x, mirror.y, P.z};
  const CVertex2D w = Plan(best) - p;
  bool crossed = false;
  CVector3D beyond;
  double beyondDistance = 0;
  for (std::size_t gi = 0; gi < m_groundLines.size(); ++gi) {
    const CGroundLine& g = m_groundLines[gi];
    if (!g.m_bGenerateSurface) continue;
    // The ground beyond P lies behind P seen from N*, and nearer than what
    // was crossed before.
    const CSceneIndex::CGroundLineBox* box = GroundLineBox(*this, gi);
    if (box != nullptr && !box->hasShoulders &&
        (!box->box.ReachesBehind(p, w) || (crossed && box->box.GetDistance(p) > beyondDistance + kFartherMargin)))
      continue;
    std::optional<CGroundLine> toe;
    bool onToe = false;
    const std::vector<CVector3D>& pts = HeightScanPoints(g, box, M, toe, onToe);
    const std::vector<CPlanBox>* groups = SegmentGroups(box);
    for (std::size_t k = 0; k + 1 < pts.size(); ++k) {
      // The same for each run of segments.
      if (groups != nullptr && k % kSegmentsPerGroup == 0) {
        const std::size_t j = k / kSegmentsPerGroup;
        const CPlanBox& run = (*groups)[j];
        if (!run.ReachesBehind(p, w) || (crossed && run.GetSquaredDistance(p) > FartherSquared(beyondDistance)) ||
            !MayMeetLine(run.Widened(box->longest[j] + kLineReachSlack), p, w)) {
          k += kSegmentsPerGroup - 1;
          continue;
        }
      }
      const CVector3D& A = pts[k];
      const CVector3D& B = pts[k + 1];
      const CVertex2D a = Plan(A);
      const CVertex2D ab = Plan(B) - a;
      const double den = Cross(w, ab);
      if (den == 0) continue;
      const CVertex2D x = p + (Cross(a - p, ab) / den) * w;
      if (!(Dot(x - a, ab) >= 0 && (x - a).GetLength() <= ab.GetLength())) continue;
      if (!(Dot(x - p, w) < 0)) continue;
      const double d = (x - p).GetLength();
      if (crossed && !(d < beyondDistance)) continue;
      crossed = true;
      beyond = {x.x, x.y, GetHeightOnLine(A, B, {x.x, x.y, 0})};
      beyondDistance = d;
    }
  }
  return crossed ? GetHeightOnLine(best, beyond, P) : best.z;
}

int CRoadTrafficNoise::GetGroundSurface(const CVector3D& P, CBand& band) const {
  const CGroundLine* winner = nullptr;
  double bestDistance = 0;
  double side = 0;  // (B - A) x (P - A) of the winner's nearest segment
  for (std::size_t gi = 0; gi < m_groundLines.size(); ++gi) {
    const CGroundLine& g = m_groundLines[gi];
    if (!g.m_bGenerateSurface) continue;
    const CSceneIndex::CGroundLineBox* box = GroundLineBox(*this, gi);
    if (winner && box != nullptr && box->box.GetDistance(Plan(P)) > bestDistance + kFartherMargin) continue;
    CVector3D A, B, N;
    double d = 0;
    if (box != nullptr
            ? !NearestGroundPoint(g.m_polyline, box->groups, P,
                                  winner ? bestDistance : std::numeric_limits<double>::infinity(), A, B, N, d)
            : !g.m_polyline.GetNearestPoint2D(P, 0, A, B, N))
      continue;
    d = (Plan(N) - Plan(P)).GetLength();
    if (winner && !(d < bestDistance)) continue;
    winner = &g;
    bestDistance = d;
    side = Cross(Plan(B) - Plan(A), Plan(P) - Plan(A));
  }
  if (!winner) {
    // No ground: fully absorbing in every representation; type and name stay.
    band.m_dValue = 1.0;
    std::fill(std::begin(band.m_dOctave), std::end(band.m_dOctave), 1.0);
    std::fill(std::begin(band.m_dThird), std::end(band.m_dThird), 1.0);
    return 0;
  }
  if (side > 0) {
    band = winner->m_leftAbsorption;
    return winner->m_nLeftGroundKind;
  }
  band = winner->m_rightAbsorption;
  return winner->m_nRightGroundKind;
}

void CRoadTrafficNoise::GetGroundProfile(const CVector3D& S_, const CVector3D& R_,
                                         std::vector<CGroundCrossing>& crossings) const {
  // S and R may lie inside the vector that is cleared.
  const CVector3D S = S_;
  const CVector3D R = R_;
  crossings.clear();
  const CVertex2D s = Plan(S);

  std::vector<CGroundCrossing> found;
  for (std::size_t gi = 0; gi < m_groundLines.size(); ++gi) {
    const CGroundLine& g = m_groundLines[gi];
    // Runs of segments apart from the line of sight are passed over.
    const CGroundSightRuns runs(*this, gi, S, R);
    if (!g.m_bGenerateSurface || !runs.MayCrossLine()) continue;

    // A shoulder's toe-of-slope line on the source's side, else on the
    // point's side.
    CGroundLine toe;
    const int toeEnd = GetToeOfSlopeAtEnds(g, S, R, toe);
    const bool toeAtSource = toeEnd == 1;
    const bool toeAtReceiver = toeEnd == 2;

    const std::vector<CVector3D>& pts = g.m_polyline.m_points;
    for (std::size_t k = 0; k + 1 < pts.size(); ++k) {
      if (const std::size_t apart = runs.GetSegmentsApart(k)) {
        k += apart - 1;
        continue;
      }
      const CVector3D& A = pts[k];
      const CVector3D& B = pts[k + 1];
      const CVertex2D a = Plan(A);
      const CVertex2D ab = Plan(B) - a;
      if (ab == CVertex2D{}) continue;
      CVector3D X;
      if (!CrossGroundSegment(S, R, A, B, X)) continue;

      CGroundCrossing c;
      c.m_ptBefore = X;
      c.m_ptBeforeSegEnd = B;
      c.m_ptBeforeSegStart = A;
      c.m_ptAfter = X;
      c.m_ptAfterSegEnd = B;
      c.m_ptAfterSegStart = A;
      const std::vector<CVector3D>& toePts = toe.m_polyline.m_points;
      if ((toeAtSource || toeAtReceiver) && k + 1 < toePts.size()) {
        const CVector3D& A2 = toePts[k];
        const CVector3D& B2 = toePts[k + 1];
        CVector3D X2;
        if (CrossGroundSegmentLine(S, R, A2, B2, X2)) {
          if (toeAtSource) {
            c.m_ptBefore = X2;
            c.m_ptBeforeSegEnd = B2;
            c.m_ptBeforeSegStart = A2;
          } else {
            c.m_ptAfter = X2;
            c.m_ptAfterSegEnd = B2;
            c.m_ptAfterSegStart = A2;
          }
        }
      }

      // The kinds are always the ground line's own.
      if (IsStartLeftOf(S, R, A, B)) {
        c.m_nKindBefore = g.m_nLeftGroundKind;
        c.m_absorptionBefore = g.m_leftAbsorption;
        c.m_nKindAfter = g.m_nRightGroundKind;
        c.m_absorptionAfter = g.m_rightAbsorption;
      } else {
        c.m_nKindBefore = g.m_nRightGroundKind;
        c.m_absorptionBefore = g.m_rightAbsorption;
        c.m_nKindAfter = g.m_nLeftGroundKind;
        c.m_absorptionAfter = g.m_leftAbsorption;
      }
      found.push_back(std::move(c));
    }
  }

  std::stable_sort(found.begin(), found.end(), [&s](const CGroundCrossing& l, const CGroundCrossing& r) {
    return (Plan(l.m_ptBefore) - s).GetLength() < (Plan(r.m_ptBefore) - s).GetLength();
  });
  crossings = std::move(found);
}

int CRoadTrafficNoise::IsValidPredictionPoint(const CVector3D& P, double& groundHeight) const {
  const double h = GetGroundHeight(P);
  groundHeight = h;
  if (h > P.z) return 0;

  const CVertex2D p = Plan(P);
  for (const CBuilding& b : m_buildings)
    if (b.IsPointInside(p)) return 0;

  // Inside a tunnel or a semi-underground road, on every ground line whatever
  // its surface switch.
  for (const CGroundLine& g : m_groundLines) {
    for (const CRoad& road : g.m_roads) {
      for (const CTunnel& tunnel : road.m_tunnels) {
        const auto inTube = [&](const std::vector<CVertex2D>& quad, const CVector3D& l0, const CVector3D& l1) {
          if (!IsInsidePolygon(quad, p)) return false;
          const double o = GetHeightOnLine(l0, l1, P);
          return o <= P.z && P.z <= o + tunnel.m_dPortalHeight;
        };
        if (AnyBandQuadrilateral(g.m_polyline, road, tunnel.m_dStart, tunnel.m_dEnd, road.m_dVerticalOffset,
                                 inTube))
          return 0;
      }
      for (const CCanalRoad& canal : road.m_canalRoads) {
        const auto inCut = [&](const std::vector<CVertex2D>& quad, const CVector3D& l0, const CVector3D& l1) {
          if (!IsInsidePolygon(quad, p)) return false;
          const double o = GetHeightOnLine(l0, l1, P);
          return o - canal.m_dDepth <= P.z && P.z <= o;
        };
        if (AnyBandQuadrilateral(g.m_polyline, road, canal.m_dStart, canal.m_dEnd, 0, inCut)) return 0;
      }
    }
  }
  return 1;
}
