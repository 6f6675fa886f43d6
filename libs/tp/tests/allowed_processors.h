// SPDX-License-Identifier: GPL-3.0-or-later
// The processors the calling thread may run on, and a scope that narrows them.
#pragma once

#include <sched.h>

#include <algorithm>
#include <cstdint>

inline cpu_set_t allowed_processor_set() {
  cpu_set_t set;
  CPU_ZERO(&set);
  sched_getaffinity(0, sizeof set, &set);
  return set;
}

inline uint64_t allowed_processors() {
  const cpu_set_t set = allowed_processor_set();
  return static_cast<uint64_t>(std::max(CPU_COUNT(&set), 1));
}

// Keeps the calling thread on the first `count` of its processors until the end
// of the scope, as a start under taskset would; threads it starts meanwhile
// inherit the narrowed set.
class NarrowedAffinity {
 public:
  explicit NarrowedAffinity(int count) : saved_(allowed_processor_set()) {
    cpu_set_t narrowed;
    CPU_ZERO(&narrowed);
    for (int cpu = 0, kept = 0; cpu < CPU_SETSIZE && kept < count; ++cpu)
      if (CPU_ISSET(cpu, &saved_)) CPU_SET(cpu, &narrowed), ++kept;
    ok_ = sched_setaffinity(0, sizeof narrowed, &narrowed) == 0;
  }
  NarrowedAffinity(const NarrowedAffinity&) = delete;
  NarrowedAffinity& operator=(const NarrowedAffinity&) = delete;
  ~NarrowedAffinity() { sched_setaffinity(0, sizeof saved_, &saved_); }
  bool ok() const { return ok_; }

 private:
  cpu_set_t saved_;
  bool ok_ = false;
};
