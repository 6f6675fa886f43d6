// SPDX-License-Identifier: GPL-3.0-or-later
// 10^5 empty tasks started from one thread through the task scheduler until each has run its
// OnReadyDirect, against the same work posted to boost::asio::thread_pool with as many workers.
#include "core/tasks/kx_task.h"
#include "core/tasks/kx_thread_pool.h"
#include "core/tasks/task_system.h"

#include <benchmark/benchmark.h>
#include <boost/asio/post.hpp>
#include <boost/asio/thread_pool.hpp>

#include <QCoreApplication>

#include <atomic>
#include <thread>

namespace {

// Times many tiny jobs started from one thread, first through the task system and then through an
// asio pool of equal size. In both, each job raises a shared counter and the starting thread
// yields until the counter reaches the number of jobs.
constexpr int kBenchTasks = 100000;

class TEmptyBenchTask : public TKxTask {
 public:
  explicit TEmptyBenchTask(std::atomic<int>& done) {
    // The callback holds a reference to a counter that lives for one round, so the round must wait
    // for all its tasks.
    SetOnReadyDirect([&done](TKxCustomTask*) { done.fetch_add(1, std::memory_order_relaxed); });
  }

 protected:
  void DoExecute() override {}
};

void WaitForBenchTasks(const std::atomic<int>& done) {
  while (done.load() < kBenchTasks) std::this_thread::yield();
}

// QCoreApplication keeps using argc and argv, so they are static like the application. A second
// call makes nothing new.
void EnsureBenchApplication() {
  static int argc = 1;
  static char name[] = "lumetra-services-bench";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
}

void KxTaskSchedulerEmptyTasks(benchmark::State& state) {
  EnsureBenchApplication();
  InitializeTaskSystem();
  state.counters["workers"] = ThreadPool->ThreadCount();
  for (auto _ : state) {
    std::atomic<int> done{0};
    for (int i = 0; i < kBenchTasks; ++i) (new TEmptyBenchTask(done))->Start();
    WaitForBenchTasks(done);
  }
  FinalizeTaskSystem();
  state.SetItemsProcessed(int64_t(state.iterations()) * kBenchTasks);
}

void AsioThreadPoolEmptyPosts(benchmark::State& state) {
  EnsureBenchApplication();
  // The task system is started only to learn its thread count and is shut down before the pool is
  // made.
  InitializeTaskSystem();
  const uint32_t workers = ThreadPool->ThreadCount();
  FinalizeTaskSystem();
  state.counters["workers"] = workers;
  boost::asio::thread_pool pool(workers);
  for (auto _ : state) {
    std::atomic<int> done{0};
    // The same work as a task: an object made, run and freed.
    for (int i = 0; i < kBenchTasks; ++i) {
      auto* work = new int(i);
      // The pointer is copied into the handler, which frees it; the counter is shared by
      // reference.
      boost::asio::post(pool, [work, &done] {
        delete work;
        done.fetch_add(1, std::memory_order_relaxed);
      });
    }
    WaitForBenchTasks(done);
  }
  pool.join();
  state.SetItemsProcessed(int64_t(state.iterations()) * kBenchTasks);
}

BENCHMARK(KxTaskSchedulerEmptyTasks)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(AsioThreadPoolEmptyPosts)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
