// SPDX-License-Identifier: GPL-3.0-or-later
// Software triggers over blocks that hold no hit, so every sample is examined:
// a rising edge armed and waiting for its level, and a runt trigger inside its
// band waiting for the signal to leave it; beside the same machines as plain
// scalar loops and a memcpy of the bytes read.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench_support.h"
#include "libkorvex-m.h"
#include "trigger_scalar.h"

namespace {

// Samples 100..163: above the arm level 90, below the trigger level 200, inside the band 90..200.
template <class T>
std::vector<T> quiet_block(uint64_t n) {
  std::vector<T> data(n);
  for (uint64_t i = 0; i < n; ++i) data[i] = static_cast<T>(100 + i % 64);
  return data;
}

// Every trigger benchmark counts one full block per iteration, which holds because the quiet block
// lets no trigger fire early.
template <class T>
void set_bytes(benchmark::State& state) {
  state.SetBytesProcessed(state.iterations() * state.range(0) * int64_t(sizeof(T)));
}

// The state is primed on a short block that takes it to the phase under test.
template <class T, class Call>
void run_korvex(benchmark::State& state, const std::vector<T>& priming, Call call) {
  const auto data = quiet_block<T>(static_cast<uint64_t>(state.range(0)));
  // One handle goes through the priming call and all timed calls, so the phase reached by priming
  // carries into the measurement. It is freed once, after the loop.
  void* trigger = nullptr;
  uint64_t pos = 0;
  call(priming.data(), priming.size(), &pos, &trigger);
  for (auto _ : state) {
    // The position is passed by pointer and is set back to zero so that each iteration begins at
    // the start of the block.
    pos = 0;
    call(data.data(), data.size(), &pos, &trigger);
    benchmark::DoNotOptimize(pos);
  }
  korvex_m_state_free(&trigger);
  set_bytes<T>(state);
}

// The scalar counterpart keeps its state in machine, taken by value so that each run starts from a
// fresh one, while call takes it by reference so that priming and the timed calls share it. The
// quiet block leaves the primed phase unchanged, so every iteration measures the same phase.
template <class T, class Machine, class Call>
void run_scalar(benchmark::State& state, const std::vector<T>& priming, Machine machine, Call call) {
  const auto data = quiet_block<T>(static_cast<uint64_t>(state.range(0)));
  // Without this, the edge machine would stay in phase 0, because no sample of the quiet block is
  // below the arm level of 90, and the loop would time the wrong wait.
  call(priming.data(), priming.size(), machine);
  for (auto _ : state) {
    uint64_t pos = call(data.data(), data.size(), machine);
    benchmark::DoNotOptimize(pos);
  }
  set_bytes<T>(state);
}

// Uses the same quiet block as the triggers, so the bytes copied equal the bytes they examine.
template <class T>
void run_block_copy(benchmark::State& state) {
  const auto data = quiet_block<T>(static_cast<uint64_t>(state.range(0)));
  std::vector<T> copy(data.size());
  for (auto _ : state) {
    std::memcpy(copy.data(), data.data(), data.size() * sizeof(T));
    benchmark::ClobberMemory();
  }
  set_bytes<T>(state);
}

// The priming vectors set the phase under test. For the edge, 80 is below 90 and moves phase 0 to
// 1, then 95 moves it to 2, where it waits for 200. For the runt, 50 is below the band and gives
// phase 3, then 150 enters it, giving phase 1 with side 3. Neither pair fires. The levels given to
// the library and scalar calls must stay equal, and note the order: arm then trigger for the edge,
// high then low for the runt.
#define TRIGGER_BENCHMARKS(t, T)                                                                                      \
  const std::vector<T> kArmEdge_##t{80, 95};                                                                          \
  const std::vector<T> kEnterBand_##t{50, 150};                                                                       \
  void BM_trigger_edge_rising_##t##_korvex(benchmark::State& s) {                                                     \
    run_korvex<T>(s, kArmEdge_##t, [](const T* d, uint64_t n, uint64_t* p, void** st) {                               \
      return korvex_m_trigger_edge_rising_##t(d, n, 90, 200, p, st);                                                  \
    });                                                                                                               \
  }                                                                                                                   \
  void BM_trigger_edge_rising_##t##_scalar(benchmark::State& s) {                                                     \
    run_scalar<T>(s, kArmEdge_##t, uint32_t{0}, [](const T* d, uint64_t n, uint32_t& phase) {                         \
      return scalar_edge_rising_##t(d, n, 90, 200, phase);                                                            \
    });                                                                                                               \
  }                                                                                                                   \
  void BM_trigger_runt_any_##t##_korvex(benchmark::State& s) {                                                        \
    run_korvex<T>(s, kEnterBand_##t, [](const T* d, uint64_t n, uint64_t* p, void** st) {                             \
      return korvex_m_trigger_runt_pulse_any_##t(d, n, 200, 90, 0, 0, 0, p, st);                                      \
    });                                                                                                               \
  }                                                                                                                   \
  void BM_trigger_runt_any_##t##_scalar(benchmark::State& s) {                                                        \
    run_scalar<T>(s, kEnterBand_##t, ScalarRunt{},                                                                    \
                  [](const T* d, uint64_t n, ScalarRunt& runt) { return scalar_runt_any_##t(d, n, 200, 90, runt); }); \
  }                                                                                                                   \
  void BM_trigger_##t##_memcpy(benchmark::State& s) { run_block_copy<T>(s); }

// Each expansion also creates two priming vectors at namespace scope, which is why their names
// carry the type suffix.
TRIGGER_BENCHMARKS(u8, uint8_t)
TRIGGER_BENCHMARKS(u16, uint16_t)

void trigger_sample_counts(benchmark::internal::Benchmark* b) { b->RangeMultiplier(16)->Range(1 << 12, 1 << 24); }

}  // namespace

// Every entry runs at four sizes, 4096, 65536, 1048576 and 16777216 samples, and the names have to
// match those made by TRIGGER_BENCHMARKS.
#define REGISTER_TRIGGER_BENCHMARKS(t)                                          \
  BENCHMARK(BM_trigger_edge_rising_##t##_korvex)->Apply(trigger_sample_counts); \
  BENCHMARK(BM_trigger_edge_rising_##t##_scalar)->Apply(trigger_sample_counts); \
  BENCHMARK(BM_trigger_runt_any_##t##_korvex)->Apply(trigger_sample_counts);    \
  BENCHMARK(BM_trigger_runt_any_##t##_scalar)->Apply(trigger_sample_counts);    \
  BENCHMARK(BM_trigger_##t##_memcpy)->Apply(trigger_sample_counts);

REGISTER_TRIGGER_BENCHMARKS(u8)
REGISTER_TRIGGER_BENCHMARKS(u16)
