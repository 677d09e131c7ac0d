// Buildings near the propagation path: how much of a building lies in a
// quadrilateral, whether a plan segment passes through it, which buildings
// stand in the corridor between a source and a prediction point, the walls a
// line of sight crosses as temporary faces, and the diffraction correction
// of a single building standing in that line.
//
// In plan, points coincide and lie on an edge within 0.01 m (the
// single-precision value).

#include "calc/propagation/Buildings.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <numeric>
#include <vector>

#include "calc/propagation/DiffractionRoutes.h"
#include "calc/propagation/PropagationPaths.h"
#include "calc/propagation/RTNTransmission.h"
#include "calc/propagation/RectObstacle.h"
#include "calc/propagation/SceneIndex.h"
#include "calc/propagation/Sound.h"
#include "calc/propagation/TwoEdgeRoute.h"
#include "model/Boxes.h"
#include "model/BreakdownLines.h"
#include "model/Building.h"
#include "model/PlanPolygon.h"
#include "model/PredictivePoint.h"
#include "model/Vector3D.h"
#include "model/Vertex2D.h"
#include "platform/core/Format.h"

namespace {

constexpr double kPlanTolerance = kBuildingPlanTolerance;
// A segment this close to a corner [m] passes through it, meeting both walls
// there.
constexpr double kCornerReach = 1e-9;
// A footprint turns clearly at a corner where the sine of its turn is beyond
// this, far beyond the rounding of the product that gives it.
constexpr double kClearTurn = 1e-9;
// A segment that reaches this deep inside a convex footprint [m] passes
// through it whatever the tolerance makes of its ends and crossings.
constexpr double kClearDepth = 5 * kPlanTolerance;
// Sound power of the test source of the single-building correction [dB].
constexpr double kTestSourcePower = 100.0;
// Points are projected apart only with coordinates below this [m]
// (relative to the quadrilateral's first corner), so that no product
// overflows.
constexpr double kLargestApartCoordinate = 1e100;
// The projections of two points onto a line's normal are told apart where
// they differ by more than this times the size of the line's direction (the
// sum of its components' magnitudes) and the largest coordinate of a point:
// each projection is out by at most some 3.3e-16 times that product, so
// that this leaves over a million times the rounding of both.
constexpr double kApartMargin = 1e-9;

std::vector<CVertex2D> Footprint(const CBuilding& b) {
  return {b.m_corners[0], b.m_corners[1], b.m_corners[2], b.m_corners[3]};
}

bool Coincide(const CVertex2D& p, const CVertex2D& q) { return (p - q).GetLength() <= kPlanTolerance; }

// p within the tolerance of the infinite line through A and B (of A when
// they coincide).
bool OnLine(const CVertex2D& p, const CVertex2D& A, const CVertex2D& B) {
  CVertex2D d = B - A;
  if (d.Normalize() <= 0) return Coincide(p, A);
  return std::fabs(Cross(d, p - A)) <= kPlanTolerance;
}

// True when the segment A-B passes within kCornerReach of the point c
// between its ends; a segment of no length passes nothing. The distance is
// taken from differences of nearby coordinates, so it keeps its precision
// far from the origin.
bool PassesCorner(const CVertex2D& A, const CVertex2D& B, const CVertex2D& c) {
  const CVertex2D d = B - A;
  const double length2 = Dot(d, d);
  if (length2 <= 0) return false;
  const CVertex2D toC = c - A;
  const double along = Dot(toC, d);
  if (along < 0 || along > length2) return false;
  return std::fabs(Cross(d, toC)) <= kCornerReach * std::sqrt(length2);
}

// Where the segment A-B meets the wall from `from` to `to`, ends included.
// A segment through a corner meets both walls there; rounding can put the
// computed crossing just beyond the end of one of them, so a segment passing
// that close to a wall's end meets the wall at that corner.
bool WallCrossing(const CVertex2D& A, const CVertex2D& B, const CVertex2D& from, const CVertex2D& to, CVertex2D& X) {
  if (A.IntersectSegments(B, from, to, X)) return true;
  for (const CVertex2D& corner : {from, to}) {
    if (PassesCorner(A, B, corner)) {
      X = corner;
      return true;
    }
  }
  return false;
}

// p within the tolerance of one of the building's edges.
bool OnOutline(const CBuilding& b, const CVertex2D& p) {
  for (int k = 0; k < 4; ++k) {
    CVertex2D nearest;
    if (p.GetDistanceToSegment(b.m_corners[k], b.m_corners[(k + 1) % 4], nearest) <= kPlanTolerance) return true;
  }
  return false;
}

// The wall over edge k as a face from h up to the roof, edge 0 the roof
// edge, which diffracts from both sides.
CRectObstacle WallFace(const CBuilding& b, int k, double h) {
  const CVertex2D& from = b.m_corners[k];
  const CVertex2D& to = b.m_corners[(k + 1) % 4];
  const double roof = h + b.m_dHeight;
  CRectObstacle face;
  face.Reset();
  face.m_bLeftDiffraction[0] = 1;
  face.m_bRightDiffraction[0] = 1;
  face.m_strName = u"建物障害物の壁";
  face.m_rect = {{from.x, from.y, roof}, {to.x, to.y, roof}, {to.x, to.y, h}};
  return face;
}

// Which side of its walls' lines the footprint lies on: +1 when its corners
// run anticlockwise, -1 clockwise, 0 when it has no area.
int Orientation(const CBuilding& b) {
  double twiceArea = 0.0;
  for (int k = 0; k < 4; ++k) twiceArea += Cross(b.m_corners[k], b.m_corners[(k + 1) % 4]);
  return (twiceArea > 0.0) - (twiceArea < 0.0);
}

// How far the plan point p lies inside the line of wall k, towards the
// footprint [m]; negative outside. A wall of no length has no line: every
// point lies deep inside it.
double DepthInsideWallLine(const CBuilding& b, int orientation, int k, const CVertex2D& p) {
  const CVertex2D& from = b.m_corners[k];
  CVertex2D d = b.m_corners[(k + 1) % 4] - from;
  if (d.Normalize() <= 0) return std::numeric_limits<double>::infinity();
  return orientation * Cross(d, p - from);
}

// A straight leg from X to a point of the roof edge of wall k stays outside
// the building (the footprint is convex): X lies above the roof, or not
// inside the wall's line. Within the tolerance a leg touches the wall.
bool ReachesRoofEdgeFromOutside(const CBuilding& b, int orientation, int k, const CVector3D& X, double roof) {
  return X.z >= roof - kPlanTolerance || DepthInsideWallLine(b, orientation, k, {X.x, X.y}) <= kPlanTolerance;
}

// The segment A-B passes through the building: some stretch of it lies
// inside the footprint and between the ground h and the roof (the open
// interval of the segment that each wall line, the ground and the roof
// leave is not empty).
bool PassesThroughBuilding(const CBuilding& b, int orientation, const CVector3D& A, const CVector3D& B, double h) {
  double t0 = 0.0, t1 = 1.0;
  // Keeps the part of the segment where offset + rate t < 0.
  auto keep = [&](double offset, double rate) {
    if (rate == 0.0) {
      if (!(offset < 0.0)) t1 = -1.0;
    } else if (rate > 0.0) {
      t1 = std::min(t1, -offset / rate);
    } else {
      t0 = std::max(t0, -offset / rate);
    }
  };
  const CVertex2D a{A.x, A.y}, along{B.x - A.x, B.y - A.y};
  for (int k = 0; k < 4; ++k) {
    CVertex2D d = b.m_corners[(k + 1) % 4] - b.m_corners[k];
    if (d.Normalize() <= 0) continue;
    keep(-DepthInsideWallLine(b, orientation, k, a), -orientation * Cross(d, along));
  }
  keep(h - A.z, A.z - B.z);
  keep(A.z - (h + b.m_dHeight), B.z - A.z);
  return t0 < t1;
}

// The shortest route from S to P over the roof: S - E1 - E2 - P with E1 on
// the roof edge of wall1 and E2 on that of wall2, whose legs S-E1 and E2-P
// stay outside the building (E1-E2 runs over the roof). E1 equals E2 where
// the route passes one point: a corner of the roof, or a point of one roof
// edge when the point or the source lies above the roof.
struct CRoofRoute {
  CVector3D E1, E2;
  int wall1 = -1;
  int wall2 = -1;
  double length = 0.0;
};

// Points of a route closer than this are one point [m].
constexpr double kOnePoint = 1e-9;

bool FindShortestRoofRoute(const CBuilding& b, const CVector3D& S, const CVector3D& P, double h, CRoofRoute& best) {
  const int orientation = Orientation(b);
  if (orientation == 0) return false;
  const double roof = h + b.m_dHeight;
  auto corner = [&](int k) { return CVector3D{b.m_corners[k % 4].x, b.m_corners[k % 4].y, roof}; };
  bool found = false;
  for (int i = 0; i < 4; ++i) {
    if (!ReachesRoofEdgeFromOutside(b, orientation, i, S, roof)) continue;
    for (int j = 0; j < 4; ++j) {
      if (!ReachesRoofEdgeFromOutside(b, orientation, j, P, roof)) continue;
      CRoofRoute route;
      route.wall1 = i;
      route.wall2 = j;
      // Over one roof edge the best two points are one.
      if (i == j) {
        route.length = FindShortestRouteOverSegment(S, P, corner(i), corner(i + 1), route.E1);
        route.E2 = route.E1;
      } else {
        route.length =
            FindShortestRouteOverSegments(S, P, corner(i), corner(i + 1), corner(j), corner(j + 1), route.E1, route.E2);
        if ((route.E2 - route.E1).GetLength() < kOnePoint) route.E2 = route.E1;
      }
      if (found && !(route.length < best.length)) continue;
      best = route;
      found = true;
    }
  }
  return found;
}

// The detour of A-E-B over A-B, never negative [m].
double Detour(const CVector3D& A, const CVector3D& B, const CVector3D& E) {
  return std::max(0.0, (E - A).GetLength() + (B - E).GetLength() - (B - A).GetLength());
}

// The correction written into the breakdown.
double Written(const CPredictivePoint& point, double correction) {
  WriteBreakdownLine(point, u"単独建物周辺における騒音計算");
  WriteBreakdownFormat(point, EBreakdownMode::Append, u", 単独建物の回折補正量ΔＬbldg[dB]→, %.2f", correction);
  return correction;
}

// The corridor from S to beyond the point: half the point's obstacle search
// width to each side, from S itself to that width beyond the point.
std::array<CVertex2D, 4> Corridor(const CVector3D& S, const CPredictivePoint& point) {
  const CVertex2D s{S.x, S.y};
  const CVertex2D p{point.m_ptPosition.x, point.m_ptPosition.y};
  CVertex2D d = p - s;
  d.Normalize();  // zero when S and P coincide in plan: the corridor has no area
  const CVertex2D n{-d.y, d.x};
  const double w = point.m_dObstacleRectWidth / 2;
  return {s + w * n, s - w * n, p - w * n + w * d, p + w * n + w * d};
}

// Whether the segment A-B passes through the building b, with isIn telling
// whether an end lies inside the footprint or on one of its walls.
template <class IsIn>
int SegmentThrough(const CBuilding& b, const CVertex2D& A, const CVertex2D& B, const IsIn& isIn) {
  const CVertex2D* corners = b.m_corners;
  // Along a wall's line: not through.
  for (int k = 0; k < 4; ++k) {
    const CVertex2D& from = corners[k];
    const CVertex2D& to = corners[(k + 1) % 4];
    if (OnLine(A, from, to) && OnLine(B, from, to)) return 0;
  }

  // An end on a wall counts as inside; an end on a wall's line beyond the
  // building does not.
  const bool inA = isIn(A);
  const bool inB = isIn(B);
  if (inA && inB) return 1;

  // Crossings with the walls away from both ends, in edge order.
  std::array<CVertex2D, 4> crossings;
  std::size_t count = 0;
  for (int k = 0; k < 4; ++k) {
    CVertex2D X;
    if (WallCrossing(A, B, corners[k], corners[(k + 1) % 4], X) && !Coincide(X, A) && !Coincide(X, B))
      crossings[count++] = X;
  }
  if (inA || inB) return count == 0 ? 0 : 1;
  if (count == 0) return 0;
  if (count == 1) return 1;
  // Crossings at one point only graze a corner.
  for (std::size_t i = 1; i < count; ++i)
    if (!Coincide(crossings[i], crossings.front())) return 1;
  return 0;
}

// Copies of the candidates (numbers in input order) that overlap with area
// the corridor; numbers, when given, receives their numbers.
std::vector<CBuilding> SelectAmong(const std::array<CVertex2D, 4>& corridor, const std::vector<CBuilding>& buildings,
                                   const std::vector<std::size_t>& candidates,
                                   std::vector<std::size_t>* numbers = nullptr) {
  std::vector<CBuilding> selected;
  if (numbers) numbers->clear();
  for (std::size_t i : candidates) {
    if (!HaveCommonArea(corridor, buildings[i].m_corners)) continue;
    selected.push_back(buildings[i]);
    if (numbers) numbers->push_back(i);
  }
  return selected;
}

}  // namespace

CApartFromQuadrilateral::CApartFromQuadrilateral(const std::array<CVertex2D, 4>& quadrilateral)
    : m_origin(quadrilateral[0]) {
  for (std::size_t i = 0; i < 4; ++i) {
    m_corners[i] = quadrilateral[i] - m_origin;
    // Written so that a coordinate that is not a number fails.
    if (!(std::fabs(m_corners[i].x) < kLargestApartCoordinate && std::fabs(m_corners[i].y) < kLargestApartCoordinate))
      return;
    m_reach = std::max({m_reach, std::fabs(m_corners[i].x), std::fabs(m_corners[i].y)});
  }
  for (std::size_t k = 0; k < 4; ++k) {
    m_edges[k] = m_corners[(k + 1) % 4] - m_corners[k];
    m_size[k] = std::fabs(m_edges[k].x) + std::fabs(m_edges[k].y);
    m_low[k] = m_high[k] = Cross(m_edges[k], m_corners[0]);
    for (std::size_t i = 1; i < 4; ++i) {
      const double c = Cross(m_edges[k], m_corners[i]);
      m_low[k] = std::min(m_low[k], c);
      m_high[k] = std::max(m_high[k], c);
    }
  }
  m_usable = true;
}

bool CApartFromQuadrilateral::IsApart(const CVertex2D (&footprint)[4]) const {
  if (!m_usable) return false;
  std::array<CVertex2D, 4> corners;
  double reach = m_reach;
  for (std::size_t i = 0; i < 4; ++i) {
    corners[i] = footprint[i] - m_origin;
    const double x = std::fabs(corners[i].x);
    const double y = std::fabs(corners[i].y);
    if (!(x < kLargestApartCoordinate && y < kLargestApartCoordinate)) return false;
    reach = std::max(reach, std::max(x, y));
  }
  const double scale = kApartMargin * reach;
  // Across the quadrilateral's edges, noting the corners of the footprint
  // that fall within its extent across every one.
  unsigned within = 0xF;
  for (std::size_t k = 0; k < 4; ++k) {
    const CVertex2D& e = m_edges[k];
    std::array<double, 4> c;
    for (std::size_t i = 0; i < 4; ++i) c[i] = Cross(e, corners[i]);
    const double low = std::min(std::min(c[0], c[1]), std::min(c[2], c[3]));
    const double high = std::max(std::max(c[0], c[1]), std::max(c[2], c[3]));
    const double margin = scale * m_size[k];
    if (low > m_high[k] + margin || high < m_low[k] - margin) return true;
    for (std::size_t i = 0; i < 4; ++i)
      if (!(m_low[k] < c[i] && c[i] < m_high[k])) within &= ~(1u << i);
  }
  // Such a corner lies inside a convex quadrilateral, where no line
  // separates the two (for another the answer is still "not apart").
  if (within != 0) return false;
  // Across the footprint's edges.
  for (std::size_t k = 0; k < 4; ++k) {
    const CVertex2D e = corners[(k + 1) % 4] - corners[k];
    std::array<double, 4> c, q;
    for (std::size_t i = 0; i < 4; ++i) {
      c[i] = Cross(e, corners[i]);
      q[i] = Cross(e, m_corners[i]);
    }
    const double low = std::min(std::min(c[0], c[1]), std::min(c[2], c[3]));
    const double high = std::max(std::max(c[0], c[1]), std::max(c[2], c[3]));
    const double otherLow = std::min(std::min(q[0], q[1]), std::min(q[2], q[3]));
    const double otherHigh = std::max(std::max(q[0], q[1]), std::max(q[2], q[3]));
    const double margin = scale * (std::fabs(e.x) + std::fabs(e.y));
    if (low > otherHigh + margin || high < otherLow - margin) return true;
  }
  return false;
}

double CBuilding::GetAreaInQuadrilateral(const CVertex2D& Q1, const CVertex2D& Q2, const CVertex2D& Q3,
                                         const CVertex2D& Q4) const {
  return GetIntersectionArea({Q1, Q2, Q3, Q4}, Footprint(*this));
}

int CBuilding::IsSegmentThrough(const CVertex2D& A, const CVertex2D& B) const {
  const CInsidePolygonTest footprint(m_corners);
  return SegmentThrough(*this, A, B, [&](const CVertex2D& p) { return footprint.IsInside(p) || OnOutline(*this, p); });
}

CPreparedFootprint::CPreparedFootprint(const CBuilding& b)
    : m_pBuilding(&b),
      m_inside(b.m_corners),
      // A point inside lies within the corners' box, one on a wall within the
      // tolerance of it; twice that leaves the rounding far behind.
      m_near(CPlanBox::Of(b.m_corners).Widened(2 * kPlanTolerance)) {
  const int orientation = Orientation(b);
  if (orientation == 0) return;
  for (int k = 0; k < 4; ++k) {
    const CVertex2D a = b.m_corners[(k + 1) % 4] - b.m_corners[k];
    const CVertex2D c = b.m_corners[(k + 2) % 4] - b.m_corners[(k + 1) % 4];
    if (orientation * Cross(a, c) <= kClearTurn * a.GetLength() * c.GetLength()) return;
    CVertex2D d = a;
    d.Normalize();
    m_inward[k] = orientation * CVertex2D{-d.y, d.x};
    m_offset[k] = Dot(m_inward[k], b.m_corners[k]);
  }
  m_convex = true;
}

bool CPreparedFootprint::ReachesDepth(const CVertex2D& A, const CVertex2D& B, double depth) const {
  // The part of the segment, A + t (B - A), 0 <= t <= 1, that lies that deep
  // inside each wall's line in turn.
  double t0 = 0.0, t1 = 1.0;
  for (int k = 0; k < 4; ++k) {
    const double a = Dot(m_inward[k], A) - m_offset[k] - depth;
    const double b = Dot(m_inward[k], B) - m_offset[k] - depth;
    if (a < 0 && b < 0) return false;
    if (a < 0) t0 = std::max(t0, a / (a - b));
    if (b < 0) t1 = std::min(t1, a / (a - b));
  }
  return t0 <= t1;
}

int CPreparedFootprint::IsSegmentThrough(const CVertex2D& A, const CVertex2D& B) const {
  // Every point that makes a segment pass through lies within the box, and
  // within the tolerance of a convex footprint.
  if (!m_near.MeetsSegment(A, B)) return 0;
  if (m_convex) {
    if (!ReachesDepth(A, B, -2 * kPlanTolerance)) return 0;
    // A segment that reaches well inside enters and leaves at crossings far
    // apart and far from its ends, or has an end inside: it passes through.
    if (ReachesDepth(A, B, kClearDepth)) return 1;
  }
  return SegmentThrough(*m_pBuilding, A, B, [&](const CVertex2D& p) {
    return m_near.Contains(p) && (m_inside.IsInside(p) || OnOutline(*m_pBuilding, p));
  });
}

std::vector<CBuilding> SelectCorridorBuildings(const CVector3D& S, const CPredictivePoint& point,
                                               const std::vector<CBuilding>& buildings) {
  std::vector<std::size_t> all(buildings.size());
  std::iota(all.begin(), all.end(), std::size_t{0});
  return SelectAmong(Corridor(S, point), buildings, all);
}

std::vector<CBuilding> SelectCorridorBuildings(const CVector3D& S, const CPredictivePoint& point,
                                               const std::vector<CBuilding>& buildings, const CSceneIndex& index,
                                               std::vector<std::size_t>* numbers) {
  const std::array<CVertex2D, 4> corridor = Corridor(S, point);
  std::vector<std::size_t> near;
  index.FindBuildings(CPlanBox::Of(corridor), near);
  // A footprint clearly apart from the corridor has no common area with it.
  const CApartFromQuadrilateral apart(corridor);
  std::erase_if(near, [&](std::size_t i) { return apart.IsApart(buildings[i].m_corners); });
  return SelectAmong(corridor, buildings, near, numbers);
}

void CBuilding::GetCrossedWallObstacles(const CVector3D& A, const CVector3D& B, double h,
                                        std::vector<CRectObstacle>& faces) const {
  const CVertex2D a{A.x, A.y};
  const CVertex2D b{B.x, B.y};
  int crossed = 0;
  int lastCrossed = -1;
  for (int k = 0; k < 4; ++k) {
    if (!a.SegmentsCross(b, m_corners[k], m_corners[(k + 1) % 4])) continue;
    faces.push_back(WallFace(*this, k, h));
    ++crossed;
    lastCrossed = k;
  }
  // A line of sight that ends inside the building: its far wall as well.
  if (crossed == 1) faces.push_back(WallFace(*this, (lastCrossed + 2) % 4, h));
}

double CBuilding::GetSingleBuildingCorrection(const CVector3D& S, const CPredictivePoint& point, double h) const {
  const CVector3D& P = point.m_ptPosition;
  std::vector<CRectObstacle> faces;
  GetCrossedWallObstacles(S, P, h, faces);
  if (faces.size() < 2) return 0;

  CSound source;
  source.m_ptPosition = S;
  source.m_power = MakeUniformBand(kTestSourcePower);
  source.m_dQ = 2.0;
  source.m_nKind = ESoundSourceKind::Vehicle;
  source.m_result = MakeUniformBand(kNoSoundLevel);

  if (!PassesThroughBuilding(*this, Orientation(*this), S, P, h)) {
    // The line of sight passes over the roof: its own route, with the roof
    // edges it passes above as near-miss edges at negative path differences.
    COnePath node;
    const CObstacleFaces obstacles(faces);
    FindDiffractionRoutes({.A = S, .B = P, .touch = point.m_dTouchDistance, .obstacles = obstacles}, 1, node);
    if (!node.m_routes.empty() && node.m_routes.front().m_crossed.empty()) {
      CVector3D E1, E2;
      const CRectObstacle* F1 = nullptr;
      const CRectObstacle* F2 = nullptr;
      if (!GetTwoEdgePoints(node.m_routes.front(), S, E1, E2, F1, F2)) return 0;
      return Written(point, CRTNTransmission::GetdeltaLdifDouble(source, point, E1, E2, *F1, *F2));
    }
    // Else the walls' faces block it, passing within their margin under a
    // roof edge: it takes the route over the roof as below.
  }

  // Sound passes over the roof by the shortest route, over any two roof
  // edges or over one point, also over walls the line of sight does not
  // cross; every edge point is a detour, so the path differences are
  // positive.
  CRoofRoute route;
  if (!FindShortestRoofRoute(*this, S, P, h, route)) return 0;
  const CVector3D& E1 = route.E1;
  const CVector3D& E2 = route.E2;
  return Written(point, CRTNTransmission::GetdeltaLdifDouble(
                            Detour(S, P, E1), Detour(S, P, E2), Detour(E1, P, E2), Detour(S, E2, E1), E1, E2,
                            WallFace(*this, route.wall1, h), WallFace(*this, route.wall2, h), source.m_dC,
                            source.m_nSpectrumType));
}
