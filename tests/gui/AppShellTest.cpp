// The program as a user meets it: start-up, new documents, saving and
// opening with the windows' rectangles, the close rule, the workspace kept
// across runs, and the active view.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <QApplication>
#include <QGuiApplication>
#include <QFileDialog>
#include <QMdiArea>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <utility>
#include <vector>

#include "GuiTestSupport.h"
#include "ViewTestSupport.h"
#include "app/CommandIds.h"
#include "app/KerodinDoc.h"
#include "app/KerodinView.h"
#include "app/MainFrm.h"
#include "docfile/DocumentFile.h"
#include "platform/core/FileIO.h"
#include "platform/qt/DocTemplate.h"
#include "platform/qt/FrameworkIds.h"
#include "platform/qt/QtUiPort.h"
#include "support/Cp932Text.h"
#include "support/SceneBuilder.h"

namespace {

namespace fs = std::filesystem;

const CString kIdleText = Utf8ToUtf16(
    "移動(Shift＋マウスドラッグ)：拡大(Ctrl＋上方向マウスドラッグ)：縮小(Ctrl＋下方向マウスドラッグ)：元に戻す(Shift＋Ctrl＋"
    "マウスクリック)");

CString Path16(const fs::path& p) { return Utf8ToUtf16(p.string()); }

CMDIChildWnd* FrameOf(CKerodinDoc* doc, std::size_t i = 0) { return doc->GetViews().at(i)->GetParentFrame(); }

CKerodinView* ViewOf(CKerodinDoc* doc, std::size_t i = 0) { return doc->GetKerodinViews().at(i); }

// A scene the user has drawn: one ground line more than the empty model.
void Draw(CKerodinDoc* doc) {
  doc->m_committedModel = MakeRichModel();
  doc->SetModifiedFlag(true);
}

CDocumentContents Read(const fs::path& path) {
  CDocumentContents contents;
  ReadDocumentFile(path, contents);
  return contents;
}

// A new document shown in two windows (New, then Window > New).
CKerodinDoc* NewDocumentInTwoWindows(AppSession& s) {
  s.Start();
  s.NewWindow(ID_FILE_NEW);
  s.NewWindow(ID_WINDOW_NEW);
  return s.Documents().at(0);
}

// A port that lets the test look around when a message box comes.
class ObservingUiPort : public ScriptedUiPort {
 public:
  std::function<void()> m_onMessageBox;
  EMessageAnswer ShowMessageBox(const MessageBoxRequest& request) override {
    if (m_onMessageBox) m_onMessageBox();
    return ScriptedUiPort::ShowMessageBox(request);
  }
};

TEST(AppShell, StartUpAndNewDocuments) {
  AppSession s;
  EXPECT_FALSE(fs::exists(s.DataFolder()));
  s.Start();
  EXPECT_TRUE(fs::is_directory(s.DataFolder()));
  EXPECT_TRUE(s.Documents().empty());
  EXPECT_EQ(s.Frame().GetMenuResourceId(), IDR_MAINFRAME);
  EXPECT_EQ(s.Frame().GetMessageText(), Utf8ToUtf16("レディ"));
  EXPECT_EQ(s.Frame().windowTitle(), QStringLiteral("Kerodin"));
  EXPECT_FALSE(s.IsCommandEnabled(ID_FILE_SAVE));  // no document: nobody handles it
  EXPECT_FALSE(s.Frame().GetCommandAction(ID_FILE_SAVE)->isEnabled());

  ASSERT_TRUE(s.NewWindow(ID_FILE_NEW));
  ASSERT_EQ(s.Documents().size(), 1u);
  CKerodinDoc* doc = s.Documents()[0];
  EXPECT_EQ(doc->GetTitle(), u"Kerodin1");
  EXPECT_TRUE(doc->GetPathName().empty());
  EXPECT_FALSE(doc->IsModified());
  EXPECT_EQ(s.Frame().GetMenuResourceId(), IDR_KERODIN_TYPE);
  EXPECT_EQ(s.Frame().windowTitle(), QStringLiteral("Kerodin - Kerodin1"));
  // Editing commands are offered only once their dialogs are registered,
  // which this test does not do.
  for (int id = ID_EDIT_GROUND_LINES; id <= ID_EDIT_PREDICTION; ++id) EXPECT_FALSE(s.IsCommandEnabled(id)) << id;
  for (int id : {ID_FILE_SAVE, ID_FILE_SAVE_AS, ID_FILE_CLOSE, ID_WINDOW_NEW, ID_APP_ABOUT})
    EXPECT_TRUE(s.IsCommandEnabled(id)) << id;
  // The idle update brought the toolbar's buttons up to date.
  EXPECT_TRUE(s.Frame().GetCommandAction(ID_FILE_SAVE)->isEnabled());
  EXPECT_FALSE(s.Frame().GetCommandAction(ID_EDIT_GROUND_LINES)->isEnabled());
  // The new view is the document's active view and the status bar shows the
  // idle text of the document's mode.
  EXPECT_EQ(doc->m_pActiveView, ViewOf(doc));
  EXPECT_EQ(s.Frame().GetMessageText(), kIdleText);
  EXPECT_EQ(s.Frame().GetMessageString(AFX_IDS_IDLEMESSAGE), kIdleText);
  // The blank area of a view without a record: 500 x 300 pixels, 100 m wide.
  const CKerodinViewData& data = ViewOf(doc)->m_viewData;
  EXPECT_EQ(data.m_imageWidth, 500);
  EXPECT_EQ(data.m_imageHeight, 300);
  const CVertex2D far = data.m_worldToImage.LogicalToDevice(100, 0, 0);
  EXPECT_DOUBLE_EQ(far.x, 500);
  EXPECT_DOUBLE_EQ(far.y, 300);

  ASSERT_TRUE(s.NewWindow(ID_FILE_NEW));
  EXPECT_EQ(s.Documents()[1]->GetTitle(), u"Kerodin2");
}

// The main window's first size leaves room in the work area for the frame a
// window manager draws around it, so its title bar and its status bar are on
// the screen: at start-up on the screen there is (the test platform's is
// smaller than 1024 x 720), and on the screens of common laptops with and
// without a panel; a screen with room keeps 1024 x 720.
TEST(AppShell, TheMainWindowOpensInsideTheWorkArea) {
  AppSession s;
  s.Start();
  CMainFrame& frame = s.Frame();
  const QRect primary = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_LE(frame.width() + kLargestWindowFrame.cx, primary.width());
  EXPECT_LE(frame.height() + kLargestWindowFrame.cy, primary.height());

  struct Case {
    const char* what;
    CViewInfo workArea;
    QSize client;
  };
  const Case cases[] = {
      {"1024 x 768 with a 40-pixel panel", {0, 0, 1024, 728}, {1008, 680}},
      {"1366 x 768", {0, 0, 1366, 768}, {1024, 720}},
      {"1024 x 768", {0, 0, 1024, 768}, {1008, 720}},
      {"1920 x 1080 with a 40-pixel task bar", {0, 0, 1920, 1040}, {1024, 720}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const CViewInfo monitor{c.workArea.m_nLeft, 0, c.workArea.m_nRight, 1080};
    frame.SetFirstSize({{monitor, c.workArea}, {{3000, 0, 5000, 2000}, {3000, 0, 5000, 2000}}});
    EXPECT_EQ(frame.size(), c.client);
    // Placed with its frame at the work area's corner, the status bar ends
    // above the work area's bottom by at least the frame's lower border.
    frame.move(c.workArea.m_nLeft, c.workArea.m_nTop);
    Pump();
    const int statusBottom = frame.statusBar()->mapTo(&frame, QPoint(0, frame.statusBar()->height())).y();
    EXPECT_EQ(statusBottom, frame.height()) << "the status bar is the window's last row";
    EXPECT_LE(c.workArea.m_nTop + kLargestWindowFrame.cy + statusBottom, c.workArea.m_nBottom);
  }
}

TEST(AppShell, SaveAsStoresTheFramesNormalRectangle) {
  AppSession s;
  s.Start();
  s.NewWindow(ID_FILE_NEW);
  CKerodinDoc* doc = s.Documents()[0];
  Draw(doc);
  FrameOf(doc)->MoveTo({30, 40, 530, 380});
  FrameOf(doc)->showMaximized();  // the record keeps the normal position
  Pump();

  const fs::path file = s / "scene.krd";
  s.m_ui.ExpectSaveFile(Path16(file));
  s.RunCommand(ID_FILE_SAVE_AS);
  const auto prompts = s.m_ui.Prompts();
  ASSERT_EQ(prompts.size(), 2u);  // the background image, then the file
  EXPECT_EQ(prompts[1].initialPath, u"Kerodin1.krd");
  EXPECT_EQ(prompts[1].request.defaultExtension, u"krd");

  const CDocumentContents saved = Read(file);
  ASSERT_EQ(saved.m_viewRecords.size(), 1u);
  EXPECT_EQ(saved.m_viewRecords[0].m_viewInfo, (CViewInfo{30, 40, 530, 380}));
  EXPECT_EQ(saved.m_viewRecords[0].m_viewData, ViewOf(doc)->m_viewData);
  EXPECT_EQ(saved.m_model.m_groundLines.size(), MakeRichModel().m_groundLines.size());
  EXPECT_EQ(doc->GetPathName(), Path16(file));
  EXPECT_EQ(doc->GetTitle(), u"scene.krd");
  EXPECT_FALSE(doc->IsModified());
  ASSERT_FALSE(s.App().GetRecentFiles().empty());
  EXPECT_EQ(s.App().GetRecentFiles()[0], Path16(file));

  // Save writes the same file again without asking.
  doc->m_committedModel.m_buildings.clear();
  doc->SetModifiedFlag(true);
  s.RunCommand(ID_FILE_SAVE);
  EXPECT_TRUE(Read(file).m_model.m_buildings.empty());
  EXPECT_EQ(s.m_ui.Prompts().size(), 2u);
}

// Save As onto the document's own file, answering the question whether to
// replace it with はい, in the program's file dialog: afterwards the main
// window is active and the view has the keyboard, so that Ctrl+S works at
// once.
TEST(AppShell, SaveAsOverAFileGivesTheKeyboardBackToTheView) {
  AppSession s;
  s.Start();
  s.NewWindow(ID_FILE_NEW);
  CKerodinDoc* doc = s.Documents()[0];
  const fs::path file = s / "scene.krd";
  s.m_ui.ExpectSaveFile(Path16(file));
  s.RunCommand(ID_FILE_SAVE_AS);
  ASSERT_TRUE(fs::exists(file));
  Draw(doc);
  s.Frame().activateWindow();
  ViewOf(doc)->setFocus(Qt::OtherFocusReason);
  Pump();
  ASSERT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(ViewOf(doc)));

  QtUiPort port;
  s.App().SetUiPort(&port);
  bool replaced = false;
  WhenModal([&](QWidget* modal) {
    auto* files = qobject_cast<QFileDialog*>(modal);
    ASSERT_NE(files, nullptr);
    WhenModal([&](QWidget* question) {
      auto* box = qobject_cast<QMessageBox*>(question);
      ASSERT_NE(box, nullptr);
      replaced = true;
      box->button(QMessageBox::Yes)->click();
    });
    // The dialog proposes the document's file.
    static_cast<QDialog*>(files)->accept();
  });
  s.RunCommand(ID_FILE_SAVE_AS);
  Pump();
  s.App().SetUiPort(&s.m_ui);
  EXPECT_TRUE(replaced) << "no question whether to replace the file";
  EXPECT_EQ(Read(file).m_model.m_groundLines.size(), MakeRichModel().m_groundLines.size());
  EXPECT_EQ(QApplication::activeWindow(), static_cast<QWidget*>(&s.Frame()));
  EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(ViewOf(doc)));
}

TEST(AppShell, SaveAfterAnEditProposesTheFormerFile) {
  AppSession s;
  s.Start();
  fs::create_directories(s / "site");
  const fs::path file = s / "site" / "scene.krd";
  s.NewWindow(ID_FILE_NEW);
  CKerodinDoc* doc = s.Documents()[0];
  s.m_ui.ExpectSaveFile(Path16(file));
  s.RunCommand(ID_FILE_SAVE_AS);
  ASSERT_EQ(doc->GetPathName(), Path16(file));

  // A new background image is an edit that keeps the file from being
  // overwritten unasked: Save asks, proposing the file it had.
  const fs::path plan = MakeImage(s / "plan.bmp", 40, 30, Qt::white, "BMP");
  s.m_ui.ExpectOpenFile(Path16(plan));
  s.RunCommand(ID_CHANGE_BACKGROUND);
  ASSERT_TRUE(doc->GetPathName().empty());
  for (int id : {ID_FILE_SAVE, ID_FILE_SAVE_AS}) {
    s.m_ui.ExpectSaveFile(std::nullopt);
    s.RunCommand(id);
    const auto prompt = s.m_ui.Prompts().back();
    EXPECT_EQ(prompt.kind, ScriptedUiPort::Kind::SaveFile) << id;
    EXPECT_EQ(prompt.initialPath, Path16(file)) << id;
  }
  EXPECT_TRUE(doc->IsModified());

  // Confirmed, the document has its file again.
  s.m_ui.ExpectSaveFile(Path16(file));
  s.RunCommand(ID_FILE_SAVE);
  EXPECT_EQ(doc->GetPathName(), Path16(file));
  EXPECT_FALSE(doc->IsModified());
  EXPECT_EQ(Read(file).m_viewRecords.at(0).m_viewData.m_strImagePath, Path16(plan));
}

TEST(AppShell, ARelativeBackgroundIsFoundBesideItsDocumentAlsoAfterARestart) {
  AppSession s;
  s.Start();
  // The document and its plan in a folder that is not the working folder.
  fs::create_directories(s / "site");
  MakeImage(s / "site" / "plan.bmp", 64, 48, Qt::darkGreen, "BMP");
  ASSERT_FALSE(fs::exists("plan.bmp"));
  std::vector<CViewRecord> records(1);
  records[0].m_viewInfo = {0, 0, 400, 300};
  records[0].m_viewData = MakeDefaultViewData(64, 48);
  records[0].m_viewData.m_strImagePath = u"plan.bmp";
  CRoadTrafficNoise model;
  const fs::path file = s / "site" / "scene.krd";
  WriteDocumentFile(file, records, model);

  s.m_ui.ExpectOpenFile(Path16(file));
  s.RunCommand(ID_FILE_OPEN);
  ASSERT_EQ(s.Documents().size(), 1u);
  EXPECT_EQ(ViewOf(s.Documents()[0])->m_viewData.m_strImagePath, Path16(s / "site" / "plan.bmp"));
  EXPECT_EQ(ViewOf(s.Documents()[0])->GetBackgroundImage().size(), QSize(64, 48));
  EXPECT_FALSE(s.Documents()[0]->IsModified());

  // The workspace copy, read from the data folder, still names the plan.
  ASSERT_TRUE(s.RequestClose());
  s.Stop();
  s.Start();
  ASSERT_EQ(s.Documents().size(), 1u);
  EXPECT_EQ(ViewOf(s.Documents()[0])->GetBackgroundImage().size(), QSize(64, 48));
  EXPECT_EQ(s.Documents()[0]->GetPathName(), Path16(file));
}

TEST(AppShell, AFileWithThreeRecordsOpensThreeWindows) {
  AppSession s;
  s.Start();
  std::vector<CViewRecord> records(3);
  const CViewInfo rects[] = {{0, 0, 400, 300}, {50, 60, 450, 360}, {100, 20, 700, 420}};
  for (int i = 0; i < 3; ++i) {
    records[i].m_viewInfo = rects[i];
    records[i].m_viewData = MakeDefaultViewData(500, 300);
    records[i].m_viewData.m_imageToScreen.m_scale = 1.5 + i;  // each window zoomed its own way
  }
  CRoadTrafficNoise model = MakeRichModel();
  const fs::path file = s / "three.krd";
  WriteDocumentFile(file, records, model);

  s.m_ui.ExpectOpenFile(Path16(file));
  s.RunCommand(ID_FILE_OPEN);
  ASSERT_EQ(s.Documents().size(), 1u);
  CKerodinDoc* doc = s.Documents()[0];
  ASSERT_EQ(doc->GetViews().size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(FrameOf(doc, i)->GetNormalRect(), rects[i]) << i;
    EXPECT_EQ(ViewOf(doc, i)->m_viewData, records[i].m_viewData) << i;
    EXPECT_TRUE(FrameOf(doc, i)->isVisible()) << i;
  }
  EXPECT_TRUE(doc->m_viewRecords.empty());  // the first window took its record last
  EXPECT_EQ(doc->m_committedModel.m_groundLines.size(), model.m_groundLines.size());
  EXPECT_EQ(doc->GetTitle(), u"three.krd");
  EXPECT_EQ(FrameOf(doc, 0)->windowTitle(), QStringLiteral("three.krd:1"));
  EXPECT_EQ(s.Frame().MDIGetActive(), FrameOf(doc, 0));

  // Opening the same file again brings its document forward.
  s.m_ui.ExpectOpenFile(Path16(file));
  s.RunCommand(ID_FILE_OPEN);
  EXPECT_EQ(s.Documents().size(), 1u);
}

TEST(AppShell, AFileThatCannotBeReadOpensNothing) {
  AppSession s;
  s.Start();
  CRoadTrafficNoise model = MakeRichModel();
  std::vector<CViewRecord> records(1);
  const fs::path sound = s / "sound.krd";
  WriteDocumentFile(sound, records, model);
  std::vector<std::uint8_t> bytes = ReadWholeFile(sound);
  bytes.resize(bytes.size() / 2);
  const fs::path cut = s / "cut.krd";
  WriteFileReplacing(cut, bytes);

  for (const fs::path& file : {cut, s / "missing.krd", s.ProgramFolder()}) {
    s.m_ui.ExpectOpenFile(Path16(file));
    s.m_ui.ExpectMessageBox(EMessageAnswer::Ok);
    s.RunCommand(ID_FILE_OPEN);
    EXPECT_TRUE(s.Documents().empty()) << file;
    EXPECT_TRUE(s.Frame().GetChildren().empty()) << file;
    EXPECT_EQ(s.Frame().GetMenuResourceId(), IDR_MAINFRAME) << file;
    const auto box = s.m_ui.Prompts().back();
    EXPECT_EQ(box.kind, ScriptedUiPort::Kind::MessageBox);
    EXPECT_NE(box.text.find(Path16(file)), CString::npos) << Utf16ToUtf8(box.text);
    EXPECT_EQ(box.caption, u"Kerodin");
  }
  EXPECT_TRUE(s.App().GetRecentFiles().empty());
}

// Writes beyond a few bytes fail while it lives (as on a full disk).
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    m_oldHandler = signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &m_old);
    rlimit limit = m_old;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &m_old);
    signal(SIGXFSZ, m_oldHandler);
  }

 private:
  rlimit m_old{};
  sighandler_t m_oldHandler;
};

TEST(AppShell, AFailedSaveKeepsTheOldFileAndTheModifiedFlag) {
  AppSession s;
  s.Start();
  s.NewWindow(ID_FILE_NEW);
  CKerodinDoc* doc = s.Documents()[0];
  Draw(doc);

  // A folder that does not exist: a message, nothing changes.
  s.m_ui.ExpectSaveFile(Path16(s / "no-folder" / "scene.krd"));
  s.m_ui.ExpectMessageBox(EMessageAnswer::Ok);
  s.RunCommand(ID_FILE_SAVE_AS);
  EXPECT_TRUE(doc->GetPathName().empty());
  EXPECT_EQ(doc->GetTitle(), u"Kerodin1");
  EXPECT_TRUE(doc->IsModified());
  EXPECT_TRUE(s.App().GetRecentFiles().empty());

  // A write that fails half way: the old file stays as it was.
  const fs::path file = s / "scene.krd";
  s.m_ui.ExpectSaveFile(Path16(file));
  s.RunCommand(ID_FILE_SAVE_AS);
  ASSERT_FALSE(doc->IsModified());
  const std::vector<std::uint8_t> before = ReadWholeFile(file);
  doc->m_committedModel.m_groundLines.clear();
  doc->SetModifiedFlag(true);
  s.m_ui.ExpectMessageBox(EMessageAnswer::Ok);
  {
    FileSizeLimit limit(64);
    s.RunCommand(ID_FILE_SAVE);
  }
  EXPECT_EQ(ReadWholeFile(file), before);
  EXPECT_TRUE(doc->IsModified());
  EXPECT_EQ(doc->GetPathName(), Path16(file));
  const auto box = s.m_ui.Prompts().back();
  EXPECT_NE(box.text.find(Path16(file)), CString::npos);
  for (const auto& entry : fs::directory_iterator(s.ProgramFolder()))
    EXPECT_EQ(entry.path().string().find(".tmp-"), std::string::npos) << "left behind: " << entry.path();
}

TEST(AppShell, CloseRuleWorkspaceAndRestore) {
  AppSession s;
  ObservingUiPort ui;
  s.Start().SetUiPort(&ui);
  ui.ExpectOpenFile(std::nullopt);  // no background image
  s.RunCommand(ID_FILE_NEW);
  CKerodinDoc* doc = s.Documents()[0];
  Draw(doc);
  const fs::path record = s.DataFolder() / "Kerodin.dat";
  const fs::path copy = s.DataFolder() / "DOC_1_1.krd";

  // Editing: the close request is refused with a word of why, and nothing
  // is written.
  doc->m_nEditMode = static_cast<int>(EEditMode::BuildingChange);
  ui.ExpectMessageBox(EMessageAnswer::Ok);
  EXPECT_FALSE(s.RequestClose());
  EXPECT_EQ(ui.Prompts().back().text, GetExitRefusedText(*doc));
  EXPECT_FALSE(fs::exists(record));
  EXPECT_TRUE(s.Frame().isVisible());

  // Idle: the workspace is written before the question; Cancel keeps running.
  doc->m_nEditMode = static_cast<int>(EEditMode::Idle);
  bool writtenBeforeTheQuestion = false;
  ui.m_onMessageBox = [&] { writtenBeforeTheQuestion = fs::exists(record) && fs::exists(copy); };
  ui.ExpectMessageBox(EMessageAnswer::Cancel);
  EXPECT_FALSE(s.RequestClose());
  EXPECT_TRUE(writtenBeforeTheQuestion);
  EXPECT_TRUE(s.Frame().isVisible());
  ASSERT_EQ(s.Documents().size(), 1u);
  const auto question = ui.Prompts().back();
  EXPECT_EQ(question.buttons, EMessageButtons::YesNoCancel);
  EXPECT_NE(question.text.find(u"Kerodin1"), CString::npos);

  // A new application object restores the copy's content under the
  // document's own file (none) with its modified flag.
  s.Stop();
  s.Start();
  ASSERT_EQ(s.Documents().size(), 1u);
  CKerodinDoc* restored = s.Documents()[0];
  EXPECT_EQ(restored->m_committedModel.m_groundLines.size(), MakeRichModel().m_groundLines.size());
  EXPECT_TRUE(restored->GetPathName().empty());
  EXPECT_TRUE(restored->IsModified());
  EXPECT_EQ(restored->GetTitle(), u"Kerodin1");
  EXPECT_TRUE(s.App().GetRecentFiles().empty());
}

// The close box and File > Exit while a document edits or calculates: the
// program stays, says why in one message that names the document and what
// to do, and writes nothing; the same request goes through once every
// document is idle.
TEST(AppShell, ExitWhileADocumentEditsOrCalculatesSaysWhy) {
  struct Case {
    const char* what;
    int command;  // 0: the close box
    EEditMode mode;
    const char* text;
  };
  const char* const editing =
      "「Kerodin2」は編集中のため、アプリケーションを終了できません。\n"
      "編集を終えるか、開いているダイアログを閉じてから終了してください。";
  const char* const calculating =
      "「Kerodin2」は予測計算中のため、アプリケーションを終了できません。\n"
      "計算をキャンセルするか、計算が終わるのを待ってから終了してください。";
  const Case cases[] = {
      {"close box, building editor", 0, EEditMode::BuildingChange, editing},
      {"File > Exit, ground-line list", ID_APP_EXIT, EEditMode::GroundLineList, editing},
      {"close box, size dialog", 0, EEditMode::SizeEdit, editing},
      {"File > Exit, prediction dialog", ID_APP_EXIT, EEditMode::PredictionEdit, editing},
      {"close box, calculating", 0, EEditMode::Calculating, calculating},
      {"File > Exit, calculating", ID_APP_EXIT, EEditMode::Calculating, calculating},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AppSession s;
    s.Start();
    s.NewWindow(ID_FILE_NEW);
    s.NewWindow(ID_FILE_NEW);
    // The first document is idle, the second is not: the message names it.
    CKerodinDoc* doc = s.Documents().at(1);
    ASSERT_EQ(doc->GetTitle(), u"Kerodin2");
    doc->m_nEditMode = static_cast<int>(c.mode);
    const auto request = [&] {
      if (c.command != 0)
        s.RunCommand(c.command);
      else
        s.RequestClose();
    };
    s.m_ui.ExpectMessageBox(EMessageAnswer::Ok);
    request();
    const ScriptedUiPort::Prompt box = s.m_ui.Prompts().back();
    EXPECT_EQ(box.kind, ScriptedUiPort::Kind::MessageBox);
    EXPECT_EQ(box.caption, u"Kerodin");
    EXPECT_EQ(box.text, Utf8ToUtf16(c.text));
    EXPECT_EQ(box.buttons, EMessageButtons::Ok);
    EXPECT_EQ(box.icon, EMessageIcon::Warning);
    EXPECT_EQ(s.m_ui.Prompts().size(), 3u) << "one message after the two background images";
    EXPECT_TRUE(s.Frame().isVisible());
    EXPECT_EQ(s.Documents().size(), 2u);
    EXPECT_EQ(doc->m_nEditMode, static_cast<int>(c.mode)) << "nothing else changes";
    EXPECT_FALSE(fs::exists(s.DataFolder() / "Kerodin.dat")) << "no workspace written";

    doc->m_nEditMode = static_cast<int>(EEditMode::Idle);
    request();
    EXPECT_FALSE(s.Frame().isVisible()) << "idle, the program ends";
    EXPECT_TRUE(fs::exists(s.DataFolder() / "Kerodin.dat"));
  }
}

TEST(AppShell, WorkspaceCopiesNeverTakeTheUsersWork) {
  AppSession s;
  s.Start();
  s.NewWindow(ID_FILE_NEW);
  Draw(s.Documents()[0]);
  // Exit, declining to save.
  s.m_ui.ExpectMessageBox(EMessageAnswer::No);
  ASSERT_TRUE(s.RequestClose());
  s.Stop();

  // Next run: the scene is back and still unsaved; Save asks for a file
  // outside the data folder.
  s.Start();
  ASSERT_EQ(s.Documents().size(), 1u);
  CKerodinDoc* doc = s.Documents()[0];
  ASSERT_TRUE(doc->IsModified());
  const fs::path mine = s / "mine.krd";
  s.m_ui.ExpectSaveFile(Path16(mine));
  s.RunCommand(ID_FILE_SAVE);
  EXPECT_EQ(s.m_ui.Prompts().back().kind, ScriptedUiPort::Kind::SaveFile);
  EXPECT_EQ(s.m_ui.Prompts().back().initialPath.find(Path16(s.DataFolder())), CString::npos);
  EXPECT_EQ(doc->GetPathName(), Path16(mine));

  // Close (nothing to ask), open another file, exit (nothing to ask).
  s.RunCommand(ID_FILE_CLOSE);
  ASSERT_TRUE(s.Documents().empty());
  std::vector<CViewRecord> records(1);
  CRoadTrafficNoise other;
  const fs::path otherFile = s / "other.krd";
  WriteDocumentFile(otherFile, records, other);
  s.m_ui.ExpectOpenFile(Path16(otherFile));
  s.RunCommand(ID_FILE_OPEN);
  ASSERT_TRUE(s.RequestClose());
  s.Stop();

  EXPECT_EQ(Read(mine).m_model.m_groundLines.size(), MakeRichModel().m_groundLines.size());
  s.Start();
  ASSERT_EQ(s.Documents().size(), 1u);
  EXPECT_EQ(s.Documents()[0]->GetPathName(), Path16(otherFile));
  EXPECT_FALSE(s.Documents()[0]->IsModified());
  for (const CString& f : s.App().GetRecentFiles())
    EXPECT_EQ(f.find(Path16(s.DataFolder())), CString::npos) << Utf16ToUtf8(f);
}

// A workspace record damaged between two sessions (cut, of another magic,
// random bytes, empty): the start opens nothing and says so in one
// message that names where the copies of the unsaved documents are; the
// session's own new document, closed unsaved, takes none of them.
TEST(AppShell, ADamagedWorkspaceRecordIsToldOfAndTheUnsavedWorkKept) {
  using Bytes = std::vector<std::uint8_t>;
  const std::pair<const char*, std::function<Bytes(Bytes)>> damages[] = {
      {"cut by 6 bytes", [](Bytes b) { return Bytes(b.begin(), b.end() - 6); }},
      {"wrong magic", [](Bytes b) { b[4] = 'k'; return b; }},
      {"random bytes",
       [](Bytes b) {
         std::mt19937 random(52);
         for (std::uint8_t& byte : b) byte = static_cast<std::uint8_t>(random());
         return b;
       }},
      {"empty", [](Bytes) { return Bytes(); }},
  };
  for (const auto& [name, damage] : damages) {
    SCOPED_TRACE(name);
    AppSession s;
    s.Start();
    s.NewWindow(ID_FILE_NEW);
    s.NewWindow(ID_FILE_NEW);
    for (CKerodinDoc* doc : s.Documents()) Draw(doc);
    s.m_ui.ExpectMessageBox(EMessageAnswer::No);
    s.m_ui.ExpectMessageBox(EMessageAnswer::No);
    ASSERT_TRUE(s.RequestClose());
    s.Stop();
    const fs::path record = s.DataFolder() / "Kerodin.dat";
    const std::vector<std::string> copies = {ReadBytes(s.DataFolder() / "DOC_1_1.krd"),
                                             ReadBytes(s.DataFolder() / "DOC_1_2.krd")};
    WriteFileReplacing(record, damage(ReadWholeFile(record)));

    s.m_ui.ExpectMessageBox(EMessageAnswer::Ok);
    s.Start();
    EXPECT_TRUE(s.Documents().empty());
    const auto told = s.m_ui.Prompts().back();
    EXPECT_EQ(told.kind, ScriptedUiPort::Kind::MessageBox);
    EXPECT_EQ(told.icon, EMessageIcon::Warning);
    const fs::path kept = s.DataFolder() / "Kept-1";
    EXPECT_EQ(Utf16ToUtf8(told.text), "作業状態の記録が読めないため, 前回の文書を開けませんでした.\n(" + record.string() +
                                          ")\n前回の文書のコピーは次のファイルに残してあります.\n" +
                                          (kept / "DOC_1_1.krd").string() + "\n" + (kept / "DOC_1_2.krd").string());

    // A new document, drawn and closed unsaved; the next start reopens it.
    s.NewWindow(ID_FILE_NEW);
    Draw(s.Documents()[0]);
    s.m_ui.ExpectMessageBox(EMessageAnswer::No);
    ASSERT_TRUE(s.RequestClose());
    s.Stop();
    EXPECT_EQ(ReadBytes(kept / "DOC_1_1.krd"), copies[0]);
    EXPECT_EQ(ReadBytes(kept / "DOC_1_2.krd"), copies[1]);
    s.Start();
    EXPECT_EQ(s.Documents().size(), 1u);
    EXPECT_EQ(Read(kept / "DOC_1_1.krd").m_model.m_groundLines.size(), MakeRichModel().m_groundLines.size());
  }
}

TEST(AppShell, ARestartRestoresTheWindows) {
  AppSession s;
  s.Start();
  s.Frame().MoveTo({20, 30, 920, 730});
  s.NewWindow(ID_FILE_NEW);
  s.NewWindow(ID_FILE_NEW);
  CKerodinDoc* first = s.Documents()[0];
  const fs::path file = s / "first.krd";
  s.m_ui.ExpectSaveFile(Path16(file));
  s.Frame().ActivateChild(FrameOf(first));
  s.RunCommand(ID_FILE_SAVE_AS);
  s.NewWindow(ID_WINDOW_NEW);
  ASSERT_EQ(first->GetViews().size(), 2u);
  FrameOf(first, 0)->MoveTo({0, 0, 300, 200});
  FrameOf(first, 1)->MoveTo({40, 50, 340, 250});
  ASSERT_TRUE(s.RequestClose());  // nothing modified: nothing asked
  s.Stop();

  QSettings(QStringLiteral("Morvane."), QStringLiteral("Kerodin")).setValue(QStringLiteral("Window/show"), 3);
  s.Start();
  EXPECT_EQ(s.Frame().GetNormalRect(), (CViewInfo{20, 30, 920, 730}));
  EXPECT_TRUE(s.Frame().isMaximized());
  ASSERT_EQ(s.Documents().size(), 2u);
  CKerodinDoc* again = s.Documents()[0];
  EXPECT_EQ(again->GetPathName(), Path16(file));
  ASSERT_EQ(again->GetViews().size(), 2u);
  EXPECT_EQ(FrameOf(again, 0)->GetNormalRect(), (CViewInfo{0, 0, 300, 200}));
  EXPECT_EQ(FrameOf(again, 1)->GetNormalRect(), (CViewInfo{40, 50, 340, 250}));
  EXPECT_EQ(s.Documents()[1]->GetTitle(), u"Kerodin1");
  EXPECT_EQ(s.App().GetRecentFiles().size(), 1u);
}

TEST(AppShell, ADocumentThatIsCalculatingDoesNotClose) {
  AppSession s;
  CKerodinDoc* doc = NewDocumentInTwoWindows(s);
  ASSERT_EQ(doc->GetViews().size(), 2u);
  doc->m_nEditMode = static_cast<int>(EEditMode::Calculating);
  // One of two windows may go; the last one, the Close command and the
  // close box may not.
  EXPECT_TRUE(FrameOf(doc, 1)->CloseFrame());
  Pump();
  ASSERT_EQ(doc->GetViews().size(), 1u);
  EXPECT_FALSE(FrameOf(doc)->CloseFrame());
  s.RunCommand(ID_FILE_CLOSE);
  FrameOf(doc)->close();
  Pump();
  ASSERT_EQ(s.Documents().size(), 1u);
  EXPECT_EQ(s.m_ui.Prompts().size(), 2u) << "nothing asked but the two windows' background images";

  doc->m_nEditMode = static_cast<int>(EEditMode::Idle);
  s.RunCommand(ID_FILE_CLOSE);
  EXPECT_TRUE(s.Documents().empty());
  EXPECT_EQ(s.Frame().GetMenuResourceId(), IDR_MAINFRAME);
}

TEST(AppShell, TheActiveViewNeverDangles) {
  AppSession s;
  CKerodinDoc* doc = NewDocumentInTwoWindows(s);
  ASSERT_EQ(doc->GetViews().size(), 2u);
  CKerodinView* first = ViewOf(doc, 0);
  CKerodinView* second = ViewOf(doc, 1);
  EXPECT_EQ(doc->m_pActiveView, second);
  EXPECT_EQ(FrameOf(doc, 1)->windowTitle(), QStringLiteral("Kerodin1:2"));

  // A modeless dialog taking the focus makes the area report no window: the
  // last view stays the active one.
  emit s.Frame().GetMdiArea()->subWindowActivated(nullptr);
  EXPECT_EQ(doc->m_pActiveView, second);
  EXPECT_EQ(s.Frame().MDIGetActive(), FrameOf(doc, 1));

  // The editing text follows the activation of a view.
  doc->m_nEditMode = static_cast<int>(EEditMode::RunningSectionChange);
  s.Frame().ActivateChild(FrameOf(doc, 0));
  EXPECT_EQ(doc->m_pActiveView, first);
  EXPECT_EQ(s.Frame().GetMessageText(), Utf8ToUtf16("[地表線]-[道路]-[車線]-[走行状態区間編集]"));
  doc->m_nEditMode = static_cast<int>(EEditMode::Idle);

  // Closing the active window hands the pointer to the other view.
  FrameOf(doc, 0)->close();
  Pump();
  ASSERT_EQ(doc->GetViews().size(), 1u);
  EXPECT_EQ(doc->m_pActiveView, second);
  EXPECT_EQ(s.Frame().MDIGetActive(), FrameOf(doc, 0));
  EXPECT_EQ(FrameOf(doc, 0)->windowTitle(), QStringLiteral("Kerodin1"));
  EXPECT_EQ(s.Frame().GetMessageText(), kIdleText);
}

TEST(AppShell, RecentFilesReopenAndStayFour) {
  AppSession s;
  s.Start();
  std::vector<fs::path> files;
  for (int i = 0; i < 5; ++i) {
    files.push_back(s / ("scene" + std::to_string(i) + ".krd"));
    s.NewWindow(ID_FILE_NEW);
    s.m_ui.ExpectSaveFile(Path16(files.back()));
    s.RunCommand(ID_FILE_SAVE_AS);
    s.RunCommand(ID_FILE_CLOSE);
  }
  const std::vector<CString> expected = {Path16(files[4]), Path16(files[3]), Path16(files[2]), Path16(files[1])};
  EXPECT_EQ(s.App().GetRecentFiles(), expected);
  EXPECT_TRUE(s.IsCommandEnabled(ID_FILE_MRU_FILE1 + 3));
  EXPECT_FALSE(s.IsCommandEnabled(ID_FILE_MRU_FILE1 + 4));

  s.RunCommand(ID_FILE_MRU_FILE1 + 2);
  ASSERT_EQ(s.Documents().size(), 1u);
  EXPECT_EQ(s.Documents()[0]->GetPathName(), Path16(files[2]));
  EXPECT_EQ(s.App().GetRecentFiles()[0], Path16(files[2]));

  // A file that has gone is reported and leaves the list.
  fs::remove(files[1]);
  s.m_ui.ExpectMessageBox(EMessageAnswer::Ok);
  s.RunCommand(ID_FILE_MRU_FILE1 + 3);
  EXPECT_EQ(s.App().GetRecentFiles().size(), 3u);

  // The list is kept for the next run.
  s.RequestClose();
  s.Stop();
  s.Start();
  EXPECT_EQ(s.App().GetRecentFiles().size(), 3u);
}

}  // namespace
