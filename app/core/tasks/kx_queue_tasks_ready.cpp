/*
 * Runs the ready handler of each queued task, or completes the leftovers without it.
 */
#include "core/tasks/kx_queue_tasks_ready.h"

#include "core/tasks/kx_task.h"

void TKxQueueTasksReady::ProcessItem(void* AItem) { static_cast<TKxCustomTask*>(AItem)->DoReady(); }

void TKxQueueTasksReady::DropPending() {
  while (void* item = PopFirst()) static_cast<TKxCustomTask*>(item)->Complete();
}
