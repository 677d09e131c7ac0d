// Return as a user presses it in the ground-line dialogs: with the focus on a
// push button (of the list template, added by the list in code, of the
// moving copy, of the editor) it presses that button and not OK, so that
// Cancel reached with the keys discards what was edited; a list's button
// that disables itself leaves the focus in the list, where Return again
// changes nothing.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>

#include "EditingSupport.h"
#include "app/CommandIds.h"
#include "app/ControlIds.h"
#include "platform/qt/DialogBase.h"
#include "platform/qt/FrameworkIds.h"
#include "platform/qt/ReportList.h"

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

}  // namespace
