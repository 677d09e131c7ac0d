/*
 * Checks how running sections and traffic lanes turn speed, pavement, road kind, running state,
 * traffic type and vehicle class into an A-weighted sound power level. The table-driven test feeds
 * each case through CRunningSection::GetSoundPowerLevel and compares it with the equation written
 * out by hand. Further tests cover the throw when no equation is found, the IsSpeedApplicable rule
 * that may rewrite the speed, and CTrafficLane::GetSoundPowerAt. GetSoundPowerAt picks a section
 * by station, adds nothing to the level itself and reports the uphill gradient correction through
 * an out parameter.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <span>

#include "calc/EmissionScene.h"
#include "ThrownText.h"
#include "model/Enums.h"
#include "model/Road.h"
#include "model/RunningSection.h"
#include "model/TrafficLane.h"
#include "platform/core/Text.h"

namespace {

// The expected values are built from the same log terms as the code under test, so only rounding
// can separate them.
constexpr double kTol = 1e-9;
// Short aliases keep each table row on one or two lines. A class outside these five, such as 9, is
// passed as a raw int in one case.
constexpr int S = EVehicleClass::Small, M = EVehicleClass::Medium, L = EVehicleClass::Large,
              T = EVehicleClass::TwoWheeler, B = EVehicleClass::LargeBus;
constexpr int Dense = EPavementKind::DenseGraded, Porous = EPavementKind::Porous,
              HP2 = EPavementKind::HighPerformanceII, TwoLayer = EPavementKind::TwoLayerPorous;
constexpr int General = ERoadKind::General, Motorway = ERoadKind::Motorway;
constexpr int Steady = ERunningState::Steady, NonSteady = ERunningState::NonSteady,
              Decel = ERunningState::Decelerating, Accel = ERunningState::Accelerating;

// Base-10 logarithm, so the expected levels read like the equations they copy: slope times lg V
// plus a constant, plus an age term times lg(years + 1).
double lg(double x) { return std::log10(x); }

// Only the running state, the traffic type and the end speed vary between power cases. Everything
// else about the section stays as the helper fixes it, so a test changes one input at a time.
CRunningSection MakePowerSection(int state, int trafficType, double speedEnd = 60) {
  return MakeSection(0, 1000, state, trafficType, 60, speedEnd);
}

// Years default to 1, which makes every age term in the tables a multiple of lg 2.
CRoad MakeRoad(int pavement, int roadKind, double years = 1) {
  CRoad road;
  road.m_nPavement = pavement;
  road.m_nRoadKind = roadKind;
  road.m_dYearsAfterPaving = years;
  return road;
}

// Years since paving are 1 unless stated, so lg(Y + 1) = lg 2.
struct PowerCase {
  // Label streamed into the failure message, so a failing row can be found among the many in the
  // loop.
  const char* what;
  int pavement, roadKind;
  double years;
  int state, trafficType;
  double speedEnd;
  // fourClass is passed straight through as the last argument. In the two-layer medium rows, 1
  // averages the dS and dH corrections and 0 takes dH alone.
  int vehicleClass, fourClass;
  // V is the speed passed in, which may differ from the speed the equation runs at, for example
  // the fallback at 40. expected is the level in dB, and -200 for the signal traffic types.
  double V, expected;
};

// One row per branch of the equation choice: each pavement table, each running state and the
// fallback paths. For example, "dense steady below 40" at 30 km/h expects 30 lg 40 + 45.8, because
// the steady range does not cover 30.
const PowerCase kPowerCases[] = {
    {"dense steady", Dense, General, 1, Steady, ETrafficType::General, 60, S, 0, 60, 30 * lg(60) + 45.8},
    {"dense steady below 40: fallback at 40", Dense, General, 1, Steady, ETrafficType::General, 60, S, 0, 30,
     30 * lg(40) + 45.8},
    {"porous general road, 3 years", Porous, General, 3, Steady, ETrafficType::General, 60, L, 1, 50,
     30 * lg(50) + 50.5 + 3.6 * lg(4)},
    {"roundabout ring at 20 km/h", Dense, General, 1, Steady, ETrafficType::RoundaboutRing, 60, S, 0, 45,
     30 * lg(20) + 45.8},
    {"toll gate accelerating", Dense, General, 1, Accel, ETrafficType::TollGateMainEtc, 60, S, 0, 30,
     10 * lg(30) + 83.9},
    {"toll gate accelerating from 80: steady equation", Dense, General, 1, Accel, ETrafficType::TollGateMainEtc, 90,
     S, 0, 85, 30 * lg(85) + 45.8},
    {"high-performance II motorway, table H", HP2, Motorway, 1, Steady, ETrafficType::General, 60, M, 1, 80,
     30 * lg(80) + 49.5 + 0.5 * lg(2)},
    // Never on a general road: the fallback moves it to a motorway at 60.
    {"high-performance II general road", HP2, General, 1, Steady, ETrafficType::General, 60, S, 0, 50,
     30 * lg(60) + 45.2 + 0.1 * lg(2)},
    {"porous motorway, table PM", Porous, Motorway, 1, Steady, ETrafficType::General, 60, S, 0, 100,
     25 * lg(100) + 50.6 + 1.5 * lg(2)},
    {"porous motorway toll gate accelerating, PA1", Porous, Motorway, 1, Accel, ETrafficType::TollGateIcEtc, 60, L,
     0, 50, 10 * lg(50) + 86.3 + 0.6 * lg(2)},
    {"porous motorway junction accelerating, PA4", Porous, Motorway, 1, Accel, ETrafficType::InterchangeJunction, 60,
     T, 1, 40, 10 * lg(40) + 85.2},
    {"porous general non-steady, PN", Porous, General, 1, NonSteady, ETrafficType::General, 60, B, 1, 40,
     10 * lg(40) + 86.1 + 3.6 * lg(2)},
    // Two-layer: dS = 0.6 lgV - 7.3, dH = 1.8 lgV - 6.9.
    {"two-layer small", TwoLayer, General, 1, Steady, ETrafficType::General, 60, S, 0, 60,
     30 * lg(60) + 41.0 + 7.3 * lg(2) + 0.6 * lg(60) - 7.3},
    {"two-layer medium four-class", TwoLayer, General, 1, Steady, ETrafficType::General, 60, M, 1, 60,
     30 * lg(60) + 47.6 + 3.6 * lg(2) + ((1.8 * lg(60) - 6.9) + (0.6 * lg(60) - 7.3)) / 2},
    {"two-layer medium two-class", TwoLayer, General, 1, Steady, ETrafficType::General, 60, M, 0, 60,
     30 * lg(60) + 49.3 + 3.6 * lg(2) + 1.8 * lg(60) - 6.9},
    {"dense non-steady", Dense, General, 1, NonSteady, ETrafficType::General, 60, L, 1, 40, 10 * lg(40) + 90.0},
    {"dense motorway junction accelerating", Dense, Motorway, 1, Accel, ETrafficType::InterchangeJunction, 60, M, 1,
     40, 10 * lg(40) + 87.1},
    {"toll gate decelerating, raised to 10", Dense, General, 1, Decel, ETrafficType::TollGateMainEtc, 0, S, 0, 5,
     30 * lg(10) + 45.8},
    // Fallback of a stopping decelerating section: toll-gate lane on a
    // motorway, steady equation.
    {"general decelerating", Dense, General, 1, Decel, ETrafficType::General, 0, S, 0, 50, 30 * lg(50) + 45.8},
    {"general accelerating: toll-gate lane", Dense, General, 1, Accel, ETrafficType::General, 60, S, 0, 30,
     10 * lg(30) + 83.9},
    // Porous accelerating in general traffic above 60: porous motorway
    // toll-gate lane, table PA1.
    {"porous general accelerating", Porous, General, 1, Accel, ETrafficType::General, 60, S, 0, 70,
     10 * lg(70) + 79.2 + 1.5 * lg(2)},
    {"non-steady above 60: clamped", Dense, General, 1, NonSteady, ETrafficType::General, 60, S, 0, 80,
     10 * lg(60) + 81.4},
    {"class outside the five as large", Dense, General, 1, Steady, ETrafficType::General, 60, 9, 1, 60,
     30 * lg(60) + 54.4},
    {"practical signal", Dense, General, 1, Steady, ETrafficType::SignalPractical, 60, S, 0, 60, -200},
    {"simplified signal", Porous, Motorway, 1, Accel, ETrafficType::SignalSimplified, 60, L, 0, 0, -200},
};

// Speeds at which the equation changes, on both sides, with a cell of
// every table: the steady type's ranges, the speeds from which an
// accelerating vehicle counts as steady, and where the fallback takes over.
const PowerCase kBoundaryCases[] = {
    {"junction accelerating from 60: steady (D)", Dense, Motorway, 1, Accel, ETrafficType::InterchangeJunction, 60, S,
     0, 60, 30 * lg(60) + 45.8},
    {"junction accelerating below 60: non-steady (D)", Dense, Motorway, 1, Accel,
     ETrafficType::InterchangeJunction, 60, M, 0, 59.9, 10 * lg(59.9) + 88.8},
    {"porous junction accelerating from 60: PM", Porous, Motorway, 1, Accel, ETrafficType::InterchangeJunction, 60, B,
     1, 60, 25 * lg(60) + 56.1 + 0.5 * lg(2)},
    {"porous junction accelerating below 60: PA4", Porous, Motorway, 1, Accel, ETrafficType::InterchangeJunction, 60,
     M, 1, 59.9, 10 * lg(59.9) + 83.2 + 0.7 * lg(2)},
    {"roundabout entry from 20", Dense, General, 1, Steady, ETrafficType::RoundaboutEntryExit, 60, T, 0, 20,
     30 * lg(20) + 49.6},
    {"roundabout entry below 20: fallback at 40", Dense, General, 1, Steady, ETrafficType::RoundaboutEntryExit, 60, T,
     0, 19.9, 30 * lg(40) + 49.6},
    {"toll gate steady up to 30", Dense, General, 1, Steady, ETrafficType::TollGateMainEtc, 60, L, 1, 30,
     30 * lg(30) + 54.4},
    {"toll gate steady above 30: fallback at 40", Dense, General, 1, Steady, ETrafficType::TollGateMainEtc, 60, L, 1,
     30.1, 30 * lg(40) + 54.4},
    {"porous general road up to 80: PG", Porous, General, 1, Steady, ETrafficType::General, 60, L, 0, 80,
     30 * lg(80) + 49.3 + 3.6 * lg(2)},
    {"porous general road above 80: PM as on a motorway", Porous, General, 1, Steady, ETrafficType::General, 60, L, 0,
     80.1, 25 * lg(80.1) + 57.7 + 0.6 * lg(2)},
    {"toll gate accelerating below 80: PA1", Porous, Motorway, 1, Accel, ETrafficType::TollGateIcEtc, 60, T, 0, 79.9,
     10 * lg(79.9) + 87.7},
    {"toll gate accelerating from 80: PM", Porous, Motorway, 1, Accel, ETrafficType::TollGateIcEtc, 60, T, 0, 80,
     30 * lg(80) + 49.6},
    {"toll gate accelerating from 1 km/h (D)", Dense, General, 1, Accel, ETrafficType::TollGateGeneralLane, 60, B, 1,
     1, 10 * lg(1) + 92.5},
    {"toll gate accelerating below 1 km/h: steady at 10 (D)", Dense, General, 1, Accel,
     ETrafficType::TollGateGeneralLane, 60, B, 1, 0.9, 30 * lg(10) + 54.4},
    {"high-performance II motorway from 60: H", HP2, Motorway, 1, Steady, ETrafficType::General, 60, B, 0, 60,
     30 * lg(60) + 47.9 + 0.4 * lg(2)},
    {"porous general non-steady from 10: PN", Porous, General, 1, NonSteady, ETrafficType::General, 60, T, 1, 10,
     10 * lg(10) + 85.2},
};

TEST(SoundPower, EquationByPavementRoadStateAndClass) {
  // Both tables run through one loop by viewing each array as a span of the same element type.
  for (const auto& table : {std::span<const PowerCase>(kPowerCases), std::span<const PowerCase>(kBoundaryCases)}) {
    for (const PowerCase& c : table) {
      const CRunningSection s = MakePowerSection(c.state, c.trafficType, c.speedEnd);
      const CRoad road = MakeRoad(c.pavement, c.roadKind, c.years);
      // The row label goes to the failure output, since the loop otherwise gives no hint which
      // case failed.
      EXPECT_NEAR(s.GetSoundPowerLevel(c.V, road, c.vehicleClass, c.fourClass), c.expected, kTol) << c.what;
    }
  }
}

// Spot checks with rounded figures, held to 0.005 so two-decimal rounding still passes. For
// example, 30 lg 60 + 45.8 = 53.34 + 45.8 = 99.14, and at 30 km/h the fallback to 40 gives 48.06 +
// 45.8 = 93.86.
TEST(SoundPower, NamedFiguresToTwoDecimals) {
  const CRoad dense = MakeRoad(Dense, General);
  const CRoad porous = MakeRoad(Porous, General, 3);
  const CRunningSection steady = MakePowerSection(Steady, ETrafficType::General);
  EXPECT_NEAR(steady.GetSoundPowerLevel(60, dense, S, 0), 99.14, 0.005);
  EXPECT_NEAR(steady.GetSoundPowerLevel(30, dense, S, 0), 93.86, 0.005);
  // Porous at 3 years: 30 lg 50 + 50.5 + 3.6 lg 4 = 50.97 + 50.5 + 2.17 = 103.64.
  EXPECT_NEAR(steady.GetSoundPowerLevel(50, porous, L, 1), 103.64, 0.005);
}

// Pavement kind 7 has no equation, so the steady and decelerating states, whose fallback still
// needs a pavement table, throw the text given below.
TEST(SoundPower, NoEquationEvenAfterTheFallbackThrows) {
  const CString undefined = u"走行区間パワーレベル未定義";
  const CRoad unknownPavement = MakeRoad(7, General);
  for (int state : {Steady, Decel}) {
    const CRunningSection s = MakePowerSection(state, ETrafficType::General);
    // ThrownText runs the call and returns what it threw, so the message itself is compared and
    // not just the throw.
    EXPECT_EQ(ThrownText([&] { s.GetSoundPowerLevel(50, unknownPavement, S, 0); }), undefined) << state;
  }
  // A fallback copy does not fall back again.
  CRunningSection copy = MakePowerSection(Steady, ETrafficType::General);
  // With the fallback flag already set, dense steady at 30 km/h is out of range and must throw
  // rather than fall back a second time.
  copy.m_bFallback = 1;
  EXPECT_THROW(copy.GetSoundPowerLevel(30, MakeRoad(Dense, General), S, 0), CString);
  // The non-steady equation holds for every pavement; an accelerating
  // section on any pavement other than dense is computed as porous.
  EXPECT_NEAR(MakePowerSection(NonSteady, ETrafficType::General).GetSoundPowerLevel(50, unknownPavement, S, 0),
              10 * lg(50) + 81.4, kTol);
  // Accelerating at 70 on the unknown pavement gives the porous toll-gate equation, 10 lg 70 +
  // 79.2 + 1.5 lg 2.
  EXPECT_NEAR(MakePowerSection(Accel, ETrafficType::General).GetSoundPowerLevel(70, unknownPavement, S, 0),
              10 * lg(70) + 79.2 + 1.5 * lg(2), kTol);
}

// IsSpeedApplicable takes the speed by reference. It says whether the steady-type equation covers
// this speed and may replace the speed with the one the equation runs at. For example, on the
// roundabout ring, 90 is accepted and becomes 20. Decelerating at 5 and accelerating at 0.5 both
// become 10.
TEST(SoundPower, SteadyTypeApplicability) {
  struct Case {
    int state, trafficType, roadKind, pavement;
    double V;
    bool applies;
    double speedUsed;
  } cases[] = {
      {Steady, ETrafficType::TollGateIcEtc, General, Dense, 30, true, 30},
      {Steady, ETrafficType::TollGateIcEtc, General, Dense, 31, false, 31},
      {Steady, ETrafficType::RoundaboutRing, General, Porous, 90, true, 20},
      {Steady, ETrafficType::RoundaboutEntryExit, General, Dense, 19.9, false, 19.9},
      {Steady, ETrafficType::General, General, Dense, 140, true, 140},
      {Steady, ETrafficType::General, General, Porous, 80, true, 80},
      {Steady, ETrafficType::General, General, TwoLayer, 81, false, 81},
      {Steady, ETrafficType::General, Motorway, Porous, 59, false, 59},
      {Steady, ETrafficType::General, General, HP2, 80, false, 80},
      {Steady, ETrafficType::General, Motorway, HP2, 59, false, 59},
      {Steady, ETrafficType::InterchangeJunction, Motorway, HP2, 60, true, 60},
      {NonSteady, ETrafficType::General, General, Dense, 50, false, 50},
      {Decel, ETrafficType::InterchangeJunction, General, Dense, 5, true, 10},
      {Decel, ETrafficType::General, General, Dense, 50, false, 50},
      {Decel, ETrafficType::TollGateMainEtc, General, HP2, 50, false, 50},
      {Accel, ETrafficType::TollGateGeneralLane, General, Dense, 0.5, true, 10},
      {Accel, ETrafficType::TollGateGeneralLane, General, Dense, 79, false, 79},
      {Accel, ETrafficType::TollGateGeneralLane, General, Dense, 80, true, 80},
      {Accel, ETrafficType::InterchangeJunction, General, Porous, 60, true, 60},
      {Accel, ETrafficType::General, General, Dense, 100, false, 100},
      {Steady, ETrafficType::General, General, EPavementKind::ElevatedStructure, 60, false, 60},
  };
  // Each case builds a fresh section, so no state carries over from the previous row.
  for (const Case& c : cases) {
    const CRunningSection s = MakePowerSection(c.state, c.trafficType);
    // The speed is copied because the call may overwrite it, and speedUsed is then checked against
    // that copy.
    double V = c.V;
    EXPECT_EQ(s.IsSpeedApplicable(c.roadKind, c.pavement, V), c.applies)
        << c.state << " " << c.trafficType << " " << c.roadKind << " " << c.pavement << " " << c.V;
    // Checked even when the speed is not applicable, which shows that a rejected speed comes back
    // unchanged.
    EXPECT_EQ(V, c.speedUsed) << c.state << " " << c.trafficType << " " << c.V;
  }
}

// A ground line along x: stations 0..100.4 rise 9 m (9 %), 100.4..200.8 fall
// 9 m, 200.8..300.9 rise 3 m (3 %). One dense general road; its lane has a
// steady general section over 0..400 with the gradient correction on.
class PowerAtStation : public ::testing::Test {
 protected:
  // The section is stretched to 400 so that every tested station, including 350 past the ground
  // line, lies inside it. The gradient correction is switched on for the section only.
  PowerAtStation() {
    CTrafficLane lane;
    lane.m_dStart = 0;
    lane.m_dEnd = 300;
    CRunningSection s = MakePowerSection(Steady, ETrafficType::General);
    s.m_dEnd = 400;
    s.m_bGradient = 1;
    lane.m_sections = {s};
    // Ground line points give the 9 % rise, 9 % fall and 3 % rise described above the fixture. The
    // road is dense and general, so the base level matches MakeRoad(Dense, General).
    model = MakeOneLaneModel({{0, 0, 0}, {100, 0, 9}, {200, 0, 0}, {300, 0, 3}}, MakeRoad(Dense, General), lane);
  }
  // Every test edits this single lane in place, so changes to its direction or sections apply only
  // within the test that makes them.
  CTrafficLane& Lane() { return OnlyLane(model); }
  CRoadTrafficNoise model;
};

// Only the large and bus classes going uphill get a correction. Direction 0 runs the ground line
// backwards, so the falling stretch at 150 counts as uphill.
TEST_F(PowerAtStation, GradientCorrectionOfHeavyVehiclesUphill) {
  // dLgrad = 0.14 i + 0.05 i^2 with i capped by speed.
  struct Case {
    int direction, vehicleClass;
    double station, V, dLgrad;
  } cases[] = {
      {1, L, 50, 45, 0.14 * 6 + 0.05 * 36},   // 9 % capped at 6: 2.64 dB
      {1, B, 50, 40, 0.14 * 7 + 0.05 * 49},   // capped at 7
      {1, L, 50, 60, 0.14 * 5 + 0.05 * 25},   // capped at 5
      {1, L, 50, 80, 0.14 * 4 + 0.05 * 16},   // capped at 4
      {1, L, 50, 100, 0.14 * 3 + 0.05 * 9},   // capped at 3
      {1, L, 50, 120, 0.14 * 2 + 0.05 * 4},   // capped at 2
      // Each cap holds up to its speed and gives way just above it.
      {1, L, 50, 40.01, 0.14 * 6 + 0.05 * 36},
      {1, L, 50, 50, 0.14 * 6 + 0.05 * 36},
      {1, L, 50, 50.01, 0.14 * 5 + 0.05 * 25},
      {1, L, 50, 60.01, 0.14 * 4 + 0.05 * 16},
      {1, L, 50, 80.01, 0.14 * 3 + 0.05 * 9},
      {1, L, 50, 100.01, 0.14 * 2 + 0.05 * 4},
      {1, L, 250, 45, 0.14 * 3 + 0.05 * 9},   // 3 %, below the cap
      {1, L, 150, 45, 0},                      // downhill
      {0, L, 150, 45, 0.14 * 6 + 0.05 * 36},  // downhill forward is uphill in reverse
      {0, L, 50, 45, 0},
      {1, S, 50, 45, 0},  // small vehicles never
      {1, M, 50, 45, 0},
      {1, L, 350, 45, 0},  // beyond the ground line: no segment
  };
  for (const Case& c : cases) {
    Lane().m_nDirection = c.direction;
    // Starting at -1 shows the call writes the correction even when it is 0.
    double dLgrad = -1;
    const double LWA = Lane().GetSoundPowerAt(c.station, c.V, model.m_groundLines[0], OnlyRoad(model), c.vehicleClass, dLgrad);
    EXPECT_NEAR(dLgrad, c.dLgrad, kTol) << c.station << " " << c.V << " " << c.direction << " " << c.vehicleClass;
    // The returned level equals the plain section level, so the gradient correction is reported
    // separately and never added in.
    EXPECT_NEAR(LWA, MakePowerSection(Steady, ETrafficType::General).GetSoundPowerLevel(c.V, MakeRoad(Dense, General),
                                                                                   c.vehicleClass, 0),
                kTol);
  }
  double dLgrad;
  Lane().m_nDirection = 1;
  Lane().GetSoundPowerAt(50, 45, model.m_groundLines[0], OnlyRoad(model), L, dLgrad);
  // Worked value for 9 % capped at 6 at 45 km/h: 0.14 × 6 + 0.05 × 36 = 0.84 + 1.8 = 2.64 dB.
  EXPECT_NEAR(dLgrad, 2.64, 1e-12);
}

// The cap follows the speed the caller passed, not the speed the equation chose, whether that was
// chosen by a traffic type or by the fallback.
TEST_F(PowerAtStation, GradientCapTakesTheSpeedPassedIn) {
  // On the roundabout ring the equation runs at 20 km/h; the cap still
  // takes 45 km/h (6), not 20 (7, 3.43 dB).
  Lane().m_sections[0].m_nTrafficType = ETrafficType::RoundaboutRing;
  double dLgrad = -1;
  EXPECT_NEAR(Lane().GetSoundPowerAt(50, 45, model.m_groundLines[0], OnlyRoad(model), L, dLgrad), 30 * lg(20) + 53.2, kTol);
  EXPECT_NEAR(dLgrad, 2.64, 1e-12);
  // So does the fallback, which computes a dense steady section at 40.
  Lane().m_sections[0].m_nTrafficType = ETrafficType::General;
  // At 30 km/h the dense steady range falls back to 40 for the level, while the cap uses 30, which
  // gives 7: 0.98 + 2.45 = 3.43 dB.
  EXPECT_NEAR(Lane().GetSoundPowerAt(50, 30, model.m_groundLines[0], OnlyRoad(model), L, dLgrad), 30 * lg(40) + 53.2, kTol);
  EXPECT_NEAR(dLgrad, 0.14 * 7 + 0.05 * 49, kTol);
  // 45 km/h passed in, 60 used by the fallback on a porous motorway: cap 6.
  model.m_groundLines[0].m_roads[0].m_nPavement = Porous;
  model.m_groundLines[0].m_roads[0].m_nRoadKind = Motorway;
  Lane().GetSoundPowerAt(50, 45, model.m_groundLines[0], OnlyRoad(model), L, dLgrad);
  EXPECT_NEAR(dLgrad, 2.64, 1e-12);
}

// A station outside every section still gets a level, from a default steady general section with
// no gradient correction. A signal section returns only the marker.
TEST_F(PowerAtStation, OutsideEverySectionAndInSignalSections) {
  double dLgrad = -1;
  // Beyond the section a default steady section in general traffic, without
  // the gradient correction.
  Lane().m_sections[0].m_dEnd = 20;
  // The section now ends at 20, so station 50 uses the default: 30 lg 50 + 53.2 for class L, with
  // dLgrad 0.
  EXPECT_NEAR(Lane().GetSoundPowerAt(50, 50, model.m_groundLines[0], OnlyRoad(model), L, dLgrad), 30 * lg(50) + 53.2, kTol);
  EXPECT_EQ(dLgrad, 0);
  // A signal section gives the signal marker and no correction.
  Lane().m_sections[0].m_dEnd = 400;
  Lane().m_sections[0].m_nTrafficType = ETrafficType::SignalSimplified;
  // The marker is compared exactly, since no equation produces it.
  EXPECT_EQ(Lane().GetSoundPowerAt(50, 50, model.m_groundLines[0], OnlyRoad(model), L, dLgrad), kPowerBySignalMethod);
  EXPECT_EQ(dLgrad, 0);
}

// Sections can overlap, and FindSection returns the index of the first one in vector order that
// holds the station, or -1 when none does.
TEST_F(PowerAtStation, FirstSectionHoldingTheStationInStoredOrderWins) {
  CRunningSection nonSteady = MakePowerSection(NonSteady, ETrafficType::General);
  nonSteady.m_dStart = 60;  // stored backwards, counted either way
  nonSteady.m_dEnd = 40;
  Lane().m_sections.insert(Lane().m_sections.begin(), nonSteady);
  EXPECT_EQ(Lane().FindSection(40), 0);
  EXPECT_EQ(Lane().FindSection(60), 0);
  // 60.5 lies past the reversed 40..60 section, so the original section, now at index 1, holds it.
  EXPECT_EQ(Lane().FindSection(60.5), 1);
  EXPECT_EQ(Lane().FindSection(-1), -1);
  double dLgrad;
  // Station 50 lies in both sections. The non-steady one comes first, giving 10 lg 50 + 81.4
  // instead of the steady equation.
  EXPECT_NEAR(Lane().GetSoundPowerAt(50, 50, model.m_groundLines[0], OnlyRoad(model), S, dLgrad), 10 * lg(50) + 81.4, kTol);
}

}  // namespace
