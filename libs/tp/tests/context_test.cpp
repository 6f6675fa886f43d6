// SPDX-License-Identifier: GPL-3.0-or-later
// Pools made by korvex_tp_context_create: workers, queue order, cancel, wait and destroy.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "gate.h"
#include "libkorvex-tp.h"
#include "thread_names.h"

namespace {

using namespace std::chrono_literals;

void count_up(void* counter) { static_cast<std::atomic<int>*>(counter)->fetch_add(1); }

// Owns one created context for the length of a test. Its destructor blocks until the queue is
// drained, so a gate holding a worker has to be opened before the scope ends. A test that destroys
// the context itself sets handle to null, which destroy ignores.
struct Context {
  explicit Context(uint64_t threads) : handle(korvex_tp_context_create(threads)) {}
  ~Context() { korvex_tp_context_destroy(handle); }
  korvex_tp_context handle;
};

// Clearing the vector keeps the deleted handles from being used again.
void wait_and_delete(std::vector<korvex_tp_task>& tasks) {
  korvex_tp_wait(tasks.data(), tasks.size());
  for (auto task : tasks) korvex_tp_task_delete(task);
  tasks.clear();
}

TEST(Context, WorkersAreNamedInCreationOrder) {
  struct Case {
    uint64_t requested;
    uint64_t workers;
  };
  // A request for 0 threads still gives one worker.
  for (const Case c : {Case{0, 1}, Case{1, 1}, Case{3, 3}, Case{12, 12}}) {
    Context context(c.requested);
    ASSERT_NE(context.handle, nullptr);
    // Every worker holds a task at the same time, so each has started and named itself.
    Gate gate;
    std::vector<korvex_tp_task> tasks;
    for (uint64_t i = 0; i < c.workers; ++i)
      tasks.push_back(korvex_tp_context_new_task(context.handle, Gate::hold, &gate));
    ASSERT_TRUE(gate.wait_entered(c.workers)) << c.requested;
    std::vector<std::string> expected;
    for (uint64_t i = 0; i < c.workers; ++i) expected.push_back("tp-work-" + std::to_string(i));
    // Sorted as text, tp-work-10 comes before tp-work-2, so with 12 workers creation order would
    // not match.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(worker_thread_names(), expected) << c.requested;
    gate.open();
    wait_and_delete(tasks);
  }
  // Each context was destroyed at the end of its loop pass, so no worker may be left by now.
  EXPECT_TRUE(worker_threads_gone());
}

TEST(Context, OneWorkerRunsTasksInQueueOrder) {
  Context context(1);
  Gate gate;
  // The held task keeps the only worker busy, so all 50 records are queued before the first of
  // them runs.
  std::vector<korvex_tp_task> tasks{korvex_tp_context_new_task(context.handle, Gate::hold, &gate)};
  ASSERT_TRUE(gate.wait_entered(1));

  struct Record {
    std::vector<int>* order;
    int index;
  };
  std::vector<int> order;
  std::vector<Record> records;
  // All records are in place before a task gets the address of one; a later push_back could move
  // them.
  for (int i = 0; i < 50; ++i) records.push_back({&order, i});
  // The tasks append to order without a lock: a single worker runs them one after another, and the
  // test reads the vector only after waiting for them.
  for (auto& record : records)
    tasks.push_back(korvex_tp_context_new_task(
        context.handle, [](void* r) { static_cast<Record*>(r)->order->push_back(static_cast<Record*>(r)->index); },
        &record));
  gate.open();
  wait_and_delete(tasks);
  ASSERT_EQ(order.size(), 50u);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(order[i], i);
}

// korvex_tp_wait runs queued tasks itself only when they belong to the default pool. For a created
// context the waiter has to block until that context's own worker gets to the task.
TEST(Context, WaitingThreadOnlyWaitsForTasksOfACreatedContext) {
  Context context(1);
  Gate gate;
  korvex_tp_task blocker = korvex_tp_context_new_task(context.handle, Gate::hold, &gate);
  ASSERT_TRUE(gate.wait_entered(1));

  // Holds the default id, which belongs to no thread, until the task stores the id of the thread
  // it runs on.
  std::atomic<std::thread::id> ran_on{};
  korvex_tp_task task = korvex_tp_context_new_task(
      context.handle,
      [](void* id) { static_cast<std::atomic<std::thread::id>*>(id)->store(std::this_thread::get_id()); }, &ran_on);
  std::atomic<bool> returned{false};
  std::thread waiter([&] {
    korvex_tp_wait(&task, 1);
    returned = true;
  });
  // Gives the waiter time to return early or run the task itself, either of which the next two
  // checks would show.
  std::this_thread::sleep_for(100ms);
  EXPECT_FALSE(returned);
  EXPECT_EQ(ran_on.load(), std::thread::id{});
  gate.open();
  // Read before join, since a joined std::thread reports only the default id.
  const std::thread::id waiter_id = waiter.get_id();
  waiter.join();
  EXPECT_TRUE(returned);
  EXPECT_NE(ran_on.load(), std::thread::id{});
  EXPECT_NE(ran_on.load(), waiter_id);
  korvex_tp_task_delete(task);
  korvex_tp_task_delete(blocker);
}

TEST(Context, CancelTakesOnlyQueuedTasks) {
  Context context(1);
  Gate gate;
  korvex_tp_task running = korvex_tp_context_new_task(context.handle, Gate::hold, &gate);
  ASSERT_TRUE(gate.wait_entered(1));
  std::atomic<int> calls{0};
  korvex_tp_task queued = korvex_tp_context_new_task(context.handle, count_up, &calls);

  // The running task has already left the queue, so there is nothing for cancel to take back.
  EXPECT_FALSE(korvex_tp_task_cancel(running));
  EXPECT_TRUE(korvex_tp_task_cancel(queued));
  // The first cancel removed the task from the queue, so a second one finds nothing and reports
  // false.
  EXPECT_FALSE(korvex_tp_task_cancel(queued));
  EXPECT_FALSE(korvex_tp_task_cancel(nullptr));
  korvex_tp_task_delete(queued);  // returns at once although the worker is still held

  gate.open();
  korvex_tp_wait(&running, 1);
  EXPECT_FALSE(korvex_tp_task_cancel(running));
  korvex_tp_task_delete(running);
  // Destroying the context drains its queue, so a cancelled task that was still queued would have
  // run by the time calls is checked.
  korvex_tp_context_destroy(context.handle);
  context.handle = nullptr;
  EXPECT_EQ(calls, 0);
}

TEST(Context, DestroyRunsEveryQueuedTaskFirst) {
  auto context = korvex_tp_context_create(1);
  Gate gate;
  std::vector<korvex_tp_task> tasks{korvex_tp_context_new_task(context, Gate::hold, &gate)};
  ASSERT_TRUE(gate.wait_entered(1));
  std::atomic<int> calls{0};
  for (int i = 0; i < 10; ++i) tasks.push_back(korvex_tp_context_new_task(context, count_up, &calls));
  // Destroy blocks this thread while the worker is held, so another thread has to open the gate.
  // The 50 ms let destroy begin with all ten tasks still queued.
  std::thread opener([&] {
    std::this_thread::sleep_for(50ms);
    gate.open();
  });
  korvex_tp_context_destroy(context);
  // Read before opener is joined: destroy alone must guarantee that the ten tasks have run.
  EXPECT_EQ(calls, 10);
  opener.join();
  // Handles outlive their context: cancelling and deleting them stays safe.
  for (auto task : tasks) EXPECT_FALSE(korvex_tp_task_cancel(task));
  wait_and_delete(tasks);
}

TEST(Context, WaitSkipsNullEntriesAndReturnsAtOnceForNone) {
  Context context(2);
  korvex_tp_wait(nullptr, 0);
  // A null array is ignored even with a nonzero count.
  korvex_tp_wait(nullptr, 5);
  std::atomic<int> calls{0};
  korvex_tp_task tasks[] = {nullptr, korvex_tp_context_new_task(context.handle, count_up, &calls), nullptr,
                            korvex_tp_context_new_task(context.handle, count_up, &calls)};
  // With a count of 0 the entries are not looked at, so this call waits for nothing; the next one
  // waits for both real tasks.
  korvex_tp_wait(tasks, 0);
  korvex_tp_wait(tasks, 4);
  EXPECT_EQ(calls, 2);
  for (auto task : tasks) korvex_tp_task_delete(task);
}

TEST(Context, DeletedAndMadeUpTaskHandlesAreIgnored) {
  Context context(1);
  std::atomic<int> calls{0};
  korvex_tp_task deleted = korvex_tp_context_new_task(context.handle, count_up, &calls);
  ASSERT_NE(deleted, nullptr);
  // Delete waits for the task to finish before it frees the handle, which is why calls is 1 at the
  // end without a separate wait.
  korvex_tp_task_delete(deleted);
  // Made up: filled with what a live handle's bytes never are.
  alignas(64) static unsigned char bytes[256];
  std::fill(std::begin(bytes), std::end(bytes), 0xA5);
  const auto madeUp = reinterpret_cast<korvex_tp_task>(bytes);
  // Handles are looked up in a registry by address before use, so neither the freed handle nor the
  // filled buffer is taken for a task. Wait treats both like null entries and returns.
  for (const korvex_tp_task stale : {deleted, madeUp}) {
    EXPECT_FALSE(korvex_tp_task_cancel(stale));
    korvex_tp_wait(&stale, 1);
    korvex_tp_task_delete(stale);
  }
  EXPECT_EQ(calls, 1);
}

TEST(Context, DestroyedAndMadeUpContextsAreIgnored) {
  korvex_tp_context destroyed = korvex_tp_context_create(1);
  ASSERT_NE(destroyed, nullptr);
  korvex_tp_context_destroy(destroyed);
  alignas(64) static unsigned char contextBytes[1024];
  std::fill(std::begin(contextBytes), std::end(contextBytes), 0xA5);
  const auto madeUp = reinterpret_cast<korvex_tp_context>(contextBytes);
  std::atomic<int> calls{0};
  for (const korvex_tp_context stale : {destroyed, madeUp}) {
    // A context that is not registered yields null and does not fall back to the default pool, as
    // a null context would.
    EXPECT_EQ(korvex_tp_context_new_task(stale, count_up, &calls), nullptr);
    korvex_tp_context_destroy(stale);
  }
  EXPECT_EQ(calls, 0);
  // The library still makes and runs pools.
  Context context(1);
  korvex_tp_task task = korvex_tp_context_new_task(context.handle, count_up, &calls);
  // Doubles as the wait: once it returns, the task has run and calls can be checked.
  korvex_tp_task_delete(task);
  EXPECT_EQ(calls, 1);
}

TEST(Context, RejectsNullFunction) {
  Context context(1);
  EXPECT_EQ(korvex_tp_context_new_task(context.handle, nullptr, nullptr), nullptr);
  korvex_tp_context_destroy(nullptr);
  korvex_tp_task_delete(nullptr);
}

// The context has a single worker, so the second task can run only if that worker survives the
// exception thrown by the first. The wait would hang if a throwing task were not marked finished.
TEST(Context, ThrowingTaskCountsAsDoneAndKeepsItsWorker) {
  Context context(1);
  std::atomic<int> calls{0};
  korvex_tp_task tasks[] = {korvex_tp_context_new_task(
                                context.handle, [](void*) { throw 42; }, nullptr),
                            korvex_tp_context_new_task(context.handle, count_up, &calls)};
  korvex_tp_wait(tasks, 2);
  EXPECT_EQ(calls, 1);
  for (auto task : tasks) korvex_tp_task_delete(task);
}

TEST(Context, TasksFromManyThreadsAndFromTasksAllRun) {
  Context context(3);
  struct Shared {
    korvex_tp_context context;
    std::atomic<int> calls{0};
    std::mutex mutex;
    std::vector<korvex_tp_task> nested;
  } shared;
  shared.context = context.handle;
  // Each task queues one more task from inside the pool.
  auto spawn = [](void* s) {
    auto* shared = static_cast<Shared*>(s);
    shared->calls.fetch_add(1);
    // Queues without waiting for the new task, so the three workers cannot all end up blocked on
    // work that none of them is free to run.
    korvex_tp_task task = korvex_tp_context_new_task(shared->context, count_up, &shared->calls);
    // Spawn tasks run on up to three workers at once, and the lock keeps their additions to nested
    // apart.
    std::lock_guard lock(shared->mutex);
    shared->nested.push_back(task);
  };
  std::vector<std::thread> producers;
  for (int p = 0; p < 4; ++p)
    producers.emplace_back([&] {
      std::vector<korvex_tp_task> tasks;
      for (int i = 0; i < 500; ++i) tasks.push_back(korvex_tp_context_new_task(context.handle, spawn, &shared));
      // Waits for every spawn task of this producer, and each adds its nested handle before it
      // ends. After the joins nested is therefore complete and can be read without the lock.
      wait_and_delete(tasks);
    });
  for (auto& producer : producers) producer.join();
  wait_and_delete(shared.nested);
  // 4 producers with 500 tasks each make 2000 calls, and the task nested in each makes 2000 more.
  EXPECT_EQ(shared.calls, 4000);
}

}  // namespace
