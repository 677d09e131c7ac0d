// krdtool run as a separate program: its exit status, what it prints and
// what it writes.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "docfile/DocumentFile.h"
#include "platform/core/FileIO.h"
#include "support/Cp932Text.h"
#include "support/SceneBuilder.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Holds one run's exit status and the whole bytes it wrote to standard output and standard error;
// status stays -1 when the program did not exit normally.
struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

// An argument for the shell, in single quotes.
std::string Quote(const std::string& s) {
  // Wraps the text in single quotes and turns each embedded quote into '\'' (close, escaped quote,
  // reopen), so it's becomes 'it'\''s' and the shell passes every argument unchanged.
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

class Krdtool : public ::testing::Test {
 protected:

  // Builds one shell command from the quoted program path and arguments, sends both streams into
  // files of the test folder, runs it with std::system and reads both files back; each call
  // overwrites those files, so an Outcome only ever reflects the latest run.
  Outcome Run(const std::vector<std::string>& args) {
    std::string command = Quote(KRDTOOL_PATH);
    for (const std::string& a : args) command += " " + Quote(a);
    command += " >" + Quote((m_dir / "stdout").string()) + " 2>" + Quote((m_dir / "stderr").string());
    const int raw = std::system(command.c_str());
    Outcome o;
    // A run ended by a signal is not WIFEXITED and yields -1, which matches none of the statuses
    // 0, 1 or 2 that the tests expect.
    o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    o.out = ReadBytes(m_dir / "stdout");
    o.err = ReadBytes(m_dir / "stderr");
    return o;
  }

  // Folder of the fixture that holds the documents each test makes as well as the stdout and
  // stderr files Run writes.
  TestTempDir m_dir{"krdtool"};
};

TEST_F(Krdtool, NewDocumentDumpsItsEnvelopeAndModel) {
  const fs::path path = m_dir / "新規.krd";
  const Outcome made = Run({"new", path.string()});
  EXPECT_EQ(made.status, 0) << made.err;
  EXPECT_EQ(fs::file_size(path), 184u);

  const Outcome dump = Run({"dump", path.string()});
  EXPECT_EQ(dump.status, 0) << dump.err;
  EXPECT_TRUE(dump.err.empty()) << dump.err;
  // rfind at position 0 returns 0 only when the dump starts with this text, so this checks a
  // prefix rather than any occurrence.
  EXPECT_EQ(dump.out.rfind("version = 2\nviews (0)\nmodel\n", 0), 0u) << dump.out;
  for (const char* line : {"  m_groundLines (0)\n", "  m_buildings (0)\n", "    m_nDivV = 10\n",
                           "  m_dTemperature = 20\n", "  m_dEffectiveDistance = 300\n"})
    EXPECT_NE(dump.out.find(line), std::string::npos) << line;
}

TEST_F(Krdtool, DumpShowsTextsOfTheRichDocument) {
  const fs::path path = m_dir / "rich.krd";
  std::vector<CViewRecord> views(1);
  views[0].m_viewInfo = {0, 0, 800, 600};
  views[0].m_viewData.m_strImagePath = u"背景図.jpg";
  CRoadTrafficNoise model = MakeRichModel();
  WriteDocumentFile(path, views, model);

  const Outcome dump = Run({"dump", path.string()});
  ASSERT_EQ(dump.status, 0) << dump.err;
  EXPECT_NE(dump.out.find("views (1)\n"), std::string::npos);
  EXPECT_NE(dump.out.find("rect = (0, 0, 800, 600)"), std::string::npos);
  EXPECT_NE(dump.out.find("m_strImagePath = \"背景図.jpg\""), std::string::npos);
  // The lone surrogate is shown as an escape, the pair as its character.
  EXPECT_NE(dump.out.find("m_strMemo = \"国道１号\\uD800上り線🚗\""), std::string::npos) << dump.out.substr(0, 4000);
  EXPECT_NE(dump.out.find("m_nPavement = 1 (排水性舗装)"), std::string::npos);
  EXPECT_NE(dump.out.find("m_strName = \"予測点１\""), std::string::npos);
}

TEST_F(Krdtool, DamagedOrMissingFileFailsWithAMessage) {
  const fs::path sound = m_dir / "sound.krd";
  ASSERT_EQ(Run({"new", sound.string()}).status, 0);
  std::vector<std::uint8_t> bytes = ReadWholeFile(sound);
  // Dropping just the last byte of a sound document checks that a file one byte short is already
  // reported as damaged.
  bytes.pop_back();
  WriteFileReplacing(m_dir / "truncated.krd", bytes);
  WriteFileReplacing(m_dir / "garbage.krd", {'n', 'o', 't', ' ', 'a', ' ', 'd', 'o', 'c', 'u', 'm', 'e', 'n', 't'});
  WriteFileReplacing(m_dir / "empty.krd", {});

  // Each broken file must fail with status 1, name the file, say damaged and print nothing at all
  // on standard output.
  for (const char* name : {"truncated.krd", "garbage.krd", "empty.krd"}) {
    const Outcome o = Run({"dump", (m_dir / name).string()});
    EXPECT_EQ(o.status, 1) << name;
    EXPECT_NE(o.err.find(name), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("damaged"), std::string::npos) << o.err;
    EXPECT_TRUE(o.out.empty()) << "nothing of a damaged file is shown: " << o.out;
  }

  const Outcome missing = Run({"dump", (m_dir / "missing.krd").string()});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("missing.krd"), std::string::npos) << missing.err;

  // Creating a document in a folder that does not exist must fail; only that some message appears
  // is checked, not its wording.
  const Outcome unwritable = Run({"new", (m_dir / "no-such-folder" / "x.krd").string()});
  EXPECT_EQ(unwritable.status, 1);
  EXPECT_FALSE(unwritable.err.empty());
}

TEST_F(Krdtool, WhatCannotBeADocumentIsRefusedBeforeReading) {
  // A device that never ends and a folder: refused with the reason, not
  // read until memory runs out.
  struct Case {
    std::string path;
    const char* reason;
  } const cases[] = {{"/dev/zero", "not a regular file"}, {m_dir.Path().string(), "Is a directory"}};
  for (const Case& c : cases) {
    const Outcome o = Run({"dump", c.path});
    EXPECT_EQ(o.status, 1) << c.path;
    EXPECT_NE(o.err.find(c.reason), std::string::npos) << o.err;
    EXPECT_TRUE(o.out.empty()) << o.out;
  }
}

TEST_F(Krdtool, WrongUseShowsUsage) {
  // No command, a command without a path, an unknown command and two paths; wrong use exits with
  // 2, apart from the 1 of a file that cannot be read.
  const std::vector<std::vector<std::string>> uses = {{}, {"dump"}, {"show", "x.krd"}, {"dump", "a.krd", "b.krd"}};
  for (const auto& args : uses) {
    const Outcome o = Run(args);
    EXPECT_EQ(o.status, 2) << args.size();
    EXPECT_NE(o.err.find("usage: krdtool"), std::string::npos) << o.err;
    EXPECT_TRUE(o.out.empty());
  }
}

}  // namespace
