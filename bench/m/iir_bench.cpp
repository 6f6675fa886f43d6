// SPDX-License-Identifier: GPL-3.0-or-later
// Filtering a block through a designed cascade of second-order sections
// against the plain scalar cascade loop on the same sections.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "iir_bench_scalar.h"
#include "libkorvex-m.h"

namespace {

// Compares the library's filter call with a scalar cascade on blocks of 65536 samples. Both
// benchmarks design the same Butterworth filter for the order under test and filter the same
// signal. The library one runs on the filter state itself, the scalar one on a flat copy of its
// section coefficients. Each must destroy the state once its loop is done.
constexpr size_t kBlock = 1 << 16;

// There is no destructor: state is a plain pointer, copies of a Design share it, and the benchmark
// that asked for the design destroys it exactly once.
struct Design {
  korvex_m_filter_state* state = nullptr;
  std::vector<double> sections;
  uint64_t section_count = 0;
};

// A Butterworth low-pass of the given order and its sections.
Design butterworth(int64_t order) {
  // A function-local static is initialised on the first call only, so the library starts once
  // however many filters are designed.
  static const bool ready = [] {
    korvex_m_init();
    return true;
  }();
  (void)ready;
  Design d;
  korvex_m_filter_iir_butterworth(KORVEX_M_FILTERTYPE_LOW_PASS, static_cast<uint8_t>(order), 1000, 100, 0, &d.state);
  const double* const* list = nullptr;
  korvex_m_filter_iir_get_sos(d.state, &list, &d.section_count);
  // Six coefficients per section are laid end to end, so section s starts at index 6 * s; two
  // sections give 12 values.
  for (uint64_t s = 0; s < d.section_count; ++s) d.sections.insert(d.sections.end(), list[s], list[s] + 6);
  return d;
}

template <class T>
std::vector<T> block() {
  std::vector<T> x(kBlock);
  for (size_t i = 0; i < kBlock; ++i) x[i] = static_cast<T>(std::sin(0.01 * i) + 0.3 * std::cos(0.7 * i));
  return x;
}

template <class T>
int32_t execute(const T* in, T* out, uint64_t n, korvex_m_filter_state* state) {
  // The branch not taken is discarded at compile time, so the pointers never meet the kernel of
  // the other precision.
  if constexpr (sizeof(T) == 8)
    return korvex_m_filter_execute_f64(in, out, n, state);
  else
    return korvex_m_filter_execute_f32(in, out, n, state);
}

template <class T>
void LibraryCascade(benchmark::State& state) {
  Design d = butterworth(state.range(0));
  const auto x = block<T>();
  std::vector<T> y(kBlock);
  for (auto _ : state) {
    execute<T>(x.data(), y.data(), kBlock, d.state);
    benchmark::DoNotOptimize(y.data());
    benchmark::ClobberMemory();
  }
  korvex_m_filter_state_destroy(d.state);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kBlock));
  state.SetLabel(std::to_string(d.section_count) + " sections");
}

template <class T>
void ScalarCascade(benchmark::State& state) {
  Design d = butterworth(state.range(0));
  // Coefficients are converted to T before timing, so the float run works with float coefficients.
  const std::vector<T> sections(d.sections.begin(), d.sections.end());
  // Two delay values per section, zeroed once before the loop and not between iterations.
  std::vector<T> delay(2 * d.section_count, T(0));
  const auto x = block<T>();
  std::vector<T> y(kBlock);
  for (auto _ : state) {
    scalar_sos_cascade<T>(x.data(), y.data(), kBlock, sections.data(), d.section_count, delay.data());
    benchmark::DoNotOptimize(y.data());
    benchmark::ClobberMemory();
  }
  korvex_m_filter_state_destroy(d.state);
  // Items are input samples, not samples times sections, so the rate is expected to fall as the
  // order grows; the label gives the section count.
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kBlock));
  state.SetLabel(std::to_string(d.section_count) + " sections, scalar peer");
}

void Orders(benchmark::internal::Benchmark* b) {
  // The order arrives as range(0) and is narrowed to uint8_t in butterworth, so values here must
  // stay below 256.
  for (int64_t order : {2, 4, 8, 16}) b->Arg(order);
  b->Unit(benchmark::kMicrosecond);
}

BENCHMARK(LibraryCascade<double>)->Apply(Orders);
BENCHMARK(ScalarCascade<double>)->Apply(Orders);
BENCHMARK(LibraryCascade<float>)->Apply(Orders);
BENCHMARK(ScalarCascade<float>)->Apply(Orders);

}  // namespace
