// The calculation run from the window: the progress dialog starts the real
// calculation on a worker thread, shows its progress, its dialogs and its
// outcome, and can be cancelled; the document keeps the run's road order and
// is otherwise left as it was; closing documents or the application while a
// job runs ends the job without a crash.

#include <gtest/gtest.h>

#include <QApplication>
#include <QProcess>
#include <QPushButton>
#include <QPointer>
#include <QRegularExpression>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "EditingSupport.h"
#include "app/CommandIds.h"
#include "app/ControlIds.h"
#include "app/DocDialog.h"
#include "app/EditDialogTable.h"
#include "app/MainFrm.h"
#include "dialogs/DialogLongJob.h"
#include "editing/PredictionSetup.h"
#include "examples/ExampleScene.h"
#include "model/Enums.h"
#include "model/GroundLine.h"
#include "model/Road.h"
#include "model/TrafficLane.h"
#include "platform/qt/FrameworkIds.h"
#include "platform/qt/JobThreads.h"
#include "platform/qt/QtJobPorts.h"
#include "platform/qt/QtText.h"
#include "support/ArchiveTestUtil.h"
#include "support/Cp932Text.h"
#include "support/SceneBuilder.h"

namespace {

using Prompt = ScriptedUiPort::Prompt;
using Kind = ScriptedUiPort::Kind;

constexpr int kStartButton = 1025;  // the prediction dialog's "予測計算開始..."

// Stands in for the prediction dialog: its start button hands over to the
// calculation as the real one does once its checks have passed.
class StartingDialog : public CDocDialog {
 public:
  StartingDialog(CKerodinDoc& doc, QWidget* parent) : CDocDialog(&doc, parent) {
    auto* start = new QPushButton(QStringLiteral("予測計算開始..."), this);
    start->setObjectName(QStringLiteral("ctl_%1").arg(kStartButton));
    BindControls();
    OnButton(kStartButton, [this] {
      m_pDoc->m_nEditMode = static_cast<int>(EEditMode::Calculating);
      m_pDoc->OnDialogFinished();
    });
  }
};

CPredictivePoint MakePoint(double x, double y, double z) {
  CPredictivePoint p;
  p.m_ptPosition = {x, y, z};
  return p;
}

// A ground line along x with one road per vertical offset, in that order;
// each road has a lane from station 0 to 10 at 36 km/h carrying 3600 small
// vehicles an hour, and is told apart by its width, 3, 4, ... in the order
// given.
CRoadTrafficNoise MakeRoadScene(const std::vector<double>& offsets) {
  const CTrafficLane lane = MakeShortSmallVehicleLane();
  CGroundLine g;
  g.m_polyline.m_points = {{0, 0, 0}, {1000, 0, 0}};
  for (std::size_t i = 0; i < offsets.size(); ++i) {
    CRoad road;
    road.m_dVerticalOffset = offsets[i];
    road.m_dWidth = static_cast<double>(i + 3);
    road.m_lanes = {lane};
    g.m_roads.push_back(road);
  }
  CRoadTrafficNoise model;
  model.m_groundLines = {g};
  return model;
}

std::vector<double> RoadWidths(const CRoadTrafficNoise& model) {
  std::vector<double> widths;
  for (const CRoad& r : model.m_groundLines.at(0).m_roads) widths.push_back(r.m_dWidth);
  return widths;
}

class CalculationRun : public ::testing::Test {
 protected:
  void SetUp() override {
    StartWithDialogs(s);
    s.App().m_editDialogs.Register(EEditMode::PredictionEdit,
                                   [](CKerodinDoc& doc, QWidget* parent) { return new StartingDialog(doc, parent); });
    // What the user sees in the status line whenever a prompt comes up.
    // The progress dialog is looked for among the windows: the run's first
    // prompt can come up while the start button's click is still being
    // handled, before Start has the dialog.
    s.m_ui.m_onPrompt = [this](const Prompt&) {
      if (std::this_thread::get_id() != m_uiThread) return;
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dialog = dynamic_cast<CDialogLongJob*>(w))
          m_statusAtPrompt.push_back(DialogDriver(*dialog).Text(IDC_JOB_STATUS));
    };
  }

  // Opens the scene; 予測... and the start button then start its
  // calculation, and the progress dialog is returned.
  CKerodinDoc* Open(const CRoadTrafficNoise& model, const std::string& name = "scene.krd") {
    m_path = s / name;
    return OpenScene(s, name, model);
  }
  CDialogLongJob* Start(CKerodinDoc* doc) {
    EXPECT_TRUE(s.IsCommandEnabled(ID_EDIT_PREDICTION));
    s.RunCommand(ID_EDIT_PREDICTION);
    if (doc->m_pDialog == nullptr) return nullptr;
    DialogDriver(*doc->m_pDialog).Click(kStartButton);
    m_dialog = dynamic_cast<CDialogLongJob*>(doc->m_pDialog);
    return m_dialog;
  }
  QString Status() const { return m_dialog ? DialogDriver(*m_dialog).Text(IDC_JOB_STATUS) : QString(); }
  bool ThreadsEnd() { return WaitUntil([&] { return s.App().GetJobThreads().Count() == 0; }); }

  AppSession s;
  std::filesystem::path m_path;
  QPointer<CDialogLongJob> m_dialog;
  std::thread::id m_uiThread = std::this_thread::get_id();
  std::vector<QString> m_statusAtPrompt;
};

TEST_F(CalculationRun, OnePointShowsItsLevelOnTheUserInterfaceThread) {
  CRoadTrafficNoise model = MakeRoadScene({0});
  model.m_calcInfo.m_nMode = EPredictionMode::Single;
  model.m_calcInfo.m_point = MakePoint(50, 20, 1.2);
  CKerodinDoc* doc = Open(model);
  s.m_ui.ExpectSaveFile(std::nullopt);  // no breakdown
  s.m_ui.ExpectMessage();
  s.m_ui.ExpectMessageBox(EMessageAnswer::Ok);
  CDialogLongJob* dialog = Start(doc);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(doc->m_nEditMode, static_cast<int>(EEditMode::Calculating));
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("道路交通騒音予測計算処理"));
  EXPECT_EQ(Status(), QStringLiteral("処理中"));
  EXPECT_EQ(DialogDriver(*dialog).Text(IDC_JOB_DETAIL), QStringLiteral(" "));
  EXPECT_TRUE(dialog->isVisible());

  ASSERT_TRUE(WaitUntil([&] { return doc->m_nEditMode == static_cast<int>(EEditMode::Idle); }));
  EXPECT_EQ(doc->m_pDialog, nullptr);
  const std::vector<Prompt> prompts = s.m_ui.Prompts();
  ASSERT_EQ(prompts.size(), 3u);
  EXPECT_EQ(prompts[0].kind, Kind::SaveFile);
  EXPECT_EQ(prompts[0].text, u"計算内訳を出力するCSVファイル名を指定してください");
  EXPECT_EQ(prompts[1].kind, Kind::Message);
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^予測点の等価騒音レベルは-?\\d+\\.\\d\\[dB\\]です$"))
                  .match(ToQString(prompts[1].text))
                  .hasMatch())
      << Utf16ToUtf8(prompts[1].text);
  EXPECT_EQ(prompts[1].icon, EMessageIcon::Information);
  EXPECT_EQ(prompts[2].text, u"処理正常終了しました.");
  EXPECT_EQ(prompts[2].icon, EMessageIcon::Information);
  EXPECT_EQ(prompts[2].caption, u"Kerodin");
  // The worker's dialogs, too, are shown by the user-interface thread.
  for (const Prompt& p : prompts) EXPECT_EQ(p.thread, m_uiThread) << Utf16ToUtf8(p.text);
  EXPECT_EQ(m_statusAtPrompt, (std::vector<QString>{"処理中", "処理中", "終了"}));
  EXPECT_TRUE(ThreadsEnd());
}

TEST_F(CalculationRun, TwoPointsWriteTheResultFileOfKerodinCalcAndTheRoadsStayOrdered) {
  // The road 5 m up comes first in the file.
  CRoadTrafficNoise model = MakeRoadScene({5, 0});
  model.m_calcInfo.m_nMode = EPredictionMode::Multiple;
  model.m_calcInfo.m_points = {MakePoint(0, 10, 1.2), MakePoint(10, 20, 1.5)};
  CKerodinDoc* doc = Open(model, "two points.krd");
  const std::filesystem::path result = s / "result.txt";
  s.m_ui.ExpectSaveFile(std::nullopt);
  s.m_ui.ExpectSaveFile(Utf8ToUtf16(result.string()));
  s.m_ui.ExpectMessageBox(EMessageAnswer::Ok);
  ASSERT_NE(Start(doc), nullptr);
  // Ordered by height before the worker runs, in the document the views
  // draw.
  EXPECT_EQ(RoadWidths(doc->m_committedModel), (std::vector<double>{4, 3}));
  EXPECT_EQ(doc->m_committedModel.m_pSink, nullptr);
  EXPECT_EQ(doc->m_committedModel.m_pUi, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return doc->m_nEditMode == static_cast<int>(EEditMode::Idle); }));
  EXPECT_EQ(RoadWidths(doc->m_committedModel), (std::vector<double>{4, 3}));
  // The progress of the last point shows when the result file is asked
  // for.
  EXPECT_EQ(m_statusAtPrompt, (std::vector<QString>{"処理中", "2 / 2 処理中", "終了"}));
  EXPECT_EQ(s.m_ui.Prompts().back().text, u"処理正常終了しました.");

  // The header and a line per point, "X Y LAeq Z", in code page 932 with
  // CR LF, and a final line break.
  const std::string text = ReadBytes(result);
  const std::string header = ToCp932("# 予測点X[m] Y[m] 等価騒音レベルLAeqT[dB] 予測点Z[m]") + "\r\n";
  ASSERT_EQ(text.rfind(header, 0), 0u) << text;
  EXPECT_TRUE(std::regex_match(text.substr(header.size()),
                               std::regex("0\\.000 10\\.000 \\d+\\.\\d 1\\.200\r\n10\\.000 20\\.000 \\d+\\.\\d 1\\.500\r\n")))
      << text;

  // kerodin-calc on the same document writes the same bytes.
  const std::filesystem::path cliResult = s / "cli-result.txt";
  QProcess cli;
  cli.start(QStringLiteral(KERODIN_CALC_PATH),
            {ToQString(Utf8ToUtf16(m_path.string())), QStringLiteral("--result"),
             ToQString(Utf8ToUtf16(cliResult.string()))});
  ASSERT_TRUE(cli.waitForFinished(60000));
  EXPECT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
  EXPECT_EQ(ReadBytes(cliResult), text);
  EXPECT_TRUE(ThreadsEnd());
}

TEST_F(CalculationRun, CancelEndsTheRunAndLeavesTheDocumentAsItWas) {
  // The example's grid of 104 points takes seconds.
  // The example over a grid of 41 x 41 points, which takes seconds on
  // every processor the run uses.
  CRoadTrafficNoise example = MakeExampleScene();
  example.m_calcInfo.m_nDivH = example.m_calcInfo.m_nDivV = 40;
  GenerateHorizontalGrid(example.m_calcInfo, MakeExampleViewRecord().m_viewData, example);
  CKerodinDoc* doc = Open(example, "example.krd");
  const std::filesystem::path breakdown = m_path.parent_path() / "cancelled.csv";
  s.m_ui.ExpectSaveFile(Utf8ToUtf16(breakdown.string()));
  s.m_ui.ExpectMessageBox(EMessageAnswer::Ok);
  CDialogLongJob* dialog = Start(doc);
  ASSERT_NE(dialog, nullptr);
  const archive_test::Bytes before = archive_test::Store(doc->m_committedModel);
  const bool modified = doc->IsModified();
  const CString path = doc->GetPathName();
  // The window goes on while the workers compute: the progress shows the
  // points done.
  const QRegularExpression progress(QStringLiteral("^\\d+ / 1681 "));
  ASSERT_TRUE(WaitUntil([&] { return progress.match(Status()).hasMatch(); })) << Status().toStdString();
  DialogDriver(*dialog).Click(IDCANCEL);
  EXPECT_FALSE(DialogDriver(*dialog).IsEnabled(IDCANCEL));
  EXPECT_EQ(doc->m_nEditMode, static_cast<int>(EEditMode::Calculating)) << "open until the job has ended";
  ASSERT_TRUE(WaitUntil([&] { return doc->m_nEditMode == static_cast<int>(EEditMode::Idle); }));
  EXPECT_EQ(m_statusAtPrompt.back(), QStringLiteral("キャンセル"));
  // The message tells how far the breakdown goes: the points written whole
  // before the cancel, at least the one the progress showed.
  const Prompt last = s.m_ui.Prompts().back();
  const CString kept = u"キャンセルしました.\n計算内訳ファイルには予測点[";
  ASSERT_EQ(last.text.rfind(kept, 0), 0u) << Utf16ToUtf8(last.text);
  const CString count = last.text.substr(kept.size(), last.text.find(u']') - kept.size());
  EXPECT_EQ(last.text.substr(kept.size() + count.size()),
            u"]までを出力しました.\n(" + Utf8ToUtf16(breakdown.string()) + u")");
  const std::string text = FromCp932(ReadBytes(breakdown));
  EXPECT_EQ(text.substr(text.rfind("\r\n") + 2).rfind(" , ◆予測点[" + Utf16ToUtf8(count) + "], 等価騒音レベルLAeqT[dB]→, ", 0),
            0u);
  EXPECT_EQ(last.icon, EMessageIcon::Information);
  EXPECT_EQ(archive_test::Store(doc->m_committedModel), before);
  EXPECT_EQ(doc->IsModified(), modified);
  EXPECT_EQ(doc->GetPathName(), path);
  EXPECT_TRUE(ThreadsEnd());
}

TEST_F(CalculationRun, AFailureShowsItsText) {
  struct Case {
    const char* what;
    bool failLauncher;
    double timeStep;
    const char* statusAtBox;
    const char* box;
  } cases[] = {
      {"the thread cannot start", true, 0.5, "エラー発生停止", "エラー発生.\n処理スタート失敗"},
      {"the job fails", false, 0, "エラー発生", "エラー発生.\n計算条件のユニットパターン時間間隔[s]が正の値ではありません"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.failLauncher)
      s.App().GetJobThreads().SetLauncher([](std::function<void()>) -> std::thread {
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
      });
    CRoadTrafficNoise model = MakeRoadScene({0});
    model.m_dTimeStep = c.timeStep;
    CKerodinDoc* doc = Open(model, std::string(c.failLauncher ? "launch" : "job") + ".krd");
    m_statusAtPrompt.clear();
    s.m_ui.ExpectMessageBox(EMessageAnswer::Ok);
    ASSERT_NE(Start(doc), nullptr);
    ASSERT_TRUE(WaitUntil([&] { return doc->m_nEditMode == static_cast<int>(EEditMode::Idle); }));
    const Prompt last = s.m_ui.Prompts().back();
    EXPECT_EQ(last.text, Utf8ToUtf16(c.box));
    EXPECT_EQ(last.icon, EMessageIcon::Error);
    EXPECT_EQ(m_statusAtPrompt, std::vector<QString>{QString::fromUtf8(c.statusAtBox)});
    EXPECT_EQ(doc->m_pDialog, nullptr);
    EXPECT_TRUE(ThreadsEnd());
    s.App().GetJobThreads().SetLauncher({});
    s.App().CWinApp::CloseAllDocuments(false);
  }
}

// A job of the test. Endless: reports a step every millisecond until it is
// asked to stop. Asking: waits in a save dialog first, and keeps the answer.
class TestJob : public CLongJob {
 public:
  explicit TestJob(bool asks) : m_bAsks(asks) {}
  int Run() override {
    if (m_bAsks) m_answer = m_pUi->AskSaveFileName({u"title", u"csv", u"csv File (*.csv)|*.csv||", true});
    for (int step = 1; !m_bAsks && !IsCancelRequested(); ++step) {
      PostNextStep(step, 0);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    m_bReturned = true;
    return PostStatus(ELongJobStatus::Succeeded);
  }
  bool IsWaitingInItsDialog() const {
    const auto* port = dynamic_cast<const QtJobUiPort*>(m_pUi);
    return port != nullptr && port->HasWaitingCall();
  }

  const bool m_bAsks;
  std::optional<CString> m_answer = u"unanswered";
  std::atomic<bool> m_bReturned{false};
};

// The progress dialog of the calculation runs the test's job instead.
std::shared_ptr<TestJob> RunTestJob(AppSession& s, bool asks) {
  auto job = std::make_shared<TestJob>(asks);
  s.App().m_editDialogs.Register(EEditMode::Calculating, [job](CKerodinDoc& doc, QWidget* parent) {
    return new CDialogLongJob(&doc, job, parent);
  });
  return job;
}

// Waits, without running the events, until the job waits for this thread.
void WaitUntilAsking(const TestJob& job) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (!job.IsWaitingInItsDialog() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  ASSERT_TRUE(job.IsWaitingInItsDialog());
}

TEST_F(CalculationRun, CancelAnswersADialogOfTheRunNotYetShown) {
  const auto job = RunTestJob(s, true);
  CKerodinDoc* doc = Open(MakeRoadScene({0}));
  s.m_ui.ExpectMessageBox(EMessageAnswer::Ok);
  CDialogLongJob* dialog = Start(doc);
  ASSERT_NE(dialog, nullptr);
  WaitUntilAsking(*job);
  DialogDriver(*dialog).Click(IDCANCEL);
  ASSERT_TRUE(WaitUntil([&] { return doc->m_nEditMode == static_cast<int>(EEditMode::Idle); }));
  EXPECT_EQ(job->m_answer, std::nullopt);
  // The save dialog never came up; the run ended as cancelled.
  ASSERT_EQ(s.m_ui.Prompts().size(), 1u);
  EXPECT_EQ(s.m_ui.Prompts()[0].text, u"キャンセルしました.");
  EXPECT_TRUE(ThreadsEnd());
}

TEST_F(CalculationRun, ClosingEveryDocumentEndsItsRunningJob) {
  for (bool asks : {false, true}) {
    SCOPED_TRACE(asks ? "waiting in a dialog of the run" : "computing");
    const auto job = RunTestJob(s, asks);
    CKerodinDoc* doc = Open(MakeRoadScene({0}), asks ? "asks.krd" : "endless.krd");
    ASSERT_NE(Start(doc), nullptr);
    if (asks)
      WaitUntilAsking(*job);
    else
      ASSERT_TRUE(WaitUntil([&] { return Status().startsWith(QStringLiteral("処理中(")); }));
    // Close is refused while calculating; the application's own close of
    // every document is not. (No events run meanwhile: the asking job's
    // dialog would come up.)
    s.Frame().RouteCommand(ID_FILE_CLOSE);
    EXPECT_EQ(s.Documents().size(), 1u);
    s.App().CWinApp::CloseAllDocuments(false);
    EXPECT_TRUE(s.Documents().empty());
    EXPECT_TRUE(job->IsCancelRequested());
    // The job ends on what it owns; its last status reaches nobody (a
    // dialog reached would show "キャンセルしました.").
    EXPECT_TRUE(ThreadsEnd());
    EXPECT_TRUE(job->m_bReturned);
    Pump();
    EXPECT_TRUE(m_dialog.isNull());
    EXPECT_TRUE(s.m_ui.Prompts().empty());
    if (asks) {
      EXPECT_EQ(job->m_answer, std::nullopt);
    }
  }
}

TEST_F(CalculationRun, TheApplicationJoinsARunningJobWhenItGoes) {
  const auto job = RunTestJob(s, false);
  CKerodinDoc* doc = Open(MakeRoadScene({0}));
  ASSERT_NE(Start(doc), nullptr);
  ASSERT_TRUE(WaitUntil([&] { return Status().startsWith(QStringLiteral("処理中(")); }));
  s.Stop();
  EXPECT_TRUE(job->m_bReturned);
  EXPECT_TRUE(s.m_ui.Prompts().empty());
}

// As a user runs the example: 予測..., whose horizontal grid is spread over
// the plan again as the dialog opens, then 予測計算開始..., no breakdown, a
// result file in the X Y Z layout. The file is kerodin-calc's on the
// example's file, byte for byte.
TEST(ExampleRun, ThePredictionDialogsRunGivesKerodinCalcsResult) {
  AppSession s;
  StartWithDialogs(s);
  CDocument* opened = s.App().OpenDocumentFile(Utf8ToUtf16(KERODIN_EXAMPLE_FILE));
  Pump();
  auto* doc = static_cast<CKerodinDoc*>(opened);
  ASSERT_NE(doc, nullptr);
  const std::filesystem::path result = s / "example-result.txt";
  s.m_ui.ExpectSaveFile(std::nullopt);
  s.m_ui.ExpectSaveFile(Utf8ToUtf16(result.string()));
  s.m_ui.ExpectYesNo(true);
  s.m_ui.ExpectMessageBox(EMessageAnswer::Ok);
  s.RunCommand(ID_EDIT_PREDICTION);
  ASSERT_NE(doc->m_pDialog, nullptr);
  DialogDriver(*doc->m_pDialog).Click(kStartButton);
  ASSERT_TRUE(WaitUntil([&] { return doc->m_nEditMode == static_cast<int>(EEditMode::Idle); }));
  EXPECT_EQ(s.m_ui.Prompts().back().text, u"処理正常終了しました.");

  const std::filesystem::path cliResult = s / "cli-result.txt";
  QProcess cli;
  cli.start(QStringLiteral(KERODIN_CALC_PATH), {QStringLiteral(KERODIN_EXAMPLE_FILE), QStringLiteral("--result"),
                                                ToQString(Utf8ToUtf16(cliResult.string())), QStringLiteral("--layout"),
                                                QStringLiteral("xyz")});
  ASSERT_TRUE(cli.waitForFinished(120000));
  EXPECT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
  const std::string bytes = ReadBytes(result);
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 1 + 104 + 13) << "header, points, a blank line per column";
  EXPECT_EQ(ReadBytes(cliResult), bytes);
}

TEST(ProgressDialog, ShowsProgressAndEveryOutcome) {
  AppSession s;
  s.Start();
  CDialogLongJob dialog(nullptr, nullptr);
  const struct {
    int step, count;
    const char* text;
  } steps[] = {{1, 2, "1 / 2 処理中"}, {2, 2, "2 / 2 処理中"}, {0, 0, "処理中(0)"}, {7, 0, "処理中(7)"}};
  for (const auto& c : steps) {
    dialog.OnJobProgress(c.step, c.count);
    EXPECT_EQ(DialogDriver(dialog).Text(IDC_JOB_STATUS), QString::fromUtf8(c.text));
  }

  // A job that counts its aborts.
  class AbortCounting : public CLongJob {
   public:
    int Run() override { return 0; }
    void OnAbort() override { ++m_nAborts; }
    int m_nAborts = 0;
  };
  const struct {
    int status;
    const char* shown;
    const char* box;
    EMessageIcon icon;
    int aborts;
  } outcomes[] = {
      {2, "終了", "処理正常終了しました.", EMessageIcon::Information, 0},
      {-1, "キャンセル", "キャンセルしました.", EMessageIcon::Information, 1},
      {-2, "エラー発生", "エラー発生.\n出力テキストファイルオープンエラー\n(/x/y.csv)", EMessageIcon::Error, 1},
      {0, "エラー発生", "リターン値エラー.", EMessageIcon::Error, 1},
  };
  for (const auto& c : outcomes) {
    SCOPED_TRACE(c.status);
    auto job = std::make_shared<AbortCounting>();
    job->SetMessageOnce(u"出力テキストファイルオープンエラー\n(/x/y.csv)");
    CDialogLongJob outcome(nullptr, job);
    QString shown;
    s.m_ui.m_onPrompt = [&](const Prompt&) { shown = DialogDriver(outcome).Text(IDC_JOB_STATUS); };
    s.m_ui.ExpectMessageBox(EMessageAnswer::Ok);
    outcome.OnJobStatus(c.status);
    EXPECT_EQ(shown, QString::fromUtf8(c.shown));
    EXPECT_EQ(outcome.m_nResult, c.status);
    EXPECT_EQ(DialogDriver(outcome).Text(IDC_JOB_DETAIL), QStringLiteral(" "));
    const Prompt box = s.m_ui.Prompts().back();
    EXPECT_EQ(box.text, Utf8ToUtf16(c.box));
    EXPECT_EQ(box.icon, c.icon);
    EXPECT_EQ(box.buttons, EMessageButtons::Ok);
    EXPECT_EQ(job->m_nAborts, c.aborts);
  }
  s.m_ui.m_onPrompt = nullptr;
}

}  // namespace
