#include "core/tasks/spare_time_thread.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <sched.h>

#include <thread>

namespace {

int PolicyOfThisThread() {
  int policy = -1;
  sched_param param{};
  pthread_getschedparam(pthread_self(), &policy, &param);
  return policy;
}

// A thread that warms something up takes only processor time nobody else wants; the thread
// that started it keeps its own policy.
TEST(SpareTimeThread, LowersTheCallingThreadAlone) {
  const int starter = PolicyOfThisThread();
  int lowered = -1;
  std::thread([&lowered] {
    RunInSpareTimeOnly();
    lowered = PolicyOfThisThread();
  }).join();
  EXPECT_EQ(lowered, SCHED_IDLE);
  EXPECT_EQ(PolicyOfThisThread(), starter);
}

}  // namespace
