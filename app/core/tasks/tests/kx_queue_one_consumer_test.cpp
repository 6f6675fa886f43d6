#include "core/tasks/kx_queue_one_consumer.h"

#include "core/tasks/tests/task_test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

class TCountingConsumerQueue : public TKxQueueOneConsumer {
 public:
  std::atomic<int> Consumed{0};
  int Passes = 0;

 protected:
  void ProcessItems() override {
    ++Passes;
    TKxQueueOneConsumer::ProcessItems();
  }
  void ProcessItem(void*) override { Consumed.fetch_add(1); }
};

// Producers that add to the empty queue at the same moment: every round ends with every item
// consumed, which needs a wake-up after the last addition however the additions interleave.
// The producers spin on the round number, so that they add within nanoseconds of each other.
TEST(KxQueueOneConsumer, ProducersRacingIntoTheEmptyQueueAlwaysWakeTheConsumer) {
  task_test::EnsureApplication();
  constexpr int kProducers = 4, kRounds = 2000;
  TCountingConsumerQueue queue;
  std::atomic<int> round{0}, added{0};
  std::vector<std::thread> producers;
  for (int p = 0; p < kProducers; ++p)
    producers.emplace_back([&] {
      for (int r = 1; r <= kRounds; ++r) {
        while (round.load() < r) {
        }
        queue.Add(&queue);
        added.fetch_add(1);
      }
    });
  bool allConsumed = true;
  for (int r = 1; r <= kRounds && allConsumed; ++r) {
    round.store(r);
    while (added.load() < r * kProducers) {
    }
    allConsumed = task_test::PumpUntil([&] { return queue.Consumed.load() == r * kProducers; });
    EXPECT_TRUE(allConsumed) << "round " << r << ": " << queue.Consumed.load() << " of " << r * kProducers
                             << " consumed";
  }
  round.store(kRounds);
  for (auto& t : producers) t.join();
  EXPECT_TRUE(queue.IsEmpty());
  // One message serves a burst: never more passes than items.
  EXPECT_LE(queue.Passes, kRounds * kProducers);
}

// Items added while the consumer handles a burst are handled in the same pass or the next one,
// never left behind.
TEST(KxQueueOneConsumer, ItemsAddedDuringAPassAreConsumed) {
  task_test::EnsureApplication();
  constexpr int kItems = 20000;
  TCountingConsumerQueue queue;
  std::thread producer([&] {
    for (int i = 0; i < kItems; ++i) queue.Add(&queue);
  });
  const bool consumed = task_test::PumpUntil([&] { return queue.Consumed.load() == kItems; });
  producer.join();
  EXPECT_TRUE(consumed);
  EXPECT_TRUE(queue.IsEmpty());
}

}  // namespace
