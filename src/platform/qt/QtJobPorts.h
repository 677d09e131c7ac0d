#pragma once
// The ports of a job that runs on a worker thread while a window on the
// user-interface thread watches it: the sink that carries its progress and
// end to the window, and the port that shows its dialogs.
//
// Both keep what crosses between the threads in a queue of their own under
// a mutex; a queued call of Qt only wakes the user-interface thread, which
// then takes the queue. Both are made on the user-interface thread and must
// outlive the worker (whoever starts the thread keeps them until it ends).

#include <QObject>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/core/JobPorts.h"

// Posts the progress and the end of a job to its window. The handlers run on
// the user-interface thread, in the order of the posts, until the sink is
// detached; after that nothing reaches them, neither what is posted later
// nor what was posted and not yet delivered.
class QtJobSink : public QObject, public JobSink {
  Q_OBJECT
 public:
  using StepHandler = std::function<void(int step, int count)>;
  using StatusHandler = std::function<void(int status)>;

  QtJobSink(StepHandler onStep, StatusHandler onStatus);
  ~QtJobSink() override;

  // From the worker thread.
  void PostNextStep(int step, int count) override;
  void PostStatus(int status) override;

  // On the user-interface thread, when the window goes (a handler may call
  // it too).
  void Detach();
  bool IsAttached() const;

 private:
  struct Post {
    bool isStatus = false;
    int first = 0;  // the step or the status
    int count = 0;
  };
  void Push(const Post& post);
  // Runs on the user-interface thread: hands the queued posts to the
  // handlers.
  Q_INVOKABLE void Deliver();

  mutable std::mutex m_mutex;
  std::deque<Post> m_posts;
  bool m_bAttached = true;
  bool m_bWakePending = false;
  // Called on the user-interface thread only.
  StepHandler m_onStep;
  StatusHandler m_onStatus;
};

// The dialogs of a job. Each call of the worker is carried to the
// user-interface thread and shown there through the application's port
// (AfxUi()); the worker waits for the answer. Once the port is cancelled, a
// call still waiting returns at once as the user's cancel (no file, No,
// Cancel, a message not shown), and so does every later call.
class QtJobUiPort : public QObject, public UiPort {
  Q_OBJECT
 public:
  QtJobUiPort();
  ~QtJobUiPort() override;

  std::optional<CString> AskSaveFileName(const SaveFileRequest& request) override;
  std::optional<CString> AskSaveFileNameFrom(const SaveFileRequest& request, const CString& initialPath) override;
  bool AskYesNo(const CString& text) override;
  void ShowMessage(const CString& text, EMessageIcon icon) override;
  EMessageAnswer ShowMessageBox(const MessageBoxRequest& request) override;
  std::optional<CString> AskOpenFileName(const OpenFileRequest& request) override;

  // From any thread: the job is cancelled or its window goes.
  void Cancel();
  bool IsCancelled() const;
  // Whether a call of the worker waits for the user-interface thread.
  bool HasWaitingCall() const;

 private:
  struct Call {
    std::function<void(UiPort&)> run;
    bool done = false;
  };
  // Runs ask on the user-interface thread and waits; nothing when the port
  // was cancelled first.
  template <class R>
  std::optional<R> Ask(std::function<R(UiPort&)> ask);
  // Runs on the user-interface thread: shows the waiting calls.
  Q_INVOKABLE void RunPending();

  mutable std::mutex m_mutex;
  std::condition_variable m_changed;
  std::deque<std::shared_ptr<Call>> m_pending;
  int m_nWaiting = 0;
  bool m_bCancelled = false;
};
