// Where a source of a road is computed: a station inside a tunnel goes to
// the tunnel's portals, one inside a semi-underground section to that
// section's opening, any other to the open-air propagation. Also the
// coefficient of the diffraction correction at a station of the road.

#include <algorithm>
#include <cstddef>
#include <vector>

#include "calc/emission/Emission.h"
#include "calc/propagation/PropagationTerms.h"
#include "calc/propagation/RectObstacle.h"
#include "calc/propagation/Sound.h"
#include "calc/emission/StructureSources.h"
#include "model/Enums.h"
#include "model/GroundLine.h"
#include "model/PredictivePoint.h"
#include "model/Road.h"
#include "model/RoadTrafficNoise.h"

namespace {

// Coefficient c on the deck of an elevated road.
constexpr double kElevatedRoadCoefficient = 0.6;

// True when s lies in the closed interval between the two stations, taken
// in either order.
bool IsWithin(double s, double a, double b) { return std::min(a, b) <= s && s <= std::max(a, b); }

}  // namespace

double GetPavementDiffractionCoefficient(int pavement) {
  switch (pavement) {
    case EPavementKind::DenseGraded:
      return 1.0;
    case EPavementKind::Porous:
    case EPavementKind::TwoLayerPorous:
      return 0.75;
    case EPavementKind::HighPerformanceII:
      return 0.96;
    default:
      return 0.6;
  }
}

CCurrentRoad GetCurrentRoad(const CRoadTrafficNoise& model, const CPredictivePoint& point) {
  const CGroundLine& groundLine = model.m_groundLines.at(static_cast<std::size_t>(point.m_nCurGroundLine));
  return {groundLine, groundLine.m_roads.at(static_cast<std::size_t>(point.m_nCurRoad))};
}

double CRoad::GetDiffractionCoefficient(double station) const {
  for (const CElevatedBridge& bridge : m_bridges)
    if (IsWithin(station, bridge.m_dStart, bridge.m_dEnd)) return kElevatedRoadCoefficient;
  return GetPavementDiffractionCoefficient(m_nPavement);
}

CSound MakeStructureSource(const CVector3D& position, double power, int kind, const CRoad& road) {
  CSound sound;
  sound.m_ptPosition = position;
  sound.m_power = MakeUniformBand(power);
  sound.m_dQ = 2.0;
  sound.m_dC = GetPavementDiffractionCoefficient(road.m_nPavement);
  sound.m_nSpectrumType = road.m_nPavement;
  sound.m_nKind = kind;
  sound.m_pGroundLine = nullptr;
  return sound;
}

double PropagateInOpenAir(const CRoadTrafficNoise& model, CSound& sound, const CPredictivePoint& point,
                          std::vector<double>& held, CPropagationCache* cache) {
  std::vector<CRectObstacle> obstacles;
  PropagateSource(cache, CObstacleScene(), sound, point,
                  [&]() -> const std::vector<CRectObstacle>& {
                    model.BuildObstacles(sound.m_ptPosition, point, obstacles);
                    return obstacles;
                  },
                  model, held);
  return sound.m_result.m_dValue;
}

double CRoad::CalcSourceLevel(const CRoadTrafficNoise& model, CSound& sound, const CPredictivePoint& point,
                              std::vector<double>& held, CPropagationCache* cache) const {
  const double s = sound.m_dStation;
  const double LWA = sound.m_power.m_dValue;
  for (const CTunnel& tunnel : m_tunnels)
    if (IsWithin(s, tunnel.m_dStart, tunnel.m_dEnd))
      return tunnel.CalcLevel(model, sound.m_ptPosition, point, LWA, held, cache);
  for (const CCanalRoad& section : m_canalRoads)
    if (IsWithin(s, section.m_dStart, section.m_dEnd))
      return section.CalcLevel(model, sound.m_ptPosition, point, LWA, held, cache);
  return PropagateInOpenAir(model, sound, point, held, cache);
}
