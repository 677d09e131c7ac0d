#include <gtest/gtest.h>

#include <initializer_list>

#include "calc/EmissionScene.h"
#include "ThrownText.h"
#include "model/Enums.h"
#include "model/RunningSection.h"
#include "model/TrafficLane.h"
#include "platform/core/Text.h"

namespace {

constexpr double kTol = 1e-9;

// Where a vehicle is t seconds in, and at what speed [km/h].
struct Place {
  double t, distance, speed;
};

// Small vehicles on a forward lane of the two-class scheme.
void ExpectPlaces(CRunningSection& s, std::initializer_list<Place> places) {
  for (const Place& c : places) {
    double speed = -1;
    EXPECT_NEAR(s.GetPositionAtTime(c.t, EVehicleClass::Small, 0, 0, 1, speed), c.distance, kTol) << c.t;
    EXPECT_NEAR(speed, c.speed, kTol) << c.t;
  }
}

// Here the distance is the station.
void ExpectStations(CTrafficLane& lane, std::initializer_list<Place> places) {
  for (const Place& c : places) {
    double speed = -1;
    EXPECT_NEAR(lane.GetStationAtTime(c.t, EVehicleClass::Small, speed), c.distance, kTol) << c.t;
    EXPECT_NEAR(speed, c.speed, kTol) << c.t;
  }
}

TEST(LaneKinematics, LaneWithoutSectionsRunsAtItsSpeedInBothDirections) {
  // 36 km/h = 10 m/s on the lane 20..120: 2.5 m after 0.25 s, and 102.5 m
  // after 10.25 s, which is 2.5 m beyond the far end.
  struct Case {
    int direction;
    double t, station;
  } cases[] = {{1, 0.25, 22.5}, {1, 10.25, 122.5}, {0, 0.25, 117.5}, {0, 10.25, 17.5}};
  for (const Case& c : cases) {
    CTrafficLane lane;
    lane.m_dStart = 20;
    lane.m_dEnd = 120;
    lane.m_dSpeed = 36;
    lane.m_nDirection = c.direction;
    double speed = -1;
    EXPECT_NEAR(lane.GetStationAtTime(c.t, EVehicleClass::Small, speed), c.station, kTol) << c.direction << " " << c.t;
    EXPECT_EQ(speed, 36);
  }
}

// Decelerating 100 m from 36 to 0 km/h, Small in general traffic
// (a = -1.0 m/s^2): tau = 10 s, s = -1 * 100 / 2 + 10 * 10 = 50 m, so the
// vehicle cruises 50 m (5 s) and brakes over the last 50 m.
TEST(LaneKinematics, DeceleratingSectionCruisesThenBrakesAndStands) {
  CRunningSection s = MakeSection(300, 400, ERunningState::Decelerating, ETrafficType::General, 36, 0);
  s.m_dStopTime = 4;
  EXPECT_NEAR(s.GetTravelTime(EVehicleClass::Small, 0, 0, 1), 5 + 10 + 4, kTol);

  ExpectPlaces(s, {
      {3, 30, 36},                       // cruising at the start speed, given in km/h
      {7, 50 + 20 - 2, (10 - 2) * 3.6},  // braking for 2 s: 50 + 10 * 2 - 2^2 / 2
      {16, 100, 0},                      // standing at the end during the stop time
  });
}

TEST(LaneKinematics, DeceleratingSectionEndingAboveZeroNeverStands) {
  // 300 m from 72 to 36 km/h, Small in general traffic (a = -1.0 m/s^2):
  // tau = 10 s, s = -1 * 100 / 2 + 20 * 10 = 150 m, so the vehicle cruises
  // 150 m (7.5 s) and brakes over the last 150 m. It does not come to a
  // halt, so its stop time of 30 s plays no part: 17.5 s.
  CRunningSection s = MakeSection(100, 400, ERunningState::Decelerating, ETrafficType::General, 72, 36);
  s.m_dStopTime = 30;
  EXPECT_NEAR(s.GetTravelTime(EVehicleClass::Small, 0, 0, 1), 7.5 + 10, kTol);

  // On a lane 0..500 at 36 km/h the section is entered after 10 s and left
  // after 27.5 s, at 400 m.
  CTrafficLane lane;
  lane.m_dStart = 0;
  lane.m_dEnd = 500;
  lane.m_dSpeed = 36;
  lane.m_sections = {s};
  ExpectStations(lane, {
      {22.5, 100 + 150 + 20 * 5 - 25.0 / 2, (20 - 5) * 3.6},  // braking for 5 s
      {30, 400 + 2.5 * 10, 36},                              // on at the lane's speed
  });
}

TEST(LaneKinematics, DeceleratingCruiseSpeedIsInKilometresPerHour) {
  // 200 m from 60 to 30 km/h: v = 16.67 m/s, tau = 8.33 s, s = 104.17 m, so
  // it cruises for 5.75 s; at 2 s it is 33.33 m in at 60 km/h, not 16.67.
  CRunningSection s = MakeSection(0, 200, ERunningState::Decelerating, ETrafficType::General, 60, 30);
  double speed = -1;
  EXPECT_NEAR(s.GetPositionAtTime(2, EVehicleClass::Small, 0, 0, 1, speed), 2 * 60 / 3.6, kTol);
  EXPECT_EQ(speed, 60);
}

TEST(LaneKinematics, AcceleratingSectionAcceleratesThenCruises) {
  // 100 m from 0 to 36 km/h, Small in general traffic (a = 1.8 m/s^2):
  // tau = 10 / 1.8 = 5.556 s, s = 1.8 * tau^2 / 2 = 27.78 m; then 72.22 m at
  // 10 m/s: travel time 7.222 + 5.556 = 12.778 s.
  CRunningSection s = MakeSection(0, 100, ERunningState::Accelerating, ETrafficType::General, 0, 36);
  const double tau = 10 / 1.8, dist = 1.8 * tau * tau / 2;
  EXPECT_NEAR(s.GetTravelTime(EVehicleClass::Small, 0, 0, 1), (100 - dist) / 10 + tau, kTol);
  ExpectPlaces(s, {
      {2, 1.8 * 4 / 2, 1.8 * 2 * 3.6},   // accelerating
      {10, dist + (10 - tau) * 10, 36},  // cruising at the end speed
      {13, 100, 36},                     // past its end
  });
}

TEST(LaneKinematics, SectionTooShortForItsSpeedsThrowsItsLengthText) {
  // 36 -> 0 km/h needs 50 m (above); 0 -> 36 km/h needs 27.78 m.
  CRunningSection braking = MakeSection(0, 40, ERunningState::Decelerating, ETrafficType::General, 36, 0);
  CRunningSection pulling = MakeSection(0, 20, ERunningState::Accelerating, ETrafficType::General, 0, 36);
  const CString decel = u"減速走行長さ不足（初速度[km/h]から終速度[km/h]になるまでの距離不足）";
  const CString accel = u"加速走行長さ不足（初速度[km/h]から終速度[km/h]になるまでの距離不足）";
  double speed;
  EXPECT_EQ(ThrownText([&] { braking.GetTravelTime(EVehicleClass::Small, 0, 0, 1); }), decel);
  EXPECT_EQ(ThrownText([&] { braking.GetPositionAtTime(1, EVehicleClass::Small, 0, 0, 1, speed); }), decel);
  EXPECT_EQ(ThrownText([&] { pulling.GetTravelTime(EVehicleClass::Small, 0, 0, 1); }), accel);
  EXPECT_EQ(ThrownText([&] { pulling.GetPositionAtTime(1, EVehicleClass::Small, 0, 0, 1, speed); }), accel);
}

TEST(LaneKinematics, AccelerationTable) {
  constexpr int D = ERunningState::Decelerating, A = ERunningState::Accelerating;
  struct Case {
    int state, trafficType, vehicleClass, fourClass;
    double a;
  } cases[] = {
      {D, ETrafficType::TollGateMainEtc, EVehicleClass::Medium, 0, -1.4},
      {D, ETrafficType::TollGateMainEtc, EVehicleClass::Large, 1, -1.1},
      {D, ETrafficType::TollGateMainEtc, EVehicleClass::Large, 0, -1.2},
      {D, ETrafficType::TollGateIcEtc, EVehicleClass::TwoWheeler, 0, -1.1},
      {D, ETrafficType::RoundaboutEntryExit, EVehicleClass::LargeBus, 1, -1.3},
      {D, ETrafficType::SignalSimplified, EVehicleClass::Small, 0, -1.3},
      {D, ETrafficType::General, EVehicleClass::LargeBus, 1, -0.8},
      {D, ETrafficType::RoundaboutRing, EVehicleClass::LargeBus, 0, -1.3},
      {D, 99, EVehicleClass::Medium, 0, -1.3},
      {D, ETrafficType::TollGateMainEtc, 7, 0, -1.5},  // a class outside the five: Small
      {A, ETrafficType::TollGateMainEtc, EVehicleClass::Large, 0, 0.9},
      {A, ETrafficType::TollGateIcEtc, EVehicleClass::Medium, 1, 0.7},
      {A, ETrafficType::TollGateIcEtc, EVehicleClass::Large, 1, 0.6},
      {A, ETrafficType::InterchangeJunction, EVehicleClass::Small, 0, 0.4},
      {A, ETrafficType::SignalPractical, EVehicleClass::LargeBus, 1, 1.0},
      {A, ETrafficType::TollGateGeneralLane, EVehicleClass::TwoWheeler, 0, 1.8},
      {A, ETrafficType::General, EVehicleClass::Large, 1, 1.1},
      {A, ETrafficType::General, EVehicleClass::Large, 0, 1.2},
      {9, ETrafficType::General, EVehicleClass::Medium, 0, 1.3},  // any other state as accelerating
  };
  for (const Case& c : cases) {
    CRunningSection s = MakeSection(0, 100, c.state, c.trafficType, 36, 36);
    EXPECT_EQ(s.GetAcceleration(c.vehicleClass, c.fourClass), c.a)
        << c.state << " " << c.trafficType << " " << c.vehicleClass << " " << c.fourClass;
  }
}

TEST(LaneKinematics, MediumVolumeChoosesTheHeavyVehicleColumn) {
  // Large, decelerating 36 -> 0 km/h over 100 m in general traffic. Without
  // a medium volume (two classes) a = -1.3: s = 38.46 m, cruise 6.15 s, so
  // at 5 s it still cruises at 36 km/h. With one (four classes) a = -0.8:
  // s = 62.5 m, cruise 3.75 s, so at 5 s it has braked 1.25 s: 32.4 km/h.
  for (int medium : {0, 100}) {
    CTrafficLane lane;
    lane.m_dStart = 0;
    lane.m_dEnd = 200;
    lane.m_nVolume[EVehicleClass::Medium] = medium;
    lane.m_sections = {MakeSection(0, 100, ERunningState::Decelerating, ETrafficType::General, 36, 0)};
    double speed = -1;
    const double station = lane.GetStationAtTime(5, EVehicleClass::Large, speed);
    EXPECT_NEAR(station, medium ? 37.5 + 12.5 - 0.8 * 1.25 * 1.25 / 2 : 50, kTol) << medium;
    EXPECT_NEAR(speed, medium ? 32.4 : 36, kTol) << medium;
  }
}

// Lane 0..300 at 36 km/h: a gap of 100 m, decelerating 100..200 from 36 to
// 0 km/h with 4 s standing (19 s, above), a gap of 50 m, steady 250..300 at
// 72 km/h (2.5 s).
class LaneWithSections : public ::testing::Test {
 protected:
  LaneWithSections() {
    lane.m_dStart = 0;
    lane.m_dEnd = 300;
    lane.m_dSpeed = 36;
    CRunningSection braking = MakeSection(100, 200, ERunningState::Decelerating, ETrafficType::General, 36, 0);
    braking.m_dStopTime = 4;
    lane.m_sections = {braking, MakeSection(250, 300, ERunningState::Steady, ETrafficType::General, 72, 72)};
  }
  CTrafficLane lane;
};

TEST_F(LaneWithSections, ForwardVisitsTheSectionsInStoredOrder) {
  ExpectStations(lane, {
      {5, 50, 36},      // in the first gap
      {12, 120, 36},    // 10 s gap, then 2 s of cruise
      {17, 168, 28.8},  // 7 s into the section: braking
      {27, 200, 0},     // standing at its end
      {31, 220, 36},    // 29 s through, 2 s into the second gap
      {36, 290, 72},    // 34 s through, 2 s at 20 m/s
      {38, 315, 36},    // 36.5 s through, 1.5 s beyond the lane
  });
}

TEST_F(LaneWithSections, ReverseVisitsTheLastSectionFirst) {
  lane.m_nDirection = ELaneDirection::Reverse;
  ExpectStations(lane, {
      {1, 280, 72},            // the steady section, entered at 300
      {3.5, 240, 36},          // 2.5 s through it, 1 s of the gap down to 200
      {14.5, 200 - 68, 28.8},  // 7 s into the decelerating section
      {28.5, 100 - 20, 36},    // 26.5 s through, below it at the lane's speed
  });
}

TEST(LaneKinematics, SignalSectionsProgressEvenlyAndKeepTheTimeInside) {
  // Practical: 200 m with the stop line at 150, 36 km/h, red 48 s. Every
  // queued vehicle drives 200 - 38.46 - 50 m at 10 m/s, brakes 7.69 s,
  // waits 48 s and pulls away 10 s: 76.85 s, spread evenly over 200 m.
  CTrafficLane lane;
  lane.m_dStart = 0;
  lane.m_dEnd = 300;
  lane.m_dSpeed = 36;
  CRunningSection practical = MakeSection(0, 200, ERunningState::Steady, ETrafficType::SignalPractical, 36, 36);
  practical.m_dStopLine = 150;
  lane.m_sections = {practical};
  const double T = (200 - 100 / 2.6 - 50) / 10 + 10 / 1.3 + 48 + 10;
  double speed = -1;
  std::vector<double> sectionTimes(1, -1.0);
  EXPECT_NEAR(lane.GetStationAtTime(T / 2, EVehicleClass::Large, speed, &sectionTimes), 100, 1e-6);
  EXPECT_EQ(speed, 36);
  EXPECT_NEAR(sectionTimes[0], T / 2, 1e-9);
  EXPECT_NEAR(lane.GetStationAtTime(T + 3, EVehicleClass::Large, speed), 230, 1e-6);

  // Simplified: at the approach speed, never beyond the section's end.
  CRunningSection simplified = MakeSection(0, 200, ERunningState::Steady, ETrafficType::SignalSimplified, 36, 36);
  double timeInSection = -1;
  EXPECT_NEAR(simplified.GetPositionAtTime(7, EVehicleClass::Small, 0, 0, 1, speed, &timeInSection), 70, kTol);
  EXPECT_EQ(timeInSection, 7);
  EXPECT_EQ(simplified.GetPositionAtTime(25, EVehicleClass::Small, 0, 0, 1, speed), 200);
  EXPECT_NEAR(simplified.GetTravelTime(EVehicleClass::Small, 0, 0, 1), 20, kTol);
}

TEST(LaneKinematics, HeavyVehicleShareAndFourClassFlag) {
  CTrafficLane lane;  // 1000, 0, 300, 50, 10
  EXPECT_NEAR(lane.GetHeavyVehicleShare(), 310.0 / 1360.0, 1e-15);
  EXPECT_EQ(lane.IsFourClass(), 0);
  lane.m_nVolume[EVehicleClass::Medium] = 40;
  EXPECT_NEAR(lane.GetHeavyVehicleShare(), 350.0 / 1400.0, 1e-15);
  EXPECT_EQ(lane.IsFourClass(), 1);
  // A lane without vehicles has a share of 0, not 0/0.
  for (int& v : lane.m_nVolume) v = 0;
  EXPECT_EQ(lane.GetHeavyVehicleShare(), 0.0);
}

}  // namespace
