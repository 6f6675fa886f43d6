#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A worker of a thread pool: a detached thread that runs the task it was started with, then the
// delayed tasks of its pool's scheduler, and ends when none is left for a short while.

#include <atomic>
#include <chrono>

class TKxCustomTask;
class TKxThreadPool;

class TKxTaskThread {
 public:
  // Starts a worker for ATask; false when the system gives no thread.
  static bool Launch(TKxThreadPool& APool, TKxCustomTask* ATask);
  // The worker the calling thread is, or null on any other thread.
  static const TKxTaskThread* Current();

  // Cancels the task this worker runs, if any; the task stays alive until the call returns.
  void CancelRunningTask();

 private:
  friend class TKxCustomTask;
  TKxTaskThread(TKxThreadPool& APool, TKxCustomTask* ATask) : FPool(APool), FTask(ATask) {}
  void Execute();
  // A delayed task of the pool's scheduler that came within ALimit; null after it, or once the
  // pool shuts down.
  TKxCustomTask* NextTaskWithin(std::chrono::microseconds ALimit);
  // Called by the running task before it completes: from then on CancelRunningTask leaves it.
  void LeaveRunningTask();

  TKxThreadPool& FPool;
  TKxCustomTask* FTask;
  std::atomic<TKxCustomTask*> FRunning{nullptr};
  std::atomic<bool> FCancelling{false};
};
