#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The process-wide task system: one pool of workers, its scheduler, and the main thread's
// queue of ready tasks.

#include <cstdint>

class TKxQueueTasksReady;
class TKxTaskScheduler;
class TKxThreadPool;

extern TKxThreadPool* ThreadPool;
extern TKxTaskScheduler* TaskScheduler;
extern TKxQueueTasksReady* TasksReady;

// Makes the three on the calling thread, which becomes the consumer of ready tasks (the main
// thread). The pool allows one worker per processor the process may run on, or AWorkerLimit when
// that is not 0.
void InitializeTaskSystem(uint32_t AWorkerLimit = 0);
// Cancels every task, takes no new one, waits until no worker is alive, drops the ready tasks
// nobody will handle any more, and frees the three.
void FinalizeTaskSystem();
