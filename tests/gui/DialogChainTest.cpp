// The editing chain four levels deep on test-only dialogs: child buttons
// offered only for lists that exist, the modal editor handing back to its
// list, All OK and All Cancel climbing through it, a list's own button and
// refill hook on the shared list template, and the step runner the tests use.

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <functional>

#include "EditingSupport.h"
#include "TestChain.h"
#include "app/CommandIds.h"
#include "app/ControlIds.h"
#include "app/KerodinView.h"
#include "app/MainFrm.h"
#include "dialogs/DialogBL.h"
#include "dialogs/ListDialog.h"
#include "docfile/DocumentFile.h"
#include "editing/EditMode.h"
#include "platform/qt/FrameworkIds.h"
#include "platform/qt/QtUiPort.h"
#include "platform/qt/ReportList.h"

namespace {

using namespace test_chain;
namespace fs = std::filesystem;

CString Path16(const fs::path& p) { return Utf8ToUtf16(p.string()); }

constexpr int Mode(EEditMode mode) { return static_cast<int>(mode); }

// Ground line "G" with roads "R1" and "R2"; the first road has lane "L".
CRoadTrafficNoise ChainScene() {
  CRoadTrafficNoise model;
  CGroundLine& line = model.m_groundLines.emplace_back();
  line.m_strMemo = u"G";
  line.m_roads.resize(2);
  line.m_roads[0].m_strMemo = u"R1";
  line.m_roads[1].m_strMemo = u"R2";
  line.m_roads[0].m_lanes.resize(1);
  line.m_roads[0].m_lanes[0].m_strMemo = u"L";
  return model;
}

// The program's dialogs below the test chain's stand-ins; without them,
// only the stand-ins, so that no other list exists.
CKerodinDoc* OpenChain(AppSession& s, const std::string& name, bool programDialogs = true) {
  if (programDialogs)
    StartWithDialogs(s);
  else
    s.Start();
  RegisterTestChain(s.App().m_editDialogs);
  CKerodinDoc* doc = OpenScene(s, name, ChainScene());
  ResetRecords();
  return doc;
}

const CGroundLine& Line(const CRoadTrafficNoise& m) { return m.m_groundLines.at(0); }
const CRoad& Road(const CRoadTrafficNoise& m, std::size_t i) { return Line(m).m_roads.at(i); }

// Scripts of the steps.
std::function<void(DialogBase&)> Press(int id) {
  return [id](DialogBase& d) { DialogDriver(d).Click(id); };
}
std::function<void(DialogBase&)> SetMemoAndPress(const char* memo, int id) {
  return [memo, id](DialogBase& d) {
    DialogDriver drive(d);
    drive.SetText(IDC_MEMO, QString::fromUtf8(memo));
    drive.Click(id);
  };
}
std::function<void(DialogBase&)> ChangeRow(int row) {
  return [row](DialogBase& d) {
    d.GetItem<ReportList>(IDC_LIST)->SelectRow(row);
    DialogDriver(d).Click(IDC_CHANGE);
  };
}

// Down to the first road's editor: the ground line's memo set to G2 on the
// way.
DialogSteps& DownToTheRoadEditor(DialogSteps& steps) {
  return steps.On(EEditMode::GroundLineList, Press(IDC_CHANGE))
      .On(EEditMode::GroundLineChange, SetMemoAndPress("G2", kRoadsButton))
      .On(EEditMode::RoadList, ChangeRow(0));
}

TEST(DialogChain, ChildButtonsAreOfferedOnlyForListsThatExist) {
  AppSession s;
  CKerodinDoc* doc = OpenChain(s, "buttons.krd", false);
  DialogSteps steps(*doc);
  DownToTheRoadEditor(steps)
      .On(EEditMode::RoadChange,
          [&](DialogBase& d) {
            DialogDriver drive(d);
            EXPECT_TRUE(drive.IsEnabled(kLanesButton));
            EXPECT_FALSE(drive.IsEnabled(kTunnelsButton)) << "the tunnel list does not exist";
            drive.SetText(IDC_MEMO, QStringLiteral("R1x"));
            // A click that reaches the button anyway changes nothing.
            d.OnCommand(kTunnelsButton);
            EXPECT_EQ(doc->m_nEditMode, Mode(EEditMode::RoadChange));
            EXPECT_TRUE(d.isVisible());
            EXPECT_EQ(Road(doc->m_workingModel, 0).m_strMemo, u"R1") << "nothing applied";
            drive.Click(kLanesButton);
          })
      .On(EEditMode::LaneList, Press(IDC_CHANGE))
      .On(EEditMode::LaneChange, [&](DialogBase& d) {
        EXPECT_FALSE(DialogDriver(d).IsEnabled(kSectionsButton));
        d.OnCommand(kSectionsButton);
      });
  ASSERT_TRUE(steps.Run([&] { s.RunCommand(ID_EDIT_GROUND_LINES); }));
  // The lane editor is still there and the user can go on.
  EXPECT_EQ(doc->m_nEditMode, Mode(EEditMode::LaneChange));
  ASSERT_NE(doc->m_pDialog, nullptr);
  EXPECT_TRUE(doc->m_pDialog->isVisible());

  DialogSteps back(*doc);
  back.On(EEditMode::LaneList, Press(IDOK))
      .On(EEditMode::RoadChange, Press(IDCANCEL))
      .On(EEditMode::RoadList, Press(IDOK))
      .On(EEditMode::GroundLineChange, Press(IDCANCEL))
      .On(EEditMode::GroundLineList, Press(IDCANCEL));
  ASSERT_TRUE(back.Run([&] { DialogDriver(*doc->m_pDialog).Click(IDCANCEL); }));
  EXPECT_EQ(doc->m_nEditMode, 0);
  EXPECT_TRUE(s.RequestClose()) << "the main window closes again";
}

TEST(DialogChain, TheModalEditorHandsBackToItsList) {
  AppSession s;
  CKerodinDoc* doc = OpenChain(s, "modal.krd");
  DialogSteps steps(*doc);
  steps.On(EEditMode::GroundLineList, Press(IDC_CHANGE))
      .On(EEditMode::GroundLineChange, Press(kRoadsButton))
      .On(EEditMode::RoadList, ChangeRow(1))
      .On(EEditMode::RoadChange,
          [&](DialogBase& d) {
            EXPECT_TRUE(d.isModal());
            SetMemoAndPress("R2x", IDOK)(d);
          })
      .On(EEditMode::RoadList,
          [&](DialogBase& d) {
            // OK left the road list's mode and cleared the selection: the
            // list opens on its first row.
            EXPECT_EQ(EditorsBuilt()[Mode(EEditMode::RoadChange)], 1);
            EXPECT_EQ(doc->m_roadGroup.m_nEntryMode, Mode(EEditMode::RoadList)) << "the list's own";
            EXPECT_EQ(d.GetItem<ReportList>(IDC_LIST)->GetSelectedRow(), 0);
            EXPECT_EQ(Road(doc->m_workingModel, 1).m_strMemo, u"R2x");
            ChangeRow(0)(d);
          })
      .On(EEditMode::RoadChange, SetMemoAndPress("R1x", IDCANCEL))
      .On(EEditMode::RoadList,
          [&](DialogBase& d) {
            EXPECT_EQ(EditorsBuilt()[Mode(EEditMode::RoadChange)], 2);
            EXPECT_EQ(Road(doc->m_workingModel, 0).m_strMemo, u"R1") << "Cancel restored the list";
            EXPECT_EQ(Road(doc->m_workingModel, 1).m_strMemo, u"R2x");
            EXPECT_EQ(doc->m_roadGroup.m_nSelIndex, 0);
            DialogDriver(d).Click(IDOK);
          })
      .On(EEditMode::GroundLineChange, Press(IDOK))
      .On(EEditMode::GroundLineList, Press(IDOK));
  ASSERT_TRUE(steps.Run([&] { s.RunCommand(ID_EDIT_GROUND_LINES); }));
  EXPECT_EQ(doc->m_nEditMode, 0);
  EXPECT_EQ(EditorsBuilt()[Mode(EEditMode::RoadChange)], 2) << "one road editor per Change";
  EXPECT_EQ(Road(doc->m_committedModel, 0).m_strMemo, u"R1");
  EXPECT_EQ(Road(doc->m_committedModel, 1).m_strMemo, u"R2x");
}

TEST(DialogChain, AllOkAndAllCancelFromFourLevelsDeep) {
  struct Case {
    int button;
    const char16_t *line, *road, *lane;
    std::vector<std::string> pressed;
  };
  const Case cases[] = {
      {IDC_ALL_OK,
       u"G2",
       u"R1x",
       u"L3",
       {"lane editor OK", "lane list OK", "road editor OK", "road list OK", "line editor OK", "line list OK"}},
      {IDC_ALL_CANCEL,
       u"G",
       u"R1",
       u"L",
       {"lane editor Cancel", "lane list Cancel", "road editor Cancel", "road list Cancel", "line editor Cancel",
        "line list Cancel"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    AppSession s;
    CKerodinDoc* doc = OpenChain(s, "cascade.krd");
    DialogSteps steps(*doc);
    DownToTheRoadEditor(steps)
        .On(EEditMode::RoadChange, SetMemoAndPress("R1x", kLanesButton))
        .On(EEditMode::LaneList, Press(IDC_CHANGE))
        .On(EEditMode::LaneChange, SetMemoAndPress("L2", IDOK))
        .On(EEditMode::LaneList, Press(IDOK))
        .On(EEditMode::RoadChange,
            [&](DialogBase& d) {
              // A new editor on the same road, showing what its child button
              // applied.
              EXPECT_EQ(EditorsBuilt()[Mode(EEditMode::RoadChange)], 2);
              EXPECT_EQ(DialogDriver(d).Text(IDC_MEMO), QStringLiteral("R1x"));
              DialogDriver(d).Click(kLanesButton);
            })
        .On(EEditMode::LaneList, Press(IDC_CHANGE))
        .On(EEditMode::LaneChange, [&](DialogBase& d) {
          Pressed().clear();
          SetMemoAndPress("L3", c.button)(d);
        });
    ASSERT_TRUE(steps.Run([&] { s.RunCommand(ID_EDIT_GROUND_LINES); }));
    EXPECT_TRUE(PumpUntil([&] { return doc->m_nEditMode == 0; }));
    EXPECT_EQ(Pressed(), c.pressed) << "every dialog on the way presses once";
    EXPECT_EQ(doc->m_nCascadeClose, 0);
    EXPECT_EQ(Line(doc->m_committedModel).m_strMemo, c.line);
    EXPECT_EQ(Road(doc->m_committedModel, 0).m_strMemo, c.road);
    EXPECT_EQ(Road(doc->m_committedModel, 0).m_lanes.at(0).m_strMemo, c.lane);
    EXPECT_EQ(doc->IsModified(), c.button == IDC_ALL_OK);

    // The keyboard is the view's again: the main window's keys work at once.
    Pump();
    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(doc->m_pActiveView));
    const fs::path file = s / "cascade.krd";
    fs::remove(file);
    // The commit made the document forget its file: Save asks for one.
    if (c.button == IDC_ALL_OK) s.m_ui.ExpectSaveFile(Path16(file));
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    Pump();
    EXPECT_TRUE(fs::exists(file)) << "Ctrl+S saved the document";
    EXPECT_EQ(s.m_ui.Unanswered(), 0u);
  }
}

// A document closed while an editor is open four levels deep, by File >
// Close, its window's close box or Ctrl+F4: first the question whether the
// editor's work may be thrown away, then the save question about the
// committed model; the editor goes with the document, and nothing of the
// working model is committed or saved. Cancelling either question keeps the
// document and its editor as they were.
TEST(DialogChain, ClosingTheDocumentWithAnEditorOpenCommitsNothing) {
  struct Case {
    const char* how;
    std::function<void(AppSession&, CKerodinDoc*)> close;
  } const cases[] = {
      {"File > Close", [](AppSession& s, CKerodinDoc*) { s.RunCommand(ID_FILE_CLOSE); }},
      {"the close box", [](AppSession&, CKerodinDoc* doc) { doc->m_pActiveView->GetParentFrame()->close(); }},
      {"Ctrl+F4",
       [](AppSession& s, CKerodinDoc*) {
         s.Frame().activateWindow();
         Pump();
         QTest::keyClick(&s.Frame(), Qt::Key_F4, Qt::ControlModifier);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    AppSession s;
    CKerodinDoc* doc = OpenChain(s, "close.krd");
    // A committed change, not saved yet.
    doc->m_committedModel.m_groundLines[0].m_strMemo = u"G1";
    doc->SetModifiedFlag(true);
    DialogSteps steps(*doc);
    DownToTheRoadEditor(steps)
        .On(EEditMode::RoadChange, SetMemoAndPress("R1x", kLanesButton))
        .On(EEditMode::LaneList, Press(IDC_CHANGE))
        .On(EEditMode::LaneChange, [](DialogBase& d) { DialogDriver(d).SetText(IDC_MEMO, QStringLiteral("L2")); });
    ASSERT_TRUE(steps.Run([&] { s.RunCommand(ID_EDIT_GROUND_LINES); }));
    const QPointer<DialogBase> editor = doc->m_pDialog;
    ASSERT_FALSE(editor.isNull());

    for (const std::vector<EMessageAnswer>& answers :
         {std::vector{EMessageAnswer::Cancel}, std::vector{EMessageAnswer::Ok, EMessageAnswer::Cancel}}) {
      for (EMessageAnswer answer : answers) s.m_ui.ExpectMessageBox(answer);
      c.close(s, doc);
      Pump();
      ASSERT_EQ(s.Documents().size(), 1u) << "a question was cancelled";
      EXPECT_FALSE(editor.isNull());
      EXPECT_EQ(doc->m_nEditMode, Mode(EEditMode::LaneChange));
      EXPECT_EQ(s.m_ui.Unanswered(), 0u);
    }

    s.m_ui.ExpectMessageBox(EMessageAnswer::Ok);
    s.m_ui.ExpectMessageBox(EMessageAnswer::Yes);
    c.close(s, doc);
    Pump();
    EXPECT_TRUE(s.Documents().empty());
    EXPECT_TRUE(editor.isNull()) << "no dialog is left behind";
    EXPECT_EQ(s.Frame().GetMessageText(), GetEditModeStatusText(Mode(EEditMode::Idle))) << "no editing text stays";
    EXPECT_EQ(s.m_ui.Unanswered(), 0u);
    CDocumentContents saved;
    ReadDocumentFile(s / "close.krd", saved);
    EXPECT_EQ(Line(saved.m_model).m_strMemo, u"G1");
    EXPECT_EQ(Road(saved.m_model, 0).m_strMemo, u"R1");
    EXPECT_EQ(Road(saved.m_model, 0).m_lanes.at(0).m_strMemo, u"L");
  }
}

// The same with the size dialog or the prediction dialog open; a document
// with nothing to save closes after the question about the dialog's work
// alone.
TEST(DialogChain, ClosingTheDocumentWithTheSizeOrPredictionDialogOpenCommitsNothing) {
  for (const int command : {ID_EDIT_SIZE, ID_EDIT_PREDICTION}) {
    SCOPED_TRACE(command);
    AppSession s;
    CKerodinDoc* doc = OpenChain(s, "dialog.krd");
    s.RunCommand(command);
    ASSERT_TRUE(PumpUntil([&] { return doc->m_pDialog != nullptr && doc->m_pDialog->isVisible(); }));
    const QPointer<DialogBase> dialog = doc->m_pDialog;
    // The prediction dialog edits a copy of the scene; the size dialog none.
    for (CGroundLine& line : doc->m_workingModel.m_groundLines) line.m_strMemo = u"changed";
    s.m_ui.ExpectMessageBox(EMessageAnswer::Ok);
    s.RunCommand(ID_FILE_CLOSE);
    Pump();
    ASSERT_TRUE(s.Documents().empty());
    EXPECT_TRUE(dialog.isNull()) << "no dialog is left behind";
    ASSERT_EQ(s.m_ui.Prompts().size(), 1u);
    EXPECT_EQ(s.m_ui.Prompts()[0].text, u"編集中の内容は破棄されます。よろしいですか?");
    CDocumentContents saved;
    ReadDocumentFile(s / "dialog.krd", saved);
    EXPECT_EQ(Line(saved.m_model).m_strMemo, u"G");
  }
}

// A new document, not modified, with two points typed into a new ground
// line's editor: Ctrl+F4 asks whether the editor's work may be thrown away
// (OK and キャンセル). キャンセル keeps the document and the editor with its
// two rows; OK closes it, without a save question, as nothing committed
// has changed.
TEST(DialogChain, ClosingAnUnmodifiedDocumentAsksBeforeTheEditorsWorkGoes) {
  AppSession s;
  StartWithDialogs(s);
  s.NewWindow(ID_FILE_NEW);
  CKerodinDoc* doc = s.Documents().at(0);
  ASSERT_FALSE(doc->IsModified());
  WhenModal([](QWidget* list) { DialogDriver(AsDialog(list)).Click(IDC_ADD); });
  s.RunCommand(ID_EDIT_GROUND_LINES);
  ASSERT_TRUE(PumpUntil([&] { return doc->m_pDialog != nullptr; }));
  const QPointer<DialogBase> editor = doc->m_pDialog;
  DialogDriver drive(*editor);
  for (const char* x : {"0", "30"}) {
    drive.SetText(IDC_POINT_X, QString::fromUtf8(x));
    drive.SetText(IDC_POINT_Y, QStringLiteral("10"));
    drive.SetText(IDC_GL_POINT_Z, QStringLiteral("2"));
    drive.Click(IDC_ADD);
  }
  ASSERT_EQ(editor->GetItem<ReportList>(IDC_LIST)->rowCount(), 2);
  const auto closeWithKeys = [&] {
    s.Frame().activateWindow();
    Pump();
    QTest::keyClick(&s.Frame(), Qt::Key_F4, Qt::ControlModifier);
    Pump();
  };

  s.m_ui.ExpectMessageBox(EMessageAnswer::Cancel);
  closeWithKeys();
  ASSERT_EQ(s.m_ui.Prompts().size(), 2u);  // the background image, then the question
  const ScriptedUiPort::Prompt question = s.m_ui.Prompts()[1];
  EXPECT_EQ(question.text, u"編集中の内容は破棄されます。よろしいですか?");
  EXPECT_EQ(question.buttons, EMessageButtons::OkCancel);
  EXPECT_EQ(question.defaultButton, EMessageDefault::Second) << "キャンセル is the default";
  ASSERT_EQ(s.Documents().size(), 1u);
  ASSERT_FALSE(editor.isNull());
  EXPECT_EQ(doc->m_pDialog, editor.data());
  EXPECT_EQ(doc->m_nEditMode, Mode(EEditMode::GroundLineAdd));
  EXPECT_EQ(editor->GetItem<ReportList>(IDC_LIST)->rowCount(), 2);
  EXPECT_EQ(doc->m_workingModel.m_groundLines.at(0).m_polyline.m_points.size(), 2u);

  s.m_ui.ExpectMessageBox(EMessageAnswer::Ok);
  closeWithKeys();
  EXPECT_TRUE(s.Documents().empty());
  EXPECT_TRUE(editor.isNull());
  EXPECT_EQ(s.m_ui.Prompts().size(), 3u) << "no save question";
  EXPECT_EQ(s.m_ui.Unanswered(), 0u);
}

// Ctrl+F4 and a reflex Return in the real question box: the default button
// is キャンセル, so the document, its editor and the typed points stay; the
// close goes through only when OK is chosen.
TEST(DialogChain, AReflexReturnAtTheDiscardQuestionKeepsTheEditorsWork) {
  AppSession s;
  StartWithDialogs(s);
  s.NewWindow(ID_FILE_NEW);
  CKerodinDoc* doc = s.Documents().at(0);
  WhenModal([](QWidget* list) { DialogDriver(AsDialog(list)).Click(IDC_ADD); });
  s.RunCommand(ID_EDIT_GROUND_LINES);
  ASSERT_TRUE(PumpUntil([&] { return doc->m_pDialog != nullptr; }));
  const QPointer<DialogBase> editor = doc->m_pDialog;
  DialogDriver drive(*editor);
  drive.SetText(IDC_POINT_X, QStringLiteral("5"));
  drive.Click(IDC_ADD);
  ASSERT_EQ(editor->GetItem<ReportList>(IDC_LIST)->rowCount(), 1);

  QtUiPort boxes;
  s.App().SetUiPort(&boxes);
  QString pressed;
  WhenModal([&](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), QStringLiteral("編集中の内容は破棄されます。よろしいですか?"));
    QWidget* focus = box->focusWidget();
    if (auto* button = qobject_cast<QAbstractButton*>(focus)) pressed = button->text();
    QTest::keyClick(focus != nullptr ? focus : box, Qt::Key_Return);
  });
  s.Frame().activateWindow();
  Pump();
  QTest::keyClick(&s.Frame(), Qt::Key_F4, Qt::ControlModifier);
  Pump();
  s.App().SetUiPort(&s.m_ui);
  EXPECT_EQ(pressed, QStringLiteral("キャンセル"));
  ASSERT_EQ(s.Documents().size(), 1u) << "Return closed the document";
  ASSERT_FALSE(editor.isNull());
  EXPECT_EQ(doc->m_pDialog, editor.data());
  EXPECT_EQ(doc->m_nEditMode, Mode(EEditMode::GroundLineAdd));
  EXPECT_EQ(editor->GetItem<ReportList>(IDC_LIST)->rowCount(), 1);
}

// The ground-line list's shape: the shared template with a further button
// that is offered with Change and Delete.
class ListWithMoveButton : public CListDialogOf<CGroundLine> {
 public:
  static constexpr int kMoveAndAdd = 1011;
  ListWithMoveButton(CKerodinDoc& doc, QWidget* parent)
      : CListDialogOf(doc, doc.m_groundLineGroup, Mode(EEditMode::GroundLineList), &CRoadTrafficNoise::m_groundLines,
                      u"地表線情報一覧", parent) {
    AddListButton(kMoveAndAdd, u"選択地表線移動追加...");
  }

 protected:
  std::vector<CString> GetColumnTitles() const override { return {u"メモ"}; }
  std::vector<CString> GetRowTexts(const CGroundLine& line) override { return {line.m_strMemo}; }
  using CListDialogOf::GetRowTexts;
  void OnListFilled(int count) override { EnableControls({kMoveAndAdd}, count >= 1); }
};

TEST(DialogChain, ListsShareOneTemplate) {
  AppSession s;
  StartWithDialogs(s);
  RegisterTestChain(s.App().m_editDialogs);
  s.App().m_editDialogs.Register(EEditMode::GroundLineList,
                                 [](CKerodinDoc& doc, QWidget* p) { return new ListWithMoveButton(doc, p); });
  CRoadTrafficNoise model = ChainScene();
  model.m_groundLines.push_back(model.m_groundLines[0]);
  model.m_buildings.resize(1);
  CKerodinDoc* doc = OpenScene(s, "lists.krd", model);
  const std::vector<int> templateIds = {IDOK, IDCANCEL, IDC_LIST, IDC_ADD, IDC_CHANGE, IDC_DELETE, IDC_UP, IDC_DOWN};

  DialogSteps buildings(*doc);
  buildings.On(EEditMode::BuildingList, [&](DialogBase& d) {
    EXPECT_NE(dynamic_cast<CDialogBLList*>(&d), nullptr);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("建物情報一覧"));
    EXPECT_EQ(d.GetControlIds(), templateIds);
    EXPECT_EQ(d.GetItem<ReportList>(IDC_LIST)->columnCount(), 5);
    DialogDriver(d).Click(IDCANCEL);
  });
  ASSERT_TRUE(buildings.Run([&] { s.RunCommand(ID_EDIT_BUILDINGS); }));

  DialogSteps lines(*doc);
  lines.On(EEditMode::GroundLineList, [&](DialogBase& d) {
    DialogDriver drive(d);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("地表線情報一覧"));
    std::vector<int> ids = templateIds;
    ids.insert(ids.begin() + 4, ListWithMoveButton::kMoveAndAdd);  // ascending
    EXPECT_EQ(d.GetControlIds(), ids);
    EXPECT_EQ(drive.Text(ListWithMoveButton::kMoveAndAdd), QStringLiteral("選択地表線移動追加..."));
    const auto below = [&](int upper, int lower) { return d.GetDlgItem(upper)->y() < d.GetDlgItem(lower)->y(); };
    EXPECT_TRUE(below(IDC_DOWN, ListWithMoveButton::kMoveAndAdd) && below(ListWithMoveButton::kMoveAndAdd, IDOK))
        << "in the button column, below Down and above OK";
    for (int rows : {2, 1, 0}) {
      SCOPED_TRACE(rows);
      for (int id : {IDC_CHANGE, IDC_DELETE, ListWithMoveButton::kMoveAndAdd})
        EXPECT_EQ(drive.IsEnabled(id), rows >= 1) << id;
      if (rows > 0) drive.Click(IDC_DELETE);
    }
    drive.Click(IDCANCEL);
  });
  ASSERT_TRUE(lines.Run([&] { s.RunCommand(ID_EDIT_GROUND_LINES); }));
  EXPECT_EQ(doc->m_nEditMode, 0);
  EXPECT_EQ(doc->m_committedModel.m_groundLines.size(), 2u);
}

TEST(DialogChain, TheStepRunnerCancelsADialogNoStepExpects) {
  AppSession s;
  CKerodinDoc* doc = OpenChain(s, "runner.krd");
  testing::TestPartResultArray failures;
  {
    testing::ScopedFakeTestPartResultReporter reporter(
        testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
    // The step for the road list is missing.
    DialogSteps steps(*doc);
    steps.On(EEditMode::GroundLineList, Press(IDC_CHANGE))
        .On(EEditMode::GroundLineChange, Press(kRoadsButton))
        .On(EEditMode::RoadChange, Press(IDOK));
    EXPECT_FALSE(steps.Run([&] { s.RunCommand(ID_EDIT_GROUND_LINES); }));
    PumpUntil([&] { return doc->m_nEditMode == Mode(EEditMode::GroundLineChange); });
  }
  ASSERT_GE(failures.size(), 1);
  EXPECT_NE(std::string(failures.GetTestPartResult(0).message()).find("opened where the next step expects mode 8"),
            std::string::npos)
      << failures.GetTestPartResult(0).message();
  // The road list went with Cancel, back to the ground-line editor.
  EXPECT_EQ(Pressed(), std::vector<std::string>{"road list Cancel"});
  ASSERT_NE(doc->m_pDialog, nullptr);
  DialogSteps back(*doc);
  back.On(EEditMode::GroundLineList, Press(IDCANCEL));
  EXPECT_TRUE(back.Run([&] { DialogDriver(*doc->m_pDialog).Click(IDCANCEL); }));
  EXPECT_EQ(doc->m_nEditMode, 0);
}

}  // namespace
