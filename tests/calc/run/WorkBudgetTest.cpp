// The work budget of a run: the source positions counted for each lane
// against those its march computes, the limits of a lane and of a run with
// the texts that name what goes beyond them, absurd values from a file, and
// the refusal of the run before it asks for any file.

#include "calc/run/WorkBudget.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "calc/EmissionScene.h"
#include "calc/FakeSourceLevels.h"
#include "calc/emission/Emission.h"
#include "calc/emission/SourceLevels.h"
#include "model/ElevatedBridge.h"
#include "model/Enums.h"
#include "model/GroundLine.h"
#include "model/PredictivePoint.h"
#include "model/Road.h"
#include "model/RoadTrafficNoise.h"
#include "model/RunningSection.h"
#include "model/TrafficLane.h"
#include "platform/core/LongJob.h"
#include "platform/core/Text.h"
#include "support/RecordingJobSink.h"
#include "support/ScriptedUiPort.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
const CString kLaneLabel = u"地表線No.1_道路No.1_車線No.1";
const CString kVirtualLabel = u"地表線No.1_道路No.1_高架No.1_仮想車線No.1";

// A lane from station 0 to end at the speed, forward or reverse, with the
// example's mix of classes (medium vehicles among them).
CTrafficLane MakeLane(double end, double speed, int direction = ELaneDirection::Forward) {
  CTrafficLane lane;
  lane.m_dEnd = end;
  lane.m_dSpeed = speed;
  lane.m_nDirection = direction;
  lane.m_nVolume[EVehicleClass::Medium] = 40;
  return lane;
}

// A section where the lane comes to a stop at its end and stands there.
CRunningSection MakeStop(double start, double end, double speed, double stopTime) {
  CRunningSection s = MakeSection(start, end, ERunningState::Decelerating, ETrafficType::General, speed, 0);
  s.m_dStopTime = stopTime;
  return s;
}

// One ground line along x of the length with one road, carrying the lane,
// and, when given, an elevated road over its whole length carrying the
// virtual lane; n listed points beside it.
CRoadTrafficNoise MakeModel(double length, const std::vector<CTrafficLane>& lanes,
                            const std::vector<CTrafficLane>& virtualLanes = {}, int points = 1) {
  CRoad road;
  road.m_lanes = lanes;
  if (!virtualLanes.empty()) {
    CElevatedBridge bridge;
    bridge.m_dEnd = length;
    bridge.m_virtualLanes = virtualLanes;
    road.m_bridges = {bridge};
    road.m_dVerticalOffset = 8;
  }
  CRoadTrafficNoise model;
  model.m_groundLines.resize(1);
  model.m_groundLines[0].m_polyline.m_points = {{0, 0, 0}, {length, 0, 0}};
  model.m_groundLines[0].m_roads = {road};
  model.m_calcInfo.m_nMode = EPredictionMode::Multiple;
  CPredictivePoint point;
  point.m_ptPosition = {length / 2, 20, 1.2};
  model.m_calcInfo.m_points.assign(static_cast<size_t>(points), point);
  return model;
}

// The text CheckWorkBudget throws, or "" when it accepts the model.
std::string BudgetText(const CRoadTrafficNoise& model) {
  try {
    CheckWorkBudget(model);
  } catch (const CString& text) {
    return Utf16ToUtf8(text);
  }
  return "";
}

std::string LaneText(const CString& label, const char* count) {
  return Utf16ToUtf8(label) + "の1予測点あたりの音源位置の数(" + count +
         ")が上限(1e+08)を超えています（走行速度、範囲、ユニットパターン時間間隔、停止の時間などを確認してください）";
}

// The positions the march of a lane computes at a point that hears all of
// them: one pattern value each, and for the sections near signals every
// vehicle placed by their patterns. The count may lie above by up to one
// position of each march (the last, half-step, of each vehicle class).
double MarchPositions(CRoadTrafficNoise& model, bool virtualLane) {
  CPredictivePoint point = model.m_calcInfo.m_points.front();
  point.m_pJob = &model;
  point.m_dEffectiveDistance = kInf;
  SetCurrentLane(point, 0, 0, virtualLane ? 0 : -1, 0);
  CRoad& road = model.m_groundLines[0].m_roads[0];
  FakeSourceLevels port([](const CSound&, const CPredictivePoint&, std::vector<double>&) { return 50.0; }, point);
  std::vector<std::vector<double>> patterns;
  if (virtualLane) {
    road.m_bridges[0].m_virtualLanes[0].CalcElevatedStructurePattern(point, model, port, patterns);
    return static_cast<double>(patterns.front().size());
  }
  CTrafficLane& lane = road.m_lanes[0];
  lane.CalcUnitPatterns(point, model, port, patterns);
  double positions = 0;
  for (const std::vector<double>& pattern : patterns) positions += static_cast<double>(pattern.size());
  // The signal patterns again on their own, counting their sources.
  const double p = lane.GetHeavyVehicleShare();
  for (const CRunningSection& s : lane.m_sections) {
    FakeSourceLevels signal([](const CSound&, const CPredictivePoint&, std::vector<double>&) { return 50.0; }, point);
    std::vector<double> green, red;
    CHeldLevelList greenHeld, redHeld;
    if (s.m_nTrafficType == ETrafficType::SignalPractical)
      s.CalcPracticalSignalPatterns(point, p, lane.m_nDirection, model, signal, green, red, greenHeld, redHeld);
    else if (s.m_nTrafficType == ETrafficType::SignalSimplified)
      s.CalcSimplifiedSignalPattern(point, p, lane.m_nDirection, model, signal, green, greenHeld);
    positions += static_cast<double>(signal.sounds.size());
  }
  return positions;
}

TEST(WorkBudget, CountsBoundTheMarchClosely) {
  // Lanes of 300 m at 50 km/h with sections of every kind; a time step of
  // 0.2 s.
  auto signal = [](int type) {
    CRunningSection s = MakeSection(20, 300, ERunningState::Steady, type, 50, 50);
    s.m_dStopLine = 200;
    return s;
  };
  struct Case {
    const char* name;
    std::vector<CRunningSection> sections;
    int direction = ELaneDirection::Forward;
    double slack = 5;  // positions the count may lie above the march: one a class
  } cases[] = {
      {"no section", {}},
      {"no section, reverse", {}, ELaneDirection::Reverse},
      {"steady and non-steady",
       {MakeSection(50, 100, ERunningState::Steady, ETrafficType::General, 30, 30),
        MakeSection(150, 200, ERunningState::NonSteady, ETrafficType::General, 70, 70)}},
      {"a stop of 40 s, reverse", {MakeStop(50, 200, 50, 40)}, ELaneDirection::Reverse},
      {"slowing and speeding up",
       {MakeSection(0, 120, ERunningState::Decelerating, ETrafficType::General, 50, 20),
        MakeSection(120, 250, ERunningState::Accelerating, ETrafficType::General, 20, 60)}},
      // The practical method places each of its ten queued vehicles at
      // every step until the last has left: up to two more positions each.
      {"signal, practical method", {signal(ETrafficType::SignalPractical)}, ELaneDirection::Forward, 26},
      {"signal, simplified method", {signal(ETrafficType::SignalSimplified)}, ELaneDirection::Forward, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CTrafficLane lane = MakeLane(300, 50, c.direction);
    lane.m_sections = c.sections;
    CRoadTrafficNoise model = MakeModel(300, {lane});
    model.m_dTimeStep = 0.2;
    const double count = CountLaneSteps(lane, 0.2);
    const double positions = MarchPositions(model, false);
    EXPECT_GE(count, positions);
    EXPECT_LE(count, positions + c.slack);
  }

  // A virtual lane at 72 km/h: 100 m at 10 m per step; nothing below
  // 40 km/h, where it is not marched.
  for (double speed : {72.0, 39.9}) {
    SCOPED_TRACE(speed);
    CRoadTrafficNoise model = MakeModel(100, {}, {MakeLane(100, speed)});
    model.m_dTimeStep = 0.5;
    const double count = CountVirtualLaneSteps(model.m_groundLines[0].m_roads[0].m_bridges[0].m_virtualLanes[0], 0.5);
    const double positions = MarchPositions(model, true);
    EXPECT_GE(count, positions);
    EXPECT_LE(count, positions + 1);
  }
}

// Lanes at the limit and one position beyond it, and the run's pairs. At
// 36 km/h and 0.5 s a lane of L metres has (L / 5 + 1) positions for each
// of its five vehicle classes; a virtual lane at 72 km/h (L / 10 + 1).
TEST(WorkBudget, LimitsOfALaneAndOfARun) {
  const std::string pairsOver =
      "音源位置と予測点の組の数(1e+12)が上限(1e+12)を超えています（1予測点あたりの音源位置1e+08、予測点10001点）";
  struct Case {
    const char* name;
    CRoadTrafficNoise model;
    std::string text;  // empty: accepted
  } cases[] = {
      {"lane at the limit", MakeModel(1e8, {MakeLane(99'999'995, 36)}), ""},
      {"lane one position over", MakeModel(1e8, {MakeLane(99'999'996, 36)}), LaneText(kLaneLabel, "1e+08")},
      {"reverse lane over", MakeModel(1e8, {MakeLane(99'999'996, 36, ELaneDirection::Reverse)}),
       LaneText(kLaneLabel, "1e+08")},
      {"second lane over",
       MakeModel(1e8, {MakeLane(100, 36), MakeLane(99'999'996, 36)}),
       LaneText(u"地表線No.1_道路No.1_車線No.2", "1e+08")},
      {"virtual lane at the limit", MakeModel(1e9, {}, {MakeLane(999'999'990, 72)}), ""},
      {"virtual lane over", MakeModel(1e9, {}, {MakeLane(1e9, 72)}), LaneText(kVirtualLabel, "1e+08")},
      // Below 40 km/h a virtual lane is not marched, however long.
      {"slow virtual lane", MakeModel(1e300, {}, {MakeLane(1e300, 39)}), ""},
      // 900 m in 90 s, some 15 s of braking, then the stop of x s: about
      // 5 ((105 + x) / 0.5 + 1) positions.
      {"stops just under", MakeModel(1000, {[] {
                                      CTrafficLane lane = MakeLane(1000, 36);
                                      lane.m_sections = {MakeStop(900, 1000, 36, 9'999'000)};
                                      return lane;
                                    }()}),
       ""},
      {"stops over", MakeModel(1000, {[] {
                                 CTrafficLane lane = MakeLane(1000, 36);
                                 lane.m_sections = {MakeStop(900, 1000, 36, 1e7)};
                                 return lane;
                               }()}),
       LaneText(kLaneLabel, "1e+08")},
      {"pairs at the limit", MakeModel(1e8, {MakeLane(99'999'995, 36)}, {}, 10'000), ""},
      {"pairs over", MakeModel(1e8, {MakeLane(99'999'995, 36)}, {}, 10'001), pairsOver},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(BudgetText(c.model), c.text);
  }
}

// Values a file may hold and the dialogs never give: the counts grow to
// infinity without overflow, and every such lane is refused.
TEST(WorkBudget, AbsurdValuesAreRefused) {
  struct Case {
    const char* name;
    std::function<void(CRoadTrafficNoise&, CTrafficLane&)> spoil;
    const char* count;
  } cases[] = {
      {"speed of a billionth of a km/h", [](CRoadTrafficNoise&, CTrafficLane& l) { l.m_dSpeed = 1e-9; }, "3.6e+13"},
      {"time step of half a microsecond", [](CRoadTrafficNoise& m, CTrafficLane&) { m.m_dTimeStep = 5e-7; },
       "1e+09"},
      {"smallest time step", [](CRoadTrafficNoise& m, CTrafficLane&) { m.m_dTimeStep = 5e-324; }, "inf"},
      {"end station of 1e300 m", [](CRoadTrafficNoise&, CTrafficLane& l) { l.m_dEnd = 1e300; }, "1e+300"},
      {"end station of 1e300 m at a billionth of a km/h",
       [](CRoadTrafficNoise&, CTrafficLane& l) {
         l.m_dEnd = 1e300;
         l.m_dSpeed = 1e-9;
       },
       "inf"},
      {"stop of 1e300 s", [](CRoadTrafficNoise&, CTrafficLane& l) { l.m_sections = {MakeStop(900, 1000, 36, 1e300)}; },
       "1e+301"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CRoadTrafficNoise model = MakeModel(1000, {MakeLane(1000, 36)});
    c.spoil(model, model.m_groundLines[0].m_roads[0].m_lanes[0]);
    EXPECT_EQ(BudgetText(model), LaneText(kLaneLabel, c.count));
  }
  CRoadTrafficNoise model = MakeModel(1000, {}, {MakeLane(1e300, 40)});
  EXPECT_EQ(BudgetText(model), LaneText(kVirtualLabel, "1.8e+299"));
}

// Asks the job to stop as soon as it reaches its first point, so that a run
// let through ends at once instead of computing for hours.
class StopAtFirstPoint : public RecordingJobSink {
 public:
  explicit StopAtFirstPoint(CLongJob& job) : m_job(job) {}
  void PostNextStep(int step, int count) override {
    RecordingJobSink::PostNextStep(step, count);
    m_job.RequestCancel();
  }

 private:
  CLongJob& m_job;
};

// Scenes within the dialogs' limits that the budget refuses: the run fails
// with the text before it asks for any file or computes anything.
TEST(WorkBudget, RunRefusedBeforeAnyDialog) {
  // 120 stops of 30 minutes at a time step of 0.01 s.
  CTrafficLane stops = MakeLane(1200, 10);
  for (int k = 0; k < 120; ++k) stops.m_sections.push_back(MakeStop(10.0 * k, 10.0 * k + 10, 10, 1800));
  CRoadTrafficNoise stopping = MakeModel(1200, {stops});
  // 100 km at 10 km/h at 0.01 s, heard at 60000 listed points.
  CRoadTrafficNoise listed = MakeModel(100'000, {MakeLane(100'000, 10)}, {}, 60'000);
  struct Case {
    const char* name;
    CRoadTrafficNoise& model;
    std::string text;
  } cases[] = {
      {"lane", stopping, LaneText(kLaneLabel, "1.08e+08")},
      {"pairs", listed,
       "音源位置と予測点の組の数(1.08e+12)が上限(1e+12)を超えています（1予測点あたりの音源位置1.8e+07、予測点60000点）"},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.model.m_dTimeStep = 0.01;
    StopAtFirstPoint sink(c.model);
    ScriptedUiPort noDialogs;
    FakeSourceLevelFactory levels([](const CSound&, const CPredictivePoint&, std::vector<double>&) { return 50.0; });
    c.model.PrepareToStart(&sink, &noDialogs);
    EXPECT_EQ(c.model.Run(levels), 0);
    EXPECT_EQ(sink.Statuses(), std::vector<int>{static_cast<int>(ELongJobStatus::Failed)});
    EXPECT_EQ(Utf16ToUtf8(c.model.m_strMessage), c.text);
    EXPECT_TRUE(noDialogs.Prompts().empty());
    EXPECT_EQ(levels.ports, 0);
  }
}

}  // namespace
