// SPDX-License-Identifier: GPL-3.0-or-later
// The default pool: its size, its life between init and fini, caller-run waits and status.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "allowed_processors.h"
#include "gate.h"
#include "libkorvex-tp.h"
#include "thread_names.h"

namespace {

constexpr const char* kThreadsMax = "KORVEX_TP_DEFAULT_THREADS_MAX";

// The 0xAA fill makes a byte the library leaves unwritten show up as nonzero instead of passing
// for a cleared counter.
korvex_tp_status read_status() {
  korvex_tp_status status;
  std::memset(&status, 0xAA, sizeof status);
  korvex_tp_get_status(&status, sizeof status);
  return status;
}

uint64_t processors() { return allowed_processors(); }

// One init/fini cycle with the cap variable set (or unset): the last fini
// destroys the default pool, so every cycle reads the variable afresh.
class DefaultPool : public testing::Test {
 protected:
  // Keeps one test's cap from reaching the next, even when an assertion ends the test early.
  void TearDown() override { unsetenv(kThreadsMax); }

  // The variable has to be set before korvex_tp_init, because it is read only while the pool is
  // being created. A call made while the pool already exists would just raise the use count and
  // leave the size alone, so each call needs its matching fini first.
  static void init_with(std::optional<std::string> threads_max) {
    if (threads_max)
      setenv(kThreadsMax, threads_max->c_str(), 1);
    else
      unsetenv(kThreadsMax);
    korvex_tp_init();
  }
};

TEST_F(DefaultPool, SizeFollowsProcessorCountAndCap) {
  const uint64_t n = processors();
  struct Case {
    std::optional<std::string> text;
    uint64_t workers;
  };
  // Text without a leading number, or with one above 4294967295, leaves the size at n. "4x" counts
  // as 4, and "0x10" stops at the x and counts as 0, so one worker. "-1" wraps to 4294967295 and
  // caps nothing, while "-4294967295" wraps to 1. "- 3" is ignored because a digit must follow the
  // sign directly.
  const Case cases[] = {
      {std::nullopt, n},
      {"0", 1},
      {"2", std::min<uint64_t>(n, 2)},
      {"64", std::min<uint64_t>(n, 64)},
      {"abc", n},
      {"4x", std::min<uint64_t>(n, 4)},
      {" +3", std::min<uint64_t>(n, 3)},
      {"\t\n 7", std::min<uint64_t>(n, 7)},
      {"-1", n},
      {"4294967295", n},
      {"4294967296", n},
      {"99999999999999999999", n},
      {"-4294967295", 1},
      {"-0", 1},
      {"0x10", 1},
      {"", n},
      {"+", n},
      {"- 3", n},
  };
  for (const Case& c : cases) {
    init_with(c.text);
    // The status field has 16 bits, so the expected count is narrowed the same way.
    EXPECT_EQ(read_status().thread_count, static_cast<uint16_t>(c.workers)) << (c.text ? '"' + *c.text + '"' : "unset");
    korvex_tp_fini();
  }
}

// Started under taskset or in a container with a processor set, the pool has one
// worker per processor it may use, not per processor of the machine; the cap
// still lowers that count.
TEST_F(DefaultPool, SizeFollowsTheProcessorsTheProcessMayUse) {
  const int machine = static_cast<int>(processors());
  for (const int allowed : {1, 2, machine - 1}) {
    // With one processor the list is 1, 2, 0 and only 1 is tried; with two processors 1 is simply
    // tried twice.
    if (allowed < 1 || allowed > machine) continue;
    // Narrowed before init, since the pool takes its size from the processors allowed at that
    // moment. The destructor restores the saved set at the end of each pass, so the next pass
    // narrows from the full set again.
    NarrowedAffinity narrowed(allowed);
    ASSERT_TRUE(narrowed.ok());
    for (const std::optional<std::string>& cap : {std::optional<std::string>{}, std::optional<std::string>{"1"},
                                                  std::optional<std::string>{std::to_string(machine)}}) {
      init_with(cap);
      // A cap equal to the machine's count is never below allowed, so only the cap "1" changes the
      // result.
      const uint64_t workers = cap && *cap == "1" ? 1 : static_cast<uint64_t>(allowed);
      EXPECT_EQ(read_status().thread_count, workers) << allowed << " processors, cap " << cap.value_or("unset");
      korvex_tp_fini();
    }
  }
  init_with(std::nullopt);
  EXPECT_EQ(read_status().thread_count, static_cast<uint16_t>(machine)) << "the whole set again";
  korvex_tp_fini();
}

TEST_F(DefaultPool, ExistsFromFirstInitToLastFini) {
  init_with(std::nullopt);
  // Raises the use count to 2, so the fini that follows brings it back to 1 and must leave the
  // pool running.
  korvex_tp_init();
  korvex_tp_fini();
  std::atomic<int> calls{0};
  auto count_up = [](void* c) { static_cast<std::atomic<int>*>(c)->fetch_add(1); };
  korvex_tp_task task = korvex_tp_new_task(count_up, &calls);
  ASSERT_NE(task, nullptr);
  korvex_tp_wait(&task, 1);
  korvex_tp_task_delete(task);
  EXPECT_EQ(read_status().thread_count, static_cast<uint16_t>(processors()));
  korvex_tp_fini();
  EXPECT_EQ(calls, 1);
  // With the pool gone, the status call still clears the buffer, so the count reads 0 and not the
  // fill.
  EXPECT_EQ(read_status().thread_count, 0);
  EXPECT_TRUE(worker_threads_gone());
}

TEST_F(DefaultPool, LastFiniRunsQueuedTasks) {
  init_with("1");
  Gate gate;
  korvex_tp_task blocker = korvex_tp_new_task(Gate::hold, &gate);
  ASSERT_TRUE(gate.wait_entered(1));
  std::atomic<int> calls{0};
  korvex_tp_task tasks[5];
  for (auto& task : tasks)
    task = korvex_tp_new_task([](void* c) { static_cast<std::atomic<int>*>(c)->fetch_add(1); }, &calls);
  // The last fini blocks this thread until the queue is drained, and the only worker is held, so
  // the gate has to be opened from another thread.
  std::thread opener([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    gate.open();
  });
  korvex_tp_fini();
  opener.join();
  EXPECT_EQ(calls, 5);
  // Task handles are separate from the pool and stay valid after it is gone; the tasks have
  // finished, so these deletes return without blocking.
  for (auto task : tasks) korvex_tp_task_delete(task);
  korvex_tp_task_delete(blocker);
}

TEST_F(DefaultPool, WithoutInitNothingIsQueuedAndStatusIsZero) {
  korvex_tp_fini();  // unmatched: must not make the next init skip its start
  std::atomic<int> calls{0};
  auto count_up = [](void* c) { static_cast<std::atomic<int>*>(c)->fetch_add(1); };
  EXPECT_EQ(korvex_tp_new_task(count_up, &calls), nullptr);
  // A null context stands for the default pool, which does not exist yet, so this fails just like
  // the call above.
  EXPECT_EQ(korvex_tp_context_new_task(nullptr, count_up, &calls), nullptr);
  const korvex_tp_status status = read_status();
  const korvex_tp_status zero{};
  EXPECT_EQ(std::memcmp(&status, &zero, sizeof status), 0);

  // Tasks of created contexts can be waited for without a default pool.
  korvex_tp_context context = korvex_tp_context_create(1);
  korvex_tp_task task = korvex_tp_context_new_task(context, count_up, &calls);
  korvex_tp_wait(&task, 1);
  korvex_tp_task_delete(task);
  korvex_tp_context_destroy(context);
  EXPECT_EQ(calls, 1);

  // Had the unmatched fini pushed the use count to -1, this init would only bring it back to 0.
  init_with(std::nullopt);
  EXPECT_EQ(read_status().thread_count, static_cast<uint16_t>(processors()));
  korvex_tp_fini();
}

TEST_F(DefaultPool, WaitingCallerRunsTasksNoWorkerHasTaken) {
  init_with("1");
  Gate gate;
  korvex_tp_task blocker = korvex_tp_new_task(Gate::hold, &gate);
  ASSERT_TRUE(gate.wait_entered(1));

  struct Seen {
    std::thread::id thread;
    korvex_tp_status status;
  } seen{};
  // The null context sends the task to the default pool, whose only worker is held, so it stays
  // queued until the wait below.
  korvex_tp_task task = korvex_tp_context_new_task(
      nullptr,
      [](void* s) {
        auto* seen = static_cast<Seen*>(s);
        seen->thread = std::this_thread::get_id();
        seen->status = read_status();
      },
      &seen);
  const korvex_tp_status before = read_status();
  EXPECT_EQ(before.thread_count, 1);
  EXPECT_EQ(before.busy_workers, 1);
  EXPECT_EQ(before.busy_callers, 0);
  EXPECT_EQ(before.queued, 1u);

  korvex_tp_task list[] = {nullptr, task};
  // The gate is still closed, so this returns only because the calling thread takes the task from
  // the queue and runs it. The null entry is skipped.
  korvex_tp_wait(list, 2);
  EXPECT_EQ(seen.thread, std::this_thread::get_id());
  // Recorded inside the task: this thread counts as a busy caller next to the held worker, and the
  // task has already left the queue.
  EXPECT_EQ(seen.status.busy_callers, 1);
  EXPECT_EQ(seen.status.busy_workers, 1);
  EXPECT_EQ(seen.status.queued, 0u);
  EXPECT_EQ(read_status().busy_callers, 0);
  EXPECT_FALSE(korvex_tp_task_cancel(task));

  // Opened before the blocker is deleted and the pool shut down, since both wait for the held task
  // to end.
  gate.open();
  korvex_tp_task_delete(task);
  korvex_tp_task_delete(blocker);
  korvex_tp_fini();
}

TEST_F(DefaultPool, StatusFillsOnlyTheGivenSize) {
  init_with("2");
  uint8_t buffer[40];
  std::memset(buffer, 0xAA, sizeof buffer);
  // Four bytes cover just the two 16-bit counts of workers and busy workers; the copy is cut there
  // and the rest of the buffer keeps its fill.
  korvex_tp_get_status(buffer, 4);
  EXPECT_EQ(buffer[0], std::min<uint64_t>(processors(), 2));
  EXPECT_EQ(buffer[1], 0);
  EXPECT_EQ(buffer[2], 0);  // busy workers
  EXPECT_EQ(buffer[3], 0);
  for (int i = 4; i < 40; ++i) EXPECT_EQ(buffer[i], 0xAA) << i;

  std::memset(buffer, 0xAA, sizeof buffer);
  // The library clears all 32 bytes before it copies the status, so any that the struct does not
  // reach also read 0.
  korvex_tp_get_status(buffer, 32);
  EXPECT_EQ(buffer[0], std::min<uint64_t>(processors(), 2));
  for (int i = 1; i < 32; ++i) EXPECT_EQ(buffer[i], 0) << i;  // idle pool: every counter 0
  for (int i = 32; i < 40; ++i) EXPECT_EQ(buffer[i], 0xAA) << i;

  korvex_tp_get_status(nullptr, 16);
  // A size of 0 returns before anything is written, as does the null buffer above.
  korvex_tp_get_status(buffer, 0);
  EXPECT_EQ(buffer[32], 0xAA);
  korvex_tp_fini();
}

TEST(Version, IsZeroEightOneThree) {
  const korvex_tp_version* version = korvex_tp_get_version();
  ASSERT_NE(version, nullptr);
  EXPECT_EQ(version->major, 0);
  EXPECT_EQ(version->minor, 8);
  EXPECT_EQ(version->patch, 1);
  EXPECT_EQ(version->build, 3);
  // The extra text is empty but never null, so callers can read it without a check.
  ASSERT_NE(version->extra, nullptr);
  EXPECT_STREQ(version->extra, "");
}

}  // namespace
