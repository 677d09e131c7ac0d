// Speed of the calculation: a whole grid run over the example scene on one
// thread, without breakdown or result file, and one point beside a road
// whose ground line has many vertices. Each (source position, prediction
// point) pair is one value of a unit pattern and costs one obstacle list
// and one propagation; the counters give the time per pair and the pairs
// per point.

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "bench/LongLineScene.h"
#include "calc/Emission.h"
#include "calc/SourceLevels.h"
#include "docfile/DocumentFile.h"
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

// The program's source levels, counting the sources computed at a point.
class CountingPort : public CSourceLevelPort {
 public:
  CountingPort(std::unique_ptr<CSourceLevelPort> inner, long& count) : m_inner(std::move(inner)), m_count(count) {}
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
  long& m_count;
};

class CountingLevels : public CSourceLevelFactory {
 public:
  std::unique_ptr<CSourceLevelPort> MakePort(CRoadTrafficNoise& model, const CRoad& road,
                                             CPredictivePoint& point) override {
    return std::make_unique<CountingPort>(GetPropagationSourceLevels().MakePort(model, road, point), pairs);
  }
  long pairs = 0;
};

// Runs copies of the model on this thread and sets the counters.
void RunModel(benchmark::State& state, const CRoadTrafficNoise& original) {
  NoFilesUi ui;
  long pairs = 0;
  std::size_t points = 0;
  for (auto _ : state) {
    state.PauseTiming();
    CRoadTrafficNoise model = original;
    model.m_pUi = &ui;
    CountingLevels levels;
    state.ResumeTiming();
    if (model.Run(levels) != 1) state.SkipWithError("the run did not succeed");
    pairs += levels.pairs;
    const CCalcInfo& info = model.m_calcInfo;
    points = info.m_nMode == EPredictionMode::Multiple ? info.m_points.size() : info.m_gridPoints.size();
  }
  state.counters["pairs"] = benchmark::Counter(static_cast<double>(pairs), benchmark::Counter::kAvgIterations);
  state.counters["pairs_per_point"] = benchmark::Counter(
      points > 0 ? static_cast<double>(pairs) / static_cast<double>(points) : 0, benchmark::Counter::kAvgIterations);
  // Seconds per pair: the inverse of the pair rate.
  state.counters["s_per_pair"] =
      benchmark::Counter(static_cast<double>(pairs), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_ExampleGridRun(benchmark::State& state) {
  CDocumentContents document;
  ReadDocumentFile(KERODIN_EXAMPLE, document);
  RunModel(state, document.m_model);
}
BENCHMARK(BM_ExampleGridRun)->Unit(benchmark::kSecond)->Iterations(3);

// One point beside a road 1 km long whose ground line and barrier have the
// vertex count of the argument; the sources are the same whatever the
// count, so the time per point shows what each vertex costs.
void BM_LongGroundLinePoint(benchmark::State& state) {
  RunModel(state, MakeLongLineScene(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_LongGroundLinePoint)->Arg(200)->Arg(800)->Arg(3200)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
