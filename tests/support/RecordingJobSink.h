#pragma once
// A JobSink that records what a job posts, for tests; it can wait for the
// final status of a job running on another thread.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/core/JobPorts.h"

class RecordingJobSink : public JobSink {
 public:
  struct Step {
    int step;
    int count;
    bool operator==(const Step&) const = default;
  };

  void PostNextStep(int step, int count) override;
  void PostStatus(int status) override;

  std::vector<Step> Steps() const;
  std::vector<int> Statuses() const;
  // Waits until a status arrives; nothing when the timeout passes first.
  std::optional<int> WaitForStatus(std::chrono::milliseconds timeout = std::chrono::seconds(30)) const;

 private:
  mutable std::mutex m_mutex;
  mutable std::condition_variable m_arrived;
  std::vector<Step> m_steps;
  std::vector<int> m_statuses;
};
