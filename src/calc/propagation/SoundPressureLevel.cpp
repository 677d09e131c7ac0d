// The propagation of one source to one prediction point: the paths found
// between them, each with its directivity, section, reflection, absorption
// and distance corrections and the building correction, summed by energy
// into the source's level at the point. The terms that do not depend on
// the source's power, class and speed can be found apart from the level
// (calc/PropagationTerms.h); both ways share every step and its order.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <optional>
#include <vector>

#include "calc/propagation/GroundHeightMemo.h"
#include "calc/propagation/PathSearch.h"
#include "calc/propagation/PropagationPaths.h"
#include "calc/propagation/PropagationTerms.h"
#include "calc/propagation/RTNTransmission.h"
#include "calc/propagation/RectObstacle.h"
#include "calc/propagation/SceneIndex.h"
#include "calc/propagation/Sound.h"
#include "model/Band.h"
#include "model/Boxes.h"
#include "model/BreakdownLines.h"
#include "model/Building.h"
#include "model/Enums.h"
#include "model/GroundLine.h"
#include "model/Polyline.h"
#include "model/PredictivePoint.h"
#include "model/RoadTrafficNoise.h"
#include "model/Vertex2D.h"

namespace {

constexpr double kDegree = std::numbers::pi / 180.0;
// Directivity applies from this speed [km/h] and below this angle from the
// vertical; the angle in the road's plane is taken at most this large.
constexpr double kDirectivitySpeed = 40.0;
constexpr double kMaxDirectivityTheta = 75.0 * kDegree;
constexpr double kMaxDirectivityPsi = 80.0 * kDegree;
// Extra distance correction of a path over a scattering face [dB].
constexpr double kScatteredDistanceCorrection = -5.0;

// True when the node reflects on a side that scatters.
bool ScattersAt(const COnePath& node) {
  const CRectObstacle* face = node.m_pReflector;
  if (face == nullptr) return false;
  return (node.m_nSide != 0 ? face->m_nReflectionType1 : face->m_nReflectionType2) == EReflectionType::Scattered;
}

// A vehicle route over the top edge of one low barrier on level ground: the
// barrier's own correction then stands for the ground and reflections.
bool IsLowBarrierDetour(const CDiffractionPath& route, const CSound& source, const CPredictivePoint& point,
                        const CRoadTrafficNoise& model) {
  if (route.m_crossed.size() != 1 || source.m_nKind != ESoundSourceKind::Vehicle) return false;
  const CDiffractionWall& edge = route.m_crossed.front();
  if (edge.m_pObstacle->m_nKind != EObstacleKind::LowBarrier || edge.m_nEdge != 0) return false;
  const double touch = point.m_dTouchDistance;
  const double before = model.GetGroundHeight(edge.m_ptPrev);
  return std::fabs(model.GetGroundHeight(edge.m_ptNext) - before) <= touch &&
         std::fabs(model.GetGroundHeight(edge.m_ptEdge) - before) <= touch;
}

// Keeps only the direct path when a direct path goes over a low barrier on
// level ground.
void FilterLowBarrier(std::vector<CPropagationPaths>& paths, const CSound& source, const CPredictivePoint& point,
                      const CRoadTrafficNoise& model) {
  auto direct = [](const CPropagationPaths& p) { return p.m_nodes.size() == 2; };
  const bool triggered = std::any_of(paths.begin(), paths.end(), [&](const CPropagationPaths& p) {
    return direct(p) &&
           std::any_of(p.m_nodes[1].m_routes.begin(), p.m_nodes[1].m_routes.end(),
                       [&](const CDiffractionPath& r) { return IsLowBarrierDetour(r, source, point, model); });
  });
  if (triggered) std::erase_if(paths, [&](const CPropagationPaths& p) { return !direct(p); });
}

// The reflection correction at the face of node i, dB, and in absorption
// the absorption correction of the side it reflects on, with their lines.
double ReflectionCorrection(const CObstacleFaces& obstacles, const std::vector<COnePath>& nodes,
                            std::size_t i, const CVector3D& aim, const CSound& source, const CPredictivePoint& point,
                            double& absorption, int& held) {
  const COnePath& node = nodes[i];
  const CRectObstacle& face = *node.m_pReflector;
  // Where the sound arriving at the node comes from.
  const CVector3D incoming = node.GetLastEdgeOr(nodes[i - 1].m_ptNode);
  // A reflection the routine cannot form counts with 0 dB.
  double r = 0.0;
  if (ScattersAt(node)) {
    if (face.m_nKind == EObstacleKind::BridgeUnderside && face.m_bOnSourceGroundLine == 0) held = 1;
    const std::array<const CRectObstacle*, 3> excluded = {&face, nodes[i - 1].m_pReflector, nodes[i + 1].m_pReflector};
    CRTNTransmission::CalcScatteredReflection(nodes[i - 1].m_ptNode, nodes[i + 1].m_ptNode, obstacles, face, excluded,
                                              point, r);
  } else {
    CRTNTransmission::CalcSpecularReflection(incoming, aim, face, source, point, r);
  }
  CBand other;
  const double alpha = CRTNTransmission::GetalphaARTN(face.GetSideBands(incoming, other), source.m_nSpectrumType);
  absorption = FlooredLevel(1.0 - alpha);
  WriteBreakdownFormat(point, EBreakdownMode::NewLine, u"<反射面吸音補正量[dB]>, %.2f", absorption);
  return r;
}

// The segment before the vertex of the polyline nearest to S in plan, when
// that vertex is an inner one: a source outside a bend of its road lies
// beside neither segment, yet on the road. None beyond the line's ends.
bool GetSegmentAtBend(const CPolyline& line, const CVector3D& S, CVector3D& P1, CVector3D& P2) {
  CVector3D nearest;
  if (!line.GetNearestPoint2D(S, 0, P1, P2, nearest)) return false;
  const std::vector<CVector3D>& pts = line.m_points;
  const auto atEnd = [&](const CVector3D& p) { return p.x == nearest.x && p.y == nearest.y; };
  return !atEnd(pts.front()) && !atEnd(pts.back());
}

// The directivity angles of a vehicle at S on the ground line towards D:
// theta from the vertical, psi in the road's plane (capped). false where
// no directivity applies: straight above S, 75 degrees or more from the
// vertical, or no segment of the road beside S.
bool GetDirectivityAngles(const CGroundLine& groundLine, const CVector3D& S, const CVector3D& D, double& theta,
                          double& psi) {
  theta = kUnitZ3D.AngleBetween(D - S);
  if (!(0.0 < theta && theta < kMaxDirectivityTheta)) return false;
  CVector3D P1, P2;
  if (!groundLine.m_polyline.GetNearestSegment(S, P1, P2) && !GetSegmentAtBend(groundLine.m_polyline, S, P1, P2))
    return false;

  // The horizontal normal of the road, on D's side of it.
  CVector3D n = CVector3D::PlaneNormal(P1, P2, P2 + kUnitZ3D);
  if (!(Dot(D - P1, n) > 0.0)) n = -n;
  // D projected onto the road's plane, which holds the road and its normal.
  const CVector3D road[3] = {P1, P2, P2 + n};
  const double phi = n.AngleBetween(CVector3D::ProjectOntoPlane(D, road) - S);
  // A direction beyond the normal (phi above 90 degrees) gives a negative
  // angle; its size is capped, so that directions mirrored about the normal
  // get the same correction.
  psi = std::min(kMaxDirectivityPsi, std::fabs(std::atan(std::sin(theta) * std::tan(phi))));
  return true;
}

// The directivity correction of the vehicle class at the angles [dB].
double GetClassDirectivity(double theta, double psi, int vehicleClass) {
  double a = -3.4, b = -1.1, c = -2.6;
  switch (vehicleClass) {
    case EVehicleClass::Small:
    case EVehicleClass::Medium:
    case EVehicleClass::TwoWheeler:
      a = -2.3;
      b = -0.9;
      c = -1.8;
      break;
    default:
      break;
  }
  return (a * std::cos(2.0 * theta) + b * std::cos(theta) + c) * std::cos(psi);
}

// The directivity correction of the source along the path [dB], the angles
// found once per path.
double GetPathDirectivity(CPathTerms& path, const CSound& source) {
  if (source.m_dSpeed < kDirectivitySpeed || source.m_pGroundLine == nullptr) return 0.0;
  if (path.angles == CPathTerms::kUnknown)
    path.angles = GetDirectivityAngles(*source.m_pGroundLine, source.m_ptPosition, path.leaving, path.theta, path.psi)
                      ? CPathTerms::kFound
                      : CPathTerms::kNone;
  return path.angles == CPathTerms::kFound ? GetClassDirectivity(path.theta, path.psi, source.m_nVehicleClass) : 0.0;
}

// The terms of one path: per section its routes, reflection and absorption
// at the face it ends on, then the distance over the legs that meet no
// scattering face. Writes their lines.
void CalcPathTerms(const CObstacleFaces& obstacles, double T, double h, const CPropagationPaths& path,
                   const CSound& source, const CPredictivePoint& point, const CRoadTrafficNoise& model,
                   CPathTerms& terms) {
  int held = 0;
  const std::vector<COnePath>& nodes = path.m_nodes;
  const int sections = static_cast<int>(nodes.size()) - 1;
  terms.sections.clear();
  for (std::size_t i = 1; i < nodes.size(); ++i) {
    const COnePath& node = nodes[i];
    const int number = static_cast<int>(i);
    WriteBreakdownFormat(point, EBreakdownMode::NewLine, u"区間(%d/%d)", number, sections);
    const CRectObstacle* reflector = node.m_pReflector;
    // Behind a reflection the sound heads for the first edge of the next
    // leg's shortest route, or for the next node.
    const CVector3D aim = reflector != nullptr ? nodes[i + 1].GetFirstEdgeOr(nodes[i + 1].m_ptNode) : CVector3D();

    MoveBreakdownDepth(point, 1);
    double s = 0.0;
    CRTNTransmission::CalcSectionCorrection(nodes[i - 1].m_ptNode, node.m_ptNode, obstacles, T, h, node, source,
                                            point, model, reflector, aim, s);
    double d = s;
    if (reflector != nullptr) {
      double a = 0.0;
      const double r = ReflectionCorrection(obstacles, nodes, i, aim, source, point, a, held);
      d = a + (r + s);
    }
    terms.sections.push_back(d);
    MoveBreakdownDepth(point, -1);
    WriteBreakdownFormat(point, EBreakdownMode::NewLine, u"<区間補正量[dB]>, %.2f", d);
  }
  terms.held = held != 0;

  // The distance over the legs that meet no scattering face: the scattered
  // correction holds their distances itself.
  double r = 0.0;
  bool scattered = false;
  for (std::size_t k = 1; k < nodes.size(); ++k) {
    if (ScattersAt(nodes[k]) || ScattersAt(nodes[k - 1]))
      scattered = true;
    else
      r += (nodes[k].m_ptNode - nodes[k - 1].m_ptNode).GetLength();
  }
  double dist = 10.0 * std::log10(source.m_dQ) - 11.0;
  if (r >= 1.0) dist -= 20.0 * std::log10(r);
  if (scattered) dist += kScatteredDistanceCorrection;
  terms.distance = dist;
  WriteBreakdownFormat(point, EBreakdownMode::NewLine, u"<散乱反射経路除く最短伝搬距離[m]>→, %.3f, <距離補正量[dB]>→, %.2f", r,
                       dist);
}

// The path's terms added to correction, one after the other.
double AddPathTerms(const CPathTerms& terms, double correction) {
  for (double d : terms.sections) correction += d;
  return correction + terms.distance;
}

// Finds the paths of the source that count at the point, with the building
// correction, into terms (one terms record per path). Writes the line of a
// source inside a building or without path; terms.found tells which.
void FindCountingPaths(const CSound& source, const CPredictivePoint& point, const CObstacleFaces& obstacles,
                       const CRoadTrafficNoise& model, std::vector<CPropagationPaths>& paths,
                       CPropagationTerms& terms) {
  terms = CPropagationTerms();
  const CVector3D& S = source.m_ptPosition;
  const CVertex2D plan{S.x, S.y};
  std::optional<CSceneIndex> local;
  std::vector<std::size_t> near;
  GetSceneIndex(model, local).FindBuildings(CPlanBox::Of(std::array<CVertex2D, 1>{plan}), near);
  for (std::size_t b : near) {
    if (model.m_buildings[b].IsPointInside(plan)) {
      WriteBreakdownLine(point, u"【音源が建物と重複】");
      return;
    }
  }

  FindPropagationPaths(S, point, obstacles, paths);
  if (paths.empty()) {
    WriteBreakdownLine(point, u"【伝搬経路無し】");
    return;
  }

  terms.found = 1;
  terms.buildingCorrection = model.GetBuildingCorrection(S, point);
  FilterLowBarrier(paths, source, point, model);
  terms.paths.resize(paths.size());
  for (std::size_t p = 0; p < paths.size(); ++p) {
    // Directivity towards where the sound leaves the source: the first
    // edge of the shortest route, or the next node.
    const COnePath& next = paths[p].m_nodes[1];
    terms.paths[p].leaving = next.GetFirstEdgeOr(next.m_ptNode);
  }
}

// The sums of a source's paths.
struct PathSums {
  double summed = kNoSoundLevel;
  double heldSum = kNoSoundLevel;
};

// Opens the block of path p of count: its header with, for a vehicle, the
// directivity, which the path's correction starts from.
double BeginPath(int p, int count, CPathTerms& path, const CSound& source, const CPredictivePoint& point) {
  WriteBreakdownFormat(point, EBreakdownMode::NewLine, u"伝搬経路(%d/%d)", p + 1, count);
  if (source.m_pGroundLine == nullptr) return 0.0;
  const double dir = GetPathDirectivity(path, source);
  WriteBreakdownFormat(point, EBreakdownMode::Append, u", <指向性に関する補正量ΔＬdir[dB]>, %.2f", dir);
  return dir;
}

// Closes the block of a path: its correction from start on, its level
// from the power LWA and the building correction C, summed or held.
void EndPath(const CPathTerms& path, double start, double LWA, double C, const CPredictivePoint& point,
             std::vector<double>& held, PathSums& sums) {
  const double correction = AddPathTerms(path, start);
  WriteBreakdownFormat(point, EBreakdownMode::NewLine, u"<伝搬経路補正量[dB]>, %.2f", correction);
  if (C != 0.0) WriteBreakdownFormat(point, EBreakdownMode::NewLine, u"<建物・建物群背後における補正量[dB]>, %.2f", C);
  const double L = (correction + LWA) + C;
  WriteBreakdownFormat(point, EBreakdownMode::NewLine, u"<音圧レベル[dB]>, %.2f", L);
  if (path.held) {
    held.push_back(L);
    sums.heldSum = DecibelSum(sums.heldSum, L);
    WriteBreakdownFormat(point, EBreakdownMode::NewLine,
                         u"【伝搬経路の音圧レベル[dB]】→, %.2f, <注意>高架裏面散乱反射で音源道路平行でないのでdB和を保留", L);
  } else {
    sums.summed = DecibelSum(sums.summed, L);
    WriteBreakdownFormat(point, EBreakdownMode::NewLine, u"【伝搬経路の音圧レベル[dB]】→, %.2f", L);
  }
}

// The source's level: the sum of its paths, into its result.
void EndSource(const PathSums& sums, CSound& source, const CPredictivePoint& point) {
  source.m_result.m_dValue = sums.summed;
  WriteBreakdownFormat(point, EBreakdownMode::NewLine, u"【A特性音圧レベル[dB]】→, %.2f", sums.summed);
  if (sums.heldSum != kNoSoundLevel)
    WriteBreakdownFormat(point, EBreakdownMode::Append, u", 【合成保留A特性音圧レベル[dB](交差散乱反射音)】→, %.2f",
                         sums.heldSum);
}

}  // namespace

double CRTNTransmission::GetdeltaLdir(const CGroundLine* groundLine, const CVector3D& S, const CVector3D& D,
                                      int vehicleClass, double speed) {
  if (speed < kDirectivitySpeed || groundLine == nullptr) return 0.0;
  double theta, psi;
  if (!GetDirectivityAngles(*groundLine, S, D, theta, psi)) return 0.0;
  return GetClassDirectivity(theta, psi, vehicleClass);
}

void CRTNTransmission::CalcPathCorrection(const CObstacleFaces& obstacles, double T, double h,
                                          const CPropagationPaths& path, const CSound& source,
                                          const CPredictivePoint& point, const CRoadTrafficNoise& model,
                                          double& correction, int& held) {
  CPathTerms terms;
  CalcPathTerms(obstacles, T, h, path, source, point, model, terms);
  correction = AddPathTerms(terms, correction);
  held = terms.held ? 1 : 0;
}

int CRTNTransmission::CalcSoundPressureLevel(CSound& source, const CPredictivePoint& point,
                                             const std::vector<CRectObstacle>& list, double T, double h,
                                             const CRoadTrafficNoise& model, std::vector<double>& held) {
  const CGroundHeightMemo memo(model);
  const CObstacleFaces obstacles(list);
  std::vector<CPropagationPaths> paths;
  CPropagationTerms terms;
  FindCountingPaths(source, point, obstacles, model, paths, terms);
  if (!terms.found) {
    source.m_result.m_dValue = kNoSoundLevel;
    return 0;
  }
  // Each path's block holds its header, its sections and its level.
  PathSums sums;
  const int count = static_cast<int>(paths.size());
  for (int p = 0; p < count; ++p) {
    CPathTerms& path = terms.paths[static_cast<std::size_t>(p)];
    const double start = BeginPath(p, count, path, source, point);
    MoveBreakdownDepth(point, 1);
    CalcPathTerms(obstacles, T, h, paths[static_cast<std::size_t>(p)], source, point, model, path);
    MoveBreakdownDepth(point, -1);
    EndPath(path, start, source.m_power.m_dValue, terms.buildingCorrection, point, held, sums);
  }
  EndSource(sums, source, point);
  return 1;
}

void CalcPropagationTerms(const CSound& source, const CPredictivePoint& point,
                          const std::vector<CRectObstacle>& list, double T, double h,
                          const CRoadTrafficNoise& model, CPropagationTerms& terms) {
  const CGroundHeightMemo memo(model);
  const CObstacleFaces obstacles(list);
  std::vector<CPropagationPaths> paths;
  FindCountingPaths(source, point, obstacles, model, paths, terms);
  for (std::size_t p = 0; p < terms.paths.size(); ++p)
    CalcPathTerms(obstacles, T, h, paths[p], source, point, model, terms.paths[p]);
}

int ApplyPropagationTerms(CPropagationTerms& terms, CSound& source, const CPredictivePoint& point,
                          std::vector<double>& held) {
  if (!terms.found) {
    source.m_result.m_dValue = kNoSoundLevel;
    return 0;
  }
  PathSums sums;
  const int count = static_cast<int>(terms.paths.size());
  for (int p = 0; p < count; ++p) {
    CPathTerms& path = terms.paths[static_cast<std::size_t>(p)];
    const double start = BeginPath(p, count, path, source, point);
    EndPath(path, start, source.m_power.m_dValue, terms.buildingCorrection, point, held, sums);
  }
  EndSource(sums, source, point);
  return 1;
}
