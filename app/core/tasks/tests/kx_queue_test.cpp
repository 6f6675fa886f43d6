#include "core/tasks/kx_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

namespace {

void* AsItem(uintptr_t value) { return reinterpret_cast<void*>(value); }
uintptr_t AsValue(void* item) { return reinterpret_cast<uintptr_t>(item); }

TEST(KxQueue, EmptyQueuePopsNull) {
  TKxQueue queue;
  EXPECT_TRUE(queue.IsEmpty());
  EXPECT_EQ(queue.PopFirst(), nullptr);
  EXPECT_EQ(queue.First(), nullptr);
}

// Additions at either end of the empty queue make its one value both first and last: it pops,
// and the queue is empty again and takes more.
TEST(KxQueue, OneValueAddedAtEitherEndIsFirstAndLast) {
  for (const bool atFront : {false, true}) {
    TKxQueue queue;
    atFront ? queue.AddFirst(AsItem(7)) : queue.AddLast(AsItem(7));
    EXPECT_FALSE(queue.IsEmpty());
    EXPECT_EQ(AsValue(queue.First()), 7u);
    EXPECT_EQ(AsValue(queue.PopFirst()), 7u);
    EXPECT_TRUE(queue.IsEmpty());
    queue.AddLast(AsItem(8));
    EXPECT_EQ(AsValue(queue.PopFirst()), 8u);
  }
}

// The queue drains in the order of additions at the end, items added at the front first.
TEST(KxQueue, DrainsInOrderOfAdditions) {
  struct Case {
    const char* additions;  // 'L' adds the next number at the end, 'F' at the front
    std::vector<uintptr_t> drained;
  };
  const Case cases[] = {
      {"LLL", {1, 2, 3}},
      {"FFF", {3, 2, 1}},
      {"LFL", {2, 1, 3}},
      {"FLLF", {4, 1, 2, 3}},
  };
  for (const Case& c : cases) {
    TKxQueue queue;
    uintptr_t next = 1;
    for (const char* a = c.additions; *a; ++a)
      *a == 'F' ? queue.AddFirst(AsItem(next++)) : queue.AddLast(AsItem(next++));
    std::vector<uintptr_t> drained;
    while (void* item = queue.PopFirst()) drained.push_back(AsValue(item));
    EXPECT_EQ(drained, c.drained) << c.additions;
  }
}

// Producers and poppers at once: every value comes out exactly once and each producer's values
// in the order it added them. Run under ThreadSanitizer too, where a node freed while another
// popper still reads it shows.
TEST(KxQueue, ManyProducersAndPoppersMoveEveryValueOnce) {
  constexpr int kProducers = 4, kPoppers = 3;
  constexpr uintptr_t kPerProducer = 20000;
  TKxQueue queue;
  std::atomic<int> producing{kProducers};
  std::vector<std::vector<uintptr_t>> seen(kPoppers);
  std::vector<std::thread> threads;
  for (int p = 0; p < kProducers; ++p)
    threads.emplace_back([&, p] {
      for (uintptr_t i = 1; i <= kPerProducer; ++i) queue.AddLast(AsItem(uintptr_t(p) << 32 | i));
      producing.fetch_sub(1);
    });
  for (int c = 0; c < kPoppers; ++c)
    threads.emplace_back([&, c] {
      for (;;) {
        void* item = queue.PopFirst();
        if (item)
          seen[size_t(c)].push_back(AsValue(item));
        else if (producing.load() == 0 && queue.IsEmpty())
          return;
      }
    });
  for (auto& t : threads) t.join();

  std::vector<std::vector<bool>> got(kProducers, std::vector<bool>(kPerProducer + 1, false));
  size_t total = 0;
  for (const auto& values : seen) {
    std::vector<uintptr_t> lastOf(kProducers, 0);
    for (const uintptr_t v : values) {
      const size_t producer = size_t(v >> 32);
      const uintptr_t index = v & 0xffffffffu;
      ASSERT_LT(producer, size_t(kProducers));
      EXPECT_GT(index, lastOf[producer]) << "a popper saw a producer's values out of order";
      lastOf[producer] = index;
      EXPECT_FALSE(got[producer][index]) << "popped twice";
      got[producer][index] = true;
      ++total;
    }
  }
  EXPECT_EQ(total, size_t(kProducers) * kPerProducer);
}

// The scheduler puts a task back first while workers empty the queue: an addition that saw a
// value there and lost the race to the poppers must not link its new first node to the value
// they took. Before, the node kept that stale link into an empty queue, the popped value came
// back as first without a successor, and the poppers waited on it for ever.
TEST(KxQueue, ValuesPutBackFirstWhilePoppersEmptyTheQueueComeOutOnce) {
  constexpr int kPoppers = 3;
  constexpr uintptr_t kValues = 1000000;
  TKxQueue queue;
  std::atomic<bool> adding{true};
  std::vector<std::vector<uintptr_t>> seen(kPoppers);
  std::vector<std::thread> threads;
  threads.emplace_back([&] {
    for (uintptr_t i = 1; i <= kValues; ++i) queue.AddFirst(AsItem(i));
    adding.store(false);
  });
  for (int c = 0; c < kPoppers; ++c)
    threads.emplace_back([&, c] {
      for (;;) {
        if (void* item = queue.PopFirst())
          seen[size_t(c)].push_back(AsValue(item));
        else if (!adding.load() && queue.IsEmpty())
          return;
      }
    });
  for (auto& t : threads) t.join();

  std::vector<bool> got(kValues + 1, false);
  size_t total = 0;
  for (const auto& values : seen)
    for (const uintptr_t v : values) {
      ASSERT_TRUE(v >= 1 && v <= kValues) << "a value that was never added: " << v;
      EXPECT_FALSE(got[v]) << "popped twice: " << v;
      got[v] = true;
      ++total;
    }
  EXPECT_EQ(total, size_t(kValues));
}

}  // namespace
