// kerodin-calc run as a separate program: exit statuses, refusals, the
// files it writes, the message it prints, Ctrl-C and a kill.

#include <gtest/gtest.h>
#include <signal.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "KerodinCalcRun.h"
#include "model/Enums.h"
#include "model/RoadTrafficNoise.h"
#include "support/Cp932Text.h"
#include "support/TargetKinds.h"

namespace {

namespace fs = std::filesystem;

TEST_F(KerodinCalc, WritesBothFilesAndSucceeds) {
  const std::string scene = Save(MakeScene(EPredictionMode::Multiple));
  const std::string breakdown = (m_dir / "内訳.csv").string(), result = (m_dir / "結果.txt").string();
  const Outcome o = Run({scene, "--breakdown", breakdown, "--result", result});
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_TRUE(o.out.empty()) << o.out;
  EXPECT_EQ(ReadBytes(result), kHeader +
                                  "\r\n0.000 10.000 -130.0 1.200\r\n0.000 20.000 -130.0 1.200\r\n");
  EXPECT_EQ(FromCp932(ReadBytes(breakdown)).rfind("★予測点[1/2], X[m]→, 0.000", 0), 0u);

  // Any number of worker threads writes the same files.
  for (const char* threads : {"1", "2", "16"}) {
    const std::string b = (m_dir / "b.csv").string(), r = (m_dir / "r.txt").string();
    const Outcome t = Run({scene, "--breakdown", b, "--result", r, "--threads", threads});
    EXPECT_EQ(t.status, 0) << threads << ": " << t.err;
    EXPECT_EQ(ReadBytes(b), ReadBytes(breakdown)) << threads;
    EXPECT_EQ(ReadBytes(r), ReadBytes(result)) << threads;
  }
}

TEST_F(KerodinCalc, LayoutOfAGrid) {
  const std::string scene = Save(MakeScene(EPredictionMode::HorizontalGrid));
  const std::string result = (m_dir / "r.txt").string();
  const Outcome matrix = Run({scene, "--result", result, "--layout", "matrix"});
  EXPECT_EQ(matrix.status, 0) << matrix.err;
  EXPECT_EQ(ReadBytes(result), " -130.0 -130.0\r\n -130.0 -130.0\r\n");

  const Outcome xyz = Run({scene, "--result", result});
  EXPECT_EQ(xyz.status, 0) << xyz.err;
  EXPECT_EQ(ReadBytes(result), kHeader +
                                  "\r\n0.000 10.000 -130.0 1.200\r\n0.000 20.000 -130.0 1.200\r\n"
                                  "\r\n0.000 10.000 -130.0 1.200\r\n0.000 20.000 -130.0 1.200\r\n\r\n");
}

TEST_F(KerodinCalc, SinglePointPrintsItsLevel) {
  const Outcome o = Run({Save(MakeScene(EPredictionMode::Single))});
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out, "予測点の等価騒音レベルは-130.0[dB]です\n");
}

TEST_F(KerodinCalc, RefusesWhatTheStartButtonRefuses) {
  CRoadTrafficNoise noLanes = MakeScene(EPredictionMode::Multiple);
  noLanes.m_groundLines[0].m_roads[0].m_lanes.clear();
  CRoadTrafficNoise noPoints = MakeScene(EPredictionMode::Multiple);
  noPoints.m_calcInfo.m_points.clear();
  CRoadTrafficNoise badStep = MakeScene(EPredictionMode::Multiple);
  badStep.m_dTimeStep = 0;
  struct Case {
    CRoadTrafficNoise model;
    const char* text;
  } cases[] = {
      {noLanes, "音源となる車線が設定されていないので予測計算できません."},
      {noPoints, "予測点がありません."},
      {badStep, "計算条件のユニットパターン時間間隔[s]が正の値ではありません"},
  };
  for (Case& c : cases) {
    const std::string breakdown = (m_dir / "b.csv").string();
    const Outcome o = Run({Save(c.model), "--breakdown", breakdown});
    EXPECT_EQ(o.status, 1) << c.text;
    EXPECT_NE(o.err.find(c.text), std::string::npos) << o.err;
    EXPECT_FALSE(fs::exists(breakdown)) << "refused before the first dialog";
  }
}

TEST_F(KerodinCalc, UnreadableFileExitsWithThree) {
  std::ofstream(m_dir / "garbage.krd") << "not a document";
  for (const fs::path& path : {m_dir / "missing.krd", m_dir / "garbage.krd", m_dir.Path()}) {
    const Outcome o = Run({path.string()});
    EXPECT_EQ(o.status, 3) << path;
    EXPECT_NE(o.err.find(path.filename().string()), std::string::npos) << o.err;
  }
}

TEST_F(KerodinCalc, WrongUseIsRefused) {
  const std::vector<std::vector<std::string>> uses = {
      {}, {"a.krd", "b.krd"}, {"a.krd", "--layout", "table"}, {"a.krd", "--result"}, {"a.krd", "--fast"},
      {"a.krd", "--threads"}};
  for (const auto& args : uses) {
    const Outcome o = Run(args);
    EXPECT_EQ(o.status, 1) << args.size();
    EXPECT_NE(o.err.find("usage: kerodin-calc"), std::string::npos) << o.err;
  }

  // A thread count that is no whole number from 1 to 1024 is named, before
  // the scene is read.
  for (const char* count : {"0", "-2", "two", "3x", "", " 4", "+4", "1025", "99999999999", "2.5"}) {
    const Outcome o = Run({"a.krd", "--threads", count});
    EXPECT_EQ(o.status, 1) << count;
    EXPECT_NE(o.err.find(std::string("--threads takes a whole number from 1 to 1024, not ") + count), std::string::npos)
        << o.err;
  }
}

// What the test's folder holds once a run into b.csv has ended: no file of
// the run's own beside it.
const std::vector<std::string> kFolderAfterARun = {"b.csv", "scene.krd", "stderr", "stdout"};

TEST_F(KerodinCalc, InterruptTerminateAndHangUpCancelTheRun) {
  const std::string scene = SaveSlowScene();
  const fs::path breakdown = m_dir / "b.csv", result = m_dir / "r.txt";
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    for (const fs::path& file : {breakdown, result}) std::ofstream(file) << "old";
    const pid_t pid = Start({scene, "--breakdown", breakdown.string(), "--result", result.string()});
    ASSERT_TRUE(WaitUntilWriting(pid, m_dir.Path()));
    kill(pid, signal);
    const Outcome o = Finish(pid);
    EXPECT_EQ(o.status, 2) << o.err;
    EXPECT_NE(o.err.find("キャンセルしました."), std::string::npos) << o.err;
    EXPECT_EQ(ListFolder(m_dir.Path()), (std::vector<std::string>{"b.csv", "r.txt", "scene.krd", "stderr", "stdout"}));
    // The run ended before it came to the result, which says so.
    EXPECT_EQ(ReadBytes(result), "old");
    EXPECT_NE(o.err.find("計算結果ファイルは書き換えていません.\n(" + result.string() + ")\n"), std::string::npos) << o.err;
    // The old breakdown stays unless some points were written whole, and
    // the text says which.
    const std::string text = FromCp932(ReadBytes(breakdown));
    if (text == "old") {
      EXPECT_NE(o.err.find("計算内訳ファイルは書き換えていません.\n(" + breakdown.string() + ")"), std::string::npos)
          << o.err;
    } else {
      const size_t head = o.err.find("計算内訳ファイルには予測点[");
      ASSERT_NE(head, std::string::npos) << o.err;
      const std::string points = o.err.substr(head + std::string("計算内訳ファイルには予測点[").size());
      const std::string lastLine = text.substr(text.rfind("\r\n") + 2);
      EXPECT_EQ(lastLine.rfind(" , ◆予測点[" + points.substr(0, points.find(']')) + "], 等価騒音レベルLAeqT[dB]→, ", 0),
                0u)
          << lastLine;
    }
  }
}

// A run killed in the midst of its breakdown, at once or by a second
// Ctrl-C, leaves the old breakdown and nothing of its own: the new file
// never had a name.
TEST_F(KerodinCalc, AKilledRunLeavesNothingBesideTheBreakdown) {
  const std::string scene = SaveSlowScene();
  const fs::path breakdown = m_dir / "b.csv";
  const std::vector<std::vector<int>> ends = {{SIGKILL}, {SIGINT, SIGINT}};
  for (const std::vector<int>& signals : ends) {
    SCOPED_TRACE(signals.size());
    {
      std::ofstream(breakdown) << "old";
    }
    // On four workers, so that points ahead keep their breakdowns in files
    // of their own as well.
    const pid_t pid = Start({scene, "--breakdown", breakdown.string(), "--threads", "4"});
    ASSERT_TRUE(WaitUntilWriting(pid, m_dir.Path()));
    for (int signal : signals) kill(pid, signal);
    Finish(pid);
    EXPECT_EQ(ListFolder(m_dir.Path()), kFolderAfterARun);
    EXPECT_EQ(ReadBytes(breakdown), "old");
  }
}

// A write that the disk refuses tells the system's reason and the folder,
// whichever file it was; a result the run never came to is told of too.
// The disk is full for the program as files longer than its limit are.
TEST_F(KerodinCalc, AFailedWriteTellsTheReasonAndTheFolder) {
  CRoadTrafficNoise model = MakeScene(EPredictionMode::Multiple);
  model.m_calcInfo.m_points.resize(2500, model.m_calcInfo.m_points[0]);
  const std::string scene = Save(model);
  const fs::path folder = m_dir / "out";
  fs::create_directory(folder);
  const std::string b = (folder / "b.csv").string(), r = (folder / "r.txt").string();
  const std::string tooLarge = "テキストファイル出力失敗!\nファイルに書き込めません: File too large\n(" + folder.string() + ")\n";
  const std::string notRewritten = "計算内訳ファイルは書き換えていません.\n(";
  struct Case {
    std::vector<std::string> options;
    std::string err;
  } const cases[] = {
      {{"--breakdown", b, "--result", r},
       "エラー発生.\n" + tooLarge + notRewritten + b + ")\n計算結果ファイルは書き換えていません.\n(" + r + ")\n"},
      {{"--result", r}, "エラー発生.\n" + tooLarge + "計算結果ファイルは書き換えていません.\n(" + r + ")\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.err);
    std::vector<std::string> args = {scene};
    args.insert(args.end(), c.options.begin(), c.options.end());
    // The limit and the ignored signal pass to the program it starts.
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    rlimit limited = before;
    limited.rlim_cur = 32768;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    const auto signalBefore = ::signal(SIGXFSZ, SIG_IGN);
    const pid_t pid = Start(args);
    ::signal(SIGXFSZ, signalBefore);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &before), 0);
    const Outcome o = Finish(pid);
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, c.err);
    EXPECT_EQ(ListFolder(folder), std::vector<std::string>{});
  }
}

// Where the file system cannot make a file without a name, a killed run
// leaves its new file beside the target under a name of its own; the next
// run that writes into the folder removes it, and what else a run ended so
// left there, but nothing that only looks alike, a file of a process that
// still runs, or one that a process holds locked (a run on another
// machine that shares the folder).
TEST_F(KerodinCalc, WhereFilesCannotBeUnnamedTheNextRunRemovesWhatAKilledOneLeft) {
  Launch launch;
  const char* asan = std::getenv("ASAN_OPTIONS");
  // The sanitizers' runtime need not come first: the preloaded library does.
  launch.env = {"LD_PRELOAD=" NO_UNNAMED_FILES_PATH,
                std::string("ASAN_OPTIONS=") + (asan != nullptr ? asan : "") + ":verify_asan_link_order=0"};
  const std::string scene = SaveSlowScene();
  const fs::path breakdown = m_dir / "b.csv";
  std::ofstream(breakdown) << "old";
  const pid_t killed = Start({scene, "--breakdown", breakdown.string()}, launch);
  ASSERT_TRUE(WaitUntilWriting(killed, m_dir.Path()));
  kill(killed, SIGKILL);
  Finish(killed);
  const std::string left = "b.csv.tmp-" + std::to_string(killed) + "-0";
  ASSERT_EQ(ListFolder(m_dir.Path()), (std::vector<std::string>{"b.csv", left, "scene.krd", "stderr", "stdout"}));
  EXPECT_EQ(ReadBytes(breakdown), "old");

  const std::string dead = std::to_string(killed), alive = std::to_string(::getpid());
  const std::vector<std::string> removed = {"r.txt.tmp-" + dead + "-3", ".tmp-" + dead + "-12"};
  const std::vector<std::string> kept = {
      "r.txt.tmp-" + alive + "-0", "locked.tmp-" + dead + "-1", "notes.tmp-" + dead, "notes.tmp-" + dead + "-1x",
      "notes.tmp-x-1"};
  for (const std::string& name : removed) std::ofstream(m_dir / name) << "left";
  for (const std::string& name : kept) std::ofstream(m_dir / name) << "mine";
  const int locked = ::open((m_dir / kept[1]).c_str(), O_RDWR | O_CLOEXEC);
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  ASSERT_EQ(::fcntl(locked, F_OFD_SETLK, &lock), 0);

  const std::string small = Save(MakeScene(EPredictionMode::Multiple), "small.krd");
  const Outcome next = Finish(Start({small, "--breakdown", breakdown.string()}, launch));
  ::close(locked);
  EXPECT_EQ(next.status, 0) << next.err;
  std::vector<std::string> after = {"b.csv", "scene.krd", "small.krd", "stderr", "stdout"};
  after.insert(after.end(), kept.begin(), kept.end());
  std::sort(after.begin(), after.end());
  EXPECT_EQ(ListFolder(m_dir.Path()), after);
  EXPECT_EQ(FromCp932(ReadBytes(breakdown)).rfind("★予測点[1/2], X[m]→, 0.000", 0), 0u);
  for (const std::string& name : kept) EXPECT_EQ(ReadBytes(m_dir / name), "mine") << name;
}

// A breakdown into a pipe whose reader takes nothing more: the run waits
// for it, and a stop signal ends the wait and the run, which tells how far
// the breakdown went.
TEST_F(KerodinCalc, AStopEndsTheWaitForAPipeThatTakesNoMore) {
  // Far more breakdown than a pipe holds.
  CRoadTrafficNoise model = MakeScene(EPredictionMode::Multiple);
  model.m_calcInfo.m_points.resize(2000, model.m_calcInfo.m_points[0]);
  const std::string scene = Save(model);
  const fs::path pipe = m_dir / "pipe";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
  const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);  // that never reads
  ASSERT_GE(reader, 0);
  const int capacity = ::fcntl(reader, F_GETPIPE_SZ);
  const pid_t pid = Start({scene, "--breakdown", pipe.string()});
  int held = 0;
  for (int i = 0; i < 12000 && held < capacity && !HasEnded(pid); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(::ioctl(reader, FIONREAD, &held), 0);
  }
  ASSERT_EQ(held, capacity) << "the pipe did not fill";
  kill(pid, SIGTERM);
  const Outcome o = FinishWithin(pid, std::chrono::seconds(5));
  ::close(reader);
  EXPECT_EQ(o.status, 2) << o.err;
  EXPECT_NE(o.err.find("キャンセルしました.\n計算内訳ファイルへの出力は" + std::to_string(capacity) + "バイトで止まりました.\n(" +
                       pipe.string() + ")\n"),
            std::string::npos)
      << o.err;
}

}  // namespace
