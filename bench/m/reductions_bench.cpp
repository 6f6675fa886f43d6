// SPDX-License-Identifier: GPL-3.0-or-later
// Minimum/maximum and f64 sums at the processor's best level, beside a
// scalar loop, Eigen and a memcpy of the bytes the kernel reads.
#include <benchmark/benchmark.h>

#include <Eigen/Core>
#include <cstring>
#include <vector>

#include "bench_support.h"
#include "libkorvex-m.h"
#include "reductions_scalar.h"

namespace {

// Times body over one prepared buffer. There is no barrier in this loop, so each body has to pass
// its result to DoNotOptimize, or the compiler may drop the work.
template <class T, class Body>
void run(benchmark::State& state, Body body) {
  const auto n = static_cast<uint64_t>(state.range(0));
  std::vector<T> data(n);
  // The low 32 bits are read as signed and shifted down by 20, which leaves integers from -2048 to
  // 2047; sample 1 is -1565, stored as 227 in u8. In f64, such small integers and their squares
  // add up exactly at the sizes used here, so the order of additions does not alter a sum.
  for (uint64_t i = 0; i < n; ++i) data[i] = static_cast<T>(static_cast<int32_t>(i * 2654435761u) >> 20);
  for (auto _ : state) body(data.data(), n);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * n * sizeof(T)));
}

// A read-only view over the caller's buffer, so building it inside the timed body copies no
// samples.
template <class T>
using Array = Eigen::Map<const Eigen::Array<T, Eigen::Dynamic, 1>>;

// T is deduced from the kernel's signature, so the registration only has to name the function. The
// kernel's int32_t result is ignored.
template <class T>
void library_minmax(benchmark::State& state, int32_t (*kernel)(const T*, uint64_t, T*, T*)) {
  run<T>(state, [&](const T* d, uint64_t n) {
    T lo, hi;
    kernel(d, n, &lo, &hi);
    benchmark::DoNotOptimize(lo);
    benchmark::DoNotOptimize(hi);
  });
}

template <class T>
void scalar_minmax(benchmark::State& state, void (*loop)(const T*, uint64_t, T*, T*)) {
  run<T>(state, [&](const T* d, uint64_t n) {
    T lo, hi;
    loop(d, n, &lo, &hi);
    benchmark::DoNotOptimize(lo);
    benchmark::DoNotOptimize(hi);
  });
}

// Eigen makes two passes here, one for each extreme, while the scalar peer finds both in one.
template <class T>
void eigen_minmax(benchmark::State& state) {
  run<T>(state, [](const T* d, uint64_t n) {
    const Array<T> a(d, static_cast<Eigen::Index>(n));
    benchmark::DoNotOptimize(a.minCoeff());
    benchmark::DoNotOptimize(a.maxCoeff());
  });
}

void library_sum_f64(benchmark::State& state) {
  run<double>(state, [](const double* d, uint64_t n) {
    double s = 0;
    korvex_m_sum_f64(d, n, &s);
    benchmark::DoNotOptimize(s);
  });
}
void library_square_sum_f64(benchmark::State& state) {
  run<double>(state, [](const double* d, uint64_t n) {
    double s = 0;
    korvex_m_square_sum_f64(d, n, &s);
    benchmark::DoNotOptimize(s);
  });
}
void scalar_sum_f64(benchmark::State& state) {
  run<double>(state, [](const double* d, uint64_t n) { benchmark::DoNotOptimize(scalar::sum_f64(d, n)); });
}
void scalar_square_sum_f64(benchmark::State& state) {
  run<double>(state, [](const double* d, uint64_t n) { benchmark::DoNotOptimize(scalar::square_sum_f64(d, n)); });
}
void eigen_sum_f64(benchmark::State& state) {
  run<double>(state, [](const double* d, uint64_t n) {
    benchmark::DoNotOptimize(Array<double>(d, static_cast<Eigen::Index>(n)).sum());
  });
}
void eigen_square_sum_f64(benchmark::State& state) {
  run<double>(state, [](const double* d, uint64_t n) {
    benchmark::DoNotOptimize(Array<double>(d, static_cast<Eigen::Index>(n)).square().sum());
  });
}

// Counts n * sizeof(T) bytes for each copy, the bytes read and not the bytes written as well, so
// its rate is on the same footing as the reductions.
template <class T>
void memcpy_read(benchmark::State& state) {
  const auto n = static_cast<uint64_t>(state.range(0));
  std::vector<T> from(n, T(1)), to(n);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), n * sizeof(T));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * n * sizeof(T)));
}

// Used after an arrow, so it has to begin with a member call. It yields eight sizes, 1024, 4096
// and so on up to 16777216 samples; for f64 the largest buffer is 128 MiB.
#define KORVEX_RANGE RangeMultiplier(4)->Range(1 << 10, 1 << 24)
// The suffix is pasted into the function names and also ends each benchmark name, so the four rows
// of one type can be selected together. Name() is needed for the two templates, which would
// otherwise be listed by their C++ type.
#define KORVEX_MINMAX_BENCH(suffix, T)                                               \
  BENCHMARK_CAPTURE(library_minmax, suffix, korvex_m_minmax_##suffix)->KORVEX_RANGE; \
  BENCHMARK_CAPTURE(scalar_minmax, suffix, scalar::minmax_##suffix)->KORVEX_RANGE;   \
  BENCHMARK_TEMPLATE(eigen_minmax, T)->Name("eigen_minmax/" #suffix)->KORVEX_RANGE;  \
  BENCHMARK_TEMPLATE(memcpy_read, T)->Name("memcpy_read/" #suffix)->KORVEX_RANGE;

KORVEX_MINMAX_BENCH(u8, uint8_t)
KORVEX_MINMAX_BENCH(i16, int16_t)
KORVEX_MINMAX_BENCH(f32, float)
KORVEX_MINMAX_BENCH(f64, double)

BENCHMARK(library_sum_f64)->KORVEX_RANGE;
// The memcpy_read/f64 rows above cover the same sizes and sample type, so the sums can be read
// against them too.
BENCHMARK(scalar_sum_f64)->KORVEX_RANGE;
BENCHMARK(eigen_sum_f64)->KORVEX_RANGE;
BENCHMARK(library_square_sum_f64)->KORVEX_RANGE;
BENCHMARK(scalar_square_sum_f64)->KORVEX_RANGE;
BENCHMARK(eigen_square_sum_f64)->KORVEX_RANGE;
#undef KORVEX_MINMAX_BENCH
#undef KORVEX_RANGE

}  // namespace
