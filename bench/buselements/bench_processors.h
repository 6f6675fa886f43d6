#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A benchmark on the number of processors it is given: the calling thread runs on the first that
// many of those the process may use (a taskset around the run picks them), and the processors
// go back as they were when the benchmark ends. With fewer free than asked the benchmark says so
// in its label and gives no figure. The load average beside each figure names how busy they were.

#include <benchmark/benchmark.h>

#include <sched.h>

#include <cstdlib>
#include <string>

class TBenchProcessors {
 public:
  TBenchProcessors(benchmark::State& state, int count) {
    CPU_ZERO(&FBefore);
    if (sched_getaffinity(0, sizeof FBefore, &FBefore) != 0) {
      state.SkipWithError("the processors this process may use are unknown");
      return;
    }
    cpu_set_t chosen;
    CPU_ZERO(&chosen);
    int free = 0;
    for (int cpu = 0; cpu < CPU_SETSIZE && free < count; ++cpu)
      if (CPU_ISSET(cpu, &FBefore)) {
        CPU_SET(cpu, &chosen);
        ++free;
      }
    if (free < count) {
      // Said in the label, not as an error: on a machine of fewer processors (CI's may have two)
      // the benchmark has nothing wrong, only no figure. One iteration of a second ends the run.
      state.SetLabel(std::to_string(count) + " processors asked, " + std::to_string(free) + " free: no figure");
      for (auto _ : state) state.SetIterationTime(1);
      return;
    }
    FPinned = sched_setaffinity(0, sizeof chosen, &chosen) == 0;
    if (!FPinned) state.SkipWithError("the processors could not be chosen");
  }
  ~TBenchProcessors() {
    if (FPinned) sched_setaffinity(0, sizeof FBefore, &FBefore);
  }
  TBenchProcessors(const TBenchProcessors&) = delete;
  TBenchProcessors& operator=(const TBenchProcessors&) = delete;

  bool Ok() const { return FPinned; }

  // The one-minute load average of the machine now.
  static double Load() {
    double load = 0;
    return getloadavg(&load, 1) == 1 ? load : -1;
  }

 private:
  cpu_set_t FBefore;
  bool FPinned = false;
};
