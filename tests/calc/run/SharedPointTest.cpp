// One point with its sources computed on several worker threads: the level,
// the breakdown's bytes and the depth of the calculation on one thread,
// whatever the count of workers and however little of the sources' text
// ahead may stay in memory; and a calculation that asks for other sources
// than its scout met still gets each one's own level.

#include <gtest/gtest.h>

#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "calc/FakeSourceLevels.h"
#include "calc/BreakdownCapture.h"
#include "calc/emission/Emission.h"
#include "calc/emission/SourceLevels.h"
#include "calc/propagation/PropagationTerms.h"
#include "calc/propagation/Sound.h"
#include "calc/run/BreakdownSpool.h"
#include "calc/run/SharedPoint.h"
#include "model/BreakdownLines.h"
#include "model/PredictivePoint.h"
#include "model/RoadTrafficNoise.h"
#include "support/RunScenes.h"
#include "support/TempDir.h"

namespace {

using breakdown_capture::Capture;

std::uint64_t Bits(double x) { return std::bit_cast<std::uint64_t>(x); }

// Each source writes a block of lines one level deeper and reports a held
// level now and then; every seventh takes a while, so that workers finish
// sources out of their order.
LevelRule WritingSources() {
  return [](const CSound& sound, const CPredictivePoint& point, std::vector<double>& held) {
    const double x = sound.m_ptPosition.x;
    const long long k = std::llround(x * 10);
    if (k % 7 == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
    WriteBreakdownFormat(point, EBreakdownMode::NewLine, u"伝搬, X[m]→, %.3f, 種別→, %d, 車種→, %d", x, sound.m_nKind,
                         sound.m_nVehicleClass);
    MoveBreakdownDepth(point, 1);
    for (int path = 0; path < 3; ++path)
      WriteBreakdownFormat(point, EBreakdownMode::NewLine, u"経路%d, 寄与→, %.2f", path, sound.m_power.m_dValue - path);
    MoveBreakdownDepth(point, -1);
    if (k % 3 == 0) held.push_back(30 + x / 100);
    return 40 + x / 20 + sound.m_nVehicleClass;
  };
}

struct PointOutcome {
  double level;
  std::string breakdown;
  int depth;
};

// The level and breakdown of the scene's single point, computed with its
// sources on `workers` threads, the text of sources ahead held within
// `memoryBound` bytes and beyond them in files beside `spillBeside`. The
// point starts at depth 1, as a listed point's calculation does.
PointOutcome CalcPoint(const CRoadTrafficNoise& model, int workers, std::size_t memoryBound,
                       const std::filesystem::path& spillBeside, const PointCalculation& calc) {
  CPredictivePoint point = model.m_calcInfo.m_point;
  Capture capture(point, 1);
  FakeSourceLevelFactory levels(WritingSources());
  CSpoolMemory memory(memoryBound);
  const double level = CalcOnWorkers(calc, model, point, levels, workers, spillBeside, memory, kShareEverySource);
  EXPECT_EQ(memory.GetInUse(), 0u);
  EXPECT_LE(memory.GetPeak(), memoryBound);
  return {level, capture.Bytes(), capture.Depth()};
}

TEST(SharedPoint, SourcesOnWorkersWriteTheBreakdownOfOneThread) {
  // The lane's vehicles with a signal section (the signal methods' sources
  // first) and with an elevated road (its structure sound straight to the
  // open air), every source detailed.
  for (NamedScene& scene : MakeRoadFeatureScenes()) {
    if (scene.name != "signal-practical" && scene.name != "elevated-road") continue;
    DetailEverySource(scene.model);
    const CRoadTrafficNoise& model = scene.model;
    const PointCalculation calc = [&model](CPredictivePoint& point, CSourceLevelFactory& levels) {
      return model.CalcPointLevel(point, levels);
    };
    TestTempDir spill("shared-point");
    const PointOutcome alone = CalcPoint(model, 1, kBreakdownMemoryBound, spill / "b.csv", calc);
    ASSERT_GT(alone.breakdown.size(), 10000u) << scene.name;
    // Every text ahead in memory, and none: each source computed ahead of
    // the one taken next then writes into a file of its own.
    for (std::size_t bound : {kBreakdownMemoryBound, std::size_t{0}}) {
      for (int workers : {2, 3, 8}) {
        SCOPED_TRACE(scene.name + ", " + std::to_string(workers) + " workers, bound " + std::to_string(bound));
        const PointOutcome shared = CalcPoint(model, workers, bound, spill / "b.csv", calc);
        EXPECT_EQ(Bits(shared.level), Bits(alone.level));
        EXPECT_TRUE(shared.breakdown == alone.breakdown);
        EXPECT_EQ(shared.depth, alone.depth);
        EXPECT_TRUE(std::filesystem::is_empty(spill.Path()));
      }
    }
  }
}

TEST(SharedPoint, SourcesTurningDearBringTheWorkersInAndCheapSendThemAway) {
  // The program's rule. A lane without structures whose sources, every one
  // detailed, cost next to nothing but for two stretches in which each
  // holds its thread for 100 microseconds (however busy the machine, a
  // source there takes that long): the point's thread computes the first
  // sources alone, brings the workers in (their scout starting from the
  // point's beginning, passing over what is done), lets them go over the
  // cheap stretch between and calls them back. Every source is computed
  // once, as on one thread, and the dear ones not all on one thread.
  CRoadTrafficNoise model = MakeRoadFeatureScenes().front().model;
  model.m_groundLines[0].m_roads[0].m_tunnels.clear();
  model.m_dTimeStep = 0.05;
  DetailEverySource(model);
  const auto dear = [](double station) {
    return (station >= 100 && station < 140) || (station >= 200 && station < 240);
  };
  std::mutex mutex;
  std::map<std::pair<double, int>, int> computed;  // by station and class
  std::set<std::thread::id> threadsOfDear;
  LevelRule rule = [&](const CSound& sound, const CPredictivePoint& point, std::vector<double>& held) {
    if (dear(sound.m_dStation)) {
      const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(100);
      while (std::chrono::steady_clock::now() < until) {
      }
    }
    {
      const std::lock_guard lock(mutex);
      ++computed[{sound.m_dStation, sound.m_nVehicleClass}];
      if (dear(sound.m_dStation)) threadsOfDear.insert(std::this_thread::get_id());
    }
    return WritingSources()(sound, point, held);
  };
  const PointCalculation calc = [&model](CPredictivePoint& point, CSourceLevelFactory& levels) {
    return model.CalcPointLevel(point, levels);
  };
  TestTempDir spill("shared-point-dear");
  auto run = [&](int workers) {
    computed.clear();
    threadsOfDear.clear();
    CPredictivePoint point = model.m_calcInfo.m_point;
    Capture capture(point, 1);
    FakeSourceLevelFactory levels(rule);
    CSpoolMemory memory(kBreakdownMemoryBound);
    const double level = CalcOnWorkers(calc, model, point, levels, workers, spill / "b.csv", memory);
    EXPECT_EQ(memory.GetInUse(), 0u);
    return PointOutcome{level, capture.Bytes(), capture.Depth()};
  };
  const PointOutcome alone = run(1);
  const std::map<std::pair<double, int>, int> computedAlone = computed;
  ASSERT_GT(computedAlone.size(), 1000u);
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    const PointOutcome shared = run(8);
    EXPECT_EQ(Bits(shared.level), Bits(alone.level));
    EXPECT_TRUE(shared.breakdown == alone.breakdown);
    EXPECT_EQ(shared.depth, alone.depth);
    EXPECT_TRUE(computed == computedAlone);
    EXPECT_GE(threadsOfDear.size(), 2u);
  }
}

TEST(SharedPoint, ACalculationThatLeavesTheScoutsWayComputesTheRestItself) {
  // The second source depends on the level of the first: the scout, whose
  // stand-in level is 0 dB, meets the quiet one, the calculation asks for
  // the loud one.
  NamedScene scene = MakeRoadFeatureScenes().front();
  const CRoadTrafficNoise& model = scene.model;
  const CRoad& road = model.m_groundLines[0].m_roads[0];
  const PointCalculation calc = [&](CPredictivePoint& point, CSourceLevelFactory& levels) {
    point.m_nCurGroundLine = point.m_nCurRoad = point.m_nCurLane = 0;
    const std::unique_ptr<CSourceLevelPort> port = levels.MakePort(model, road, point);
    auto source = [&](double x, bool openAir) {
      CSound sound;
      sound.m_ptPosition = {x, 0, 0};
      sound.m_power.m_dValue = 90;
      std::vector<double> held;
      return openAir ? port->CalcOpenAirLevel(sound, held) : port->CalcSourceLevel(sound, held);
    };
    const double first = source(100, false);
    const double second = source(first > 40 ? 200 : 300, false);
    return first + second + source(400, true);
  };
  TestTempDir spill("shared-point-way");
  const PointOutcome alone = CalcPoint(model, 1, kBreakdownMemoryBound, spill / "b.csv", calc);
  EXPECT_DOUBLE_EQ(alone.level, (40 + 5) + (40 + 10) + (40 + 20));
  for (int workers : {2, 8}) {
    const PointOutcome shared = CalcPoint(model, workers, kBreakdownMemoryBound, spill / "b.csv", calc);
    EXPECT_EQ(Bits(shared.level), Bits(alone.level)) << workers;
    EXPECT_TRUE(shared.breakdown == alone.breakdown) << workers;
  }
}

TEST(SharedPoint, TheWorkersShareTheTermsOfALaneAsOneThreadKeepsThem) {
  // Two lanes and a virtual lane of an elevated road: the ports of every
  // source of one lane are handed one cache, and no cache serves two lanes
  // (the first port of a lane tags its cache with the lane).
  class RecordingLevels : public FakeSourceLevelFactory {
   public:
    RecordingLevels() : FakeSourceLevelFactory(ConstantLevel(50)) {}
    std::unique_ptr<CSourceLevelPort> MakeSharingPort(const CRoadTrafficNoise& model, const CRoad& road,
                                                      CPredictivePoint& point, CPropagationCache& laneTerms) override {
      const int lane = 10 * point.m_nCurBridge + point.m_nCurLane;
      const int tag = laneTerms.Use(
          CSound(), {}, [lane](CPropagationTerms& terms) { terms.found = lane; },
          [](CPropagationTerms& terms) { return terms.found; });
      const std::lock_guard lock(m_mutex);
      caches[lane].insert(&laneTerms);
      if (tag != lane) ++mixed;
      return MakePort(model, road, point);
    }
    std::map<int, std::set<const CPropagationCache*>> caches;
    int mixed = 0;

   private:
    std::mutex m_mutex;
  };
  CRoadTrafficNoise model = MakeRoadFeatureScenes()[2].model;
  CRoad& road = model.m_groundLines[0].m_roads[0];
  ASSERT_EQ(road.m_bridges.size(), 1u);
  road.m_lanes.push_back(road.m_lanes[0]);
  road.m_lanes[1].m_dOffset = 3.5;
  CPredictivePoint point = model.m_calcInfo.m_point;
  Capture capture(point, 1);
  RecordingLevels levels;
  CSpoolMemory memory(kBreakdownMemoryBound);
  TestTempDir spill("shared-point-terms");
  CalcOnWorkers([&model](CPredictivePoint& p, CSourceLevelFactory& l) { return model.CalcPointLevel(p, l); }, model,
                point, levels, 4, spill / "b.csv", memory, kShareEverySource);
  // The lanes -10 and -9, and the virtual lane 0.
  ASSERT_EQ(levels.caches.size(), 3u);
  for (const auto& [lane, caches] : levels.caches) EXPECT_EQ(caches.size(), 1u) << lane;
  EXPECT_EQ(levels.mixed, 0);
}

}  // namespace
