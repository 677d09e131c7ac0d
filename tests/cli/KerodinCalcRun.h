#pragma once
// kerodin-calc run as a separate program by the tests: a scene saved in the
// test's folder, the program started with its output into files there, and
// how it ended.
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
#include "support/Cp932Text.h"
#include "support/TempDir.h"

extern char** environ;

const std::string kHeader = ToCp932("# 予測点X[m] Y[m] 等価騒音レベルLAeqT[dB] 予測点Z[m]");

struct Outcome {
  int status = -1;  // the exit status; -1 when a signal ended the program
  std::string out;
  std::string err;
};

// How the program is started beyond its arguments.
struct Launch {
  int out = -1;                  // its standard output; the file "stdout" of the test's folder when -1
  std::filesystem::path folder;  // its working folder; the test's when empty
  std::vector<std::string> env;  // NAME=value added to the environment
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
  pid_t Start(const std::vector<std::string>& args, const Launch& launch = {}) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string out = (m_dir / "stdout").string(), err = (m_dir / "stderr").string();
    if (launch.out >= 0)
      posix_spawn_file_actions_adddup2(&actions, launch.out, STDOUT_FILENO);
    else
      posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (!launch.folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, launch.folder.c_str());
    std::vector<std::string> all = {KERODIN_CALC_PATH};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> variables = launch.env;
    for (char** e = environ; *e != nullptr; ++e) variables.emplace_back(*e);
    std::vector<char*> envp;
    for (std::string& v : variables) envp.push_back(v.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    EXPECT_EQ(posix_spawn(&pid, KERODIN_CALC_PATH, &actions, nullptr, argv.data(), envp.data()), 0);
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

  // Whether the program has ended (it is left to Finish).
  static bool HasEnded(pid_t pid) {
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid != 0;
  }

  // Finish, for a program that must end by itself within the time: one
  // still running then is killed, and the test fails.
  Outcome FinishWithin(pid_t pid, std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!HasEnded(pid) && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (!HasEnded(pid)) {
      ADD_FAILURE() << "still running after " << limit.count() << " s";
      kill(pid, SIGKILL);
    }
    return Finish(pid);
  }

  // Waits until the program has a file of the folder open for writing
  // other than its standard output and error: the new file of its
  // breakdown, which it makes before the first point, once the run has
  // begun and a stop signal cancels it. A file it only reads, as the scene
  // that lies in the same folder, does not count. False when it ends first
  // or takes longer than a minute.
  bool WaitUntilWriting(pid_t pid, const std::filesystem::path& folder) {
    const std::string prefix = (folder / "").string();
    const std::string process = "/proc/" + std::to_string(pid);
    for (int i = 0; i < 12000; ++i) {
      if (HasEnded(pid)) return false;
      std::error_code error;
      for (const auto& fd : std::filesystem::directory_iterator(process + "/fd", error)) {
        const std::string file = std::filesystem::read_symlink(fd.path(), error).string();
        if (error || file.rfind(prefix, 0) != 0 || file == prefix + "stdout" || file == prefix + "stderr") continue;
        if (IsOpenForWriting(process + "/fdinfo/" + fd.path().filename().string())) return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }

  // Whether the descriptor that /proc/PID/fdinfo/N tells of may write.
  static bool IsOpenForWriting(const std::string& fdinfo) {
    std::ifstream in(fdinfo);
    std::string key;
    while (in >> key) {
      if (key != "flags:") continue;
      std::string octal;
      in >> octal;
      return (std::stoi(octal, nullptr, 8) & O_ACCMODE) != O_RDONLY;
    }
    return false;
  }

  // The slowest scene the editors allow: a 100 km lane at 10 km/h marched in
  // steps of 0.01 s, at many points.
  std::string SaveSlowScene() {
    CRoadTrafficNoise model = MakeScene(EPredictionMode::Multiple, 100000);
    model.m_dTimeStep = 0.01;
    model.m_groundLines[0].m_roads[0].m_lanes[0].m_dSpeed = 10;
    model.m_calcInfo.m_points.resize(200, model.m_calcInfo.m_points[0]);
    return Save(model);
  }

  TestTempDir m_dir{"kerodin-calc"};
};

