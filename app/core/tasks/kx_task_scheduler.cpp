/*
 * Starts tasks on the pool or parks them in FDelayedTasks, which later additions and the workers
 * drain; once closed, it cancels and completes them instead.
 */
#include "core/tasks/kx_task_scheduler.h"

#include "core/tasks/kx_task.h"
#include "core/tasks/kx_thread_pool.h"

TKxTaskScheduler::TKxTaskScheduler(TKxThreadPool& APool) : FPool(APool) { FPool.FScheduler = this; }

TKxTaskScheduler::~TKxTaskScheduler() { Shutdown(); }

void TKxTaskScheduler::Add(TKxCustomTask* ATask, bool bFirst) {
  if (FClosed.load()) {
    ATask->Cancel();
    ATask->Complete();
    return;
  }
  // Waiting tasks come first, so a new one does not take a free worker ahead of them.
  if (!FDelayedTasks.IsEmpty() || !FPool.Execute(ATask)) {
    if (bFirst)
      FDelayedTasks.AddFirst(ATask);
    else
      FDelayedTasks.AddLast(ATask);
  }
  // A worker may have come free since the failed try, so the queue is offered again.
  while (!FPool.IsFullyUtilized()) {
    auto* task = static_cast<TKxCustomTask*>(FDelayedTasks.PopFirst());
    if (!task) break;
    if (!FPool.Execute(task)) {
      // Back to the front, to keep its place in the order.
      FDelayedTasks.AddFirst(task);
      break;
    }
  }
}

TKxCustomTask* TKxTaskScheduler::Get() { return static_cast<TKxCustomTask*>(FDelayedTasks.PopFirst()); }

void TKxTaskScheduler::Shutdown() {
  FClosed.store(true);
  CompleteDelayedAsCancelled();
  FPool.Shutdown();
  // An addition that passed the check just before the close may have queued its task since.
  CompleteDelayedAsCancelled();
}

void TKxTaskScheduler::CompleteDelayedAsCancelled() {
  while (TKxCustomTask* task = Get()) {
    task->Cancel();
    task->Complete();
  }
}
