// Buildings near the propagation path: how much of a building lies in a
// quadrilateral, whether a plan segment passes through it, which buildings
// stand in the corridor between a source and a prediction point, the walls a
// line of sight crosses as temporary faces, and the diffraction correction
// of a single building standing in that line.
//
// In plan, points coincide and lie on an edge within 0.01 m (the
// single-precision value).

#include "calc/propagation/Buildings.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <numeric>
#include <vector>

#include "calc/run/BreakdownLines.h"
#include "calc/propagation/DiffractionRoutes.h"
#include "calc/propagation/PropagationPaths.h"
#include "calc/propagation/RTNTransmission.h"
#include "calc/propagation/RectObstacle.h"
#include "calc/propagation/SceneIndex.h"
#include "calc/propagation/Sound.h"
#include "calc/propagation/TwoEdgeRoute.h"
#include "model/Boxes.h"
#include "model/Building.h"
#include "model/PlanPolygon.h"
#include "model/PredictivePoint.h"
#include "model/Vector3D.h"
#include "model/Vertex2D.h"
#include "platform/core/Format.h"

namespace {

constexpr double kPlanTolerance = static_cast<double>(0.01f);
// A segment this close to a corner [m] passes through it, meeting both walls
// there.
constexpr double kCornerReach = 1e-9;
// Sound power of the test source of the single-building correction [dB].
constexpr double kTestSourcePower = 100.0;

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

// The two diffraction points of a route over a building and their faces.
struct CTwoEdges {
  CVector3D E1, E2;
  const CRectObstacle* F1 = nullptr;
  const CRectObstacle* F2 = nullptr;
};

// The edges of the shortest route from S to the point over the faces that
// passes two edges. Where several routes pass the building (over the roof
// edges, or over the back roof edge beside a corner), the shortest carries
// the least attenuation and stands for the building. False when no route
// has that shape.
bool FindShortestRouteOver(const std::vector<CRectObstacle>& faces, const CVector3D& S, const CPredictivePoint& point,
                           CTwoEdges& best) {
  const CVector3D& P = point.m_ptPosition;
  COnePath node;
  if (!FindDiffractionRoutes(S, P, EPathPointKind::Source, EPathPointKind::Receiver, nullptr, 0, nullptr, 0,
                             point.m_dTouchDistance, faces, {}, 1, node))
    return false;
  double shortest = 0.0;
  best.F1 = nullptr;
  for (const CDiffractionPath& route : node.m_routes) {
    CTwoEdges e;
    if (!GetTwoEdgePoints(route, S, e.E1, e.E2, e.F1, e.F2)) continue;
    const double length = (e.E1 - S).GetLength() + (e.E2 - e.E1).GetLength() + (P - e.E2).GetLength();
    if (best.F1 != nullptr && length >= shortest) continue;
    best = e;
    shortest = length;
  }
  return best.F1 != nullptr;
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

// Copies of the candidates (numbers in input order) that overlap with area
// the corridor.
std::vector<CBuilding> SelectAmong(const std::array<CVertex2D, 4>& corridor, const std::vector<CBuilding>& buildings,
                                   const std::vector<std::size_t>& candidates) {
  std::vector<CBuilding> selected;
  for (std::size_t i : candidates)
    if (HaveCommonArea(corridor, buildings[i].m_corners)) selected.push_back(buildings[i]);
  return selected;
}

}  // namespace

double CBuilding::GetAreaInQuadrilateral(const CVertex2D& Q1, const CVertex2D& Q2, const CVertex2D& Q3,
                                         const CVertex2D& Q4) const {
  return GetIntersectionArea({Q1, Q2, Q3, Q4}, Footprint(*this));
}

int CBuilding::IsSegmentThrough(const CVertex2D& A, const CVertex2D& B) const {
  // Along a wall's line: not through.
  for (int k = 0; k < 4; ++k) {
    const CVertex2D& from = m_corners[k];
    const CVertex2D& to = m_corners[(k + 1) % 4];
    if (OnLine(A, from, to) && OnLine(B, from, to)) return 0;
  }

  // An end on a wall counts as inside; an end on a wall's line beyond the
  // building does not.
  const std::vector<CVertex2D> outline = Footprint(*this);
  const bool inA = IsInsidePolygon(outline, A) || OnOutline(*this, A);
  const bool inB = IsInsidePolygon(outline, B) || OnOutline(*this, B);
  if (inA && inB) return 1;

  // Crossings with the walls away from both ends, in edge order.
  std::vector<CVertex2D> crossings;
  for (int k = 0; k < 4; ++k) {
    CVertex2D X;
    if (WallCrossing(A, B, m_corners[k], m_corners[(k + 1) % 4], X) && !Coincide(X, A) && !Coincide(X, B))
      crossings.push_back(X);
  }
  if (inA || inB) return crossings.empty() ? 0 : 1;
  if (crossings.empty()) return 0;
  if (crossings.size() == 1) return 1;
  // Crossings at one point only graze a corner.
  for (std::size_t i = 1; i < crossings.size(); ++i)
    if (!Coincide(crossings[i], crossings.front())) return 1;
  return 0;
}

std::vector<CBuilding> SelectCorridorBuildings(const CVector3D& S, const CPredictivePoint& point,
                                               const std::vector<CBuilding>& buildings) {
  std::vector<std::size_t> all(buildings.size());
  std::iota(all.begin(), all.end(), std::size_t{0});
  return SelectAmong(Corridor(S, point), buildings, all);
}

std::vector<CBuilding> SelectCorridorBuildings(const CVector3D& S, const CPredictivePoint& point,
                                               const std::vector<CBuilding>& buildings, const CSceneIndex& index) {
  const std::array<CVertex2D, 4> corridor = Corridor(S, point);
  std::vector<std::size_t> near;
  index.FindBuildings(CPlanBox::Of(corridor), near);
  return SelectAmong(corridor, buildings, near);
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

  // Where the route over the crossed walls would leave their roof edges (the
  // line of sight passes near a corner), sound passes over the roof edge of
  // a wall beside them: the search is made again over all four walls rather
  // than leaving the building out.
  CTwoEdges edges;
  std::vector<CRectObstacle> walls;
  if (!FindShortestRouteOver(faces, S, point, edges)) {
    for (int k = 0; k < 4; ++k) walls.push_back(WallFace(*this, k, h));
    if (!FindShortestRouteOver(walls, S, point, edges)) return 0;
  }

  const double correction =
      CRTNTransmission::GetdeltaLdifDouble(source, point, edges.E1, edges.E2, *edges.F1, *edges.F2);
  WriteBreakdownLine(point, u"単独建物周辺における騒音計算");
  WriteBreakdownFormat(point, EBreakdownMode::Append, u", 単独建物の回折補正量ΔＬbldg[dB]→, %.2f", correction);
  return correction;
}
