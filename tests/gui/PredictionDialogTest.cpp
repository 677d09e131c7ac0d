// The prediction dialog as a user meets it: opened by "予測...", its modes
// and the controls each offers, the point list, the grids, its refusals,
// and how it hands back: OK commits the whole working model, Cancel nothing,
// the start commits and hands over to the progress dialog.

#include <gtest/gtest.h>

#include <QPointer>
#include <QPushButton>
#include <memory>
#include <set>
#include <utility>

#include "EditingSupport.h"
#include "ViewTestSupport.h"
#include "app/CommandIds.h"
#include "app/ControlIds.h"
#include "app/DocDialog.h"
#include "app/EditDialogTable.h"
#include "app/MainFrm.h"
#include "dialogs/DialogPREdit.h"
#include "platform/qt/FrameworkIds.h"
#include "platform/qt/ReportList.h"

namespace {

// Integer forms of the two edit modes, because the document keeps its edit mode as a plain int and
// the tests compare it against these.
constexpr int kPrediction = static_cast<int>(EEditMode::PredictionEdit);
constexpr int kCalculating = static_cast<int>(EEditMode::Calculating);

// Prompt texts the tests expect. kNoPoints appears when several points are chosen with an empty
// list. kNoSources appears when the scene has a road but no lane. kHeights appears when the
// vertical grid's upper height is not above its lower one.
const CString kNoPoints = u"予測点がありません.";
const CString kNoSources = u"音源となる車線が設定されていないので予測計算できません.";
const CString kHeights = u"左側より高くしてください";

// What the progress dialog found when the document opened it.
struct HandOver {
  // Counts every ProgressStandIn built through the registered factory, so a zero proves that a
  // refused start opened no progress dialog.
  int created = 0;
  // Starts at -1 so that a record no dialog has written cannot be mistaken for Idle's 0.
  int mode = -1;
  double committedTemperature = 0;
  int committedMode = -1;
  // The prediction dialog had been taken down.
  bool predictionGone = false;
};

// Stands in for the progress dialog: notes the hand-over; its OK ends the
// calculation as the progress dialog does when its job has ended.
class ProgressStandIn : public CDocDialog {
 public:
  // Everything is noted in the constructor, at the moment the document builds the progress dialog.
  // The record therefore shows whether the model was already committed and the prediction dialog
  // already cleared from m_pDialog at that point, not later. The OK button gets the ctl_ plus id
  // name before BindControls, as in the other dialogs here, so a click on IDOK reaches OnOK.
  ProgressStandIn(CKerodinDoc& doc, QWidget* parent, HandOver& record) : CDocDialog(&doc, parent) {
    ++record.created;
    record.mode = doc.m_nEditMode;
    record.committedTemperature = doc.m_committedModel.m_dTemperature;
    record.committedMode = doc.m_committedModel.m_calcInfo.m_nMode;
    record.predictionGone = doc.m_pDialog == nullptr;
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("ctl_%1").arg(IDOK));
    BindControls();
  }

 protected:
  // The mode goes back to 0 before OnDialogFinished. The last test then expects Idle, a null
  // m_pDialog and the prediction command enabled again.
  void OnOK() override {
    m_pDoc->m_nEditMode = 0;
    m_pDoc->OnDialogFinished();
  }
};

// The record is shared between the test and the factory lambda, which holds its own copy of the
// pointer. It stays alive as long as the application keeps the registration, and every dialog
// built writes into this one record.
std::shared_ptr<HandOver> RegisterProgressStandIn(AppSession& s) {
  auto record = std::make_shared<HandOver>();
  s.App().m_editDialogs.Register(EEditMode::Calculating, [record](CKerodinDoc& doc, QWidget* parent) {
    return new ProgressStandIn(doc, parent, *record);
  });
  return record;
}

// A ground line with a road and the given lanes.
CRoadTrafficNoise SceneWithLanes(int lanes) {
  // A 100 m ground line along y = 30 with one road of default lanes. Zero lanes gives a road with
  // no source to compute. One or two lanes make a start possible.
  CRoadTrafficNoise model;
  CGroundLine& line = model.m_groundLines.emplace_back();
  line.m_polyline.m_points = {{0, 30, 0}, {100, 30, 0}};
  line.m_roads.emplace_back().m_lanes.resize(static_cast<std::size_t>(lanes));
  return model;
}

// Only the positions, so a comparison ignores every other field of a point.
std::vector<CVector3D> Positions(const std::vector<CPredictivePoint>& points) {
  std::vector<CVector3D> all;
  for (const CPredictivePoint& p : points) all.push_back(p.m_ptPosition);
  return all;
}

// A point with only its position set; all else keeps its default.
CPredictivePoint Point(double x, double y, double z) {
  CPredictivePoint p;
  p.m_ptPosition = {x, y, z};
  return p;
}

// "予測..." and the dialog it opened.
CDialogPREdit* OpenPrediction(AppSession& s, CKerodinDoc* doc) {
  // Null when the command did not run or the document's dialog is not a CDialogPREdit. Callers
  // ASSERT_NE on the result, so a failed open ends the test instead of being dereferenced.
  if (!s.RunCommand(ID_EDIT_PREDICTION)) return nullptr;
  return dynamic_cast<CDialogPREdit*>(doc->m_pDialog);
}

// Fields are written in the order given, before any button is clicked.
void SetTexts(DialogDriver& drive, const std::vector<std::pair<int, QString>>& texts) {
  for (const auto& [id, text] : texts) drive.SetText(id, text);
}

// The text of the prompt recorded last. Tests call ExpectMessageBox before the click that should
// raise the box, then read it here. Unanswered() later confirms each scripted answer was used.
CString PromptText(AppSession& s) { return LastPrompt(s.m_ui).text; }

TEST(PredictionDialog, RefusesAStartWithoutSourcesAndAListWithoutPoints) {
  AppSession s;
  StartWithDialogs(s);
  std::shared_ptr<HandOver> handOver = RegisterProgressStandIn(s);

  // Roads but no lane: nothing to compute. The focus stays where it was,
  // even with a listed point and "追加" to go to.
  CKerodinDoc* noLanes = OpenScene(s, "no-lanes.krd", SceneWithLanes(0));
  CDialogPREdit* dialog = OpenPrediction(s, noLanes);
  ASSERT_NE(dialog, nullptr);
  DialogDriver drive(*dialog);
  // A listed point is added in the several-points mode. The list check alone would pass, so the
  // refusal can only come from the missing lane. The focus then stays put instead of moving to the
  // add button.
  drive.Click(IDC_PR_MULTIPLE);
  drive.Click(IDC_ADD);
  dialog->GotoDlgCtrl(IDC_PR_TEMPERATURE);
  // Scripts the answer for the one box the start is expected to raise.
  s.m_ui.ExpectMessageBox(EMessageAnswer::Ok);
  drive.Click(IDC_PR_START);
  ScriptedUiPort::Prompt box = LastPrompt(s.m_ui);
  EXPECT_EQ(box.text, kNoSources);
  EXPECT_EQ(box.caption, u"入力チェック");
  EXPECT_EQ(box.icon, EMessageIcon::Information);
  EXPECT_EQ(drive.FocusedId(), IDC_PR_TEMPERATURE);
  // A refused start leaves the dialog open in the prediction mode.
  EXPECT_EQ(noLanes->m_nEditMode, kPrediction);
  EXPECT_EQ(noLanes->m_pDialog, dialog);
  drive.Click(IDCANCEL);
  Pump();

  // "複数" without a listed point: neither the start nor OK.
  CKerodinDoc* doc = OpenScene(s, "lane.krd", SceneWithLanes(1));
  dialog = OpenPrediction(s, doc);
  ASSERT_NE(dialog, nullptr);
  DialogDriver list(*dialog);
  list.Click(IDC_PR_MULTIPLE);
  // The start and OK are refused alike. The focus is moved to the temperature first, so finding it
  // on the add button shows that the refusal moved it.
  for (int id : {IDC_PR_START, IDOK}) {
    dialog->GotoDlgCtrl(IDC_PR_TEMPERATURE);
    s.m_ui.ExpectMessageBox(EMessageAnswer::Ok);
    list.Click(id);
    EXPECT_EQ(PromptText(s), kNoPoints) << id;
    EXPECT_EQ(list.FocusedId(), IDC_ADD) << id;
    EXPECT_EQ(doc->m_nEditMode, kPrediction) << id;
    EXPECT_EQ(doc->m_pDialog, dialog) << id;
  }
  // A progress factory is registered, so a zero here shows that neither refused click got as far
  // as the hand-over.
  EXPECT_EQ(handOver->created, 0);
  EXPECT_EQ(doc->m_committedModel.m_calcInfo.m_nMode, EPredictionMode::Single) << "nothing committed";

  // One point needs no list.
  list.Click(IDC_PR_SINGLE);
  list.Click(IDOK);
  Pump();
  EXPECT_EQ(doc->m_nEditMode, 0);
  EXPECT_EQ(doc->m_pDialog, nullptr);
  // Three boxes were scripted and all three were raised.
  EXPECT_EQ(s.m_ui.Unanswered(), 0u);
}

TEST(PredictionDialog, CancelKeepsTheCommittedModel) {
  AppSession s;
  StartWithDialogs(s);
  CKerodinDoc* doc = OpenScene(s, "scene.krd");
  CDialogPREdit* dialog = OpenPrediction(s, doc);
  ASSERT_NE(dialog, nullptr);
  DialogDriver drive(*dialog);
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("予測"));
  // While the dialog is open the prediction group's entry mode is the prediction mode; Cancel
  // resets it to 0 below.
  EXPECT_EQ(doc->m_predictionGroup.m_nEntryMode, kPrediction);
  dialog->activateWindow();
  // The status-bar text is checked only once the dialog has become the active window.
  PumpUntil([&] { return dialog->isActiveWindow(); });
  EXPECT_EQ(s.Frame().GetMessageText(), u"[予測点編集]");
  EXPECT_EQ(drive.Text(IDC_PR_TEMPERATURE), QStringLiteral("20"));

  drive.SetText(IDC_PR_TEMPERATURE, QStringLiteral("30"));
  // Apply writes only into the working model; the committed temperature stays 20 until OK.
  drive.Click(IDC_APPLY);
  EXPECT_EQ(doc->m_workingModel.m_dTemperature, 30);
  QPointer<CDialogPREdit> gone(dialog);
  drive.Click(IDCANCEL);
  Pump();
  EXPECT_TRUE(gone.isNull());
  // After Cancel the committed model, the modified flag and the path name are as they were when
  // the scene was opened.
  EXPECT_EQ(doc->m_committedModel.m_dTemperature, 20);
  EXPECT_EQ(doc->m_nEditMode, 0);
  EXPECT_FALSE(doc->IsModified());
  EXPECT_FALSE(doc->GetPathName().empty());
  EXPECT_EQ(doc->m_predictionGroup.m_nEntryMode, 0);
  EXPECT_FALSE(doc->m_predictionGroup.HasTarget());

  // Opened again, it shows the committed temperature.
  dialog = OpenPrediction(s, doc);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(DialogDriver(*dialog).Text(IDC_PR_TEMPERATURE), QStringLiteral("20"));
  DialogDriver(*dialog).Click(IDCANCEL);
  Pump();
}

TEST(PredictionDialog, OkCommitsTheWholeWorkingModel) {
  AppSession s;
  StartWithDialogs(s);
  CKerodinDoc* doc = OpenScene(s, "scene.krd", SceneWithLanes(1));
  ASSERT_FALSE(doc->IsModified());
  CDialogPREdit* dialog = OpenPrediction(s, doc);
  ASSERT_NE(dialog, nullptr);
  DialogDriver drive(*dialog);
  // Every field the OK path stores is given a value distinct from its default, so each assertion
  // below can only pass if that field was committed.
  SetTexts(drive, {{IDC_POINT_X, "12.5"},
                   {IDC_POINT_Y, "-7.25"},
                   {IDC_PR_Z, "1.2"},
                   {IDC_MEMO, "交差点"},
                   {IDC_PR_DIV_V, "4"},
                   {IDC_PR_DIV_H, "5"},
                   {IDC_PR_HEIGHT_FROM, "1.2"},
                   {IDC_PR_HEIGHT_TO, "4.5"},
                   {IDC_LINE_X1, "1"},
                   {IDC_LINE_Y1, "2"},
                   {IDC_LINE_X2, "3"},
                   {IDC_LINE_Y2, "4"},
                   {IDC_PR_TIME_STEP, "0.25"},
                   {IDC_PR_TARGET_TIME, "7200"},
                   {IDC_PR_TEMPERATURE, "30"},
                   {IDC_PR_HUMIDITY, "80"},
                   {IDC_PR_EFFECTIVE_DISTANCE, "250"},
                   {IDC_PR_OBSTACLE_RECT, "20"},
                   {IDC_PR_GROUND_RECT, "25"},
                   {IDC_PR_TOUCH_DISTANCE, "0.1"}});
  // Detailed buildings on, several points chosen, and the X, Y and Z fields added as one listed
  // point.
  drive.Click(IDC_PR_DETAILED);
  drive.Click(IDC_PR_MULTIPLE);
  drive.Click(IDC_ADD);
  // Add changes only the working model's list.
  EXPECT_TRUE(doc->m_committedModel.m_calcInfo.m_points.empty()) << "nothing committed before OK";
  drive.Click(IDOK);
  Pump();

  EXPECT_EQ(doc->m_nEditMode, 0);
  EXPECT_EQ(doc->m_pDialog, nullptr);
  EXPECT_TRUE(doc->IsModified());
  // OK clears the path name as well as marking the document modified.
  EXPECT_TRUE(doc->GetPathName().empty()) << "the next Save asks for a name";
  EXPECT_EQ(doc->m_predictionGroup.m_nEntryMode, 0);
  // Closing also clears the group's selection (-1) and target.
  EXPECT_EQ(doc->m_predictionGroup.m_nSelIndex, -1);
  EXPECT_FALSE(doc->m_predictionGroup.HasTarget());

  const CRoadTrafficNoise& m = doc->m_committedModel;
  const CCalcInfo& c = m.m_calcInfo;
  EXPECT_EQ(c.m_nMode, EPredictionMode::Multiple);
  // The single point takes the X, Y and Z fields too, although the stored mode is several points.
  EXPECT_EQ(c.m_point.m_ptPosition, CVector3D(12.5, -7.25, 1.2));
  ASSERT_EQ(c.m_points.size(), 1u);
  EXPECT_EQ(c.m_points[0].m_ptPosition, CVector3D(12.5, -7.25, 1.2));
  EXPECT_EQ(c.m_strMemo, u"交差点");
  EXPECT_EQ(c.m_nDivV, 4);
  EXPECT_EQ(c.m_nDivH, 5);
  EXPECT_EQ(c.m_dHeightFrom, 1.2);
  EXPECT_EQ(c.m_dHeightTo, 4.5);
  EXPECT_EQ(c.m_dLineX1, 1);
  EXPECT_EQ(c.m_dLineY1, 2);
  EXPECT_EQ(c.m_dLineX2, 3);
  EXPECT_EQ(c.m_dLineY2, 4);
  EXPECT_EQ(m.m_dTimeStep, 0.25);
  EXPECT_EQ(m.m_dTargetTime, 7200);
  EXPECT_EQ(m.m_dTemperature, 30);
  EXPECT_EQ(m.m_dHumidity, 80);
  EXPECT_EQ(m.m_dEffectiveDistance, 250);
  // Set by the click on the detailed radio button, stored as 1.
  EXPECT_EQ(m.m_bDetailedBuildings, 1);
  EXPECT_EQ(m.m_dObstacleRectWidth, 20);
  EXPECT_EQ(m.m_dGroundRectWidth, 25);
  EXPECT_EQ(m.m_dTouchDistance, 0.1);
  // The rest of the working model came along: the scene it was copied from.
  ASSERT_EQ(m.m_groundLines.size(), 1u);
  EXPECT_EQ(m.m_groundLines[0].m_roads.at(0).m_lanes.size(), 1u);
}

TEST(PredictionDialog, EachModeOffersItsControls) {
  AppSession s;
  StartWithDialogs(s);
  CRoadTrafficNoise model;
  // Two stored points, so that change and delete have something to act on in the list mode.
  model.m_calcInfo.m_points = {Point(1, 1, 1), Point(2, 2, 2)};
  CKerodinDoc* doc = OpenScene(s, "scene.krd", model);
  HintSpy spy(*doc);
  CDialogPREdit* dialog = OpenPrediction(s, doc);
  ASSERT_NE(dialog, nullptr);
  DialogDriver drive(*dialog);

  // The controls whose enabled state each step compares; the mode radios themselves are left out.
  const std::vector<int> controls = {IDC_POINT_X,        IDC_POINT_Y,      IDC_PR_Z,     IDC_ADD,     IDC_CHANGE,
                                     IDC_PR_DELETE,      IDC_PR_DELETE_ALL, IDC_LIST,    IDC_PR_DIV_V, IDC_PR_DIV_H,
                                     IDC_PR_HEIGHT_FROM, IDC_PR_HEIGHT_TO, IDC_LINE_X1, IDC_LINE_Y1, IDC_LINE_X2,
                                     IDC_LINE_Y2};
  const std::set<int> xyz = {IDC_POINT_X, IDC_POINT_Y, IDC_PR_Z};
  // X, Y and Z are enabled in every mode; with() adds a mode's own controls to them.
  const auto with = [&](std::initializer_list<int> more) {
    std::set<int> ids = xyz;
    ids.insert(more);
    return ids;
  };
  const auto enabled = [&] {
    std::set<int> ids;
    for (int id : controls)
      if (drive.IsEnabled(id)) ids.insert(id);
    return ids;
  };
  struct Step {
    const char* name;
    // Zero means no click: the state the dialog opened in.
    int radio;  // 0: as opened
    int mode;   // stored afterwards
    std::set<int> enabled;
  };
  const std::set<int> list = with({IDC_ADD, IDC_LIST, IDC_CHANGE, IDC_PR_DELETE, IDC_PR_DELETE_ALL});
  const Step steps[] = {
      {"opened in one point", 0, EPredictionMode::Single, xyz},
      {"several points", IDC_PR_MULTIPLE, EPredictionMode::Multiple, list},
      {"horizontal grid", IDC_PR_HORIZONTAL_GRID, EPredictionMode::HorizontalGrid,
       with({IDC_PR_DIV_V, IDC_PR_DIV_H, IDC_PR_HEIGHT_FROM})},
      {"vertical grid", IDC_PR_VERTICAL_GRID, EPredictionMode::VerticalGrid,
       with({IDC_PR_DIV_V, IDC_PR_DIV_H, IDC_PR_HEIGHT_FROM, IDC_PR_HEIGHT_TO, IDC_LINE_X1, IDC_LINE_Y1, IDC_LINE_X2,
             IDC_LINE_Y2})},
      {"one point", IDC_PR_SINGLE, EPredictionMode::Single, xyz},
      {"several points again", IDC_PR_MULTIPLE, EPredictionMode::Multiple, list},
  };
  // Each radio click must send RedrawOverlay as its first hint, set the mode in the working model
  // at once and enable exactly the step's controls.
  for (const Step& step : steps) {
    spy.m_hints.clear();
    if (step.radio != 0) {
      drive.Click(step.radio);
      ASSERT_FALSE(spy.m_hints.empty()) << step.name;
      EXPECT_EQ(spy.m_hints.front(), static_cast<int>(EUpdateHint::RedrawOverlay)) << step.name;
    }
    EXPECT_EQ(enabled(), step.enabled) << step.name;
    EXPECT_EQ(doc->m_workingModel.m_calcInfo.m_nMode, step.mode) << step.name;
  }
  // An empty list leaves nothing to change or delete.
  drive.Click(IDC_PR_DELETE_ALL);
  EXPECT_EQ(enabled(), with({IDC_ADD, IDC_LIST}));
  // A trip through the horizontal grid and back keeps them off, because the enabling follows the
  // empty list.
  drive.Click(IDC_PR_HORIZONTAL_GRID);
  drive.Click(IDC_PR_MULTIPLE);
  EXPECT_EQ(enabled(), with({IDC_ADD, IDC_LIST}));
  drive.Click(IDCANCEL);
  Pump();
}

// The dialog opens with the focus on the checked mode, the first of its
// tab stops being the group of modes.
TEST(PredictionDialog, OpensWithTheFocusOnItsMode) {
  // A fresh session per stored mode, so each dialog opens on an unused document; SCOPED_TRACE
  // names the mode in any failure.
  for (const auto& [mode, radio] : {std::pair{EPredictionMode::Single, IDC_PR_SINGLE},
                                    std::pair{EPredictionMode::Multiple, IDC_PR_MULTIPLE},
                                    std::pair{EPredictionMode::HorizontalGrid, IDC_PR_HORIZONTAL_GRID},
                                    std::pair{EPredictionMode::VerticalGrid, IDC_PR_VERTICAL_GRID}}) {
    SCOPED_TRACE(mode);
    AppSession s;
    StartWithDialogs(s);
    CRoadTrafficNoise model;
    model.m_calcInfo.m_nMode = mode;
    CKerodinDoc* doc = OpenScene(s, "scene.krd", model);
    CDialogPREdit* dialog = OpenPrediction(s, doc);
    ASSERT_NE(dialog, nullptr);
    // The focus is checked after the event loop has run, when the opened dialog has settled it.
    Pump();
    DialogDriver drive(*dialog);
    EXPECT_TRUE(drive.IsChecked(radio));
    EXPECT_EQ(drive.FocusedId(), radio);
    drive.Click(IDCANCEL);
    Pump();
  }
}

TEST(PredictionDialog, OpeningWithValuesOutOfTheirLimits) {
  AppSession s;
  StartWithDialogs(s);
  // A stored file may hold what the dialog refuses.
  CRoadTrafficNoise model;
  // 60 is outside the -50 to 50 the dialog accepts; the box is scripted before the open because
  // the open raises it.
  model.m_dTemperature = 60;
  CKerodinDoc* doc = OpenScene(s, "scene.krd", model);
  s.m_ui.ExpectMessageBox(EMessageAnswer::Ok);
  CDialogPREdit* dialog = OpenPrediction(s, doc);
  ASSERT_NE(dialog, nullptr);
  DialogDriver drive(*dialog);
  EXPECT_EQ(PromptText(s), u"-50 から 50 までの数字を入力してください。");
  EXPECT_EQ(drive.FocusedId(), IDC_PR_TEMPERATURE);
  // The dialog shows the stored mode with its controls nonetheless: a
  // click in the view adds no hidden point to the list.
  EXPECT_TRUE(drive.IsChecked(IDC_PR_SINGLE));
  // Even after the refused value the single-point mode's controls are set: the list and grid
  // controls are off, and X is on.
  for (int id : {IDC_ADD, IDC_LIST, IDC_PR_DIV_V, IDC_PR_HEIGHT_TO, IDC_LINE_X1}) EXPECT_FALSE(drive.IsEnabled(id)) << id;
  EXPECT_TRUE(drive.IsEnabled(IDC_POINT_X));
  // Corrected, it commits.
  drive.SetText(IDC_PR_TEMPERATURE, QStringLiteral("30"));
  drive.Click(IDOK);
  Pump();
  EXPECT_EQ(doc->m_committedModel.m_dTemperature, 30);
  EXPECT_EQ(s.m_ui.Unanswered(), 0u);
}

TEST(PredictionDialog, ThePointList) {
  AppSession s;
  StartWithDialogs(s);
  CRoadTrafficNoise model;
  model.m_calcInfo.m_nMode = EPredictionMode::Multiple;
  model.m_calcInfo.m_points = {Point(1, 1, 1), Point(2, 2, 2)};
  CKerodinDoc* doc = OpenScene(s, "scene.krd", model);
  HintSpy spy(*doc);
  CDialogPREdit* dialog = OpenPrediction(s, doc);
  ASSERT_NE(dialog, nullptr);
  DialogDriver drive(*dialog);
  ReportList& list = *dialog->GetItem<ReportList>(IDC_LIST);
  const std::vector<CPredictivePoint>& points = doc->m_workingModel.m_calcInfo.m_points;
  const auto row = [&](int r) {
    return std::vector<CString>{list.GetItemText(r, 0), list.GetItemText(r, 1), list.GetItemText(r, 2)};
  };

  // It opens on the last point.
  ASSERT_EQ(list.rowCount(), 2);
  // The list opens with the last of the two points selected.
  EXPECT_EQ(list.GetSelectedRow(), 1);
  // Cells show three decimals.
  EXPECT_EQ(row(0), (std::vector<CString>{u"1.000", u"1.000", u"1.000"}));

  // Add: the point of X, Y and Z, selected.
  SetTexts(drive, {{IDC_POINT_X, "3"}, {IDC_POINT_Y, "4.25"}, {IDC_PR_Z, "-5"}});
  // Add appends the fields' point and selects it, and the document's selection index follows: 2
  // for the third row.
  drive.Click(IDC_ADD);
  ASSERT_EQ(list.rowCount(), 3);
  EXPECT_EQ(row(2), (std::vector<CString>{u"3.000", u"4.250", u"-5.000"}));
  EXPECT_EQ(list.GetSelectedRow(), 2);
  EXPECT_EQ(doc->m_predictionGroup.m_nSelIndex, 2);
  // A field that is no number adds nothing.
  drive.SetText(IDC_POINT_X, QStringLiteral("x"));
  s.m_ui.ExpectMessageBox(EMessageAnswer::Ok);
  drive.Click(IDC_ADD);
  EXPECT_EQ(PromptText(s), u"数字を入力してください。");
  EXPECT_EQ(drive.FocusedId(), IDC_POINT_X);
  EXPECT_EQ(points.size(), 3u);

  // Change: the selected point takes X, Y and Z.
  list.SelectRow(0);
  EXPECT_EQ(doc->m_predictionGroup.m_nSelIndex, 0);
  drive.SetText(IDC_POINT_X, QStringLiteral("9"));
  drive.Click(IDC_CHANGE);
  EXPECT_EQ(Positions(points), (std::vector<CVector3D>{{9, 4.25, -5}, {2, 2, 2}, {3, 4.25, -5}}));
  EXPECT_EQ(list.GetSelectedRow(), 0);

  // Delete: the point that followed takes the selection; after the last
  // one, the new last one.
  spy.m_hints.clear();
  // Deleting row 0 moves the old row 1 up into row 0, and it keeps the selection. Deleting the
  // last row then selects the new last one, row 0 again.
  drive.Click(IDC_PR_DELETE);
  EXPECT_EQ(Positions(points), (std::vector<CVector3D>{{2, 2, 2}, {3, 4.25, -5}}));
  EXPECT_EQ(list.GetSelectedRow(), 0);
  EXPECT_EQ(row(0), (std::vector<CString>{u"2.000", u"2.000", u"2.000"}));
  EXPECT_EQ(doc->m_predictionGroup.m_nSelIndex, 0);
  ASSERT_FALSE(spy.m_hints.empty());
  EXPECT_EQ(spy.m_hints.back(), static_cast<int>(EUpdateHint::RedrawOverlay));
  list.SelectRow(1);
  drive.Click(IDC_PR_DELETE);
  EXPECT_EQ(Positions(points), (std::vector<CVector3D>{{2, 2, 2}}));
  EXPECT_EQ(list.GetSelectedRow(), 0);
  EXPECT_EQ(doc->m_predictionGroup.m_nSelIndex, 0);

  // Delete all, without asking.
  list.SelectRow(0);
  // No box is scripted here: delete all asks nothing, and Unanswered() below stays 0.
  drive.Click(IDC_PR_DELETE_ALL);
  EXPECT_TRUE(points.empty());
  EXPECT_EQ(list.rowCount(), 0);
  EXPECT_EQ(doc->m_predictionGroup.m_nSelIndex, -1);
  for (int id : {IDC_CHANGE, IDC_PR_DELETE, IDC_PR_DELETE_ALL}) EXPECT_FALSE(drive.IsEnabled(id)) << id;
  // Only the working model's list was emptied; the committed one still has its two points.
  EXPECT_TRUE(doc->m_committedModel.m_calcInfo.m_points.size() == 2u) << "the list is the working model's";
  EXPECT_EQ(s.m_ui.Unanswered(), 0u);
  drive.Click(IDCANCEL);
  Pump();
}

TEST(PredictionDialog, AClickInTheViewAddsAPointOnlyToTheList) {
  AppSession s;
  StartWithDialogs(s);
  CRoadTrafficNoise model;
  model.m_calcInfo.m_nMode = EPredictionMode::Multiple;
  CKerodinDoc* doc = OpenScene(s, "scene.krd", model);
  CKerodinView* view = doc->GetKerodinViews().at(0);
  CDialogPREdit* dialog = OpenPrediction(s, doc);
  ASSERT_NE(dialog, nullptr);
  DialogDriver drive(*dialog);
  drive.SetText(IDC_PR_Z, QStringLiteral("1.2"));
  // 5 pixels a metre, y up from the image's bottom at row 300.
  Click(view, Qt::LeftButton, {150, 160});
  Pump();
  const std::vector<CPredictivePoint>& points = doc->m_workingModel.m_calcInfo.m_points;
  ASSERT_EQ(points.size(), 1u);
  // Z comes from the field set before the click, not from the view.
  EXPECT_EQ(points[0].m_ptPosition, CVector3D(30, 28, 1.2));

  // In a grid mode "追加" is off: the click only writes X and Y.
  drive.Click(IDC_PR_HORIZONTAL_GRID);
  Click(view, Qt::LeftButton, {250, 140});
  Pump();
  EXPECT_EQ(drive.Text(IDC_POINT_X), QStringLiteral("50.000"));
  EXPECT_EQ(drive.Text(IDC_POINT_Y), QStringLiteral("32.000"));
  EXPECT_EQ(points.size(), 1u);
  drive.Click(IDCANCEL);
  Pump();
}

TEST(PredictionDialog, VerticalGridAndItsChecks) {
  AppSession s;
  StartWithDialogs(s);
  // No ground line: flat ground at height 0.
  CKerodinDoc* doc = OpenScene(s, "scene.krd");
  CDialogPREdit* dialog = OpenPrediction(s, doc);
  ASSERT_NE(dialog, nullptr);
  DialogDriver drive(*dialog);
  const CCalcInfo& setup = doc->m_workingModel.m_calcInfo;

  // (0, 0) to (10, 0), 2 divisions along it, 3 upwards, 1.5 m to 3.0 m.
  SetTexts(drive, {{IDC_LINE_X1, "0"},
                   {IDC_LINE_Y1, "0"},
                   {IDC_LINE_X2, "10"},
                   {IDC_LINE_Y2, "0"},
                   {IDC_PR_DIV_H, "2"},
                   {IDC_PR_DIV_V, "3"},
                   {IDC_PR_HEIGHT_FROM, "1.5"},
                   {IDC_PR_HEIGHT_TO, "3.0"}});
  // Two divisions along the 10 m line give x = 0, 5 and 10. Three divisions from 1.5 to 3.0 give
  // steps of 0.5, so four heights. That makes 3 x 4 = 12 points, column by column, on ground at
  // height 0.
  drive.Click(IDC_PR_VERTICAL_GRID);
  EXPECT_EQ(setup.m_nMode, EPredictionMode::VerticalGrid);
  EXPECT_EQ(Positions(setup.m_gridPoints), (std::vector<CVector3D>{{0, 0, 1.5}, {0, 0, 2.0}, {0, 0, 2.5}, {0, 0, 3.0},
                                             {5, 0, 1.5}, {5, 0, 2.0}, {5, 0, 2.5}, {5, 0, 3.0},
                                             {10, 0, 1.5}, {10, 0, 2.0}, {10, 0, 2.5}, {10, 0, 3.0}}));

  // Switching to it with heights 3 and 2 is accepted: the apply that
  // switches does not check them.
  drive.Click(IDC_PR_SINGLE);
  SetTexts(drive, {{IDC_PR_HEIGHT_FROM, "3"}, {IDC_PR_HEIGHT_TO, "2"}, {IDC_PR_DIV_V, "2"}});
  // The apply that switches into the vertical grid does not check the heights. Two divisions from
  // 3 to 2 give heights 3, 2.5 and 2 at each of 3 stations, 9 points, and no box.
  drive.Click(IDC_PR_VERTICAL_GRID);
  EXPECT_EQ(setup.m_nMode, EPredictionMode::VerticalGrid);
  ASSERT_EQ(setup.m_gridPoints.size(), 9u);
  EXPECT_EQ(setup.m_gridPoints[0].m_ptPosition.z, 3.0);
  EXPECT_EQ(setup.m_gridPoints[1].m_ptPosition.z, 2.5);
  EXPECT_EQ(setup.m_gridPoints[2].m_ptPosition.z, 2.0);
  EXPECT_EQ(s.m_ui.Prompts().size(), 0u);

  // Every later apply in that mode checks them: Apply, OK, and the switch
  // away, which leaves the vertical grid chosen. Nothing is written.
  drive.SetText(IDC_PR_TEMPERATURE, QStringLiteral("33"));
  // Each later apply in the vertical grid is refused on the heights. The focus goes to the upper
  // height, the mode stays, the dialog stays open, and the temperature of 33 is not written.
  for (int id : {IDC_APPLY, IDOK, IDC_PR_SINGLE}) {
    dialog->GotoDlgCtrl(IDC_PR_TEMPERATURE);
    s.m_ui.ExpectMessageBox(EMessageAnswer::Ok);
    drive.Click(id);
    const ScriptedUiPort::Prompt box = LastPrompt(s.m_ui);
    EXPECT_EQ(box.text, kHeights) << id;
    EXPECT_EQ(box.caption, u"入力チェック") << id;
    EXPECT_EQ(drive.FocusedId(), IDC_PR_HEIGHT_TO) << id;
    EXPECT_EQ(setup.m_nMode, EPredictionMode::VerticalGrid) << id;
    EXPECT_EQ(doc->m_pDialog, dialog) << id;
  }
  EXPECT_TRUE(drive.IsChecked(IDC_PR_VERTICAL_GRID)) << "the refused switch shows the mode that stays";
  EXPECT_FALSE(drive.IsChecked(IDC_PR_SINGLE));
  EXPECT_TRUE(drive.IsEnabled(IDC_PR_HEIGHT_TO));
  EXPECT_EQ(doc->m_workingModel.m_dTemperature, 20) << "nothing written by a refused apply";

  // A base line of one point.
  SetTexts(drive, {{IDC_PR_HEIGHT_TO, "4"}, {IDC_LINE_X2, "0"}});
  s.m_ui.ExpectMessageBox(EMessageAnswer::Ok);
  drive.Click(IDC_APPLY);
  EXPECT_EQ(PromptText(s), u"鉛直格子状の水平直線の開始点と終了点が等しいです");
  EXPECT_EQ(drive.FocusedId(), IDC_LINE_X2);

  // Corrected, the switch back goes through.
  drive.SetText(IDC_LINE_X2, QStringLiteral("10"));
  // With a 10 m line and 4 above 3, the switch to one point is accepted and the grid's height
  // control goes off.
  drive.Click(IDC_PR_SINGLE);
  EXPECT_EQ(setup.m_nMode, EPredictionMode::Single);
  EXPECT_FALSE(drive.IsEnabled(IDC_PR_HEIGHT_TO));
  EXPECT_EQ(s.m_ui.Unanswered(), 0u);
  drive.Click(IDCANCEL);
  Pump();
}

TEST(PredictionDialog, HorizontalGridComesFromTheActiveView) {
  AppSession s;
  StartWithDialogs(s);
  CRoadTrafficNoise model;
  model.m_calcInfo.m_nMode = EPredictionMode::HorizontalGrid;
  model.m_calcInfo.m_nDivH = 1;
  model.m_calcInfo.m_nDivV = 1;
  model.m_calcInfo.m_dHeightFrom = 1.5;
  CKerodinDoc* doc = OpenScene(s, "scene.krd", model);
  CKerodinView* view = doc->GetKerodinViews().at(0);
  // The horizontal grid is made from the active view's image, so one is set before opening.
  doc->m_pActiveView = view;
  CDialogPREdit* dialog = OpenPrediction(s, doc);
  ASSERT_NE(dialog, nullptr);
  DialogDriver drive(*dialog);
  const CCalcInfo& setup = doc->m_workingModel.m_calcInfo;
  // Opening regenerates it: the corners of the 100 m x 60 m image, column
  // by column from the lower left.
  const std::vector<CVector3D> corners = {{0, 0, 1.5}, {0, 60, 1.5}, {100, 0, 1.5}, {100, 60, 1.5}};
  EXPECT_EQ(Positions(setup.m_gridPoints), corners);

  // Without an active view the stored grid stays.
  doc->m_pActiveView = nullptr;
  SetTexts(drive, {{IDC_PR_DIV_H, "2"}, {IDC_PR_DIV_V, "2"}});
  drive.Click(IDC_APPLY);
  EXPECT_EQ(setup.m_nDivH, 2);
  EXPECT_EQ(Positions(setup.m_gridPoints), corners);

  // With one, the next apply makes the new grid.
  doc->m_pActiveView = view;
  // With the view back, two divisions each way give 3 x 3 = 9 points.
  drive.Click(IDC_APPLY);
  EXPECT_EQ(setup.m_gridPoints.size(), 9u);
  drive.Click(IDCANCEL);
  Pump();
}

TEST(PredictionDialog, TheStartCommitsAndHandsOverToTheProgressDialog) {
  AppSession s;
  s.Start();
  // Without a progress dialog nothing can be started.
  s.App().m_editDialogs.Register(EEditMode::PredictionEdit,
                                 [](CKerodinDoc& doc, QWidget* parent) { return new CDialogPREdit(doc, parent); });
  CKerodinDoc* doc = OpenScene(s, "scene.krd", SceneWithLanes(2));
  CDialogPREdit* dialog = OpenPrediction(s, doc);
  ASSERT_NE(dialog, nullptr);
  EXPECT_FALSE(DialogDriver(*dialog).IsEnabled(IDC_PR_START));
  DialogDriver(*dialog).Click(IDCANCEL);
  Pump();

  std::shared_ptr<HandOver> handOver = RegisterProgressStandIn(s);
  dialog = OpenPrediction(s, doc);
  ASSERT_NE(dialog, nullptr);
  DialogDriver drive(*dialog);
  EXPECT_TRUE(drive.IsEnabled(IDC_PR_START));
  // A field out of its limits stops the start.
  drive.SetText(IDC_PR_TEMPERATURE, QStringLiteral("51"));
  s.m_ui.ExpectMessageBox(EMessageAnswer::Ok);
  drive.Click(IDC_PR_START);
  EXPECT_EQ(PromptText(s), u"-50 から 50 までの数字を入力してください。");
  EXPECT_EQ(doc->m_nEditMode, kPrediction);
  EXPECT_EQ(handOver->created, 0);

  drive.SetText(IDC_PR_TEMPERATURE, QStringLiteral("25"));
  // Several points with one listed, so the start passes the list check.
  drive.Click(IDC_PR_MULTIPLE);
  drive.Click(IDC_ADD);
  QPointer<CDialogPREdit> gone(dialog);
  // The start takes the prediction dialog down and enters the calculating mode. ProgressStandIn is
  // built once and records the committed values of 25 and several points, which were already
  // stored when it was built.
  drive.Click(IDC_PR_START);
  Pump();
  EXPECT_TRUE(gone.isNull());
  EXPECT_EQ(doc->m_nEditMode, kCalculating);
  EXPECT_EQ(handOver->created, 1);
  EXPECT_EQ(handOver->mode, kCalculating);
  EXPECT_TRUE(handOver->predictionGone);
  EXPECT_EQ(handOver->committedTemperature, 25) << "committed before the progress dialog opens";
  EXPECT_EQ(handOver->committedMode, EPredictionMode::Multiple);
  EXPECT_EQ(doc->m_committedModel.m_calcInfo.m_points.size(), 1u);
  EXPECT_TRUE(doc->IsModified());
  // Like OK, the start marks the document modified and clears its path name.
  EXPECT_TRUE(doc->GetPathName().empty());
  EXPECT_EQ(doc->m_predictionGroup.m_nEntryMode, 0);
  EXPECT_FALSE(doc->m_predictionGroup.HasTarget());
  ASSERT_NE(doc->m_pDialog, nullptr);
  EXPECT_NE(dynamic_cast<ProgressStandIn*>(doc->m_pDialog), nullptr);
  // The prediction command stays disabled while the calculation runs.
  EXPECT_FALSE(s.IsCommandEnabled(ID_EDIT_PREDICTION));

  // The calculation ends: back to Idle.
  DialogDriver(*doc->m_pDialog).Click(IDOK);
  Pump();
  EXPECT_EQ(doc->m_nEditMode, 0);
  EXPECT_EQ(doc->m_pDialog, nullptr);
  EXPECT_TRUE(s.IsCommandEnabled(ID_EDIT_PREDICTION));
  EXPECT_EQ(s.m_ui.Unanswered(), 0u);
}

}  // namespace
