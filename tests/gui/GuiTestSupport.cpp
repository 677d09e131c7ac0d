/*
 * Lets tests drive the Qt event loop, a dialog's controls and whole runs of the application. The
 * AppSession steps that act on the window pump afterwards, so deferred deletions and posted events
 * are done before the test looks. WhenModal leaves a timer on the application that runs the script
 * on the first visible modal widget and checks that widget on a later tick. AppSession owns a
 * program folder, a TempSettings that moves the QSettings store, and the scripted ports handed to
 * each CKerodinApp it starts.
 */
#include "GuiTestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSettings>
#include <QTimer>
#include <chrono>
#include <memory>
#include <thread>

#include "app/KerodinDoc.h"
#include "app/MainFrm.h"
#include "platform/qt/DialogBase.h"
#include "platform/qt/QtText.h"

// Three rounds, since events run in one round can post more; deferred deletions are sent by hand
// because processEvents does not run them.
void Pump() {
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  }
}

// Tests the condition before running any event; the 1 ms sleep keeps the wait from spinning while
// other threads work.
bool WaitUntil(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

void DialogDriver::Click(int id) {
  auto* button = m_dialog.GetItem<QAbstractButton>(id);
  // A failed ASSERT returns from this helper only; the test goes on.
  ASSERT_NE(button, nullptr) << "no button " << id;
  button->click();
}

void DialogDriver::SetText(int id, const QString& text) {
  ASSERT_NE(m_dialog.GetDlgItem(id), nullptr) << "no control " << id;
  m_dialog.SetDlgItemText(id, FromQString(text));
}

void DialogDriver::Select(int id, int index) {
  auto* combo = m_dialog.GetItem<QComboBox>(id);
  ASSERT_NE(combo, nullptr) << "no drop-down list " << id;
  ASSERT_TRUE(combo->isEnabled()) << "drop-down list " << id << " is disabled";
  combo->setCurrentIndex(index);
  // setCurrentIndex does not emit activated and does nothing for the index already current, so the
  // signal is sent by hand to run the handler either way.
  emit combo->activated(index);
}

int DialogDriver::SelectedIndex(int id) const {
  const auto* combo = m_dialog.GetItem<QComboBox>(id);
  return combo != nullptr ? combo->currentIndex() : -1;
}

bool DialogDriver::IsChecked(int id) const {
  const auto* button = m_dialog.GetItem<QAbstractButton>(id);
  return button != nullptr && button->isChecked();
}

QString DialogDriver::Text(int id) const { return ToQString(m_dialog.GetDlgItemText(id)); }

bool DialogDriver::IsEnabled(int id) const {
  QWidget* w = m_dialog.GetDlgItem(id);
  return w != nullptr && w->isEnabled();
}

// Compares each control id's widget with the focus widget; focus on a widget without an id also
// gives 0.
int DialogDriver::FocusedId() const {
  QWidget* focused = m_dialog.focusWidget();
  for (int id : m_dialog.GetControlIds())
    if (m_dialog.GetDlgItem(id) == focused) return id;
  return 0;
}

QString DialogDriver::SelectedText(int id) const {
  QWidget* w = m_dialog.GetDlgItem(id);
  if (auto* e = qobject_cast<QLineEdit*>(w)) return e->selectedText();
  if (auto* e = qobject_cast<QPlainTextEdit*>(w)) return e->textCursor().selectedText();
  return {};
}

void WhenModal(std::function<void(QWidget* modal)> script) {
  // Polls until a modal dialog is up, runs the script on it, then checks once
  // more that this dialog went; the polling ends with it. A dialog opened
  // after it belongs to a script of its own: the check looks at the
  // script's dialog alone, or it could close the next one before that
  // one's script gets to it.
  auto* poll = new QTimer(qApp);
  // Shared across ticks; the QPointer turns null if the dialog is deleted, and the check then
  // passes it by.
  auto target = std::make_shared<QPointer<QWidget>>();
  auto done = std::make_shared<bool>(false);
  poll->setInterval(5);
  QObject::connect(poll, &QTimer::timeout, [poll, script, done, target] {
    if (!*done) {
      QWidget* modal = QApplication::activeModalWidget();
      if (modal == nullptr || !modal->isVisible()) return;
      *done = true;
      *target = modal;
      script(modal);
      // The check comes on a later tick, after the script has returned.
      return;
    }
    if (QWidget* dialog = target->data(); dialog != nullptr && dialog->isVisible()) {
      // Still open after the script: close it so that the test goes on.
      ADD_FAILURE() << "the modal dialog stayed open after its script";
      if (auto* d = qobject_cast<QDialog*>(dialog)) d->done(QDialog::Rejected);
    }
    poll->stop();
    // Deleted later, as the timer is still inside its own timeout handler.
    poll->deleteLater();
  });
  QObject::connect(qApp, &QObject::destroyed, poll, &QObject::deleteLater);
  poll->start();
}

TempSettings::TempSettings() : m_dir("settings") {
  // Any QSettings made afterwards, in either format, reads and writes in the test's folder.
  for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
    QSettings::setPath(format, QSettings::UserScope, QString::fromStdString(m_dir.Path().string()));
}

TempSettings::~TempSettings() {
  // Later tests get a folder of their own; nothing points at this one then.
  const QString gone = QString::fromStdString((m_dir.Path() / "gone").string());
  for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
    QSettings::setPath(format, QSettings::UserScope, gone);
}

AppSession::AppSession() : m_folder("program") {}

AppSession::~AppSession() {
  if (m_app) Stop();
  EXPECT_EQ(m_ui.Unanswered(), 0u) << "expected prompts that never came";
}

CKerodinApp& AppSession::Start() {
  EXPECT_FALSE(m_app) << "the application is running already";
  m_app = std::make_unique<CKerodinApp>();
  m_app->m_programFile = m_folder / "kerodin";
  // Set before InitInstance, so prompts during start-up go to the scripted port.
  m_app->SetUiPort(&m_ui);
  m_app->SetShellPort(&m_shell);
  EXPECT_TRUE(m_app->InitInstance());
  Pump();
  return *m_app;
}

CMainFrame& AppSession::Frame() { return *static_cast<CMainFrame*>(m_app->m_pMainWnd); }

bool AppSession::RequestClose() {
  const bool closed = Frame().close();
  Pump();
  return closed;
}

void AppSession::Stop() {
  if (!m_app) return;
  // The CWinApp version is named, so no override in CKerodinApp runs; documents close before
  // ExitInstance, and the object goes last.
  m_app->CWinApp::CloseAllDocuments(false);
  m_app->ExitInstance();
  m_app.reset();
  Pump();
}

std::vector<CKerodinDoc*> AppSession::Documents() {
  std::vector<CKerodinDoc*> docs;
  for (CDocument* d : m_app->GetAllDocuments()) docs.push_back(static_cast<CKerodinDoc*>(d));
  return docs;
}

bool AppSession::RunCommand(int id) {
  const bool handled = Frame().RouteCommand(id);
  Pump();
  return handled;
}

bool AppSession::NewWindow(int id) {
  // Queued before the command, which asks during its run.
  m_ui.ExpectOpenFile(std::nullopt);
  return RunCommand(id);
}

bool AppSession::IsCommandEnabled(int id) { return Frame().QueryCommand(id).m_bEnabled; }
