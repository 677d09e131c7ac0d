// The document windows as the Window menu and the keyboard arrange them:
// the cascade, Ctrl+F6 and Ctrl+F4, and the main window's caption over a
// maximised window.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <vector>

#include "GuiTestSupport.h"
#include "app/KerodinDoc.h"
#include "app/MainFrm.h"
#include "platform/qt/FrameworkIds.h"
#include "platform/qt/View.h"

namespace {

namespace fs = std::filesystem;

CString Path16(const fs::path& p) { return Utf8ToUtf16(p.string()); }

CMDIChildWnd* FrameOf(CKerodinDoc* doc, std::size_t i = 0) { return doc->GetViews().at(i)->GetParentFrame(); }

// The view of the window, in the coordinates of the area the windows lie
// in.
QRect ClientInArea(CMainFrame& frame, CMDIChildWnd* child) {
  QWidget* client = child->widget();
  return {client->mapTo(frame.GetMdiArea()->viewport(), QPoint(0, 0)), client->size()};
}

// A key pressed and released in the main window, as the user types it. The
// main window serves the key itself, whatever key scheme Qt follows on the
// platform.
void PressKeys(CMainFrame& frame, Qt::Key key, Qt::KeyboardModifiers modifiers) {
  const QKeySequence keys(modifiers | key);
  const QList<QAction*> actions = frame.actions();
  EXPECT_TRUE(std::any_of(actions.begin(), actions.end(), [&](QAction* a) { return a->shortcuts().contains(keys); }))
      << keys.toString().toStdString() << " is not the main window's key";
  frame.activateWindow();
  Pump();
  QWidget* target = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : &frame;
  QTest::keyClick(target, key, modifiers);
  Pump();
}

TEST(WindowMenu, CascadeLeavesEveryWindowItsViewInsideTheArea) {
  for (int count : {1, 3}) {
    SCOPED_TRACE(count);
    AppSession s;
    s.Start();
    s.NewWindow(ID_FILE_NEW);
    for (int i = 1; i < count; ++i) s.NewWindow(ID_WINDOW_NEW);
    CMainFrame& frame = s.Frame();
    const std::vector<CMDIChildWnd*> children = frame.GetChildren();
    ASSERT_EQ(static_cast<int>(children.size()), count);
    // The first window made is the active one and maximised: the cascade
    // restores it and puts it on top.
    frame.ActivateChild(children.front());
    children.front()->showMaximized();
    Pump();

    s.RunCommand(ID_WINDOW_CASCADE);
    Pump();
    const QRect area = frame.GetMdiArea()->viewport()->rect();
    std::vector<int> tops;
    for (CMDIChildWnd* child : children) {
      EXPECT_FALSE(child->isMaximized());
      const QRect client = ClientInArea(frame, child);
      EXPECT_GT(client.width(), 200) << client.width();
      EXPECT_GT(client.height(), 150) << client.height();
      EXPECT_TRUE(area.contains(child->geometry())) << "window beyond the area";
      tops.push_back(child->geometry().top());
    }
    // Each caption lies below the one before, the active window's last.
    EXPECT_EQ(frame.MDIGetActive(), children.front());
    tops.push_back(tops.front());
    tops.erase(tops.begin());
    for (std::size_t i = 1; i < tops.size(); ++i) EXPECT_GT(tops[i], tops[i - 1]) << i;
  }
}

TEST(WindowMenu, CtrlF6GoesToTheNextWindowAndCtrlF4ClosesTheActiveOne) {
  AppSession s;
  s.Start();
  s.NewWindow(ID_FILE_NEW);
  s.NewWindow(ID_WINDOW_NEW);
  s.NewWindow(ID_FILE_NEW);
  CMainFrame& frame = s.Frame();
  CKerodinDoc* first = s.Documents().at(0);
  CKerodinDoc* second = s.Documents().at(1);
  const std::vector<CMDIChildWnd*> windows = {FrameOf(first, 0), FrameOf(first, 1), FrameOf(second)};
  ASSERT_EQ(frame.MDIGetActive(), windows[2]);

  // Ctrl+F6 goes round the windows in the order they were opened.
  for (CMDIChildWnd* next : {windows[0], windows[1], windows[2], windows[0]}) {
    PressKeys(frame, Qt::Key_F6, Qt::ControlModifier);
    EXPECT_EQ(frame.MDIGetActive(), next);
  }

  // Ctrl+F4 closes the active window; its document stays in its other one.
  PressKeys(frame, Qt::Key_F4, Qt::ControlModifier);
  ASSERT_EQ(frame.GetChildren().size(), 2u);
  EXPECT_EQ(first->GetViews().size(), 1u);

  // On the last window of a modified document it asks as the close box
  // does; Cancel keeps the window.
  frame.ActivateChild(FrameOf(second));
  second->SetModifiedFlag(true);
  s.m_ui.ExpectMessageBox(EMessageAnswer::Cancel);
  PressKeys(frame, Qt::Key_F4, Qt::ControlModifier);
  ASSERT_EQ(frame.GetChildren().size(), 2u);
  EXPECT_EQ(s.m_ui.Prompts().back().buttons, EMessageButtons::YesNoCancel);
  EXPECT_EQ(s.Documents().size(), 2u);
  s.m_ui.ExpectMessageBox(EMessageAnswer::No);
  PressKeys(frame, Qt::Key_F4, Qt::ControlModifier);
  EXPECT_EQ(s.Documents(), std::vector<CKerodinDoc*>{first});
}

TEST(WindowMenu, AMaximisedWindowIsNamedOnceInTheCaption) {
  AppSession s;
  s.Start();
  s.NewWindow(ID_FILE_NEW);
  CMainFrame& frame = s.Frame();
  CKerodinDoc* doc = s.Documents().at(0);
  FrameOf(doc)->showMaximized();
  Pump();
  EXPECT_EQ(frame.windowTitle().toStdString(), "Kerodin - [Kerodin1]");

  // A new name while maximised.
  s.m_ui.ExpectSaveFile(Path16(s / "scene.krd"));
  s.RunCommand(ID_FILE_SAVE_AS);
  Pump();
  EXPECT_EQ(frame.windowTitle().toStdString(), "Kerodin - [scene.krd]");

  // A second window of the document comes up maximised too.
  s.NewWindow(ID_WINDOW_NEW);
  Pump();
  ASSERT_TRUE(FrameOf(doc, 1)->isMaximized());
  EXPECT_EQ(frame.windowTitle().toStdString(), "Kerodin - [scene.krd:2]");

  // Restored, the window has its own caption again.
  FrameOf(doc, 1)->showNormal();
  Pump();
  EXPECT_EQ(frame.windowTitle().toStdString(), "Kerodin - scene.krd:2");
}

}  // namespace
