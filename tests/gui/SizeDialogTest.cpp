// The size dialog: its fields from the active view, Apply on whichever view
// is active (and the document that owns it), the lower-left button, and the
// ways it does and does not close.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>

#include "EditingSupport.h"
#include "app/CommandIds.h"
#include "app/ControlIds.h"
#include "app/DialogSizeEdit.h"
#include "app/KerodinView.h"
#include "app/MainFrm.h"
#include "platform/qt/FrameworkIds.h"
#include "platform/qt/MdiFrame.h"

namespace {

constexpr int kSizeEdit = static_cast<int>(EEditMode::SizeEdit);

CKerodinView* ViewOf(CKerodinDoc* doc) { return doc->GetKerodinViews().at(0); }

// Opens the size dialog of the document from the menu.
DialogBase& OpenSizeDialog(AppSession& s, CKerodinDoc* doc) {
  s.Frame().ActivateChild(ViewOf(doc)->GetParentFrame());
  EXPECT_TRUE(s.RunCommand(ID_EDIT_SIZE));
  EXPECT_EQ(doc->m_nEditMode, kSizeEdit);
  EXPECT_NE(dynamic_cast<CDialogSizeEdit*>(doc->m_pDialog), nullptr);
  return *doc->m_pDialog;
}

// Where the world point lands in the view's image.
CVertex2D ImagePointOf(CKerodinDoc* doc, double x, double y) {
  return ViewOf(doc)->m_viewData.m_worldToImage.LogicalToDevice(x, y, 0);
}

TEST(SizeDialog, ShowsTheActiveViewAndRescalesIt) {
  AppSession s;
  StartWithDialogs(s);
  CKerodinDoc* doc = OpenScene(s, "scene.krd");
  DialogBase& dialog = OpenSizeDialog(s, doc);
  DialogDriver drive(dialog);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("サイズ変更"));
  // 500 pixels showing 100 m; the world origin at the image's lower left.
  EXPECT_EQ(drive.Text(IDC_SIZE_SCREEN_LENGTH), QStringLiteral("500"));
  EXPECT_EQ(drive.Text(IDC_SIZE_LOGICAL_LENGTH), QStringLiteral("100"));
  EXPECT_EQ(drive.Text(IDC_SIZE_SCREEN_X), QStringLiteral("0"));
  EXPECT_EQ(drive.Text(IDC_SIZE_SCREEN_Y), QStringLiteral("300"));
  EXPECT_EQ(drive.Text(IDC_SIZE_LOGICAL_X), QStringLiteral("0"));
  EXPECT_EQ(drive.Text(IDC_SIZE_LOGICAL_Y), QStringLiteral("0"));
  EXPECT_FALSE(s.IsCommandEnabled(ID_EDIT_SIZE));
  s.m_ui.ExpectMessageBox(EMessageAnswer::Ok);
  EXPECT_FALSE(s.RequestClose());
  EXPECT_EQ(LastPrompt(s.m_ui).text, GetExitRefusedText(*doc));

  // 50 m over the same 500 pixels: 10 pixels a metre, origin kept.
  HintSpy spy(*doc);
  drive.SetText(IDC_SIZE_LOGICAL_LENGTH, QStringLiteral("50"));
  drive.Click(IDC_APPLY);
  const CVertex2D far = ImagePointOf(doc, 50, 0);
  EXPECT_DOUBLE_EQ(far.x, 500);
  EXPECT_DOUBLE_EQ(far.y, 300);
  const CVertex2D up = ImagePointOf(doc, 0, 10);
  EXPECT_DOUBLE_EQ(up.x, 0);
  EXPECT_DOUBLE_EQ(up.y, 200);
  EXPECT_TRUE(doc->IsModified());
  EXPECT_TRUE(doc->GetPathName().empty());
  EXPECT_EQ(doc->m_nEditMode, kSizeEdit) << "Apply keeps the dialog open";

  // The world point (20, 5) onto the client point (100, 250): at 10 pixels
  // a metre the origin moves to (100 - 200, 250 + 50) = (-100, 300).
  drive.SetText(IDC_SIZE_SCREEN_X, QStringLiteral("100"));
  drive.SetText(IDC_SIZE_SCREEN_Y, QStringLiteral("250"));
  drive.SetText(IDC_SIZE_LOGICAL_X, QStringLiteral("20"));
  drive.SetText(IDC_SIZE_LOGICAL_Y, QStringLiteral("5"));
  drive.Click(IDC_APPLY);
  const CVertex2D placed = ImagePointOf(doc, 20, 5);
  EXPECT_DOUBLE_EQ(placed.x, 100);
  EXPECT_DOUBLE_EQ(placed.y, 250);

  // Out of range: the framework's message, nothing applied.
  const CKerodinViewData before = ViewOf(doc)->m_viewData;
  drive.SetText(IDC_SIZE_SCREEN_LENGTH, QStringLiteral("5"));
  s.m_ui.ExpectMessageBox(EMessageAnswer::Ok);
  drive.Click(IDC_APPLY);
  EXPECT_EQ(LastPrompt(s.m_ui).text, u"10 から 3840 までの数字を入力してください。");
  EXPECT_EQ(ViewOf(doc)->m_viewData, before);

  // Esc leaves it open; "戻る" returns to Idle without a redraw.
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(&dialog, &esc);
  dialog.close();
  Pump();
  EXPECT_EQ(doc->m_nEditMode, kSizeEdit);
  EXPECT_EQ(doc->m_pDialog, &dialog);
  EXPECT_TRUE(dialog.isVisible());
  spy.m_hints.clear();
  drive.Click(IDOK);
  Pump();
  EXPECT_EQ(doc->m_nEditMode, 0);
  EXPECT_EQ(doc->m_pDialog, nullptr);
  EXPECT_TRUE(spy.m_hints.empty());
  EXPECT_EQ(ViewOf(doc)->m_viewData, before);
}

TEST(SizeDialog, AppliesToTheLastActiveViewAndMarksItsDocument) {
  AppSession s;
  StartWithDialogs(s);
  CKerodinDoc* owner = OpenScene(s, "owner.krd");
  CKerodinDoc* other = OpenScene(s, "other.krd");
  const CKerodinViewData ownerBefore = ViewOf(owner)->m_viewData;
  DialogBase& dialog = OpenSizeDialog(s, owner);
  DialogDriver drive(dialog);

  // The user clicks into the other document's window, then back into the
  // dialog: the other window stays the active view.
  s.Frame().ActivateChild(ViewOf(other)->GetParentFrame());
  dialog.activateWindow();
  dialog.setFocus();
  Pump();
  drive.SetText(IDC_SIZE_LOGICAL_LENGTH, QStringLiteral("50"));
  drive.Click(IDC_APPLY);

  EXPECT_DOUBLE_EQ(ImagePointOf(other, 50, 0).x, 500);
  EXPECT_TRUE(other->IsModified()) << "the rescaled view is stored with its own document";
  EXPECT_TRUE(other->GetPathName().empty());
  EXPECT_EQ(ViewOf(owner)->m_viewData, ownerBefore);
  EXPECT_FALSE(owner->IsModified());
  EXPECT_FALSE(owner->GetPathName().empty());
  drive.Click(IDOK);
  Pump();
  EXPECT_EQ(owner->m_nEditMode, 0);
}

TEST(SizeDialog, ImageLowerLeftFollowsPanAndZoom) {
  AppSession s;
  StartWithDialogs(s);
  CKerodinDoc* doc = OpenScene(s, "scene.krd");
  CDisplay& toScreen = ViewOf(doc)->m_viewData.m_imageToScreen;
  toScreen.m_scale = 2;
  toScreen.m_origin = {10, 20};
  DialogBase& dialog = OpenSizeDialog(s, doc);
  DialogDriver drive(dialog);
  // The image is 1000 pixels wide on the screen.
  EXPECT_EQ(drive.Text(IDC_SIZE_SCREEN_LENGTH), QStringLiteral("1000"));
  drive.SetText(IDC_SIZE_LOGICAL_LENGTH, QStringLiteral("75"));
  drive.Click(IDC_SIZE_IMAGE_LOWER_LEFT);
  // (origin x, 2 x 300 + origin y); the length typed stays.
  EXPECT_EQ(drive.Text(IDC_SIZE_SCREEN_X), QStringLiteral("10"));
  EXPECT_EQ(drive.Text(IDC_SIZE_SCREEN_Y), QStringLiteral("620"));
  EXPECT_EQ(drive.Text(IDC_SIZE_LOGICAL_LENGTH), QStringLiteral("75"));
  drive.Click(IDOK);
  Pump();
}

TEST(SizeDialog, WithoutAnActiveViewAsksForOne) {
  AppSession s;
  StartWithDialogs(s);
  // A document without a window: no view is active in the main window.
  auto doc = std::make_unique<CKerodinDoc>();
  doc->OnEditSize();
  ASSERT_NE(doc->m_pDialog, nullptr);
  DialogDriver drive(*doc->m_pDialog);
  EXPECT_EQ(drive.Text(IDC_SIZE_SCREEN_LENGTH), QStringLiteral("100"));
  EXPECT_EQ(drive.Text(IDC_SIZE_LOGICAL_LENGTH), QStringLiteral("100"));
  s.m_ui.ExpectMessageBox(EMessageAnswer::Ok);
  drive.Click(IDC_APPLY);
  const ScriptedUiPort::Prompt box = LastPrompt(s.m_ui);
  EXPECT_EQ(box.caption, u"サイズ変更");
  EXPECT_EQ(box.text, u"適用したい画面をクリックしてください.");
  EXPECT_EQ(box.icon, EMessageIcon::Information);
  EXPECT_FALSE(doc->IsModified());
  drive.Click(IDOK);
  Pump();
  EXPECT_EQ(doc->m_nEditMode, 0);
}

}  // namespace
