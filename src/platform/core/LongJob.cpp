/*
 * Handles a job's bookkeeping: copying it without its window links, posting its status and steps
 * to the sink, keeping the first failure text and starting its worker thread. PrepareToStart
 * attaches the sink and the port and resets the flag and the texts. The thread entry then runs Run
 * and turns an escaping exception into Failed, which PostStatus still reports as Cancelled while a
 * cancel is pending.
 */
#include "platform/core/LongJob.h"

#include <mutex>

// Delegates to assignment, which leaves the sink and the port null.
CLongJob::CLongJob(const CLongJob& other) { *this = other; }

CLongJob& CLongJob::operator=(const CLongJob& other) {
  m_pSink = nullptr;
  m_pUi = nullptr;
  m_nStatus = other.m_nStatus;
  m_bCancel.store(other.m_bCancel.load(std::memory_order_relaxed), std::memory_order_relaxed);
  m_bMessageSet = other.m_bMessageSet;
  m_strMessage = other.m_strMessage;
  m_strOutcome = other.m_strOutcome;
  return *this;
}

int CLongJob::PostStatus(int status) {
  if (m_pSink == nullptr) return 0;
  if (IsCancelRequested()) {
    m_nStatus = static_cast<std::int16_t>(ELongJobStatus::Cancelled);
    m_pSink->PostStatus(m_nStatus);
    return 0;
  }
  m_nStatus = static_cast<std::int16_t>(status);
  // The stored 16-bit value, sign-extended: -2 stays -2.
  m_pSink->PostStatus(m_nStatus);
  return 1;
}

void CLongJob::PostNextStep(int step, int count) {
  if (m_pSink != nullptr) m_pSink->PostNextStep(step, count);
}

void CLongJob::SetMessageOnce(const CString& text) {
  // Worker threads of one job may fail at the same time.
  static std::mutex mutex;
  // The mutex is static, so it serializes these calls across every job, not only this one.
  const std::lock_guard lock(mutex);
  if (m_bMessageSet) return;
  m_strMessage = text;
  m_bMessageSet = 1;
}

void CLongJob::PrepareToStart(JobSink* sink, UiPort* ui) {
  m_pSink = sink;
  m_pUi = ui;
  m_bCancel.store(0, std::memory_order_relaxed);
  m_bMessageSet = 0;
  m_strMessage.clear();
  m_strOutcome.clear();
  m_nStatus = static_cast<std::int16_t>(ELongJobStatus::Running);
}

void LongJobThreadProc(CLongJob* pJob) {
  try {
    pJob->Run();
  } catch (...) {
    pJob->PostStatus(ELongJobStatus::Failed);
  }
}

std::thread StartLongJobThread(CLongJob* pJob) { return std::thread(LongJobThreadProc, pJob); }
