#pragma once
// A piece of work that runs on one worker thread, reports its end through a
// JobSink and can be asked to stop through a cancel flag.

#include <atomic>
#include <cstdint>
#include <thread>

#include "platform/core/JobPorts.h"
#include "platform/core/Text.h"

enum class ELongJobStatus : int {
  None = 0,         // never posted by a job
  Running = 1,      // set by whoever starts the thread
  Succeeded = 2,    // the run ended normally
  Cancelled = -1,   // posted in place of any status while the cancel flag is set
  Failed = -2,      // the run ended on an error; the text, if any, is in m_strMessage
  StartFailed = -3  // the job or its thread could not start
};

class CLongJob {
 public:
  CLongJob() = default;
  virtual ~CLongJob() = default;
  // A copy takes the status, the cancel flag and the failure text (a model
  // copied while its job is being cancelled carries the request), but not
  // the sink and the port: they belong to the window the original runs
  // for, and a copy, or a model that receives one, is attached to none.
  CLongJob(const CLongJob& other);
  CLongJob& operator=(const CLongJob& other);

  // The job's work, on the worker thread. Returns 1 when it ended normally,
  // 0 otherwise; nobody relies on the result.
  virtual int Run() = 0;
  // Called by the progress dialog when a job ends cancelled or failed.
  virtual void OnAbort() {}

  // Reports the end of the job. Without a sink it stores and posts nothing
  // and returns 0. While the cancel flag is set it stores and posts
  // Cancelled and returns 0. Otherwise it stores the status (in 16 bits),
  // posts it and returns 1.
  int PostStatus(int status);
  int PostStatus(ELongJobStatus status) { return PostStatus(static_cast<int>(status)); }

  // Tells the sink, when there is one, that step `step` of `count` has begun.
  void PostNextStep(int step, int count);

  // Asks the job to stop, unless it has begun to finish. Safe in a signal
  // handler.
  void RequestCancel() {
    int running = 0;
    m_bCancel.compare_exchange_strong(running, kCancelRequested, std::memory_order_relaxed);
  }
  bool IsCancelRequested() const { return m_bCancel.load(std::memory_order_relaxed) == kCancelRequested; }
  // Ends the time in which a cancel is taken: from now on the job ends as
  // it ends, whatever is asked. False, and nothing changes, when a cancel
  // was asked for first.
  bool BeginFinishing() {
    int running = 0;
    return m_bCancel.compare_exchange_strong(running, kFinishing, std::memory_order_relaxed) ||
           running == kFinishing;
  }

  // Stores the failure text unless one is stored already: the first failure
  // of a run is the one reported. Safe to call from several threads.
  void SetMessageOnce(const CString& text);

  // Makes the job ready to start: sets the sink and the port, clears the
  // cancel flag and the failure text and sets the status to Running.
  void PrepareToStart(JobSink* sink, UiPort* ui);

  // Window that receives the status and the steps (null: nobody is told).
  JobSink* m_pSink = nullptr;
  // The dialogs of the run (null: the run shows none and takes every save
  // dialog as cancelled, every question as No).
  UiPort* m_pUi = nullptr;
  // Last status posted, an ELongJobStatus stored in 16 bits.
  std::int16_t m_nStatus = 0;
  // 1 (kCancelRequested): stop requested; set by the user-interface thread
  // (or a signal handler), polled by the worker. 2 (kFinishing): the worker
  // has begun to finish and takes no request any more. 0: neither.
  static constexpr int kCancelRequested = 1;
  static constexpr int kFinishing = 2;
  std::atomic<int> m_bCancel{0};
  // Non-zero once a failure text has been stored.
  int m_bMessageSet = 0;
  // Error text of a failed run, read by the user interface after the status.
  CString m_strMessage;
  // What became of the job's output files when it failed or was cancelled,
  // told after the status (empty: nothing to tell); read like the message.
  CString m_strOutcome;
};

// The worker thread's entry: runs the job. An exception that escapes the
// job's Run is turned into the status Failed instead of ending the program.
void LongJobThreadProc(CLongJob* pJob);

// Starts a worker thread on LongJobThreadProc; raises std::system_error when
// the thread cannot be created.
std::thread StartLongJobThread(CLongJob* pJob);
