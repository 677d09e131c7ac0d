// The equivalent level LAeq,T of a road at a prediction point from the unit
// patterns of its lanes and of the virtual lanes of its elevated roads: each
// pattern gives the single-event exposure level LAE of one vehicle, which the
// traffic volume turns into the energy the class adds over the target time.
// The levels are summed only once every pattern is made: which sources a road
// has never depends on the levels of those before (see UnitPatterns.cpp).

#include <cmath>
#include <utility>
#include <vector>

#include "calc/emission/Emission.h"
#include "calc/emission/March.h"
#include "model/BreakdownLines.h"
#include "model/ElevatedBridge.h"
#include "model/EnumNames.h"
#include "model/Enums.h"
#include "model/PredictivePoint.h"
#include "model/Road.h"
#include "model/RoadTrafficNoise.h"
#include "model/TrafficLane.h"
#include "platform/core/Format.h"
#include "platform/core/Text.h"

namespace {

// A pattern line: its title (made by makeTitle, only when it is written),
// then "はゼロ件です" or every value.
template <class MakeTitle>
void WritePatternLine(const CPredictivePoint& point, MakeTitle&& makeTitle, const std::vector<double>& pattern) {
  WriteBreakdownText(point, EBreakdownMode::NewLine, std::forward<MakeTitle>(makeTitle));
  if (pattern.empty()) AppendBreakdown(point, u"はゼロ件です");
  AppendPatternValues(point, pattern);
}

// What N vehicles an hour, each with the exposure level LAE, add over the
// target time T: 10^(LAE/10) N/3600 T.
double GetTargetTimeEnergy(double LAE, int N, double T) { return std::pow(10.0, LAE / 10.0) * (N / 3600.0) * T; }

// LAeq of that energy over T; kNoSoundLevel when there is none.
double GetEquivalentLevel(double energy, double T) {
  return energy > 0 ? 10.0 * std::log10(energy / T) : kNoSoundLevel;
}

}  // namespace

double CRoad::CalcLevel(CPredictivePoint& point, const CRoadTrafficNoise& model, CSourceLevelPort& levels) const {
  const double dt = model.m_dTimeStep;
  const double T = model.m_dTargetTime;
  double E = 0;
  std::vector<std::vector<double>> patterns;

  for (size_t b = 0; b < m_lanes.size(); ++b) {
    const CTrafficLane& lane = m_lanes[b];
    const int number = static_cast<int>(b) + 1;
    point.m_bBreakdownOutput = 1;
    WriteBreakdownFormat(point, EBreakdownMode::NewLine, u"車線No.%dの計算", number);
    MoveBreakdownDepth(point, 1);
    point.m_nCurLane = static_cast<int>(b);
    lane.CalcUnitPatterns(point, model, levels, patterns);

    for (int i = 0; i < EVehicleClass::kCount; ++i) {
      point.m_bBreakdownOutput = lane.m_bOutput[i];
      WritePatternLine(
          point, [&] { return Format(u"車線No.%d_%s, ユニットパターンLA[dB]", number, GetVehicleClassName(i)); },
          patterns[static_cast<size_t>(i)]);
    }
    for (int i = 0; i < EVehicleClass::kCount; ++i) {
      const double LAE = GetExposureLevel(patterns[static_cast<size_t>(i)], dt);
      point.m_bBreakdownOutput = lane.m_bOutput[i];
      // A class that gives nothing at the point adds nothing.
      if (!(LAE > kNoSoundLevel)) continue;
      const int N = lane.m_nVolume[i];
      const double energy = GetTargetTimeEnergy(LAE, N, T);
      WriteBreakdownFormat(point, EBreakdownMode::NewLine,
                           u"車線No.%d_%s, 単発騒音暴露レベルLAE[dB]→, %.1f, 等価騒音レベルLAeq[dB]→, %.1f, "
                           u"交通量[台/h]→, %.0f",
                           number, GetVehicleClassName(i), LAE, GetEquivalentLevel(energy, T), N);
      E += energy;
    }
    MoveBreakdownDepth(point, -1);
  }

  for (size_t b = 0; b < m_bridges.size(); ++b) {
    const CElevatedBridge& bridge = m_bridges[b];
    for (size_t k = 0; k < bridge.m_virtualLanes.size(); ++k) {
      const CTrafficLane& lane = bridge.m_virtualLanes[k];
      const int bridgeNumber = static_cast<int>(b) + 1, laneNumber = static_cast<int>(k) + 1;
      point.m_bBreakdownOutput = 1;
      WriteBreakdownFormat(point, EBreakdownMode::NewLine, u"高架No.%d_仮想車線No.%d", bridgeNumber, laneNumber);
      MoveBreakdownDepth(point, 1);
      point.m_nCurBridge = static_cast<int>(b);
      point.m_nCurLane = static_cast<int>(k);
      lane.CalcElevatedStructurePattern(point, model, levels, patterns);

      const std::vector<double>& pattern = patterns.front();
      point.m_bBreakdownOutput = lane.m_bOutput[EVehicleClass::Large];
      WritePatternLine(
          point, [&] { return Format(u"高架No.%d_仮想車線No.%d, ユニットパターンLA[dB]", bridgeNumber, laneNumber); },
          pattern);
      // Every pattern that has values adds, however quiet.
      if (!pattern.empty()) {
        const double LAE = GetExposureLevel(pattern, dt);
        const int N = lane.m_nVolume[EVehicleClass::Large];
        const double energy = GetTargetTimeEnergy(LAE, N, T);
        WriteBreakdownFormat(point, EBreakdownMode::NewLine,
                             u"高架No.%d_仮想車線No.%d, 単発騒音暴露レベルLAE[dB]→, %.1f, 等価騒音レベルLAeq[dB]→, %.1f, "
                             u"大型車類交通量[台/h]→, %.0f, 大型車走行速度[km/h]→, %.1f",
                             bridgeNumber, laneNumber, LAE, GetEquivalentLevel(energy, T), N, lane.m_dSpeed);
        E += energy;
      }
      MoveBreakdownDepth(point, -1);
    }
  }

  return GetEquivalentLevel(E, T);
}
