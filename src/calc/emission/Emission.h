#pragma once
// Shared pieces of the emission models: what the signal methods ask of the
// source dispatch, the road being computed, the mean power of the
// small/large vehicle mixture, and the labels and checks that name a lane or
// section in a message.

#include <vector>

#include "platform/core/Text.h"

class CGroundLine;
class CPredictivePoint;
class CRoad;
class CRoadTrafficNoise;
class CSound;
class CTrafficLane;

// What the lane march and the signal methods need for every source they
// place on the current road: the diffraction coefficient at its station, and
// its level at the prediction point. The run makes one for each road and
// point (calc/SourceLevels.h).
class CSourceLevelPort {
 public:
  virtual ~CSourceLevelPort() = default;
  // Coefficient c of the diffraction correction at a station of the road.
  virtual double GetDiffractionCoefficient(double station) const = 0;
  // A-weighted level [dB] of the source at the point. held arrives empty and
  // receives the levels of paths that the propagation reports apart.
  virtual double CalcSourceLevel(CSound& sound, std::vector<double>& held) = 0;
  // The same for a source that goes straight to the open-air propagation,
  // whatever tunnel or semi-underground section lies at its station (the
  // structure sound of an elevated road). A port that makes no such
  // difference keeps this default.
  virtual double CalcOpenAirLevel(CSound& sound, std::vector<double>& held) { return CalcSourceLevel(sound, held); }
};

// The point's current ground line and road of the model, on which the
// source being computed stands. Throws std::out_of_range when they are not
// set.
struct CCurrentRoad {
  const CGroundLine& groundLine;
  const CRoad& road;
};
CCurrentRoad GetCurrentRoad(const CRoadTrafficNoise& model, const CPredictivePoint& point);

// Energy mean LWA [dB] of small and heavy vehicles, heavy ones in the share
// p, at speed V [km/h] in the running state (ERunningState) on the road's
// pavement.
double GetMeanPowerLevel(double V, int state, double p, const CRoad& road);

// "地表線No.g_道路No.r_車線No.l" from 0-based indices, or with
// "_高架No.b_仮想車線No.l" for a virtual lane of elevated road b (b >= 0).
CString GetLaneLabel(int groundLine, int road, int bridge, int lane);
// The lane label followed by "_走行状態区間No.s" (0-based index s).
CString GetSectionLabel(const CString& laneLabel, int section);

// "label: text": a text that names no item, preceded by the label of the
// lane or section it is about.
CString LabelText(const CString& label, const CString& text);

// Throws, preceded by the label of the lane and section, the text of the
// first running section of the lane through which a vehicle of some class
// cannot be driven: a running state without a sound power equation, or a
// section too short for its change of speed or for its signal queue.
void CheckSectionTravel(const CTrafficLane& lane, const CString& laneLabel);
