// SPDX-License-Identifier: GPL-3.0-or-later
// Empty-task throughput: the default pool next to Boost.Asio's thread_pool with the same thread count.
#include <benchmark/benchmark.h>

#include <boost/asio/post.hpp>
#include <boost/asio/thread_pool.hpp>
#include <cstdint>
#include <latch>
#include <vector>

#include "libkorvex-tp.h"

namespace {

void empty_task(void*) {}

// Read from the running pool, so korvex_tp_init must have been called. The created context and the
// Asio pool are both sized with it, which keeps the thread counts equal.
uint16_t default_thread_count() {
  korvex_tp_status status{};
  korvex_tp_get_status(&status, sizeof status);
  return status.thread_count;
}

// A null context selects the default pool. One iteration creates, awaits and deletes count tasks,
// so handling the task objects is part of the measured time, while the vector is allocated before
// timing starts.
void run_and_wait(benchmark::State& state, korvex_tp_context context) {
  const auto count = static_cast<size_t>(state.range(0));
  std::vector<korvex_tp_task> tasks(count);
  for (auto _ : state) {
    for (auto& task : tasks) task = korvex_tp_context_new_task(context, empty_task, nullptr);
    korvex_tp_wait(tasks.data(), tasks.size());
    // The handles are deleted after the wait and before the next iteration overwrites them.
    for (auto task : tasks) korvex_tp_task_delete(task);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters["threads"] = default_thread_count();
}

void BM_KorvexDefaultPool(benchmark::State& state) { run_and_wait(state, nullptr); }

// A created context: the waiting thread only waits, as a pool without caller-run would.
void BM_KorvexCreatedContext(benchmark::State& state) {
  korvex_tp_context context = korvex_tp_context_create(default_thread_count());
  run_and_wait(state, context);
  korvex_tp_context_destroy(context);
}

void BM_AsioThreadPool(benchmark::State& state) {
  const auto count = state.range(0);
  boost::asio::thread_pool pool(default_thread_count());
  for (auto _ : state) {
    // A latch cannot be reset, so each iteration makes its own. The tasks hold it by reference,
    // and the wait below keeps it in scope until count tasks have counted down.
    std::latch done(count);
    for (int64_t i = 0; i < count; ++i) boost::asio::post(pool, [&done] { done.count_down(); });
    done.wait();
  }
  pool.join();
  state.SetItemsProcessed(state.iterations() * count);
  state.counters["threads"] = default_thread_count();
}

// The work runs on pool threads, so the rates use wall-clock time instead of the main thread's CPU
// time.
BENCHMARK(BM_KorvexDefaultPool)->Arg(64)->Arg(4096)->UseRealTime();
BENCHMARK(BM_KorvexCreatedContext)->Arg(64)->Arg(4096)->UseRealTime();
BENCHMARK(BM_AsioThreadPool)->Arg(64)->Arg(4096)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  korvex_tp_init();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  korvex_tp_fini();
  return 0;
}
