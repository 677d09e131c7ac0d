// kerodin-calc's output paths: every kind of target, the paths it refuses
// before the scene is read, and a pipe that takes no more.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "KerodinCalcRun.h"
#include "model/Enums.h"
#include "model/RoadTrafficNoise.h"
#include "platform/core/Format.h"
#include "support/Cp932Text.h"
#include "support/TargetKinds.h"

namespace {

namespace fs = std::filesystem;

// The text with the path in place of "%s".
std::string WithPath(const std::string& text, const std::string& path) {
  return Utf16ToUtf8(Format(Utf8ToUtf16(text), path));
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
