#include "EditingSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QTimer>

#include "app/DocDialog.h"
#include "app/KerodinView.h"
#include "dialogs/EditDialogs.h"
#include "docfile/DocumentFile.h"
#include "platform/qt/DialogBase.h"
#include "platform/qt/FrameworkIds.h"

CKerodinApp& StartWithDialogs(AppSession& s) {
  CKerodinApp& app = s.Start();
  RegisterEditDialogs(app.m_editDialogs);
  return app;
}

CKerodinDoc* OpenScene(AppSession& s, const std::string& name, CRoadTrafficNoise model, int windows) {
  std::vector<CViewRecord> records(static_cast<std::size_t>(windows));
  for (CViewRecord& r : records) r.m_viewData = MakeDefaultViewData(500, 300);
  const std::filesystem::path path = s / name;
  WriteDocumentFile(path, records, model);
  CDocument* doc = s.App().OpenDocumentFile(Utf8ToUtf16(path.string()));
  Pump();
  return static_cast<CKerodinDoc*>(doc);
}

bool PumpUntil(const std::function<bool()>& condition) {
  for (int i = 0; i < 50; ++i) {
    if (condition()) return true;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  }
  return condition();
}

DialogBase& AsDialog(QWidget* modal) {
  auto* dialog = dynamic_cast<DialogBase*>(modal);
  if (dialog == nullptr) throw std::logic_error("the modal window is no dialog of the framework");
  return *dialog;
}

ScriptedUiPort::Prompt LastPrompt(const ScriptedUiPort& ui) {
  const std::vector<ScriptedUiPort::Prompt> prompts = ui.Prompts();
  if (prompts.empty()) throw std::logic_error("no prompt came");
  return prompts.back();
}

void ExpectInputCheck(AppSession& s, DialogBase& d, const CString& text, int focus) {
  EXPECT_EQ(s.m_ui.Unanswered(), 0u) << "no message came";
  const ScriptedUiPort::Prompt box = LastPrompt(s.m_ui);
  EXPECT_EQ(box.caption, u"入力チェック");
  EXPECT_EQ(box.icon, EMessageIcon::Information);
  EXPECT_EQ(box.text, text);
  EXPECT_EQ(DialogDriver(d).FocusedId(), focus);
}

namespace {

// Polls a modal dialog that no step expects may sit through before the test
// fails: a dialog of a cascade presses its own button on the next round.
constexpr int kUnexpectedPolls = 20;
// Rounds of events Run waits for the steps after start has returned.
constexpr int kRunRounds = 200;

}  // namespace

DialogSteps::DialogSteps(CKerodinDoc& doc) : m_doc(doc), m_timer(new QTimer(qApp)) {
  m_timer->setInterval(0);
  QObject::connect(m_timer, &QTimer::timeout, [this] { Poll(); });
}

DialogSteps::~DialogSteps() { delete m_timer; }

DialogSteps& DialogSteps::On(EEditMode mode, std::function<void(DialogBase&)> script) {
  m_steps.push_back({static_cast<int>(mode), std::move(script)});
  return *this;
}

std::vector<int> DialogSteps::Remaining() const {
  std::vector<int> modes;
  for (const Step& step : m_steps) modes.push_back(step.mode);
  return modes;
}

bool DialogSteps::Run(const std::function<void()>& start) {
  m_timer->start();
  start();
  for (int i = 0; i < kRunRounds && (!m_steps.empty() || m_nPendingScripts > 0) && !m_bFailed; ++i) {
    Poll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  }
  Pump();
  m_timer->stop();
  if (!m_steps.empty()) {
    std::string modes;
    for (int mode : Remaining()) modes += " " + std::to_string(mode);
    ADD_FAILURE() << "no dialog came for the steps of the modes" << modes << " (the document is in mode "
                  << m_doc.m_nEditMode << ")";
  }
  return m_steps.empty() && !m_bFailed;
}

void DialogSteps::RunScript(const Step& step, QPointer<DialogBase> dialog, bool modal) {
  --m_nPendingScripts;
  if (!dialog || m_bFailed) return;
  step.script(*dialog);
  if (modal && dialog && dialog->isVisible()) {
    ADD_FAILURE() << "the modal dialog of mode " << step.mode << " stayed open after its script";
    m_bFailed = true;
    dialog->OnCommand(IDCANCEL);
  }
}

DialogBase* DialogSteps::ModalDialogOfDocument() const {
  auto* dialog = dynamic_cast<CDocDialog*>(QApplication::activeModalWidget());
  return dialog != nullptr && dialog->m_pDoc == &m_doc && dialog->isVisible() ? dialog : nullptr;
}

bool DialogSteps::HadScript(const DialogBase* dialog) const {
  for (const QPointer<DialogBase>& p : m_scripted)
    if (p == dialog) return true;
  return false;
}

void DialogSteps::Poll() {
  DialogBase* modal = ModalDialogOfDocument();
  if (m_bFailed) {
    // Every dialog of the document goes with Cancel, up to the top list.
    if (modal != nullptr) modal->OnCommand(IDCANCEL);
    return;
  }
  DialogBase* dialog = modal;
  if (dialog == nullptr && m_doc.m_pDialog != nullptr && !m_doc.m_pDialog->IsDestroyed() &&
      m_doc.m_pDialog->isVisible())
    dialog = m_doc.m_pDialog;
  if (dialog == nullptr || HadScript(dialog)) return;
  if (!m_steps.empty() && m_steps.front().mode == m_doc.m_nEditMode) {
    Step step = std::move(m_steps.front());
    m_steps.pop_front();
    m_scripted.emplace_back(dialog);
    // The script runs from the event loop, not inside this timer's call: a
    // timer does not fire again while its call runs, and a script may open
    // modal dialogs whose steps this timer has to find.
    ++m_nPendingScripts;
    QMetaObject::invokeMethod(
        m_timer, [this, step = std::move(step), watched = QPointer<DialogBase>(dialog), wasModal = dialog == modal] {
          RunScript(step, watched, wasModal);
        },
        Qt::QueuedConnection);
    return;
  }
  if (modal == nullptr) return;
  // A modal dialog that no step expects: unless it closes by itself, the
  // test would wait for it for ever.
  if (m_unexpected != modal) {
    m_unexpected = modal;
    m_nUnexpectedPolls = 0;
  }
  if (++m_nUnexpectedPolls < kUnexpectedPolls) return;
  ADD_FAILURE() << "a modal dialog of mode " << m_doc.m_nEditMode << " opened where the next step expects "
                << (m_steps.empty() ? std::string("none") : "mode " + std::to_string(m_steps.front().mode));
  m_bFailed = true;
  modal->OnCommand(IDCANCEL);
}
