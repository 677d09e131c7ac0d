/*
 * Runs tasks on worker threads and hands each back on the calling thread in task order. Workers
 * and the delivering thread share `next`, `delivered`, `stop` and the per-slot `done` flags, all
 * guarded by one mutex, and `changed` wakes whoever waits whenever any of them moves. A slot is
 * reused only after its task is delivered, which bounds the tasks in flight to `window`.
 */
#include "calc/run/OrderedWork.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

int GetWorkerCount(int requested, int tasks) {
  int count = requested;
  // hardware_concurrency may report 0; the clamp below still gives at least 1.
  if (count <= 0) count = static_cast<int>(std::thread::hardware_concurrency());
  return std::max(1, std::min(count, tasks));
}

// With 4 workers this gives min(32, 256) = 32; with 64 workers, min(512, 256) = 256.
int GetTasksInFlight(int workers) { return std::min(8 * workers, std::max(2 * workers, 256)); }

void RunInOrder(int count, int threads, int window, const std::function<void(int, int)>& compute,
                const std::function<bool(int, int)>& deliver) {
  window = std::max(window, 1);
  if (threads <= 1 || count <= 1) {
    for (int task = 0; task < count; ++task) {
      compute(task, task % window);
      if (!deliver(task, task % window)) return;
    }
    return;
  }

  std::mutex mutex;
  std::condition_variable changed;
  int next = 0;       // the next task to start
  int delivered = 0;  // tasks handed over
  bool stop = false;
  std::vector<char> done(static_cast<std::size_t>(window), 0);  // per slot: its task is computed

  auto work = [&] {
    std::unique_lock lock(mutex);
    for (;;) {
      // With window 4 and delivered 2, tasks up to 5 may start, so no two unfinished tasks share a
      // slot.
      changed.wait(lock, [&] { return stop || next >= count || next < delivered + window; });
      if (stop || next >= count) return;
      const int task = next++;
      lock.unlock();
      compute(task, task % window);
      lock.lock();
      done[static_cast<std::size_t>(task % window)] = 1;
      changed.notify_all();
    }
  };

  std::vector<std::thread> workers;
  const int wanted = std::min(threads, count);
  for (int k = 0; k < wanted; ++k) {
    try {
      workers.emplace_back(work);
    } catch (const std::system_error&) {
      // The threads there are do the work; none at all is the caller's
      // thread alone.
      break;
    }
  }
  if (workers.empty()) {
    RunInOrder(count, 1, window, compute, deliver);
    return;
  }

  auto finish = [&] {
    {
      const std::lock_guard lock(mutex);
      stop = true;
    }
    changed.notify_all();
    for (std::thread& t : workers) t.join();
  };
  try {
    std::unique_lock lock(mutex);
    while (delivered < count) {
      const std::size_t slot = static_cast<std::size_t>(delivered % window);
      // Waits for the oldest undelivered task only; later tasks may already be done.
      changed.wait(lock, [&] { return done[slot] != 0; });
      const int task = delivered;
      lock.unlock();
      const bool go = deliver(task, task % window);
      lock.lock();
      // On stop, `delivered` and `done` stay as they are; finish() then ends the workers.
      if (!go) break;
      done[slot] = 0;
      ++delivered;
      changed.notify_all();
    }
  } catch (...) {
    // Joins before rethrowing, since `work` refers to these locals.
    finish();
    throw;
  }
  finish();
}
