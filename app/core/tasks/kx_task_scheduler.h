#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Hands tasks to its pool and keeps those that found no free worker, in order, until a worker
// takes them.

#include "core/tasks/kx_queue.h"

#include <atomic>

class TKxCustomTask;
class TKxThreadPool;

class TKxTaskScheduler {
 public:
  explicit TKxTaskScheduler(TKxThreadPool& APool);
  // Shuts down, since its workers take their next tasks from it.
  ~TKxTaskScheduler();
  TKxTaskScheduler(const TKxTaskScheduler&) = delete;
  TKxTaskScheduler& operator=(const TKxTaskScheduler&) = delete;

  // Runs ATask on a free worker or delays it, at the front when bFirst. After Shutdown a task
  // is cancelled and completed at once instead. Any thread.
  void Add(TKxCustomTask* ATask, bool bFirst);
  // The next delayed task, or null.
  TKxCustomTask* Get();
  bool HasDelayedTasks() const { return !FDelayedTasks.IsEmpty(); }

  // Takes no task from now on, completes the delayed ones as cancelled, and stops the pool.
  void Shutdown();

 private:
  void CompleteDelayedAsCancelled();

  TKxThreadPool& FPool;
  TKxQueue FDelayedTasks;
  std::atomic<bool> FClosed{false};
};
