// kerodin-calc's output paths: every kind of target, the paths it refuses
// before the scene is read, and a pipe that takes no more.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "KerodinCalcRun.h"
#include "model/Enums.h"
#include "model/RoadTrafficNoise.h"
#include "support/Cp932Text.h"
#include "support/TargetKinds.h"

namespace {

namespace fs = std::filesystem;

// The text with the path in place of each "%s".
std::string WithPath(std::string text, const std::string& path) {
  for (std::size_t at = text.find("%s"); at != std::string::npos; at = text.find("%s", at + path.size()))
    text.replace(at, 2, path);
  return text;
}

class CalcTarget : public KerodinCalc, public ::testing::WithParamInterface<TargetKind> {};

// Each kind of target as the breakdown: the exit status, the text, what the
// folder holds afterwards (the breakdown where it belongs, "old" elsewhere,
// links left as links) and nothing of the run's own. A named pipe without
// a reader is refused at once.
TEST_P(CalcTarget, IsWrittenOrRefusedAndLeavesNothing) {
  const TargetKind& kind = GetParam();
  if (kind.permissions && ::geteuid() == 0) GTEST_SKIP() << "root writes where permissions forbid it";
  const std::string scene = Save(MakeScene(EPredictionMode::Multiple));
  const fs::path folder = m_dir / "targets";
  fs::create_directory(folder);
  const fs::path path = kind.make(folder);
  if (!fs::exists(fs::symlink_status(path))) GTEST_SKIP() << path << " is missing on this system";
  const Outcome o = FinishWithin(Start({scene, "--breakdown", path.string()}), std::chrono::seconds(5));
  EXPECT_EQ(o.status, kind.calcExit) << o.err;
  EXPECT_NE(o.err.find(WithPath(kind.calcText, path.string())), std::string::npos) << o.err;
  EXPECT_EQ(ListFolder(folder), kind.after);
  for (const std::string& entry : kind.after) {
    if (!fs::is_regular_file(fs::symlink_status(folder / entry))) continue;
    const std::string text = FromCp932(ReadBytes(folder / entry));
    if (entry == kind.written)
      EXPECT_EQ(text.rfind("★予測点[1/2], X[m]→, 0.000", 0), 0u) << entry;
    else
      EXPECT_EQ(text, "old") << entry;
  }
  MakeWritableAgain(folder);
}

INSTANTIATE_TEST_SUITE_P(Kinds, CalcTarget, ::testing::ValuesIn(MakeTargetKinds()),
                         [](const ::testing::TestParamInfo<TargetKind>& info) { return info.param.name; });

// Where a row's standard output goes.
enum class Out {
  File,          // a file of the test's own
  Pipe,          // a pipe the test reads
  AppendedFile,  // the file "log" of the output folder, holding "old line\n", opened for appending
};

// Output paths as a shell user names them. In the output folder, where the
// program runs, lie a folder "d" and, for the rows that name it, a named
// pipe "fifo" that nobody reads.
struct OutputPathRow {
  std::string name;
  std::vector<std::string> options;  // "%s" stands for the output folder
  Out out = Out::File;
  int exit = 0;
  std::string err;  // the whole of standard error, "%s" as in the options
  // What the pipe received, or the log holds: of "old", "breakdown" and
  // "result", in order.
  std::vector<std::string> received;
  // The files of the output folder and what each holds, as `received`.
  std::vector<std::pair<std::string, std::vector<std::string>>> files;
  std::vector<std::string> listing;  // the output folder afterwards
};

void PrintTo(const OutputPathRow& row, std::ostream* os) { *os << row.name; }

std::vector<OutputPathRow> MakeOutputPathRows() {
  using Parts = std::vector<std::string>;
  const Parts B = {"breakdown"}, R = {"result"}, BR = {"breakdown", "result"};
  std::vector<OutputPathRow> rows = {
      {"regular_files", {"--breakdown", "b.csv", "--result", "r.txt"}, Out::File, 0, "", {}, {{"b.csv", B}, {"r.txt", R}},
       {"b.csv", "d/", "r.txt"}},
      {"stdout_into_a_pipe_as_result", {"--result", "/dev/stdout"}, Out::Pipe, 0, "", R, {}, {"d/"}},
      {"stdout_into_a_pipe_as_breakdown", {"--breakdown", "/dev/stdout"}, Out::Pipe, 0, "", B, {}, {"d/"}},
      // The result, longer than the writer holds, comes after the whole
      // breakdown.
      {"stdout_into_a_pipe_as_both", {"--breakdown", "/dev/stdout", "--result", "/dev/stdout"}, Out::Pipe, 0, "", BR,
       {}, {"d/"}},
      {"stdout_appended_as_result", {"--result", "/dev/stdout"}, Out::AppendedFile, 0, "", {}, {{"log", {"old", "result"}}},
       {"d/", "log"}},
      {"stdout_appended_as_both", {"--breakdown", "/dev/stdout", "--result", "/dev/stdout"}, Out::AppendedFile, 0, "",
       {}, {{"log", {"old", "breakdown", "result"}}}, {"d/", "log"}},
      {"dev_fd_1", {"--result", "/dev/fd/1"}, Out::Pipe, 0, "", R, {}, {"d/"}},
      {"proc_self_fd_1", {"--breakdown", "/proc/self/fd/1"}, Out::Pipe, 0, "", B, {}, {"d/"}},
      {"dev_null", {"--breakdown", "/dev/null", "--result", "/dev/null"}, Out::Pipe, 0, "", {}, {}, {"d/"}},
      // Refused before the scene is read.
      {"a_descriptor_not_open", {"--result", "/dev/fd/9"}, Out::Pipe, 1,
       "kerodin-calc: --result: /dev/fd/9 is no descriptor open for writing\n", {}, {}, {"d/"}},
      {"a_named_pipe_nobody_reads_as_breakdown", {"--breakdown", "fifo"}, Out::Pipe, 1,
       "kerodin-calc: --breakdown: nobody reads the named pipe fifo\n", {}, {}, {"d/", "fifo|"}},
      {"a_named_pipe_nobody_reads_as_result", {"--result", "fifo"}, Out::Pipe, 1,
       "kerodin-calc: --result: nobody reads the named pipe fifo\n", {}, {}, {"d/", "fifo|"}},
      // Replacing the file behind standard output would take the other's
      // text with it.
      {"the_file_of_stdout_by_its_name", {"--breakdown", "log", "--result", "/dev/stdout"}, Out::AppendedFile, 1,
       "kerodin-calc: --breakdown and --result name the same file: /dev/stdout\n", {}, {{"log", {"old"}}},
       {"d/", "log"}},
  };
  // A new file under four spellings: written, or, named by both options,
  // refused before the scene is read.
  const std::pair<const char*, std::string> spellings[] = {
      {"bare", "n.txt"}, {"dot", "./n.txt"}, {"whole", "%s/n.txt"}, {"through_a_folder", "d/../n.txt"}};
  for (const auto& [spelling, path] : spellings) {
    rows.push_back({std::string("a_new_file_") + spelling, {"--result", path}, Out::File, 0, "", {}, {{"n.txt", R}},
                    {"d/", "n.txt"}});
    if (path != "n.txt")
      rows.push_back({std::string("one_new_file_under_two_spellings_") + spelling,
                      {"--breakdown", "n.txt", "--result", path}, Out::File, 1,
                      "kerodin-calc: --breakdown and --result name the same file: " + path + "\n", {}, {}, {"d/"}});
  }
  return rows;
}

class OutputPath : public KerodinCalc, public ::testing::WithParamInterface<OutputPathRow> {
 protected:
  // Reads a pipe to its end on a thread of its own.
  struct PipeReader {
    int fds[2] = {-1, -1};
    std::string bytes;
    std::thread thread;
    PipeReader() {
      EXPECT_EQ(::pipe2(fds, O_CLOEXEC), 0);
      thread = std::thread([this] {
        char chunk[65536];
        for (ssize_t n; (n = ::read(fds[0], chunk, sizeof chunk)) != 0;)
          if (n > 0) bytes.append(chunk, static_cast<std::size_t>(n));
      });
    }
    // What was read once every writer has closed.
    std::string Finish() {
      thread.join();
      ::close(fds[0]);
      return bytes;
    }
  };
};

// Each row: the exit status, the whole of standard error, what the pipe's
// reader or the appended file received, what each file holds, and that the
// folder holds nothing else. The breakdown and the result are those that
// the same run writes into files of new names.
TEST_P(OutputPath, IsWrittenInPlaceOrRefused) {
  const OutputPathRow& row = GetParam();
  CRoadTrafficNoise model = MakeScene(EPredictionMode::Multiple);
  // More result than the writer holds before it hands bytes on.
  model.m_calcInfo.m_points.resize(2500, model.m_calcInfo.m_points[0]);
  const std::string scene = Save(model);
  fs::create_directory(m_dir / "reference");
  const Outcome reference = Run({scene, "--breakdown", (m_dir / "reference/b.csv").string(), "--result",
                                 (m_dir / "reference/r.txt").string()});
  ASSERT_EQ(reference.status, 0) << reference.err;
  const std::map<std::string, std::string> parts = {
      {"old", "old line\n"},
      {"breakdown", ReadBytes(m_dir / "reference/b.csv")},
      {"result", ReadBytes(m_dir / "reference/r.txt")}};
  ASSERT_GT(parts.at("result").size(), 65536u);
  const auto join = [&parts](const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += parts.at(name);
    return text;
  };

  const fs::path folder = m_dir / "out";
  fs::create_directories(folder / "d");
  if (std::find(row.listing.begin(), row.listing.end(), "fifo|") != row.listing.end()) {
    ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0644), 0);
  }
  std::vector<std::string> options;
  for (const std::string& option : row.options) options.push_back(WithPath(option, folder.string()));
  std::vector<std::string> args = {scene};
  args.insert(args.end(), options.begin(), options.end());

  Launch launch;
  launch.folder = folder;
  std::optional<PipeReader> reader;
  int log = -1;
  if (row.out == Out::Pipe) {
    reader.emplace();
    launch.out = reader->fds[1];
  } else if (row.out == Out::AppendedFile) {
    std::ofstream(folder / "log") << "old line\n";
    log = ::open((folder / "log").c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    launch.out = log;
  }
  const pid_t pid = Start(args, launch);
  if (reader) ::close(reader->fds[1]);
  if (log >= 0) ::close(log);
  const Outcome o = FinishWithin(pid, std::chrono::seconds(60));
  EXPECT_EQ(o.status, row.exit);
  EXPECT_EQ(o.err, WithPath(row.err, folder.string()));
  if (reader) {
    EXPECT_TRUE(reader->Finish() == join(row.received)) << "the pipe received other bytes";
  }
  for (const auto& [file, holds] : row.files)
    EXPECT_TRUE(ReadBytes(folder / file) == join(holds)) << file << " holds other bytes";
  EXPECT_EQ(ListFolder(folder), row.listing);
}

INSTANTIATE_TEST_SUITE_P(Paths, OutputPath, ::testing::ValuesIn(MakeOutputPathRows()),
                         [](const ::testing::TestParamInfo<OutputPathRow>& info) { return info.param.name; });

// Paths the run could not write, or would write other than the user
// meant, are refused before the scene is read, with a line that names the
// problem: nothing is computed and no file is touched.
TEST_F(KerodinCalc, PathsThatCannotBeWrittenAreRefusedBeforeTheWork) {
  const std::string scene = Save(MakeScene(EPredictionMode::Multiple));
  const std::string dir = m_dir.Path().string();
  const std::string b = dir + "/b.csv", r = dir + "/r.txt";
  const std::string longName = std::string(256, 'n');
  fs::create_directory(m_dir / "sub");
  fs::create_symlink("b.csv", m_dir / "link.csv");
  struct Case {
    std::vector<std::string> args;
    std::string text;  // the whole of standard error
  } const cases[] = {
      {{"--breakdown", "", "--result", r}, "--breakdown: the path is empty"},
      {{"--breakdown", b, "--result", ""}, "--result: the path is empty"},
      {{"--result", dir + "/" + longName},
       "--result: the name is longer than the file system allows (255 bytes): " + longName},
      {{"--result", dir + "/\xff\xfe.txt"}, "--result: the name is not UTF-8 text: " + dir + "/\uFFFD\uFFFD.txt"},
      {{"--breakdown", b, "--result", b}, "--breakdown and --result name the same file: " + b},
      {{"--breakdown", b, "--result", dir + "/./sub/../b.csv"},
       "--breakdown and --result name the same file: " + dir + "/./sub/../b.csv"},
      {{"--breakdown", dir + "/link.csv", "--result", b}, "--breakdown and --result name the same file: " + b},
      {{"--breakdown", b, "--result", dir + "/sub"}, "--result: " + dir + "/sub is a folder"},
      {{"--result", dir + "/missing/r.txt"}, "--result: the folder " + dir + "/missing does not exist"},
      {{"--breakdown", b + "/r.txt"}, "--breakdown: " + b + " is not a folder"},
  };
  const std::vector<std::string> before = {"b.csv", "link.csv@", "r.txt", "scene.krd", "stderr", "stdout", "sub/"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::ofstream(b) << "old";
    std::ofstream(r) << "old";
    std::vector<std::string> args = {scene};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Outcome o = Run(args);
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, "kerodin-calc: " + c.text + "\n");
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(ListFolder(m_dir.Path()), before);
    EXPECT_EQ(ReadBytes(b), "old");
    EXPECT_EQ(ReadBytes(r), "old");
  }
}

}  // namespace
