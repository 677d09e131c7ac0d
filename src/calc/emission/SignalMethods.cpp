// Sections before a signalised intersection. Their levels at the point come
// from unit patterns of typical vehicles computed before the lane's march:
// the practical method follows one vehicle passing on green and the queue
// stopping on red, the simplified method one vehicle through a part where
// steady and accelerating traffic mix. Sources get the mean power of the
// small and heavy vehicle mixture. During the march the value of the step the
// marching vehicle has reached in the section is looked up.

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "calc/emission/Emission.h"
#include "calc/emission/March.h"
#include "calc/propagation/Sound.h"
#include "model/BreakdownLines.h"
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

constexpr char16_t kPracticalTooShort[] = u"信号交差点付近の実用計算法における赤現示：長さ不足";
constexpr char16_t kSimplifiedTooShort[] =
    u"信号交差点付近の簡易計算法における長さ不足（滞留開始区間や先頭の自動車の加速終了位置）";
constexpr char16_t kSignalLogicError[] = u"信号交差点付近の論理エラー";

constexpr double kDeceleration = 1.3;  // m/s^2, braking toward the stop line
constexpr double kAcceleration = 1.0;  // m/s^2, pulling away on green
constexpr double kQueueSpacing = 6.0;  // m per vehicle, scaled by 1 + p

double Energy(double level) { return std::pow(10.0, level / 10.0); }

// The point's current ground line, road and lane, which the signal methods
// compute for.
struct CurrentLane {
  const CGroundLine& groundLine;
  const CRoad& road;
  const CTrafficLane& lane;
};

CurrentLane GetCurrentLane(const CRoadTrafficNoise& model, const CPredictivePoint& point) {
  const auto [g, r] = GetCurrentRoad(model, point);
  return {g, r, model.GetCurrentLane(point)};
}

// Label of a section of the point's current lane for a message.
CString CurrentSectionLabel(const CPredictivePoint& point, const CTrafficLane& lane, const CRunningSection* section) {
  int index = -1;
  for (size_t k = 0; k < lane.m_sections.size(); ++k)
    if (&lane.m_sections[k] == section) index = static_cast<int>(k);
  return GetSectionLabel(
      GetLaneLabel(point.m_nCurGroundLine, point.m_nCurRoad, point.m_nCurBridge, point.m_nCurLane), index);
}

// The signal methods' sources get details while any class of the lane is
// selected and its output count is above 0.
bool IsDetailPermitted(const CTrafficLane& lane) {
  if (lane.m_nOutputCount <= 0) return false;
  for (int flag : lane.m_bOutput)
    if (flag) return true;
  return false;
}

// The level of one source and the energy sum of its held levels.
struct SourceLevel {
  double level;
  double heldEnergy;
  bool hasHeld;
};

// Places a mixture source at the station of the current lane, writes its
// header (made by makeHeader, only when it is written) and level lines
// around the propagation, and returns its level at the point.
template <class MakeHeader>
SourceLevel CalcMixtureSource(CPredictivePoint& point, const CurrentLane& current, CSourceLevelPort& levels,
                              double station, double power, double speed, MakeHeader&& makeHeader,
                              const CVector3D& position) {
  WriteBreakdownText(point, EBreakdownMode::NewLine, std::forward<MakeHeader>(makeHeader));
  MoveBreakdownDepth(point, 1);
  CSound sound = MakeVehicleSource(position, power, levels.GetDiffractionCoefficient(station), current.groundLine,
                                   current.road, EVehicleClass::Medium, speed, station);
  std::vector<double> held;
  SourceLevel result{levels.CalcSourceLevel(sound, held), 0.0, !held.empty()};
  for (double h : held) result.heldEnergy += Energy(h);

  WriteBreakdownText(point, EBreakdownMode::NewLine,
                     [&] { return Format(u"A特性音圧レベル[dB]→, %.2f", result.level); });
  if (result.hasHeld)
    WriteBreakdownText(point, EBreakdownMode::Append, [&] {
      return Format(u", 交差散乱反射高架裏面の反射音A特性音圧レベル[dB]→, %.2f", 10.0 * std::log10(result.heldEnergy));
    });
  MoveBreakdownDepth(point, -1);
  return result;
}

// Source position of a station of the current lane: the lane's lateral
// place, 1 cm above the road.
CVector3D SourcePosition(const CurrentLane& current, double station) {
  return current.groundLine.m_polyline.GetPointAt(station, current.lane.m_dOffset + current.road.m_dHorizontalOffset,
                                                  current.road.m_dVerticalOffset + 0.01);
}

CString SourceHeader(const char16_t* prefix, const CVector3D& P, double power) {
  return CString(prefix) +
         Format(u"音源X[m]→, %.3f, Y[m]→, %.3f, Z[m]→, %.3f, 平均パワーレベル[dB]→, %.1f", P.x, P.y, P.z, power);
}

const std::pair<int, double>* FindHeld(const CHeldLevelList& list, int index) {
  for (const auto& entry : list)
    if (entry.first == index) return &entry;
  return nullptr;
}

// Appends a source's level to a pattern, and its held levels, when there
// are any, under the index of that value.
void AppendLevel(std::vector<double>& pattern, CHeldLevelList& held, const SourceLevel& s) {
  pattern.push_back(s.level);
  if (s.heldEnergy != 0) held.emplace_back(static_cast<int>(pattern.size() - 1), 10.0 * std::log10(s.heldEnergy));
}

// What both pattern methods start from: the current lane, data checked so
// that the stepping ends, and the section's quantities.
struct SignalPatternSetup {
  CurrentLane current;
  double dt;  // time step, s
  double L;   // section length, m
  double v;   // approach speed, m/s
  int n;      // vehicles stopping on red
};

SignalPatternSetup BeginSignalPatterns(const CRunningSection& section, const CRoadTrafficNoise& model,
                                       const CPredictivePoint& point) {
  const CurrentLane current = GetCurrentLane(model, point);
  section.CheckSignalData(CurrentSectionLabel(point, current.lane, &section));
  // The run refuses a time step that is not above 0 before any march.
  assert(model.m_dTimeStep > 0);
  return {current, model.m_dTimeStep, std::fabs(section.m_dEnd - section.m_dStart), section.m_dSpeedStart / 3.6,
          section.GetRedStopCount()};
}

}  // namespace

double GetMeanPowerLevel(double V, int state, double p, const CRoad& road) {
  if (state == ERunningState::Accelerating) {
    if (V < 1) {
      V = 10;
      state = ERunningState::Decelerating;
    } else if (V >= 60) {
      state = ERunningState::Steady;
    }
  }
  if (state == ERunningState::Decelerating && V < 10) V = 10;
  const bool dense = road.m_nPavement == EPavementKind::DenseGraded;
  double k, e, f;  // small vehicles k lgV + e, heavy ones k lgV + f
  if (state == ERunningState::Accelerating) {
    k = 10;
    e = dense ? 81.4 : 76.6;
    f = dense ? 88.8 : 84.9;
  } else {
    k = 30;
    e = dense ? 45.8 : 41.0;
    f = dense ? 53.2 : 49.3;
  }
  return k * std::log10(V) + e + 10.0 * std::log10((Energy(f - e) - 1) * p + 1);
}

int CRunningSection::GetRedStopCount() const {
  const double n = m_nCycleVolume * m_dRedTime / m_dCycleTime;
  // Only checked data reaches the methods; anything else must still not
  // overflow the conversion.
  if (!(n > 0)) return 0;
  if (n >= std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  return static_cast<int>(n);
}

bool CRunningSection::GetStopGeometry(int k, double p, int direction, double& entry, double& decelStart, double& stop,
                                      double& accelEnd, double& exit) const {
  // Positions move toward larger stations on a forward lane; the reverse
  // lane is the mirror image, so every length is taken along sign.
  const double sign = direction != 0 ? 1.0 : -1.0;
  const double v = m_dSpeedStart / 3.6;
  const double queue = kQueueSpacing * (1 + p) * (k - 0.5);
  entry = direction != 0 ? m_dStart : m_dEnd;
  exit = direction != 0 ? m_dEnd : m_dStart;
  stop = m_dStopLine - sign * queue;
  decelStart = stop - sign * v * v / (2 * kDeceleration);
  accelEnd = stop + sign * v * v / (2 * kAcceleration);
  // Written so that a position that is no number fails too.
  if (!(sign * (stop - entry) >= 0)) {
    entry = sign * (entry - stop);
    decelStart = -1;
    return false;
  }
  if (!(sign * (decelStart - entry) >= 0)) {
    entry = sign * (entry - decelStart);
    decelStart = -2;
    return false;
  }
  if (!(sign * (exit - accelEnd) >= 0)) {
    stop = sign * (accelEnd - exit);
    accelEnd = 1;
    return false;
  }
  return true;
}

double CRunningSection::GetSignalTravelTime(double p, int direction) const {
  const double v = m_dSpeedStart / 3.6;
  auto travelTime = [&](int k) {
    double entry, decelStart, stop, accelEnd, exit;
    if (!GetStopGeometry(k, p, direction, entry, decelStart, stop, accelEnd, exit))
      throw CString(kPracticalTooShort);
    return std::fabs(decelStart - entry) / v + v / kDeceleration + m_dRedTime + v / kAcceleration +
           std::fabs(exit - accelEnd) / v;
  };
  const double first = travelTime(1);
  const int n = GetRedStopCount();
  // Without a queue there is no last vehicle to number.
  return n > 0 ? std::max(first, travelTime(n)) : first;
}

double CRunningSection::GetSignalVehiclePosition(double t, bool stops, int k, double p, int direction, double& speed,
                                                 int& state) const {
  const double v = m_dSpeedStart / 3.6;
  speed = m_dSpeedStart;
  state = ERunningState::Steady;
  if (!stops) return v * t;

  double entry, decelStart, stop, accelEnd, exit;
  if (!GetStopGeometry(k, p, direction, entry, decelStart, stop, accelEnd, exit)) throw CString(kPracticalTooShort);
  const double approach = std::fabs(decelStart - entry);
  if (t <= approach / v) return v * t;

  const double braking = t - approach / v;
  if (braking <= v / kDeceleration) {
    speed = (v - kDeceleration * braking) * 3.6;
    state = ERunningState::Decelerating;
    return approach + v * braking - kDeceleration / 2 * braking * braking;
  }
  const double atStop = std::fabs(stop - entry);
  if (braking <= v / kDeceleration + m_dRedTime) {
    speed = 0;
    state = ERunningState::Decelerating;
    return atStop;
  }
  const double pulling = braking - v / kDeceleration - m_dRedTime;
  if (pulling <= v / kAcceleration) {
    speed = 3.6 * kAcceleration * pulling;
    state = ERunningState::Accelerating;
    return atStop + kAcceleration / 2 * pulling * pulling;
  }
  return std::fabs(accelEnd - entry) + (pulling - v / kAcceleration) * v;
}

void CRunningSection::CalcPracticalSignalPatterns(CPredictivePoint& point, double p, int direction,
                                                  const CRoadTrafficNoise& model, CSourceLevelPort& levels,
                                                  std::vector<double>& green, std::vector<double>& red,
                                                  CHeldLevelList& greenHeld, CHeldLevelList& redHeld) const {
  green.clear();
  red.clear();
  greenHeld.clear();
  redHeld.clear();
  const auto [current, dt, L, v, n] = BeginSignalPatterns(*this, model, point);
  CDetailCounter greenDetails(current.lane), redDetails(current.lane);
  const bool permitted = IsDetailPermitted(current.lane);
  auto stationAt = [&](double d) { return direction != 0 ? m_dStart + d : m_dEnd - d; };

  // Step until neither the green vehicle nor any queued vehicle is inside
  // the section. Each vehicle leaves only once, so both patterns run from
  // the first step without gaps.
  for (long long step = 0;; ++step) {
    const double t = (static_cast<double>(step) + 0.5) * dt;
    bool inside = false;

    const double d = v * t;
    if (d <= L) {
      inside = true;
      const double station = stationAt(d);
      point.m_bBreakdownOutput = greenDetails.Next(permitted, station);
      const double power = GetMeanPowerLevel(m_dSpeedStart, ERunningState::Steady, p, current.road);
      const CVector3D P = SourcePosition(current, station);
      const SourceLevel s = CalcMixtureSource(point, current, levels, station, power, m_dSpeedStart,
                                              [&] { return SourceHeader(u"青現示, ", P, power); }, P);
      AppendLevel(green, greenHeld, s);
    }

    if (n > 0) {
      double sum = 0, heldSum = 0;
      for (int k = 1; k <= n; ++k) {
        double speed;
        int state;
        const double dk = GetSignalVehiclePosition(t, true, k, p, direction, speed, state);
        if (!(dk <= L)) continue;
        inside = true;
        const double station = stationAt(dk);
        point.m_bBreakdownOutput = redDetails.Next(permitted, station);
        const double power = GetMeanPowerLevel(speed, state, p, current.road);
        const CVector3D P = SourcePosition(current, station);
        const char16_t* stateText = state == ERunningState::Decelerating   ? u", 減速走行"
                                    : state == ERunningState::Accelerating ? u", 加速走行"
                                                                           : u", 定常走行";
        auto header = [&] {
          return SourceHeader(Format(u"赤現示, 停車%d台目, ", k).c_str(), P, power) +
                 Format(u", 走行速度[km/h]→, %.2f", speed) + stateText;
        };
        const SourceLevel s = CalcMixtureSource(point, current, levels, station, power, speed, header, P);
        sum += Energy(s.level);
        heldSum += s.heldEnergy;
      }
      if (sum > 0) {
        red.push_back(10.0 * std::log10(sum / n));
        if (heldSum > 0) redHeld.emplace_back(static_cast<int>(red.size() - 1), 10.0 * std::log10(heldSum / n));
      }
    }
    if (!inside) break;
  }

  // The patterns of all vehicles of a cycle, for the reader; the stored
  // ones stay those of one green vehicle and the red mean.
  point.m_bBreakdownOutput = permitted ? 1 : 0;
  const int passing = m_nCycleVolume - n;
  WriteBreakdownFormat(point, EBreakdownMode::NewLine, u"青現示で通過する台数(%d)ぶんの青現示ユニットパターン[dB]",
                       passing);
  AppendPatternValues(point, green, 10.0 * std::log10(passing));
  WriteBreakdownFormat(point, EBreakdownMode::NewLine, u"赤現示で停車する台数(%d)ぶんの赤現示ユニットパターン[dB]", n);
  AppendPatternValues(point, red, n > 0 ? 10.0 * std::log10(n) : 0.0);
}

double CRunningSection::GetSimplifiedPosition(double t, double p, int direction, int& state) const {
  const double v = m_dSpeedStart / 3.6;
  const double queue = GetRedStopCount() * kQueueSpacing * (1 + p);
  const double pullAway = v * v / (2 * kAcceleration);
  // Distances from the entry to where the queue begins and to where its
  // first vehicle has reached the approach speed again.
  double toQueue, toAccelEnd;
  if (direction != 0) {
    const double g = m_dStopLine - queue, ae = m_dStopLine + pullAway;
    if (!(g >= m_dStart && ae <= m_dEnd)) throw CString(kSimplifiedTooShort);
    toQueue = g - m_dStart;
    toAccelEnd = ae - m_dStart;
  } else {
    const double g = m_dStopLine + queue, ae = m_dStopLine - pullAway;
    if (!(ae >= m_dStart && g <= m_dEnd)) throw CString(kSimplifiedTooShort);
    toQueue = m_dEnd - g;
    toAccelEnd = m_dEnd - ae;
  }
  state = t >= toQueue / v && t <= toAccelEnd / v ? ERunningState::Accelerating : 0;
  return v * t;
}

void CRunningSection::CalcSimplifiedSignalPattern(CPredictivePoint& point, double p, int direction,
                                                  const CRoadTrafficNoise& model, CSourceLevelPort& levels,
                                                  std::vector<double>& pattern, CHeldLevelList& held) const {
  pattern.clear();
  held.clear();
  const auto [current, dt, L, v, n] = BeginSignalPatterns(*this, model, point);
  const double steady = GetMeanPowerLevel(m_dSpeedStart, ERunningState::Steady, p, current.road);
  const double pulling = GetMeanPowerLevel(m_dSpeedStart, ERunningState::Accelerating, p, current.road);
  // Where the queue pulls away, the vehicles passing on green run steadily
  // and the n that stopped accelerate.
  const double mixed =
      10.0 * std::log10(((m_nCycleVolume - n) * Energy(steady) + n * Energy(pulling)) / m_nCycleVolume);
  CDetailCounter details(current.lane);
  const bool permitted = IsDetailPermitted(current.lane);

  for (long long step = 0;; ++step) {
    const double t = (static_cast<double>(step) + 0.5) * dt;
    if (!(t < L / v)) break;
    int state;
    const double d = GetSimplifiedPosition(t, p, direction, state);
    if (!(d <= L)) continue;
    const double station = direction != 0 ? m_dStart + d : m_dEnd - d;
    point.m_bBreakdownOutput = details.Next(permitted, station);
    const double power = state == ERunningState::Accelerating ? mixed : steady;
    const CVector3D P = SourcePosition(current, station);
    auto header = [&] {
      return SourceHeader(u"", P, power) +
             (state == ERunningState::Accelerating ? u", 加速・定常混合区間" : u", 定常走行区間");
    };
    const SourceLevel s = CalcMixtureSource(point, current, levels, station, power, m_dSpeedStart, header, P);
    AppendLevel(pattern, held, s);
  }

  point.m_bBreakdownOutput = permitted ? 1 : 0;
  WriteBreakdownLine(point, u"信号交差点部簡易計算法ユニットパターン[dB]");
  AppendPatternValues(point, pattern);
}

double CRunningSection::GetSignalLevelAtStep(const CSignalPatterns& patterns, double timeInSection, double dt,
                                             std::vector<double>& held) const {
  held.clear();
  const bool practical = m_nTrafficType == ETrafficType::SignalPractical;
  if (!practical && m_nTrafficType != ETrafficType::SignalSimplified) throw CString(kSignalLogicError);

  // The step is the number of whole steps that fit in the time in the
  // section with more than a microsecond to spare: dt/2 is step 0, 3dt/2
  // step 1. A step beyond both patterns finds nothing.
  const double x = (timeInSection - 1e-6) / dt;
  const double step = x > 0 ? std::ceil(x) - 1 : 0.0;
  const size_t longest = std::max(patterns.green.size(), patterns.red.size());
  if (!(step < static_cast<double>(longest))) return kNoSoundLevel;
  const size_t i = static_cast<size_t>(step);
  const int index = static_cast<int>(i);

  if (!practical) {
    if (const auto* h = FindHeld(patterns.greenHeld, index)) held.push_back(h->second);
    return i < patterns.green.size() ? patterns.green[i] : kNoSoundLevel;
  }

  // One marching vehicle stands for the cycle's mixture: N_c - n vehicles
  // pass on green and n stop on red. A pattern that has already ended adds
  // nothing.
  const int n = GetRedStopCount();
  const double greenShare = static_cast<double>(m_nCycleVolume - n) / m_nCycleVolume;
  const double redShare = static_cast<double>(n) / m_nCycleVolume;
  const bool hasGreen = i < patterns.green.size(), hasRed = i < patterns.red.size();
  const double E = (hasGreen ? greenShare * Energy(patterns.green[i]) : 0.0) +
                   (hasRed ? redShare * Energy(patterns.red[i]) : 0.0);

  const auto* greenHeld = FindHeld(patterns.greenHeld, index);
  const auto* redHeld = FindHeld(patterns.redHeld, index);
  const double H = (greenHeld ? greenShare * Energy(greenHeld->second) : 0.0) +
                   (redHeld ? redShare * Energy(redHeld->second) : 0.0);
  if (H > 0) held.push_back(10.0 * std::log10(H));
  return E > 0 ? 10.0 * std::log10(E) : kNoSoundLevel;
}
