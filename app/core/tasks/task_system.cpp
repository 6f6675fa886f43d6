#include "core/tasks/task_system.h"

#include "core/tasks/kx_queue_tasks_ready.h"
#include "core/tasks/kx_task_scheduler.h"
#include "core/tasks/kx_thread_pool.h"

#include <QThread>

#include <algorithm>

TKxThreadPool* ThreadPool = nullptr;
TKxTaskScheduler* TaskScheduler = nullptr;
TKxQueueTasksReady* TasksReady = nullptr;

void InitializeTaskSystem(uint32_t AWorkerLimit) {
  // The processors of the affinity mask, not every online one: a pinned start (taskset) or a
  // container's processor set would otherwise get more workers than it has processors.
  const auto processors = uint32_t(std::max(QThread::idealThreadCount(), 1));
  ThreadPool = new TKxThreadPool(AWorkerLimit != 0 ? AWorkerLimit : processors);
  TaskScheduler = new TKxTaskScheduler(*ThreadPool);
  TasksReady = new TKxQueueTasksReady;
}

void FinalizeTaskSystem() {
  if (!TaskScheduler) return;
  TaskScheduler->Shutdown();
  TasksReady->DropPending();
  delete TasksReady;
  delete TaskScheduler;
  delete ThreadPool;
  TasksReady = nullptr;
  TaskScheduler = nullptr;
  ThreadPool = nullptr;
}
