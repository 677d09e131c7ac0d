#pragma once
// Pieces of the lane march and of the road level built from its unit
// patterns.

#include <vector>

#include "calc/propagation/Sound.h"
#include "model/RunningSection.h"

class CGroundLine;
class CLongJob;
class CPredictivePoint;
class CRoad;
class CTrafficLane;
class CVector3D;

// A vehicle on the road: a point source at P with the power LWA [dB],
// directivity factor 2, the coefficient c of the diffraction correction and
// the road's pavement as its spectrum, with its ground line, class, speed
// [km/h] and station.
CSound MakeVehicleSource(const CVector3D& P, double power, double c, const CGroundLine& groundLine,
                         const CRoad& road, int vehicleClass, double speed, double station);

// Throws int -1, as the breakdown writer does, when the job (the model being
// computed) has been asked to stop. The march calls it at every step, also
// at the steps that write nothing.
void CheckCancel(const CLongJob& job);

// Which source positions of a lane get their details in the breakdown:
// those of a selected class inside the lane's output range, while fewer
// than the lane's output count have had them.
class CDetailCounter {
 public:
  explicit CDetailCounter(const CTrafficLane& lane) : m_lane(lane) {}
  // 1, counting the position, when a source at the station gets details;
  // 0 when it does not or the class is not selected.
  int Next(bool selected, double station);

 private:
  const CTrafficLane& m_lane;
  int m_count = 0;
};

// Adds the held levels of a pattern to its values: every held level within
// 15 dB of the largest one is energy-added to the value it belongs to; the
// others are dropped.
void MergeHeldLevels(std::vector<double>& pattern, const CHeldLevelList& held);

// Sound power LWA [dB] of the structure sound of an elevated road of the
// bridge kind (EBridgeKind) for vehicles at V km/h.
double GetElevatedStructurePower(double V, int bridgeKind);

// Appends ", v" to the current breakdown line for every value of a pattern
// raised by offset, to one decimal; formatted only when written.
void AppendPatternValues(const CPredictivePoint& point, const std::vector<double>& values, double offset = 0.0);

// Single-event exposure level LAE [dB] of a unit pattern sampled every dt
// seconds: the energy sum of the values within 10 dB of its maximum, each
// taken over dt; kNoSoundLevel for an empty pattern.
double GetExposureLevel(const std::vector<double>& pattern, double dt);
