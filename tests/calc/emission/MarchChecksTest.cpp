/*
 * Tests the check that a lane's input lets every vehicle travel through and leave it, and the text
 * thrown otherwise. A drivable lane with one section of each kind is the baseline. Each failure
 * case changes one field of a fresh copy and compares the thrown text, where an empty text means
 * nothing was thrown. The baseline is also marched in half-second steps to show that every class
 * leaves it in both directions.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "calc/EmissionScene.h"
#include "ThrownText.h"
#include "model/Enums.h"
#include "model/RunningSection.h"
#include "model/TrafficLane.h"
#include "platform/core/Text.h"

namespace {

// NaN and infinity are the non-finite inputs; the cases below show that each is reported for
// speeds, ranges, stop times and cycle times.
const double kNaN = std::nan("");
const double kInf = std::numeric_limits<double>::infinity();

// A lane on which every kind of section can be driven through: steady,
// non-steady, a stopping decelerating section, an accelerating one from a
// standstill, and the two signal methods (whose accelerating state is
// ignored).
CTrafficLane MakeDrivableLane() {
  CTrafficLane lane;
  lane.m_dStart = 0;
  lane.m_dEnd = 1200;
  lane.m_sections = {
      MakeSection(0, 100, ERunningState::Steady, ETrafficType::General, 60, 60),
      MakeSection(100, 200, ERunningState::NonSteady, ETrafficType::General, 30, 30),
      MakeSection(200, 400, ERunningState::Decelerating, ETrafficType::General, 60, 0),
      MakeSection(400, 600, ERunningState::Accelerating, ETrafficType::General, 0, 60),
      MakeSection(600, 900, ERunningState::Accelerating, ETrafficType::SignalPractical, 40, 60),
      MakeSection(900, 1200, ERunningState::Steady, ETrafficType::SignalSimplified, 40, 40),
  };
  lane.m_sections[4].m_dStopLine = 800;
  lane.m_sections[5].m_dStopLine = 1100;
  return lane;
}

// The text CheckMarch throws for the lane (ground line 1, road 2, lane 3),
// or an empty text.
CString CheckText(const CTrafficLane& lane, int bridge = -1) {
  // The indices are zero-based and appear one higher in the text, so 0, 1, 2 read as No.1, No.2,
  // No.3. A bridge of -1 gives an ordinary lane. A bridge of 0 gives the virtual-lane name with
  // 高架No.1, as in the last test.
  return ThrownText([&] { lane.CheckMarch(0, 1, bridge, 2); });
}

TEST(MarchChecks, DrivableLanePasses) {
  EXPECT_EQ(CheckText(MakeDrivableLane()), u"");
  // And every class does leave it, in both directions.
  for (int direction : {1, 0}) {
    for (int c = 0; c < EVehicleClass::kCount; ++c) {
      CTrafficLane lane = MakeDrivableLane();
      lane.m_nDirection = direction;
      int steps = 0;
      double speed, station;
      // Reverse travel moves each stop line to 100 m from the section's start, which is where it
      // keeps the same distance to the end the vehicle leaves by.
      if (direction == 0) {  // the stop lines stand at the other end of the queues
        lane.m_sections[4].m_dStopLine = 700;
        lane.m_sections[5].m_dStopLine = 1000;
      }
      // The times are 0.25, 0.75, 1.25 s and so on, until the station falls outside 0..1200. The
      // cap of 100000 steps (50000 s) ends a march that never leaves, and reaching it fails the
      // expectation below.
      do {
        station = lane.GetStationAtTime(0.25 + 0.5 * steps++, c, speed);
      } while (0 <= station && station <= 1200 && steps < 100000);
      EXPECT_LT(steps, 100000) << direction << " " << c;
    }
  }
  // A decelerating section that keeps moving may hold any stop time.
  CTrafficLane lane = MakeDrivableLane();
  // Ending at 20 km/h, the vehicle never halts, so its stop time is never spent and even infinity
  // passes.
  lane.m_sections[2].m_dSpeedEnd = 20;
  lane.m_sections[2].m_dStopTime = kInf;
  EXPECT_EQ(CheckText(lane), u"");
}

TEST(MarchChecks, InputOnWhichAVehicleNeverMovesOnNamesTheLaneAndSection) {
  const CString lane = u"地表線No.1_道路No.2_車線No.3";
  struct Case {
    const char* what;
    std::function<void(CTrafficLane&)> change;
    CString message;
  } cases[] = {
      {"lane speed 0", [](CTrafficLane& l) { l.m_dSpeed = 0; }, lane + u"の走行速度[km/h]が正の値ではありません"},
      {"lane speed NaN", [](CTrafficLane& l) { l.m_dSpeed = kNaN; }, lane + u"の走行速度[km/h]が正の値ではありません"},
      {"lane end infinite", [](CTrafficLane& l) { l.m_dEnd = kInf; },
       lane + u"の範囲(地表線開始点からの長さ[m])が有限の値ではありません"},
      {"steady at 0", [](CTrafficLane& l) { l.m_sections[0].m_dSpeedStart = 0; },
       lane + u"_走行状態区間No.1の走行速度[km/h]が正の値ではありません"},
      {"non-steady negative", [](CTrafficLane& l) { l.m_sections[1].m_dSpeedStart = -5; },
       lane + u"_走行状態区間No.2の走行速度[km/h]が正の値ではありません"},
      {"decelerating from 0", [](CTrafficLane& l) { l.m_sections[2].m_dSpeedStart = 0; },
       lane + u"_走行状態区間No.3の走行速度[km/h]が正の値ではありません"},
      {"standing for ever", [](CTrafficLane& l) { l.m_sections[2].m_dStopTime = kInf; },
       lane + u"_走行状態区間No.3の停止の時間[s]が0以上の有限の値ではありません"},
      {"accelerating to 0", [](CTrafficLane& l) { l.m_sections[3].m_dSpeedEnd = 0; },
       lane + u"_走行状態区間No.4の終速度[km/h]が正の値ではありません"},
      {"unknown state to NaN", [](CTrafficLane& l) {
         // An unknown running state has its end speed checked just as the accelerating state does.
         l.m_sections[3].m_nRunningState = 7;
         l.m_sections[3].m_dSpeedEnd = kNaN;
       },
       lane + u"_走行状態区間No.4の終速度[km/h]が正の値ではありません"},
      {"section range NaN", [](CTrafficLane& l) { l.m_sections[1].m_dStart = kNaN; },
       lane + u"_走行状態区間No.2の範囲(地表線開始点からの長さ[m])が有限の値ではありません"},
      {"accelerating signal section at 0", [](CTrafficLane& l) { l.m_sections[4].m_dSpeedStart = 0; },
       lane + u"_走行状態区間No.5の走行速度[km/h]が正の値ではありません"},
      {"simplified signal at 0", [](CTrafficLane& l) { l.m_sections[5].m_dSpeedStart = 0; },
       lane + u"_走行状態区間No.6の走行速度[km/h]が正の値ではありません"},
      {"no vehicle per cycle", [](CTrafficLane& l) { l.m_sections[4].m_nCycleVolume = 0; },
       lane + u"_走行状態区間No.5の信号1サイクル交通量[台/サイクル]が1未満です"},
      {"negative red", [](CTrafficLane& l) { l.m_sections[5].m_dRedTime = -1; },
       lane + u"_走行状態区間No.6の赤現示の時間[s]が0以上の値ではありません"},
      {"cycle as long as red", [](CTrafficLane& l) { l.m_sections[4].m_dCycleTime = 48; },
       lane + u"_走行状態区間No.5の信号1サイクル時間[s]が赤現示の時間[s]より長くありません"},
      {"cycle NaN", [](CTrafficLane& l) { l.m_sections[5].m_dCycleTime = kNaN; },
       lane + u"_走行状態区間No.6の信号1サイクル時間[s]が赤現示の時間[s]より長くありません"},
  };
  for (const Case& c : cases) {
    // Each case starts from a fresh lane, so only its one change can trigger the text. Sections
    // are numbered from 1 in the message, so m_sections[3] is No.4.
    CTrafficLane l = MakeDrivableLane();
    c.change(l);
    EXPECT_EQ(CheckText(l), c.message) << c.what;
  }
}

TEST(MarchChecks, VirtualLaneNeedsOnlyANumberForItsSpeed) {
  // It gives nothing below 40 km/h, so 0 is no fault; its sections are
  // never used.
  CTrafficLane lane;
  // A speed of 0 passes here, although the same value fails on an ordinary lane. NaN still fails,
  // and with a text of its own.
  lane.m_dSpeed = 0;
  lane.m_sections = {MakeSection(0, 100, ERunningState::Steady, ETrafficType::General, 0, 0)};
  EXPECT_EQ(CheckText(lane, 0), u"");
  lane.m_dSpeed = kNaN;
  EXPECT_EQ(CheckText(lane, 0), u"地表線No.1_道路No.2_高架No.1_仮想車線No.3の走行速度[km/h]が数値ではありません");
}

}  // namespace
