// The correction behind a group of buildings: the buildings of the corridor
// between a source and a prediction point, the source line along the lane,
// the angle under which the point sees the parts of it that no building
// hides, and the practical formula.

#include "calc/propagation/BuildingGroup.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <vector>

#include "calc/propagation/Buildings.h"
#include "calc/propagation/GroundLineGeometry.h"
#include "calc/propagation/SceneIndex.h"
#include "model/Boxes.h"
#include "model/BreakdownLines.h"
#include "model/Building.h"
#include "model/GroundLine.h"
#include "model/PlanPolygon.h"
#include "model/PredictivePoint.h"
#include "model/Road.h"
#include "model/RoadTrafficNoise.h"
#include "model/TrafficLane.h"
#include "model/Vector3D.h"
#include "model/Vertex2D.h"
#include "platform/core/Format.h"

namespace {

// Half the length of the source line, m.
constexpr double kSourceLineHalf = 5.0;
// Half the width of the strip in which the built-up share is measured, m.
constexpr double kStripHalfWidth = 7.5;

}  // namespace

double CBuildingGroupFigures::DistanceFromLane(const CVertex2D& pt) const {
  return std::fabs(Cross(u, pt - laneStart));
}

double CBuildingGroupFigures::GetBuiltUpTerm() const { return std::pow(10.0, -0.0904 * (U / Sr) * W); }

int GetBuildingGroupFigures(const CVector3D& laneStart, const CVector3D& laneEnd, const CVector3D& S,
                            const CPredictivePoint& point, double hP, const CBuildingIndex& index,
                            CBuildingGroupFigures& figures) {
  const std::vector<CBuilding>& buildings = index.GetBuildings();
  // The plan part of the segment's unit vector, brought to plan length 1. A
  // segment without plan extent gives no direction.
  CVector3D along = laneEnd - laneStart;
  if (along.Normalize() <= 0) return 0;
  CVertex2D u{along.x, along.y};
  if (u.Normalize() <= 0) return 0;

  CBuildingGroupFigures f;
  f.u = u;
  f.laneStart = Plan(laneStart);
  const CVertex2D s = Plan(S);
  const CVertex2D p = Plan(point.m_ptPosition);
  f.Q1 = s + kSourceLineHalf * u;
  f.Q2 = s - kSourceLineHalf * u;

  // A point straight above or below the source has no strip between them.
  CVertex2D d = p - s;
  f.W = d.Normalize();
  if (f.W <= 0) return 0;
  const CVertex2D n{-d.y, d.x};
  const CVertex2D r1 = s + kStripHalfWidth * n;
  const CVertex2D r2 = s - kStripHalfWidth * n;
  const CVertex2D r3 = p - kStripHalfWidth * n;
  const CVertex2D r4 = p + kStripHalfWidth * n;
  f.Sr = GetPolygonArea({r1, r2, r3, r4});
  const CPlanBox strip = CPlanBox::Of(std::initializer_list<CVertex2D>{r1, r2, r3, r4});
  const CApartFromQuadrilateral apart({r1, r2, r3, r4});
  double heights = 0;
  for (std::size_t i = 0; i < buildings.size(); ++i) {
    heights += buildings[i].m_dHeight;
    // A footprint whose box lies apart from the strip's, or that a line
    // clearly separates from the strip, has no area in it.
    if (!CPlanBox::Of(buildings[i].m_corners).Meets(strip)) continue;
    if (!index.IsScan() && apart.IsApart(buildings[i].m_corners)) continue;
    const double a = buildings[i].GetAreaInQuadrilateral(r1, r2, r3, r4);
    if (a > 0) {
      f.U += a;
      ++f.m;
      f.lastInStrip = static_cast<int>(i);
    }
  }
  f.H = buildings.empty() ? 0.0 : heights / static_cast<double>(buildings.size());
  f.zP = point.m_ptPosition.z - hP;
  f.X = f.H - f.zP - 8.8;
  figures = f;
  return 1;
}

double SumPairedAngles(const CVertex2D& eye, std::vector<CVertex2D> points, const CVertex2D& origin) {
  if (points.size() > 1) {
    std::stable_sort(points.begin(), points.end(), [&](const CVertex2D& a, const CVertex2D& b) {
      return (a - origin).GetLength() < (b - origin).GetLength();
    });
    points.erase(std::unique(points.begin(), points.end()), points.end());
  }
  double sum = 0;
  while (points.size() >= 2) {
    const CVertex2D last = points.back();
    points.pop_back();
    const CVertex2D before = points.back();
    points.pop_back();
    sum += (before - eye).AngleBetween(last - eye);
  }
  return sum;
}

double GetVisibleAngle(const CVertex2D& P, const CVertex2D& A, const CVertex2D& B, const CBuildingIndex& buildings) {
  std::vector<CVertex2D> candidates{A, B};
  const CCornerRegion triangle(buildings, {P, A, B});
  std::vector<std::size_t> near;
  buildings.FindNear({&triangle}, near);
  for (std::size_t i : near) {
    for (const CVertex2D& corner : buildings.GetBuildings()[i].m_corners) {
      CVertex2D q;
      if (triangle.HoldsInside(corner) && P.IntersectLines(corner, A, B, q)) candidates.push_back(q);
    }
  }
  std::vector<CVertex2D> visible;
  for (const CVertex2D& q : candidates)
    if (!buildings.IsAnySegmentThrough(P, q)) visible.push_back(q);
  return SumPairedAngles(P, std::move(visible), A);
}

double CalcBuildingGroupPractical(const CVector3D& laneStart, const CVector3D& laneEnd, const CVector3D& S,
                                  const CPredictivePoint& point, double hP, const CBuildingIndex& index) {
  const std::vector<CBuilding>& buildings = index.GetBuildings();
  if (buildings.empty()) return 0;
  CBuildingGroupFigures f;
  if (!GetBuildingGroupFigures(laneStart, laneEnd, S, point, hP, index, f)) return 0;

  const CVertex2D P = Plan(point.m_ptPosition);
  // A source line end at P gives no angle (0), and no correction.
  const double Phi = (f.Q2 - P).AngleBetween(f.Q1 - P);
  if (Phi <= 0) return 0;
  const double phi = GetVisibleAngle(P, f.Q1, f.Q2, index);

  if (f.m == 1) return buildings[static_cast<std::size_t>(f.lastInStrip)].GetSingleBuildingCorrection(S, point, hP);

  const double Y = f.GetBuiltUpTerm();
  const double dLB = 10 * std::log10(1.01 * phi / Phi + 0.046 + 0.554 * Y) * (1 + 0.017 * f.X) - 0.063 * f.X;

  WriteBuildingGroupHeader(point, u"実用", f, Phi, phi);
  WriteBreakdownFormat(point, EBreakdownMode::Append, u", 建物群減衰補正量ΔLbldg[dB]→, %.2f", dLB);
  return dLB;
}

double CalcBuildingGroupPractical(const CVector3D& laneStart, const CVector3D& laneEnd, const CVector3D& S,
                                  const CPredictivePoint& point, double hP, const std::vector<CBuilding>& buildings) {
  return CalcBuildingGroupPractical(laneStart, laneEnd, S, point, hP, CBuildingIndex(buildings));
}

void WriteBuildingGroupHeader(const CPredictivePoint& point, std::u16string_view method,
                              const CBuildingGroupFigures& f, double Phi, double phi) {
  WriteBreakdownFormat(point, EBreakdownMode::NewLine, u"建物群による減衰に関する補正量ΔＬB_i[dB]を%s計算法で求める", method);
  WriteBreakdownFormat(point, EBreakdownMode::Append,
                       u", 建物群背後における騒音の%s計算, 建物群高さ[m]→, %.3f, 予測点高さ[m]→, %.3f", method, f.H, f.zP);
  WriteBreakdownFormat(point, EBreakdownMode::Append, u", 見通し角Φ[rad]→, %.3f, 建物群見通し角φ[rad]→, %.3f", Phi, phi);
  WriteBreakdownFormat(point, EBreakdownMode::Append,
                       u", 音源と予測点の水平距離[m]→, %.3f, 建物群の長方形内の面積[m2]→, %.3f", f.W, f.U);
}

double CRoadTrafficNoise::GetBuildingCorrection(const CVector3D& S, const CPredictivePoint& point) const {
  const CVector3D& P = point.m_ptPosition;
  if (m_buildings.empty() || P == S) return 0;
  std::optional<CSceneIndex> local;
  const CSceneIndex& scene = GetSceneIndex(*this, local);
  std::vector<std::size_t> numbers;
  const std::vector<CBuilding> corridor = SelectCorridorBuildings(S, point, m_buildings, scene, &numbers);
  if (corridor.empty()) return 0;
  const double hP = GetGroundHeight(P);

  // The segment of the current lane's line nearest to the source.
  const CGroundLine& groundLine = m_groundLines.at(static_cast<std::size_t>(point.m_nCurGroundLine));
  const CRoad& road = groundLine.m_roads.at(static_cast<std::size_t>(point.m_nCurRoad));
  const CTrafficLane& lane = GetCurrentLane(point);
  CVector3D laneStart, laneEnd, nearest;
  if (!groundLine.m_polyline.GetNearestPoint2D(S, lane.m_dOffset + road.m_dHorizontalOffset, laneStart, laneEnd,
                                               nearest))
    return 0;

  // The corridor's footprints come prepared from the scene's index.
  const CBuildingIndex index(corridor, scene, numbers);
  if (m_bDetailedBuildings) return CalcBuildingGroupDetailed(laneStart, laneEnd, S, point, hP, index);
  return CalcBuildingGroupPractical(laneStart, laneEnd, S, point, hP, index);
}
