#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "calc/BreakdownCapture.h"
#include "calc/EmissionScene.h"
#include "ThrownText.h"
#include "calc/emission/Emission.h"
#include "calc/propagation/Sound.h"
#include "model/Enums.h"
#include "model/PredictivePoint.h"
#include "model/Road.h"
#include "model/RunningSection.h"
#include "platform/core/Text.h"
#include "support/Cp932Text.h"

namespace {

using breakdown_capture::Capture;
using breakdown_capture::CountOf;

constexpr double kTol = 1e-9;

double lg(double x) { return std::log10(x); }

// A section 0..200 with the stop line at 150, approached at 36 km/h
// (10 m/s): braking takes 100 / 2.6 = 38.46 m and 7.69 s, pulling away 50 m
// and 10 s.
CRunningSection MakeSignalSection(int trafficType) {
  CRunningSection s;
  s.m_dStart = 0;
  s.m_dEnd = 200;
  s.m_nTrafficType = trafficType;
  s.m_dSpeedStart = 36;
  s.m_dStopLine = 150;
  return s;
}

// The propagation as the signal methods see it: every source is 20 dB
// quieter at the point than its power; sources from heldFrom on also report
// two held levels 10 dB below their level.
class FakeLevels : public CSourceLevelPort {
 public:
  double GetDiffractionCoefficient(double station) const override { return 0.5 + station / 1000; }
  double CalcSourceLevel(CSound& sound, std::vector<double>& held) override {
    heldArrivedEmpty = heldArrivedEmpty && held.empty();
    sounds.push_back(sound);
    const double L = sound.m_power.m_dValue - 20;
    if (sound.m_dStation >= heldFrom) held = {L - 10, L - 10};
    return L;
  }
  std::vector<CSound> sounds;
  double heldFrom = std::numeric_limits<double>::infinity();
  bool heldArrivedEmpty = true;
};

// A ground line along x; a porous road 1 m left of it and 2 m up; its lane
// 0.5 m further left, small vehicles only (p = 0), with one signal section:
// 3 vehicles per cycle, red 10 s of 30 s, so n = 1 stops on red. Time step
// 1 s.
class SignalScene : public ::testing::Test {
 protected:
  SignalScene() {
    CRoad road;
    road.m_dVerticalOffset = 2;
    road.m_dHorizontalOffset = 1;
    road.m_nPavement = EPavementKind::Porous;
    CTrafficLane lane;
    lane.m_dStart = 0;
    lane.m_dEnd = 300;
    lane.m_dOffset = 0.5;
    lane.m_nVolume[EVehicleClass::Large] = lane.m_nVolume[EVehicleClass::TwoWheeler] =
        lane.m_nVolume[EVehicleClass::LargeBus] = 0;
    CRunningSection s = MakeSignalSection(ETrafficType::SignalPractical);
    s.m_nCycleVolume = 3;
    s.m_dRedTime = 10;
    s.m_dCycleTime = 30;
    lane.m_sections = {s};
    model = MakeOneLaneModel({{0, 0, 0}, {1000, 0, 0}}, road, lane);
    model.m_dTimeStep = 1;
    SetCurrentLane(point);
  }
  CRunningSection& Section() { return OnlyLane(model).m_sections[0]; }
  void CalcPractical(int direction = 1) {
    Section().CalcPracticalSignalPatterns(point, 0, direction, model, levels, green, red, greenHeld, redHeld);
  }

  CRoadTrafficNoise model;
  CPredictivePoint point;
  FakeLevels levels;
  std::vector<double> green{1}, red{1};
  CHeldLevelList greenHeld{{9, 9}}, redHeld{{9, 9}};
};

// Mean powers of the porous road at p = 0: steady 30 lg 36 + 41.0 =
// 87.689 dB; standing (10 km/h, decelerating) 30 + 41.0 = 71.0 dB;
// accelerating 10 lg V + 76.6.
const double kSteadyPower = 30 * lg(36) + 41.0;

TEST(SignalMethods, VehiclesStoppingOnRed) {
  CRunningSection s;  // 30 vehicles per cycle, red 48 s of 141 s
  EXPECT_EQ(s.GetRedStopCount(), 10);  // 30 * 48 / 141 = 10.2
  EXPECT_EQ(s.m_nCycleVolume - s.GetRedStopCount(), 20);
  s.m_nCycleVolume = 25;
  s.m_dRedTime = 15;
  s.m_dCycleTime = 30;
  EXPECT_EQ(s.GetRedStopCount(), 12);  // 12.5
  s.m_dRedTime = 0;
  EXPECT_EQ(s.GetRedStopCount(), 0);
}

TEST(SignalMethods, QueueGeometry) {
  // p = 0.5: the k-th vehicle stops 6 * 1.5 * (k - 0.5) m before the stop
  // line, 4.5 m for the first and 85.5 m for the tenth.
  const double braking = 100 / 2.6, pulling = 50;
  struct Case {
    int direction, k;
    double stopLine;
    bool ok;
    double entry, decelStart, stop, accelEnd, exit;
  } cases[] = {
      {1, 1, 150, true, 0, 145.5 - braking, 145.5, 145.5 + pulling, 200},
      {1, 10, 150, true, 0, 64.5 - braking, 64.5, 64.5 + pulling, 200},
      {0, 1, 50, true, 200, 54.5 + braking, 54.5, 54.5 - pulling, 0},
      {0, 10, 50, true, 200, 135.5 + braking, 135.5, 135.5 - pulling, 0},
      // Stop position 150 - 175.5 before the start: 25.5 m short.
      {1, 20, 150, false, 25.5, -1, -25.5, -25.5 + pulling, 200},
      // Stop at 37.5, braking from -0.96: 0.96 m short.
      {1, 13, 150, false, braking - 37.5, -2, 37.5, 37.5 + pulling, 200},
      // The first vehicle pulls away to 235.5: 35.5 m beyond the end.
      {1, 1, 190, false, 0, 185.5 - braking, 35.5, 1, 200},
      {0, 1, 10, false, 200, 14.5 + braking, 35.5, 1, 0},
      {0, 13, 50, false, 162.5 + braking - 200, -2, 162.5, 162.5 - pulling, 0},
  };
  for (const Case& c : cases) {
    CRunningSection s = MakeSignalSection(ETrafficType::SignalPractical);
    s.m_dStopLine = c.stopLine;
    double entry, decelStart, stop, accelEnd, exit;
    EXPECT_EQ(s.GetStopGeometry(c.k, 0.5, c.direction, entry, decelStart, stop, accelEnd, exit), c.ok)
        << c.direction << " " << c.k << " " << c.stopLine;
    EXPECT_NEAR(entry, c.entry, kTol) << c.direction << " " << c.k;
    EXPECT_NEAR(decelStart, c.decelStart, kTol) << c.direction << " " << c.k;
    EXPECT_NEAR(stop, c.stop, kTol) << c.direction << " " << c.k;
    EXPECT_NEAR(accelEnd, c.accelEnd, kTol) << c.direction << " " << c.k;
    EXPECT_NEAR(exit, c.exit, kTol) << c.direction << " " << c.k;
  }
  // A stop line that is no number fails instead of giving positions.
  CRunningSection s = MakeSignalSection(ETrafficType::SignalPractical);
  s.m_dStopLine = std::nan("");
  double entry, decelStart, stop, accelEnd, exit;
  EXPECT_FALSE(s.GetStopGeometry(1, 0.5, 1, entry, decelStart, stop, accelEnd, exit));
}

TEST(SignalMethods, PracticalTravelTime) {
  // Each queued vehicle: the approach and the rest after pulling away at
  // 10 m/s over 200 - 38.46 - 50 m, braking 7.69 s, red 48 s, pulling away
  // 10 s; the same for the first and the tenth at p = 0.5.
  CRunningSection s = MakeSignalSection(ETrafficType::SignalPractical);
  EXPECT_NEAR(s.GetSignalTravelTime(0.5, 1), (200 - 100 / 2.6 - 50) / 10 + 10 / 1.3 + 48 + 10, kTol);

  // The tenth vehicle would stop at 14.5 and brake from -24: too short.
  s.m_dStopLine = 100;
  EXPECT_EQ(ThrownText([&] { s.GetSignalTravelTime(0.5, 1); }), u"信号交差点付近の実用計算法における赤現示：長さ不足");

  // Without a queue only the first vehicle counts; a vehicle numbered 0
  // would stand 4.5 m beyond the stop line and pull away past the end.
  s.m_dStopLine = 150;
  s.m_dRedTime = 0;
  EXPECT_NEAR(s.GetSignalTravelTime(0.5, 1), (200 - 100 / 2.6 - 50) / 10 + 10 / 1.3 + 10, kTol);
}

TEST(SignalMethods, VehiclePositionThroughItsPhases) {
  // The first vehicle at p = 0.5 brakes from e = 145.5 - 38.46 = 107.04 m
  // (after 10.70 s), stands from 18.40 s for 48 s, pulls away for 10 s.
  const CRunningSection s = MakeSignalSection(ETrafficType::SignalPractical);
  const double e = 145.5 - 100 / 2.6, tBrake = e / 10, tStand = tBrake + 10 / 1.3, tPull = tStand + 48;
  constexpr int St = ERunningState::Steady, D = ERunningState::Decelerating, A = ERunningState::Accelerating;
  struct Case {
    bool stops;
    double t, distance, speed;
    int state;
  } cases[] = {
      {false, 30, 300, 36, St},  // passing on green: never slows
      {true, 5, 50, 36, St},
      {true, tBrake + 2, e + 20 - 0.65 * 4, (10 - 2.6) * 3.6, D},
      {true, tStand + 30, 145.5, 0, D},
      {true, tPull + 4, 145.5 + 8, 14.4, A},
      {true, tPull + 12, 195.5 + 20, 36, St},
  };
  for (const Case& c : cases) {
    double speed = -1;
    int state = -1;
    EXPECT_NEAR(s.GetSignalVehiclePosition(c.t, c.stops, 1, 0.5, 1, speed, state), c.distance, kTol) << c.t;
    EXPECT_NEAR(speed, c.speed, kTol) << c.t;
    EXPECT_EQ(state, c.state) << c.t;
  }
}

TEST(SignalMethods, MeanPowerOfTheMixture) {
  CRoad dense, porous;
  porous.m_nPavement = EPavementKind::Porous;
  constexpr int St = ERunningState::Steady, D = ERunningState::Decelerating, A = ERunningState::Accelerating;
  struct Case {
    const CRoad* road;
    double V;
    int state;
    double p, expected;
  } cases[] = {
      {&dense, 50, St, 0, 30 * lg(50) + 45.8},
      // 10 lg((10^((53.2 - 45.8) / 10) - 1) * 0.25 + 1) above the small vehicles
      {&dense, 50, St, 0.25, 30 * lg(50) + 45.8 + 10 * lg((std::pow(10, 0.74) - 1) * 0.25 + 1)},
      {&porous, 50, St, 1, 30 * lg(50) + 49.3},  // heavy vehicles only
      {&dense, 0.5, A, 0, 30 * lg(10) + 45.8},   // standing start: decelerating at 10
      {&dense, 30, A, 0, 10 * lg(30) + 81.4},
      {&dense, 60, A, 0, 30 * lg(60) + 45.8},  // from 60 steady
      {&porous, 5, D, 0, 30 * lg(10) + 41.0},
      {&porous, 30, A, 0.5, 10 * lg(30) + 76.6 + 10 * lg((std::pow(10, 0.83) - 1) * 0.5 + 1)},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(GetMeanPowerLevel(c.V, c.state, c.p, *c.road), c.expected, kTol) << c.V << " " << c.state;
}

TEST(SignalMethods, LevelAtTheStepReached) {
  CRunningSection s = MakeSignalSection(ETrafficType::SignalSimplified);
  CSignalPatterns patterns;
  patterns.green = {60, 55, 50};
  patterns.greenHeld = {{1, 45}};
  std::vector<double> held{1, 2};
  struct Case {
    double timeInSection, level;
    std::vector<double> held;
  } simplified[] = {
      {0.25, 60, {}},  // dt / 2: step 0
      {0.75, 55, {45}},  // 3 dt / 2: step 1
      {1.0, 55, {45}},  // two whole steps fit with nothing to spare
      {1.25, 50, {}},
      {1.75, kNoSoundLevel, {}},
  };
  for (const Case& c : simplified) {
    EXPECT_EQ(s.GetSignalLevelAtStep(patterns, c.timeInSection, 0.5, held), c.level) << c.timeInSection;
    EXPECT_EQ(held, c.held) << c.timeInSection;
  }

  // Practical: 25 vehicles per cycle, n = 8 stop on red (25 * 33 / 100 =
  // 8.25). The marching vehicle stands for 17 passing on green and 8
  // stopping: 10 lg((17 * 10^6 + 8 * 10^5.7) / 25) = 59.24 dB.
  s.m_nTrafficType = ETrafficType::SignalPractical;
  s.m_nCycleVolume = 25;
  s.m_dRedTime = 33;
  s.m_dCycleTime = 100;
  patterns = {{60, 60}, {57}, {{0, 40}, {0, 10}}, {{0, 37}}};
  EXPECT_NEAR(s.GetSignalLevelAtStep(patterns, 0.25, 0.5, held), 10 * lg((17 * 1e6 + 8 * std::pow(10, 5.7)) / 25), kTol);
  ASSERT_EQ(held.size(), 1u);
  EXPECT_NEAR(held[0], 10 * lg((17 * 1e4 + 8 * std::pow(10, 3.7)) / 25), kTol);
  // The red pattern is one value short: the green side alone.
  EXPECT_NEAR(s.GetSignalLevelAtStep(patterns, 0.75, 0.5, held), 10 * lg(17 * 1e6 / 25), kTol);
  EXPECT_TRUE(held.empty());
  EXPECT_EQ(s.GetSignalLevelAtStep(patterns, 1.25, 0.5, held), kNoSoundLevel);
  // Without a queue the green vehicle is every vehicle.
  s.m_dRedTime = 0;
  EXPECT_NEAR(s.GetSignalLevelAtStep(patterns, 0.25, 0.5, held), 60, kTol);

  s.m_nTrafficType = ETrafficType::General;
  EXPECT_EQ(ThrownText([&] { s.GetSignalLevelAtStep(patterns, 0.25, 0.5, held); }), u"信号交差点付近の論理エラー");
}

TEST_F(SignalScene, PracticalPatternsOfTheGreenVehicleAndTheRedQueue) {
  // Green: at 10 m/s inside while t <= 20 s: 20 steps. The one vehicle on
  // red (p = 0): stop at 147, braking from 108.54 (10.85 s) for 7.69 s,
  // standing 10 s (to 28.55 s), pulling away 10 s to 197, then 0.3 s to
  // the end: inside until 38.85 s, 39 steps.
  levels.heldFrom = 190;
  CalcPractical();
  ASSERT_EQ(green.size(), 20u);
  ASSERT_EQ(red.size(), 39u);
  for (double g : green) EXPECT_NEAR(g, kSteadyPower - 20, kTol);
  EXPECT_NEAR(red[0], kSteadyPower - 20, kTol);  // still approaching
  EXPECT_NEAR(red[20], 30 * lg(10) + 41.0 - 20, kTol);  // t = 20.5: standing
  // It pulls away from tPull = 28.55 s; at 30.5 s it has done so for
  // 1.954 s and runs at 7.03 km/h.
  const double tPull = (147 - 100 / 2.6) / 10 + 10 / 1.3 + 10;
  EXPECT_NEAR(red[30], 10 * lg(3.6 * (30.5 - tPull)) + 76.6 - 20, kTol);

  // Held levels: the green vehicle at 195 m (step 19) and the red one at
  // 196.5 m (step 38, 9.95 s into pulling away); two levels 10 dB down give
  // 10 lg 2 above one.
  ASSERT_EQ(greenHeld.size(), 1u);
  EXPECT_EQ(greenHeld[0].first, 19);
  EXPECT_NEAR(greenHeld[0].second, kSteadyPower - 30 + 10 * lg(2), kTol);
  ASSERT_EQ(redHeld.size(), 1u);
  EXPECT_EQ(redHeld[0].first, 38);
  EXPECT_NEAR(redHeld[0].second, 10 * lg(3.6 * (38.5 - tPull)) + 76.6 - 30 + 10 * lg(2), kTol);

  // The sources: 20 green and 39 red ones, each a medium vehicle of the
  // porous road at the lane's place 1 cm above the road, with the
  // coefficient of its station.
  ASSERT_EQ(levels.sounds.size(), 59u);
  EXPECT_TRUE(levels.heldArrivedEmpty);
  const CSound& first = levels.sounds[0];
  EXPECT_NEAR(first.m_ptPosition.x, 5, kTol);
  EXPECT_NEAR(first.m_ptPosition.y, 1.5, kTol);
  EXPECT_NEAR(first.m_ptPosition.z, 2.01, kTol);
  EXPECT_NEAR(first.m_power.m_dValue, kSteadyPower, kTol);
  EXPECT_EQ(first.m_dQ, 2.0);
  EXPECT_NEAR(first.m_dC, 0.505, kTol);
  EXPECT_EQ(first.m_nSpectrumType, EPavementKind::Porous);
  EXPECT_EQ(first.m_nKind, ESoundSourceKind::Vehicle);
  EXPECT_EQ(first.m_pGroundLine, &model.m_groundLines[0]);
  EXPECT_EQ(first.m_nVehicleClass, EVehicleClass::Medium);
  EXPECT_EQ(first.m_dSpeed, 36);
  EXPECT_EQ(first.m_dStation, 5);
  // The second source is the queued vehicle at the same place; the last is
  // it again, leaving at 196.5 m.
  EXPECT_EQ(levels.sounds[1].m_dStation, 5);
  EXPECT_NEAR(levels.sounds.back().m_dStation, 147 + std::pow(38.5 - tPull, 2) / 2, kTol);
}

TEST_F(SignalScene, RedPatternIsTheMeanOfTheQueuedVehicles) {
  // 9 vehicles per cycle with red 10 s of 30: n = 3 stop on red, at 147,
  // 141 and 135 m (p = 0). Each brakes over 38.46 m for 7.69 s and stands
  // 10 s, so they pull away 0.6 s apart, the first at 28.55 s, and all
  // leave the section at 38.85 s: 39 steps.
  Section().m_nCycleVolume = 9;
  levels.heldFrom = 0;
  CalcPractical();
  ASSERT_EQ(red.size(), 39u);
  // At 0.5 s the three approach side by side at 36 km/h: their mean is the
  // level of one.
  EXPECT_NEAR(red[0], kSteadyPower - 20, kTol);
  // At 28.5 s the first still stands (power 30 lg 10 + 41.0), the second
  // has pulled away for 0.554 s (1.994 km/h) and the third for 1.154 s
  // (4.154 km/h), each at 10 lg V + 76.6: their mean is 59.906 dB.
  const double tPull = (147 - 100 / 2.6) / 10 + 10 / 1.3 + 10;
  const double E = std::pow(10, (30 * lg(10) + 41.0 - 20) / 10) +
                   std::pow(10, (10 * lg(3.6 * (28.5 - tPull + 0.6)) + 76.6 - 20) / 10) +
                   std::pow(10, (10 * lg(3.6 * (28.5 - tPull + 1.2)) + 76.6 - 20) / 10);
  EXPECT_NEAR(red[28], 10 * lg(E / 3), kTol);
  EXPECT_NEAR(red[28], 59.906, 5e-4);
  // Every source reports two held levels 10 dB below its level; they are
  // averaged over the queue alike.
  ASSERT_EQ(redHeld.size(), 39u);
  EXPECT_EQ(redHeld[28].first, 28);
  EXPECT_NEAR(redHeld[28].second, 10 * lg(2 * E / 10 / 3), kTol);
}

TEST_F(SignalScene, ReverseLaneRunsFromTheEnd) {
  Section().m_dStopLine = 50;
  CalcPractical(0);
  EXPECT_EQ(green.size(), 20u);
  EXPECT_EQ(red.size(), 39u);
  EXPECT_EQ(levels.sounds[0].m_dStation, 195);
}

TEST_F(SignalScene, NoQueueGivesAnEmptyRedPattern) {
  Section().m_dRedTime = 0;
  levels.heldFrom = 0;
  CalcPractical();
  EXPECT_EQ(green.size(), 20u);
  EXPECT_EQ(greenHeld.size(), 20u);
  EXPECT_TRUE(red.empty());
  EXPECT_TRUE(redHeld.empty());
  EXPECT_EQ(levels.sounds.size(), 20u);
}

TEST_F(SignalScene, SimplifiedPatternMixesWhereTheQueuePullsAway) {
  // n = 1 at p = 0: the queue reaches back 6 m to 144, the first vehicle
  // reaches 10 m/s again at 150 + 50 = 200. Steps while t < 20 s: 20; the
  // vehicle is between 144 and 200 from 14.4 s: steps 14 to 19 mix 2
  // steady vehicles and 1 accelerating one.
  Section().m_nTrafficType = ETrafficType::SignalSimplified;
  const double mixed =
      10 * lg((2 * std::pow(10, kSteadyPower / 10) + std::pow(10, (10 * lg(36) + 76.6) / 10)) / 3);
  for (int direction : {1, 0}) {
    Section().m_dStopLine = direction ? 150 : 50;
    std::vector<double> pattern{1};
    CHeldLevelList held{{1, 1}};
    levels.sounds.clear();
    Section().CalcSimplifiedSignalPattern(point, 0, direction, model, levels, pattern, held);
    ASSERT_EQ(pattern.size(), 20u) << direction;
    EXPECT_TRUE(held.empty());
    for (size_t i = 0; i < pattern.size(); ++i)
      EXPECT_NEAR(pattern[i], (i >= 14 ? mixed : kSteadyPower) - 20, kTol) << direction << " " << i;
    EXPECT_EQ(levels.sounds[0].m_dStation, direction ? 5 : 195);
  }
}

TEST_F(SignalScene, SimplifiedPosition) {
  Section().m_nTrafficType = ETrafficType::SignalSimplified;
  struct Case {
    int direction;
    double stopLine, t;
    int state;
  } cases[] = {{1, 150, 14.3, 0}, {1, 150, 14.5, 3}, {1, 150, 19.9, 3}, {1, 150, 20.1, 0},
               {0, 50, 14.3, 0},  {0, 50, 14.5, 3},  {0, 50, 19.9, 3},  {0, 50, 20.1, 0}};
  for (const Case& c : cases) {
    Section().m_dStopLine = c.stopLine;
    int state = -1;
    EXPECT_NEAR(Section().GetSimplifiedPosition(c.t, 0, c.direction, state), 10 * c.t, kTol);
    EXPECT_EQ(state, c.state) << c.direction << " " << c.t;
  }

  // The first vehicle would pull away beyond the section (210, -10), or the
  // queue of 20 would reach back before it (100 - 120).
  struct Failure {
    int direction;
    double stopLine;
    int cycleVolume;
  } failures[] = {{1, 160, 3}, {0, 40, 3}, {1, 100, 60}, {0, 100, 60}};
  for (const Failure& f : failures) {
    Section().m_dStopLine = f.stopLine;
    Section().m_nCycleVolume = f.cycleVolume;
    int state;
    EXPECT_EQ(ThrownText([&] { Section().GetSimplifiedPosition(1, 0, f.direction, state); }),
              u"信号交差点付近の簡易計算法における長さ不足（滞留開始区間や先頭の自動車の加速終了位置）")
        << f.direction << " " << f.stopLine;
  }
}

TEST_F(SignalScene, DataThatWouldNotEndFailsBeforeAnySource) {
  const CString section = u"地表線No.1_道路No.1_車線No.1_走行状態区間No.1";
  struct Case {
    double speed;
    int cycleVolume;
    double red, cycle;
    const char16_t* message;
  } cases[] = {
      {0, 3, 10, 30, u"の走行速度[km/h]が正の値ではありません"},
      {std::nan(""), 3, 10, 30, u"の走行速度[km/h]が正の値ではありません"},
      {36, 0, 10, 30, u"の信号1サイクル交通量[台/サイクル]が1未満です"},
      {36, 3, -1, 30, u"の赤現示の時間[s]が0以上の値ではありません"},
      {36, 3, 30, 30, u"の信号1サイクル時間[s]が赤現示の時間[s]より長くありません"},
  };
  for (const Case& c : cases) {
    for (int type : {ETrafficType::SignalPractical, ETrafficType::SignalSimplified}) {
      Section().m_nTrafficType = type;
      Section().m_nRunningState = ERunningState::Accelerating;
      Section().m_dSpeedStart = c.speed;
      Section().m_nCycleVolume = c.cycleVolume;
      Section().m_dRedTime = c.red;
      Section().m_dCycleTime = c.cycle;
      EXPECT_EQ(ThrownText([&] {
                  if (type == ETrafficType::SignalPractical)
                    CalcPractical();
                  else
                    Section().CalcSimplifiedSignalPattern(point, 0, 1, model, levels, green, greenHeld);
                }),
                section + c.message)
          << type << " " << c.speed;
    }
  }
}

TEST_F(SignalScene, PracticalBreakdownDetailsTheFirstSourcesAndListsTheCyclePatterns) {
  // Details for two sources of each colour inside the lane's range, while
  // any class of the lane is selected.
  CTrafficLane& lane = OnlyLane(model);
  lane.m_bOutput[EVehicleClass::LargeBus] = 1;
  lane.m_nOutputCount = 2;
  lane.m_dOutputFrom = 0;
  lane.m_dOutputTo = 1000;
  levels.heldFrom = 0;

  Capture capture(point);
  CalcPractical();
  EXPECT_EQ(capture.Depth(), 0);
  const std::string text = FromCp932(capture.Bytes());

  // Level 87.689 - 20 = 67.69 dB; the two held levels 57.69 dB sum to
  // 60.70 dB.
  const std::string level =
      "\r\n , ◆A特性音圧レベル[dB]→, 67.69, 交差散乱反射高架裏面の反射音A特性音圧レベル[dB]→, 60.70";
  const std::string start =
      "\r\n★青現示, 音源X[m]→, 5.000, Y[m]→, 1.500, Z[m]→, 2.010, 平均パワーレベル[dB]→, 87.7" + level +
      "\r\n★赤現示, 停車1台目, 音源X[m]→, 5.000, Y[m]→, 1.500, Z[m]→, 2.010, 平均パワーレベル[dB]→, 87.7"
      ", 走行速度[km/h]→, 36.00, 定常走行" +
      level + "\r\n★青現示, 音源X[m]→, 15.000, ";
  EXPECT_TRUE(text.starts_with(start)) << text.substr(0, 800);
  EXPECT_EQ(CountOf(text, "青現示, 音源"), 2u);
  EXPECT_EQ(CountOf(text, "赤現示, 停車1台目"), 2u);
  EXPECT_EQ(CountOf(text, "◆A特性音圧レベル[dB]→"), 4u);
  // The cycle's patterns: 2 passing vehicles raise each green value by
  // 10 lg 2 to 70.7 dB; the one stopping vehicle leaves the red mean as it is.
  const std::string greenTitle = "\r\n★青現示で通過する台数(2)ぶんの青現示ユニットパターン[dB]";
  const auto green = text.find(greenTitle);
  ASSERT_NE(green, std::string::npos);
  std::string values;
  for (int i = 0; i < 20; ++i) values += ", 70.7";
  EXPECT_EQ(text.substr(green, greenTitle.size() + values.size() + 2), greenTitle + values + "\r\n");
  EXPECT_NE(text.find("\r\n★赤現示で停車する台数(1)ぶんの赤現示ユニットパターン[dB], 67.7, 67.7, "), std::string::npos);
}

}  // namespace
