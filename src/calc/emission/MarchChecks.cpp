// Checks made before a lane is marched. The march steps until the vehicle
// has left the lane and writes nothing while it is beyond the effective
// distance, so input on which a vehicle never moves on (a speed of 0, a time
// step of 0, a range or a stop time without end) would run for ever without
// a chance to notice a cancel. Such input is refused with a text that names
// the lane and the section. Every comparison is written so that a value
// that is no number fails it.

#include <cmath>

#include "calc/emission/Emission.h"
#include "model/Enums.h"
#include "model/RunningSection.h"
#include "model/TrafficLane.h"
#include "platform/core/Format.h"
#include "platform/core/Text.h"

namespace {

bool IsFinite(double x) { return std::isfinite(x); }

void CheckRange(double start, double end, const CString& label) {
  if (!IsFinite(start) || !IsFinite(end))
    throw Format(u"%sの範囲(地表線開始点からの長さ[m])が有限の値ではありません", label);
}

[[noreturn]] void ThrowNotPositive(const CString& label, const char16_t* quantity) {
  throw Format(u"%sの%sが正の値ではありません", label, quantity);
}

constexpr char16_t kSpeed[] = u"走行速度[km/h]";
constexpr char16_t kEndSpeed[] = u"終速度[km/h]";

}  // namespace

CString GetLaneLabel(int groundLine, int road, int bridge, int lane) {
  if (bridge >= 0)
    return Format(u"地表線No.%d_道路No.%d_高架No.%d_仮想車線No.%d", groundLine + 1, road + 1, bridge + 1, lane + 1);
  return Format(u"地表線No.%d_道路No.%d_車線No.%d", groundLine + 1, road + 1, lane + 1);
}

CString GetSectionLabel(const CString& laneLabel, int section) {
  if (section < 0) return laneLabel + u"_走行状態区間";
  return laneLabel + Format(u"_走行状態区間No.%d", section + 1);
}

CString LabelText(const CString& label, const CString& text) { return label + u": " + text; }

void CheckSectionTravel(const CTrafficLane& lane, const CString& laneLabel) {
  const double p = lane.GetHeavyVehicleShare();
  const int fourClass = lane.IsFourClass();
  for (size_t k = 0; k < lane.m_sections.size(); ++k) {
    const CRunningSection& s = lane.m_sections[k];
    try {
      if (s.m_nTrafficType == ETrafficType::SignalSimplified) {
        int state;
        s.GetSimplifiedPosition(0, p, lane.m_nDirection, state);
      } else {
        // No sound power equation exists for any other running state.
        if (s.m_nTrafficType != ETrafficType::SignalPractical &&
            !(s.m_nRunningState >= ERunningState::Steady && s.m_nRunningState <= ERunningState::Accelerating))
          throw Format(u"走行状態(%d)が範囲外です", s.m_nRunningState);
        for (int c = 0; c < EVehicleClass::kCount; ++c) s.GetTravelTime(c, fourClass, p, lane.m_nDirection);
      }
    } catch (const CString& text) {
      throw LabelText(GetSectionLabel(laneLabel, static_cast<int>(k)), text);
    }
  }
}

void CRunningSection::CheckSignalData(const CString& label) const {
  CheckRange(m_dStart, m_dEnd, label);
  // The vehicles approach at the start speed and the patterns run until
  // they have left.
  if (!(m_dSpeedStart > 0)) ThrowNotPositive(label, kSpeed);
  if (!(m_nCycleVolume >= 1)) throw Format(u"%sの信号1サイクル交通量[台/サイクル]が1未満です", label);
  if (!(m_dRedTime >= 0)) throw Format(u"%sの赤現示の時間[s]が0以上の値ではありません", label);
  // Some vehicles must pass on green, and the cycle divides.
  if (!(m_dCycleTime > m_dRedTime))
    throw Format(u"%sの信号1サイクル時間[s]が赤現示の時間[s]より長くありません", label);
}

void CTrafficLane::CheckMarch(int groundLine, int road, int bridge, int lane) const {
  const CString laneLabel = GetLaneLabel(groundLine, road, bridge, lane);
  CheckRange(m_dStart, m_dEnd, laneLabel);
  if (bridge >= 0) {
    // A virtual lane runs at its own speed and gives nothing below 40 km/h.
    if (std::isnan(m_dSpeed)) throw Format(u"%sの走行速度[km/h]が数値ではありません", laneLabel);
    return;
  }
  if (!(m_dSpeed > 0)) ThrowNotPositive(laneLabel, kSpeed);

  for (size_t k = 0; k < m_sections.size(); ++k) {
    const CRunningSection& s = m_sections[k];
    const CString label = GetSectionLabel(laneLabel, static_cast<int>(k));
    if (s.m_nTrafficType == ETrafficType::SignalPractical || s.m_nTrafficType == ETrafficType::SignalSimplified) {
      s.CheckSignalData(label);
      continue;
    }
    CheckRange(s.m_dStart, s.m_dEnd, label);
    switch (s.m_nRunningState) {
      case ERunningState::Steady:
      case ERunningState::NonSteady:
        if (!(s.m_dSpeedStart > 0)) ThrowNotPositive(label, kSpeed);
        break;
      case ERunningState::Decelerating:
        // Cruises at the start speed before it brakes, and may stand at the
        // end for the stop time.
        if (!(s.m_dSpeedStart > 0)) ThrowNotPositive(label, kSpeed);
        if (s.m_dSpeedEnd <= 0 && !(s.m_dStopTime >= 0 && IsFinite(s.m_dStopTime)))
          throw Format(u"%sの停止の時間[s]が0以上の有限の値ではありません", label);
        break;
      default:
        // Accelerating, and every other state, which is driven as one:
        // cruises at the end speed after the acceleration.
        if (!(s.m_dSpeedEnd > 0)) ThrowNotPositive(label, kEndSpeed);
        break;
    }
  }
}
