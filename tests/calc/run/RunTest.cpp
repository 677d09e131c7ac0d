// The calculation run with the source levels of a fake port: road order,
// the checks before any dialog, the dialogs and messages, progress and
// cancellation, failures, and the result file in its layouts.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "calc/FakeSourceLevels.h"
#include "calc/emission/Emission.h"
#include "calc/emission/SourceLevels.h"
#include "calc/run/RunHooks.h"
#include "model/BreakdownLines.h"
#include "model/Building.h"
#include "model/CanalRoad.h"
#include "model/ElevatedBridge.h"
#include "model/Enums.h"
#include "model/GroundLine.h"
#include "model/PredictivePoint.h"
#include "model/RunningSection.h"
#include "model/Road.h"
#include "model/RoadTrafficNoise.h"
#include "model/TrafficLane.h"
#include "model/Tunnel.h"
#include "model/Wall.h"
#include "platform/core/Format.h"
#include "platform/core/LongJob.h"
#include "platform/core/Text.h"
#include "support/Cp932Text.h"
#include "support/RecordingJobSink.h"
#include "support/RunScenes.h"
#include "support/SceneBuilder.h"
#include "support/ScriptedUiPort.h"
#include "support/TempDir.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr int kSucceeded = static_cast<int>(ELongJobStatus::Succeeded);
constexpr int kFailed = static_cast<int>(ELongJobStatus::Failed);
constexpr int kCancelled = static_cast<int>(ELongJobStatus::Cancelled);

CPredictivePoint MakePoint(double x, double y, double z) {
  CPredictivePoint p;
  p.m_ptPosition = {x, y, z};
  return p;
}

// Each source is as loud at a point as 50 dB + x + y / 10 of the point.
LevelRule LevelByPoint() {
  return [](const CSound&, const CPredictivePoint& point, std::vector<double>&) {
    return 50 + point.m_ptPosition.x + point.m_ptPosition.y / 10;
  };
}

TEST(SortRoadsByHeight, AscendingAndStable) {
  // Roads are told apart by their widths, 1, 2, 3, ... in stored order.
  struct Case {
    std::vector<double> offsets;
    std::vector<double> widths;
  } cases[] = {
      {{5, 0, 5, 2}, {2, 4, 1, 3}},
      {{kNaN, 1, kNaN, 0}, {4, 2, 1, 3}},  // offsets that are no number go last
      {{-3}, {1}},
      {{}, {}},
  };
  for (const Case& c : cases) {
    CRoadTrafficNoise model;
    model.m_groundLines.resize(2);
    for (size_t i = 0; i < c.offsets.size(); ++i) {
      CRoad road;
      road.m_dVerticalOffset = c.offsets[i];
      road.m_dWidth = static_cast<double>(i + 1);
      model.m_groundLines[1].m_roads.push_back(road);
    }
    model.SortRoadsByHeight();
    // Sorting again writes nothing: the roads stay where they are.
    const CRoad* first = model.m_groundLines[1].m_roads.data();
    model.SortRoadsByHeight();
    EXPECT_EQ(model.m_groundLines[1].m_roads.data(), first);
    std::vector<double> widths;
    for (const CRoad& r : model.m_groundLines[1].m_roads) widths.push_back(r.m_dWidth);
    EXPECT_EQ(widths, c.widths);
  }
}

// A ground line along x at height 0 with one road whose lane runs from
// station 0 to 10 at 36 km/h: two sources, at 2.5 and 7.5 m. Only small
// vehicles, 3600 an hour, so that a point's level is the level the port
// gives each source: LAE = 10 lg(2 x 0.5 s x 10^(L/10)) = L, LAeq = LAE +
// 10 lg(3600/3600).
class CalculationRun : public ::testing::Test {
 protected:
  CalculationRun() {
    CRoad road;
    road.m_lanes = {MakeShortSmallVehicleLane()};
    CGroundLine g;
    g.m_polyline.m_points = {{0, 0, 0}, {1000, 0, 0}};
    g.m_roads = {road};
    model.m_groundLines = {g};
    model.m_calcInfo.m_nMode = EPredictionMode::Multiple;
    model.m_calcInfo.m_points = {MakePoint(0, 10, 1.2), MakePoint(10, 20, 1.5)};
  }

  // Runs on this thread; the fake gives every source LevelByPoint.
  int RunModel(JobSink* sink = nullptr) {
    model.PrepareToStart(sink != nullptr ? sink : &this->sink, &ui);
    return model.Run(levels);
  }
  CString PathOf(const char* name) const { return Utf8ToUtf16((dir / name).string()); }
  std::string Read(const char* name) const { return ReadBytes((dir / name).string()); }
  // A file of an earlier run, which a run that does not succeed must leave.
  void WriteOld(const char* name) const { std::ofstream(dir / name) << "old"; }
  // The paths of the files in the test's folder, within it, sorted.
  std::vector<std::string> FilesInDir() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir.Path()))
      if (e.is_regular_file()) names.push_back(std::filesystem::relative(e.path(), dir.Path()).string());
    std::sort(names.begin(), names.end());
    return names;
  }

  // A horizontal grid of (divH + 1) stored lines of divV + 1 points: line
  // c at x = 10 c, its k-th point at y = 10 (k + 1); the level there is 51
  // + 10 c + k.
  void MakeGrid(int divH, int divV) { MakeGrid(model.m_calcInfo, divH, divV); }
  static void MakeGrid(CCalcInfo& info, int divH, int divV) {
    info.m_nMode = EPredictionMode::HorizontalGrid;
    info.m_nDivH = divH;
    info.m_nDivV = divV;
    info.m_gridPoints.clear();
    for (int c = 0; c <= divH; ++c)
      for (int k = 0; k <= divV; ++k) info.m_gridPoints.push_back(MakePoint(10.0 * c, 10.0 * (k + 1), 1.2));
  }

  // Runs the model, which the run must refuse with the message before it
  // asks for any file or computes anything.
  static void ExpectRefusedBeforeAnyDialog(CRoadTrafficNoise& spoilt, const CString& message) {
    RecordingJobSink local;
    ScriptedUiPort noDialogs;
    FakeSourceLevelFactory fresh(LevelByPoint());
    spoilt.PrepareToStart(&local, &noDialogs);
    EXPECT_EQ(spoilt.Run(fresh), 0);
    EXPECT_EQ(local.Statuses(), std::vector<int>{kFailed});
    EXPECT_EQ(spoilt.m_strMessage, message);
    EXPECT_TRUE(noDialogs.Prompts().empty());
    EXPECT_EQ(fresh.ports, 0);
  }

  CRoadTrafficNoise model;
  RecordingJobSink sink;
  ScriptedUiPort ui;
  FakeSourceLevelFactory levels{LevelByPoint()};
  TestTempDir dir{"run"};
};

constexpr char kXyzHeader[] = "# 予測点X[m] Y[m] 等価騒音レベルLAeqT[dB] 予測点Z[m]";

TEST_F(CalculationRun, ResultFileLayouts) {
  struct Case {
    const char* name;
    int divH, divV;  // -1: the point list
    std::optional<bool> xyz;
    std::string text;
  } cases[] = {
      // The list: a header, a line per point and a final line break; no
      // question.
      {"list", -1, -1, std::nullopt,
       std::string(kXyzHeader) + "\r\n0.000 10.000 51.0 1.200\r\n10.000 20.000 62.0 1.500\r\n"},
      // A grid of 2 x 2 points: an empty line after each stored line, and
      // two line breaks after the last point.
      {"grid xyz", 1, 1, true,
       std::string(kXyzHeader) +
           "\r\n0.000 10.000 51.0 1.200\r\n0.000 20.000 52.0 1.200\r\n"
           "\r\n10.000 10.000 61.0 1.200\r\n10.000 20.000 62.0 1.200\r\n\r\n"},
      {"grid matrix", 1, 1, false, " 51.0 61.0\r\n 52.0 62.0\r\n"},
      // 2 x 3 divisions: 4 text lines of 3 values, the transpose of the
      // stored order.
      {"matrix 2 x 3", 2, 3, false,
       " 51.0 61.0 71.0\r\n 52.0 62.0 72.0\r\n 53.0 63.0 73.0\r\n 54.0 64.0 74.0\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.divH >= 0) MakeGrid(c.divH, c.divV);
    ui.ExpectSaveFile(std::nullopt);
    ui.ExpectSaveFile(PathOf("result.txt"));
    if (c.xyz) ui.ExpectYesNo(*c.xyz);
    EXPECT_EQ(RunModel(), 1);
    EXPECT_EQ(Read("result.txt"), ToCp932(c.text));
    EXPECT_EQ(ui.Unanswered(), 0u);
  }
  EXPECT_EQ(sink.Statuses(), std::vector<int>(4, kSucceeded));
  // The dialogs as the run asks for them.
  const auto prompts = ui.Prompts();
  EXPECT_EQ(prompts[0].request.title, u"計算内訳を出力するCSVファイル名を指定してください");
  EXPECT_EQ(prompts[0].request.filter, u"csv File (*.csv)|*.csv||");
  EXPECT_EQ(prompts[0].request.defaultExtension, u"csv");
  EXPECT_EQ(prompts[1].request.title, u"計算結果を出力するテキストファイル名を指定してください");
  EXPECT_EQ(prompts[1].request.filter, u"text File (*.txt)|*.txt||");
  EXPECT_EQ(prompts[1].request.defaultExtension, u"txt");
  EXPECT_EQ(prompts[4].text, u"X Y Z形式(gnuplot標準フォーマット)で出力しますか？\n[いいえ]ならば行列形式で出力します");
}

TEST_F(CalculationRun, BothDialogsCancelledStillComputesEveryPoint) {
  ui.ExpectSaveFile(std::nullopt);
  ui.ExpectSaveFile(std::nullopt);
  EXPECT_EQ(RunModel(), 1);
  EXPECT_EQ(sink.Statuses(), std::vector<int>{kSucceeded});
  EXPECT_EQ(sink.Steps(), (std::vector<RecordingJobSink::Step>{{1, 2}, {2, 2}}));
  EXPECT_DOUBLE_EQ(model.m_calcInfo.m_points[0].m_result.m_dValue, 51);
  EXPECT_DOUBLE_EQ(model.m_calcInfo.m_points[1].m_result.m_dValue, 62);
}

TEST_F(CalculationRun, SinglePointShowsItsLevel) {
  model.m_calcInfo.m_nMode = EPredictionMode::Single;
  model.m_calcInfo.m_point = MakePoint(3, 20, 1.2);  // 50 + 3 + 2
  ui.ExpectSaveFile(std::nullopt);
  ui.ExpectMessage();
  EXPECT_EQ(RunModel(), 1);
  EXPECT_EQ(sink.Statuses(), std::vector<int>{kSucceeded});
  EXPECT_TRUE(sink.Steps().empty());
  const auto prompts = ui.Prompts();
  ASSERT_EQ(prompts.size(), 2u);
  EXPECT_EQ(prompts[1].text, u"予測点の等価騒音レベルは55.0[dB]です");
  EXPECT_EQ(prompts[1].icon, EMessageIcon::Information);
}

TEST_F(CalculationRun, SinglePointBreakdown) {
  model.m_calcInfo.m_nMode = EPredictionMode::Single;
  model.m_calcInfo.m_point = MakePoint(3, 20, 1.2);
  model.m_groundLines[0].m_roads[0].m_lanes.clear();
  ui.ExpectSaveFile(PathOf("b.csv"));
  ui.ExpectMessage();
  EXPECT_EQ(RunModel(), 1);
  EXPECT_EQ(Read("b.csv"), ToCp932("★予測点, X[m]→, 3.000, Y[m]→, 20.000, Z[m]→, 1.200"
                                   "\r\n , ◆地表線No.1_道路No.1"
                                   "\r\n , , ■地表線No.1_道路No.1, 等価騒音レベルLAeqT[dB]→, -130.0"
                                   "\r\n , ◆予測点の等価騒音レベルLAeqT[dB]→, -130.0"));

}

TEST_F(CalculationRun, SinglePointErrorShownAsWarning) {
  model.m_calcInfo.m_nMode = EPredictionMode::Single;
  model.m_calcInfo.m_point = MakePoint(3, 20, 1.2);
  FakeSourceLevelFactory failing([](const CSound&, const CPredictivePoint&, std::vector<double>&) -> double {
    throw CString(u"伝搬計算できません");
  });
  ui.ExpectSaveFile(std::nullopt);
  ui.ExpectMessage();
  model.PrepareToStart(&sink, &ui);
  EXPECT_EQ(model.Run(failing), 0);
  EXPECT_EQ(sink.Statuses(), std::vector<int>{kFailed});
  const auto prompts = ui.Prompts();
  ASSERT_EQ(prompts.size(), 2u);
  EXPECT_EQ(prompts[1].text, u"地表線No.1_道路No.1_車線No.1: 伝搬計算できません");
  EXPECT_EQ(prompts[1].icon, EMessageIcon::Warning);
}

// Asks the job to stop when the given step is posted (that many points are
// done).
class CancellingSink : public RecordingJobSink {
 public:
  CancellingSink(CLongJob& job, int step) : m_job(job), m_step(step) {}
  void PostNextStep(int step, int count) override {
    RecordingJobSink::PostNextStep(step, count);
    if (step == m_step) m_job.RequestCancel();
  }

 private:
  CLongJob& m_job;
  int m_step;
};

TEST_F(CalculationRun, CancelAfterTheFirstPointEndsTheBreakdownAfterIt) {
  CancellingSink cancelling(model, 1);
  ui.ExpectSaveFile(PathOf("b.csv"));
  EXPECT_EQ(RunModel(&cancelling), 0);
  EXPECT_EQ(cancelling.Statuses(), std::vector<int>{kCancelled});
  const std::string text = FromCp932(Read("b.csv"));
  const std::string last = "\r\n , ◆予測点[1/2], 等価騒音レベルLAeqT[dB]→, 51.0";
  ASSERT_GE(text.size(), last.size());
  EXPECT_EQ(text.substr(text.size() - last.size()), last);
  EXPECT_EQ(ui.Unanswered(), 0u);

  // The next run writes its headers, whatever the cancelled one left.
  model.m_calcInfo.m_points[0].m_bBreakdownOutput = 0;
  ui.ExpectSaveFile(PathOf("b.csv"));
  ui.ExpectSaveFile(std::nullopt);
  EXPECT_EQ(RunModel(), 1);
  EXPECT_EQ(FromCp932(Read("b.csv")).rfind("★予測点[1/2], X[m]→, 0.000", 0), 0u);
}

TEST_F(CalculationRun, FilesThatCannotBeWrittenFailTheRun) {
  struct Case {
    const char* name;
    std::optional<CString> breakdown, result;
    CString message;
    int sources;  // sources computed: the small class's two at each point
    bool asksResult;
  } cases[] = {
      {"breakdown folder missing", u"/nonexistent-kerodin/b.csv", std::nullopt,
       u"出力テキストファイルオープンエラー\n(/nonexistent-kerodin/b.csv)", 0, false},
      {"result folder missing", std::nullopt, u"/nonexistent-kerodin/r.txt",
       u"計算結果出力テキストファイルオープンエラー\n(/nonexistent-kerodin/r.txt)", 4, true},
      // The full device takes the opening and fails the writing, at the
      // latest when the file is closed; a breakdown written in place has
      // all its bytes out before the result is asked for.
      {"result on a full device", std::nullopt, u"/dev/full", u"テキストファイル出力失敗!\nファイルに書き込めません: No space left on device\n(/dev/full)", 4, true},
      {"breakdown on a full device", u"/dev/full", std::nullopt, u"テキストファイル出力失敗!\nファイルに書き込めません: No space left on device\n(/dev/full)", 4, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingJobSink local;
    FakeSourceLevelFactory fresh(LevelByPoint());
    ui.ExpectSaveFile(c.breakdown);
    if (c.asksResult) ui.ExpectSaveFile(c.result);
    model.PrepareToStart(&local, &ui);
    EXPECT_EQ(model.Run(fresh), 0);
    EXPECT_EQ(local.Statuses(), std::vector<int>{kFailed});
    EXPECT_EQ(model.m_strMessage, c.message);
    EXPECT_EQ(fresh.sources, c.sources);
    EXPECT_EQ(ui.Unanswered(), 0u);
  }
}

// A run that does not succeed replaces no file with a partial one and says
// what became of the files; the old ones are "old". The breakdown and the
// result are asked for in the folder "sub" or beside it.
TEST_F(CalculationRun, ARunThatDoesNotSucceedLeavesTheOldFiles) {
  enum class Event { None, FailAtTheSecondPoint, CancelAtTheFirstPoint, RemoveSubAtTheFirstPoint, RemoveSubAtTheQuestion };
  const CString notRewritten = u"計算内訳ファイルは書き換えていません.\n(";
  // The new file cannot take its name in a folder that is gone.
  const CString kCannotReplaceInSub =
      u"テキストファイル出力失敗!\nファイルを置き換えられません: No such file or directory\n(" + PathOf("sub") + u")";
  struct Case {
    const char* name;
    int mode;
    Event event;
    const char* breakdown;
    const char* result;  // null: the run does not get to ask
    int status;
    CString message;
    std::vector<std::string> files;  // what the folder holds afterwards
    bool breakdownRewritten;         // else it holds the old text, as the result does
    CString outcome;                 // with the paths of breakdown and result in place of %s
  } cases[] = {
      {"a point fails", EPredictionMode::Multiple, Event::FailAtTheSecondPoint, "b.csv", nullptr, kFailed,
       u"地表線No.1_道路No.1_車線No.1: 2点目で失敗", {"b.csv"}, false, notRewritten + u"%s)"},
      {"the single point is cancelled", EPredictionMode::Single, Event::CancelAtTheFirstPoint, "b.csv", nullptr,
       kCancelled, u"", {"b.csv"}, false, notRewritten + u"%s)"},
      {"cancelled before a point is whole", EPredictionMode::Multiple, Event::CancelAtTheFirstPoint, "b.csv", nullptr,
       kCancelled, u"", {"b.csv"}, false, notRewritten + u"%s)"},
      // Once a failed run ended with success and the breakdown was lost.
      {"the breakdown's folder is removed", EPredictionMode::Multiple, Event::RemoveSubAtTheFirstPoint, "sub/b.csv",
       "r.txt", kFailed, kCannotReplaceInSub, {"r.txt"}, false,
       notRewritten + u"%s)\n計算結果ファイルは書き換えていません.\n(%s)"},
      // The breakdown is whole and kept; the result cannot replace its file.
      {"the result's folder is removed", EPredictionMode::HorizontalGrid, Event::RemoveSubAtTheQuestion, "b.csv",
       "sub/r.txt", kFailed, kCannotReplaceInSub, {"b.csv"}, true,
       u"計算内訳ファイルを出力しました.\n(%s)\n計算結果ファイルは書き換えていません.\n(%s)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(dir / "sub");
    for (const std::string& name : FilesInDir()) std::filesystem::remove(dir / name);
    std::filesystem::create_directory(dir / "sub");
    WriteOld(c.breakdown);
    if (c.result != nullptr) WriteOld(c.result);
    CRoadTrafficNoise run = model;
    if (c.mode == EPredictionMode::HorizontalGrid) MakeGrid(run.m_calcInfo, 1, 1);
    run.m_calcInfo.m_nMode = c.mode;
    run.m_calcInfo.m_point = MakePoint(0, 10, 1.2);
    const std::filesystem::path sub = dir / "sub";
    FakeSourceLevelFactory eventful([&run, &c, sub](const CSound&, const CPredictivePoint& point, std::vector<double>&) {
      const bool first = point.m_ptPosition.y == 10, second = point.m_ptPosition.y == 20;
      if (c.event == Event::FailAtTheSecondPoint && second) throw CString(u"2点目で失敗");
      if (c.event == Event::CancelAtTheFirstPoint && first) run.RequestCancel();
      // The point's sources may be computed at once on several threads.
      std::error_code ignored;
      if (c.event == Event::RemoveSubAtTheFirstPoint && first) std::filesystem::remove_all(sub, ignored);
      return 50.0;
    });
    ScriptedUiPort dialogs;
    dialogs.ExpectSaveFile(PathOf(c.breakdown));
    if (c.result != nullptr) dialogs.ExpectSaveFile(PathOf(c.result));
    if (c.event == Event::RemoveSubAtTheQuestion) {
      dialogs.ExpectYesNo(true);
      dialogs.m_onPrompt = [sub](const ScriptedUiPort::Prompt& prompt) {
        if (prompt.kind == ScriptedUiPort::Kind::YesNo) std::filesystem::remove_all(sub);
      };
    }
    RecordingJobSink local;
    run.PrepareToStart(&local, &dialogs);
    EXPECT_EQ(run.Run(eventful), 0);
    EXPECT_EQ(local.Statuses(), std::vector<int>{c.status});
    EXPECT_EQ(run.m_strMessage, c.message);
    EXPECT_EQ(run.m_strOutcome,
              Format(c.outcome, PathOf(c.breakdown), c.result != nullptr ? PathOf(c.result) : CString()));
    EXPECT_EQ(FilesInDir(), c.files);
    for (const std::string& name : c.files)
      EXPECT_EQ(Read(name.c_str()) == "old", !(name == c.breakdown && c.breakdownRewritten)) << name;
    EXPECT_EQ(dialogs.Unanswered(), 0u);
  }
}

// A grid of 100 points on eight workers: what the run writes and how it
// ends when it is cancelled, when its breakdown cannot be written or when
// points fail, whichever worker gets there first.
class ParallelRun : public CalculationRun {
 protected:
  ParallelRun() {
    MakeGrid(9, 9);
    model.m_nThreadCount = 8;
  }
  static constexpr int kPoints = 100;

  // The level line that closes the block of point `number` (from 1).
  static std::string PointEnd(int number) {
    const int c = (number - 1) / 10, k = (number - 1) % 10;
    return "\r\n , ◆予測点[" + std::to_string(number) + "/100], 等価騒音レベルLAeqT[dB]→, " +
           std::to_string(51 + 10 * c + k) + ".0";
  }
};

TEST_F(ParallelRun, CancelEndsPromptlyAfterTheLastPointWritten) {
  CancellingSink cancelling(model, 3);
  ui.ExpectSaveFile(PathOf("b.csv"));
  EXPECT_EQ(RunModel(&cancelling), 0);
  EXPECT_EQ(cancelling.Statuses(), std::vector<int>{kCancelled});
  // Three points written whole, nothing of any other.
  const std::string text = FromCp932(Read("b.csv"));
  const std::string last = PointEnd(3);
  ASSERT_GE(text.size(), last.size());
  EXPECT_EQ(text.substr(text.size() - last.size()), last);
  EXPECT_EQ(text.find("予測点[4/100]"), std::string::npos);
  // No worker starts a point more than eight per worker beyond the last
  // written, and none goes on once it sees the cancel.
  EXPECT_LE(levels.ports, 3 + 8 * 8);
  EXPECT_EQ(cancelling.Steps().size(), 3u);
  EXPECT_EQ(model.m_strOutcome, u"計算内訳ファイルには予測点[3/100]までを出力しました.\n(" + PathOf("b.csv") + u")");
}

TEST_F(ParallelRun, ABreakdownThatCannotBeWrittenStopsTheRun) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  // Every source detailed: each point writes some hundred bytes more, and
  // the writes reach the device long before the last point.
  CTrafficLane& lane = model.m_groundLines[0].m_roads[0].m_lanes[0];
  std::fill(std::begin(lane.m_bOutput), std::end(lane.m_bOutput), 1);
  lane.m_dOutputTo = lane.m_dEnd;
  lane.m_nOutputCount = 10;
  ui.ExpectSaveFile(u"/dev/full");
  EXPECT_EQ(RunModel(), 0);
  EXPECT_EQ(sink.Statuses(), std::vector<int>{kFailed});
  EXPECT_EQ(model.m_strMessage, u"テキストファイル出力失敗!\nファイルに書き込めません: No space left on device\n(/dev/full)");
  EXPECT_LT(levels.ports, kPoints);
  EXPECT_EQ(ui.Unanswered(), 0u);
}

TEST_F(ParallelRun, TheFirstFailingPointInOrderWins) {
  // Point 4 (y = 40) fails late, every point from 6 on at once: a worker
  // may well see a later failure first.
  FakeSourceLevelFactory failing([](const CSound&, const CPredictivePoint& point, std::vector<double>&) -> double {
    const double y = point.m_ptPosition.y;
    if (y == 40) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      throw CString(u"4点目で失敗");
    }
    if (y >= 60) throw CString(u"後の点で失敗");
    return 50;
  });
  ui.ExpectSaveFile(PathOf("b.csv"));
  WriteOld("b.csv");
  model.PrepareToStart(&sink, &ui);
  EXPECT_EQ(model.Run(failing), 0);
  EXPECT_EQ(sink.Statuses(), std::vector<int>{kFailed});
  EXPECT_EQ(model.m_strMessage, u"地表線No.1_道路No.1_車線No.1: 4点目で失敗");
  EXPECT_EQ(sink.Steps().size(), 3u);
  // A failed run leaves the old breakdown and no file of its own.
  EXPECT_EQ(Read("b.csv"), "old");
  EXPECT_EQ(model.m_strOutcome, u"計算内訳ファイルは書き換えていません.\n(" + PathOf("b.csv") + u")");
  EXPECT_EQ(FilesInDir(), std::vector<std::string>{"b.csv"});
}

// The program's own propagation on four workers, cancelled in the middle:
// the workers share the model, its index and the level factory (the
// ThreadSanitizer build of scripts/tsan.sh checks them here).
TEST(ParallelSceneRun, CancelInTheMiddleOnFourWorkers) {
  CRoadTrafficNoise model = MakeReflectingWallsScene(1);
  std::vector<CPredictivePoint>& points = model.m_calcInfo.m_points;
  const std::vector<CPredictivePoint> four = points;
  for (int k = 0; k < 5; ++k) points.insert(points.end(), four.begin(), four.end());
  ASSERT_EQ(points.size(), 24u);
  model.m_nThreadCount = 4;
  TestTempDir dir("parallel-scene");
  ScriptedUiPort ui;
  ui.ExpectSaveFile(Utf8ToUtf16((dir / "b.csv").string()));
  CancellingSink cancelling(model, 5);
  model.PrepareToStart(&cancelling, &ui);
  EXPECT_EQ(model.Run(), 0);
  EXPECT_EQ(cancelling.Statuses(), std::vector<int>{kCancelled});
  EXPECT_EQ(cancelling.Steps().size(), 5u);
  const std::string text = FromCp932(ReadBytes((dir / "b.csv").string()));
  const std::string lastLine = text.substr(text.rfind("\r\n") + 2);
  EXPECT_EQ(lastLine.rfind(" , ◆予測点[5/24], 等価騒音レベルLAeqT[dB]→, ", 0), 0u) << lastLine;
  EXPECT_EQ(text.find("予測点[6/24]"), std::string::npos);
}

// A run of one point, alone or as the one point of a list (or of few
// points), on several workers: the point's sources shared out over them.

// How a run ended and what it wrote.
struct RunOutcome {
  int status = 0;
  CString message;            // the stored text, or the single point's message box
  CString outcome;            // what became of the files
  std::string breakdown, result;  // the files' bytes ("" when not written)
};

bool operator==(const RunOutcome& a, const RunOutcome& b) {
  return a.status == b.status && a.message == b.message && a.outcome == b.outcome && a.breakdown == b.breakdown &&
         a.result == b.result;
}

// The run's hooks that share every source of a point out over the workers,
// whatever it costs: the sources of these tests cost next to nothing.
RunHooks SharingEverySource() {
  RunHooks hooks;
  hooks.shareRule = kShareEverySource;
  return hooks;
}

// Runs a copy of the model on `threads` workers, a point's sources shared
// out over them, the breakdown asked for at `breakdown` (in dir unless it is
// a path of its own) and a list's result in dir.
RunOutcome RunOnThreads(const CRoadTrafficNoise& original, int threads, CSourceLevelFactory& levels,
                        const TestTempDir& dir, const char* breakdown = "b.csv") {
  for (const char* name : {"b.csv", "r.txt"}) std::filesystem::remove(dir / name);
  CRoadTrafficNoise model = original;
  model.m_nThreadCount = threads;
  const bool single = model.m_calcInfo.m_nMode == EPredictionMode::Single;
  const std::filesystem::path breakdownPath = breakdown[0] == '/' ? std::filesystem::path(breakdown) : dir / breakdown;
  ScriptedUiPort ui;
  ui.ExpectSaveFile(Utf8ToUtf16(breakdownPath.string()));
  if (single)
    ui.ExpectMessage();
  else
    ui.ExpectSaveFile(Utf8ToUtf16((dir / "r.txt").string()));
  RecordingJobSink sink;
  model.PrepareToStart(&sink, &ui);
  RunWithHooks(model, levels, SharingEverySource());
  RunOutcome outcome;
  const std::vector<int> statuses = sink.Statuses();
  outcome.status = statuses.size() == 1 ? statuses[0] : 0;
  outcome.message = model.m_strMessage;
  for (const ScriptedUiPort::Prompt& prompt : ui.Prompts())
    if (prompt.kind == ScriptedUiPort::Kind::Message) outcome.message += u"|" + prompt.text;
  outcome.outcome = model.m_strOutcome;
  if (breakdown[0] != '/' && std::filesystem::exists(breakdownPath)) outcome.breakdown = ReadBytes(breakdownPath);
  if (std::filesystem::exists(dir / "r.txt")) outcome.result = ReadBytes(dir / "r.txt");
  return outcome;
}

// The scene's single point in each of the two modes of one point.
std::vector<std::pair<std::string, CRoadTrafficNoise>> AsOnePoint(const CRoadTrafficNoise& scene) {
  CRoadTrafficNoise single = scene, listed = scene;
  single.m_calcInfo.m_nMode = EPredictionMode::Single;
  listed.m_calcInfo.m_nMode = EPredictionMode::Multiple;
  listed.m_calcInfo.m_points = {scene.m_calcInfo.m_point};
  return {{"single point", single}, {"list of one", listed}};
}

TEST(OnePointRun, EveryThreadCountWritesTheBytesOfOne) {
  // The program's propagation. The lane's small vehicles are detailed at
  // their first four positions from 100 m on: their sources write every
  // line, the others go over the terms their lane keeps, which the workers
  // share.
  std::vector<std::pair<std::string, CRoadTrafficNoise>> runs;
  for (NamedScene& scene : MakeRoadFeatureScenes()) {
    CTrafficLane& lane = scene.model.m_groundLines[0].m_roads[0].m_lanes[0];
    lane.m_bOutput[EVehicleClass::Small] = 1;
    lane.m_dOutputFrom = 100;
    lane.m_dOutputTo = 300;
    lane.m_nOutputCount = 4;
    for (auto& [mode, model] : AsOnePoint(scene.model)) runs.emplace_back(scene.name + ", " + mode, model);
  }
  // Four points, on eight workers two to a point, and one of them alone.
  CRoadTrafficNoise walls = MakeReflectingWallsScene(1);
  DetailEverySource(walls);
  runs.emplace_back("reflecting walls, list of four", walls);
  walls.m_calcInfo.m_nMode = EPredictionMode::Single;
  walls.m_calcInfo.m_point = walls.m_calcInfo.m_points[1];
  runs.emplace_back("reflecting walls, single point", walls);

  TestTempDir dir("one-point-bytes");
  CSourceLevelFactory& levels = GetPropagationSourceLevels();
  for (const auto& [name, model] : runs) {
    SCOPED_TRACE(name);
    const RunOutcome one = RunOnThreads(model, 1, levels, dir);
    ASSERT_EQ(one.status, kSucceeded);
    ASSERT_FALSE(one.breakdown.empty());
    for (int threads : {2, 3, 8}) EXPECT_TRUE(RunOnThreads(model, threads, levels, dir) == one) << threads << " threads";
  }
}

// One point beside a lane of 200 m whose vehicles stand 5 m apart, every
// source detailed: 40 sources of each of the five classes, those without
// vehicles too, since their lines are written.
class OnePointFakeRun : public CalculationRun {
 protected:
  OnePointFakeRun() {
    CTrafficLane& lane = model.m_groundLines[0].m_roads[0].m_lanes[0];
    lane.m_dEnd = 200;
    DetailEverySource(model);
    model.m_calcInfo.m_point = model.m_calcInfo.m_points[0];
  }
  static constexpr int kSources = 5 * 40;

  // The model as a single point, the one point of a list and the first of
  // a list of two.
  std::vector<std::pair<std::string, CRoadTrafficNoise>> Modes() const {
    std::vector<std::pair<std::string, CRoadTrafficNoise>> modes = AsOnePoint(model);
    modes.emplace_back("list of two", model);
    return modes;
  }

  // Each source writes its station and takes the level of the point; at
  // the source of station `at` of the first point, `event` happens.
  static LevelRule Eventful(double at, const std::function<void()>& event) {
    return [at, event](const CSound& sound, const CPredictivePoint& point, std::vector<double>&) {
      WriteBreakdownFormat(point, EBreakdownMode::NewLine, u"音源の位置→, %.1f", sound.m_dStation);
      if (sound.m_dStation == at && point.m_ptPosition.y == 10) event();
      return 50.0;
    };
  }
};

TEST_F(OnePointFakeRun, ACancelInTheMiddleOfThePointEndsAsOnOneWorker) {
  for (const auto& [name, run] : Modes()) {
    SCOPED_TRACE(name);
    CRoadTrafficNoise job = run;
    // The cancel of the run that is under way.
    CRoadTrafficNoise* running = nullptr;
    FakeSourceLevelFactory cancelling(Eventful(102.5, [&running] { running->RequestCancel(); }));
    std::vector<RunOutcome> outcomes;
    for (int threads : {1, 2, 8}) {
      WriteOld("b.csv");
      CRoadTrafficNoise copy = job;
      copy.m_nThreadCount = threads;
      running = &copy;
      ScriptedUiPort dialogs;
      dialogs.ExpectSaveFile(PathOf("b.csv"));
      RecordingJobSink local;
      copy.PrepareToStart(&local, &dialogs);
      const int sourcesBefore = cancelling.sources;
      EXPECT_EQ(RunWithHooks(copy, cancelling, SharingEverySource()), 0);
      EXPECT_EQ(local.Statuses(), std::vector<int>{kCancelled}) << threads;
      // Nothing of the point was whole: the old breakdown stays, and no
      // file of the run is left.
      EXPECT_EQ(Read("b.csv"), "old") << threads;
      EXPECT_EQ(FilesInDir(), std::vector<std::string>{"b.csv"}) << threads;
      EXPECT_EQ(copy.m_strOutcome, u"計算内訳ファイルは書き換えていません.\n(" + PathOf("b.csv") + u")") << threads;
      EXPECT_EQ(dialogs.Unanswered(), 0u) << threads;
      // The cancel comes at the 21st source; the workers run at most a
      // window of 64 sources ahead of the one taken, start none once they
      // see it and stop at their next write: far from the whole lane.
      EXPECT_LE(cancelling.sources - sourcesBefore, (name == "list of two" ? 1 : 0) * kSources + 21 + 64) << threads;
    }
  }
}

TEST_F(OnePointFakeRun, AFailedWriteInTheMiddleOfThePointEndsAsOnOneWorker) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  // Each source writes 4 KB: the writer's buffer fills and fails on the
  // device within the lane.
  FakeSourceLevelFactory writing([](const CSound& sound, const CPredictivePoint& point, std::vector<double>&) {
    for (int k = 0; k < 40; ++k)
      point.WriteBreakdown(Format(u"音源の位置→, %.1f, ", sound.m_dStation) + CString(80, u'x'),
                           EBreakdownMode::NewLine, 1);
    return 50.0;
  });
  for (const auto& [name, run] : Modes()) {
    SCOPED_TRACE(name);
    const RunOutcome one = RunOnThreads(run, 1, writing, dir, "/dev/full");
    EXPECT_EQ(one.status, kFailed);
    EXPECT_EQ(one.message, u"テキストファイル出力失敗!\nファイルに書き込めません: No space left on device\n(/dev/full)");
    EXPECT_EQ(one.outcome, u"計算内訳ファイルは書き換えていません.\n(/dev/full)");
    for (int threads : {2, 8}) EXPECT_TRUE(RunOnThreads(run, threads, writing, dir, "/dev/full") == one) << threads;
  }
}

TEST_F(OnePointFakeRun, TheFirstFailingSourceInOrderWins) {
  // The source at 52.5 m fails late, every source from 102.5 m on at once:
  // a worker may well see a later failure first.
  FakeSourceLevelFactory failing([](const CSound& sound, const CPredictivePoint&, std::vector<double>&) -> double {
    if (sound.m_dStation == 52.5) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      throw CString(u"先の音源で失敗");
    }
    if (sound.m_dStation >= 102.5) throw CString(u"後の音源で失敗");
    return 50;
  });
  for (const auto& [name, run] : Modes()) {
    SCOPED_TRACE(name);
    const RunOutcome one = RunOnThreads(run, 1, failing, dir);
    EXPECT_EQ(one.status, kFailed);
    // A single point shows the text; a list keeps it.
    EXPECT_EQ(one.message, name == "single point" ? u"|地表線No.1_道路No.1_車線No.1: 先の音源で失敗"
                                                  : u"地表線No.1_道路No.1_車線No.1: 先の音源で失敗");
    EXPECT_EQ(one.breakdown, "");
    for (int threads : {2, 8}) EXPECT_TRUE(RunOnThreads(run, threads, failing, dir) == one) << threads;
  }
}

TEST_F(CalculationRun, AnErrorInTheCalculationFailsWithItsText) {
  FakeSourceLevelFactory failing([](const CSound&, const CPredictivePoint&, std::vector<double>&) -> double {
    throw CString(u"伝搬計算できません");
  });
  ui.ExpectSaveFile(std::nullopt);
  model.PrepareToStart(&sink, &ui);
  EXPECT_EQ(model.Run(failing), 0);
  EXPECT_EQ(sink.Statuses(), std::vector<int>{kFailed});
  // The text names the lane whose source failed.
  EXPECT_EQ(model.m_strMessage, u"地表線No.1_道路No.1_車線No.1: 伝搬計算できません");
}

// What the run refuses before any dialog, with the text naming the item.
TEST_F(CalculationRun, ChecksBeforeAnyDialog) {
  struct Case {
    const char* name;
    void (*spoil)(CRoadTrafficNoise&);
    const char16_t* message;
  } cases[] = {
      {"time step 0", [](CRoadTrafficNoise& m) { m.m_dTimeStep = 0; },
       u"計算条件のユニットパターン時間間隔[s]が正の値ではありません"},
      {"time step infinite", [](CRoadTrafficNoise& m) { m.m_dTimeStep = std::numeric_limits<double>::infinity(); },
       u"計算条件のユニットパターン時間間隔[s]が有限の値ではありません"},
      {"target time NaN", [](CRoadTrafficNoise& m) { m.m_dTargetTime = kNaN; },
       u"計算条件の対象とする時間[s]が有限の値ではありません"},
      {"temperature NaN", [](CRoadTrafficNoise& m) { m.m_dTemperature = kNaN; },
       u"計算条件の気温[℃]が有限の値ではありません"},
      {"negative effective distance", [](CRoadTrafficNoise& m) { m.m_dEffectiveDistance = -1; },
       u"計算条件の予測計算有効距離[m]が0以上の値ではありません"},
      {"grid of the wrong size",
       [](CRoadTrafficNoise& m) {
         m.m_calcInfo.m_nMode = EPredictionMode::HorizontalGrid;
         m.m_calcInfo.m_nDivH = m.m_calcInfo.m_nDivV = 1;
         m.m_calcInfo.m_gridPoints.resize(3);
       },
       u"格子状の予測点の数(3)が分割数から決まる数(4)と一致しません"},
      {"grid without divisions",
       [](CRoadTrafficNoise& m) {
         m.m_calcInfo.m_nMode = EPredictionMode::VerticalGrid;
         m.m_calcInfo.m_nDivV = 0;
       },
       u"格子の縦分割数(0)と横分割数(10)が1以上ではありません"},
      {"point NaN", [](CRoadTrafficNoise& m) { m.m_calcInfo.m_points[1].m_ptPosition.y = kNaN; },
       u"予測点[2/2]の座標が有限の値ではありません"},
      {"ground line infinite",
       [](CRoadTrafficNoise& m) { m.m_groundLines[0].m_polyline.m_points[1].z = -std::numeric_limits<double>::infinity(); },
       u"地表線No.1の座標が有限の値ではありません"},
      {"pavement outside its table", [](CRoadTrafficNoise& m) { m.m_groundLines[0].m_roads[0].m_nPavement = 9; },
       u"地表線No.1_道路No.1の舗装種別(9)が範囲外です"},
      {"negative volume",
       [](CRoadTrafficNoise& m) { m.m_groundLines[0].m_roads[0].m_lanes[0].m_nVolume[EVehicleClass::LargeBus] = -5; },
       u"地表線No.1_道路No.1_車線No.1の大型バスの交通量[台/h]が負の値です"},
      {"lane speed 0", [](CRoadTrafficNoise& m) { m.m_groundLines[0].m_roads[0].m_lanes[0].m_dSpeed = 0; },
       u"地表線No.1_道路No.1_車線No.1の走行速度[km/h]が正の値ではありません"},
      {"decelerating section too short",
       [](CRoadTrafficNoise& m) {
         CRunningSection s;
         s.m_dStart = 0;
         s.m_dEnd = 40;
         s.m_nRunningState = ERunningState::Decelerating;
         s.m_dSpeedStart = 36;
         s.m_dSpeedEnd = 0;
         m.m_groundLines[0].m_roads[0].m_lanes[0].m_dEnd = 40;
         m.m_groundLines[0].m_roads[0].m_lanes[0].m_sections = {s};
       },
       u"地表線No.1_道路No.1_車線No.1_走行状態区間No.1: "
       u"減速走行長さ不足（初速度[km/h]から終速度[km/h]になるまでの距離不足）"},
      {"running state outside its table",
       [](CRoadTrafficNoise& m) {
         CRunningSection s;
         s.m_dEnd = 10;
         s.m_nRunningState = 9;
         m.m_groundLines[0].m_roads[0].m_lanes[0].m_sections = {s};
       },
       u"地表線No.1_道路No.1_車線No.1_走行状態区間No.1: 走行状態(9)が範囲外です"},
      {"wall NaN",
       [](CRoadTrafficNoise& m) {
         m.m_groundLines[0].m_walls.resize(2);
         m.m_groundLines[0].m_walls[1].m_dHeight = kNaN;
       },
       u"地表線No.1_壁No.2の位置または形状が有限の値ではありません"},
      {"wall absorption NaN",
       [](CRoadTrafficNoise& m) {
         m.m_groundLines[0].m_walls.resize(1);
         m.m_groundLines[0].m_walls[0].m_topAbsorption.m_dThird[20] = kNaN;
       },
       u"地表線No.1_壁No.1の吸音率が有限の値ではありません"},
      {"ground absorption infinite",
       [](CRoadTrafficNoise& m) { m.m_groundLines[0].m_rightAbsorption.m_dValue = std::numeric_limits<double>::infinity(); },
       u"地表線No.1の右側の地表面の吸音率が有限の値ではありません"},
      {"portal wall kind outside its table",
       [](CRoadTrafficNoise& m) {
         m.m_groundLines[0].m_roads[0].m_tunnels.resize(2);
         m.m_groundLines[0].m_roads[0].m_tunnels[1].m_nEndPortalWallKind = 12;
       },
       u"地表線No.1_道路No.1_トンネルNo.2の坑口の壁の種類が範囲外です"},
      {"building NaN",
       [](CRoadTrafficNoise& m) {
         m.m_buildings.resize(1);
         m.m_buildings[0].m_corners[2].x = kNaN;
       },
       u"建物No.1の高さまたは角の座標が有限の値ではありません"},
      // What the editors refuse. Consecutive ground-line points at one place
      // in plan, whatever their heights:
      {"first two ground-line points in one place",
       [](CRoadTrafficNoise& m) { m.m_groundLines[0].m_polyline.m_points = {{0, 0, 0}, {0, 0, 1}, {1000, 0, 1}}; },
       u"地表線No.1: 地表線ポリライン論理座標値が連続して同じ点です。1番目と2番目の点を確認してください。"},
      {"a step in the ground line",
       [](CRoadTrafficNoise& m) {
         m.m_groundLines[0].m_polyline.m_points = {{0, 0, 0}, {500, 0, 0}, {500, 0, 3}, {1000, 0, 3}};
       },
       u"地表線No.1: 地表線ポリライン論理座標値が連続して同じ点です。2番目と3番目の点を確認してください。"},
      {"ground line of one point",
       [](CRoadTrafficNoise& m) {
         m.m_groundLines.resize(2);
         m.m_groundLines[1].m_polyline.m_points = {{0, 50, 0}};
       },
       u"地表線No.2: 地表線ポリライン論理座標値は２個以上必要です."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CRoadTrafficNoise spoilt = model;
    c.spoil(spoilt);
    ExpectRefusedBeforeAnyDialog(spoilt, c.message);
  }
}

// A vehicle that moves on more than half the effective distance in one time
// step gives a pattern of a source or two, or none; the lane is named. The
// lane here runs at 36 km/h (10 m/s); the effective distance is 300 m.
TEST_F(CalculationRun, AStepLongerThanHalfTheEffectiveDistanceIsRefused) {
  const CString tail = u"予測計算できません。ユニットパターン時間間隔[s]を短くしてください";
  struct Case {
    const char* name;
    void (*change)(CRoadTrafficNoise&);
    CString message;  // empty: computed
  } cases[] = {
      {"exactly half", [](CRoadTrafficNoise& m) { m.m_dTimeStep = 15; }, u""},
      {"beyond half", [](CRoadTrafficNoise& m) { m.m_dTimeStep = 15.5; },
       u"地表線No.1_道路No.1_車線No.1の1時間間隔あたりの走行距離（36.0[km/h]×15.5[s]=155.0[m]）が"
       u"予測計算有効距離の半分（150[m]）より長いので" + tail},
      {"the longest editor step", [](CRoadTrafficNoise& m) { m.m_dTimeStep = 100; },
       u"地表線No.1_道路No.1_車線No.1の1時間間隔あたりの走行距離（36.0[km/h]×100[s]=1000.0[m]）が"
       u"予測計算有効距離の半分（150[m]）より長いので" + tail},
      {"a faster running section",
       [](CRoadTrafficNoise& m) {
         m.m_dTimeStep = 8;
         CRunningSection& s = m.m_groundLines[0].m_roads[0].m_lanes[0].m_sections.emplace_back();
         s.m_dEnd = 10;
         s.m_dSpeedStart = s.m_dSpeedEnd = 72;
       },
       u"地表線No.1_道路No.1_車線No.1の1時間間隔あたりの走行距離（72.0[km/h]×8[s]=160.0[m]）が"
       u"予測計算有効距離の半分（150[m]）より長いので" + tail},
      {"a virtual lane, with a shorter effective distance",
       [](CRoadTrafficNoise& m) {
         m.m_dEffectiveDistance = 20;
         m.m_dTimeStep = 0.75;
         CElevatedBridge& bridge = m.m_groundLines[0].m_roads[0].m_bridges.emplace_back();
         bridge.m_dEnd = 100;
         CTrafficLane& lane = bridge.m_virtualLanes.emplace_back();
         lane.m_dEnd = 100;
         lane.m_dSpeed = 60;
       },
       u"地表線No.1_道路No.1_高架No.1_仮想車線No.1の1時間間隔あたりの走行距離（60.0[km/h]×0.75[s]=12.5[m]）が"
       u"予測計算有効距離の半分（10[m]）より長いので" + tail},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CRoadTrafficNoise changed = model;
    c.change(changed);
    if (!c.message.empty()) {
      ExpectRefusedBeforeAnyDialog(changed, c.message);
      continue;
    }
    RecordingJobSink local;
    ScriptedUiPort noFiles;
    noFiles.ExpectSaveFile(std::nullopt);
    noFiles.ExpectSaveFile(std::nullopt);
    FakeSourceLevelFactory fresh(LevelByPoint());
    changed.PrepareToStart(&local, &noFiles);
    EXPECT_EQ(changed.Run(fresh), 1) << Utf16ToUtf8(changed.m_strMessage);
  }
}

// The ranges of lanes, running sections and structures that the editors
// refuse: backwards, or leaving the 1000 m ground line (a running section:
// its lane, 0 to 10 m).
TEST_F(CalculationRun, RangesTheEditorsRefuse) {
  enum class Item { Lane, Section, Tunnel, SemiUnderground, Elevated, VirtualLane };
  const CString backwards = u"範囲終点（地表線開始点からの長さ[m]）を始点より後ろにしてください";
  const CString beyondLine = u"の範囲が地表線範囲を超えています";
  const CString lane = u"地表線No.1_道路No.1_車線No.1", road = u"地表線No.1_道路No.1";
  struct Case {
    Item item;
    double start, end;
    CString message;
  } cases[] = {
      {Item::Lane, 0, 1000.011, lane + beyondLine},
      {Item::Lane, -1, 10, lane + beyondLine},
      {Item::Lane, 20, 10, lane + u": " + backwards},
      {Item::Section, 5, 15, lane + u"_走行状態区間No.1の範囲が車線範囲を超えています"},
      {Item::Section, 8, 6, lane + u"_走行状態区間No.1: " + backwards},
      {Item::Tunnel, 300, 200, road + u"_トンネルNo.1: " + backwards},
      {Item::Tunnel, 900, 1200, road + u"_トンネルNo.1" + beyondLine},
      {Item::Tunnel, 0, std::numeric_limits<double>::infinity(),
       road + u"_トンネルNo.1の範囲(地表線開始点からの長さ[m])が有限の値ではありません"},
      {Item::SemiUnderground, 50, 49.9, road + u"_半地下No.1: " + backwards},
      {Item::SemiUnderground, 0, 1000.5, road + u"_半地下No.1" + beyondLine},
      {Item::Elevated, 101, 100, road + u"_高架No.1: " + backwards},
      {Item::Elevated, 0, 1001, road + u"_高架No.1" + beyondLine},
      {Item::VirtualLane, 100, 0, road + u"_高架No.1_仮想車線No.1: " + backwards},
      {Item::VirtualLane, 0, 1100, road + u"_高架No.1_仮想車線No.1" + beyondLine},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.message));
    CRoadTrafficNoise spoilt = model;
    CRoad& r = spoilt.m_groundLines[0].m_roads[0];
    auto place = [&c](auto& item) {
      item.m_dStart = c.start;
      item.m_dEnd = c.end;
    };
    switch (c.item) {
      case Item::Lane: place(r.m_lanes[0]); break;
      case Item::Section: place(r.m_lanes[0].m_sections.emplace_back()); break;
      case Item::Tunnel: place(r.m_tunnels.emplace_back()); break;
      case Item::SemiUnderground: place(r.m_canalRoads.emplace_back()); break;
      case Item::Elevated: place(r.m_bridges.emplace_back()); break;
      case Item::VirtualLane: place(r.m_bridges.emplace_back().m_virtualLanes.emplace_back()); break;
    }
    ExpectRefusedBeforeAnyDialog(spoilt, c.message);
  }
}

TEST_F(CalculationRun, RangesUpToTheGroundLinesLengthInSpace) {
  // A ground line of 500 m rising 400 m over 300 m, then 600 m level: 1100
  // m long, 900 m in plan. A lane and a structure of each kind may end at
  // 1100 m exactly, or up to the 1 cm that a length summed over segments
  // may fall short by rounding; more is beyond the line.
  model.m_groundLines[0].m_polyline.m_points = {{0, 0, 0}, {300, 0, 400}, {300, 600, 400}};
  CRoad& road = model.m_groundLines[0].m_roads[0];
  road.m_lanes[0].m_dEnd = 1100;
  road.m_tunnels.resize(1);
  road.m_canalRoads.resize(1);
  road.m_canalRoads[0].m_dDepth = 5;
  road.m_bridges.resize(1);
  road.m_tunnels[0].m_dStart = road.m_canalRoads[0].m_dStart = road.m_bridges[0].m_dStart = 1000;
  road.m_tunnels[0].m_dEnd = road.m_canalRoads[0].m_dEnd = road.m_bridges[0].m_dEnd = 1100;
  ui.ExpectSaveFile(std::nullopt);
  ui.ExpectSaveFile(std::nullopt);
  EXPECT_EQ(RunModel(), 1) << Utf16ToUtf8(model.m_strMessage);

  road.m_lanes[0].m_dEnd = 1100.01;
  ui.ExpectSaveFile(std::nullopt);
  ui.ExpectSaveFile(std::nullopt);
  EXPECT_EQ(RunModel(), 1) << Utf16ToUtf8(model.m_strMessage);

  road.m_lanes[0].m_dEnd = 1100.011;
  ExpectRefusedBeforeAnyDialog(model, u"地表線No.1_道路No.1_車線No.1の範囲が地表線範囲を超えています");
}

TEST_F(CalculationRun, ALaneOverTheWholeOfAStraightLineWithAVertexOnItRuns) {
  // 2000 m along x from x = 0.1, with a vertex 0.1 m in: the segments'
  // lengths sum to 1999.9999999999998 m, and a lane drawn over the whole
  // line, 0 to 2000 m, is not beyond it.
  model.m_groundLines[0].m_polyline.m_points = {{0.1, 0, 0}, {0.2, 0, 0}, {2000.1, 0, 0}};
  ASSERT_LT(model.m_groundLines[0].m_polyline.GetLength(), 2000.0);
  model.m_groundLines[0].m_roads[0].m_lanes[0].m_dEnd = 2000;
  ui.ExpectSaveFile(std::nullopt);
  ui.ExpectSaveFile(std::nullopt);
  EXPECT_EQ(RunModel(), 1) << Utf16ToUtf8(model.m_strMessage);
}

// A building of 10 m by 10 m beside the road, of the height.
CBuilding SquareBuilding(double height) {
  CBuilding b;
  b.m_dHeight = height;
  const CVertex2D corners[4] = {{0, 30}, {10, 30}, {10, 40}, {0, 40}};
  std::copy(std::begin(corners), std::end(corners), std::begin(b.m_corners));
  return b;
}

// Values a document may hold but the editors never make: each refused
// before any dialog, with the item and its range named. Such values gave NaN
// or infinite levels, thousands of decibels, or a march without end.
TEST_F(CalculationRun, ValuesOutsideWhatTheEditorsAcceptAreRefused) {
  using M = CRoadTrafficNoise;
  auto line = [](M& m) -> CGroundLine& { return m.m_groundLines[0]; };
  auto road = [&](M& m) -> CRoad& { return line(m).m_roads[0]; };
  auto lane = [&](M& m) -> CTrafficLane& { return road(m).m_lanes[0]; };
  auto wall = [&](M& m) -> CWall& { return line(m).m_walls.emplace_back(Stretch<CWall>(0, 100)); };
  auto section = [&](M& m) -> CRunningSection& {
    CRunningSection& s = lane(m).m_sections.emplace_back(Stretch<CRunningSection>(lane(m).m_dStart, lane(m).m_dEnd));
    s.m_nRunningState = ERunningState::Steady;
    s.m_dSpeedStart = s.m_dSpeedEnd = 40;
    return s;
  };
  auto bridge = [&](M& m) -> CElevatedBridge& {
    CElevatedBridge& b = road(m).m_bridges.emplace_back(Stretch<CElevatedBridge>(0, 100));
    CTrafficLane deck = Stretch<CTrafficLane>(0, 100);
    deck.m_dSpeed = 60;
    b.m_virtualLanes = {deck};
    return b;
  };
  const CString laneLabel = u"地表線No.1_道路No.1_車線No.1";
  struct Case {
    std::function<void(M&)> spoil;
    CString message;
  } cases[] = {
      // Conditions of the calculation
      {[](M& m) { m.m_dTemperature = -300; }, u"計算条件の気温[℃](-300)が-50～50の範囲外です"},
      {[](M& m) { m.m_dTimeStep = 5e-7; }, u"計算条件のユニットパターン時間間隔[s](5e-07)が0.01～100の範囲外です"},
      {[](M& m) { m.m_dHumidity = 100.5; }, u"計算条件の相対湿度[%](100.5)が0～100の範囲外です"},
      {[](M& m) { m.m_dTouchDistance = 0.6; },
       u"計算条件の反射面に接しているものとする最大距離[m](0.6)が0.05～0.5の範囲外です"},
      {[](M& m) { m.m_calcInfo.m_points[1].m_ptPosition.x = 100000.001; },
       u"予測点[2/2]のX座標[m](100000.001)が-100000～100000の範囲外です"},
      // The ground line and its walls
      {[&](M& m) { line(m).m_polyline.m_points[1].x = 1e300; },
       u"地表線No.1のX座標[m](1e+300)が-100000～100000の範囲外です"},
      {[&](M& m) { line(m).m_leftAbsorption.m_dValue = -0.5; },
       u"地表線No.1の左側の地表面の吸音率(-0.5)が0～1の範囲外です"},
      {[&](M& m) { line(m).m_nRightGroundKind = -3; }, u"地表線No.1の矢印右側の地表面種類(-3)が範囲外です"},
      {[&](M& m) {
         CBand& band = wall(m).m_leftAbsorption;
         band.m_nType = EBandType::ThirdOctave;
         band.m_dThird[12] = 40;
       },
       u"地表線No.1_壁No.1の左面吸音率(40)が0～1の範囲外です"},
      {[&](M& m) { wall(m).m_dLeftDistance = 1e300; },
       u"地表線No.1_壁No.1の左側壁までの距離[m](1e+300)が0～100の範囲外です"},
      {[&](M& m) { wall(m).m_transmissionLoss.m_dValue = 301; },
       u"地表線No.1_壁No.1の音響透過損失[dB](301)が0～300の範囲外です"},
      {[&](M& m) { wall(m).m_nKind = 42; }, u"地表線No.1_壁No.1の属性(42)が範囲外です"},
      {[&](M& m) { wall(m).m_nRightReflectionType = 5; }, u"地表線No.1_壁No.1の右面反射タイプ(5)が範囲外です"},
      // Roads, lanes and running sections
      {[&](M& m) { road(m).m_dWidth = 2; }, u"地表線No.1_道路No.1の道路の幅[m](2)が3～100の範囲外です"},
      {[&](M& m) { road(m).m_nRoadKind = 5; }, u"地表線No.1_道路No.1の道路種別(5)が範囲外です"},
      {[&](M& m) { lane(m).m_dSpeed = 1e-9; }, laneLabel + u"の走行速度[km/h](1e-09)が10～140の範囲外です"},
      {[&](M& m) { lane(m).m_nVolume[EVehicleClass::Large] = 10000001; },
       laneLabel + u"の大型車の交通量[台/h](10000001)が0～10000000の範囲外です"},
      {[&](M& m) { lane(m).m_nDirection = 2; }, laneLabel + u"の方向(2)が範囲外です"},
      {[&](M& m) { section(m).m_dStopTime = 1e7; },
       laneLabel + u"_走行状態区間No.1の停止の時間[s](10000000)が0～1800の範囲外です"},
      {[&](M& m) {
         CRunningSection& s = section(m);
         s.m_dSpeedStart = s.m_dSpeedEnd = 0.5;
       },
       laneLabel + u"_走行状態区間No.1の走行速度[km/h](0.5)が10～140の範囲外です"},
      {[&](M& m) {
         CRunningSection& s = section(m);
         s.m_nRunningState = ERunningState::NonSteady;
         s.m_dSpeedStart = s.m_dSpeedEnd = 61;
       },
       laneLabel + u"_走行状態区間No.1の走行速度[km/h](61)が10～60の範囲外です"},
      {[&](M& m) { section(m).m_nTrafficType = 77; }, laneLabel + u"_走行状態区間No.1の交通種別(77)が範囲外です"},
      {[&](M& m) { section(m).m_dRedTime = 4; }, laneLabel + u"_走行状態区間No.1の赤現示の時間[s](4)が5～600の範囲外です"},
      // Structures
      {[&](M& m) { road(m).m_tunnels.emplace_back(Stretch<CTunnel>(0, 10)).m_dPortalHeight = 1; },
       u"地表線No.1_道路No.1_トンネルNo.1の坑口高さ[m](1)が2～100の範囲外です"},
      {[&](M& m) { road(m).m_tunnels.emplace_back(Stretch<CTunnel>(0, 10)).m_lining = {{5, 3}}; },
       u"地表線No.1_道路No.1_トンネルNo.1の壁面状況(3)が範囲外です"},
      {[&](M& m) {
         CCanalRoad& c = road(m).m_canalRoads.emplace_back(Stretch<CCanalRoad>(0, 10));
         c.m_dDepth = 5;
         c.m_dLouverCorrection = 1;
       },
       u"地表線No.1_道路No.1_半地下No.1の吸音ルーバー効果に関する補正量ΔＬlouver[dB](1)が-30～0の範囲外です"},
      {[&](M& m) { bridge(m).m_nBridgeKind = 99; }, u"地表線No.1_道路No.1_高架No.1の高架橋種類(99)が範囲外です"},
      {[&](M& m) { bridge(m).m_virtualLanes[0].m_dSpeed = 30; },
       u"地表線No.1_道路No.1_高架No.1_仮想車線No.1の走行速度[km/h](30)が40～140の範囲外です"},
      // Buildings
      {[](M& m) { m.m_buildings = {SquareBuilding(12)}; },
       u"建物No.1の高さ[m](12)が4～10の範囲外です"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.message));
    CRoadTrafficNoise spoilt = model;
    c.spoil(spoilt);
    ExpectRefusedBeforeAnyDialog(spoilt, c.message);
  }
}

// Values at the ends of the editors' ranges are computed.
TEST_F(CalculationRun, ValuesAtTheEndsOfTheEditorsRangesAreComputed) {
  model.m_dTemperature = -50;
  model.m_dHumidity = 100;
  model.m_dTouchDistance = 0.5;
  CRoad& road = model.m_groundLines[0].m_roads[0];
  road.m_dWidth = 3;
  road.m_lanes[0].m_dSpeed = 140;
  CTrafficLane slow = road.m_lanes[0];
  slow.m_dSpeed = 10;
  road.m_lanes.push_back(slow);
  CWall wall = Stretch<CWall>(0, 100);
  wall.m_dHorizontalOffset = -100;
  wall.m_leftAbsorption.m_dValue = 0;
  wall.m_rightAbsorption.m_dValue = 1;
  wall.m_transmissionLoss.m_dValue = 300;
  model.m_groundLines[0].m_walls = {wall};
  model.m_buildings = {SquareBuilding(10)};
  model.m_calcInfo.m_points[1].m_ptPosition = {100000, -100000, -10000};
  ui.ExpectSaveFile(std::nullopt);
  ui.ExpectSaveFile(std::nullopt);
  EXPECT_EQ(RunModel(), 1) << Utf16ToUtf8(model.m_strMessage);
}

TEST(ProgramRun, ASceneWithoutRoadsSucceedsOnTheWorkerThread) {
  // The program's own source levels are never asked for here.
  CRoadTrafficNoise model;
  model.m_groundLines.resize(1);
  model.m_groundLines[0].m_polyline.m_points = {{0, 0, 0}, {100, 0, 0}};
  model.m_calcInfo.m_point.m_ptPosition = {10, 10, 1.2};
  RecordingJobSink sink;
  model.PrepareToStart(&sink, nullptr);
  std::thread t = StartLongJobThread(&model);
  EXPECT_EQ(sink.WaitForStatus(), kSucceeded);
  t.join();
  EXPECT_EQ(model.m_calcInfo.m_point.m_result.m_dValue, kNoSoundLevel);
}

// Runs the single point with the program's source levels and returns its
// level; the run must succeed.
double RunSinglePoint(CRoadTrafficNoise& model) {
  RecordingJobSink sink;
  model.PrepareToStart(&sink, nullptr);
  EXPECT_EQ(model.Run(), 1);
  EXPECT_EQ(sink.Statuses(), std::vector<int>{kSucceeded}) << Utf16ToUtf8(model.m_strMessage);
  return model.m_calcInfo.m_point.m_result.m_dValue;
}

TEST(ProgramRun, ElevatedStructureSoundThroughThePropagation) {
  // A steel-box bridge over the first 100 m of a road, its virtual lane at
  // 60 km/h with 300 large vehicles an hour; the point 20 m beside it.
  CTrafficLane deck;
  deck.m_dStart = 0;
  deck.m_dEnd = 100;
  deck.m_dSpeed = 60;
  deck.m_nVolume[EVehicleClass::Large] = 300;
  CElevatedBridge bridge;
  bridge.m_dEnd = 100;
  bridge.m_nBridgeKind = EBridgeKind::SteelDeckSteelBox;
  bridge.m_dGirderHeight = 1;
  bridge.m_virtualLanes = {deck};
  CRoad road;
  road.m_dVerticalOffset = 8;
  road.m_bridges = {bridge};
  CRoadTrafficNoise model;
  model.m_groundLines.resize(1);
  model.m_groundLines[0].m_polyline.m_points = {{0, 0, 0}, {200, 0, 0}};
  model.m_groundLines[0].m_roads = {road};
  model.m_calcInfo.m_point.m_ptPosition = {50, 20, 1.2};
  const double L = RunSinglePoint(model);
  // 30 lg 60 + 40.5 = 93.8 dB of power 20 m away: some tens of decibels.
  EXPECT_TRUE(L > 20 && L < 90) << L;
}

// A tunnel, a semi-underground section, an elevated road and signals by
// both methods on a road 20 m from the point: some tens of decibels each.
TEST(ProgramRun, RoadStructuresAndSignalsGiveFiniteLevels) {
  for (NamedScene& scene : MakeRoadFeatureScenes()) {
    SCOPED_TRACE(scene.name);
    const double L = RunSinglePoint(scene.model);
    EXPECT_TRUE(std::isfinite(L) && L > 20 && L < 100) << L;
  }
}

// A road of one lane from station 0 to `length`, `offset` left of the ground
// line: 600 small vehicles an hour at 60 km/h.
CRoad RoadOfSmallVehicles(double length, double offset) {
  CTrafficLane lane;
  lane.m_dEnd = length;
  lane.m_dSpeed = 60;
  lane.m_dOffset = offset;
  lane.m_nVolume[EVehicleClass::Small] = 600;
  CRoad road;
  road.m_lanes = {lane};
  return road;
}

// The level at (100, 40, z) of a 200 m lane along y = 0 (600 small vehicles
// an hour at 60 km/h) behind a wall 3 m high of the given kind along it:
// a thin barrier at y = 10, a right-angle wedge from y = 10 to y = 20, or a
// T-shaped overhanging barrier with its edges at y = 10 and y = 12.
double LevelBehindAWall(int kind, double z) {
  CWall wall;
  wall.m_nKind = kind;
  wall.m_dEnd = 200;
  wall.m_dHeight = wall.m_dRightHeight = wall.m_dMiddleHeight = 3;
  const double halfWidth = kind == EWallKind::RightAngleWedge ? 5 : 1;
  wall.m_dLeftDistance = wall.m_dRightDistance = halfWidth;
  wall.m_dHorizontalOffset = kind == EWallKind::KnifeEdge ? 10 : 10 + halfWidth;
  CRoadTrafficNoise model;
  model.m_groundLines.resize(1);
  model.m_groundLines[0].m_polyline.m_points = {{0, 0, 0}, {200, 0, 0}};
  model.m_groundLines[0].m_roads = {RoadOfSmallVehicles(200, 0)};
  model.m_groundLines[0].m_walls = {wall};
  model.m_calcInfo.m_point.m_ptPosition = {100, 40, z};
  return RunSinglePoint(model);
}

TEST(ProgramRun, ThickWallsAttenuateSomewhatMoreThanAThinBarrier) {
  // Over two edges the sound loses a few decibels more than over one; it
  // never falls silent.
  for (double z : {0.01, 1.2, 3.0}) {
    const double thin = LevelBehindAWall(EWallKind::KnifeEdge, z);
    for (int kind : {EWallKind::RightAngleWedge, EWallKind::OverhangT}) {
      SCOPED_TRACE(testing::Message() << "kind " << kind << ", z " << z);
      const double L = LevelBehindAWall(kind, z);
      EXPECT_LT(L, thin);
      EXPECT_GT(L, thin - 8.0);
    }
  }
}

TEST(ProgramRun, ALowLeftWallLeaningFarLeavesTheWedgeAudible) {
  // A right-angle wedge 6 m left of a straight road: its right wall 2.5 m
  // high faces the road, its left wall is low and leans 0.5 m out (its
  // slanted height 0.5016 m at 0.04 m, which the editor accepts), the point
  // behind it. Sound passes over the right wall's top, whatever the left
  // wall's height; a blocking dummy meant to lie inside the wedge stood
  // above its steep top and silenced every source at 0.04 m.
  auto level = [](double leftHeight) {
    CWall wedge;
    wedge.m_nKind = EWallKind::RightAngleWedge;
    wedge.m_dEnd = 200;
    wedge.m_dHeight = leftHeight;
    wedge.m_dRightHeight = 2.5;
    wedge.m_dLeftDistance = wedge.m_dRightDistance = 0.5;
    wedge.m_dTopOffset = 0.5;
    wedge.m_dHorizontalOffset = 6;
    CRoadTrafficNoise model;
    model.m_groundLines.resize(1);
    model.m_groundLines[0].m_polyline.m_points = {{-100, 0, 0}, {100, 0, 0}};
    model.m_groundLines[0].m_roads = {RoadOfSmallVehicles(200, 0)};
    model.m_groundLines[0].m_walls = {wedge};
    model.m_calcInfo.m_point.m_ptPosition = {0, 15, 1.2};
    return RunSinglePoint(model);
  };
  const double low = level(0.04), higher = level(0.1);
  EXPECT_GT(higher, 40);
  EXPECT_NEAR(low, higher, 1.0);
}

TEST(ProgramRun, CollinearPointsOfAGroundLineChangeNoLevel) {
  // A straight ground line 300 m long, rising 3 m, stored with 2, 100 and
  // 800 points; a lane 1.75 m left of it and a 3 m barrier 6 m left of it;
  // the point behind the barrier. Where its faces met, routes and the
  // ground reflection behind the barrier were lost.
  std::vector<double> levels;
  for (int points : {2, 100, 800}) {
    CWall barrier;
    barrier.m_dEnd = 300;
    barrier.m_dHorizontalOffset = 6;
    barrier.m_dHeight = 3;
    CRoadTrafficNoise model;
    model.m_groundLines.resize(1);
    CGroundLine& line = model.m_groundLines[0];
    for (int i = 0; i < points; ++i) {
      const double t = static_cast<double>(i) / (points - 1);
      line.m_polyline.m_points.push_back({240 * t, 180 * t, 3 * t});
    }
    line.m_roads = {RoadOfSmallVehicles(300, 1.75)};
    line.m_walls = {barrier};
    model.m_calcInfo.m_point.m_ptPosition = {102, 108, 2.7};
    levels.push_back(RunSinglePoint(model));
  }
  EXPECT_NEAR(levels[1], levels[0], 0.05);
  EXPECT_NEAR(levels[2], levels[0], 0.05);
}


// The points, n in all, evenly along each segment of the polyline, as many
// on each as its share of the length.
std::vector<CVector3D> Resampled(const std::vector<CVector3D>& points, int n) {
  double total = 0;
  for (std::size_t i = 0; i + 1 < points.size(); ++i) total += (points[i + 1] - points[i]).GetLength();
  std::vector<CVector3D> out{points.front()};
  int left = n - 1;
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    const CVector3D d = points[i + 1] - points[i];
    const int k = i + 2 == points.size() ? left : static_cast<int>(std::lround((n - 1) * d.GetLength() / total));
    left -= k;
    for (int j = 1; j <= k; ++j) out.push_back(points[i] + (static_cast<double>(j) / k) * d);
  }
  return out;
}

TEST(ProgramRun, CollinearPointsOfABentGroundLineChangeNoLevel) {
  // A ground line turning left by 0.5 rad at (200, 0), stored with its three
  // points and resampled to 101, 201 and 401 points along its two straight
  // runs. A road 5 m left of it with a tunnel before the bend and a cut
  // across it; a road 12 m left, 8 m up, elevated across the bend; barriers
  // 9 m left and 20 m right. The walls, the road surfaces, the undersides
  // and the cut's opening lie on the inside of the bend, where the points
  // of a run near the bend, moved sideways, ran back past the corner.
  CTrafficLane lane;
  lane.m_dEnd = 340;
  lane.m_dSpeed = 50;
  CRoad road;
  road.m_dHorizontalOffset = 5;
  road.m_lanes = {lane};
  CTunnel tunnel;
  tunnel.m_dStart = 150;
  tunnel.m_dEnd = 190;
  road.m_tunnels = {tunnel};
  road.m_canalRoads = {MakeCut(190, 260, 6, 8)};
  CRoad high;
  high.m_dHorizontalOffset = 12;
  high.m_dVerticalOffset = 8;
  high.m_lanes = {lane};
  CElevatedBridge bridge;
  bridge.m_dStart = 170;
  bridge.m_dEnd = 300;
  CTrafficLane deck = lane;
  deck.m_dStart = 170;
  deck.m_dEnd = 300;
  deck.m_dSpeed = 60;
  bridge.m_virtualLanes = {deck};
  high.m_bridges = {bridge};
  const std::vector<CVector3D> bent = {{0, 0, 0}, {200, 0, 0}, {200 + 150 * std::cos(0.5), 150 * std::sin(0.5), 0}};
  std::vector<double> levels;
  for (int n : {3, 101, 201, 401}) {
    CRoadTrafficNoise model;
    model.m_groundLines.resize(1);
    model.m_groundLines[0].m_polyline.m_points = n == 3 ? bent : Resampled(bent, n);
    model.m_groundLines[0].m_roads = {road, high};
    model.m_groundLines[0].m_walls = {MakeBarrier(EWallKind::KnifeEdge, 0, 350, 9, 3),
                                      MakeBarrier(EWallKind::KnifeEdge, 0, 350, -20, 2)};
    model.m_dTimeStep = 1.0;
    model.m_calcInfo.m_point.m_ptPosition = {195, 12, 1.2};
    levels.push_back(RunSinglePoint(model));
  }
  for (std::size_t i = 1; i < levels.size(); ++i) EXPECT_NEAR(levels[i], levels[0], 0.05) << i;
}

TEST(ProgramRun, SemiUndergroundSectionThroughABendTowardsItsInside) {
  // A left turn at (200, 0); the road 10 m wide lies 7 m inside it, in a
  // cut from 120 to 280 m with a 5 m opening. Both lanes run forward over
  // the whole line at 50 km/h, 1.75 m either side of the road's centre.
  // The inner lane, 5.25 m from the ground line, passes the corner where
  // neither segment next to the opening's vertex (193, 7) has a foot.
  CTrafficLane outer, inner;
  outer.m_dEnd = inner.m_dEnd = 400;
  outer.m_dOffset = 1.75;
  inner.m_dOffset = -1.75;
  CRoad road;
  road.m_dHorizontalOffset = 7;
  road.m_lanes = {outer, inner};
  road.m_canalRoads = {MakeCut(120, 280, 5, 5)};
  CRoadTrafficNoise model;
  model.m_groundLines.resize(1);
  model.m_groundLines[0].m_polyline.m_points = {{0, 0, 0}, {200, 0, 0}, {200, 200, 0}};
  model.m_groundLines[0].m_roads = {road};
  model.m_calcInfo.m_point.m_ptPosition = {150, 50, 1.2};
  const double L = RunSinglePoint(model);
  EXPECT_TRUE(std::isfinite(L) && L > 20 && L < 100) << L;

  // The small vehicles' patterns at the point, with the job and without a
  // breakdown. Every source is within the effective distance, so value k
  // belongs to station 6.944 (k + 0.5).
  CPredictivePoint point = model.m_calcInfo.m_point;
  point.m_pJob = &model;
  std::vector<double> small[2];
  for (int l = 0; l < 2; ++l) {
    point.m_nCurGroundLine = point.m_nCurRoad = 0;
    point.m_nCurBridge = -1;
    point.m_nCurLane = l;
    CRoad& r = model.m_groundLines[0].m_roads[0];
    const std::unique_ptr<CSourceLevelPort> port = GetPropagationSourceLevels().MakePort(model, r, point);
    std::vector<std::vector<double>> patterns;
    r.m_lanes[static_cast<size_t>(l)].CalcUnitPatterns(point, model, *port, patterns);
    small[l] = patterns[EVehicleClass::Small];
  }
  ASSERT_EQ(small[0].size(), 58u);
  ASSERT_EQ(small[1].size(), 58u);
  for (size_t k = 0; k < 58; ++k) {
    EXPECT_TRUE(std::isfinite(small[1][k])) << k;
    const double station = 50 / 3.6 * 0.5 * (static_cast<double>(k) + 0.5);
    if (station < 130 || station > 270) continue;
    // Inside the cut the level changes smoothly from step to step, and the
    // two lanes, whose virtual sources stand on the same opening line, are
    // heard nearly alike.
    if (station > 137) {
      EXPECT_LT(std::fabs(small[1][k] - small[1][k - 1]), 1.0) << k;
    }
    EXPECT_LT(std::fabs(small[1][k] - small[0][k]), 0.5) << k;
  }
}

}  // namespace
