// Return as a user presses it. In the ground-line dialogs, with the focus on
// a push button (of the list template, added by the list in code, of the
// moving copy, of the editor) it presses that button and not OK, so that
// Cancel reached with the keys discards what was edited. A button of any
// dialog that disables itself leaves the focus in the dialog's table (or on
// the control before it), where the Return that follows changes nothing.
// Otherwise Return in a table presses the default button, as in a field.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "EditingSupport.h"
#include "LongestScene.h"
#include "app/CommandIds.h"
#include "app/ControlIds.h"
#include "app/DocDialog.h"
#include "app/EditDialogTable.h"
#include "dialogs/DialogLongJob.h"
#include "platform/qt/DialogBase.h"
#include "platform/qt/FrameworkIds.h"
#include "platform/qt/JobThreads.h"
#include "platform/qt/ReportList.h"
#include "support/ArchiveTestUtil.h"

namespace {

// The key typed into the control of the dialog that has the focus.
void Type(DialogBase& dialog, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QWidget* focus = dialog.focusWidget();
  ASSERT_NE(focus, nullptr);
  QTest::keyClick(focus, key, modifiers);
}

CPolyline Polyline(std::vector<CVector3D> points) {
  CPolyline polyline;
  polyline.m_points = std::move(points);
  return polyline;
}

TEST(EnterKey, ReturnOnTheFocusedButtonOfTheGroundLineDialogsPressesThatButton) {
  AppSession s;
  StartWithDialogs(s);
  CRoadTrafficNoise scene;
  CGroundLine& line = scene.m_groundLines.emplace_back();
  line.m_polyline = Polyline({{0, 0, 0}, {100, 0, 0}});
  line.m_strMemo = u"L";
  CKerodinDoc* doc = OpenScene(s, "enter.krd", scene);

  // In the list: Return on the moving copy's button opens its dialog, where
  // Shift+Tab from the first field to Cancel and Return add nothing; then
  // Tab from the rows to Add and Return open the editor on a new line.
  WhenModal([&](QWidget* modal) {
    DialogBase& list = AsDialog(modal);
    ASSERT_TRUE(PumpUntil([&] { return list.isActiveWindow(); }));
    QTimer::singleShot(0, [modal] {
      QWidget* over = QApplication::activeModalWidget();
      if (over == nullptr || over == modal) {
        ADD_FAILURE() << "no dialog opened over the list";
        return;
      }
      DialogBase& move = AsDialog(over);
      EXPECT_TRUE(PumpUntil([&] { return move.isActiveWindow(); }));
      Type(move, Qt::Key_Tab, Qt::ShiftModifier);
      EXPECT_EQ(DialogDriver(move).FocusedId(), IDCANCEL);
      Type(move, Qt::Key_Return);
      if (over->isVisible()) {
        ADD_FAILURE() << "Return on Cancel left the moving copy's dialog open";
        move.OnCommand(IDCANCEL);
      }
    });
    list.GetDlgItem(IDC_GL_MOVE_AND_ADD)->setFocus(Qt::TabFocusReason);
    Type(list, Qt::Key_Return);
    ASSERT_TRUE(list.isVisible()) << "Return on the moving copy's button pressed OK";
    EXPECT_EQ(list.GetItem<ReportList>(IDC_LIST)->rowCount(), 1);
    list.GetDlgItem(IDC_LIST)->setFocus(Qt::TabFocusReason);
    Type(list, Qt::Key_Tab);
    EXPECT_EQ(DialogDriver(list).FocusedId(), IDC_ADD);
    Type(list, Qt::Key_Return);
  });
  s.RunCommand(ID_EDIT_GROUND_LINES);
  ASSERT_TRUE(PumpUntil([&] { return doc->m_pDialog != nullptr; }));
  ASSERT_EQ(doc->m_nEditMode, static_cast<int>(EEditMode::GroundLineAdd));
  DialogBase& editor = *doc->m_pDialog;
  DialogDriver drive(editor);
  editor.activateWindow();
  ASSERT_TRUE(PumpUntil([&] { return editor.isActiveWindow(); }));

  // In the editor: each point typed, Tab from Z to Add and Return add the
  // point, and the editor stays open.
  for (const char* x : {"0", "30"}) {
    drive.SetText(IDC_POINT_X, QString::fromUtf8(x));
    drive.SetText(IDC_POINT_Y, QStringLiteral("10"));
    drive.SetText(IDC_GL_POINT_Z, QStringLiteral("2"));
    editor.GetDlgItem(IDC_GL_POINT_Z)->setFocus(Qt::TabFocusReason);
    Type(editor, Qt::Key_Tab);
    ASSERT_EQ(drive.FocusedId(), IDC_ADD);
    Type(editor, Qt::Key_Return);
    ASSERT_EQ(doc->m_pDialog, &editor);
    ASSERT_TRUE(editor.isVisible()) << "Return on Add pressed OK";
  }
  EXPECT_EQ(doc->m_workingModel.m_groundLines.at(1).m_polyline, Polyline({{0, 10, 2}, {30, 10, 2}}));

  // OK, back in the list Shift+Tab from the rows to Cancel and Return: the
  // list is cancelled, and the new line is not committed.
  WhenModal([&](QWidget* modal) {
    DialogBase& list = AsDialog(modal);
    ASSERT_TRUE(PumpUntil([&] { return list.isActiveWindow(); }));
    EXPECT_EQ(list.GetItem<ReportList>(IDC_LIST)->rowCount(), 2);
    list.GetDlgItem(IDC_LIST)->setFocus(Qt::TabFocusReason);
    Type(list, Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(DialogDriver(list).FocusedId(), IDCANCEL);
    Type(list, Qt::Key_Return);
  });
  drive.Click(IDOK);
  Pump();
  EXPECT_EQ(doc->m_nEditMode, 0);
  ASSERT_EQ(doc->m_committedModel.m_groundLines.size(), 1u);
  EXPECT_EQ(doc->m_committedModel.m_groundLines[0].m_strMemo, u"L");
  EXPECT_FALSE(doc->IsModified());
}

std::vector<CString> Memos(const std::vector<CGroundLine>& lines) {
  std::vector<CString> memos;
  for (const CGroundLine& line : lines) memos.push_back(line.m_strMemo);
  return memos;
}

// Delete on the only row, Down on the last but one, Up on the second: the
// button has nothing left to do and is disabled, the focus is in the list,
// and a second Return neither presses OK (which would commit) nor anything
// else.
TEST(EnterKey, AListButtonThatDisablesItselfLeavesTheFocusInTheList) {
  struct Case {
    const char* name;
    std::vector<CString> lines;
    int row;
    int button;
    std::vector<CString> after;
  };
  const Case cases[] = {
      {"削除 on the only line", {u"A"}, 0, IDC_DELETE, {}},
      {"↓ on the last but one", {u"A", u"B"}, 0, IDC_DOWN, {u"B", u"A"}},
      {"↑ on the second", {u"A", u"B"}, 1, IDC_UP, {u"B", u"A"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AppSession s;
    StartWithDialogs(s);
    CRoadTrafficNoise scene;
    for (const CString& memo : c.lines) {
      CGroundLine& line = scene.m_groundLines.emplace_back();
      line.m_polyline = Polyline({{0, 0, 0}, {100, 0, 0}});
      line.m_strMemo = memo;
    }
    CKerodinDoc* doc = OpenScene(s, "disabled.krd", scene);
    WhenModal([&](QWidget* modal) {
      DialogBase& list = AsDialog(modal);
      ASSERT_TRUE(PumpUntil([&] { return list.isActiveWindow(); }));
      list.GetItem<ReportList>(IDC_LIST)->SelectRow(c.row);
      list.GetDlgItem(c.button)->setFocus(Qt::TabFocusReason);
      Type(list, Qt::Key_Return);
      EXPECT_EQ(Memos(doc->m_workingModel.m_groundLines), c.after);
      EXPECT_FALSE(DialogDriver(list).IsEnabled(c.button));
      EXPECT_EQ(DialogDriver(list).FocusedId(), IDC_LIST);
      Type(list, Qt::Key_Return);
      Pump();
      EXPECT_TRUE(list.isVisible()) << "the second Return pressed OK";
      EXPECT_EQ(Memos(doc->m_workingModel.m_groundLines), c.after);
      if (list.isVisible()) DialogDriver(list).Click(IDCANCEL);
    });
    s.RunCommand(ID_EDIT_GROUND_LINES);
    Pump();
    EXPECT_EQ(doc->m_nEditMode, 0);
    EXPECT_EQ(Memos(doc->m_committedModel.m_groundLines), c.lines) << "nothing was committed";
  }
}

// ---------------------------------------------------------------------------
// Every push button of every dialog that can disable itself when pressed
// with the keys (nothing is left for it to do): the focus goes to the
// dialog's table, or without one to the control before the button, never
// on to OK, and a second Return changes nothing: the dialog stays open and
// the working model, the mode and the dialog's rows are as they were.

namespace self_disabling {

// Each vector of the scene holds two items (two lines, roads, lanes,
// sections, tunnels, elevated roads with two virtual lanes, cuts, walls,
// buildings); the second line has a single point, the second structure of
// each kind a range of its own, clear of every other structure; the
// prediction lists 30 points.
template <class T>
void AddSecondAt(std::vector<T>& structures, double start) {
  T second = structures.at(0);
  second.m_dStart = start;
  second.m_dEnd = start + 100;
  structures.push_back(second);
}

CRoadTrafficNoise TwoOfEach() {
  CRoadTrafficNoise model = LongestScene(u"壁");
  CGroundLine& line = model.m_groundLines.at(0);
  CRoad& road = line.m_roads.at(0);
  road.m_lanes.push_back(road.m_lanes.at(0));
  CElevatedBridge& bridge = road.m_bridges.at(0);
  bridge.m_virtualLanes.push_back(bridge.m_virtualLanes.at(0));
  AddSecondAt(road.m_tunnels, 0);
  AddSecondAt(road.m_bridges, 200);
  AddSecondAt(road.m_canalRoads, 400);
  line.m_roads.push_back(road);
  line.m_walls.push_back(line.m_walls.at(0));
  CGroundLine second = line;
  second.m_polyline.m_points = {{0, 10, 0}};
  model.m_groundLines.push_back(second);
  model.m_buildings.push_back(model.m_buildings.at(0));
  return model;
}

// A dialog on the way: the row selected in its table (lists), then the
// button pressed.
struct Step {
  EEditMode mode;
  int button;
  int row = 0;
};

struct Case {
  std::string name;
  int command;  // ID_EDIT_..., ID_APP_ABOUT, or 0 for a calculation
  std::vector<Step> down;
  EEditMode mode;  // the dialog's own
  int button;
  std::function<void(DialogBase&)> prepare;
  int focus;  // the control that has the focus after the first Return; 0 none
};

std::ostream& operator<<(std::ostream& out, const Case& c) { return out << c.name; }

// What a Return could change.
struct Snapshot {
  archive_test::Bytes working;
  int mode = 0;
  const DialogBase* dialog = nullptr;  // the document's modeless one
  bool visible = false;
  int rows = -1;
  std::size_t opened = 0;  // files handed to the shell
  bool operator==(const Snapshot&) const = default;
};

Snapshot Take(AppSession& s, CKerodinDoc* doc, const DialogBase& d) {
  Snapshot snap;
  if (doc != nullptr) {
    snap.working = archive_test::Store(doc->m_workingModel);
    snap.mode = doc->m_nEditMode;
    snap.dialog = doc->m_pDialog;
  }
  snap.visible = d.isVisible();
  if (const auto* table = d.GetItem<ReportList>(IDC_LIST)) snap.rows = table->rowCount();
  snap.opened = s.m_shell.m_opened.size();
  return snap;
}

// Return on the focused button, then Return again where the focus is.
void PressReturnTwice(AppSession& s, CKerodinDoc* doc, DialogBase& d, const Case& c) {
  d.activateWindow();
  ASSERT_TRUE(PumpUntil([&] { return d.isActiveWindow(); }));
  if (c.prepare) c.prepare(d);
  ASSERT_TRUE(DialogDriver(d).IsEnabled(c.button));
  d.GetDlgItem(c.button)->setFocus(Qt::TabFocusReason);
  ASSERT_EQ(DialogDriver(d).FocusedId(), c.button);
  Type(d, Qt::Key_Return);
  EXPECT_FALSE(DialogDriver(d).IsEnabled(c.button)) << "the button did not disable itself";
  EXPECT_EQ(DialogDriver(d).FocusedId(), c.focus);
  const Snapshot before = Take(s, doc, d);
  // Without a control that has the focus the key goes to the dialog.
  const QPointer<DialogBase> alive = &d;
  QTest::keyClick(d.focusWidget() != nullptr ? d.focusWidget() : &d, Qt::Key_Return);
  Pump();
  ASSERT_TRUE(alive != nullptr && d.isVisible()) << "the second Return closed the dialog";
  EXPECT_TRUE(Take(s, doc, d) == before) << "the second Return changed something";
}

// Stands in for the prediction dialog: its start button hands over to the
// calculation.
class StartingDialog : public CDocDialog {
 public:
  static constexpr int kStart = 1025;
  StartingDialog(CKerodinDoc& doc, QWidget* parent) : CDocDialog(&doc, parent) {
    auto* start = new QPushButton(QStringLiteral("予測計算開始..."), this);
    start->setObjectName(QStringLiteral("ctl_%1").arg(kStart));
    BindControls();
    OnButton(kStart, [this] {
      m_pDoc->m_nEditMode = static_cast<int>(EEditMode::Calculating);
      m_pDoc->OnDialogFinished();
    });
  }
};

// A calculation that goes on, cancel or not, until it is let go.
class HeldJob : public CLongJob {
 public:
  int Run() override {
    while (!m_bLetGo) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return PostStatus(ELongJobStatus::Succeeded);
  }
  std::atomic<bool> m_bLetGo{false};
};

void RunCalculationCase(AppSession& s, const Case& c) {
  auto job = std::make_shared<HeldJob>();
  s.App().m_editDialogs.Register(EEditMode::PredictionEdit,
                                 [](CKerodinDoc& doc, QWidget* parent) { return new StartingDialog(doc, parent); });
  s.App().m_editDialogs.Register(EEditMode::Calculating, [job](CKerodinDoc& doc, QWidget* parent) {
    return new CDialogLongJob(&doc, job, parent);
  });
  CKerodinDoc* doc = OpenScene(s, "held.krd", TwoOfEach());
  s.RunCommand(ID_EDIT_PREDICTION);
  ASSERT_NE(doc->m_pDialog, nullptr);
  DialogDriver(*doc->m_pDialog).Click(StartingDialog::kStart);
  ASSERT_NE(dynamic_cast<CDialogLongJob*>(doc->m_pDialog), nullptr);
  PressReturnTwice(s, doc, *doc->m_pDialog, c);
  EXPECT_EQ(doc->m_nEditMode, static_cast<int>(EEditMode::Calculating));
  // Let go, the job ends as cancelled.
  s.m_ui.ExpectMessageBox(EMessageAnswer::Ok);
  job->m_bLetGo = true;
  ASSERT_TRUE(WaitUntil([&] { return doc->m_nEditMode == static_cast<int>(EEditMode::Idle); }));
  EXPECT_EQ(LastPrompt(s.m_ui).text, u"キャンセルしました.");
  EXPECT_TRUE(WaitUntil([&] { return s.App().GetJobThreads().Count() == 0; }));
}

class SelfDisablingButton : public ::testing::TestWithParam<Case> {};

TEST_P(SelfDisablingButton, LeavesTheFocusInTheDialogAndASecondReturnChangesNothing) {
  const Case& c = GetParam();
  AppSession s;
  StartWithDialogs(s);
  if (c.command == 0) {
    RunCalculationCase(s, c);
    return;
  }
  if (c.command == ID_APP_ABOUT) {
    WhenModal([&](QWidget* modal) {
      DialogBase& about = AsDialog(modal);
      PressReturnTwice(s, nullptr, about, c);
      if (about.isVisible()) DialogDriver(about).Click(IDOK);
    });
    s.RunCommand(ID_APP_ABOUT);
    return;
  }
  CKerodinDoc* doc = OpenScene(s, "two.krd", TwoOfEach());
  DialogSteps steps(*doc);
  for (const Step& step : c.down) {
    steps.On(step.mode, [step](DialogBase& d) {
      if (auto* table = d.GetItem<ReportList>(IDC_LIST)) table->SelectRow(step.row);
      DialogDriver(d).Click(step.button);
    });
  }
  steps.On(c.mode, [&](DialogBase& d) {
    const QPointer<DialogBase> alive = &d;
    PressReturnTwice(s, doc, d, c);
    if (alive != nullptr && alive->isVisible()) DialogDriver(d).Click(IDCANCEL);
  });
  // Back up, each dialog on the way cancelled.
  for (auto step = c.down.rbegin(); step != c.down.rend(); ++step)
    steps.On(step->mode, [](DialogBase& d) { DialogDriver(d).Click(IDCANCEL); });
  EXPECT_TRUE(steps.Run([&] { s.RunCommand(c.command); }));
  EXPECT_TRUE(PumpUntil([&] { return doc->m_nEditMode == 0; }));
}

// The prepare steps.
std::function<void(DialogBase&)> SelectRow(int row) {
  return [row](DialogBase& d) { d.GetItem<ReportList>(IDC_LIST)->SelectRow(row); };
}
std::function<void(DialogBase&)> ClickFirst(int id) {
  return [id](DialogBase& d) { DialogDriver(d).Click(id); };
}

std::vector<Case> Cases() {
  using M = EEditMode;
  const std::vector<Step> toLine = {{M::GroundLineList, IDC_CHANGE}};
  const auto then = [](std::vector<Step> steps, const std::vector<Step>& more) {
    steps.insert(steps.end(), more.begin(), more.end());
    return steps;
  };
  const std::vector<Step> toRoad = then(toLine, {{M::GroundLineChange, IDC_GL_ROADS}, {M::RoadList, IDC_CHANGE}});
  const std::vector<Step> toBridge =
      then(toRoad, {{M::RoadChange, IDC_RD_ELEVATED_ROADS}, {M::ElevatedBridgeList, IDC_CHANGE}});
  const std::vector<Step> toLane = then(toRoad, {{M::RoadChange, IDC_RD_LANES}, {M::LaneList, IDC_CHANGE}});
  struct List {
    const char* name;
    int command;
    std::vector<Step> down;
    M mode;
  };
  const List lists[] = {
      {"GroundLineList", ID_EDIT_GROUND_LINES, {}, M::GroundLineList},
      {"RoadList", ID_EDIT_GROUND_LINES, then(toLine, {{M::GroundLineChange, IDC_GL_ROADS}}), M::RoadList},
      {"WallList", ID_EDIT_GROUND_LINES, then(toLine, {{M::GroundLineChange, IDC_GL_WALLS}}), M::WallList},
      {"LaneList", ID_EDIT_GROUND_LINES, then(toRoad, {{M::RoadChange, IDC_RD_LANES}}), M::LaneList},
      {"RunningSectionList", ID_EDIT_GROUND_LINES, then(toLane, {{M::LaneChange, IDC_LN_SECTIONS}}),
       M::RunningSectionList},
      {"TunnelList", ID_EDIT_GROUND_LINES, then(toRoad, {{M::RoadChange, IDC_RD_TUNNELS}}), M::TunnelList},
      {"ElevatedRoadList", ID_EDIT_GROUND_LINES, then(toRoad, {{M::RoadChange, IDC_RD_ELEVATED_ROADS}}),
       M::ElevatedBridgeList},
      {"VirtualLaneList", ID_EDIT_GROUND_LINES, then(toBridge, {{M::ElevatedBridgeChange, IDC_EB_VIRTUAL_LANES}}),
       M::VirtualLaneList},
      {"SemiUndergroundList", ID_EDIT_GROUND_LINES, then(toRoad, {{M::RoadChange, IDC_RD_CANAL_ROADS}}),
       M::CanalRoadList},
      {"BuildingList", ID_EDIT_BUILDINGS, {}, M::BuildingList},
  };
  std::vector<Case> cases;
  for (const List& l : lists) {
    const auto name = [&](const char* what) { return std::string(l.name) + what; };
    // Delete once with the mouse, then Delete on the only row left.
    cases.push_back({name("_DeleteOnTheOnlyRow"), l.command, l.down, l.mode, IDC_DELETE, ClickFirst(IDC_DELETE),
                     IDC_LIST});
    cases.push_back({name("_DownOnTheFirstOfTwo"), l.command, l.down, l.mode, IDC_DOWN, SelectRow(0), IDC_LIST});
    cases.push_back({name("_UpOnTheSecondOfTwo"), l.command, l.down, l.mode, IDC_UP, SelectRow(1), IDC_LIST});
  }
  // The ground-line editor on the first line (22 points) and on the second
  // (one point).
  cases.push_back({"GroundLineEditor_DeleteAllPoints", ID_EDIT_GROUND_LINES, toLine, M::GroundLineChange,
                   IDC_GL_DELETE_ALL_POINTS, nullptr, IDC_LIST});
  cases.push_back({"GroundLineEditor_DeleteTheOnlyPoint", ID_EDIT_GROUND_LINES, {{M::GroundLineList, IDC_CHANGE, 1}},
                   M::GroundLineChange, IDC_GL_DELETE_POINT, nullptr, IDC_LIST});
  // The tunnel editor's lining table (two entries), on the second tunnel,
  // which OK would take as it is.
  cases.push_back({"TunnelEditor_DeleteAllLining", ID_EDIT_GROUND_LINES,
                   then(toRoad, {{M::RoadChange, IDC_RD_TUNNELS}, {M::TunnelList, IDC_CHANGE, 1}}), M::TunnelChange,
                   IDC_DELETE, nullptr, IDC_LIST});
  // The prediction dialog's list of points.
  cases.push_back({"Prediction_DeleteAllPoints", ID_EDIT_PREDICTION, {}, M::PredictionEdit, IDC_PR_DELETE_ALL,
                   nullptr, IDC_LIST});
  cases.push_back({"Prediction_DeleteTheOnlyPoint", ID_EDIT_PREDICTION, {}, M::PredictionEdit, IDC_PR_DELETE,
                   [](DialogBase& d) {
                     DialogDriver drive(d);
                     drive.Click(IDC_PR_DELETE_ALL);
                     drive.SetText(IDC_POINT_X, QStringLiteral("1"));
                     drive.Click(IDC_ADD);
                     ASSERT_EQ(d.GetItem<ReportList>(IDC_LIST)->rowCount(), 1);
                   },
                   IDC_LIST});
  // Without a table: the About box's manual button, whose control before it
  // is OK, and the progress dialog's Cancel, which has none.
  cases.push_back({"About_Manual", ID_APP_ABOUT, {}, M::Idle, IDC_MANUAL_PDF, nullptr, IDOK});
  cases.push_back({"Progress_Cancel", 0, {}, M::Calculating, IDCANCEL, nullptr, 0});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryDialog, SelfDisablingButton, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

// Return in a table does what it does in a field of the dialog: it presses
// the default button, OK, which keeps what was done in the list. Only the
// one Return right after a button disabled itself is swallowed; the next
// presses OK as well.
TEST(EnterKey, ReturnInATablePressesTheDefaultButton) {
  using M = EEditMode;
  const auto deleteOne = [](DialogBase& d) { DialogDriver(d).Click(IDC_DELETE); };
  struct Row {
    const char* name;
    int command;
    std::vector<Step> down;
    M mode;
    // A change made with the mouse, for OK to keep.
    std::function<void(DialogBase&)> change;
    // Then Delete on the row left pressed with Return: it disables itself.
    bool disabling;
    M after;  // the mode OK leads to
    std::function<bool(const CKerodinDoc&)> kept;
  };
  const std::vector<Step> toRoad = {
      {M::GroundLineList, IDC_CHANGE}, {M::GroundLineChange, IDC_GL_ROADS}, {M::RoadList, IDC_CHANGE}};
  const Row rows[] = {
      {"ground-line list", ID_EDIT_GROUND_LINES, {}, M::GroundLineList, deleteOne, false, M::Idle,
       [](const CKerodinDoc& doc) { return doc.m_committedModel.m_groundLines.size() == 1 && doc.IsModified(); }},
      {"ground-line list, after Delete disabled itself", ID_EDIT_GROUND_LINES, {}, M::GroundLineList, deleteOne, true,
       M::Idle,
       [](const CKerodinDoc& doc) { return doc.m_committedModel.m_groundLines.empty() && doc.IsModified(); }},
      {"building list", ID_EDIT_BUILDINGS, {}, M::BuildingList, deleteOne, false, M::Idle,
       [](const CKerodinDoc& doc) { return doc.m_committedModel.m_buildings.size() == 1 && doc.IsModified(); }},
      {"road list", ID_EDIT_GROUND_LINES, {{M::GroundLineList, IDC_CHANGE}, {M::GroundLineChange, IDC_GL_ROADS}},
       M::RoadList, deleteOne, false, M::GroundLineChange,
       [](const CKerodinDoc& doc) { return doc.m_workingModel.m_groundLines.at(0).m_roads.size() == 1; }},
      {"lane list, after Delete disabled itself", ID_EDIT_GROUND_LINES,
       {toRoad[0], toRoad[1], toRoad[2], {M::RoadChange, IDC_RD_LANES}}, M::LaneList, deleteOne, true,
       M::RoadChange,
       [](const CKerodinDoc& doc) { return doc.m_workingModel.m_groundLines.at(0).m_roads.at(0).m_lanes.empty(); }},
      {"tunnel editor's lining table", ID_EDIT_GROUND_LINES,
       {toRoad[0], toRoad[1], toRoad[2], {M::RoadChange, IDC_RD_TUNNELS}, {M::TunnelList, IDC_CHANGE, 1}},
       M::TunnelChange, [](DialogBase& d) { DialogDriver(d).SetText(IDC_MEMO, QStringLiteral("坑口付近")); }, false,
       M::TunnelList,
       [](const CKerodinDoc& doc) {
         return doc.m_workingModel.m_groundLines.at(0).m_roads.at(0).m_tunnels.at(1).m_strMemo == u"坑口付近";
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    AppSession s;
    StartWithDialogs(s);
    CKerodinDoc* doc = OpenScene(s, "return.krd", TwoOfEach());
    bool kept = false;
    DialogSteps steps(*doc);
    for (const Step& step : row.down) {
      steps.On(step.mode, [step](DialogBase& d) {
        if (auto* table = d.GetItem<ReportList>(IDC_LIST)) table->SelectRow(step.row);
        DialogDriver(d).Click(step.button);
      });
    }
    steps.On(row.mode, [&](DialogBase& dialog) {
      const QPointer<DialogBase> d = &dialog;
      d->activateWindow();
      ASSERT_TRUE(PumpUntil([&] { return d->isActiveWindow(); }));
      row.change(*d);
      if (row.disabling) {
        d->GetDlgItem(IDC_DELETE)->setFocus(Qt::TabFocusReason);
        Type(*d, Qt::Key_Return);
        ASSERT_FALSE(DialogDriver(*d).IsEnabled(IDC_DELETE));
        Type(*d, Qt::Key_Return);
        Pump();
        ASSERT_TRUE(d != nullptr && d->isVisible()) << "the Return right after Delete disabled itself pressed OK";
      } else {
        d->GetDlgItem(IDC_LIST)->setFocus(Qt::TabFocusReason);
      }
      ASSERT_EQ(DialogDriver(*d).FocusedId(), IDC_LIST);
      Type(*d, Qt::Key_Return);
      Pump();
      EXPECT_TRUE(d == nullptr || !d->isVisible()) << "Return in the table did not press OK";
      if (d != nullptr && d->isVisible()) DialogDriver(*d).Click(IDCANCEL);
      if (row.after == M::Idle) kept = row.kept(*doc);
    });
    if (row.after != M::Idle) {
      // Where OK led: the change is kept there; then back up, cancelling.
      steps.On(row.after, [&](DialogBase& d) {
        kept = row.kept(*doc);
        DialogDriver(d).Click(IDCANCEL);
      });
      for (auto step = row.down.rbegin(); step != row.down.rend(); ++step)
        if (step->mode != row.after) steps.On(step->mode, [](DialogBase& d) { DialogDriver(d).Click(IDCANCEL); });
    }
    EXPECT_TRUE(steps.Run([&] { s.RunCommand(row.command); }));
    EXPECT_TRUE(PumpUntil([&] { return doc->m_nEditMode == 0; }));
    EXPECT_TRUE(kept) << "what OK keeps was not kept";
  }
}

}  // namespace self_disabling

}  // namespace
