#include "side_by_side_threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

namespace {

struct TThreadSetting {
  int32_t Threads;
  bool Spin;
};
constexpr TThreadSetting kSettings[] = {{0, false}, {1, true}, {3, false}, {3, true}};

}  // namespace

// Runs follow each other without a pause, so that a thread still busy with one run meets the next.
TEST(SideBySideThreads, EveryTaskOfEveryRunRunsOnce) {
  for (const TThreadSetting setting : kSettings) {
    TSideBySideThreads threads(setting.Threads, setting.Spin);
    const TSideBySide runner = threads.Runner();
    for (int32_t tasks : {1, 2, 7, 64, 0, 5}) {
      for (int run = 0; run < 50; ++run) {
        std::vector<std::atomic<int>> counts(size_t(tasks) + 1);
        runner(tasks, [&](int32_t task) { counts[size_t(task)].fetch_add(1); });
        for (int32_t t = 0; t < tasks; ++t)
          ASSERT_EQ(counts[size_t(t)].load(), 1) << setting.Threads << " threads, task " << t << " of " << tasks;
      }
    }
  }
}

// A task's failure comes out of the run once the other tasks are done, and the next run works.
TEST(SideBySideThreads, AFailureComesOutAfterEveryOtherTask) {
  for (const TThreadSetting setting : kSettings) {
    TSideBySideThreads threads(setting.Threads, setting.Spin);
    constexpr int32_t kTasks = 16, kFailing = 5;
    std::atomic<int> done{0};
    EXPECT_THROW(threads.Run(kTasks,
                             [&](int32_t task) {
                               if (task == kFailing) throw std::runtime_error("task failed");
                               done.fetch_add(1);
                             }),
                 std::runtime_error);
    EXPECT_EQ(done.load(), kTasks - 1) << setting.Threads << " threads";
    std::atomic<int> again{0};
    threads.Run(kTasks, [&](int32_t) { again.fetch_add(1); });
    EXPECT_EQ(again.load(), kTasks) << setting.Threads << " threads";
  }
}
