#include "platform/qt/QtUiPort.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLayout>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QThread>
#include <QUrl>
#include <algorithm>

#include "platform/qt/FrameworkStrings.h"
#include "platform/qt/QtText.h"

namespace {

// Runs f on the user-interface thread and waits for it.
template <class F>
void OnGuiThread(F f) {
  if (QThread::currentThread() == qApp->thread()) {
    f();
  } else {
    QMetaObject::invokeMethod(qApp, f, Qt::BlockingQueuedConnection);
  }
}

QWidget* DialogParent() {
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  return QApplication::activeWindow();
}

// "*.jpg" as "*.[jJ][pP][gG]".
QString CaseInsensitive(const QString& pattern) {
  QString out;
  for (QChar c : pattern) {
    if (c.isLetter() && c.toLower() != c.toUpper())
      out += QLatin1Char('[') + c.toLower() + c.toUpper() + QLatin1Char(']');
    else
      out += c;
  }
  return out;
}

QMessageBox::Icon ToIcon(EMessageIcon icon) {
  switch (icon) {
    case EMessageIcon::Information: return QMessageBox::Information;
    case EMessageIcon::Warning: return QMessageBox::Warning;
    case EMessageIcon::Question: return QMessageBox::Question;
    case EMessageIcon::Error: return QMessageBox::Critical;
  }
  return QMessageBox::NoIcon;
}

// The width a window needs so that the window manager shows its caption in
// full. The title bar holds the caption beside the window's icon and its
// buttons (close, often also minimise and maximise) and cuts the caption
// short where the window is narrower. Qt has no measure of the title bar,
// which another program draws, so this takes the caption in the
// application's font made bold, as title bars commonly show it, and ten
// text lines' height besides: the icon and three buttons, each about one and
// a half lines square, the frame and the spacing around them, and some room
// for a title font larger than the application's.
int CaptionWidth(const QString& caption) {
  QFont font = QApplication::font();
  font.setBold(true);
  const QFontMetrics metrics(font);
  return metrics.horizontalAdvance(caption) + 10 * metrics.height();
}

// A message box takes the width of its layout's contents each time it is
// shown; its row of buttons, which spans the box, is made as wide as the
// caption needs, so that a short text does not leave the box narrower.
void MakeRoomForCaption(QMessageBox& box) {
  auto* buttons = box.findChild<QDialogButtonBox*>();
  if (buttons == nullptr || box.layout() == nullptr) return;
  const QMargins margins = box.layout()->contentsMargins();
  buttons->setMinimumWidth(CaptionWidth(box.windowTitle()) - margins.left() - margins.right());
}

EMessageAnswer RunMessageBox(const MessageBoxRequest& request) {
  QMessageBox box(ToIcon(request.icon), ToQString(request.caption), ToQString(request.text), QMessageBox::NoButton,
                  DialogParent());
  struct Button {
    EMessageAnswer answer;
    const char* text;
    QMessageBox::ButtonRole role;
  };
  std::vector<Button> buttons;
  switch (request.buttons) {
    case EMessageButtons::Ok: buttons = {{EMessageAnswer::Ok, "OK", QMessageBox::AcceptRole}}; break;
    case EMessageButtons::OkCancel:
      buttons = {{EMessageAnswer::Ok, "OK", QMessageBox::AcceptRole},
                 {EMessageAnswer::Cancel, "キャンセル", QMessageBox::RejectRole}};
      break;
    case EMessageButtons::YesNo:
      buttons = {{EMessageAnswer::Yes, "はい(&Y)", QMessageBox::YesRole},
                 {EMessageAnswer::No, "いいえ(&N)", QMessageBox::NoRole}};
      break;
    case EMessageButtons::YesNoCancel:
      buttons = {{EMessageAnswer::Yes, "はい(&Y)", QMessageBox::YesRole},
                 {EMessageAnswer::No, "いいえ(&N)", QMessageBox::NoRole},
                 {EMessageAnswer::Cancel, "キャンセル", QMessageBox::RejectRole}};
      break;
  }
  std::vector<std::pair<QAbstractButton*, EMessageAnswer>> made;
  for (const Button& b : buttons) made.emplace_back(box.addButton(QString::fromUtf8(b.text), b.role), b.answer);
  // The button named default, the first where the box has fewer.
  const auto named = static_cast<std::size_t>(request.defaultButton);
  box.setDefaultButton(static_cast<QPushButton*>(made[std::min(named, made.size() - 1)].first));
  // Esc and the close box: Cancel where there is one, else No, else OK.
  box.setEscapeButton(made.back().first);
  MakeRoomForCaption(box);
  box.exec();
  for (const auto& [button, answer] : made)
    if (box.clickedButton() == button) return answer;
  return made.back().second;
}

// A file dialog that closes may leave no window active: after its question
// whether to replace a file, the question's parent, the file dialog, goes
// with it, and the window manager gives the activation to no window. The
// window that had the keyboard before the dialog, with the control that had
// the focus in it, takes it back when the dialog has gone.
class KeyboardReturns {
 public:
  KeyboardReturns() : m_window(QApplication::activeWindow()), m_focus(QApplication::focusWidget()) {}
  ~KeyboardReturns() {
    if (m_window == nullptr || !m_window->isVisible()) return;
    m_window->raise();
    m_window->activateWindow();
    if (m_focus != nullptr && m_focus->window() == m_window) m_focus->setFocus(Qt::ActiveWindowFocusReason);
  }
  KeyboardReturns(const KeyboardReturns&) = delete;
  KeyboardReturns& operator=(const KeyboardReturns&) = delete;

 private:
  QPointer<QWidget> m_window;
  QPointer<QWidget> m_focus;
};

void PrepareFileDialog(QFileDialog& dialog, const CString& title, const CString& filter, const CString& initial) {
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setOption(QFileDialog::HideNameFilterDetails, true);
  dialog.setWindowTitle(ToQString(title));
  const QStringList filters = ConvertFileFilter(filter);
  if (!filters.isEmpty()) dialog.setNameFilters(filters);
  if (!initial.empty()) {
    const QFileInfo info(ToQString(initial));
    if (info.isDir()) {
      dialog.setDirectory(info.absoluteFilePath());
    } else {
      if (!info.path().isEmpty() && info.path() != QLatin1String(".")) dialog.setDirectory(info.absolutePath());
      dialog.selectFile(info.fileName());
    }
  }
}

std::optional<CString> RunSaveDialog(const SaveFileRequest& request, const CString& initialPath) {
  const KeyboardReturns keyboard;
  QFileDialog dialog(DialogParent());
  PrepareFileDialog(dialog, request.title, request.filter, initialPath);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setDefaultSuffix(ToQString(request.defaultExtension));
  dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.overwritePrompt);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return FromQString(dialog.selectedFiles().front());
}

}  // namespace

QStringList ConvertFileFilter(const CString& filter) {
  const QStringList parts = ToQString(filter).split(QLatin1Char('|'));
  QStringList filters;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    if (parts[i].isEmpty()) break;  // the "||" that ends the list
    QStringList patterns;
    for (const QString& p : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts))
      patterns << (p.trimmed() == QLatin1String("*.*") ? QStringLiteral("*") : CaseInsensitive(p.trimmed()));
    filters << parts[i] + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
  }
  return filters;
}

std::optional<CString> QtUiPort::AskSaveFileName(const SaveFileRequest& request) {
  return AskSaveFileNameFrom(request, {});
}

std::optional<CString> QtUiPort::AskSaveFileNameFrom(const SaveFileRequest& request, const CString& initialPath) {
  std::optional<CString> result;
  OnGuiThread([&] { result = RunSaveDialog(request, initialPath); });
  return result;
}

bool QtUiPort::AskYesNo(const CString& text) {
  return ShowMessageBox({Utf8ToUtf16(kAppCaption), text, EMessageIcon::Question, EMessageButtons::YesNo}) ==
         EMessageAnswer::Yes;
}

void QtUiPort::ShowMessage(const CString& text, EMessageIcon icon) {
  ShowMessageBox({Utf8ToUtf16(kAppCaption), text, icon, EMessageButtons::Ok});
}

EMessageAnswer QtUiPort::ShowMessageBox(const MessageBoxRequest& request) {
  EMessageAnswer answer = EMessageAnswer::Cancel;
  OnGuiThread([&] { answer = RunMessageBox(request); });
  return answer;
}

std::optional<CString> QtUiPort::AskOpenFileName(const OpenFileRequest& request) {
  std::optional<CString> result;
  OnGuiThread([&] {
    const KeyboardReturns keyboard;
    QFileDialog dialog(DialogParent());
    PrepareFileDialog(dialog, request.title, request.filter, request.initialPath);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
      result = FromQString(dialog.selectedFiles().front());
  });
  return result;
}

void QtShellPort::OpenWithShell(const CString& path) {
  QDesktopServices::openUrl(QUrl::fromLocalFile(ToQString(path)));
}
