/*
 * Produces the running-section list's row and the section that Add appends, orders and trims a
 * lane's sections, and checks one section against its lane. CheckRunningSection runs the speed,
 * range, traffic-type, signal and length checks in that order and returns the first refusal. Later
 * checks can therefore rely on earlier ones: the signal check sees its stop line inside the
 * section, and the length check sees the speeds already in order. For signals the code branches on
 * the traffic type, using the simplified arithmetic here or the section's own queue geometry for
 * the practical method.
 */
#include "editing/RunningSectionEdit.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "editing/CellTexts.h"
#include "model/EnumNames.h"
#include "model/InputLimits.h"
#include "platform/core/Format.h"

namespace {

constexpr char16_t kNotApplicable[] = u"---";

bool IsSignal(int trafficType) {
  return trafficType == ETrafficType::SignalPractical || trafficType == ETrafficType::SignalSimplified;
}

bool ChangesSpeed(int runningState) {
  return runningState == ERunningState::Decelerating || runningState == ERunningState::Accelerating;
}

// Both bounds are inclusive.
bool IsWithin(double v, double low, double high) { return v >= low && v <= high; }

CInputCheckResult Refuse(const CString& text, int focusId) { return CInputCheckFailure{text, focusId}; }

// The acceleration, m/s², with which the check measures the length a
// section needs to change its speed: (decelerating, accelerating) by traffic
// type. A type outside the table is measured as general traffic.
struct SpeedChange {
  double deceleration;
  double acceleration;
};

// The deceleration is negative, so in CheckSectionLength the braking term A·T²/2 subtracts from
// V·T.
SpeedChange GetSpeedChange(int trafficType) {
  switch (trafficType) {
    case ETrafficType::TollGateMainEtc: return {-1.1, 0.8};
    case ETrafficType::TollGateIcEtc: return {-0.9, 0.6};
    case ETrafficType::InterchangeJunction: return {-1.3, 0.4};
    case ETrafficType::SignalPractical:
    case ETrafficType::SignalSimplified:
    case ETrafficType::RoundaboutEntryExit: return {-1.3, 1.0};
    default: return {-0.8, 1.1};
  }
}

// The simplified method: the first vehicle pulls away from the stop line to
// the approach speed at 1 m/s², the queue reaches back from the stop line.
CInputCheckResult CheckSimplifiedSignal(const CRunningSection& s, int n, double x, int direction, int focusId) {
  // The queue takes 6 m per vehicle, stretched by the heavy-vehicle share. For example, n 5 and x
  // 0.2 give 5 × 6 × 1.2 = 36 m.
  const double queue = n * 6.0 * (1 + x);
  const double v = s.m_dSpeedStart / 3.6;
  // This is the distance needed to reach v from rest at 1 m/s², which is v²/2. At 36 km/h, v is 10
  // m/s and the distance is 50 m.
  const double pullAway = v * v / 2;
  const double u = s.m_dStopLine;
  const CString accelerationText =
      u"信号交差点付近の簡易計算法における\n先頭の自動車の加速終了位置までの長さが%.3f[m]不足しています";
  const CString queueText = u"信号交差点付近の簡易計算法における\n滞留開始区間の長さが%.3f[m]不足しています";
  // Forward lanes run toward higher stations, so pulling away extends from the stop line toward
  // m_dEnd and the queue reaches back toward m_dStart. A Reverse lane mirrors both.
  if (direction != ELaneDirection::Reverse) {
    // For example, a stop line at 100, a pull-away of 50 and a section end at 140 give a refusal
    // with a shortfall of 10.000.
    if (u + pullAway > s.m_dEnd) return Refuse(Format(accelerationText, u + pullAway - s.m_dEnd), focusId);
    if (s.m_dStart > u - queue) return Refuse(Format(queueText, s.m_dStart - (u - queue)), focusId);
  } else {
    if (s.m_dStart > u - pullAway) return Refuse(Format(accelerationText, s.m_dStart - (u - pullAway)), focusId);
    if (s.m_dEnd < u + queue) return Refuse(Format(queueText, u + queue - s.m_dEnd), focusId);
  }
  return std::nullopt;
}

// The practical method: the queue geometry of the k-th vehicle. The
// refusal names the part the geometry reports short: the stopping part (a
// stop or braking start before the section, the shortfall in the entry
// output) or, when pullingAway is set, the accelerating part (the excess in
// the stop output).
CInputCheckResult CheckQueuedVehicle(const CRunningSection& s, int k, double x, int direction, bool pullingAway,
                                     int focusId) {
  double entry = 0, decelStart = 0, stop = 0, accelEnd = 0, exit = 0;
  // When GetStopGeometry returns true, the vehicle passes without any of the outputs being read.
  if (s.GetStopGeometry(k, x, direction, entry, decelStart, stop, accelEnd, exit)) return std::nullopt;
  // The geometry marks a stopping part that is too short with a
  // deceleration start of -1 (the stop) or -2 (the braking start).
  if (decelStart == -1 || decelStart == -2)
    return Refuse(Format(u"信号交差点付近の実用計算法における\n赤現示で停車する区間が%.3f[m]不足しています", entry),
                  focusId);
  // Any other failed geometry is refused only for the vehicle that pulls away. For the last queued
  // vehicle it passes here, and the first vehicle's check reports it instead.
  if (!pullingAway) return std::nullopt;
  return Refuse(Format(u"信号交差点付近の実用計算法における\n赤現示の加速区間が%.3f[m]不足しています", stop), focusId);
}

}  // namespace

std::array<CString, 11> GetRunningSectionRowTexts(const CRunningSection& s) {
  const bool practical = s.m_nTrafficType == ETrafficType::SignalPractical;
  // Signal cells show values only for the practical method; a simplified signal shows dashes as
  // well.
  const auto signalCell = [practical](const CString& text) { return practical ? text : CString(kNotApplicable); };
  const CString speed = ChangesSpeed(s.m_nRunningState)
                            ? Format(u"%.1f[km/h]→%.1f[km/h]", s.m_dSpeedStart, s.m_dSpeedEnd)
                            : Format(u"%.1f[km/h]", s.m_dSpeedStart);
  // The stop time shows only when a decelerating section ends at exactly 0. For example, 40→0
  // shows it, while 40→5 shows dashes.
  const bool stops = s.m_nRunningState == ERunningState::Decelerating && s.m_dSpeedEnd == 0;
  return {FormatStationRange(s.m_dStart, s.m_dEnd),
          GetRunningStateName(s.m_nRunningState),
          GetTrafficTypeName(s.m_nTrafficType),
          speed,
          stops ? Format(u"%.2f[s]", s.m_dStopTime) : CString(kNotApplicable),
          signalCell(Format(u"%d[台/サイクル]", s.m_nCycleVolume)),
          signalCell(Format(u"%.2f[s]", s.m_dRedTime)),
          signalCell(Format(u"%.2f[s]", s.m_dCycleTime)),
          signalCell(Format(u"%.3f[m]", s.m_dStopLine)),
          s.m_bGradient != 0 ? CString(u"適用する") : CString(u"適用しない"),
          s.m_strMemo};
}

CRunningSection MakeNewRunningSection(const CRunningSection* selected, const CTrafficLane& lane) {
  // The copy keeps the selected section's range too, so the new section lies on top of the
  // selected one until it is edited.
  if (selected != nullptr) return *selected;
  CRunningSection section;
  section.m_dStart = lane.m_dStart;
  section.m_dEnd = lane.m_dEnd;
  section.m_dSpeedStart = lane.m_dSpeed;
  section.m_nCycleVolume = 25;
  section.m_dCycleTime = 30;
  section.m_dRedTime = 15;
  // For example, a lane from 0 to 250.0005 has its midpoint at 125.00025, which is cut down to
  // 125.000.
  section.m_dStopLine = FloorToMillimetre(lane.m_dStart + (lane.m_dEnd - lane.m_dStart) * 0.5);
  return section;
}

void NormalizeRunningSections(std::vector<CRunningSection>& sections) {
  // A start that is no number (only a damaged file has one) sorts last, so
  // that the order stays a strict weak ordering.
  const auto key = [](double start) { return std::isnan(start) ? std::numeric_limits<double>::infinity() : start; };
  // A stable sort keeps the list order among equal starts. That order decides which of two equal
  // starts survives the trimming below.
  std::stable_sort(sections.begin(), sections.end(), [&key](const CRunningSection& a, const CRunningSection& b) {
    return key(a.m_dStart) < key(b.m_dStart);
  });
  for (std::size_t i = 0; i + 1 < sections.size(); ++i)
    if (sections[i + 1].m_dStart < sections[i].m_dEnd) sections[i].m_dEnd = sections[i + 1].m_dStart;
  // Because of the sort, a trimmed end never falls below its start, so only sections with zero
  // length are removed here.
  std::erase_if(sections, [](const CRunningSection& s) { return s.m_dEnd == s.m_dStart; });
}

CInputCheckResult CheckSectionSpeeds(const CRunningSection& s, const CRunningSectionControls& ids) {
  const double v = s.m_dSpeedStart;
  const double w = s.m_dSpeedEnd;
  // Steady and non-steady states check only the start speed; the end speed is ignored for them.
  switch (s.m_nRunningState) {
    case ERunningState::Steady:
      if (!IsWithin(v, Limits::kSteadySpeed.lo, Limits::kSteadySpeed.hi))
        return Refuse(u"定常走行区間の車速は140km/h以下にしてください", ids.speed);
      break;
    case ERunningState::NonSteady:
      if (!IsWithin(v, Limits::kNonSteadySpeed.lo, Limits::kNonSteadySpeed.hi))
        return Refuse(u"非定常走行区間の車速は10から60km/hの範囲にしてください", ids.speed);
      break;
    case ERunningState::Decelerating:
      // The order of the speeds is checked before their size. For example, 60→80 marked as
      // decelerating is refused on the end speed.
      if (!(w < v)) return Refuse(u"減速走行区間は初速度よりも終速度を小さくしてください", ids.endSpeed);
      if (!IsWithin(v, Limits::kSteadySpeed.lo, Limits::kSteadySpeed.hi))
        return Refuse(u"減速走行区間の車速は140から10km/hの範囲にしてください", ids.speed);
      break;
    case ERunningState::Accelerating:
      if (!(w > v)) return Refuse(u"加速走行区間は初速度よりも終速度を大きくしてください", ids.endSpeed);
      if (!(w <= 140)) return Refuse(u"加速走行区間の終速は140km/h以内にしてください", ids.endSpeed);
      break;
    default: break;
  }
  return std::nullopt;
}

CInputCheckResult CheckSectionRange(const CRunningSection& s, const CTrafficLane& lane,
                                    const CRunningSectionControls& ids) {
  // The order is checked first, so a reversed range is reported on the end before the lane bounds
  // are compared.
  if (CInputCheckResult order = CheckRangeOrder(s.m_dStart, s.m_dEnd, ids.end)) return order;
  if (s.m_dStart < lane.m_dStart || s.m_dEnd > lane.m_dEnd)
    return Refuse(u"範囲が属する車線範囲を超えています", s.m_dStart < lane.m_dStart ? ids.start : ids.end);
  return std::nullopt;
}

CInputCheckResult CheckSectionTrafficType(const CRunningSection& s, const CRunningSectionControls& ids) {
  if (s.m_nTrafficType == ETrafficType::RoundaboutRing) {
    if (s.m_nRunningState != ERunningState::Steady)
      return Refuse(u"ラウンドアバウト周辺部（環道内）は定常走行区間で車速20km/hにしてください", ids.runningState);
    // The comparison is exact: 20.0 passes and 20.1 is refused.
    if (s.m_dSpeedStart != 20)
      return Refuse(u"ラウンドアバウト周辺部（環道内）の車速は20km/hにしてください", ids.speed);
  } else if (IsSignal(s.m_nTrafficType)) {
    if (!IsWithin(s.m_dStopLine, s.m_dStart, s.m_dEnd))
      return Refuse(u"信号停止位置が区間範囲を超えています", ids.stopLine);
  }
  return std::nullopt;
}

CInputCheckResult CheckSignalSection(const CRunningSection& s, const CTrafficLane& lane,
                                     const CRunningSectionControls& ids) {
  if (!IsSignal(s.m_nTrafficType)) return std::nullopt;
  // The green time is the cycle time minus the red time. A cycle of 30 with a red of 15 leaves 15
  // and passes; a red of 26 leaves 4 and is refused.
  if (!(s.m_dCycleTime - s.m_dRedTime >= 5))
    return Refuse(u"信号1サイクル時間[s]は赤現示の時間[s]＋青現示の時間[s]でなければなりません", ids.cycleTime);
  const int n = s.GetRedStopCount();
  const double x = lane.GetHeavyVehicleShare();
  // A simplified section returns here, so the practical checks below never run for it.
  if (s.m_nTrafficType == ETrafficType::SignalSimplified)
    return CheckSimplifiedSignal(s, n, x, lane.m_nDirection, ids.start);
  // Without a queue there is no last vehicle: the calculation then follows
  // the first one only.
  if (n > 0) {
    // The last queued vehicle, k = n, is checked first, without its pulling-away part.
    if (CInputCheckResult last = CheckQueuedVehicle(s, n, x, lane.m_nDirection, false, ids.start)) return last;
  }
  // Vehicle 1 is then checked with its pulling-away part, and this check runs even when n is 0.
  return CheckQueuedVehicle(s, 1, x, lane.m_nDirection, true, ids.start);
}

CInputCheckResult CheckSectionLength(const CRunningSection& s, const CRunningSectionControls& ids) {
  if (!ChangesSpeed(s.m_nRunningState)) return std::nullopt;
  const SpeedChange change = GetSpeedChange(s.m_nTrafficType);
  const double A = s.m_nRunningState == ERunningState::Decelerating ? change.deceleration : change.acceleration;
  const double V = s.m_dSpeedStart / 3.6;
  const double W = s.m_dSpeedEnd / 3.6;
  const double T = std::fabs(W - V) / std::fabs(A);
  // This equals (V² − W²) / (2|A|). For example, general traffic decelerating from 60 to 0 km/h at
  // −0.8 has V 16.67, T 20.83 s and needs about 173.61 m.
  const double needed = A * T * T / 2 + V * T;
  // fabs makes the length independent of the range's direction.
  const double length = std::fabs(s.m_dEnd - s.m_dStart);
  if (!(length < needed)) return std::nullopt;
  // A section exactly as long as needed passes. In the example above, a 150 m section is 23.610 m
  // short.
  return Refuse(Format(u"加減速に要する長さが%.3f[m]不足しています", needed - length), ids.start);
}

CInputCheckResult CheckRunningSection(const CRunningSection& s, const CTrafficLane& lane,
                                      const CRunningSectionControls& ids) {
  if (CInputCheckResult r = CheckSectionSpeeds(s, ids)) return r;
  if (CInputCheckResult r = CheckSectionRange(s, lane, ids)) return r;
  if (CInputCheckResult r = CheckSectionTrafficType(s, ids)) return r;
  if (CInputCheckResult r = CheckSignalSection(s, lane, ids)) return r;
  return CheckSectionLength(s, ids);
}
