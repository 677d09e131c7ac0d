/*
 * Carries a job's progress and dialog calls from a worker thread to the user-interface thread.
 * QtJobSink queues posts under its mutex and wakes Deliver, which drains them into the handlers.
 * QtJobUiPort queues each dialog as a Call, wakes RunPending to show it, and blocks the worker
 * until the call is marked done or the port is cancelled. Cancel empties the queue and wakes every
 * waiting worker.
 */
#include "platform/qt/QtJobPorts.h"

#include <QMetaObject>

#include "platform/qt/WinApp.h"

namespace {

// Wakes the object's thread to run the named method. The call carries no
// data: what the method needs waits in the object's own queue, under its
// mutex.
void Wake(QObject* object, const char* method) { QMetaObject::invokeMethod(object, method, Qt::QueuedConnection); }

}  // namespace

QtJobSink::QtJobSink(StepHandler onStep, StatusHandler onStatus)
    : m_onStep(std::move(onStep)), m_onStatus(std::move(onStatus)) {}

QtJobSink::~QtJobSink() = default;

void QtJobSink::PostNextStep(int step, int count) { Push({false, step, count}); }

void QtJobSink::PostStatus(int status) { Push({true, status, 0}); }

void QtJobSink::Push(const Post& post) {
  std::lock_guard lock(m_mutex);
  if (!m_bAttached) return;
  m_posts.push_back(post);
  // Only the first post since the last drain wakes the thread. Deliver clears this flag under the
  // same lock in which it finds the queue empty, so a post pushed after that wakes it again.
  if (m_bWakePending) return;
  m_bWakePending = true;
  Wake(this, "Deliver");
}

void QtJobSink::Detach() {
  std::lock_guard lock(m_mutex);
  m_bAttached = false;
  // Posts already queued are dropped too. A wake still on its way reaches Deliver, which sees the
  // sink detached and stops.
  m_posts.clear();
}

bool QtJobSink::IsAttached() const {
  std::lock_guard lock(m_mutex);
  return m_bAttached;
}

void QtJobSink::Deliver() {
  for (;;) {
    Post post;
    {
      std::lock_guard lock(m_mutex);
      if (!m_bAttached || m_posts.empty()) {
        m_bWakePending = false;
        return;
      }
      // Posts are taken one at a time and handled outside the lock. This lets the worker keep
      // pushing and lets a handler call Detach, which takes the same mutex.
      post = m_posts.front();
      m_posts.pop_front();
    }
    // A handler may detach the sink: the next round sees it.
    if (post.isStatus) {
      if (m_onStatus) m_onStatus(post.first);
    } else if (m_onStep) {
      m_onStep(post.first, post.count);
    }
  }
}

QtJobUiPort::QtJobUiPort() = default;

QtJobUiPort::~QtJobUiPort() = default;

template <class R>
std::optional<R> QtJobUiPort::Ask(std::function<R(UiPort&)> ask) {
  // The answer lives with the call, not on this stack: a call cancelled
  // while its dialog is open is still answered, into nothing.
  auto answer = std::make_shared<std::optional<R>>();
  auto call = std::make_shared<Call>();
  call->run = [ask = std::move(ask), answer](UiPort& ui) { *answer = ask(ui); };
  std::unique_lock lock(m_mutex);
  // A port already cancelled answers at once, without waking the user-interface thread.
  if (m_bCancelled) return std::nullopt;
  m_pending.push_back(call);
  Wake(this, "RunPending");
  // Counts workers blocked here, for HasWaitingCall.
  ++m_nWaiting;
  // The predicate covers spurious wakeups. The worker leaves only when RunPending marks the call
  // done or Cancel sets the flag.
  m_changed.wait(lock, [&] { return call->done || m_bCancelled; });
  --m_nWaiting;
  // done is tested first, so a call that finished before the cancel still returns its answer.
  if (!call->done) return std::nullopt;
  return *answer;
}

void QtJobUiPort::RunPending() {
  for (;;) {
    std::shared_ptr<Call> call;
    {
      std::lock_guard lock(m_mutex);
      // A cancel stops the loop even between calls; the remaining calls were cleared by Cancel.
      if (m_bCancelled || m_pending.empty()) return;
      call = m_pending.front();
      m_pending.pop_front();
    }
    // Without an application nothing can be shown: the call stays
    // unanswered, as a cancel.
    if (AfxGetApp() != nullptr) call->run(AfxUi());
    {
      std::lock_guard lock(m_mutex);
      // done is set under the mutex that the waiting predicate reads it under; the notify follows
      // once the lock is released.
      call->done = true;
    }
    m_changed.notify_all();
  }
}

void QtJobUiPort::Cancel() {
  {
    std::lock_guard lock(m_mutex);
    m_bCancelled = true;
    m_pending.clear();
  }
  m_changed.notify_all();
}

bool QtJobUiPort::IsCancelled() const {
  std::lock_guard lock(m_mutex);
  return m_bCancelled;
}

bool QtJobUiPort::HasWaitingCall() const {
  std::lock_guard lock(m_mutex);
  return m_nWaiting > 0;
}

std::optional<CString> QtJobUiPort::AskSaveFileName(const SaveFileRequest& request) {
  const auto path = Ask<std::optional<CString>>([request](UiPort& ui) { return ui.AskSaveFileName(request); });
  // The answer is nested: an empty outer optional (cancelled) and an empty inner one (no file
  // chosen) both give no file.
  return path ? *path : std::nullopt;
}

std::optional<CString> QtJobUiPort::AskSaveFileNameFrom(const SaveFileRequest& request, const CString& initialPath) {
  const auto path = Ask<std::optional<CString>>(
      [request, initialPath](UiPort& ui) { return ui.AskSaveFileNameFrom(request, initialPath); });
  return path ? *path : std::nullopt;
}

bool QtJobUiPort::AskYesNo(const CString& text) {
  // A cancelled port answers No.
  return Ask<bool>([text](UiPort& ui) { return ui.AskYesNo(text); }).value_or(false);
}

void QtJobUiPort::ShowMessage(const CString& text, EMessageIcon icon) {
  // The bool only lets Ask carry a call that has no answer; it is discarded.
  Ask<bool>([text, icon](UiPort& ui) {
    ui.ShowMessage(text, icon);
    return true;
  });
}

EMessageAnswer QtJobUiPort::ShowMessageBox(const MessageBoxRequest& request) {
  return Ask<EMessageAnswer>([request](UiPort& ui) { return ui.ShowMessageBox(request); })
      .value_or(EMessageAnswer::Cancel);
}

std::optional<CString> QtJobUiPort::AskOpenFileName(const OpenFileRequest& request) {
  const auto path = Ask<std::optional<CString>>([request](UiPort& ui) { return ui.AskOpenFileName(request); });
  return path ? *path : std::nullopt;
}
