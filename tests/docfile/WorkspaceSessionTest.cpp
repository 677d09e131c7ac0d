// Saving the workspace when the main window closes and restoring it at the
// next start, against a stand-in for the application.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "docfile/Workspace.h"
#include "platform/core/FileIO.h"
#include "support/Cp932Text.h"
#include "support/ScriptedUiPort.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// The names in the folder, sorted.
std::vector<std::string> ListFolderNames(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Documents of one template; a save writes the document's name into the file.
class FakeApplication : public CWorkspaceHost {
 public:
  struct Opened {
    int t;
    fs::path path;
    CWorkspaceCopy copy;
  };

  CViewInfo m_rect{40, 30, 1240, 930};
  std::vector<CWorkspaceCopy> m_documents;
  std::set<int> m_failingSaves;  // documents (from 0) whose copy cannot be written
  std::vector<CViewInfo> m_moves;
  int m_nClosed = 0;
  std::vector<Opened> m_opened;
  int m_nSaves = 0;

  CViewInfo GetMainWindowRect() override { return m_rect; }
  void MoveMainWindow(const CViewInfo& rect) override { m_moves.push_back(rect); }
  std::vector<std::vector<CWorkspaceCopy>> ListDocuments() override { return {m_documents}; }
  bool SaveDocumentToFile(int t, int d, const fs::path& path) override {
    ++m_nSaves;
    EXPECT_EQ(t, 0);
    if (m_failingSaves.count(d)) {
      std::ofstream(path) << "partly";  // what a failed write may leave behind
      return false;
    }
    std::ofstream(path) << "document " << d;
    return true;
  }
  void CloseAllDocuments() override { ++m_nClosed; }
  void OpenDocumentCopy(int t, const fs::path& path, const CWorkspaceCopy& copy) override {
    m_opened.push_back({t, path, copy});
  }
};

TEST(WorkspaceSession, CopiesComeBackWithTheirOwnFilesAndFlags) {
  const TestTempDir dir("workspace-session");
  const fs::path record = dir / "Kerodin.dat";
  std::ofstream(dir / "DOC_1_2.krd") << "left from an earlier close";

  FakeApplication closing;
  closing.m_documents = {{u"/home/u/a.krd", 0}, {u"", 1}, {u"/home/u/c.krd", 1}};
  closing.m_failingSaves = {1};
  CMain main;
  ASSERT_TRUE(main.SaveWorkspace(record, closing));
  EXPECT_EQ(ReadBytes(dir / "DOC_1_1.krd"), "document 0");
  EXPECT_FALSE(fs::exists(dir / "DOC_1_2.krd"));  // a copy that failed is deleted
  EXPECT_EQ(ReadBytes(dir / "DOC_1_3.krd"), "document 2");

  FakeApplication starting;
  CMain next;
  ASSERT_TRUE(next.RestoreWorkspace(record, starting));
  EXPECT_EQ(starting.m_moves, std::vector<CViewInfo>{closing.m_rect});
  EXPECT_EQ(starting.m_nClosed, 1);
  ASSERT_EQ(starting.m_opened.size(), 3u);
  for (int d = 0; d < 3; ++d) {
    const auto& o = starting.m_opened[static_cast<std::size_t>(d)];
    EXPECT_EQ(o.t, 0);
    EXPECT_EQ(o.path, dir / ("DOC_1_" + std::to_string(d + 1) + ".krd"));
    EXPECT_EQ(o.copy, closing.m_documents[static_cast<std::size_t>(d)]) << d;
  }
}

TEST(WorkspaceSession, OnlyTheCountedCopiesReopen) {
  // Three documents at one close, one at the next: the second and third
  // copies of the first close stay in the folder and are not opened.
  const TestTempDir dir("workspace-session");
  const fs::path record = dir / "Kerodin.dat";
  FakeApplication app;
  app.m_documents = {{u"", 1}, {u"", 1}, {u"", 1}};
  CMain main;
  ASSERT_TRUE(main.SaveWorkspace(record, app));
  app.m_documents = {{u"/home/u/only.krd", 0}};
  ASSERT_TRUE(main.SaveWorkspace(record, app));
  EXPECT_TRUE(fs::exists(dir / "DOC_1_3.krd"));

  FakeApplication starting;
  ASSERT_TRUE(CMain().RestoreWorkspace(record, starting));
  ASSERT_EQ(starting.m_opened.size(), 1u);
  EXPECT_EQ(starting.m_opened[0].copy.m_strPathName, u"/home/u/only.krd");

  // No document open: a record with the count 0; the next start opens nothing.
  app.m_documents.clear();
  ASSERT_TRUE(main.SaveWorkspace(record, app));
  FakeApplication empty;
  ASSERT_TRUE(CMain().RestoreWorkspace(record, empty));
  EXPECT_TRUE(empty.m_opened.empty());
  EXPECT_EQ(empty.m_nClosed, 1);
}

TEST(WorkspaceSession, NothingHappensWithoutASoundRecord) {
  const TestTempDir dir("workspace-session");
  FakeApplication app;
  app.m_documents = {{u"", 1}};

  // The record cannot be written: no copy is written either.
  CMain main;
  EXPECT_FALSE(main.SaveWorkspace(dir / "missing" / "Kerodin.dat", app));
  EXPECT_EQ(app.m_nSaves, 0);

  // Missing, foreign or cut records: nothing is closed, moved or opened.
  std::ofstream(dir / "foreign.dat") << "not a record";
  ASSERT_TRUE(main.SaveWorkspace(dir / "Kerodin.dat", app));
  std::vector<std::uint8_t> cut = ReadWholeFile(dir / "Kerodin.dat");
  cut.resize(cut.size() - 2);
  WriteFileReplacing(dir / "cut.dat", cut);
  for (const char* name : {"none.dat", "foreign.dat", "cut.dat"}) {
    FakeApplication starting;
    EXPECT_FALSE(CMain().RestoreWorkspace(dir / name, starting)) << name;
    EXPECT_EQ(starting.m_nClosed, 0) << name;
    EXPECT_TRUE(starting.m_moves.empty()) << name;
    EXPECT_TRUE(starting.m_opened.empty()) << name;
  }

  // An empty rectangle leaves the main window where it is.
  app.m_rect = {};
  ASSERT_TRUE(main.SaveWorkspace(dir / "Kerodin.dat", app));
  FakeApplication starting;
  ASSERT_TRUE(CMain().RestoreWorkspace(dir / "Kerodin.dat", starting));
  EXPECT_TRUE(starting.m_moves.empty());
  EXPECT_EQ(starting.m_opened.size(), 1u);
}

// The ways a record can be unreadable: its bytes from the sound ones.
struct Damage {
  const char* name;
  std::function<std::vector<std::uint8_t>(std::vector<std::uint8_t>)> apply;
};

const Damage kDamages[] = {
    {"cut by 6 bytes", [](std::vector<std::uint8_t> b) { return std::vector<std::uint8_t>(b.begin(), b.end() - 6); }},
    {"wrong magic", [](std::vector<std::uint8_t> b) { b[5] ^= 0x20; return b; }},
    {"random bytes",
     [](std::vector<std::uint8_t> b) {
       std::mt19937 random(52);
       for (std::uint8_t& byte : b) byte = static_cast<std::uint8_t>(random());
       return b;
     }},
    {"empty", [](std::vector<std::uint8_t>) { return std::vector<std::uint8_t>(); }},
};

// A record that cannot be read reopens nothing and says so in one message
// that names where the copies of the last session's documents are: moved
// aside, where the next session's copies never go. A new session that
// closes with a new document writes its own copy, and every earlier copy
// stays as it was, byte for byte.
TEST(WorkspaceSession, TheCopiesOfAnUnreadableRecordAreSetAsideAndNamed) {
  for (const Damage& damage : kDamages) {
    SCOPED_TRACE(damage.name);
    const TestTempDir dir("workspace-damaged");
    const fs::path record = dir / "Kerodin.dat";
    FakeApplication last;
    last.m_documents = {{u"", 1}, {u"/home/u/b.krd", 1}};
    ASSERT_TRUE(CMain().SaveWorkspace(record, last));
    const std::string copy1 = ReadBytes(dir / "DOC_1_1.krd"), copy2 = ReadBytes(dir / "DOC_1_2.krd");
    fs::create_directory(dir / "Kept-1");  // from an earlier time: never reused
    WriteFileReplacing(record, damage.apply(ReadWholeFile(record)));

    FakeApplication starting;
    CMain main;
    const CWorkspaceRestore restore = main.RestoreWorkspace(record, starting);
    EXPECT_FALSE(restore.restored);
    EXPECT_EQ(starting.m_nClosed, 0);
    EXPECT_TRUE(starting.m_moves.empty());
    EXPECT_TRUE(starting.m_opened.empty());
    const fs::path kept = dir / "Kept-2";
    EXPECT_EQ(Utf16ToUtf8(restore.message),
              "作業状態の記録が読めないため, 前回の文書を開けませんでした.\n(" + record.string() +
                  ")\n前回の文書のコピーは次のファイルに残してあります.\n" + (kept / "DOC_1_1.krd").string() + "\n" +
                  (kept / "DOC_1_2.krd").string());

    // The new session closes with one new document.
    starting.m_documents = {{u"", 1}};
    ASSERT_TRUE(main.SaveWorkspace(record, starting));
    EXPECT_EQ(ReadBytes(dir / "DOC_1_1.krd"), "document 0");
    EXPECT_EQ(ReadBytes(kept / "DOC_1_1.krd"), copy1);
    EXPECT_EQ(ReadBytes(kept / "DOC_1_2.krd"), copy2);
    EXPECT_TRUE(CMain().RestoreWorkspace(record, starting).restored);
  }

  // Without copies beside it, the record alone is told of.
  const TestTempDir dir("workspace-damaged");
  std::ofstream(dir / "Kerodin.dat") << "not a record";
  FakeApplication starting;
  EXPECT_EQ(Utf16ToUtf8(CMain().RestoreWorkspace(dir / "Kerodin.dat", starting).message),
            "作業状態の記録が読めないため, 前回の文書を開けませんでした.\n(" + (dir / "Kerodin.dat").string() +
                ")\n前回の文書のコピーはありません.");
  EXPECT_EQ(ListFolderNames(dir.Path()), std::vector<std::string>{"Kerodin.dat"});
}

// Copies that cannot be moved aside (a data folder that may not be
// written) stay where they are, and the session writes no workspace over
// them.
TEST(WorkspaceSession, CopiesThatCannotBeSetAsideAreNotWrittenOver) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes where permissions forbid it";
  const TestTempDir dir("workspace-held");
  const fs::path data = dir / "Data", record = data / "Kerodin.dat";
  fs::create_directory(data);
  FakeApplication last;
  last.m_documents = {{u"", 1}};
  ASSERT_TRUE(CMain().SaveWorkspace(record, last));
  const std::string copy = ReadBytes(data / "DOC_1_1.krd");
  std::ofstream(record, std::ios::trunc) << "damaged";
  fs::permissions(data, fs::perms::owner_read | fs::perms::owner_exec);

  FakeApplication starting;
  CMain main;
  const CWorkspaceRestore restore = main.RestoreWorkspace(record, starting);
  fs::permissions(data, fs::perms::owner_all);
  EXPECT_EQ(Utf16ToUtf8(restore.message),
            "作業状態の記録が読めないため, 前回の文書を開けませんでした.\n(" + record.string() +
                ")\n前回の文書のコピーは次のファイルに残してあります.\n" + (data / "DOC_1_1.krd").string() +
                "\n移せなかったコピーがあるため, 終了時に作業状態を保存しません.");
  starting.m_documents = {{u"", 1}};
  EXPECT_FALSE(main.SaveWorkspace(record, starting));
  EXPECT_EQ(starting.m_nSaves, 0);
  EXPECT_EQ(ReadBytes(data / "DOC_1_1.krd"), copy);
  EXPECT_EQ(ReadBytes(record), "damaged");
}

TEST(WorkspaceSession, StartUpMakesTheDataFolder) {
  const TestTempDir dir("workspace-init");
  ScriptedUiPort ui;
  CMain main;
  main.Init(dir / "kerodin", &ui);
  EXPECT_TRUE(fs::is_directory(dir / "Data"));
  EXPECT_EQ(main.m_strProgramFolder, Utf8ToUtf16(dir.Path().string() + "/"));
  EXPECT_EQ(main.m_strDataFolder, Utf8ToUtf16((dir / "Data").string() + "/"));
  main.Init(dir / "kerodin", &ui);  // an existing folder is fine
  EXPECT_TRUE(ui.Prompts().empty());

  // A file in the folder's place: one message, and the start goes on.
  const TestTempDir blocked("workspace-init-blocked");
  std::ofstream(blocked / "Data") << "a file";
  ui.ExpectMessageBox(EMessageAnswer::Ok);
  CMain other;
  other.Init(blocked / "kerodin", &ui);
  const auto prompts = ui.Prompts();
  ASSERT_EQ(prompts.size(), 1u);
  EXPECT_EQ(prompts[0].text, Utf8ToUtf16("データ保存フォルダが作成できませんでした."));
  EXPECT_EQ(prompts[0].buttons, EMessageButtons::Ok);
  EXPECT_EQ(other.m_strDataFolder, Utf8ToUtf16((blocked / "Data").string() + "/"));
}

}  // namespace
