// Where a source of a road is computed: a station inside a tunnel goes to
// the tunnel's portals, one inside a semi-underground section to that
// section's opening, any other to the open-air propagation. Also the
// coefficient of the diffraction correction at a station of the road.

#include <algorithm>
#include <cstddef>

#include "calc/StructureSources.h"
#include "model/Enums.h"
#include "model/GroundLine.h"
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

CCurrentRoad GetCurrentRoad(const CRoadTrafficNoise& model) {
  const CGroundLine& groundLine = model.m_groundLines.at(static_cast<std::size_t>(model.m_nCurGroundLine));
  return {groundLine, groundLine.m_roads.at(static_cast<std::size_t>(model.m_nCurRoad))};
}

double CRoad::GetDiffractionCoefficient(double station) const {
  for (const CElevatedBridge& bridge : m_bridges)
    if (IsWithin(station, bridge.m_dStart, bridge.m_dEnd)) return kElevatedRoadCoefficient;
  return GetPavementDiffractionCoefficient(m_nPavement);
}
