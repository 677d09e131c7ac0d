// The run's output files at their edges: a cancel that comes while they
// are put in place, and the files of points computed ahead when the
// breakdown is a symbolic link.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "FakeSourceLevels.h"
#include "calc/run/RunHooks.h"
#include "model/BreakdownLines.h"
#include "model/Enums.h"
#include "model/PredictivePoint.h"
#include "model/RoadTrafficNoise.h"
#include "platform/core/LongJob.h"
#include "platform/core/Text.h"
#include "support/Cp932Text.h"
#include "support/RecordingJobSink.h"
#include "support/RunScenes.h"
#include "support/SceneBuilder.h"
#include "support/ScriptedUiPort.h"
#include "support/TargetKinds.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

constexpr int kSucceeded = static_cast<int>(ELongJobStatus::Succeeded);

// Every source writes a line of its station and the point's y, and is as
// loud as 50 dB + y / 10 of its point.
LevelRule WritingRule() {
  return [](const CSound& sound, const CPredictivePoint& point, std::vector<double>&) {
    WriteBreakdownFormat(point, EBreakdownMode::NewLine, u"音源の位置→, %.1f, %.1f", sound.m_dStation,
                         point.m_ptPosition.y);
    return 50 + point.m_ptPosition.y / 10;
  };
}

// A short lane along x with `points` listed points beside it, 10 m apart;
// every source in the breakdown.
CRoadTrafficNoise MakeListScene(int points) {
  CRoadTrafficNoise model = MakeShortLaneModel();
  model.m_calcInfo.m_nMode = EPredictionMode::Multiple;
  for (int i = 1; i <= points; ++i) {
    CPredictivePoint p;
    p.m_ptPosition = {0, 10.0 * i, 1.2};
    model.m_calcInfo.m_points.push_back(p);
  }
  model.m_calcInfo.m_point = model.m_calcInfo.m_points[0];
  DetailEverySource(model);
  return model;
}

// How a run ended and what it wrote.
struct Ended {
  int returned = 0;
  std::vector<int> statuses;
  CString message, outcome;
  bool cancelRequested = false;
  std::string breakdown, result;
};

// Runs the model with the hooks, the breakdown asked for at `breakdown`
// and a list's result at `result`; the files are read from where they are
// written (`written`, `result`).
Ended RunInto(CRoadTrafficNoise& model, const RunHooks& hooks, const fs::path& breakdown, const fs::path& written,
              const fs::path& result) {
  ScriptedUiPort ui;
  ui.ExpectSaveFile(Utf8ToUtf16(breakdown.string()));
  if (model.m_calcInfo.m_nMode == EPredictionMode::Single)
    ui.ExpectMessage();
  else
    ui.ExpectSaveFile(Utf8ToUtf16(result.string()));
  RecordingJobSink sink;
  FakeSourceLevelFactory levels(WritingRule());
  model.PrepareToStart(&sink, &ui);
  Ended ended;
  ended.returned = RunWithHooks(model, levels, hooks);
  ended.statuses = sink.Statuses();
  ended.message = model.m_strMessage;
  ended.outcome = model.m_strOutcome;
  ended.cancelRequested = model.IsCancelRequested();
  ended.breakdown = ReadBytes(written);
  if (fs::exists(result)) ended.result = ReadBytes(result);
  return ended;
}

// A cancel that arrives once the finished files are being put in place is
// not taken: the run ends as finished, with both files whole, as a run
// without it does.
TEST(RunOutputs, ACancelWhileTheFilesArePutInPlaceEndsTheRunAsFinished) {
  TestTempDir dir("cancel-replacing");
  const fs::path b = dir / "b.csv", r = dir / "r.txt";
  for (int mode : {EPredictionMode::Single, EPredictionMode::Multiple}) {
    SCOPED_TRACE(mode);
    CRoadTrafficNoise model = MakeListScene(3);
    model.m_calcInfo.m_nMode = mode;
    const Ended plain = RunInto(model, RunHooks(), b, b, r);
    ASSERT_EQ(plain.statuses, std::vector<int>{kSucceeded});
    for (const fs::path& file : {b, r}) std::ofstream(file) << "old";

    RunHooks hooks;
    hooks.whileReplacing = [&model] { model.RequestCancel(); };
    const Ended cancelled = RunInto(model, hooks, b, b, r);
    EXPECT_EQ(cancelled.returned, 1);
    EXPECT_EQ(cancelled.statuses, std::vector<int>{kSucceeded});
    EXPECT_FALSE(cancelled.cancelRequested);
    EXPECT_EQ(cancelled.message, u"");
    EXPECT_EQ(cancelled.outcome, u"");
    EXPECT_EQ(cancelled.breakdown, plain.breakdown);
    // A single point has no result file.
    EXPECT_EQ(cancelled.result, mode == EPredictionMode::Single ? "old" : plain.result);
  }
}

// With no memory for them, every point computed ahead of the one being
// written, and every source ahead of the one its point takes, keeps its
// breakdown in a file of its own beside the breakdown. Given as a symbolic
// link out of a folder that may not be written, the breakdown is the file
// the link leads to, and so are the files beside it: eight workers write
// the bytes of one, and the folders hold no more than before.
TEST(RunOutputs, PointsAheadKeepTheirBreakdownsBesideTheFileALinkLeadsTo) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes where permissions forbid it";
  TestTempDir dir("spill-beside-link");
  fs::create_directory(dir / "ro");
  fs::create_directory(dir / "rw");
  fs::create_symlink(dir / "rw" / "b.csv", dir / "ro" / "b.csv");
  fs::permissions(dir / "ro", fs::perms::owner_read | fs::perms::owner_exec);
  const fs::path link = dir / "ro" / "b.csv", written = dir / "rw" / "b.csv", result = dir / "rw" / "r.txt";
  RunHooks noMemory;
  noMemory.breakdownMemoryBound = 0;
  for (int mode : {EPredictionMode::Multiple, EPredictionMode::Single}) {
    SCOPED_TRACE(mode);
    CRoadTrafficNoise model = MakeListScene(24);
    model.m_calcInfo.m_nMode = mode;
    model.m_nThreadCount = 1;
    const Ended one = RunInto(model, noMemory, link, written, result);
    ASSERT_EQ(one.statuses, std::vector<int>{kSucceeded});
    model.m_nThreadCount = 8;
    const Ended eight = RunInto(model, noMemory, link, written, result);
    EXPECT_EQ(eight.statuses, std::vector<int>{kSucceeded}) << Utf16ToUtf8(eight.message);
    EXPECT_TRUE(eight.breakdown == one.breakdown);
    EXPECT_EQ(eight.result, one.result);
  }
  EXPECT_EQ(ListFolder(dir.Path()), (std::vector<std::string>{"ro/", "ro/b.csv@", "rw/", "rw/b.csv", "rw/r.txt"}));
  MakeWritableAgain(dir.Path());
}

}  // namespace
