// kerodin-calc run as a separate program: exit statuses, refusals, the
// files it writes, the message it prints, and Ctrl-C.
//
// The scenes put every lane beyond the effective distance of the points, so
// the runs compute every point without a single source level.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "docfile/DocumentFile.h"
#include "model/Enums.h"
#include "model/RoadTrafficNoise.h"
#include "platform/core/FileIO.h"
#include "support/Cp932Text.h"
#include "support/TempDir.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

const std::string kHeader = ToCp932("# 予測点X[m] Y[m] 等価騒音レベルLAeqT[dB] 予測点Z[m]");

struct Outcome {
  int status = -1;  // the exit status; -1 when a signal ended the program
  std::string out;
  std::string err;
};

class KerodinCalc : public ::testing::Test {
 protected:
  // A ground line along x, 1000 m long or as long as the lane, with a road
  // whose lane runs from station 400 to laneEnd; the points stand near
  // x = 0, more than 300 m away.
  CRoadTrafficNoise MakeScene(int mode, double laneEnd = 500) {
    CRoadTrafficNoise model;
    CGroundLine g;
    g.m_polyline.m_points = {{0, 0, 0}, {laneEnd > 1000 ? laneEnd : 1000, 0, 0}};
    CTrafficLane lane;
    lane.m_dStart = 400;
    lane.m_dEnd = laneEnd;
    CRoad road;
    road.m_lanes = {lane};
    g.m_roads = {road};
    model.m_groundLines = {g};
    CCalcInfo& info = model.m_calcInfo;
    info.m_nMode = mode;
    info.m_point.m_ptPosition = {0, 10, 1.2};
    for (double y : {10.0, 20.0}) {
      CPredictivePoint p;
      p.m_ptPosition = {0, y, 1.2};
      info.m_points.push_back(p);
    }
    info.m_nDivH = info.m_nDivV = 1;
    info.m_gridPoints = {info.m_points[0], info.m_points[1], info.m_points[0], info.m_points[1]};
    return model;
  }

  std::string Save(CRoadTrafficNoise model, const char* name = "scene.krd") {
    std::vector<CViewRecord> views;
    WriteDocumentFile(m_dir / name, views, model);
    return (m_dir / name).string();
  }

  // Starts the program with its output into files of the test's folder.
  pid_t Start(const std::vector<std::string>& args) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string out = (m_dir / "stdout").string(), err = (m_dir / "stderr").string();
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> all = {KERODIN_CALC_PATH};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    EXPECT_EQ(posix_spawn(&pid, KERODIN_CALC_PATH, &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    return pid;
  }

  Outcome Finish(pid_t pid) {
    int raw = 0;
    EXPECT_EQ(waitpid(pid, &raw, 0), pid);
    Outcome o;
    o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    o.out = ReadBytes(m_dir / "stdout");
    o.err = ReadBytes(m_dir / "stderr");
    return o;
  }

  Outcome Run(const std::vector<std::string>& args) { return Finish(Start(args)); }

  TestTempDir m_dir{"kerodin-calc"};
};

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

// The temporary files the run leaves in the folder (none, once it ended).
std::vector<std::string> TemporaryFiles(const fs::path& dir) {
  std::vector<std::string> names;
  for (const fs::directory_entry& e : fs::directory_iterator(dir))
    if (e.path().filename().string().find(".tmp-") != std::string::npos) names.push_back(e.path().filename());
  return names;
}

TEST_F(KerodinCalc, InterruptTerminateAndHangUpCancelTheRun) {
  // The slowest scene the editors allow: a 100 km lane at 10 km/h marched in
  // steps of 0.01 s, at many points; once the breakdown's new file exists
  // beside the old one, the run is under way.
  CRoadTrafficNoise model = MakeScene(EPredictionMode::Multiple, 100000);
  model.m_dTimeStep = 0.01;
  model.m_groundLines[0].m_roads[0].m_lanes[0].m_dSpeed = 10;
  model.m_calcInfo.m_points.resize(200, model.m_calcInfo.m_points[0]);
  const std::string scene = Save(model);
  const fs::path breakdown = m_dir / "b.csv";
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    {
      std::ofstream(breakdown) << "old";
    }
    const pid_t pid = Start({scene, "--breakdown", breakdown.string()});
    for (int i = 0; i < 3000 && TemporaryFiles(m_dir.Path()).empty(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_FALSE(TemporaryFiles(m_dir.Path()).empty());
    kill(pid, signal);
    const Outcome o = Finish(pid);
    EXPECT_EQ(o.status, 2) << o.err;
    EXPECT_NE(o.err.find("キャンセルしました."), std::string::npos) << o.err;
    EXPECT_TRUE(TemporaryFiles(m_dir.Path()).empty());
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

}  // namespace
