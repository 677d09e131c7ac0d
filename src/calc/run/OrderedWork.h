#pragma once
// Tasks computed on several worker threads and handed over in their order:
// the run's prediction points, whose breakdowns must reach the file in the
// order of the points whatever thread computed them.

#include <functional>

// Computes tasks 0 .. count - 1 on up to `threads` worker threads and hands
// each to deliver on the calling thread, in order, as soon as it and every
// task before it are done. A task works in its slot, one of `window`
// (slot = task % window); at most `window` tasks are started and not yet
// delivered, so that what they hold stays bounded. deliver returns false to
// stop: no further task starts, the tasks under way are waited for and not
// delivered. compute must not throw; deliver may, which stops the same way
// before the exception passes on. With one thread (or one task) everything
// runs on the calling thread.
void RunInOrder(int count, int threads, int window, const std::function<void(int task, int slot)>& compute,
                const std::function<bool(int task, int slot)>& deliver);

// The number of worker threads a run uses when it is asked for `requested`
// (0: one per hardware thread) with `tasks` tasks: at least 1, at most the
// tasks.
int GetWorkerCount(int requested, int tasks);

// Tasks that workers may have started beyond the one handed over last, with
// `workers` workers: enough that they go on past a slow task, few enough
// that what the tasks ahead hold, and the files a spool opens for them,
// stay within what a process may hold.
int GetTasksInFlight(int workers);
