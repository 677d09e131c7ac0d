// The building dialogs as a user meets them: the list from the Edit menu, a
// building added in the editor with its input checks, and the commit.

#include <gtest/gtest.h>

#include <QCursor>
#include <QPointer>

#include "EditingSupport.h"
#include "ViewTestSupport.h"
#include "app/CommandIds.h"
#include "app/ControlIds.h"
#include "app/KerodinView.h"
#include "app/MainFrm.h"
#include "dialogs/DialogBL.h"
#include "platform/qt/FrameworkIds.h"
#include "platform/qt/ReportList.h"

namespace {

// The document keeps its edit mode as a plain int, so the two list and add modes are cast once
// here and compared with m_nEditMode.
constexpr int kBuildingList = static_cast<int>(EEditMode::BuildingList);
constexpr int kBuildingAdd = static_cast<int>(EEditMode::BuildingAdd);

// The status line of the main frame, which shows a bracketed label for the active editing dialog
// and is compared with those labels below.
CString StatusText(AppSession& s) { return s.Frame().GetMessageText(); }

CKerodinView* ViewOf(CKerodinDoc* doc) { return doc->GetKerodinViews().at(0); }

// The whole path of an addition: the list opens, Add opens the editor, OK is refused twice by
// input checks, then the editor's OK returns to the list and only the list's OK commits.
TEST(BuildingDialogs, AddABuildingAndCommitIt) {
  AppSession s;
  StartWithDialogs(s);
  CKerodinDoc* doc = OpenScene(s, "scene.krd");
  ASSERT_NE(doc, nullptr);
  // Records the update hints the document sends; it is cleared before the final OK so its last
  // hint is the one the commit sent.
  HintSpy spy(*doc);
  ASSERT_TRUE(s.IsCommandEnabled(ID_EDIT_BUILDINGS));

  // The list opens empty: nothing to change, delete or move.
  WhenModal([&](QWidget* modal) {
    // This handler is set before the command that shows the modal list, so it runs on the list
    // while it is up and ends by clicking Add.
    DialogBase& list = AsDialog(modal);
    DialogDriver drive(list);
    EXPECT_EQ(list.windowTitle(), QStringLiteral("建物情報一覧"));
    EXPECT_EQ(doc->m_nEditMode, kBuildingList);
    // The status text is checked only after the list has become the active window.
    EXPECT_TRUE(PumpUntil([&] { return list.isActiveWindow(); }));
    EXPECT_EQ(StatusText(s), u"[建物リスト]");
    EXPECT_EQ(list.GetItem<ReportList>(IDC_LIST)->rowCount(), 0);
    for (int id : {IDC_CHANGE, IDC_DELETE, IDC_UP, IDC_DOWN}) EXPECT_FALSE(drive.IsEnabled(id)) << id;
    EXPECT_TRUE(drive.IsEnabled(IDC_ADD));
    // A selection index of -1 means no row is selected, which is why change, delete and the moves
    // are disabled.
    EXPECT_EQ(doc->m_buildingGroup.m_nSelIndex, -1);
    drive.Click(IDC_ADD);
  });
  s.RunCommand(ID_EDIT_BUILDINGS);
  // The editor comes up only after the list has closed, so events are pumped until the document
  // holds it.
  ASSERT_TRUE(PumpUntil([&] { return doc->m_pDialog != nullptr; })) << "the editor opens after the list";

  // The editor, on a new building of 5 m with all corners at the origin.
  DialogBase& editor = *doc->m_pDialog;
  DialogDriver drive(editor);
  EXPECT_NE(dynamic_cast<CDialogBLEdit*>(&editor), nullptr);
  EXPECT_EQ(editor.windowTitle(), QStringLiteral("建物情報編集"));
  EXPECT_TRUE(editor.isVisible());
  EXPECT_EQ(doc->m_nEditMode, kBuildingAdd);
  // Add puts the new building into the working model only; the committed model gets it at the
  // list's OK.
  EXPECT_EQ(doc->m_workingModel.m_buildings.size(), 1u);
  EXPECT_EQ(drive.Text(IDC_BL_HEIGHT), QStringLiteral("5"));
  editor.activateWindow();
  PumpUntil([&] { return editor.isActiveWindow(); });
  EXPECT_EQ(StatusText(s), u"[建物編集]");
  EXPECT_EQ(ViewOf(doc)->cursor().shape(), Qt::CrossCursor) << "the view takes picks";
  // Editing: no other editing command, no background change, no closing.
  for (int id : {ID_CHANGE_BACKGROUND, ID_EDIT_BUILDINGS, ID_EDIT_SIZE, ID_EDIT_GROUND_LINES, ID_EDIT_PREDICTION})
    EXPECT_FALSE(s.IsCommandEnabled(id)) << id;
  // The answer for the refusal box is queued before the close request that shows it; the refused
  // close leaves the frame open.
  s.m_ui.ExpectMessageBox(EMessageAnswer::Ok);
  EXPECT_FALSE(s.RequestClose());
  EXPECT_EQ(LastPrompt(s.m_ui).text, GetExitRefusedText(*doc));
  EXPECT_TRUE(s.Frame().isVisible());

  // OK at once: edge A has no length.
  s.m_ui.ExpectMessageBox(EMessageAnswer::Ok);
  // All four corners still lie at the origin, so edge A from P1 to P2 has length 0; the check puts
  // the focus on the X2 field and the editor stays open.
  drive.Click(IDOK);
  ScriptedUiPort::Prompt box = LastPrompt(s.m_ui);
  EXPECT_EQ(box.caption, u"入力チェック");
  EXPECT_EQ(box.text, u"辺Aの長さが短すぎます");
  EXPECT_EQ(box.icon, EMessageIcon::Information);
  EXPECT_EQ(drive.FocusedId(), IDC_BL_X2);
  EXPECT_EQ(doc->m_pDialog, &editor);

  // A rectangle 10 m x 8 m, but 12 m high: the field's limits refuse it.
  for (const auto& [id, text] : std::vector<std::pair<int, QString>>{{IDC_BL_X1, "0"},
                                                                     {IDC_BL_Y1, "0"},
                                                                     {IDC_BL_X2, "10"},
                                                                     {IDC_BL_Y2, "0"},
                                                                     {IDC_BL_X3, "3"},
                                                                     {IDC_BL_Y3, "8"},
                                                                     {IDC_BL_HEIGHT, "12"}})
    drive.SetText(id, text);
  // P1 (0, 0) and P2 (10, 0) give edge A, and (3, 8) is any point of line C, 8 m from it; only the
  // height of 12, outside 4 to 10, fails.
  s.m_ui.ExpectMessageBox(EMessageAnswer::Ok);
  drive.Click(IDOK);
  box = LastPrompt(s.m_ui);
  EXPECT_EQ(box.text, u"4 から 10 までの数字を入力してください。");
  EXPECT_EQ(drive.FocusedId(), IDC_BL_HEIGHT);
  // A failed check writes none of the fields into the working building.
  EXPECT_EQ(doc->m_workingModel.m_buildings[0].m_corners[1], CVertex2D(0, 0)) << "nothing written";

  // 6 m and OK: back in the list, on the new row.
  drive.SetText(IDC_BL_HEIGHT, QStringLiteral("6"));
  drive.SetText(IDC_MEMO, QStringLiteral("倉庫"));
  // The pointer turns null once the editor object is deleted, which is checked after the last
  // pump.
  QPointer<DialogBase> gone(&editor);
  // After the editor's OK the list is shown modally again, so this handler is set before that
  // click.
  WhenModal([&](QWidget* modal) {
    DialogBase& list = AsDialog(modal);
    const ReportList& rows = *list.GetItem<ReportList>(IDC_LIST);
    EXPECT_EQ(doc->m_nEditMode, kBuildingList);
    EXPECT_FALSE(gone && gone->isVisible()) << "the editor went";
    EXPECT_EQ(rows.rowCount(), 1);
    EXPECT_EQ(rows.GetSelectedRow(), 0);
    EXPECT_EQ(rows.GetItemText(0, 0), u"10.000[m] × 8.000[m]");
    EXPECT_EQ(rows.GetItemText(0, 1), u"6.000000");
    EXPECT_EQ(rows.GetItemText(0, 2), u"(0.000, 0.000)→(10.000, 0.000)");
    // The third column shows P4 (0, 8), a corner on line C, not the typed point (3, 8).
    EXPECT_EQ(rows.GetItemText(0, 3), u"(0.000, 8.000)");
    EXPECT_EQ(rows.GetItemText(0, 4), u"倉庫");
    EXPECT_TRUE(doc->m_committedModel.m_buildings.empty()) << "nothing committed before the list's OK";
    DialogDriver(list).Click(IDOK);
  });
  // Hints sent while editing are dropped, so the last one seen comes from the commit.
  spy.m_hints.clear();
  drive.Click(IDOK);
  Pump();
  EXPECT_TRUE(gone.isNull());

  // The list's OK committed the building and ended the editing.
  ASSERT_EQ(doc->m_committedModel.m_buildings.size(), 1u);
  const CBuilding& b = doc->m_committedModel.m_buildings[0];
  const CVertex2D corners[4] = {{0, 0}, {10, 0}, {10, 8}, {0, 8}};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(b.m_corners[i], corners[i]) << i;
  EXPECT_EQ(b.m_dHeight, 6);
  EXPECT_EQ(b.m_strMemo, u"倉庫");
  // Mode 0 is the one outside any editing, and the status line goes back to its text.
  EXPECT_EQ(doc->m_nEditMode, 0);
  EXPECT_TRUE(doc->IsModified());
  EXPECT_TRUE(doc->GetPathName().empty()) << "the next Save asks for a name";
  // The working model is emptied once its building has been committed.
  EXPECT_TRUE(doc->m_workingModel.m_buildings.empty());
  EXPECT_EQ(doc->m_pDialog, nullptr);
  ASSERT_FALSE(spy.m_hints.empty());
  EXPECT_EQ(spy.m_hints.back(), static_cast<int>(EUpdateHint::RedrawAll));
  EXPECT_TRUE(s.IsCommandEnabled(ID_EDIT_BUILDINGS));
  EXPECT_EQ(StatusText(s), GetEditModeStatusText(0));
}

// A stored rectangle not along the axes goes through the editor and back unchanged, within
// rounding.
TEST(BuildingDialogs, ChangingAStoredBuildingKeepsItsCorners) {
  AppSession s;
  StartWithDialogs(s);
  CRoadTrafficNoise model;
  CBuilding& stored = model.m_buildings.emplace_back();
  stored.m_dHeight = 7.5;
  // Edge A (2, 1) -> (5, 5), 5 m long; line C 2 m to its left:
  // n = 2 x (-0.8, 0.6) = (-1.6, 1.2).
  stored.m_corners[0] = {2, 1};
  stored.m_corners[1] = {5, 5};
  // P3 = P2 + n = (5 - 1.6, 5 + 1.2) = (3.4, 6.2), and P4 = P1 + n = (0.4, 2.2).
  stored.m_corners[2] = {3.4, 6.2};
  stored.m_corners[3] = {0.4, 2.2};
  CKerodinDoc* doc = OpenScene(s, "stored.krd", model);
  HintSpy spy(*doc);
  // The list's Change opens the editor on the stored building instead of adding one.
  WhenModal([](QWidget* modal) { DialogDriver(AsDialog(modal)).Click(IDC_CHANGE); });
  s.RunCommand(ID_EDIT_BUILDINGS);
  ASSERT_TRUE(PumpUntil([&] { return doc->m_pDialog != nullptr; }));
  EXPECT_EQ(doc->m_nEditMode, static_cast<int>(EEditMode::BuildingChange));
  // The building under change leaves the base layer before its editor opens.
  EXPECT_EQ(spy.m_hints.back(), static_cast<int>(EUpdateHint::RedrawBase));
  DialogDriver drive(*doc->m_pDialog);
  EXPECT_EQ(drive.Text(IDC_BL_X3), QStringLiteral("0.4")) << "a point of line C: P4";
  EXPECT_EQ(drive.Text(IDC_BL_Y3), QStringLiteral("2.2"));
  EXPECT_EQ(drive.Text(IDC_BL_HEIGHT), QStringLiteral("7.5"));
  // The list's OK has to be ready before the editor's OK brings the list back.
  WhenModal([](QWidget* modal) { DialogDriver(AsDialog(modal)).Click(IDOK); });
  drive.Click(IDOK);
  Pump();
  const CBuilding& b = doc->m_committedModel.m_buildings.at(0);
  // The corners are rebuilt from edge A and a point of line C in floating point, so they are
  // compared within 1e-12.
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(b.m_corners[i].x, stored.m_corners[i].x, 1e-12) << i;
    EXPECT_NEAR(b.m_corners[i].y, stored.m_corners[i].y, 1e-12) << i;
  }
}

// The same 10 m by 8 m rectangle as in the first test, set by mouse picks in the view instead of
// typed fields.
TEST(BuildingDialogs, TheSameRectangleDrawnInTheView) {
  AppSession s;
  StartWithDialogs(s);
  CKerodinDoc* doc = OpenScene(s, "scene.krd");
  CKerodinView* view = ViewOf(doc);
  // With a client of 500 by 300 the plan is drawn at the scale given below, its bottom on client
  // row 300.
  SetClientSize(view, 500, 300);
  WhenModal([](QWidget* modal) { DialogDriver(AsDialog(modal)).Click(IDC_ADD); });
  s.RunCommand(ID_EDIT_BUILDINGS);
  ASSERT_TRUE(PumpUntil([&] { return doc->m_pDialog != nullptr; }));
  DialogDriver drive(*doc->m_pDialog);
  drive.SetText(IDC_BL_HEIGHT, QStringLiteral("6"));

  // 5 pixels a metre, world y up from the image's bottom (client y 300):
  // a drag from (0, 300) to (50, 300) is edge A from (0, 0) to (10, 0); the
  // mouse at (15, 260) puts line C 40 pixels, 8 m, above it.
  Drag(view, Qt::LeftButton, {0, 300}, {50, 300});
  // The move, with no button held, places line C; the fields show the picks with three decimals.
  MouseMove(view, {15, 260});
  EXPECT_EQ(drive.Text(IDC_BL_X1), QStringLiteral("0.000"));
  EXPECT_EQ(drive.Text(IDC_BL_Y1), QStringLiteral("0.000"));
  EXPECT_EQ(drive.Text(IDC_BL_X2), QStringLiteral("10.000"));
  EXPECT_EQ(drive.Text(IDC_BL_Y2), QStringLiteral("0.000"));
  EXPECT_EQ(drive.Text(IDC_BL_X3), QStringLiteral("0.000"));
  EXPECT_EQ(drive.Text(IDC_BL_Y3), QStringLiteral("8.000"));
  // Picks fill only the editor's fields; the working building is unchanged until they are applied.
  EXPECT_EQ(doc->m_workingModel.m_buildings[0].m_corners[1], CVertex2D(0, 0)) << "not applied yet";

  // The next left press clicks "適用": the rectangle reaches the building.
  MousePress(view, Qt::LeftButton, {300, 100});
  // Press and release are both needed; the point (300, 100) is not on any pick of the rectangle.
  MouseRelease(view, Qt::LeftButton, {300, 100});
  Pump();
  const CVertex2D corners[4] = {{0, 0}, {10, 0}, {10, 8}, {0, 8}};
  const CBuilding& working = doc->m_workingModel.m_buildings.at(0);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(working.m_corners[i], corners[i]) << i;
  EXPECT_EQ(working.m_dHeight, 6);
  EXPECT_EQ(doc->m_nEditMode, kBuildingAdd) << "Apply keeps the editor open";

  // As in the first test, the list's OK after the editor's OK commits the applied rectangle and
  // ends the editing.
  WhenModal([](QWidget* modal) { DialogDriver(AsDialog(modal)).Click(IDOK); });
  drive.Click(IDOK);
  Pump();
  ASSERT_EQ(doc->m_committedModel.m_buildings.size(), 1u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(doc->m_committedModel.m_buildings[0].m_corners[i], corners[i]) << i;
  EXPECT_EQ(doc->m_nEditMode, 0);
}

}  // namespace
