#include "core/tasks/kx_thread_pool.h"

#include "core/tasks/kx_task_scheduler.h"
#include "core/tasks/kx_task_thread.h"

#include <algorithm>
#include <chrono>
#include <thread>

TKxThreadPool::TKxThreadPool(uint32_t AThreadCount) : FThreadCount(std::max<uint32_t>(AThreadCount, 1)) {}

TKxThreadPool::~TKxThreadPool() { Shutdown(); }

bool TKxThreadPool::Execute(TKxCustomTask* ATask) {
  int32_t active = FActiveThreadCount.load();
  if (active >= int32_t(FThreadCount)) return false;
  if (!FActiveThreadCount.compare_exchange_strong(active, active + 1)) return false;
  if (TKxTaskThread::Launch(*this, ATask)) return true;
  FActiveThreadCount.fetch_sub(1);
  return false;
}

bool TKxThreadPool::ThreadTerminated() {
  if (FActiveThreadCount.fetch_sub(1) == 1 && OnIdle) OnIdle(this);
  // A task delayed just before the count fell would otherwise wait for the next start: take
  // the slot back when one is free, else a live worker or the next start takes the task.
  if (FShutDown.load() || !FScheduler->HasDelayedTasks()) return false;
  int32_t active = FActiveThreadCount.load();
  return active < int32_t(FThreadCount) && FActiveThreadCount.compare_exchange_strong(active, active + 1);
}

void TKxThreadPool::Enlist(TKxTaskThread* AThread) {
  FLiveThreads.fetch_add(1);
  std::lock_guard lock(FWorkersLock);
  FWorkers.push_back(AThread);
}

void TKxThreadPool::Discharge(TKxTaskThread* AThread) {
  {
    std::lock_guard lock(FWorkersLock);
    FWorkers.erase(std::find(FWorkers.begin(), FWorkers.end(), AThread));
  }
  delete AThread;
  // The last touch of the pool: once the count is 0 the pool may be freed, so nothing (not even
  // a notification) may follow it.
  FLiveThreads.fetch_sub(1);
}

void TKxThreadPool::Shutdown() {
  FShutDown.store(true);
  {
    std::lock_guard lock(FWorkersLock);
    for (TKxTaskThread* worker : FWorkers) worker->CancelRunningTask();
  }
  while (FLiveThreads.load() != 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}
