// The About box, and the Qt side of the user-interface port: message boxes
// with Japanese buttons, calls from a worker thread, file filters.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QFont>
#include <QFontInfo>
#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <atomic>
#include <string>
#include <thread>

#include "GuiTestSupport.h"
#include "app/AboutDlg.h"
#include "app/ControlIds.h"
#include "platform/qt/FrameworkIds.h"
#include "platform/qt/QtText.h"
#include "platform/qt/QtUiPort.h"

namespace {

// The handler given to WhenModal receives the About dialog while RunCommand is still inside it, so
// all its checks run with the dialog on the screen, and clicking OK is what lets RunCommand
// return.
TEST(AboutBox, ManualButtonDisablesItselfAndOpensTheManual) {
  AppSession s;
  s.Start();
  bool seen = false;
  WhenModal([&](QWidget* modal) {
    auto* about = qobject_cast<CAboutDlg*>(modal);
    ASSERT_NE(about, nullptr);
    seen = true;
    EXPECT_EQ(about->windowTitle(), QStringLiteral("Kerodin について"));
    // The controls are listed in this order, OK first, so the list is compared as a whole.
    EXPECT_EQ(about->GetControlIds(), (std::vector<int>{IDOK, IDC_MANUAL_PDF}));
    DialogDriver drive(*about);
    EXPECT_EQ(drive.Text(IDC_MANUAL_PDF), QStringLiteral("マニュアルPDF..."));
    drive.Click(IDC_MANUAL_PDF);
    // After one click the manual button is disabled; the single entry checked below shows the
    // manual was opened once.
    EXPECT_FALSE(drive.IsEnabled(IDC_MANUAL_PDF));
    drive.Click(IDOK);
  });
  s.RunCommand(ID_APP_ABOUT);
  EXPECT_TRUE(seen);
  // Each open request that reaches the shell adds one path to m_opened, and exactly one is
  // expected: the PDF in the program folder.
  ASSERT_EQ(s.m_shell.m_opened.size(), 1u);
  EXPECT_EQ(s.m_shell.m_opened[0], Utf8ToUtf16((s.ProgramFolder() / "Kerodin.pdf").string()));
}

// The buttons of the message box on the screen, and a click on one.
std::vector<QString> ButtonsAndClick(QWidget* modal, const QString& click) {
  // Collects the texts of every button and clicks the one whose text matches click exactly,
  // mnemonic marker included; if the widget is no message box, or no button matches, it records a
  // failure and clicks nothing.
  std::vector<QString> texts;
  auto* box = qobject_cast<QMessageBox*>(modal);
  EXPECT_NE(box, nullptr);
  if (box == nullptr) return texts;
  QAbstractButton* target = nullptr;
  for (QAbstractButton* b : box->buttons()) {
    texts.push_back(b->text());
    if (b->text() == click) target = b;
  }
  EXPECT_NE(target, nullptr) << click.toStdString();
  if (target != nullptr) target->click();
  return texts;
}

TEST(QtUiPort, MessageBoxesHaveJapaneseButtons) {
  QtUiPort port;
  std::vector<QString> texts;
  QString caption;
  WhenModal([&](QWidget* modal) {
    caption = modal->windowTitle();
    // Clicking いいえ(&N) is what makes ShowMessageBox return No.
    texts = ButtonsAndClick(modal, QStringLiteral("いいえ(&N)"));
  });
  EXPECT_EQ(port.ShowMessageBox({u"Kerodin", u"保存しますか?", EMessageIcon::Warning, EMessageButtons::YesNoCancel}),
            EMessageAnswer::No);
  EXPECT_EQ(caption, QStringLiteral("Kerodin"));
  // Sorted by QString order, so the comparison holds whatever order the buttons are laid out in.
  std::sort(texts.begin(), texts.end());  // the style orders the buttons
  EXPECT_EQ(texts, (std::vector<QString>{QStringLiteral("いいえ(&N)"), QStringLiteral("はい(&Y)"),
                                         QStringLiteral("キャンセル")}));

  // Esc is Cancel where there is one.
  WhenModal([](QWidget* modal) { qobject_cast<QMessageBox*>(modal)->reject(); });
  EXPECT_EQ(port.ShowMessageBox({u"Kerodin", u"?", EMessageIcon::Question, EMessageButtons::OkCancel}),
            EMessageAnswer::Cancel);
}

// Return in a box presses its first button, or the one the request names,
// counted in the order the buttons are named whatever order the style shows
// them in; a box with fewer buttons than named takes its last.
TEST(QtUiPort, ReturnPressesTheDefaultButtonTheBoxNames) {
  struct Case {
    EMessageButtons buttons;
    EMessageDefault defaultButton;
    const char* pressed;
    EMessageAnswer answer;
  };
  // The last case names a third button for a box of two, so it falls back to the last one: キャンセル,
  // answering Cancel.
  const Case cases[] = {
      {EMessageButtons::Ok, EMessageDefault::First, "OK", EMessageAnswer::Ok},
      {EMessageButtons::OkCancel, EMessageDefault::First, "OK", EMessageAnswer::Ok},
      {EMessageButtons::OkCancel, EMessageDefault::Second, "キャンセル", EMessageAnswer::Cancel},
      {EMessageButtons::YesNo, EMessageDefault::First, "はい(&Y)", EMessageAnswer::Yes},
      {EMessageButtons::YesNo, EMessageDefault::Second, "いいえ(&N)", EMessageAnswer::No},
      {EMessageButtons::YesNoCancel, EMessageDefault::First, "はい(&Y)", EMessageAnswer::Yes},
      {EMessageButtons::YesNoCancel, EMessageDefault::Second, "いいえ(&N)", EMessageAnswer::No},
      {EMessageButtons::YesNoCancel, EMessageDefault::Third, "キャンセル", EMessageAnswer::Cancel},
      {EMessageButtons::OkCancel, EMessageDefault::Third, "キャンセル", EMessageAnswer::Cancel},
  };
  QtUiPort port;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pressed) + " of " + std::to_string(static_cast<int>(c.buttons)) + ", default " +
                 std::to_string(static_cast<int>(c.defaultButton)));
    QString defaultText;
    QString focusText;
    WhenModal([&](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      ASSERT_NE(box, nullptr);
      // With no default button, defaultText stays empty and the comparison against pressed fails.
      if (box->defaultButton() != nullptr) defaultText = box->defaultButton()->text();
      QWidget* focus = box->focusWidget();
      if (auto* button = qobject_cast<QAbstractButton*>(focus)) focusText = button->text();
      // Return goes to the focused widget, as a user's key would; the box itself takes it only if
      // nothing has the focus.
      QTest::keyClick(focus != nullptr ? focus : box, Qt::Key_Return);
    });
    EXPECT_EQ(port.ShowMessageBox({u"Kerodin", u"?", EMessageIcon::Question, c.buttons, c.defaultButton}), c.answer);
    EXPECT_EQ(defaultText, QString::fromUtf8(c.pressed));
    EXPECT_EQ(focusText, QString::fromUtf8(c.pressed)) << "the default button has the focus";
  }
}

// The worker asks the question while this thread pumps events until done is set, so the box can
// only be served here; the handler records whether it runs on qApp's thread.
TEST(QtUiPort, AWorkerThreadsQuestionIsAskedOnTheInterfaceThread) {
  QtUiPort port;
  std::atomic<bool> done{false};
  bool answer = false;
  bool onInterfaceThread = false;
  WhenModal([&](QWidget* modal) {
    onInterfaceThread = QThread::currentThread() == qApp->thread();
    ButtonsAndClick(modal, QStringLiteral("はい(&Y)"));
  });
  std::thread worker([&] {
    answer = port.AskYesNo(u"X Y Z形式で出力しますか？");
    done = true;
  });
  while (!done) Pump();
  // Joining before reading answer orders the worker's write before the check.
  worker.join();
  EXPECT_TRUE(answer);
  EXPECT_TRUE(onInterfaceThread);
}

TEST(ApplicationSetup, NumbersInTheCLocaleAndTheDialogFontSubstituted) {
  EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
  // strtod reads "0.5" as 0.5 only when LC_NUMERIC uses '.' as the decimal point.
  EXPECT_EQ(std::strtod("0.5", nullptr), 0.5);
  // The substitute's name is compared in lower case; the family the application font actually
  // resolves to is compared exactly.
  EXPECT_EQ(QFont::substitute(QStringLiteral("ＭＳ Ｐゴシック")).toLower(), QStringLiteral("noto sans cjk jp"));
  EXPECT_EQ(QFontInfo(QApplication::font()).family(), QStringLiteral("Noto Sans CJK JP"));
}

// A filter is "label|patterns|" pairs ended by "||". Each pair becomes "label (patterns)" with
// every extension letter turned into an [xX] class, "*.*" into "*", and patterns split at ';'
// joined by a space. An empty string gives no filters.
TEST(QtUiPort, FileFiltersMatchWithoutRegardToCase) {
  EXPECT_EQ(ConvertFileFilter(Utf8ToUtf16("背景画像JPEG(*.jpg)|*.jpg|背景画像BMP(*.bmp)|*.bmp||")),
            (QStringList{QStringLiteral("背景画像JPEG(*.jpg) (*.[jJ][pP][gG])"),
                         QStringLiteral("背景画像BMP(*.bmp) (*.[bB][mM][pP])")}));
  EXPECT_EQ(ConvertFileFilter(u"Kerodin Files (*.krd)|*.krd|All (*.*)|*.*||"),
            (QStringList{QStringLiteral("Kerodin Files (*.krd) (*.[kK][rR][dD])"), QStringLiteral("All (*.*) (*)")}));
  EXPECT_EQ(ConvertFileFilter(u"csv File (*.csv)|*.csv; *.txt||"),
            QStringList{QStringLiteral("csv File (*.csv) (*.[cC][sS][vV] *.[tT][xX][tT])")});
  EXPECT_TRUE(ConvertFileFilter(u"").isEmpty());
}

}  // namespace
