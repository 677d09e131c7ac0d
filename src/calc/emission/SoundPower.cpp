// A-weighted sound power level LWA of one vehicle: the equation chosen by
// the road's pavement and kind, the running state and traffic type of the
// section, the vehicle class and the speed, with the ageing term of drainage
// pavements, the spectrum term of the two-layer drainage pavement, a fallback
// for combinations without an equation, and the gradient correction of heavy
// vehicles.

#include <algorithm>
#include <cmath>
#include <limits>

#include "calc/emission/Emission.h"
#include "model/Enums.h"
#include "model/GroundLine.h"
#include "model/Polyline.h"
#include "model/Road.h"
#include "model/RoadTrafficNoise.h"
#include "model/RunningSection.h"
#include "model/TrafficLane.h"
#include "platform/core/Text.h"

namespace {

constexpr char16_t kPowerUndefined[] = u"走行区間パワーレベル未定義";

// LWA = k lgV + a + b lg(Y + 1), Y the years since paving.
struct Coefficients {
  double k, a, b;
};

// Tables by class row (Small, Medium, Large, TwoWheeler, LargeBus) and
// column (two-class, four-class scheme).
using Table = Coefficients[5][2];

// High-performance pavement type II.
constexpr Table kTableH = {{{30, 45.2, 0.1}, {30, 45.2, 0.1}},
                           {{30, 50.3, 0.4}, {30, 49.5, 0.5}},
                           {{30, 50.3, 0.4}, {30, 50.9, 0.4}},
                           {{30, 49.6, 0}, {30, 49.6, 0}},
                           {{30, 47.9, 0.4}, {30, 47.9, 0.4}}};
// Drainage pavement on a motorway, steady type.
constexpr Table kTablePM = {{{25, 50.6, 1.5}, {25, 50.6, 1.5}},
                            {{25, 57.7, 0.6}, {25, 56.5, 0.7}},
                            {{25, 57.7, 0.6}, {25, 58.7, 0.5}},
                            {{30, 49.6, 0}, {30, 49.6, 0}},
                            {{25, 56.1, 0.5}, {25, 56.1, 0.5}}};
// Drainage pavement on a motorway, accelerating near a toll gate.
constexpr Table kTablePA1 = {{{10, 79.2, 1.5}, {10, 79.2, 1.5}},
                             {{10, 86.3, 0.6}, {10, 85.1, 0.7}},
                             {{10, 86.3, 0.6}, {10, 87.3, 0.5}},
                             {{10, 87.7, 0}, {10, 87.7, 0}},
                             {{10, 86.3, 0.6}, {10, 87.3, 0.5}}};
// Drainage pavement on a motorway, accelerating near a junction.
constexpr Table kTablePA4 = {{{10, 77.3, 1.5}, {10, 77.3, 1.5}},
                             {{10, 84.4, 0.6}, {10, 83.2, 0.7}},
                             {{10, 84.4, 0.6}, {10, 85.4, 0.5}},
                             {{10, 85.2, 0}, {10, 85.2, 0}},
                             {{10, 84.4, 0.6}, {10, 85.4, 0.5}}};
// Drainage pavement on a general road, steady type.
constexpr Table kTablePG = {{{30, 41.0, 7.3}, {30, 41.0, 7.3}},
                            {{30, 49.3, 3.6}, {30, 47.6, 3.6}},
                            {{30, 49.3, 3.6}, {30, 50.5, 3.6}},
                            {{30, 49.6, 0}, {30, 49.6, 0}},
                            {{30, 49.3, 3.6}, {30, 50.5, 3.6}}};
// Drainage pavement on a general road, non-steady.
constexpr Table kTablePN = {{{10, 76.6, 7.3}, {10, 76.6, 7.3}},
                            {{10, 84.9, 3.6}, {10, 83.2, 3.6}},
                            {{10, 84.9, 3.6}, {10, 86.1, 3.6}},
                            {{10, 85.2, 0}, {10, 85.2, 0}},
                            {{10, 84.9, 3.6}, {10, 86.1, 3.6}}};
// Dense-graded equations: steady type, non-steady, accelerating.
constexpr Table kTableDSteady = {{{30, 45.8, 0}, {30, 45.8, 0}},
                                 {{30, 53.2, 0}, {30, 51.4, 0}},
                                 {{30, 53.2, 0}, {30, 54.4, 0}},
                                 {{30, 49.6, 0}, {30, 49.6, 0}},
                                 {{30, 53.2, 0}, {30, 54.4, 0}}};
constexpr Table kTableDNonSteady = {{{10, 81.4, 0}, {10, 81.4, 0}},
                                    {{10, 88.8, 0}, {10, 87.1, 0}},
                                    {{10, 88.8, 0}, {10, 90.0, 0}},
                                    {{10, 85.2, 0}, {10, 85.2, 0}},
                                    {{10, 88.8, 0}, {10, 90.0, 0}}};
constexpr Table kTableDAccelerating = {{{10, 83.9, 0}, {10, 83.9, 0}},
                                       {{10, 91.3, 0}, {10, 89.6, 0}},
                                       {{10, 91.3, 0}, {10, 92.5, 0}},
                                       {{10, 87.7, 0}, {10, 87.7, 0}},
                                       {{10, 91.3, 0}, {10, 92.5, 0}}};

// A class outside the five is computed as a large vehicle.
int ClassRow(int vehicleClass) {
  return vehicleClass >= 0 && vehicleClass < EVehicleClass::kCount ? vehicleClass : EVehicleClass::Large;
}

bool InRange(double v, double lo, double hi) { return lo <= v && v <= hi; }

// Traffic types 1 to 3: the three kinds of toll-gate lanes.
bool IsTollGate(int trafficType) {
  return trafficType == ETrafficType::TollGateMainEtc || trafficType == ETrafficType::TollGateIcEtc ||
         trafficType == ETrafficType::TollGateGeneralLane;
}

// Spectrum term of the two-layer drainage pavement for the class row.
double TwoLayerSpectrumTerm(int row, int fourClass, double V) {
  const double lgV = std::log10(V);
  const double dH = (24.6 * lgV + 26) - (22.8 * lgV + 32.9);
  const double dS = (23.3 * lgV + 20.2) - (22.7 * lgV + 27.5);
  switch (row) {
    case EVehicleClass::Small:
    case EVehicleClass::TwoWheeler: return dS;
    case EVehicleClass::Medium: return fourClass ? (dH + dS) / 2 : dH;
    default: return dH;
  }
}

// Everything that chooses a section's equation. The fallback works on a
// coerced copy of it, which stands for the copies of the section and the
// road.
struct PowerCase {
  int runningState;
  int trafficType;
  double speedEnd;
  int pavement;
  int roadKind;
  double years;
  bool fallback;
};

bool SteadyTypeApplies(int runningState, int trafficType, int roadKind, int pavement, double& V) {
  const bool motorway = roadKind == ERoadKind::Motorway;
  switch (pavement) {
    case EPavementKind::DenseGraded:
    case EPavementKind::Porous:
    case EPavementKind::TwoLayerPorous: break;
    case EPavementKind::HighPerformanceII:
      if (!motorway) return false;
      break;
    default: return false;
  }
  switch (runningState) {
    case ERunningState::Steady:
      switch (trafficType) {
        case ETrafficType::TollGateMainEtc:
        case ETrafficType::TollGateIcEtc: return InRange(V, 10, 30);
        case ETrafficType::RoundaboutRing: V = 20; return true;
        case ETrafficType::RoundaboutEntryExit: return InRange(V, 20, 140);
        default:
          if (pavement == EPavementKind::HighPerformanceII) return InRange(V, 60, 140);
          if (pavement == EPavementKind::DenseGraded) return InRange(V, 40, 140);
          return motorway ? InRange(V, 60, 140) : InRange(V, 40, 80);
      }
    case ERunningState::Decelerating:
      if (!IsTollGate(trafficType) && trafficType != ETrafficType::InterchangeJunction) return false;
      if (V < 10) V = 10;
      return true;
    case ERunningState::Accelerating:
      if (IsTollGate(trafficType)) {
        if (V < 1) {
          V = 10;
          return true;
        }
        return V >= 80;
      }
      return trafficType == ETrafficType::InterchangeJunction && V >= 60;
    default: return false;
  }
}

double PowerLevel(PowerCase pc, double V, int vehicleClass, int fourClass);

// No equation applies: coerce the case toward one that has, once.
double FallbackPowerLevel(PowerCase pc, double V, int vehicleClass, int fourClass) {
  if (pc.fallback) throw CString(kPowerUndefined);
  pc.fallback = true;
  switch (pc.runningState) {
    case ERunningState::Accelerating:
      pc.roadKind = ERoadKind::Motorway;
      if (pc.pavement != EPavementKind::DenseGraded) {
        pc.pavement = EPavementKind::Porous;
        if (IsTollGate(pc.trafficType)) {
          V = std::clamp(V, 1.0, 80.0);
        } else if (pc.trafficType == ETrafficType::InterchangeJunction) {
          V = std::clamp(V, 1.0, 60.0);
        } else if (V > 60) {
          pc.trafficType = ETrafficType::TollGateGeneralLane;
          V = std::min(V, 80.0);
        } else {
          pc.trafficType = ETrafficType::InterchangeJunction;
          V = std::max(V, 1.0);
        }
      } else {
        pc.trafficType = ETrafficType::TollGateGeneralLane;
        V = std::clamp(V, 1.0, 80.0);
      }
      break;
    case ERunningState::Decelerating:
      pc.roadKind = ERoadKind::Motorway;
      pc.trafficType = pc.speedEnd <= 0    ? ETrafficType::TollGateGeneralLane
                       : pc.speedEnd <= 25 ? ETrafficType::TollGateMainEtc
                                           : ETrafficType::InterchangeJunction;
      V = std::clamp(V, 10.0, 140.0);
      break;
    case ERunningState::NonSteady:
      pc.trafficType = ETrafficType::General;
      pc.roadKind = ERoadKind::General;
      V = std::clamp(V, 10.0, 60.0);
      break;
    case ERunningState::Steady:
      pc.trafficType = ETrafficType::General;
      if (pc.pavement == EPavementKind::DenseGraded) {
        V = std::clamp(V, 40.0, 140.0);
      } else {
        pc.roadKind = ERoadKind::Motorway;
        V = std::clamp(V, 60.0, 140.0);
      }
      break;
    default: break;
  }
  return PowerLevel(pc, V, vehicleClass, fourClass);
}

// The rules in order; the first that applies gives the level. Signal
// sections never get here.
double PowerLevel(PowerCase pc, double V, int vehicleClass, int fourClass) {
  const int row = ClassRow(vehicleClass);
  const int column = fourClass ? 1 : 0;
  const double lgY = std::log10(pc.years + 1);
  const bool motorway = pc.roadKind == ERoadKind::Motorway;
  const bool accelerating = pc.runningState == ERunningState::Accelerating;
  const bool nonSteady = pc.runningState == ERunningState::NonSteady;
  const bool junction = pc.trafficType == ETrafficType::InterchangeJunction;
  const bool tollGate = IsTollGate(pc.trafficType);

  auto level = [&](const Table& table, double v) {
    const Coefficients& c = table[row][column];
    return c.k * std::log10(v) + c.a + c.b * lgY;
  };
  // The steady-type test may set the speed its equation takes; each test
  // starts from the speed passed in.
  double v = V;
  auto applies = [&]() {
    v = V;
    return SteadyTypeApplies(pc.runningState, pc.trafficType, pc.roadKind, pc.pavement, v);
  };

  if (pc.pavement == EPavementKind::HighPerformanceII && applies()) return level(kTableH, v);

  if (pc.pavement == EPavementKind::Porous || pc.pavement == EPavementKind::HighPerformanceII ||
      pc.pavement == EPavementKind::TwoLayerPorous) {
    auto drainage = [&](const Table& table, double speed) {
      const double L = level(table, speed);
      return pc.pavement == EPavementKind::TwoLayerPorous ? L + TwoLayerSpectrumTerm(row, fourClass, speed) : L;
    };
    if (motorway) {
      if (applies()) return drainage(kTablePM, v);
      if (accelerating && tollGate && InRange(V, 1, 80)) return drainage(kTablePA1, V);
      if (accelerating && junction && InRange(V, 1, 60)) return drainage(kTablePA4, V);
    } else {
      if (applies()) return drainage(kTablePG, v);
      if (nonSteady && InRange(V, 10, 60)) return drainage(kTablePN, V);
    }
  }

  if (applies()) return level(kTableDSteady, v);
  if ((nonSteady && InRange(V, 10, 60)) || (motorway && junction && accelerating && InRange(V, 1, 60)))
    return level(kTableDNonSteady, V);
  if (accelerating && tollGate && InRange(V, 1, 80)) return level(kTableDAccelerating, V);

  return FallbackPowerLevel(pc, V, vehicleClass, fourClass);
}

// Gradient correction of a heavy vehicle at the station: from the rise of
// the ground-line segment there in the driving direction, capped by speed.
double GradientCorrection(const CPolyline& line, double station, int direction, double V) {
  CVector3D A, B;
  if (!line.GetSegmentAt(station, A, B)) return 0;
  const double rise = direction != 0 ? B.z - A.z : A.z - B.z;
  if (!(rise > 0)) return 0;
  const double run = std::hypot(B.x - A.x, B.y - A.y);
  double i = run > 0 ? rise / run * 100 : std::numeric_limits<double>::infinity();
  const double cap = V <= 40 ? 7 : V <= 50 ? 6 : V <= 60 ? 5 : V <= 80 ? 4 : V <= 100 ? 3 : 2;
  i = std::min(i, cap);
  return 0.14 * i + 0.05 * i * i;
}

}  // namespace

bool CRunningSection::IsSpeedApplicable(int roadKind, int pavement, double& V) const {
  return SteadyTypeApplies(m_nRunningState, m_nTrafficType, roadKind, pavement, V);
}

double CRunningSection::GetSoundPowerLevel(double V, const CRoad& road, int vehicleClass, int fourClass) const {
  if (m_nTrafficType == ETrafficType::SignalPractical || m_nTrafficType == ETrafficType::SignalSimplified)
    return kPowerBySignalMethod;
  const PowerCase pc{m_nRunningState, m_nTrafficType, m_dSpeedEnd,           road.m_nPavement,
                     road.m_nRoadKind, road.m_dYearsAfterPaving, m_bFallback != 0};
  return PowerLevel(pc, V, vehicleClass, fourClass);
}

int CTrafficLane::FindSection(double station) const {
  for (size_t k = 0; k < m_sections.size(); ++k) {
    const CRunningSection& s = m_sections[k];
    if (std::min(s.m_dStart, s.m_dEnd) <= station && station <= std::max(s.m_dStart, s.m_dEnd))
      return static_cast<int>(k);
  }
  return -1;
}

double CTrafficLane::GetSoundPowerAt(double station, double V, const CGroundLine& groundLine, const CRoad& road,
                                     int vehicleClass, double& dLgrad) const {
  dLgrad = 0;
  const int index = FindSection(station);
  // Outside every section the vehicle runs steadily in general traffic.
  if (index < 0) return CRunningSection().GetSoundPowerLevel(V, road, vehicleClass, IsFourClass());

  const CRunningSection& section = m_sections[static_cast<size_t>(index)];
  const double LWA = section.GetSoundPowerLevel(V, road, vehicleClass, IsFourClass());
  const bool heavy = vehicleClass == EVehicleClass::Large || vehicleClass == EVehicleClass::LargeBus;
  // The cap of the correction takes the speed passed in, whatever speed
  // the equation was computed at.
  if (LWA != kPowerBySignalMethod && section.m_bGradient && heavy)
    dLgrad = GradientCorrection(groundLine.m_polyline, station, m_nDirection, V);
  return LWA;
}
