// Where a vehicle of a lane is, and how fast it goes, at a time after it
// entered the lane: the lane's own speed between running sections, constant
// speed in steady and non-steady sections, constant acceleration in
// decelerating and accelerating sections, and an even progress through
// sections near signalised intersections, whose levels come from their own
// patterns. Speeds are km/h in the data and m/s in the computation.

#include <algorithm>
#include <cmath>
#include <vector>

#include "model/Enums.h"
#include "model/RunningSection.h"
#include "model/TrafficLane.h"
#include "platform/core/Text.h"

namespace {

constexpr char16_t kDeceleratingTooShort[] = u"減速走行長さ不足（初速度[km/h]から終速度[km/h]になるまでの距離不足）";
constexpr char16_t kAcceleratingTooShort[] = u"加速走行長さ不足（初速度[km/h]から終速度[km/h]になるまでの距離不足）";

// Accelerations [m/s^2] by traffic type row, in the columns Small, Medium,
// Large and large bus in the four-class scheme, the same in the two-class
// scheme, two-wheeler.
enum AccelerationColumn { kSmall, kMedium, kHeavy4, kHeavy2, kTwoWheeler };

struct AccelerationRow {
  double a[5];
};

// Decelerating sections.
constexpr AccelerationRow kDecelTollGateMainEtc = {{-1.5, -1.4, -1.1, -1.2, -1.5}};
constexpr AccelerationRow kDecelTollGateIcEtc = {{-1.1, -0.9, -0.9, -0.9, -1.1}};
constexpr AccelerationRow kDecelJunctionSignalEntry = {{-1.3, -1.3, -1.3, -1.3, -1.3}};
constexpr AccelerationRow kDecelGeneral = {{-1.0, -1.3, -0.8, -1.3, -1.0}};
// Accelerating sections.
constexpr AccelerationRow kAccelTollGateMainEtc = {{1.2, 1.1, 0.8, 0.9, 1.2}};
constexpr AccelerationRow kAccelTollGateIcEtc = {{0.9, 0.7, 0.6, 0.7, 0.9}};
constexpr AccelerationRow kAccelJunction = {{0.4, 0.4, 0.4, 0.4, 0.4}};
constexpr AccelerationRow kAccelSignalEntry = {{1.0, 1.0, 1.0, 1.0, 1.0}};
constexpr AccelerationRow kAccelGeneral = {{1.8, 1.3, 1.1, 1.2, 1.8}};

const AccelerationRow& DeceleratingRow(int trafficType) {
  switch (trafficType) {
    case ETrafficType::TollGateMainEtc: return kDecelTollGateMainEtc;
    case ETrafficType::TollGateIcEtc: return kDecelTollGateIcEtc;
    case ETrafficType::InterchangeJunction:
    case ETrafficType::SignalPractical:
    case ETrafficType::SignalSimplified:
    case ETrafficType::RoundaboutEntryExit: return kDecelJunctionSignalEntry;
    default: return kDecelGeneral;
  }
}

const AccelerationRow& AcceleratingRow(int trafficType) {
  switch (trafficType) {
    case ETrafficType::TollGateMainEtc: return kAccelTollGateMainEtc;
    case ETrafficType::TollGateIcEtc: return kAccelTollGateIcEtc;
    case ETrafficType::InterchangeJunction: return kAccelJunction;
    case ETrafficType::SignalPractical:
    case ETrafficType::SignalSimplified:
    case ETrafficType::RoundaboutEntryExit: return kAccelSignalEntry;
    default: return kAccelGeneral;
  }
}

// A class outside the five takes the small-vehicle column.
AccelerationColumn ColumnOf(int vehicleClass, int fourClass) {
  switch (vehicleClass) {
    case EVehicleClass::Medium: return kMedium;
    case EVehicleClass::Large:
    case EVehicleClass::LargeBus: return fourClass ? kHeavy4 : kHeavy2;
    case EVehicleClass::TwoWheeler: return kTwoWheeler;
    default: return kSmall;
  }
}

// The change between a section's two speeds at the table's constant
// acceleration a: it takes tau seconds over the distance s. A section shorter
// than s throws the length text of its running state.
struct SpeedChange {
  double L;       // section length
  double vStart;  // m/s
  double vEnd;    // m/s
  double a;       // m/s^2
  double tau;     // s
  double s;       // m
};

SpeedChange GetSpeedChange(const CRunningSection& section, int vehicleClass, int fourClass) {
  SpeedChange c;
  c.L = std::fabs(section.m_dEnd - section.m_dStart);
  c.vStart = section.m_dSpeedStart / 3.6;
  c.vEnd = section.m_dSpeedEnd / 3.6;
  c.a = section.GetAcceleration(vehicleClass, fourClass);
  c.tau = std::fabs(c.vEnd - c.vStart) / std::fabs(c.a);
  c.s = c.a * c.tau * c.tau / 2 + c.vStart * c.tau;
  if (c.L < c.s)
    throw CString(section.m_nRunningState == ERunningState::Decelerating ? kDeceleratingTooShort
                                                                          : kAcceleratingTooShort);
  return c;
}

bool IsConstantSpeed(int runningState) {
  return runningState == ERunningState::Steady || runningState == ERunningState::NonSteady;
}

}  // namespace

double CRunningSection::GetAcceleration(int vehicleClass, int fourClass) const {
  const AccelerationRow& row = m_nRunningState == ERunningState::Decelerating ? DeceleratingRow(m_nTrafficType)
                                                                               : AcceleratingRow(m_nTrafficType);
  return row.a[ColumnOf(vehicleClass, fourClass)];
}

double CRunningSection::GetTravelTime(int vehicleClass, int fourClass, double p, int direction) const {
  if (m_nTrafficType == ETrafficType::SignalPractical) return GetSignalTravelTime(p, direction);
  const double L = std::fabs(m_dEnd - m_dStart);
  if (m_nTrafficType == ETrafficType::SignalSimplified || IsConstantSpeed(m_nRunningState))
    return L / (m_dSpeedStart / 3.6);

  const SpeedChange c = GetSpeedChange(*this, vehicleClass, fourClass);
  if (m_nRunningState == ERunningState::Decelerating) {
    // Cruise at the start speed, then brake at the end of the section and
    // stand there for the stop time when the vehicle comes to a halt.
    double time = (c.L - c.s) / c.vStart + c.tau;
    if (m_dSpeedEnd <= 0) time += m_dStopTime;
    return time;
  }
  // Accelerate at the start, then cruise at the end speed.
  return (c.L - c.s) / c.vEnd + c.tau;
}

double CRunningSection::GetPositionAtTime(double t, int vehicleClass, int fourClass, double p, int direction,
                                          double& speed, double* timeInSection) const {
  const double L = std::fabs(m_dEnd - m_dStart);
  if (m_nTrafficType == ETrafficType::SignalPractical) {
    if (timeInSection != nullptr) *timeInSection = t;
    speed = m_dSpeedStart;
    return std::min(L, L * t / GetSignalTravelTime(p, direction));
  }
  if (m_nTrafficType == ETrafficType::SignalSimplified) {
    if (timeInSection != nullptr) *timeInSection = t;
    speed = m_dSpeedStart;
    return std::min(L, m_dSpeedStart / 3.6 * t);
  }
  if (IsConstantSpeed(m_nRunningState)) {
    speed = m_dSpeedStart;
    return m_dSpeedStart / 3.6 * t;
  }

  const SpeedChange c = GetSpeedChange(*this, vehicleClass, fourClass);
  if (m_nRunningState == ERunningState::Decelerating) {
    const double cruise = (c.L - c.s) / c.vStart;
    if (t <= cruise) {
      speed = m_dSpeedStart;  // km/h, as every other branch gives
      return c.vStart * t;
    }
    if (t >= cruise + c.tau) {
      speed = m_dSpeedEnd;  // at the end, standing there during the stop time
      return c.L;
    }
    const double u = t - cruise;
    speed = (c.vStart + c.a * u) * 3.6;
    return (c.L - c.s) + c.vStart * u + c.a * u * u / 2;
  }
  if (t <= c.tau) {
    speed = (c.vStart + c.a * t) * 3.6;
    return c.vStart * t + c.a * t * t / 2;
  }
  speed = m_dSpeedEnd;
  if (t < (c.L - c.s) / c.vEnd + c.tau) return c.s + (t - c.tau) * c.vEnd;
  return c.L;
}

double CTrafficLane::GetHeavyVehicleShare() const {
  double all = 0;
  for (int v : m_nVolume) all += v;
  const double heavy = static_cast<double>(m_nVolume[EVehicleClass::Medium]) + m_nVolume[EVehicleClass::Large] +
                       m_nVolume[EVehicleClass::LargeBus];
  // A lane without vehicles contributes nothing; its share only has to be a
  // number.
  return all > 0 ? heavy / all : 0.0;
}

int CTrafficLane::IsFourClass() const { return m_nVolume[EVehicleClass::Medium] != 0 ? 1 : 0; }

double CTrafficLane::GetStationAtTime(double t, int vehicleClass, double& speed, std::vector<double>* sectionTimes) const {
  // Forward lanes are entered at their start and their sections driven in
  // stored order; reverse lanes at their end, the sections from the last,
  // every distance taken toward smaller stations.
  const bool forward = m_nDirection != 0;
  const double sign = forward ? 1.0 : -1.0;
  const double V = m_dSpeed / 3.6;
  const int fourClass = IsFourClass();
  const double p = GetHeavyVehicleShare();

  double b = forward ? m_dStart : m_dEnd;
  double r = t;
  const int count = static_cast<int>(m_sections.size());
  for (int k = 0; k < count; ++k) {
    const size_t index = static_cast<size_t>(forward ? k : count - 1 - k);
    const CRunningSection& section = m_sections[index];
    const double entry = forward ? section.m_dStart : section.m_dEnd;
    const double gap = sign * (entry - b);
    if (gap > 0) {
      // The stretch before the section is driven at the lane's speed.
      const double gapTime = gap / V;
      if (r <= gapTime) {
        speed = m_dSpeed;
        return b + sign * V * r;
      }
      r -= gapTime;
      b = entry;
    }
    const double T = section.GetTravelTime(vehicleClass, fourClass, p, m_nDirection);
    if (r - T <= 0) {
      double* timeInSection = sectionTimes != nullptr ? &sectionTimes->at(index) : nullptr;
      return b + sign * section.GetPositionAtTime(r, vehicleClass, fourClass, p, m_nDirection, speed, timeInSection);
    }
    r -= T;
    b = forward ? section.m_dEnd : section.m_dStart;
  }
  speed = m_dSpeed;
  return b + sign * V * r;
}
