// SPDX-License-Identifier: GPL-3.0-or-later
// Gain-and-offset and absolute value at the processor's best level, each
// beside a scalar loop, Eigen and a memcpy of the bytes the kernel writes.
#include <benchmark/benchmark.h>

#include <Eigen/Core>
#include <vector>

#include "bench_support.h"
#include "elementwise_scalar.h"
#include "libkorvex-m.h"

namespace {

// Times gain-and-offset and absolute value for float and double, each done by the library, a
// scalar loop, Eigen and memcpy. Every BM_ function passes a callable taking source, destination
// and count to run_elementwise, which allocates the buffers, runs the timed loop and reports the
// bytes. Constants such as the gain are bound inside the lambdas, so the runner needs to know only
// the three common arguments. The registrations at the end give all of them the same sample
// counts.
template <class T>
struct SrcDstBuffers {
  std::vector<T> src, dst;
  // Both vectors are value-initialised, so dst has been written once before timing starts.
  explicit SrcDstBuffers(int64_t n) : src(n), dst(n) {
    // The ramp repeats every 1000 samples and runs from -0.0 down to about -369.63. Every sample
    // has its sign bit set, so absolute value has something to change in each one.
    for (int64_t i = 0; i < n; ++i) src[i] = T(i % 1000) * T(-0.37);
  }
};

// Run is a template parameter, so lambdas and plain function pointers both fit.
template <class T, class Run>
void run_elementwise(benchmark::State& state, Run run) {
  SrcDstBuffers<T> b(state.range(0));
  const auto n = static_cast<uint64_t>(state.range(0));
  for (auto _ : state) {
    run(b.src.data(), b.dst.data(), n);
    benchmark::ClobberMemory();
  }
  // Each sample counts once, at its written size: 1024 floats are 4096 bytes per iteration,
  // whichever peer runs.
  state.SetBytesProcessed(state.iterations() * state.range(0) * int64_t(sizeof(T)));
}

template <class T>
using EigenArray = Eigen::Array<T, Eigen::Dynamic, 1>;

template <class T>
void eigen_mulc_addc(const T* src, T* dst, uint64_t n, T gain, T offset) {
  // The maps wrap the raw pointers without copying, and the assignment writes through to dst in a
  // single pass.
  Eigen::Map<EigenArray<T>>(dst, Eigen::Index(n)) =
      Eigen::Map<const EigenArray<T>>(src, Eigen::Index(n)) * gain + offset;
}
template <class T>
void eigen_abs(const T* src, T* dst, uint64_t n) {
  Eigen::Map<EigenArray<T>>(dst, Eigen::Index(n)) = Eigen::Map<const EigenArray<T>>(src, Eigen::Index(n)).abs();
}

void BM_mulc_addc_f32_korvex(benchmark::State& s) {
  // With these constants a sample of -2 becomes -5. All the peers of an operation must use the
  // same pair to stay comparable.
  run_elementwise<float>(s, [](auto* a, auto* b, uint64_t n) { korvex_m_mulc_addc_f32(a, b, n, 1.5f, -2.0f); });
}
void BM_mulc_addc_f32_scalar(benchmark::State& s) {
  run_elementwise<float>(s, [](auto* a, auto* b, uint64_t n) { scalar_mulc_addc_f32(a, b, n, 1.5f, -2.0f); });
}
void BM_mulc_addc_f32_eigen(benchmark::State& s) {
  // T is deduced from the pointers and from both constants, so the f suffixes are required: a
  // double literal here would make the deduction conflict.
  run_elementwise<float>(s, [](auto* a, auto* b, uint64_t n) { eigen_mulc_addc(a, b, n, 1.5f, -2.0f); });
}
void BM_mulc_addc_f32_memcpy(benchmark::State& s) { run_elementwise<float>(s, copy_bytes<float>); }

void BM_mulc_addc_f64_korvex(benchmark::State& s) {
  run_elementwise<double>(s, [](auto* a, auto* b, uint64_t n) { korvex_m_mulc_addc_f64(a, b, n, 1.5, -2.0); });
}
void BM_mulc_addc_f64_scalar(benchmark::State& s) {
  run_elementwise<double>(s, [](auto* a, auto* b, uint64_t n) { scalar_mulc_addc_f64(a, b, n, 1.5, -2.0); });
}
void BM_mulc_addc_f64_eigen(benchmark::State& s) {
  run_elementwise<double>(s, [](auto* a, auto* b, uint64_t n) { eigen_mulc_addc(a, b, n, 1.5, -2.0); });
}
void BM_mulc_addc_f64_memcpy(benchmark::State& s) { run_elementwise<double>(s, copy_bytes<double>); }

void BM_abs_f32_korvex(benchmark::State& s) {
  run_elementwise<float>(s, [](auto* a, auto* b, uint64_t n) { korvex_m_abs_f32(a, b, n); });
}
// Absolute value takes no constants, so the function already has the runner's three-argument shape
// and needs no lambda.
void BM_abs_f32_scalar(benchmark::State& s) { run_elementwise<float>(s, scalar_abs_f32); }
void BM_abs_f32_eigen(benchmark::State& s) { run_elementwise<float>(s, eigen_abs<float>); }
void BM_abs_f32_memcpy(benchmark::State& s) { run_elementwise<float>(s, copy_bytes<float>); }

void BM_abs_f64_korvex(benchmark::State& s) {
  run_elementwise<double>(s, [](auto* a, auto* b, uint64_t n) { korvex_m_abs_f64(a, b, n); });
}
void BM_abs_f64_scalar(benchmark::State& s) { run_elementwise<double>(s, scalar_abs_f64); }
void BM_abs_f64_eigen(benchmark::State& s) { run_elementwise<double>(s, eigen_abs<double>); }
void BM_abs_f64_memcpy(benchmark::State& s) { run_elementwise<double>(s, copy_bytes<double>); }

}  // namespace

// The registrations keep the four peers of one operation and type next to each other. Each runs at
// eight sizes, from 1024 samples up to 16777216 in steps of four.
BENCHMARK(BM_mulc_addc_f32_korvex)->Apply(sample_counts);
BENCHMARK(BM_mulc_addc_f32_scalar)->Apply(sample_counts);
BENCHMARK(BM_mulc_addc_f32_eigen)->Apply(sample_counts);
BENCHMARK(BM_mulc_addc_f32_memcpy)->Apply(sample_counts);
BENCHMARK(BM_mulc_addc_f64_korvex)->Apply(sample_counts);
BENCHMARK(BM_mulc_addc_f64_scalar)->Apply(sample_counts);
BENCHMARK(BM_mulc_addc_f64_eigen)->Apply(sample_counts);
BENCHMARK(BM_mulc_addc_f64_memcpy)->Apply(sample_counts);
BENCHMARK(BM_abs_f32_korvex)->Apply(sample_counts);
BENCHMARK(BM_abs_f32_scalar)->Apply(sample_counts);
BENCHMARK(BM_abs_f32_eigen)->Apply(sample_counts);
BENCHMARK(BM_abs_f32_memcpy)->Apply(sample_counts);
BENCHMARK(BM_abs_f64_korvex)->Apply(sample_counts);
BENCHMARK(BM_abs_f64_scalar)->Apply(sample_counts);
BENCHMARK(BM_abs_f64_eigen)->Apply(sample_counts);
BENCHMARK(BM_abs_f64_memcpy)->Apply(sample_counts);
