// SPDX-License-Identifier: GPL-3.0-or-later
// Controls over how a call that shares its work out over the processors can
// run: fewer processors for the calling thread, or no thread pool at all.
#pragma once

#include <gtest/gtest.h>
#include <sched.h>

#include "libkorvex-tp.h"

namespace korvex_m_test {

// Restricts the calling thread to the first processors of its mask for the
// lifetime of the object.
class ProcessorMask {
 public:
  ProcessorMask() { EXPECT_EQ(sched_getaffinity(0, sizeof all_, &all_), 0); }
  ~ProcessorMask() { sched_setaffinity(0, sizeof all_, &all_); }
  ProcessorMask(const ProcessorMask&) = delete;
  ProcessorMask& operator=(const ProcessorMask&) = delete;

  int available() const { return CPU_COUNT(&all_); }
  void restrict_to(int count) {
    cpu_set_t some;
    CPU_ZERO(&some);
    for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < count; ++cpu) {
      if (CPU_ISSET(cpu, &all_)) {
        CPU_SET(cpu, &some);
        ++taken;
      }
    }
    EXPECT_EQ(sched_setaffinity(0, sizeof some, &some), 0);
  }
  void restore() { sched_setaffinity(0, sizeof all_, &all_); }

 private:
  cpu_set_t all_;
};

// Without a default pool no task can be created: the way to see how a call
// behaves when storage for its tasks cannot be had.
inline bool default_pool_exists() {
  korvex_tp_status status{};
  korvex_tp_get_status(&status, sizeof status);
  return status.thread_count != 0;
}

}  // namespace korvex_m_test
