// The work budget of a run: the source positions of every lane at one point,
// counted from the lanes' fields, and the pairs of the whole run.

#include "calc/run/WorkBudget.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "calc/emission/Emission.h"
#include "model/CalcInfo.h"
#include "model/ElevatedBridge.h"
#include "model/Enums.h"
#include "model/GroundLine.h"
#include "model/PredictivePoint.h"
#include "model/Road.h"
#include "model/RoadTrafficNoise.h"
#include "model/RunningSection.h"
#include "model/TrafficLane.h"
#include "platform/core/Format.h"
#include "platform/core/Text.h"

namespace {

// Positions of a march that places one every dt seconds until the time has
// passed: the values of its pattern, (time / dt + 1/2) at most.
double StepsOver(double time, double dt) { return std::max(time, 0.0) / dt + 1; }

// Seconds a vehicle of the class needs until it leaves the lane, summed as
// CTrafficLane::GetStationAtTime drives it: the stretches before the
// sections at the lane's speed, the sections in their travel times, the
// rest of the lane at the lane's speed again. Past a section whose time is
// no number every station is none, and the march ends there.
double LaneTime(const CTrafficLane& lane, int vehicleClass, int fourClass, double p) {
  const bool forward = lane.m_nDirection != 0;
  const double sign = forward ? 1.0 : -1.0;
  const double V = lane.m_dSpeed / 3.6;
  double b = forward ? lane.m_dStart : lane.m_dEnd;
  double time = 0;
  const std::size_t count = lane.m_sections.size();
  for (std::size_t k = 0; k < count; ++k) {
    const CRunningSection& s = lane.m_sections[forward ? k : count - 1 - k];
    const double gap = sign * ((forward ? s.m_dStart : s.m_dEnd) - b);
    if (gap > 0) time += gap / V;
    const double T = s.GetTravelTime(vehicleClass, fourClass, p, lane.m_nDirection);
    if (std::isnan(T)) return time;
    time += T;
    b = forward ? s.m_dEnd : s.m_dStart;
  }
  const double rest = sign * ((forward ? lane.m_dEnd : lane.m_dStart) - b);
  return rest > 0 ? time + rest / V : time;
}

// Positions of the signal patterns of a section, computed once per lane and
// point before the march. Both drive one vehicle through at the approach
// speed; the practical method steps on until every vehicle queued on red
// has left the section, placing each of the queue's n vehicles at every
// step.
double SignalPatternSteps(const CRunningSection& s, double p, int direction, double dt) {
  const double L = std::fabs(s.m_dEnd - s.m_dStart);
  const double v = s.m_dSpeedStart / 3.6;
  if (s.m_nTrafficType == ETrafficType::SignalSimplified) return StepsOver(L / v, dt);
  if (s.m_nTrafficType != ETrafficType::SignalPractical) return 0;
  const double queueSteps = StepsOver(std::max(L / v, s.GetSignalTravelTime(p, direction)), dt);
  return StepsOver(L / v, dt) + queueSteps * s.GetRedStopCount();
}

CString LaneOverBudget(const CString& label, double steps) {
  return Format(u"%sの1予測点あたりの音源位置の数(%.3g)が上限(%.3g)を超えています"
                u"（走行速度、範囲、ユニットパターン時間間隔、停止の時間などを確認してください）",
                label, steps, kMaxLaneSteps);
}

// The lane's positions, or the text refusing it.
double CheckedSteps(double steps, const CString& label) {
  if (!(steps <= kMaxLaneSteps)) throw LaneOverBudget(label, steps);
  return steps;
}

std::size_t PointCount(const CCalcInfo& info) {
  if (info.m_nMode == EPredictionMode::Single) return 1;
  return info.m_nMode == EPredictionMode::Multiple ? info.m_points.size() : info.m_gridPoints.size();
}

}  // namespace

double CountLaneSteps(const CTrafficLane& lane, double dt) {
  const int fourClass = lane.IsFourClass();
  const double p = lane.GetHeavyVehicleShare();
  double steps = 0;
  for (int c = 0; c < EVehicleClass::kCount; ++c) steps += StepsOver(LaneTime(lane, c, fourClass, p), dt);
  for (const CRunningSection& s : lane.m_sections) steps += SignalPatternSteps(s, p, lane.m_nDirection, dt);
  return steps;
}

double CountVirtualLaneSteps(const CTrafficLane& lane, double dt) {
  const double V = lane.m_dSpeed;
  if (!(V >= 40)) return 0;
  return StepsOver(std::fabs(lane.m_dEnd - lane.m_dStart) / (V / 3.6), dt);
}

void CheckWorkBudget(const CRoadTrafficNoise& model) {
  const double dt = model.m_dTimeStep;
  double steps = 0;  // of all lanes at one point
  for (std::size_t g = 0; g < model.m_groundLines.size(); ++g) {
    const std::vector<CRoad>& roads = model.m_groundLines[g].m_roads;
    for (std::size_t r = 0; r < roads.size(); ++r) {
      const int gi = static_cast<int>(g), ri = static_cast<int>(r);
      const CRoad& road = roads[r];
      for (std::size_t l = 0; l < road.m_lanes.size(); ++l)
        steps += CheckedSteps(CountLaneSteps(road.m_lanes[l], dt), GetLaneLabel(gi, ri, -1, static_cast<int>(l)));
      for (std::size_t b = 0; b < road.m_bridges.size(); ++b) {
        const std::vector<CTrafficLane>& lanes = road.m_bridges[b].m_virtualLanes;
        for (std::size_t k = 0; k < lanes.size(); ++k)
          steps += CheckedSteps(CountVirtualLaneSteps(lanes[k], dt),
                                GetLaneLabel(gi, ri, static_cast<int>(b), static_cast<int>(k)));
      }
    }
  }
  const std::size_t points = PointCount(model.m_calcInfo);
  const double pairs = steps * static_cast<double>(points);
  if (!(pairs <= kMaxRunPairs))
    throw Format(u"音源位置と予測点の組の数(%.3g)が上限(%.3g)を超えています"
                 u"（1予測点あたりの音源位置%.3g、予測点%d点）",
                 pairs, kMaxRunPairs, steps, points);
}
