// SPDX-License-Identifier: GPL-3.0-or-later
// Index searches with vector forms, over buffers that hold no hit so the whole
// buffer is examined, beside a scalar scan and a memcpy of the bytes read.
// Eigen has no first-index search, so it has no entry here.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench_support.h"
#include "libkorvex-m.h"
#include "search_scalar.h"

namespace {

// Samples 100..163: above 90 and inside [90, 200], so gte 200, lt 90, in
// [10, 50] and out [90, 200] find nothing.
template <class T, class Run>
void run_search(benchmark::State& state, Run run) {
  // The benchmark argument is a count of samples, not bytes.
  const auto n = static_cast<uint64_t>(state.range(0));
  std::vector<T> data(n);
  // The pattern restarts every 64 samples: index 0 gives 100, index 63 gives 163 and index 64
  // gives 100 again. The values fit in uint8_t, so both sample types see the same numbers.
  for (uint64_t i = 0; i < n; ++i) data[i] = static_cast<T>(100 + i % 64);
  for (auto _ : state) {
    // With no hit, a scalar scan returns n. DoNotOptimize keeps the otherwise unused position, and
    // with it the search, from being removed.
    uint64_t pos = run(data.data(), n);
    benchmark::DoNotOptimize(pos);
  }
  // This counts the whole buffer for each iteration, which is right only while no sample meets the
  // condition. A threshold that hit early would make the rate look far too high.
  state.SetBytesProcessed(state.iterations() * state.range(0) * int64_t(sizeof(T)));
}

// The copy reference for the searches. The fill value has no bearing on the work, and the bytes
// are counted once per copy, as in run_search.
template <class T>
void run_copy(benchmark::State& state) {
  const auto n = static_cast<uint64_t>(state.range(0));
  std::vector<T> data(n, T(100)), copy(n);
  for (auto _ : state) {
    std::memcpy(copy.data(), data.data(), n * sizeof(T));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * state.range(0) * int64_t(sizeof(T)));
}

// Adapts a library search, which reports through a pointer, to the returned position that
// run_search expects. The position is a new zero on each call, matching the start of 0 given to
// the scalar scans, so no iteration carries on from the one before.
template <class T, class Search>
uint64_t level_search(Search search, const T* data, uint64_t n, uint32_t level) {
  uint64_t pos = 0;
  search(data, n, level, &pos);
  return pos;
}
// The high bound comes before the low one, and both have the same type, so a swapped pair still
// compiles. For the scalar inside test a swap would even go unnoticed, since no sample is both at
// least 50 and at most 10; for the outside test with 90 and 200 swapped, the first sample, 100,
// would already be a hit.
template <class T, class Search>
uint64_t bounds_search(Search search, const T* data, uint64_t n, uint32_t high, uint32_t low) {
  uint64_t pos = 0;
  search(data, n, high, low, &pos);
  return pos;
}

// Defines eight search benchmarks and one copy for a sample type; t is the suffix pasted into the
// function names and T the element type. The levels and bounds have to fit in uint8_t, as the same
// literals serve both types, and must keep clear of 100 to 163. One copy is enough for all four
// searches because they read the same bytes.
#define SEARCH_BENCHMARKS(t, T)                                                                                    \
  void BM_index_gte_##t##_korvex(benchmark::State& s) {                                                            \
    run_search<T>(s, [](const T* d, uint64_t n) { return level_search(korvex_m_index_gte_##t, d, n, 200); });      \
  }                                                                                                                \
  void BM_index_gte_##t##_scalar(benchmark::State& s) {                                                            \
    run_search<T>(s, [](const T* d, uint64_t n) { return scalar_index_gte_##t(d, n, 200, 0); });                   \
  }                                                                                                                \
  void BM_index_lt_##t##_korvex(benchmark::State& s) {                                                             \
    run_search<T>(s, [](const T* d, uint64_t n) { return level_search(korvex_m_index_lt_##t, d, n, 90); });        \
  }                                                                                                                \
  void BM_index_lt_##t##_scalar(benchmark::State& s) {                                                             \
    run_search<T>(s, [](const T* d, uint64_t n) { return scalar_index_lt_##t(d, n, 90, 0); });                     \
  }                                                                                                                \
  void BM_index_in_##t##_korvex(benchmark::State& s) {                                                             \
    run_search<T>(s, [](const T* d, uint64_t n) { return bounds_search(korvex_m_index_in_##t, d, n, 50, 10); });   \
  }                                                                                                                \
  void BM_index_in_##t##_scalar(benchmark::State& s) {                                                             \
    run_search<T>(s, [](const T* d, uint64_t n) { return scalar_index_in_##t(d, n, 50, 10, 0); });                 \
  }                                                                                                                \
  void BM_index_out_##t##_korvex(benchmark::State& s) {                                                            \
    run_search<T>(s, [](const T* d, uint64_t n) { return bounds_search(korvex_m_index_out_##t, d, n, 200, 90); }); \
  }                                                                                                                \
  void BM_index_out_##t##_scalar(benchmark::State& s) {                                                            \
    run_search<T>(s, [](const T* d, uint64_t n) { return scalar_index_out_##t(d, n, 200, 90, 0); });               \
  }                                                                                                                \
  void BM_index_##t##_memcpy(benchmark::State& s) { run_copy<T>(s); }

// These expand inside the unnamed namespace, so the benchmark functions stay local to this
// translation unit.
SEARCH_BENCHMARKS(u8, uint8_t)
SEARCH_BENCHMARKS(u16, uint16_t)

}  // namespace

// Registration is a separate list that has to match the names SEARCH_BENCHMARKS defines: a search
// added only there would compile but not run.
#define REGISTER_SEARCH_BENCHMARKS(t)                         \
  BENCHMARK(BM_index_gte_##t##_korvex)->Apply(sample_counts); \
  BENCHMARK(BM_index_gte_##t##_scalar)->Apply(sample_counts); \
  BENCHMARK(BM_index_lt_##t##_korvex)->Apply(sample_counts);  \
  BENCHMARK(BM_index_lt_##t##_scalar)->Apply(sample_counts);  \
  BENCHMARK(BM_index_in_##t##_korvex)->Apply(sample_counts);  \
  BENCHMARK(BM_index_in_##t##_scalar)->Apply(sample_counts);  \
  BENCHMARK(BM_index_out_##t##_korvex)->Apply(sample_counts); \
  BENCHMARK(BM_index_out_##t##_scalar)->Apply(sample_counts); \
  BENCHMARK(BM_index_##t##_memcpy)->Apply(sample_counts);

REGISTER_SEARCH_BENCHMARKS(u8)
REGISTER_SEARCH_BENCHMARKS(u16)
