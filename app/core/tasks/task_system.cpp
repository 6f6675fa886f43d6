#include "core/tasks/task_system.h"

#include "core/tasks/kx_queue_tasks_ready.h"
#include "core/tasks/kx_task_scheduler.h"
#include "core/tasks/kx_thread_pool.h"

#include "libkorvex-core.h"

TKxThreadPool* ThreadPool = nullptr;
TKxTaskScheduler* TaskScheduler = nullptr;
TKxQueueTasksReady* TasksReady = nullptr;

void InitializeTaskSystem(uint32_t AWorkerLimit) {
  ThreadPool = new TKxThreadPool(AWorkerLimit != 0 ? AWorkerLimit : korvex_core_cpu_get_count());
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
