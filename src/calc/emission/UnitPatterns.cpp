// The unit patterns of a lane: one vehicle of each class is moved along the
// lane in time steps, a point source is placed at each position with the
// sound power of its running state, and its level at the prediction point
// becomes one value of the class's pattern. Sections near signalised
// intersections are computed beforehand and looked up while the vehicle is
// in them. A virtual lane of an elevated road gives the one pattern of the
// structure sound under its deck.
//
// Which sources a lane has, and where, never depends on the levels of the
// sources before them: a level only becomes a value of a pattern. A point's
// sources may so be met ahead of their levels and shared out over workers
// (calc/run/SharedPoint.h); a march that chose its next source by a level
// would have to be computed on the point's thread alone.

#include <algorithm>
#include <cassert>
#include <cmath>
#include <tuple>
#include <utility>
#include <vector>

#include "calc/emission/Emission.h"
#include "calc/emission/March.h"
#include "calc/propagation/Sound.h"
#include "model/BreakdownLines.h"
#include "model/ElevatedBridge.h"
#include "model/EnumNames.h"
#include "model/Enums.h"
#include "model/GroundLine.h"
#include "model/PredictivePoint.h"
#include "model/Road.h"
#include "model/RoadTrafficNoise.h"
#include "model/RunningSection.h"
#include "model/TrafficLane.h"
#include "platform/core/Format.h"
#include "platform/core/LongJob.h"
#include "platform/core/Text.h"
#include "platform/core/TextFileWriter.h"

namespace {

double Energy(double level) { return std::pow(10.0, level / 10.0); }

// A level that is no finite number would reach the patterns, the breakdown
// and the result file; the march stops with a text naming the lane and the
// source instead.
void CheckFinite(double value, const CPredictivePoint& point, const char16_t* what, const CVector3D& P) {
  if (std::isfinite(value)) return;
  throw GetLaneLabel(point.m_nCurGroundLine, point.m_nCurRoad, point.m_nCurBridge, point.m_nCurLane) +
      Format(u"の音源(X[m] %.3f, Y[m] %.3f, Z[m] %.3f)の%sが有限の値ではありません", P.x, P.y, P.z, what);
}

constexpr char16_t kPowerLabel[] = u"A特性音響パワーレベル";
constexpr char16_t kLevelLabel[] = u"A特性音圧レベル";

// Where in a lane's march a text was thrown, so that the message can name
// the lane and the section.
struct MarchPlace {
  int section = -1;      // the running section, -1 for none
  bool finding = false;  // while the vehicle's station was being found
};

// Throws the text named as the run's checks name theirs: preceded by the
// label of the point's current lane and of the section. A text that names
// the lane already is passed on as it is. A station that cannot be found
// comes from a section the vehicle cannot be driven through: the check of
// the sections finds it and throws its text with its label.
[[noreturn]] void ThrowNamed(const CString& text, const CTrafficLane& lane, const CPredictivePoint& point,
                             const MarchPlace& place) {
  const CString laneLabel =
      GetLaneLabel(point.m_nCurGroundLine, point.m_nCurRoad, point.m_nCurBridge, point.m_nCurLane);
  if (text.starts_with(laneLabel)) throw text;
  if (place.finding) CheckSectionTravel(lane, laneLabel);
  throw LabelText(place.section >= 0 ? GetSectionLabel(laneLabel, place.section) : laneLabel, text);
}

// Whether the closed range between a and b (either order) holds x; a
// station that is no number lies outside.
bool InRange(double x, double a, double b) { return std::min(a, b) <= x && x <= std::max(a, b); }

// Whether the lane's vehicle class adds nothing to anything the run writes:
// it has no vehicles, and its lines cannot reach a breakdown file, since
// it is not selected for the breakdown or no file is written. Its march
// then only finds where its vehicle goes and checks the power it would
// have there, for the texts a failed march throws; its pattern stays empty.
bool IsSilentClass(const CTrafficLane& lane, int vehicleClass, const CPredictivePoint& point) {
  const bool fileWritten = point.m_pBreakdownFile != nullptr && point.m_pBreakdownFile->IsOpen();
  return lane.m_nVolume[vehicleClass] == 0 && (lane.m_bOutput[vehicleClass] == 0 || !fileWritten);
}

// Whether a source at P counts for the point; a distance that is no number
// does not.
bool IsWithinEffectiveDistance(const CVector3D& P, const CPredictivePoint& point) {
  return (P - point.m_ptPosition).GetLength() <= point.m_dEffectiveDistance;
}

// Computes the signal patterns of the lane's sections near signalised
// intersections, one entry per section (empty for the others).
void CalcSignalPatterns(const CTrafficLane& lane, CPredictivePoint& point, const CRoadTrafficNoise& model,
                        CSourceLevelPort& levels, MarchPlace& place, std::vector<CSignalPatterns>& signals) {
  const double p = lane.GetHeavyVehicleShare();
  signals.assign(lane.m_sections.size(), {});
  for (size_t k = 0; k < lane.m_sections.size(); ++k) {
    const CRunningSection& s = lane.m_sections[k];
    CSignalPatterns& patterns = signals[k];
    place.section = static_cast<int>(k);
    const bool practical = s.m_nTrafficType == ETrafficType::SignalPractical;
    if (!practical && s.m_nTrafficType != ETrafficType::SignalSimplified) continue;
    point.m_bBreakdownOutput = 1;
    point.WriteBreakdown(practical ? u"信号交差点付近（実用計算法)" : u"信号交差点付近（簡易計算法)",
                         EBreakdownMode::NewLine, 1);
    MoveBreakdownDepth(point, 1);
    if (practical)
      s.CalcPracticalSignalPatterns(point, p, lane.m_nDirection, model, levels, patterns.green, patterns.red,
                                    patterns.greenHeld, patterns.redHeld);
    else
      s.CalcSimplifiedSignalPattern(point, p, lane.m_nDirection, model, levels, patterns.green, patterns.greenHeld);
    MoveBreakdownDepth(point, -1);
  }
  place.section = -1;
}

// The level at the point of a vehicle source outside the signal sections,
// with the energy sum of the held levels that came back (0 for none).
std::pair<double, double> CalcVehicleSource(CPredictivePoint& point, const CGroundLine& groundLine, const CRoad& road,
                                            CSourceLevelPort& levels, const CVector3D& P, int vehicleClass,
                                            double station, double speed, double LWA, double dLgrad) {
  CheckFinite(LWA + dLgrad, point, kPowerLabel, P);
  point.WriteBreakdown(u"音源", EBreakdownMode::NewLine, 1);
  point.WritePosition(P);
  WriteBreakdownText(point, EBreakdownMode::Append, [&] {
    return Format(u", 走行速度[km/h]→, %.3f, A特性音響パワーレベル[dB]→, %.1f, <縦断勾配補正量ΔＬgrad[dB]>, %.2f",
                  speed, LWA, dLgrad);
  });
  MoveBreakdownDepth(point, 1);

  CSound sound = MakeVehicleSource(P, LWA + dLgrad, levels.GetDiffractionCoefficient(station), groundLine, road,
                                   vehicleClass, speed, station);
  std::vector<double> held;
  const double L = levels.CalcSourceLevel(sound, held);
  double S = 0;
  for (double h : held) S += Energy(h);
  CheckFinite(L + S, point, kLevelLabel, P);

  MoveBreakdownDepth(point, -1);
  WriteBreakdownText(point, EBreakdownMode::NewLine, [&] { return Format(u"A特性音圧レベル[dB]→, %.2f", L); });
  if (!held.empty())
    WriteBreakdownText(point, EBreakdownMode::Append, [&] {
      return Format(u", 交差散乱反射高架裏面の反射音A特性音圧レベル[dB]→, %.2f", 10.0 * std::log10(S));
    });
  return {L, S};
}

}  // namespace

int CDetailCounter::Next(bool selected, double station) {
  if (!selected || !(m_lane.m_dOutputFrom <= station && station <= m_lane.m_dOutputTo) ||
      m_count >= m_lane.m_nOutputCount)
    return 0;
  ++m_count;
  return 1;
}

CSound MakeVehicleSource(const CVector3D& P, double power, double c, const CGroundLine& groundLine,
                         const CRoad& road, int vehicleClass, double speed, double station) {
  CSound sound;
  sound.m_ptPosition = P;
  sound.m_power.m_dValue = power;
  sound.m_dQ = 2.0;
  sound.m_dC = c;
  sound.m_nSpectrumType = road.m_nPavement;
  sound.m_nKind = ESoundSourceKind::Vehicle;
  sound.m_pGroundLine = &groundLine;
  sound.m_nVehicleClass = vehicleClass;
  sound.m_dSpeed = speed;
  sound.m_dStation = station;
  return sound;
}

void CheckCancel(const CLongJob& job) {
  if (job.IsCancelRequested()) throw -1;
}

void MergeHeldLevels(std::vector<double>& pattern, const CHeldLevelList& held) {
  if (held.empty()) return;
  double Hmax = held.front().second;
  for (const auto& entry : held) Hmax = std::max(Hmax, entry.second);
  for (const auto& [k, H] : held) {
    if (!(H >= Hmax - 15) || k < 0 || static_cast<size_t>(k) >= pattern.size()) continue;
    double& L = pattern[static_cast<size_t>(k)];
    L = 10.0 * std::log10(Energy(L) + Energy(H));
  }
}

double GetElevatedStructurePower(double V, int bridgeKind) {
  double K;
  switch (bridgeKind) {
    case EBridgeKind::SteelDeckSteelBox: K = 40.5; break;
    case EBridgeKind::ConcreteDeckSteelBox: K = 35.0; break;
    case EBridgeKind::ConcreteDeckSteelPlate: K = 35.2; break;
    case EBridgeKind::ConcreteIGirder: K = 31.5; break;
    case EBridgeKind::ConcreteDeckSteelCommon: K = 35.1; break;
    case EBridgeKind::ConcreteCommon: K = 32.7; break;
    default: K = 33.9; break;  // unknown, hollow-slab box and any other value
  }
  return 30.0 * std::log10(V) + K;
}

double GetExposureLevel(const std::vector<double>& pattern, double dt) {
  if (pattern.empty()) return kNoSoundLevel;
  const double Lmax = *std::max_element(pattern.begin(), pattern.end());
  const double step = 10.0 * std::log10(dt);
  double sum = 0;
  for (double L : pattern)
    if (L >= Lmax - 10) sum += Energy(L + step);
  return 10.0 * std::log10(sum);
}

void CTrafficLane::CalcUnitPatterns(CPredictivePoint& point, const CRoadTrafficNoise& model,
                                    CSourceLevelPort& levels, std::vector<std::vector<double>>& patterns) const {
  patterns.assign(EVehicleClass::kCount, {});
  std::vector<CHeldLevelList> held(EVehicleClass::kCount);
  const double dt = model.m_dTimeStep;
  // The run refuses a time step that is not above 0 before any march.
  assert(dt > 0);
  const auto [groundLine, road] = GetCurrentRoad(model, point);

  // The signal patterns and the time the marching vehicle has spent in
  // each signal section belong to this march only.
  std::vector<CSignalPatterns> signals;
  std::vector<double> sectionTimes(m_sections.size(), 0.0);
  MarchPlace place;
  try {
    CalcSignalPatterns(*this, point, model, levels, place, signals);

    const double lateral = m_dOffset + road.m_dHorizontalOffset;
    const double height = road.m_dVerticalOffset + 0.01;
    CDetailCounter details(*this);
    for (int c = 0; c < EVehicleClass::kCount; ++c) {
      std::vector<double>& pattern = patterns[static_cast<size_t>(c)];
      const bool silent = IsSilentClass(*this, c, point);
      point.m_bBreakdownOutput = m_bOutput[c] && m_nOutputCount > 0 ? 1 : 0;
      WriteBreakdownFormat(point, EBreakdownMode::NewLine, u"車種分類→, %s", GetVehicleClassName(c));
      MoveBreakdownDepth(point, 1);
      // The time of each step is taken from its number, so that no rounding
      // accumulates over a long lane.
      for (long long step = 0;; ++step) {
        CheckCancel(model);
        const double t = (static_cast<double>(step) + 0.5) * dt;
        double speed;
        place = {-1, true};
        const double u = GetStationAtTime(t, c, speed, &sectionTimes);
        place = {FindSection(u), false};
        if (!InRange(u, m_dStart, m_dEnd)) break;
        const CVector3D P = groundLine.m_polyline.GetPointAt(u, lateral, height);
        if (!IsWithinEffectiveDistance(P, point)) continue;

        point.m_bBreakdownOutput = details.Next(m_bOutput[c] != 0, u);
        double dLgrad;
        const double LWA = GetSoundPowerAt(u, speed, groundLine, road, c, dLgrad);
        if (silent) {
          if (LWA != kPowerBySignalMethod) CheckFinite(LWA + dLgrad, point, kPowerLabel, P);
          continue;
        }
        double L = kNoSoundLevel, S = 0;
        if (LWA != kPowerBySignalMethod) {
          std::tie(L, S) =
              CalcVehicleSource(point, groundLine, road, levels, P, c, u, speed, LWA, dLgrad);
        } else if (place.section >= 0) {
          // The vehicle is in a signal section: the value of the step it has
          // reached there.
          std::vector<double> signalHeld;
          const size_t k = static_cast<size_t>(place.section);
          L = m_sections[k].GetSignalLevelAtStep(signals[k], sectionTimes[k], dt, signalHeld);
          for (double h : signalHeld) S += Energy(h);
        }
        pattern.push_back(L);
        if (S > 0)
          held[static_cast<size_t>(c)].emplace_back(static_cast<int>(pattern.size() - 1), 10.0 * std::log10(S));
      }
      MoveBreakdownDepth(point, -1);
    }
  } catch (const CString& text) {
    ThrowNamed(text, *this, point, place);
  }

  for (int c = 0; c < EVehicleClass::kCount; ++c)
    MergeHeldLevels(patterns[static_cast<size_t>(c)], held[static_cast<size_t>(c)]);
}

void CTrafficLane::CalcElevatedStructurePattern(CPredictivePoint& point, const CRoadTrafficNoise& model,
                                                CSourceLevelPort& levels,
                                                std::vector<std::vector<double>>& patterns) const {
  patterns.assign(1, {});
  const double V = m_dSpeed;
  // Below 40 km/h the structure sound is not predicted.
  if (!(V >= 40)) return;
  const double dt = model.m_dTimeStep;
  // The run refuses a time step that is not above 0 before any march.
  assert(dt > 0);
  const auto [groundLine, road] = GetCurrentRoad(model, point);
  const CElevatedBridge& bridge = road.m_bridges.at(static_cast<size_t>(point.m_nCurBridge));
  const double LWA = GetElevatedStructurePower(V, bridge.m_nBridgeKind);

  std::vector<double>& pattern = patterns.front();
  const double lateral = m_dOffset + road.m_dHorizontalOffset;
  // Under the deck.
  const double height = road.m_dVerticalOffset - bridge.m_dGirderHeight - 0.01;
  CDetailCounter details(*this);
  try {
    for (long long step = 0;; ++step) {
      CheckCancel(model);
      // Constant speed from the entry end; running sections play no part.
      const double d = V * 1000.0 / 3600.0 * ((static_cast<double>(step) + 0.5) * dt);
      const double u = m_nDirection != 0 ? m_dStart + d : m_dEnd - d;
      if (!InRange(u, m_dStart, m_dEnd)) break;
      const CVector3D P = groundLine.m_polyline.GetPointAt(u, lateral, height);
      if (!IsWithinEffectiveDistance(P, point)) continue;

      CheckFinite(LWA, point, kPowerLabel, P);
      point.m_bBreakdownOutput = details.Next(m_bOutput[EVehicleClass::Large] != 0, u);
      WriteBreakdownText(point, EBreakdownMode::NewLine, [&] {
        return Format(u"高架構造物音の仮想点音源X[m]→, %.3f, Y[m]→, %.3f, Z[m]→, %.3f, A特性音響パワーレベル[dB]→, %.1f",
                      P.x, P.y, P.z, LWA);
      });
      MoveBreakdownDepth(point, 1);
      CSound sound;
      sound.m_ptPosition = P;
      sound.m_power.m_dValue = LWA;
      sound.m_dQ = 1.0;
      sound.m_dC = levels.GetDiffractionCoefficient(u);
      sound.m_nSpectrumType = EPavementKind::ElevatedStructure;
      sound.m_nKind = ESoundSourceKind::ElevatedStructure;
      // Its held levels are not used.
      std::vector<double> held;
      const double L = levels.CalcOpenAirLevel(sound, held);
      CheckFinite(L, point, kLevelLabel, P);
      MoveBreakdownDepth(point, -1);
      pattern.push_back(L);
    }
  } catch (const CString& text) {
    ThrowNamed(text, *this, point, MarchPlace());
  }
}

void AppendPatternValues(const CPredictivePoint& point, const std::vector<double>& values, double offset) {
  if (!point.IsBreakdownWritable()) return;
  for (double v : values) point.WriteBreakdown(Format(u", %.1f", v + offset), EBreakdownMode::Append);
}
