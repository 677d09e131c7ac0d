// The run's output files at their edges: a cancel that comes while they
// are put in place, the files of points computed ahead when the breakdown
// is a symbolic link, and a breakdown into a pipe that a failed run leaves
// part-written.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "calc/FakeSourceLevels.h"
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
constexpr int kFailed = static_cast<int>(ELongJobStatus::Failed);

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
  noMemory.shareRule = kShareEverySource;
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

// Reads what reaches a named pipe, in a thread of its own, until told that
// the writer is done and the pipe is empty.
class PipeReader {
 public:
  explicit PipeReader(const fs::path& pipe) : m_fd(::open(pipe.c_str(), O_RDONLY | O_NONBLOCK)) {
    m_thread = std::thread([this] {
      char chunk[65536];
      for (;;) {
        const ssize_t n = ::read(m_fd, chunk, sizeof chunk);
        if (n > 0) {
          m_bytes += static_cast<std::uint64_t>(n);
        } else if (m_done) {
          return;
        } else {
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
      }
    });
  }
  ~PipeReader() {
    Finish();
    ::close(m_fd);
  }
  // The bytes read, once the writer has closed.
  std::uint64_t Finish() {
    m_done = true;
    if (m_thread.joinable()) m_thread.join();
    return m_bytes;
  }

 private:
  int m_fd;
  std::atomic<bool> m_done{false};
  std::uint64_t m_bytes = 0;
  std::thread m_thread;
};

// A run that fails after some of its breakdown went into a pipe says how
// far it went, which is what the pipe's reader got.
TEST(RunOutputs, APipedBreakdownOfAFailedRunIsToldHowFarItWent) {
  TestTempDir dir("piped-breakdown");
  const fs::path pipe = dir / "pipe";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
  PipeReader reader(pipe);
  // Each source writes a long line, so that the writer hands the pipe some
  // of the text before the fifth point fails.
  LevelRule longLinesThenFailure = [](const CSound&, const CPredictivePoint& point, std::vector<double>&) {
    if (point.m_ptPosition.y == 50) throw CString(u"5点目で失敗");
    WriteBreakdownFormat(point, EBreakdownMode::NewLine, u"%s", CString(20000, u'x'));
    return 50.0;
  };
  CRoadTrafficNoise model = MakeListScene(6);
  model.m_nThreadCount = 1;
  ScriptedUiPort ui;
  ui.ExpectSaveFile(Utf8ToUtf16(pipe.string()));
  RecordingJobSink sink;
  FakeSourceLevelFactory levels(longLinesThenFailure);
  model.PrepareToStart(&sink, &ui);
  EXPECT_EQ(model.Run(levels), 0);
  const std::uint64_t received = reader.Finish();
  EXPECT_EQ(sink.Statuses(), std::vector<int>{kFailed});
  EXPECT_GT(received, 0u);
  EXPECT_EQ(model.m_strOutcome,
            Utf8ToUtf16("計算内訳ファイルへの出力は" + std::to_string(received) + "バイトで止まりました.\n(" + pipe.string() + ")"));
}

}  // namespace
