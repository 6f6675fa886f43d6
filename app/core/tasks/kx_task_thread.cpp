#include "core/tasks/kx_task_thread.h"

#include "core/tasks/kx_task.h"
#include "core/tasks/kx_task_scheduler.h"
#include "core/tasks/kx_thread_pool.h"

#include <chrono>
#include <system_error>
#include <thread>

namespace {

thread_local const TKxTaskThread* CurrentTaskThread = nullptr;

// How long a worker that ran out of tasks still looks for the next one before it ends: tasks
// started one after another would otherwise each pay the start of a thread.
constexpr std::chrono::microseconds kLinger{500};

}  // namespace

bool TKxTaskThread::Launch(TKxThreadPool& APool, TKxCustomTask* ATask) {
  auto* worker = new TKxTaskThread(APool, ATask);
  APool.Enlist(worker);
  try {
    std::thread([worker] { worker->Execute(); }).detach();
  } catch (const std::system_error&) {
    APool.Discharge(worker);
    return false;
  }
  return true;
}

const TKxTaskThread* TKxTaskThread::Current() { return CurrentTaskThread; }

void TKxTaskThread::Execute() {
  CurrentTaskThread = this;
  for (;;) {
    while (FTask) {
      // A pool shutting down runs no more bodies; what it still hands out only completes. The
      // task is published first, so that either this check or the shut-down's sees it.
      FRunning.store(FTask);
      if (FPool.IsShutDown()) FTask->Cancel();
      try {
        FTask->RunInThread(this);
      } catch (...) {
      }
      FTask = FPool.FScheduler->Get();
    }
    FTask = NextTaskWithin(kLinger);
    if (FTask) continue;
    if (!FPool.ThreadTerminated()) break;
    FTask = FPool.FScheduler->Get();
  }
  CurrentTaskThread = nullptr;
  FPool.Discharge(this);
}

TKxCustomTask* TKxTaskThread::NextTaskWithin(std::chrono::microseconds ALimit) {
  const auto end = std::chrono::steady_clock::now() + ALimit;
  while (!FPool.IsShutDown() && std::chrono::steady_clock::now() < end) {
    if (TKxCustomTask* task = FPool.FScheduler->Get()) return task;
    std::this_thread::yield();
  }
  return nullptr;
}

void TKxTaskThread::CancelRunningTask() {
  FCancelling.store(true);
  if (TKxCustomTask* task = FRunning.load()) task->Cancel();
  FCancelling.store(false);
}

void TKxTaskThread::LeaveRunningTask() {
  FRunning.store(nullptr);
  while (FCancelling.load()) std::this_thread::yield();
}
