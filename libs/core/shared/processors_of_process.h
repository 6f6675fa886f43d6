// SPDX-License-Identifier: GPL-3.0-or-later
// The number of processors this process may run on: those of the calling thread's
// affinity mask, which a pinned start (taskset) or a container's processor set
// narrows; on an unrestricted machine every online processor. Shared, header
// only, by the korvex libraries that size their work to it.
#pragma once

#include <sched.h>

#include <cstdint>

namespace korvex {

inline uint32_t processors_of_process() {
  // A mask wider than the default set is tried when the machine has more
  // processors than it holds.
  for (int cpus = CPU_SETSIZE; cpus <= (1 << 16); cpus *= 2) {
    cpu_set_t* set = CPU_ALLOC(cpus);
    if (set == nullptr) break;
    const size_t size = CPU_ALLOC_SIZE(cpus);
    const bool ok = sched_getaffinity(0, size, set) == 0;
    const int count = ok ? CPU_COUNT_S(size, set) : 0;
    CPU_FREE(set);
    if (ok) return count > 0 ? static_cast<uint32_t>(count) : 1;
  }
  return 1;
}

}  // namespace korvex
