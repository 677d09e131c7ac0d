#pragma once
// A running-state section of a lane: how vehicles drive over a range of
// stations.

#include <cstddef>
#include <utility>
#include <vector>

#include "model/Enums.h"
#include "platform/core/Archive.h"
#include "platform/core/Text.h"

class CPredictivePoint;
class CRoad;
class CRoadTrafficNoise;
class CSourceLevelPort;

// The sound power a section near a signalised intersection gives the march:
// its levels come from the section's signal patterns instead, dB.
inline constexpr double kPowerBySignalMethod = -200.0;

// Held levels of a pattern: (index of the pattern value, level [dB]).
using CHeldLevelList = std::vector<std::pair<int, double>>;

// The patterns of a section near a signalised intersection at one point,
// computed before its lane's march and looked up during it: the practical
// method's green and red patterns, the simplified method's one pattern in
// green, each with its held levels.
struct CSignalPatterns {
  std::vector<double> green;
  std::vector<double> red;
  CHeldLevelList greenHeld;
  CHeldLevelList redHeld;
};

class CRunningSection {
 public:
  // Bytes of a stored section with an empty memo.
  static constexpr std::size_t kMinArchiveBytes = 84;

  double m_dStart = 0;
  double m_dEnd = 0;
  int m_bGradient = 0;  // 1: apply the longitudinal-gradient correction
  int m_nRunningState = ERunningState::Steady;
  int m_nTrafficType = ETrafficType::General;
  double m_dSpeedStart = 60.0;  // km/h
  double m_dSpeedEnd = 60.0;    // km/h
  double m_dStopTime = 0;       // s
  int m_nCycleVolume = 30;      // vehicles per signal cycle
  double m_dRedTime = 48.0;     // s
  double m_dCycleTime = 141.0;  // s
  double m_dStopLine = 50.0;    // station of the stop line, m
  CString m_strMemo;

  // 1: the section stands for the coerced copy of the sound power's
  // fallback, which falls back no further. Never stored; the run only
  // reads it.
  int m_bFallback = 0;

  void Serialize(CArchive& ar);

  // The members below are defined by the calculation library, in
  // src/calc/emission: the kinematics in LaneKinematics.cpp, the sound power
  // in SoundPower.cpp, the signal methods in SignalMethods.cpp and the check
  // of the signal data in MarchChecks.cpp. Speeds are km/h, times s, lengths m; p is the lane's heavy-vehicle share, direction
  // the lane's direction (non-zero: toward larger stations), fourClass the
  // lane's four-class flag (CTrafficLane::IsFourClass).

  // Time to drive through the section. Throws the length text of a
  // decelerating or accelerating section too short for its two speeds, and
  // the signal texts of a practical signal section.
  double GetTravelTime(int vehicleClass, int fourClass, double p, int direction) const;
  // Distance from the section's entry end t seconds after entering it, with
  // the speed there in speed (km/h). A signal section stores t in
  // *timeInSection when it is given. Throws as GetTravelTime.
  double GetPositionAtTime(double t, int vehicleClass, int fourClass, double p, int direction, double& speed,
                           double* timeInSection = nullptr) const;
  // Acceleration of a decelerating (negative) or accelerating section by its
  // traffic type and the vehicle class, m/s^2. Every state other than
  // Decelerating takes the accelerating table.
  double GetAcceleration(int vehicleClass, int fourClass) const;

  // A-weighted sound power level LWA of one vehicle at speed V on the road,
  // without the gradient correction; kPowerBySignalMethod in signal
  // sections. Throws "走行区間パワーレベル未定義" when no equation applies
  // even after the fallback.
  double GetSoundPowerLevel(double V, const CRoad& road, int vehicleClass, int fourClass) const;
  // Whether the steady-type equation of the pavement applies to this
  // section at V; may set V to the speed that equation takes.
  bool IsSpeedApplicable(int roadKind, int pavement, double& V) const;

  // Signalised intersections. n, the vehicles that stop on red: the whole
  // part of m_nCycleVolume * m_dRedTime / m_dCycleTime.
  int GetRedStopCount() const;
  // Queue geometry of the k-th vehicle (from 1) stopped on red: entry,
  // deceleration start, stop position, acceleration end and exit stations.
  // False when the section is too short: the stop position or the
  // deceleration start lies before the entry (entry := the shortfall,
  // decelStart := -1 or -2), or the acceleration end beyond the exit (stop :=
  // the excess, accelEnd := 1).
  bool GetStopGeometry(int k, double p, int direction, double& entry, double& decelStart, double& stop,
                       double& accelEnd, double& exit) const;
  // Time through a practical signal section: that of the first or the last
  // queued vehicle, whichever is longer.
  double GetSignalTravelTime(double p, int direction) const;
  // Distance from the entry of a vehicle t seconds after entering, passing
  // on green (stops == false) or the k-th stopping on red; its speed and
  // ERunningState in the outputs.
  double GetSignalVehiclePosition(double t, bool stops, int k, double p, int direction, double& speed,
                                  int& state) const;
  // The practical method's patterns at the point: one vehicle passing on
  // green, and the energy mean of the n vehicles queued on red, with their
  // held levels. The lane, road and ground line are the model's current
  // ones; levels gives each source's level at the point.
  void CalcPracticalSignalPatterns(CPredictivePoint& point, double p, int direction, const CRoadTrafficNoise& model,
                                   CSourceLevelPort& levels, std::vector<double>& green, std::vector<double>& red,
                                   CHeldLevelList& greenHeld, CHeldLevelList& redHeld) const;
  // Simplified method: distance from the entry at t, state 3 while the
  // vehicle is in the part where the queue accelerates, else 0.
  double GetSimplifiedPosition(double t, double p, int direction, int& state) const;
  // The simplified method's pattern and its held levels.
  void CalcSimplifiedSignalPattern(CPredictivePoint& point, double p, int direction, const CRoadTrafficNoise& model,
                                   CSourceLevelPort& levels, std::vector<double>& pattern, CHeldLevelList& held) const;
  // Level of the marching vehicle at the step it has reached in the section
  // timeInSection seconds after entering it, from the section's patterns;
  // held receives at most one held level.
  double GetSignalLevelAtStep(const CSignalPatterns& patterns, double timeInSection, double dt,
                              std::vector<double>& held) const;
  // Throws a text naming the section (label) when its signal data would
  // keep the signal methods from ending or make them divide by zero.
  void CheckSignalData(const CString& label) const;
};
