// The road level from unit patterns and the point level from the roads,
// with the source levels of a fake port.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "calc/BreakdownCapture.h"
#include "calc/FakeSourceLevels.h"
#include "calc/emission/March.h"
#include "model/ElevatedBridge.h"
#include "model/Enums.h"
#include "model/GroundLine.h"
#include "model/PredictivePoint.h"
#include "model/Road.h"
#include "model/RoadTrafficNoise.h"
#include "model/TrafficLane.h"
#include "platform/core/Format.h"
#include "platform/core/LongJob.h"
#include "support/Cp932Text.h"
#include "support/RecordingJobSink.h"
#include "support/ScriptedUiPort.h"
#include "support/TempDir.h"

namespace {

double lg(double x) { return std::log10(x); }

TEST(ExposureLevel, TenDecibelRuleAndTimeStep) {
  struct Case {
    std::vector<double> pattern;
    double dt, LAE;
  } cases[] = {
      // 59.9 lies below the 10-dB limit, 60 does not.
      {{70, 65, 60, 59.9}, 0.5, 10 * lg(0.5 * (1e7 + std::pow(10, 6.5) + 1e6))},  // 68.501
      {{60}, 1, 60},
      {{60, 60, 60, 60}, 0.25, 60},
      {{40, 55, 45.1, 45}, 2, 10 * lg(2 * (std::pow(10, 5.5) + std::pow(10, 4.51) + std::pow(10, 4.5)))},
      {{}, 0.5, kNoSoundLevel},
  };
  for (const Case& c : cases) EXPECT_NEAR(GetExposureLevel(c.pattern, c.dt), c.LAE, 1e-9);
  EXPECT_NEAR(GetExposureLevel({70, 65, 60, 59.9}, 0.5), 68.5, 0.05);
}

CTrafficLane MakeLane(double start, double end, double speed) {
  CTrafficLane lane;
  lane.m_dStart = start;
  lane.m_dEnd = end;
  lane.m_dSpeed = speed;
  for (int& n : lane.m_nVolume) n = 0;
  return lane;
}

// One ground line along x at height 0 and one road on it; the point stands
// 20 m off the road at x = 5.
class PointLevel : public ::testing::Test {
 protected:
  PointLevel() {
    CGroundLine g;
    g.m_polyline.m_points = {{0, 0, 0}, {1000, 0, 0}};
    g.m_roads.resize(1);
    model.m_groundLines = {g};
    point.m_ptPosition = {5, 20, 1.2};
  }
  CRoad& Road() { return model.m_groundLines[0].m_roads[0]; }

  CRoadTrafficNoise model;
  CPredictivePoint point;
};

TEST_F(PointLevel, BreakdownOfLanesAndVirtualLanes) {
  // Lane 1, 0 ... 10 m at 36 km/h, gives two sources of 60 dB: LAE = 10
  // lg(2 * 0.5 * 10^6) = 60.0; 1800 small vehicles an hour make LAeq =
  // 60 + 10 lg 0.5 = 57.0; the medium class with no vehicles shows
  // -130.0. Lane 2 lies beyond the effective distance: an empty pattern
  // and no LAE line. The virtual lane at 40 km/h gives two sources on its
  // 10 m (2.78 and 8.33 m), LAE 60.0 and with 100 large vehicles LAeq = 60
  // + 10 lg(100/3600) = 44.4. The road: 10 lg(10^6 * 1900/3600) = 57.2.
  CTrafficLane near = MakeLane(0, 10, 36);
  near.m_nVolume[EVehicleClass::Small] = 1800;
  near.m_bOutput[EVehicleClass::Small] = near.m_bOutput[EVehicleClass::Medium] = 1;
  CTrafficLane far = MakeLane(500, 510, 36);
  far.m_nVolume[EVehicleClass::Small] = 1000;
  far.m_bOutput[EVehicleClass::Small] = 1;
  CTrafficLane deck = MakeLane(0, 10, 40);
  deck.m_nVolume[EVehicleClass::Large] = 100;
  deck.m_bOutput[EVehicleClass::Large] = 1;
  CElevatedBridge bridge;
  bridge.m_dEnd = 10;
  bridge.m_virtualLanes = {deck};
  Road().m_lanes = {near, far};
  Road().m_bridges = {bridge};

  TestTempDir dir("pointlevel");
  ScriptedUiPort ui;
  const CString path = Utf8ToUtf16((dir / "b.csv").string());
  ui.ExpectSaveFile(path);
  ui.ExpectSaveFile(std::nullopt);
  RecordingJobSink sink;
  model.m_calcInfo.m_nMode = EPredictionMode::Multiple;
  model.m_calcInfo.m_points = {point};
  model.PrepareToStart(&sink, &ui);
  FakeSourceLevelFactory levels(ConstantLevel(60));
  EXPECT_EQ(model.Run(levels), 1);
  EXPECT_EQ(sink.Statuses(), std::vector<int>{static_cast<int>(ELongJobStatus::Succeeded)});

  const std::string expected =
      "★予測点[1/1], X[m]→, 5.000, Y[m]→, 20.000, Z[m]→, 1.200"
      "\r\n , ◆地表線No.1_道路No.1"
      "\r\n , , ■車線No.1の計算"
      "\r\n , , , ▲車線No.1_小型車, ユニットパターンLA[dB], 60.0, 60.0"
      "\r\n , , , ▲車線No.1_中型車, ユニットパターンLA[dB], 60.0, 60.0"
      "\r\n , , , ▲車線No.1_小型車, 単発騒音暴露レベルLAE[dB]→, 60.0, 等価騒音レベルLAeq[dB]→, 57.0, "
      "交通量[台/h]→, 1800"
      "\r\n , , , ▲車線No.1_中型車, 単発騒音暴露レベルLAE[dB]→, 60.0, 等価騒音レベルLAeq[dB]→, -130.0, "
      "交通量[台/h]→, 0"
      "\r\n , , ■車線No.2の計算"
      "\r\n , , , ▲車線No.2_小型車, ユニットパターンLA[dB]はゼロ件です"
      "\r\n , , ■高架No.1_仮想車線No.1"
      "\r\n , , , ▲高架No.1_仮想車線No.1, ユニットパターンLA[dB], 60.0, 60.0"
      "\r\n , , , ▲高架No.1_仮想車線No.1, 単発騒音暴露レベルLAE[dB]→, 60.0, 等価騒音レベルLAeq[dB]→, 44.4, "
      "大型車類交通量[台/h]→, 100, 大型車走行速度[km/h]→, 40.0"
      "\r\n , , ■地表線No.1_道路No.1, 等価騒音レベルLAeqT[dB]→, 57.2"
      "\r\n , ◆予測点[1/1], 等価騒音レベルLAeqT[dB]→, 57.2";
  EXPECT_EQ(ReadBytes((dir / "b.csv").string()), ToCp932(expected));
  EXPECT_NEAR(model.m_calcInfo.m_points[0].m_result.m_dValue, 60 + 10 * lg(1900.0 / 3600), 1e-9);
  // Sources: 2 of the small class on lane 1 and 2 of the medium class,
  // which has no vehicles but its lines; the classes neither with vehicles
  // nor selected none; none on lane 2; 2 on the deck.
  EXPECT_EQ(levels.sources, 6);
}

TEST_F(PointLevel, TargetTimeCancelsOut) {
  // LAeq,T = 10 lg((1/T) * 10^(LAE/10) * N T / 3600) for any T.
  CTrafficLane lane = MakeLane(0, 10, 36);
  lane.m_nVolume[EVehicleClass::Large] = 360;
  Road().m_lanes = {lane};
  for (double T : {600.0, 3600.0, 86400.0}) {
    model.m_dTargetTime = T;
    FakeSourceLevelFactory levels(ConstantLevel(70));
    EXPECT_NEAR(model.CalcPointLevel(point, levels), 70 + 10 * lg(360.0 / 3600), 1e-9) << T;
  }
}

TEST_F(PointLevel, SilentRoadsStillCountAtThePoint) {
  FakeSourceLevelFactory levels(ConstantLevel(60));
  // A road without lanes gives no sound; two such roads -130 + 10 lg 2.
  EXPECT_EQ(Road().CalcLevel(point, model, *levels.MakePort(model, Road(), point)), kNoSoundLevel);
  model.m_groundLines[0].m_roads.resize(2);
  const double L = model.CalcPointLevel(point, levels);
  EXPECT_NEAR(L, kNoSoundLevel + 10 * lg(2), 1e-9);
  EXPECT_EQ(Format(u"%.1f", L), u"-127.0");

  // No road at all: nothing summed.
  model.m_groundLines[0].m_roads.clear();
  EXPECT_EQ(model.CalcPointLevel(point, levels), kNoSoundLevel);
}

TEST_F(PointLevel, AClassWithoutVehiclesAddsNothing) {
  // Only the class with vehicles is marched, and only it adds.
  CTrafficLane lane = MakeLane(0, 10, 36);
  lane.m_nVolume[EVehicleClass::TwoWheeler] = 3600;
  Road().m_lanes = {lane};
  FakeSourceLevelFactory levels(ConstantLevel(55));
  EXPECT_NEAR(model.CalcPointLevel(point, levels), 55, 1e-9);
  EXPECT_EQ(levels.sources, 2);
  EXPECT_EQ(point.m_nCurGroundLine, 0);
  EXPECT_EQ(point.m_nCurRoad, 0);
  EXPECT_EQ(point.m_nCurLane, 0);
  EXPECT_EQ(point.m_nCurBridge, -1);
}

TEST_F(PointLevel, APointThatIsNoReceiverGetsNoSoundAndOneLine) {
  Road().m_lanes = {MakeLane(0, 10, 36)};
  point.m_ptPosition.z = -1;  // under the ground
  breakdown_capture::Capture capture(point, 1, &model);
  point.m_bBreakdownOutput = 0;
  FakeSourceLevelFactory levels(ConstantLevel(60));
  EXPECT_EQ(model.CalcPointLevel(point, levels), kNoSoundLevel);
  EXPECT_EQ(levels.ports, 0);
  EXPECT_EQ(capture.Bytes(), ToCp932("\r\n , ◆予測点位置が予測対象外（地下,建物内,トンネル内,半地下道路内）です"));
}

}  // namespace
