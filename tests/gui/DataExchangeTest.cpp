// The dialog base: controls by id, the data exchange with its framework
// messages, and how a dialog ends.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QPointer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "GuiTestSupport.h"
#include "app/ControlIds.h"
#include "dialogs/InputCheck.h"
#include "platform/qt/DialogBase.h"
#include "platform/qt/FrameworkIds.h"
#include "platform/qt/QtText.h"

namespace {

// The ids name the test's controls: the constructor gives each widget the object name "ctl_<id>",
// and the trailing comments give each field's kind and accepted range.
constexpr int kHeight = 1001;    // real, 0.1 to 500
constexpr int kCount = 1002;     // integer, 0 to 10
constexpr int kMemo = 1003;      // text
constexpr int kDetailed = 1004;  // check box
constexpr int kLocked = 1005;    // real, 0 to 1, disabled

class TestDialog : public DialogBase {
 public:
  double m_dHeight = 1.5;
  int m_nCount = 3;
  CString m_strMemo = u"メモ";
  int m_bDetailed = 1;
  double m_dLocked = 0.25;
  // Counts the calls that reach the override below, so that HowDialogsEnd can check that Escape
  // and the close box each end the dialog through OnCancel exactly once.
  int m_nCancels = 0;

  TestDialog() {
    auto* layout = new QVBoxLayout(this);
    for (int id : {kHeight, kCount, kMemo, kLocked}) {
      auto* edit = new QLineEdit(this);
      edit->setObjectName(QStringLiteral("ctl_%1").arg(id));
      layout->addWidget(edit);
    }
    auto* check = new QCheckBox(QStringLiteral("詳細"), this);
    check->setObjectName(QStringLiteral("ctl_%1").arg(kDetailed));
    layout->addWidget(check);
    for (int id : {IDOK, IDCANCEL}) {
      auto* button = new QPushButton(id == IDOK ? QStringLiteral("OK") : QStringLiteral("キャンセル"), this);
      button->setObjectName(QStringLiteral("ctl_%1").arg(id));
      layout->addWidget(button);
    }
    // Runs after every control has been created and named, and before GetDlgItem looks up kLocked
    // on the next line.
    BindControls();
    GetDlgItem(kLocked)->setEnabled(false);
    // Each field is bound to a member by reference and carries its bounds; kLocked is bound
    // although disabled, so UpdateData(true) still checks and writes it.
    SetDataExchange({DdxField::Double(kHeight, m_dHeight, 0.1, 500), DdxField::Int(kCount, m_nCount, 0, 10),
                     DdxField::Text(kMemo, m_strMemo), DdxField::Check(kDetailed, m_bDetailed),
                     DdxField::Double(kLocked, m_dLocked, 0, 1)});
  }
  using DialogBase::OnInitDialog;

 protected:
  void OnCancel() override {
    ++m_nCancels;
    // The base call ends the dialog; DoModal then returns IDCANCEL, as HowDialogsEnd expects.
    DialogBase::OnCancel();
  }
};

TEST(DataExchange, ShowsTheMembers) {
  AppSession s;
  s.Start();
  TestDialog d;
  d.m_dHeight = 0.1 + 0.2;  // not exactly 0.3: fifteen digits show 0.3
  d.OnInitDialog();
  DialogDriver drive(d);
  EXPECT_EQ(drive.Text(kHeight), QStringLiteral("0.3"));
  EXPECT_EQ(drive.Text(kCount), QStringLiteral("3"));
  EXPECT_EQ(drive.Text(kMemo), QStringLiteral("メモ"));
  EXPECT_TRUE(d.GetItem<QCheckBox>(kDetailed)->isChecked());
  EXPECT_EQ(drive.Text(kLocked), QStringLiteral("0.25"));
  // IDOK and IDCANCEL are created last, yet they come first here, so the ids come back in
  // ascending order rather than in the order the widgets were created.
  EXPECT_EQ(d.GetControlIds(), (std::vector<int>{IDOK, IDCANCEL, kHeight, kCount, kMemo, kDetailed, kLocked}));
}

TEST(DataExchange, RefusesWithTheFrameworksMessagesAndWritesNothing) {
  struct Case {
    int id;
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {kHeight, "abc", "数字を入力してください。"},
      {kHeight, "nan", "数字を入力してください。"},
      {kHeight, "", "数字を入力してください。"},
      {kHeight, "500.5", "0.1 から 500 までの数字を入力してください。"},
      {kHeight, "0.05", "0.1 から 500 までの数字を入力してください。"},
      {kCount, "2.5", "整数を入力してください。"},
      {kCount, "11", "0 から 10 までの整数を入力してください。"},
      {kCount, "-1", "0 から 10 までの整数を入力してください。"},
      {kLocked, "2", "0 から 1 までの数字を入力してください。"},  // disabled fields are checked too
  };
  AppSession s;
  s.Start();
  for (const Case& c : cases) {
    TestDialog d;
    d.OnInitDialog();
    DialogDriver drive(d);
    // Sound values go into the other fields first, so the checks below show that a single refused
    // field stops every write, not only its own.
    drive.SetText(kMemo, QStringLiteral("変えた"));
    drive.SetText(kCount, QStringLiteral("7"));
    drive.SetText(kHeight, QStringLiteral("12.5"));
    // The bad text goes in last; for the kHeight cases it replaces the 12.5 set just above.
    drive.SetText(c.id, QString::fromUtf8(c.text));
    // Queues the answer the scripted UI gives to the one box the refusal raises; it has to be
    // queued before UpdateData shows that box.
    s.m_ui.ExpectMessageBox(EMessageAnswer::Ok);
    EXPECT_FALSE(d.UpdateData(true)) << c.text;
    const auto box = s.m_ui.Prompts().back();
    EXPECT_EQ(box.text, Utf8ToUtf16(c.message)) << c.text;
    EXPECT_EQ(box.caption, u"Kerodin");
    EXPECT_EQ(box.buttons, EMessageButtons::Ok);
    if (drive.IsEnabled(c.id)) {  // a disabled field cannot take the focus
      EXPECT_EQ(drive.FocusedId(), c.id) << c.text;
      EXPECT_EQ(drive.SelectedText(c.id), QString::fromUtf8(c.text)) << c.text;
    }
    // Nothing was written, the fields that were sound included.
    EXPECT_EQ(d.m_dHeight, 1.5) << c.text;
    EXPECT_EQ(d.m_nCount, 3) << c.text;
    EXPECT_EQ(d.m_strMemo, u"メモ") << c.text;
  }
}

TEST(DataExchange, WritesEveryFieldWhenAllAreSound) {
  AppSession s;
  s.Start();
  TestDialog d;
  d.OnInitDialog();
  DialogDriver drive(d);
  // The inputs sit at the edges: " 500 " has surrounding spaces and is the top bound, 0 is the
  // lowest count, and "1e-1" uses exponent form, which is read as 0.1 and so ends in the disabled
  // field.
  drive.SetText(kHeight, QStringLiteral(" 500 "));
  drive.SetText(kCount, QStringLiteral("0"));
  drive.SetText(kMemo, QStringLiteral("新しいメモ"));
  d.GetItem<QCheckBox>(kDetailed)->setChecked(false);
  drive.SetText(kLocked, QStringLiteral("1e-1"));
  ASSERT_TRUE(d.UpdateData(true));
  EXPECT_EQ(d.m_dHeight, 500);
  EXPECT_EQ(d.m_nCount, 0);
  EXPECT_EQ(d.m_strMemo, Utf8ToUtf16("新しいメモ"));
  EXPECT_EQ(d.m_bDetailed, 0);
  EXPECT_EQ(d.m_dLocked, 0.1);
  EXPECT_TRUE(s.m_ui.Prompts().empty());
}

TEST(DataExchange, HowDialogsEnd) {
  AppSession s;
  s.Start();
  {
    // A title bar with the close button alone: the window manager leaves
    // out minimise and maximise only where a button is named.
    TestDialog d;
    EXPECT_TRUE(d.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(d.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(d.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    // DoModal blocks, so the script is handed to WhenModal beforehand and runs against the modal
    // widget once the dialog is showing.
    WhenModal([](QWidget* modal) {
      QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      QCoreApplication::sendEvent(modal, &esc);
    });
    EXPECT_EQ(d.DoModal(), IDCANCEL);
    EXPECT_EQ(d.m_nCancels, 1);
  }
  {
    TestDialog d;
    WhenModal([](QWidget* modal) { modal->close(); });
    EXPECT_EQ(d.DoModal(), IDCANCEL);
    EXPECT_EQ(d.m_nCancels, 1);
  }
  {
    // OK with a bad field stays open; a sound one ends with IDOK.
    TestDialog d;
    // Only the first OK click, with "x" in the count, raises a box, so one answer is enough.
    s.m_ui.ExpectMessageBox(EMessageAnswer::Ok);
    WhenModal([&d](QWidget*) {
      DialogDriver drive(d);
      drive.SetText(kCount, QStringLiteral("x"));
      drive.Click(IDOK);
      EXPECT_TRUE(d.isVisible());
      drive.SetText(kCount, QStringLiteral("4"));
      drive.Click(IDOK);
    });
    EXPECT_EQ(d.DoModal(), IDOK);
    EXPECT_EQ(d.m_nCount, 4);
  }
  {
    // A modeless dialog goes once control is back in the event loop.
    QPointer<TestDialog> d = new TestDialog;
    d->CreateModeless();
    EXPECT_TRUE(d->isVisible());
    // Hides the dialog at once; the object itself survives until the event loop runs.
    d->DestroyWindow();
    EXPECT_FALSE(d->isVisible());
    Pump();
    // The QPointer becomes null only when the object is deleted, so this shows the deletion waited
    // for Pump.
    EXPECT_TRUE(d.isNull());
  }
}

TEST(DataExchange, InputCheckMessage) {
  AppSession s;
  s.Start();
  TestDialog d;
  d.OnInitDialog();
  s.m_ui.ExpectMessageBox(EMessageAnswer::Ok);
  // Expects an information box captioned 入力チェック with OK alone, and after it the focus on kHeight
  // with its text selected; that text is 1.5, the value OnInitDialog put into the field.
  ShowInputCheckMessage(d, u"高さが低すぎます", kHeight);
  const auto box = s.m_ui.Prompts().back();
  EXPECT_EQ(box.caption, Utf8ToUtf16("入力チェック"));
  EXPECT_EQ(box.icon, EMessageIcon::Information);
  EXPECT_EQ(box.buttons, EMessageButtons::Ok);
  DialogDriver drive(d);
  EXPECT_EQ(drive.FocusedId(), kHeight);
  EXPECT_EQ(drive.SelectedText(kHeight), QStringLiteral("1.5"));
}

}  // namespace
