// Speed of the calculation, without breakdown or result file:
// whole grid runs over the example scene, alone, with a finer grid and
// within a neighbourhood of walls and buildings far from every line of
// sight, one point beside a road whose ground line has many vertices, and
// the points of towns of many houses.
// Each (source position, prediction point) pair is one value of a unit
// pattern and costs one obstacle list and one propagation; the counters
// give the pairs, the points, the pairs per point and the time per pair
// and per point.
//
// The runs that take long at today's speed are left out unless a
// --benchmark_filter names them (see main below and bench/README.md).
//
// Each benchmark's scene is its name and its named arguments; the last,
// /threads:N, is the run's count of worker threads (0: one per hardware
// thread), and the times are wall-clock times. Google Benchmark's own
// Threads() runs the benchmark's body on several threads at once, which is
// not that.

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bench/ExampleScenes.h"
#include "bench/LongLineScene.h"
#include "calc/emission/Emission.h"
#include "calc/emission/SourceLevels.h"
#include "calc/propagation/Sound.h"
#include "examples/ExampleScene.h"
#include "model/Enums.h"
#include "model/PredictivePoint.h"
#include "model/RoadTrafficNoise.h"
#include "platform/core/JobPorts.h"

namespace {

// Cancels both file dialogs, so the run writes nothing.
class NoFilesUi : public UiPort {
 public:
  std::optional<CString> AskSaveFileName(const SaveFileRequest&) override { return std::nullopt; }
  bool AskYesNo(const CString&) override { return true; }
  void ShowMessage(const CString&, EMessageIcon) override {}
};

// The program's source levels, counting the sources computed at a point
// (the workers count into one counter).
class CountingPort : public CSourceLevelPort {
 public:
  CountingPort(std::unique_ptr<CSourceLevelPort> inner, std::atomic<long>& count)
      : m_inner(std::move(inner)), m_count(count) {}
  double GetDiffractionCoefficient(double station) const override {
    return m_inner->GetDiffractionCoefficient(station);
  }
  double CalcSourceLevel(CSound& sound, std::vector<double>& held) override {
    ++m_count;
    return m_inner->CalcSourceLevel(sound, held);
  }
  double CalcOpenAirLevel(CSound& sound, std::vector<double>& held) override {
    ++m_count;
    return m_inner->CalcOpenAirLevel(sound, held);
  }

 private:
  std::unique_ptr<CSourceLevelPort> m_inner;
  std::atomic<long>& m_count;
};

class CountingLevels : public CSourceLevelFactory {
 public:
  std::unique_ptr<CSourceLevelPort> MakePort(const CRoadTrafficNoise& model, const CRoad& road,
                                             CPredictivePoint& point) override {
    return std::make_unique<CountingPort>(GetPropagationSourceLevels().MakePort(model, road, point), pairs);
  }
  std::unique_ptr<CSourceLevelPort> MakeSharingPort(const CRoadTrafficNoise& model, const CRoad& road,
                                                    CPredictivePoint& point, CPropagationCache& laneTerms) override {
    return std::make_unique<CountingPort>(
        GetPropagationSourceLevels().MakeSharingPort(model, road, point, laneTerms), pairs);
  }
  std::atomic<long> pairs{0};
};

// Runs copies of the model on the worker count of the benchmark's argument
// `threadsArgument` and sets the counters.
void RunModel(benchmark::State& state, const CRoadTrafficNoise& original, int threadsArgument) {
  const int threads = static_cast<int>(state.range(threadsArgument));
  NoFilesUi ui;
  long pairs = 0;
  std::size_t points = 0;
  double level = 0;
  for (auto _ : state) {
    state.PauseTiming();
    CRoadTrafficNoise model = original;
    model.m_pUi = &ui;
    model.m_nThreadCount = threads;
    CountingLevels levels;
    state.ResumeTiming();
    if (model.Run(levels) != 1) state.SkipWithError("the run did not succeed");
    pairs += levels.pairs;
    const CCalcInfo& info = model.m_calcInfo;
    if (!info.m_points.empty()) level = info.m_points.front().m_result.m_dValue;
    if (info.m_nMode == EPredictionMode::Single) level = info.m_point.m_result.m_dValue;
    points = info.m_nMode == EPredictionMode::Single     ? 1
             : info.m_nMode == EPredictionMode::Multiple ? info.m_points.size()
                                                         : info.m_gridPoints.size();
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["pairs"] = benchmark::Counter(static_cast<double>(pairs), benchmark::Counter::kAvgIterations);
  state.counters["points"] = static_cast<double>(points);
  state.counters["pairs_per_point"] = benchmark::Counter(
      points > 0 ? static_cast<double>(pairs) / static_cast<double>(points) : 0, benchmark::Counter::kAvgIterations);
  // Seconds per pair and per point: the inverses of their rates.
  state.counters["s_per_pair"] =
      benchmark::Counter(static_cast<double>(pairs), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["s_per_point"] = benchmark::Counter(runs * static_cast<double>(points),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  // The level of a scene of one listed point, to compare the same scene
  // drawn otherwise [dB].
  if (original.m_calcInfo.m_nMode != EPredictionMode::HorizontalGrid &&
      original.m_calcInfo.m_nMode != EPredictionMode::VerticalGrid && points == 1)
    state.counters["level"] = level;
}

// Whole runs of a scene timed by the wall clock, in seconds, on one worker
// thread and on one per hardware thread.
void OnOneAndAllThreads(benchmark::internal::Benchmark* b) {
  b->ArgName("threads")->Arg(1)->Arg(0)->UseRealTime()->Unit(benchmark::kSecond);
}

// The example scene as examples/example.krd holds it: its grid of 13 x 8
// points.
void BM_ExampleGridRun(benchmark::State& state) { RunModel(state, MakeExampleScene(), 0); }
BENCHMARK(BM_ExampleGridRun)->Apply(OnOneAndAllThreads)->Iterations(3);

// The example scene with a grid of 41 x 41 points over its plan.
void BM_ExampleGrid40x40Run(benchmark::State& state) { RunModel(state, MakeExampleGridScene(40), 0); }
BENCHMARK(BM_ExampleGrid40x40Run)->Apply(OnOneAndAllThreads)->Iterations(1);

// The example scene beside 1 000 walls and 1 000 buildings that no line of
// sight comes near: its pairs are the example's, and its time per pair
// against the example's is what the far obstacles cost.
void BM_ExampleFarObstaclesRun(benchmark::State& state) { RunModel(state, MakeExampleFarObstaclesScene(), 0); }
BENCHMARK(BM_ExampleFarObstaclesRun)->Apply(OnOneAndAllThreads)->Iterations(1);

// The prediction dialog's single point beside a plain straight road, whose
// sources cost a few microseconds each: on every thread count it should take
// no longer than on one.
void BM_PlainSinglePoint(benchmark::State& state) { RunModel(state, MakePlainRoadScene(true), 0); }
BENCHMARK(BM_PlainSinglePoint)->ArgName("threads")->Arg(1)->Arg(2)->Arg(0)->UseRealTime()->Unit(benchmark::kSecond);

// One point beside a road 1 km long whose ground line and barrier have the
// vertex count of the argument; the sources are the same whatever the
// count, so the time per point shows what each vertex costs.
void BM_LongGroundLinePoint(benchmark::State& state) {
  RunModel(state, MakeLongLineScene(static_cast<int>(state.range(0))), 1);
}
BENCHMARK(BM_LongGroundLinePoint)
    ->ArgNames({"vertices", "threads"})
    ->ArgsProduct({{200, 800, 3200}, {1, 0}})
    ->UseRealTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

// One point behind the inner of two barriers that reflect on their road
// side, along a road bending on a circle and digitised every 1.5 m with
// the vertex count of the argument. A longer road has more sources within
// the effective distance, up to 401 vertices (300 m either way of the
// point), and longer lines of sight along the barriers; the barriers are
// moved from the line simplified at 1 cm, in chords of some 6 m, whatever
// the count.
void BM_CurvedWallsPoint(benchmark::State& state) {
  RunModel(state, MakeCurvedWallsScene(static_cast<int>(state.range(0))), 1);
}
BENCHMARK(BM_CurvedWallsPoint)
    ->ArgNames({"vertices", "threads"})
    ->ArgsProduct({{51, 201, 401, 1001}, {1, 0}})
    ->UseRealTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

// The same point as the prediction dialog's single point: the run of one
// point that the dialog starts.
void BM_CurvedWallsSinglePoint(benchmark::State& state) {
  CRoadTrafficNoise model = MakeCurvedWallsScene(static_cast<int>(state.range(0)));
  model.m_calcInfo.m_point = model.m_calcInfo.m_points.front();
  model.m_calcInfo.m_nMode = EPredictionMode::Single;
  RunModel(state, model, 1);
}
BENCHMARK(BM_CurvedWallsSinglePoint)
    ->ArgNames({"vertices", "threads"})
    ->ArgsProduct({{51, 201}, {1, 0}})
    ->UseRealTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

// The same road and barriers on an arc 300 m long digitised with the vertex
// count of the argument: the same sources and, the line simplified at 1 cm,
// the same faces.
void BM_FineCurvedWallsPoint(benchmark::State& state) {
  RunModel(state, MakeFineCurvedWallsScene(static_cast<int>(state.range(0))), 1);
}
BENCHMARK(BM_FineCurvedWallsPoint)
    ->ArgNames({"vertices", "threads"})
    ->ArgsProduct({{51, 101, 201, 401, 801, 1601}, {1}})
    ->UseRealTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

// One point beside a winding road digitised every 2 m with the vertex count
// of the argument, which runs through a tunnel and a semi-underground
// section, beside an elevated road and between two walls along the whole
// line. From 301 vertices on the sources within the effective distance stay
// the same, but the tunnel starts at the line's start: the sound of its
// vehicles leaves through that portal too, and the faces between it and the
// point (the walls and the elevated road's underside, which reflects) grow
// with the line.
void BM_BentStructuresPoint(benchmark::State& state) {
  RunModel(state, MakeBentStructuresScene(static_cast<int>(state.range(0))), 1);
}
BENCHMARK(BM_BentStructuresPoint)
    ->ArgNames({"vertices", "threads"})
    ->ArgsProduct({{401, 801, 1601, 2401, 5001}, {1, 0}})
    ->UseRealTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

// The same point without the tunnel: the yardstick of the far portal's
// cost, which the line's length should not make many times larger.
void BM_BentStructuresNoTunnelPoint(benchmark::State& state) {
  RunModel(state, MakeBentStructuresNoTunnelScene(static_cast<int>(state.range(0))), 1);
}
BENCHMARK(BM_BentStructuresNoTunnelPoint)
    ->ArgNames({"vertices", "threads"})
    ->ArgsProduct({{1601, 2401}, {1, 0}})
    ->UseRealTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

// The same line 800 m long digitised with the vertex count of the argument:
// the same sources and structures; the walls and the underside are moved
// from the line simplified at 1 cm, whatever the count.
void BM_FineBentStructuresPoint(benchmark::State& state) {
  RunModel(state, MakeFineBentStructuresScene(static_cast<int>(state.range(0))), 1);
}
BENCHMARK(BM_FineBentStructuresPoint)
    ->ArgNames({"vertices", "threads"})
    ->ArgsProduct({{201, 401, 801, 1601}, {1, 0}})
    ->UseRealTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

// One point behind a square town of the given count of houses beside a
// straight road, by the detailed method behind building groups: the longer
// the town, the more sources, and the more houses stand in the corridor
// from each source to the point.
void BM_DetailedTownPoint(benchmark::State& state) {
  RunModel(state, MakeDetailedTownScene(static_cast<int>(state.range(0))), 1);
}
BENCHMARK(BM_DetailedTownPoint)
    ->ArgNames({"houses", "threads"})
    ->ArgsProduct({{900, 3600, 14400}, {1, 0}})
    ->UseRealTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

// Sources that cost what the test says: each holds its thread for the
// given time and answers with a level; the paths of the propagation are
// not searched.
class CostlyLevels : public CSourceLevelFactory {
 public:
  explicit CostlyLevels(std::chrono::nanoseconds cost) : m_cost(cost) {}
  std::unique_ptr<CSourceLevelPort> MakePort(const CRoadTrafficNoise&, const CRoad&, CPredictivePoint&) override {
    return std::make_unique<Port>(m_cost);
  }

 private:
  class Port : public CSourceLevelPort {
   public:
    explicit Port(std::chrono::nanoseconds cost) : m_cost(cost) {}
    double GetDiffractionCoefficient(double) const override { return 1; }
    double CalcSourceLevel(CSound& sound, std::vector<double>&) override {
      const auto until = std::chrono::steady_clock::now() + m_cost;
      while (std::chrono::steady_clock::now() < until) {
      }
      return 50 + sound.m_ptPosition.x / 1000;
    }

   private:
    std::chrono::nanoseconds m_cost;
  };
  std::chrono::nanoseconds m_cost;
};

// The single point of the plain road (at a step of 0.1 s: 9 600 sources)
// with sources that cost the argument's tenths of a microsecond each: what
// the workers gain, or cost, at each price of a source.
void BM_SourceCostSinglePoint(benchmark::State& state) {
  CRoadTrafficNoise original = MakePlainRoadScene(true);
  original.m_dTimeStep = 0.1;
  NoFilesUi ui;
  for (auto _ : state) {
    state.PauseTiming();
    CRoadTrafficNoise model = original;
    model.m_pUi = &ui;
    model.m_nThreadCount = static_cast<int>(state.range(1));
    CostlyLevels levels(std::chrono::nanoseconds(100 * state.range(0)));
    state.ResumeTiming();
    if (model.Run(levels) != 1) state.SkipWithError("the run did not succeed");
  }
}
BENCHMARK(BM_SourceCostSinglePoint)
    ->ArgNames({"tenth_us", "threads"})
    ->ArgsProduct({{5, 20, 50, 100, 200, 500, 1000}, {1, 0}})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The same point of the town of 900 houses with the vehicles moved on every
// 0.1 s: five times the source positions, each as dear.
void BM_DetailedTownFineStepPoint(benchmark::State& state) {
  CRoadTrafficNoise model = MakeDetailedTownScene(static_cast<int>(state.range(0)));
  model.m_dTimeStep = 0.1;
  RunModel(state, model, 1);
}
BENCHMARK(BM_DetailedTownFineStepPoint)
    ->ArgNames({"houses", "threads"})
    ->ArgsProduct({{900}, {1, 0}})
    ->UseRealTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

// The streets of a town with 400 houses by the practical method behind
// building groups, 100 points among them: every pair of a source and a
// point beyond a row of houses asks which houses stand in the strip
// between them.
void BM_StreetTownRun(benchmark::State& state) { RunModel(state, MakeStreetTownScene(), 0); }
BENCHMARK(BM_StreetTownRun)->Apply(OnOneAndAllThreads)->Iterations(1);

// The long benchmarks (the larger grid, the far obstacles, the winding road
// with structures from 801 vertices 2 m apart on, whose line, and with it
// the way of the sound from its far tunnel portal, grows with the count,
// and the town of 14 400 houses: seconds to minutes): a run without a
// filter leaves them out; a filter that names them runs them.
constexpr char kOnRequest[] =
    "BM_ExampleGrid40x40Run|BM_ExampleFarObstaclesRun|BM_BentStructuresPoint/vertices:(801|1601|2401|5001)|"
    "BM_DetailedTownPoint/houses:14400";

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // Without --benchmark_filter the filter is empty; "." names every
  // benchmark.
  if (benchmark::GetBenchmarkFilter().empty()) {
    std::fprintf(stderr, "Left out (name them with --benchmark_filter to run them): %s\n", kOnRequest);
    benchmark::SetBenchmarkFilter(std::string("-") + kOnRequest);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
