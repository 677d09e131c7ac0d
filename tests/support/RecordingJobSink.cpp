/*
 * Records the steps and statuses a job posts under one mutex; each status also wakes any waiter,
 * so a test thread can block until the first status arrives.
 */
#include "support/RecordingJobSink.h"

void RecordingJobSink::PostNextStep(int step, int count) {
  std::lock_guard lock(m_mutex);
  m_steps.push_back({step, count});
}

void RecordingJobSink::PostStatus(int status) {
  {
    std::lock_guard lock(m_mutex);
    m_statuses.push_back(status);
  }
  m_arrived.notify_all();
}

std::vector<RecordingJobSink::Step> RecordingJobSink::Steps() const {
  std::lock_guard lock(m_mutex);
  return m_steps;
}

std::vector<int> RecordingJobSink::Statuses() const {
  std::lock_guard lock(m_mutex);
  return m_statuses;
}

std::optional<int> RecordingJobSink::WaitForStatus(std::chrono::milliseconds timeout) const {
  std::unique_lock lock(m_mutex);
  // The predicate guards against spurious wakeups, and the first status posted is returned, not
  // the latest.
  if (!m_arrived.wait_for(lock, timeout, [this] { return !m_statuses.empty(); })) return std::nullopt;
  return m_statuses.front();
}
