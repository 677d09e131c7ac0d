// Saving the workspace when the main window closes and restoring it at the
// next start, against a stand-in for the application.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <utility>

#include "docfile/Workspace.h"
#include "platform/core/FileIO.h"
#include "support/Cp932Text.h"
#include "support/ScriptedUiPort.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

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
