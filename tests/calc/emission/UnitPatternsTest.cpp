// The lane march and the elevated-structure source, with the source levels
// of a fake port: where the sources stand, what they carry, which steps give
// values, which are detailed in the breakdown, how held levels and signal
// sections enter the patterns, and how a march that must stop stops.

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "calc/BreakdownCapture.h"
#include "calc/EmissionScene.h"
#include "calc/FakeSourceLevels.h"
#include "ThrownText.h"
#include "calc/emission/March.h"
#include "calc/propagation/Sound.h"
#include "model/ElevatedBridge.h"
#include "model/Enums.h"
#include "model/PredictivePoint.h"
#include "model/Road.h"
#include "model/RoadTrafficNoise.h"
#include "model/TrafficLane.h"
#include "support/Cp932Text.h"

namespace {

using breakdown_capture::Capture;
using breakdown_capture::CountOf;

constexpr double kTol = 1e-9;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

double lg(double x) { return std::log10(x); }

// A rule that gives each source its power less 50 dB.
LevelRule PowerLess50() {
  return [](const CSound& s, const CPredictivePoint&, std::vector<double>&) { return s.m_power.m_dValue - 50; };
}

// A ground line along x, 1 km long at height 0; a dense-graded road 1 m
// left of it and 2 m up; its lane 0.5 m further left from station 0 to 100
// at 36 km/h (10 m/s), small vehicles only. Time step 0.5 s, so the sources
// stand 5 m apart. The point stands 20 m off the lane's middle.
class March : public ::testing::Test {
 protected:
  March() {
    CRoad road;
    road.m_dHorizontalOffset = 1;
    road.m_dVerticalOffset = 2;
    CTrafficLane lane;
    lane.m_dStart = 0;
    lane.m_dEnd = 100;
    lane.m_dOffset = 0.5;
    lane.m_dSpeed = 36;
    for (int& n : lane.m_nVolume) n = 0;
    lane.m_nVolume[EVehicleClass::Small] = 1000;
    model = MakeOneLaneModel({{0, 0, 0}, {1000, 0, 0}}, road, lane);
    model.m_dTimeStep = 0.5;
    point.m_ptPosition = {50, 20, 1.2};
    SetCurrentLane(point);
  }

  CTrafficLane& Lane() { return OnlyLane(model); }

  std::vector<std::vector<double>> Run(LevelRule rule) {
    levels = std::make_unique<FakeSourceLevels>(std::move(rule), point);
    std::vector<std::vector<double>> patterns{{1.0}};
    Lane().CalcUnitPatterns(point, model, *levels, patterns);
    return patterns;
  }

  CRoadTrafficNoise model;
  CPredictivePoint point;
  std::unique_ptr<FakeSourceLevels> levels;
};

TEST_F(March, SourcesEveryStepAlongTheLaneInBothDirections) {
  // Vehicles of every class, so that every class is marched.
  for (int& n : Lane().m_nVolume) n = 100;
  for (int direction : {1, 0}) {
    SCOPED_TRACE(direction);
    Lane().m_nDirection = direction;
    const auto patterns = Run(ConstantLevel(40));
    ASSERT_EQ(patterns.size(), 5u);
    for (const auto& p : patterns) EXPECT_EQ(p, std::vector<double>(20, 40.0));

    // Five classes of 20 sources, 2.5 m ... 97.5 m from the entry end.
    ASSERT_EQ(levels->sounds.size(), 100u);
    for (size_t k = 0; k < 100; ++k) {
      const CSound& s = levels->sounds[k];
      const double fromEntry = 2.5 + 5.0 * static_cast<double>(k % 20);
      const double station = direction ? fromEntry : 100 - fromEntry;
      EXPECT_EQ(s.m_nVehicleClass, static_cast<int>(k / 20));
      EXPECT_NEAR(s.m_dStation, station, kTol);
      EXPECT_NEAR(s.m_ptPosition.x, station, kTol);
      EXPECT_NEAR(s.m_ptPosition.y, 1.5, kTol);   // lane 0.5 + road 1
      EXPECT_NEAR(s.m_ptPosition.z, 2.01, kTol);  // road 2 + 1 cm
      EXPECT_NEAR(s.m_dC, 0.5 + station / 1000, kTol);
      EXPECT_EQ(s.m_dSpeed, 36);
      EXPECT_EQ(s.m_dQ, 2.0);
      EXPECT_EQ(s.m_nKind, ESoundSourceKind::Vehicle);
      EXPECT_EQ(s.m_pGroundLine, &model.m_groundLines[0]);
    }
    // The steady dense-graded equation holds from 40 km/h: at 36 km/h the
    // fallback takes 40. Small 30 lg 40 + 45.8 = 93.862, large in the
    // four-class scheme 30 lg 40 + 54.4 = 102.462.
    EXPECT_NEAR(levels->sounds[0].m_power.m_dValue, 30 * lg(40) + 45.8, kTol);
    EXPECT_NEAR(levels->sounds[40].m_power.m_dValue, 30 * lg(40) + 54.4, kTol);
  }
}

TEST_F(March, StepsBeyondTheEffectiveDistanceGiveNoValue) {
  // 30 m away from the lane's line: only the stations within
  // sqrt(50^2 - 30^2) = 40 m of x = 50 count, 12.5 ... 87.5: 16 values.
  point.m_ptPosition = {50, 31.5, 2.01};
  point.m_dEffectiveDistance = 50;
  auto patterns = Run(ConstantLevel(40));
  EXPECT_EQ(patterns[EVehicleClass::Small].size(), 16u);
  EXPECT_NEAR(levels->sounds.front().m_dStation, 12.5, kTol);

  // Entirely beyond: five empty patterns, and no source computed.
  point.m_ptPosition = {50, 1000, 0};
  patterns = Run(ConstantLevel(40));
  EXPECT_EQ(patterns, std::vector<std::vector<double>>(5));
  EXPECT_TRUE(levels->sounds.empty());
}

TEST_F(March, HeldLevelsWithin15DbOfTheLargestAreAdded) {
  // Three steps (2.5, 7.5, 12.5) of 50 dB that report held levels of 60, 50
  // and 44 dB: 10 lg(10^5 + 10^6) = 60.414, 10 lg(2 * 10^5) = 53.010, and
  // 44 dB, 16 dB below 60, is dropped.
  Lane().m_dEnd = 15;
  const auto patterns = Run([](const CSound& s, const CPredictivePoint&, std::vector<double>& held) {
    held = {s.m_dStation < 5 ? 60.0 : s.m_dStation < 10 ? 50.0 : 44.0};
    return 50.0;
  });
  const auto& small = patterns[EVehicleClass::Small];
  ASSERT_EQ(small.size(), 3u);
  EXPECT_NEAR(small[0], 10 * lg(1e5 + 1e6), 1e-9);
  EXPECT_NEAR(small[1], 10 * lg(2e5), 1e-9);
  EXPECT_EQ(small[2], 50.0);
}

TEST(MergeHeldLevels, TheLimitIs15DbBelowTheLargest) {
  std::vector<double> pattern = {50, 50, 50, 50};
  // 45 lies exactly 15 dB below 60 and still counts; two entries may share
  // a value.
  MergeHeldLevels(pattern, {{0, 60}, {2, 45}, {2, 45}, {3, 44.9}});
  EXPECT_NEAR(pattern[0], 10 * lg(1e5 + 1e6), 1e-9);
  EXPECT_EQ(pattern[1], 50);
  EXPECT_NEAR(pattern[2], 10 * lg(1e5 + 2 * std::pow(10, 4.5)), 1e-9);
  EXPECT_EQ(pattern[3], 50);
}

TEST_F(March, DetailsOfTheFirstStepsInTheOutputRangeSharedByTheClasses) {
  // Count 3 with the small and the large class selected, range 10 ... 60
  // m: the small class takes all three (12.5, 17.5, 22.5), the large class
  // gets its header only; the classes not selected write nothing.
  CTrafficLane& lane = Lane();
  lane.m_bOutput[EVehicleClass::Small] = lane.m_bOutput[EVehicleClass::Large] = 1;
  lane.m_nOutputCount = 3;
  lane.m_dOutputFrom = 10;
  lane.m_dOutputTo = 60;
  Capture capture(point, 0, &model);
  Run(ConstantLevel(40));
  const std::string text = FromCp932(capture.Bytes());

  EXPECT_EQ(CountOf(text, "◆音源"), 3u);
  EXPECT_EQ(CountOf(text, "A特性音圧レベル[dB]→, 40.00"), 3u);
  const auto small = text.find("★車種分類→, 小型車"), large = text.find("★車種分類→, 大型車");
  ASSERT_NE(small, std::string::npos);
  ASSERT_NE(large, std::string::npos);
  EXPECT_LT(text.rfind("◆音源"), large);
  for (const char* x : {"X[m]→, 12.500", "X[m]→, 17.500", "X[m]→, 22.500"}) EXPECT_NE(text.find(x), std::string::npos);
  EXPECT_EQ(CountOf(text, "車種分類"), 2u);
  EXPECT_EQ(capture.Depth(), 0);
}

TEST_F(March, BreakdownOfASourceWithGradientAndHeldLevels) {
  // The ground line rises 9 % and the lane lies in a section with the
  // gradient correction: a large vehicle at 45 km/h gets ΔLgrad = 0.14 * 6
  // + 0.05 * 36 = 2.64 dB (the slope capped at 6 % up to 50 km/h) on
  // 30 lg 45 + 53.2 = 102.796 dB. At 12.5 m/s the first source stands at
  // station 3.125, a 3-D length: x = 3.125 / sqrt(1.0081) = 3.1124, z =
  // 0.09 x + 2.01 = 2.2901.
  model.m_groundLines[0].m_polyline.m_points = {{0, 0, 0}, {1000, 0, 90}};
  CTrafficLane& lane = Lane();
  lane.m_dEnd = 10;
  lane.m_dSpeed = 45;
  CRunningSection s = MakeSection(0, 10, ERunningState::Steady, ETrafficType::General, 45, 45);
  s.m_bGradient = 1;
  lane.m_sections = {s};
  lane.m_bOutput[EVehicleClass::Large] = 1;
  lane.m_nOutputCount = 1;
  lane.m_dOutputTo = 10;
  Capture capture(point, 0, &model);
  Run([](const CSound& sound, const CPredictivePoint&, std::vector<double>& held) {
    if (sound.m_nVehicleClass == EVehicleClass::Large) held = {40, 40};  // 10 lg(2 * 10^4) = 43.01
    return 50.0;
  });
  const std::string expected =
      "\r\n★車種分類→, 大型車"
      "\r\n , ◆音源, X[m]→, 3.112, Y[m]→, 1.500, Z[m]→, 2.290, 走行速度[km/h]→, 45.000, "
      "A特性音響パワーレベル[dB]→, 102.8, <縦断勾配補正量ΔＬgrad[dB]>, 2.64"
      "\r\n , ◆A特性音圧レベル[dB]→, 50.00, 交差散乱反射高架裏面の反射音A特性音圧レベル[dB]→, 43.01";
  EXPECT_EQ(FromCp932(capture.Bytes()), expected);
  // After the two small sources: the medium class, without vehicles and not
  // selected, has none; the large class, without vehicles too, is marched
  // for its lines.
  const CSound& large = levels->sounds[2];
  EXPECT_EQ(large.m_nVehicleClass, EVehicleClass::Large);
  EXPECT_NEAR(large.m_power.m_dValue, 30 * lg(45) + 53.2 + 2.64, 1e-9);
}

TEST_F(March, SignalSectionValuesComeFromItsPattern) {
  // A simplified signal section 50 ... 150 m at 36 km/h, stop line 90, no
  // vehicle stopping on red: its pattern holds the mixture at p = 0, 30 lg
  // 36 + 45.8 = 92.489 dB, less 50. A marching two-wheeler (no heavy
  // vehicle: p stays 0) takes those 20 values inside the section, and its
  // own 30 lg 40 + 49.6 - 50 = 47.662 dB before and after it.
  CTrafficLane& lane = Lane();
  lane.m_dEnd = 200;
  lane.m_nVolume[EVehicleClass::TwoWheeler] = 100;
  CRunningSection s = MakeSection(50, 150, ERunningState::Steady, ETrafficType::SignalSimplified, 36, 36);
  s.m_dStopLine = 90;
  s.m_dRedTime = 0;
  lane.m_sections = {s};
  const auto patterns = Run(PowerLess50());

  const auto& twoWheeler = patterns[EVehicleClass::TwoWheeler];
  ASSERT_EQ(twoWheeler.size(), 40u);
  for (size_t k = 0; k < 40; ++k) {
    const bool inside = k >= 10 && k < 30;
    EXPECT_NEAR(twoWheeler[k], inside ? 30 * lg(36) + 45.8 - 50 : 30 * lg(40) + 49.6 - 50, 1e-9) << k;
  }
  // The section's 20 mixture sources, then 20 own ones of each class with
  // vehicles.
  EXPECT_EQ(levels->sounds.size(), 20u + 2 * 20);
  // The section's patterns belong to the march: a second one starts afresh
  // and gives the same.
  EXPECT_EQ(Run(PowerLess50()), patterns);

  // An error part-way leaves nothing behind either.
  levels = std::make_unique<FakeSourceLevels>(
      [](const CSound& sound, const CPredictivePoint&, std::vector<double>&) -> double {
        if (sound.m_nVehicleClass == EVehicleClass::Small) throw CString(u"止まる");
        return 40;
      },
      point);
  std::vector<std::vector<double>> out;
  EXPECT_THROW(Lane().CalcUnitPatterns(point, model, *levels, out), CString);
  EXPECT_EQ(Run(PowerLess50()), patterns);
}

TEST_F(March, CancelIsNoticedWhereNothingIsWritten) {
  // Beyond the effective distance no line is written, so only the march's
  // own check sees the request.
  point.m_ptPosition = {50, 1000, 0};
  Lane().m_dEnd = 1e6;
  model.RequestCancel();
  FakeSourceLevels levels(ConstantLevel(40), point);
  std::vector<std::vector<double>> patterns;
  EXPECT_THROW(Lane().CalcUnitPatterns(point, model, levels, patterns), int);
}

TEST_F(March, AClassWithoutVehiclesIsMarchedOnlyForItsBreakdown) {
  // Small vehicles only. The medium class gets sources only when it is
  // selected and a breakdown file is written: its pattern is written then.
  struct Case {
    const char* what;
    bool selected, file;
    std::size_t mediumSources;
  } cases[] = {
      {"neither selected nor written", false, false, 0},
      {"selected, no file", true, false, 0},
      {"not selected, written", false, true, 0},
      {"selected and written", true, true, 20},
  };
  for (const Case& c : cases) {
    Lane().m_bOutput[EVehicleClass::Medium] = c.selected ? 1 : 0;
    CPredictivePoint plain = point;
    std::optional<Capture> capture;
    if (c.file) capture.emplace(point, 0, &model);
    const auto patterns = Run(ConstantLevel(40));
    point = plain;
    EXPECT_EQ(patterns[EVehicleClass::Small].size(), 20u) << c.what;
    EXPECT_EQ(patterns[EVehicleClass::Medium].size(), c.mediumSources) << c.what;
    EXPECT_TRUE(patterns[EVehicleClass::Large].empty()) << c.what;
    EXPECT_EQ(levels->sounds.size(), 20u + c.mediumSources) << c.what;
  }
}

TEST_F(March, ALaneWithoutVehiclesFailsWhereItsPowerIsUndefined) {
  // No equation gives the power in the accelerating section of general
  // traffic from 50 m on once its fallback is spent. No class has vehicles,
  // so none is propagated, yet the march stops there as it would with
  // vehicles.
  for (int& n : Lane().m_nVolume) n = 0;
  CRunningSection s = MakeSection(50, 100, ERunningState::Accelerating, ETrafficType::General, 36, 36);
  s.m_bFallback = 1;
  Lane().m_sections = {s};
  FakeSourceLevels levels(ConstantLevel(40), point);
  std::vector<std::vector<double>> patterns;
  EXPECT_EQ(ThrownText([&] { Lane().CalcUnitPatterns(point, model, levels, patterns); }),
            CString(u"地表線No.1_道路No.1_車線No.1_走行状態区間No.1: 走行区間パワーレベル未定義"));
  EXPECT_TRUE(levels.sounds.empty());
}

TEST_F(March, AStationThatIsNoNumberEndsTheClass) {
  Lane().m_dSpeed = kNaN;
  EXPECT_EQ(Run(ConstantLevel(40)), std::vector<std::vector<double>>(5));
  EXPECT_TRUE(levels->sounds.empty());
}

TEST_F(March, ALevelThatIsNoFiniteNumberStopsWithTheLaneNamed) {
  struct Case {
    double level, held;
  } cases[] = {{kNaN, 0}, {std::numeric_limits<double>::infinity(), 0}, {40, kNaN}};
  for (const Case& c : cases) {
    FakeSourceLevels levels(
        [c](const CSound&, const CPredictivePoint&, std::vector<double>& held) {
          if (c.held != 0) held = {c.held};
          return c.level;
        },
        point);
    std::vector<std::vector<double>> patterns;
    EXPECT_EQ(ThrownText([&] { Lane().CalcUnitPatterns(point, model, levels, patterns); })
                  .rfind(u"地表線No.1_道路No.1_車線No.1の音源", 0),
              0u)
        << c.level << ", " << c.held;
  }
}

// A rule that fails with a calculation error for sources from x on (the
// station, on the fixture's ground line).
LevelRule FailingFrom(double x) {
  return [x](const CSound& sound, const CPredictivePoint&, std::vector<double>&) -> double {
    if (sound.m_ptPosition.x >= x) throw CString(u"伝搬計算できません");
    return 40;
  };
}

TEST_F(March, TextsThrownOnTheWayNameTheLaneAndTheSection) {
  // The vehicle reaches 47.5 m at its tenth step.
  const CString lane = u"地表線No.1_道路No.1_車線No.1";
  const CString propagation = u": 伝搬計算できません";
  const CString noPower = u": 走行区間パワーレベル未定義";
  constexpr int Steady = ERunningState::Steady, General = ETrafficType::General;
  struct Case {
    const char* what;
    std::vector<CRunningSection> sections;
    int pavement;
    double failFrom;
    CString message;
  } cases[] = {
      {"propagation outside every section", {}, EPavementKind::DenseGraded, 45, lane + propagation},
      {"propagation in the second section",
       {MakeSection(0, 20, Steady, General, 36, 36), MakeSection(40, 60, Steady, General, 36, 36)},
       EPavementKind::DenseGraded, 45, lane + u"_走行状態区間No.2" + propagation},
      // A pavement without equations.
      {"no power in a section", {MakeSection(0, 100, Steady, General, 36, 36)}, 7, 1e9,
       lane + u"_走行状態区間No.1" + noPower},
      {"no power outside every section", {}, 7, 1e9, lane + noPower},
      // Braking from 36 km/h to a stop takes 50 m; the vehicle meets the
      // 40 m section while its station is being found.
      {"section too short",
       {MakeSection(10, 30, Steady, General, 36, 36),
        MakeSection(40, 80, ERunningState::Decelerating, General, 36, 0)},
       EPavementKind::DenseGraded, 1e9,
       lane + u"_走行状態区間No.2: 減速走行長さ不足（初速度[km/h]から終速度[km/h]になるまでの距離不足）"},
      // 10 vehicles stop on red (30 a cycle, red 48 of 141 s): the tenth
      // would stand 57 m before the stop line at 50 m, before the section.
      {"signal queue too long",
       {[] {
         CRunningSection s = MakeSection(0, 100, Steady, ETrafficType::SignalPractical, 36, 36);
         s.m_dStopLine = 50;
         return s;
       }()},
       EPavementKind::DenseGraded, 1e9, lane + u"_走行状態区間No.1: 信号交差点付近の実用計算法における赤現示：長さ不足"},
  };
  for (const Case& c : cases) {
    Lane().m_sections = c.sections;
    model.m_groundLines[0].m_roads[0].m_nPavement = c.pavement;
    FakeSourceLevels failing(FailingFrom(c.failFrom), point);
    std::vector<std::vector<double>> patterns;
    EXPECT_EQ(ThrownText([&] { Lane().CalcUnitPatterns(point, model, failing, patterns); }), c.message) << c.what;
  }
}

// An elevated road over the lane's stretch with one virtual lane 0 ... 100
// m, its deck girder 1.5 m below the road.
class ElevatedStructure : public March {
 protected:
  ElevatedStructure() {
    CElevatedBridge bridge;
    bridge.m_dStart = 0;
    bridge.m_dEnd = 100;
    bridge.m_nBridgeKind = EBridgeKind::SteelDeckSteelBox;
    bridge.m_dGirderHeight = 1.5;
    CTrafficLane lane;
    lane.m_dStart = 0;
    lane.m_dEnd = 100;
    lane.m_dOffset = -0.5;
    bridge.m_virtualLanes = {lane};
    model.m_groundLines[0].m_roads[0].m_bridges = {bridge};
    SetCurrentLane(point, 0, 0, 0, 0);
  }
  CTrafficLane& VirtualLane() { return model.m_groundLines[0].m_roads[0].m_bridges[0].m_virtualLanes[0]; }
  std::vector<std::vector<double>> RunStructure() {
    levels = std::make_unique<FakeSourceLevels>(PowerLess50(), point);
    std::vector<std::vector<double>> patterns;
    VirtualLane().CalcElevatedStructurePattern(point, model, *levels, patterns);
    return patterns;
  }
};

TEST_F(ElevatedStructure, BelowFortyKilometresAnHourNothing) {
  VirtualLane().m_dSpeed = 39.9;
  EXPECT_EQ(RunStructure(), std::vector<std::vector<double>>(1));
  EXPECT_TRUE(levels->openAirSounds.empty());
}

TEST_F(ElevatedStructure, SourcesUnderTheDeckGoStraightToTheOpenAir) {
  // 40 km/h = 100/9 m/s: steps of 50/9 m from 25/9 m; 18 of them lie on
  // the 100 m lane (the 19th would be at 102.8). Power 30 lg 40 + 40.5 =
  // 88.562 dB.
  VirtualLane().m_dSpeed = 40;
  const auto patterns = RunStructure();
  ASSERT_EQ(patterns.size(), 1u);
  EXPECT_EQ(patterns[0], std::vector<double>(18, 30 * lg(40) + 40.5 - 50));
  EXPECT_TRUE(levels->sounds.empty());
  ASSERT_EQ(levels->openAirSounds.size(), 18u);
  const CSound& s = levels->openAirSounds[0];
  EXPECT_NEAR(s.m_power.m_dValue, 88.562, 5e-4);
  EXPECT_NEAR(s.m_ptPosition.x, 25.0 / 9, kTol);
  EXPECT_NEAR(s.m_ptPosition.y, 0.5, kTol);           // lane -0.5 + road 1
  EXPECT_NEAR(s.m_ptPosition.z, 2 - 1.5 - 0.01, kTol);  // under the girder
  EXPECT_EQ(s.m_dQ, 1.0);
  EXPECT_NEAR(s.m_dC, 0.5 + 25.0 / 9 / 1000, kTol);
  EXPECT_EQ(s.m_nSpectrumType, EPavementKind::ElevatedStructure);
  EXPECT_EQ(s.m_nKind, ESoundSourceKind::ElevatedStructure);
  EXPECT_EQ(s.m_pGroundLine, nullptr);

  // A reverse virtual lane starts at its end.
  VirtualLane().m_nDirection = ELaneDirection::Reverse;
  RunStructure();
  EXPECT_NEAR(levels->openAirSounds[0].m_ptPosition.x, 100 - 25.0 / 9, kTol);
}

TEST_F(ElevatedStructure, TextsThrownOnTheWayNameTheVirtualLane) {
  VirtualLane().m_dSpeed = 40;
  FakeSourceLevels failing(FailingFrom(50), point);
  std::vector<std::vector<double>> patterns;
  EXPECT_EQ(ThrownText([&] { VirtualLane().CalcElevatedStructurePattern(point, model, failing, patterns); }),
            u"地表線No.1_道路No.1_高架No.1_仮想車線No.1: 伝搬計算できません");
}

TEST_F(ElevatedStructure, CancelIsNoticedWhereNothingIsWritten) {
  VirtualLane().m_dSpeed = 40;
  VirtualLane().m_dEnd = 1e6;
  point.m_ptPosition = {50, 1000, 0};
  model.RequestCancel();
  EXPECT_THROW(RunStructure(), int);
}

TEST(ElevatedStructurePower, ByBridgeKind) {
  // At 100 km/h 30 lg V = 60 dB, plus the kind's constant.
  struct Case {
    int kind;
    double power;
  } cases[] = {{EBridgeKind::SteelDeckSteelBox, 100.5},      {EBridgeKind::ConcreteDeckSteelBox, 95.0},
               {EBridgeKind::ConcreteDeckSteelPlate, 95.2}, {EBridgeKind::ConcreteIGirder, 91.5},
               {EBridgeKind::ConcreteDeckSteelCommon, 95.1}, {EBridgeKind::ConcreteCommon, 92.7},
               {EBridgeKind::Unknown, 93.9},                {EBridgeKind::ConcreteBoxHollowSlab, 93.9},
               {42, 93.9},                                  {-1, 93.9}};
  for (const Case& c : cases) EXPECT_NEAR(GetElevatedStructurePower(100, c.kind), c.power, 1e-9) << c.kind;
}

}  // namespace
