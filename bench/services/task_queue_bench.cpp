// SPDX-License-Identifier: GPL-3.0-or-later
// The task system's queue against boost::lockfree::queue: four producers and one consumer move
// 10^6 values through each.
#include "core/tasks/kx_queue.h"

#include <benchmark/benchmark.h>
#include <boost/lockfree/queue.hpp>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

namespace {

// Times a queue under four pushing threads while the benchmark's own thread pops. One template
// runs the threads and counts the values, and each benchmark hands it a push and a pop for its
// queue. Thread start and join fall inside the timing.
constexpr int kQueueProducers = 4;
constexpr uintptr_t kQueueValues = 1000000;

template <class Push, class Pop>
void MoveValuesFourToOne(benchmark::State& state, Push push, Pop pop) {
  for (auto _ : state) {
    std::vector<std::thread> producers;
    for (int p = 0; p < kQueueProducers; ++p)
      producers.emplace_back([&, p] {
        // Producer p takes every fourth number from p, so no value is pushed twice. The + 1 keeps
        // 0 from becoming a null pointer, which PopFirst's caller reads as an empty queue.
        for (uintptr_t i = uintptr_t(p); i < kQueueValues; i += kQueueProducers) push(reinterpret_cast<void*>(i + 1));
      });
    uintptr_t got = 0;
    // An empty pop is simply tried again.
    while (got < kQueueValues)
      if (pop()) ++got;
    for (auto& t : producers) t.join();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kQueueValues));
}

void KxQueueFourProducersOneConsumer(benchmark::State& state) {
  TKxQueue queue;
  MoveValuesFourToOne(
      state, [&](void* v) { queue.AddLast(v); }, [&] { return queue.PopFirst() != nullptr; });
}

void BoostLockfreeQueueFourProducersOneConsumer(benchmark::State& state) {
  boost::lockfree::queue<void*> queue(1024);
  MoveValuesFourToOne(
      state, [&](void* v) { queue.push(v); },
      [&] {
        void* v = nullptr;
        return queue.pop(v);
      });
}

BENCHMARK(KxQueueFourProducersOneConsumer)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BoostLockfreeQueueFourProducersOneConsumer)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
