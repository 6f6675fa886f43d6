// SPDX-License-Identifier: GPL-3.0-or-later
// What the math benchmarks share: the library, started for the whole run; the memcpy peer of
// the kernels that write; and the sample counts most of them run at.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>

#include "libkorvex-m.h"

inline const bool library_ready = (korvex_m_init(), true);

template <class T>
void copy_bytes(const T* src, T* dst, uint64_t n) {
  std::memcpy(dst, src, n * sizeof(T));
}

// 2^10 to 2^24 samples: from the first-level cache to main memory.
inline void sample_counts(benchmark::internal::Benchmark* b) { b->RangeMultiplier(4)->Range(1 << 10, 1 << 24); }
