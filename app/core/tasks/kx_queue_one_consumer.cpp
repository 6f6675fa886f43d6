/*
 * Turns additions from producer threads into one posted window message, whose handler drains the
 * queue on the consumer thread.
 */
#include "core/tasks/kx_queue_one_consumer.h"

#include "core/platform/message_queue.h"

TKxQueueOneConsumer::TKxQueueOneConsumer()
    : FWindow(std::make_unique<TMessageWindow>([this](const TMessage& message) -> intptr_t {
        if (message.Msg == kWmProcessQueueItems) ProcessItems();
        return 0;
      })) {}

TKxQueueOneConsumer::~TKxQueueOneConsumer() = default;

void TKxQueueOneConsumer::Add(void* AItem) {
  AddLast(AItem);
  WakeUp();
}

void TKxQueueOneConsumer::WakeUp() {
  if (!FWakeUpPending.exchange(true)) PostMessage(FWindow->Handle(), kWmProcessQueueItems, 0, 0);
}

void TKxQueueOneConsumer::ProcessItem(void*) {}

void TKxQueueOneConsumer::RearmWakeUp() { FWakeUpPending.store(false); }

void TKxQueueOneConsumer::ProcessItems() {
  // Before the first pop, so that an item added after the last one finds the flag clear and posts
  // anew.
  RearmWakeUp();
  while (void* item = PopFirst()) ProcessItem(item);
}
