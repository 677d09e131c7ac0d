// The list and editor bases on a chain of test dialogs (ground lines, then
// the walls of one), All OK and All Cancel climbing it, the report list's
// selection rules on the building list, and the band editors.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "EditingSupport.h"
#include "TestChain.h"
#include "app/CommandIds.h"
#include "app/ControlIds.h"
#include "app/EditDialogTable.h"
#include "dialogs/BandDialogs.h"
#include "dialogs/EditorDialog.h"
#include "dialogs/InputCheck.h"
#include "dialogs/ListDialog.h"
#include "platform/qt/FrameworkIds.h"
#include "platform/qt/ReportList.h"

namespace {

using test_chain::kWallsButton;
using test_chain::Pressed;

CString LineMemo(const CRoadTrafficNoise& m) { return m.m_groundLines.at(0).m_strMemo; }
CString WallMemo(const CRoadTrafficNoise& m) { return m.m_groundLines.at(0).m_walls.at(0).m_strMemo; }

// The scene: one ground line "G" with one wall "W". Opens the ground-line
// list, changes the ground line to lineMemo, goes down to its walls and
// opens the wall editor on the wall, which it changes to "W2". Returns the
// document with the wall editor open.
CKerodinDoc* DownToTheWallEditor(AppSession& s, const QString& lineMemo) {
  StartWithDialogs(s);
  test_chain::RegisterTestChain(s.App().m_editDialogs);
  CRoadTrafficNoise model;
  model.m_groundLines.resize(1);
  model.m_groundLines[0].m_strMemo = u"G";
  model.m_groundLines[0].m_walls.resize(1);
  model.m_groundLines[0].m_walls[0].m_strMemo = u"W";
  CKerodinDoc* doc = OpenScene(s, "chain.krd", model);
  test_chain::ResetRecords();

  WhenModal([](QWidget* modal) { DialogDriver(AsDialog(modal)).Click(IDC_CHANGE); });
  s.RunCommand(ID_EDIT_GROUND_LINES);
  EXPECT_TRUE(PumpUntil([&] { return doc->m_pDialog != nullptr; }));
  EXPECT_EQ(doc->m_nEditMode, static_cast<int>(EEditMode::GroundLineChange));
  DialogDriver line(*doc->m_pDialog);
  line.SetText(IDC_MEMO, lineMemo);
  WhenModal([](QWidget* modal) { DialogDriver(AsDialog(modal)).Click(IDC_CHANGE); });
  line.Click(kWallsButton);
  EXPECT_TRUE(PumpUntil([&] { return doc->m_pDialog != nullptr && doc->m_pDialog->isVisible(); }));
  EXPECT_EQ(doc->m_nEditMode, static_cast<int>(EEditMode::WallChange));
  DialogDriver(*doc->m_pDialog).SetText(IDC_MEMO, QStringLiteral("W2"));
  EXPECT_TRUE(Pressed().empty());
  return doc;
}

TEST(DialogFramework, AllOkAndAllCancelClimbTwoLevels) {
  struct Case {
    int button;
    const char16_t* line;
    const char16_t* wall;
    std::vector<std::string> pressed;
  };
  const Case cases[] = {
      {IDC_ALL_OK, u"G2", u"W2", {"wall editor OK", "wall list OK", "line editor OK", "line list OK"}},
      {IDC_ALL_CANCEL, u"G", u"W", {"wall editor Cancel", "wall list Cancel", "line editor Cancel", "line list Cancel"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    AppSession s;
    CKerodinDoc* doc = DownToTheWallEditor(s, QStringLiteral("G2"));
    DialogDriver(*doc->m_pDialog).Click(c.button);
    EXPECT_TRUE(PumpUntil([&] { return doc->m_nEditMode == 0; }));
    EXPECT_EQ(Pressed(), c.pressed) << "every dialog on the way presses once";
    EXPECT_EQ(doc->m_nCascadeClose, 0);
    EXPECT_EQ(doc->m_pDialog, nullptr);
    EXPECT_EQ(LineMemo(doc->m_committedModel), c.line);
    EXPECT_EQ(WallMemo(doc->m_committedModel), c.wall);
    EXPECT_EQ(doc->IsModified(), c.button == IDC_ALL_OK);
  }
}

TEST(DialogFramework, AFailingCheckStopsTheChain) {
  AppSession s;
  // "bad" passes the child button's check but not the editor's OK.
  CKerodinDoc* doc = DownToTheWallEditor(s, QStringLiteral("bad"));
  s.m_ui.ExpectMessageBox(EMessageAnswer::Ok);
  DialogDriver(*doc->m_pDialog).Click(IDC_ALL_OK);
  EXPECT_TRUE(PumpUntil([&] { return Pressed().size() == 3; }));
  Pump();
  EXPECT_EQ(Pressed(), (std::vector<std::string>{"wall editor OK", "wall list OK", "line editor OK"}));
  EXPECT_EQ(LastPrompt(s.m_ui).text, u"メモが不正です");
  EXPECT_EQ(LastPrompt(s.m_ui).caption, u"入力チェック");
  EXPECT_EQ(doc->m_nCascadeClose, 0);
  EXPECT_EQ(doc->m_nEditMode, static_cast<int>(EEditMode::GroundLineChange));
  ASSERT_NE(doc->m_pDialog, nullptr);
  DialogDriver line(*doc->m_pDialog);
  EXPECT_TRUE(doc->m_pDialog->isVisible());
  EXPECT_EQ(line.FocusedId(), IDC_MEMO);
  EXPECT_EQ(WallMemo(doc->m_workingModel), u"W2") << "the wall list's OK kept the wall";

  // A plain OK later goes on without cascading: the list waits for the user.
  line.SetText(IDC_MEMO, QStringLiteral("G3"));
  WhenModal([&](QWidget* modal) {
    EXPECT_EQ(Pressed().back(), "line editor OK") << "the list did not press its own OK";
    DialogDriver(AsDialog(modal)).Click(IDOK);
  });
  line.Click(IDOK);
  Pump();
  EXPECT_EQ(doc->m_nEditMode, 0);
  EXPECT_EQ(LineMemo(doc->m_committedModel), u"G3");
  EXPECT_EQ(WallMemo(doc->m_committedModel), u"W2");
}

TEST(DialogFramework, ChildListCancelRestoresTheParentAsItsButtonLeftIt) {
  AppSession s;
  CKerodinDoc* doc = DownToTheWallEditor(s, QStringLiteral("G2"));
  // The wall editor's OK, then the wall list's Cancel: the wall edit is
  // gone, the ground line keeps what its child button applied.
  WhenModal([](QWidget* modal) { DialogDriver(AsDialog(modal)).Click(IDCANCEL); });
  DialogDriver(*doc->m_pDialog).Click(IDOK);
  ASSERT_TRUE(PumpUntil([&] { return doc->m_pDialog != nullptr && doc->m_pDialog->isVisible(); }));
  EXPECT_EQ(doc->m_nEditMode, static_cast<int>(EEditMode::GroundLineChange));
  EXPECT_EQ(DialogDriver(*doc->m_pDialog).Text(IDC_MEMO), QStringLiteral("G2"));
  EXPECT_EQ(WallMemo(doc->m_workingModel), u"W");
  EXPECT_EQ(doc->m_wallGroup.m_nEntryMode, 0);
  EXPECT_EQ(doc->m_wallGroup.m_nSelIndex, -1);
  EXPECT_TRUE(doc->m_wallGroup.m_editBackup.empty());
  WhenModal([](QWidget* modal) { DialogDriver(AsDialog(modal)).Click(IDCANCEL); });
  DialogDriver(*doc->m_pDialog).Click(IDCANCEL);
  Pump();
  EXPECT_EQ(doc->m_nEditMode, 0);
}

// A mouse click into the list's viewport.
void ClickList(ReportList& list, QPoint at, Qt::KeyboardModifiers keys) {
  QWidget* viewport = list.viewport();
  const QPointF global = viewport->mapToGlobal(QPointF(at));
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), global, Qt::LeftButton, Qt::LeftButton, keys);
  QCoreApplication::sendEvent(viewport, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), global, Qt::LeftButton, Qt::NoButton, keys);
  QCoreApplication::sendEvent(viewport, &release);
}

CString Memos(const std::vector<CBuilding>& buildings) {
  CString s;
  for (const CBuilding& b : buildings) s += b.m_strMemo;
  return s;
}

TEST(DialogFramework, ListSelectionDeleteAndMove) {
  AppSession s;
  StartWithDialogs(s);
  CRoadTrafficNoise model;
  for (const char16_t* memo : {u"A", u"B", u"C"}) {
    CBuilding& b = model.m_buildings.emplace_back();
    b.m_dHeight = 5;
    b.m_strMemo = memo;
  }
  CKerodinDoc* doc = OpenScene(s, "buildings.krd", model);
  HintSpy spy(*doc);
  const auto lastHint = [&] { return spy.m_hints.empty() ? -1 : spy.m_hints.back(); };
  WhenModal([&](QWidget* modal) {
    DialogBase& dialog = AsDialog(modal);
    DialogDriver drive(dialog);
    ReportList& list = *dialog.GetItem<ReportList>(IDC_LIST);
    CEditGroup<CBuilding>& group = doc->m_buildingGroup;
    const auto state = [&] {
      return std::vector<bool>{drive.IsEnabled(IDC_CHANGE), drive.IsEnabled(IDC_DELETE), drive.IsEnabled(IDC_UP),
                               drive.IsEnabled(IDC_DOWN)};
    };
    // Opened without a selection: the first row.
    EXPECT_EQ(list.GetSelectedRow(), 0);
    EXPECT_EQ(group.m_nSelIndex, 0);
    EXPECT_EQ(state(), (std::vector<bool>{true, true, false, true}));
    EXPECT_EQ(list.GetColumnTitle(0), CString(u"矩形サイズ") + CString(8, u'\u3000'));
    EXPECT_GT(list.columnWidth(0), list.columnWidth(1)) << "eight ideographic spaces widen the column";

    // A selection made by the code reaches the same handler.
    list.SelectRow(2);
    EXPECT_EQ(group.m_nSelIndex, 2);
    EXPECT_EQ(lastHint(), static_cast<int>(EUpdateHint::RedrawOverlay));
    EXPECT_EQ(state(), (std::vector<bool>{true, true, true, false}));

    // Neither a Ctrl-click on the selected row nor a click below the rows
    // takes the selection away.
    ClickList(list, list.visualItemRect(list.item(2, 0)).center(), Qt::ControlModifier);
    EXPECT_EQ(list.GetSelectedRow(), 2);
    ClickList(list, QPoint(5, list.viewport()->height() - 3), Qt::NoModifier);
    EXPECT_EQ(list.GetSelectedRow(), 2);
    ClickList(list, list.visualItemRect(list.item(1, 0)).center(), Qt::NoModifier);
    EXPECT_EQ(group.m_nSelIndex, 1);

    // Up takes B above A and the selection follows it.
    drive.Click(IDC_UP);
    EXPECT_EQ(Memos(doc->m_workingModel.m_buildings), u"BAC");
    EXPECT_EQ(list.GetSelectedRow(), 0);
    EXPECT_EQ(group.m_nSelIndex, 0);
    drive.Click(IDC_UP);  // disabled on the first row
    EXPECT_EQ(Memos(doc->m_workingModel.m_buildings), u"BAC");

    // Deleting selects the row that took its place, or the new last row.
    drive.Click(IDC_DELETE);
    EXPECT_EQ(Memos(doc->m_workingModel.m_buildings), u"AC");
    EXPECT_EQ(group.m_nSelIndex, 0);
    EXPECT_EQ(list.GetItemText(0, 4), u"A");
    list.SelectRow(1);
    drive.Click(IDC_DELETE);
    EXPECT_EQ(Memos(doc->m_workingModel.m_buildings), u"A");
    EXPECT_EQ(group.m_nSelIndex, 0);
    EXPECT_EQ(state(), (std::vector<bool>{true, true, false, false}));
    drive.Click(IDC_DELETE);
    EXPECT_EQ(list.rowCount(), 0);
    EXPECT_EQ(group.m_nSelIndex, -1);
    EXPECT_EQ(lastHint(), static_cast<int>(EUpdateHint::CopyBase));
    EXPECT_EQ(state(), (std::vector<bool>{false, false, false, false}));
    drive.Click(IDCANCEL);
  });
  s.RunCommand(ID_EDIT_BUILDINGS);
  EXPECT_EQ(doc->m_nEditMode, 0);
  EXPECT_EQ(Memos(doc->m_committedModel.m_buildings), u"ABC") << "Cancel discards every edit";
  EXPECT_FALSE(doc->IsModified());
}

TEST(DialogFramework, BandEditors) {
  AppSession s;
  StartWithDialogs(s);
  CBand band = MakeUniformBand(0.3);
  band.m_dThird[0] = 0.11;  // 50 Hz: not shown, not changed
  band.m_strName = u"壁面";
  {
    CDialogAlpha alpha;
    WhenModal([](QWidget* modal) {
      DialogBase& d = AsDialog(modal);
      DialogDriver drive(d);
      EXPECT_EQ(d.windowTitle(), QStringLiteral("吸音率の編集"));
      EXPECT_FALSE(d.GetItem<QCheckBox>(IDC_BAND_FROM_BANDS)->isChecked()) << "a single value";
      EXPECT_EQ(drive.Text(IDC_BAND_SINGLE), QStringLiteral("0.3"));
      EXPECT_EQ(drive.Text(IDC_BAND_FIRST + 17), QStringLiteral("0.3"));
      d.GetItem<QCheckBox>(IDC_BAND_FROM_BANDS)->setChecked(true);
      drive.SetText(IDC_BAND_FIRST + 5, QStringLiteral("0.5"));  // 315 Hz
      drive.Click(IDOK);
    });
    EXPECT_TRUE(alpha.EditBand(band));
  }
  EXPECT_EQ(band.m_nType, EBandType::ThirdOctave);
  EXPECT_EQ(band.m_dThird[3 + 5], 0.5);
  EXPECT_EQ(band.m_dThird[3], 0.3);
  EXPECT_EQ(band.m_dThird[0], 0.11);
  EXPECT_EQ(band.m_dValue, 0.3);
  EXPECT_EQ(band.m_strName, u"壁面");

  // Above the limit: the framework's message, the dialog stays; Cancel
  // leaves the band as it was.
  const CBand before = band;
  {
    CDialogAlpha alpha;
    WhenModal([&](QWidget* modal) {
      DialogBase& d = AsDialog(modal);
      DialogDriver drive(d);
      EXPECT_TRUE(d.GetItem<QCheckBox>(IDC_BAND_FROM_BANDS)->isChecked());
      drive.SetText(IDC_BAND_SINGLE, QStringLiteral("1.5"));
      s.m_ui.ExpectMessageBox(EMessageAnswer::Ok);
      drive.Click(IDOK);
      EXPECT_EQ(LastPrompt(s.m_ui).text, u"0 から 1 までの数字を入力してください。");
      EXPECT_TRUE(d.isVisible());
      EXPECT_EQ(drive.FocusedId(), IDC_BAND_SINGLE);
      drive.Click(IDCANCEL);
    });
    EXPECT_FALSE(alpha.EditBand(band));
  }
  EXPECT_EQ(band, before);

  // The transmission-loss editor: decibels up to 300; unticking goes back
  // to the single value.
  CDialogTL tl;
  WhenModal([&](QWidget* modal) {
    DialogBase& d = AsDialog(modal);
    DialogDriver drive(d);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("音響透過損失の編集"));
    drive.SetText(IDC_BAND_SINGLE, QStringLiteral("301"));
    s.m_ui.ExpectMessageBox(EMessageAnswer::Ok);
    drive.Click(IDOK);
    EXPECT_EQ(LastPrompt(s.m_ui).text, u"0 から 300 までの数字を入力してください。");
    drive.SetText(IDC_BAND_SINGLE, QStringLiteral("25"));
    d.GetItem<QCheckBox>(IDC_BAND_FROM_BANDS)->setChecked(false);
    drive.Click(IDOK);
  });
  EXPECT_TRUE(tl.EditBand(band));
  EXPECT_EQ(band.m_nType, EBandType::Single);
  EXPECT_EQ(band.m_dValue, 25);
  EXPECT_EQ(band.m_dThird[3 + 5], 0.5) << "the band values are kept";
}

}  // namespace
