#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The main thread's queue of ready tasks: each runs its OnReady there, one after another.

#include "core/tasks/kx_queue_one_consumer.h"

class TKxQueueTasksReady : public TKxQueueOneConsumer {
 public:
  // Completes the tasks still queued without their OnReady: after the main loop nobody waits
  // for them.
  void DropPending();

 protected:
  void ProcessItem(void* AItem) override;
};
