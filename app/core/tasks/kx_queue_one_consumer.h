#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A queue with any number of producers and one consumer: the thread that made it. Adding to
// the empty queue wakes the consumer with a message to its hidden window, and the consumer
// then handles every queued item in one pass.

#include "core/tasks/kx_queue.h"

#include <atomic>
#include <cstdint>
#include <memory>

class TMessageWindow;

// Message 2023: the wake-up of a consumer queue.
constexpr uint32_t kWmProcessQueueItems = 0x0400 + 999;

class TKxQueueOneConsumer : public TKxQueue {
 public:
  TKxQueueOneConsumer();
  // Releases the window; messages still pending are dropped with it.
  ~TKxQueueOneConsumer() override;

  // Queues the item and makes sure the consumer will look at the queue. Any thread.
  void Add(void* AItem);

 protected:
  // Handles one item on the consumer thread; nothing here.
  virtual void ProcessItem(void* AItem);
  // Pops and handles items until the queue is empty.
  virtual void ProcessItems();
  // Called first by a pass over the items: additions from now on wake the consumer again.
  void RearmWakeUp();
  // Makes sure the consumer looks at the queue again, for a pass that left items behind.
  void WakeUp();

 private:
  std::unique_ptr<TMessageWindow> FWindow;
  // Set by the addition that posted the wake-up and cleared when the pass starts, so that one
  // message serves a whole burst and no addition is left without one, however producers race.
  std::atomic<bool> FWakeUpPending{false};
};
