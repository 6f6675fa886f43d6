#include "core/tasks/task_system.h"

#include "core/tasks/kx_thread_pool.h"
#include "core/tasks/tests/task_test_support.h"

#include <gtest/gtest.h>

#include <sched.h>

namespace {

// Keeps the calling thread on its first allowed processor until the end of the scope, as a
// start under taskset -c would.
class TOneProcessorScope {
 public:
  TOneProcessorScope() {
    CPU_ZERO(&FSaved);
    sched_getaffinity(0, sizeof FSaved, &FSaved);
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
      if (CPU_ISSET(cpu, &FSaved)) {
        CPU_SET(cpu, &one);
        break;
      }
    FNarrowed = sched_setaffinity(0, sizeof one, &one) == 0;
  }
  ~TOneProcessorScope() { sched_setaffinity(0, sizeof FSaved, &FSaved); }
  TOneProcessorScope(const TOneProcessorScope&) = delete;
  TOneProcessorScope& operator=(const TOneProcessorScope&) = delete;
  bool Narrowed() const { return FNarrowed; }

 private:
  cpu_set_t FSaved;
  bool FNarrowed = false;
};

TEST(TaskSystem, SizesItsPoolByTheProcessorsTheProcessMayUse) {
  task_test::EnsureApplication();
  {
    TOneProcessorScope pinned;
    ASSERT_TRUE(pinned.Narrowed());
    InitializeTaskSystem();
    EXPECT_EQ(ThreadPool->ThreadCount(), 1u);
    FinalizeTaskSystem();
  }
  // A limit of the caller's still wins over the processors.
  InitializeTaskSystem(task_test::kWorkerLimit);
  EXPECT_EQ(ThreadPool->ThreadCount(), task_test::kWorkerLimit);
  FinalizeTaskSystem();
}

}  // namespace
