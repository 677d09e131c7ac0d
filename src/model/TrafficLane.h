#pragma once
// A lane of a road, also a virtual lane of an elevated road.

#include <cstddef>
#include <vector>

#include "model/Enums.h"
#include "model/RunningSection.h"
#include "platform/core/Archive.h"
#include "platform/core/Text.h"

class CGroundLine;
class CPredictivePoint;
class CRoad;
class CRoadTrafficNoise;
class CSourceLevelPort;

class CTrafficLane {
 public:
  // Bytes of a stored lane without sections and with an empty memo.
  static constexpr std::size_t kMinArchiveBytes = 104;

  double m_dStart = 0;      // station
  double m_dEnd = 100.0;    // station
  double m_dOffset = 0;     // from the road's centre line, m, left positive
  int m_nDirection = ELaneDirection::Forward;
  int m_nVolume[EVehicleClass::kCount] = {1000, 0, 300, 50, 10};  // vehicles per hour
  double m_dSpeed = 50.0;  // km/h outside every running section
  std::vector<CRunningSection> m_sections;
  int m_bOutput[EVehicleClass::kCount] = {0, 0, 0, 0, 0};  // 1: write the class to the breakdown
  double m_dOutputFrom = 0;  // stations bounding the vehicles written to the breakdown
  double m_dOutputTo = 0;
  int m_nOutputCount = 0;  // how many vehicles in that range are written
  CString m_strMemo;

  void Serialize(CArchive& ar);

  // The members below are defined by the calculation library, in
  // src/calc/emission: the share, the four-class flag and the march's
  // stations in LaneKinematics.cpp, FindSection and GetSoundPowerAt in
  // SoundPower.cpp, CheckMarch in MarchChecks.cpp and the patterns in
  // UnitPatterns.cpp.

  // Heavy-vehicle share (medium + large + large bus) / all five volumes; 0
  // for a lane without vehicles.
  double GetHeavyVehicleShare() const;
  // 1 when the four-class scheme is used (a medium volume other than 0).
  int IsFourClass() const;
  // Station of a vehicle of the class t seconds after it entered the lane,
  // with its speed (km/h) in speed; it may lie beyond the lane. When
  // sectionTimes is given (one entry per section), the entry of a signal
  // section the vehicle is in receives the time since it entered it.
  double GetStationAtTime(double t, int vehicleClass, double& speed,
                          std::vector<double>* sectionTimes = nullptr) const;
  // Index of the first section, in stored order, whose closed range holds
  // the station; -1 when none does.
  int FindSection(double station) const;
  // LWA of a vehicle of the class at the station and speed V on the road
  // (of this lane, on the ground line), without the gradient correction,
  // which goes to dLgrad.
  double GetSoundPowerAt(double station, double V, const CGroundLine& groundLine, const CRoad& road, int vehicleClass,
                         double& dLgrad) const;
  // Checks before a march that it can end (the run has checked the time
  // step before): finite ranges, and a speed above 0 wherever a vehicle has
  // to move on; for its signal sections CRunningSection::CheckSignalData.
  // Throws a text naming the lane and section. Indices are 0-based as the
  // model's current indices; bridge >= 0 marks virtual lane `lane` of that
  // elevated road, which runs at its own speed and stops below 40 km/h.
  void CheckMarch(int groundLine, int road, int bridge, int lane) const;

  // The unit patterns of this lane, the point's current lane, at the point:
  // one vehicle of each class driven along the lane in time steps, five
  // patterns in EVehicleClass order, one level per step whose source lies
  // within the point's effective distance. The signal patterns of the
  // lane's sections are computed first and kept during the march. levels
  // gives each source's level at the point. A text thrown on the way leaves
  // preceded by the label of the lane and of the section the vehicle was
  // in, unless it names the lane already.
  void CalcUnitPatterns(CPredictivePoint& point, const CRoadTrafficNoise& model, CSourceLevelPort& levels,
                        std::vector<std::vector<double>>& patterns) const;
  // The one pattern of the structure sound of this virtual lane of the
  // point's current elevated road; empty below 40 km/h. A text thrown on
  // the way leaves preceded by the label of the virtual lane.
  void CalcElevatedStructurePattern(CPredictivePoint& point, const CRoadTrafficNoise& model,
                                    CSourceLevelPort& levels, std::vector<std::vector<double>>& patterns) const;
};
