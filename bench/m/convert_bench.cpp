// SPDX-License-Identifier: GPL-3.0-or-later
// u8/u16 to f32/f64 with gain and offset at the processor's best level,
// beside a scalar loop, Eigen and a memcpy of the bytes the kernel writes.
#include <benchmark/benchmark.h>

#include <Eigen/Core>
#include <cstring>
#include <vector>

#include "bench_support.h"
#include "convert_scalar.h"
#include "libkorvex-m.h"

namespace {

// Measures integer-to-float conversion with gain and offset for four type pairs. The library,
// scalar and Eigen benchmarks each wrap their conversion in a lambda and hand it to run, which
// owns the buffers, the timed loop and the byte count. The memcpy benchmark keeps its own loop
// because it copies D to D. The macro at the end registers the four peers for one pair at the same
// sizes.
template <class S, class D>
using ConvertFn = void (*)(const S*, D*, uint64_t, D, D);

// Every peer is charged the bytes the kernel writes, so items/s compare directly.
template <class S, class D, class Body>
void run(benchmark::State& state, Body body) {
  const auto n = static_cast<uint64_t>(state.range(0));
  std::vector<S> src(n);
  std::vector<D> dst(n);
  // The product is cut to the low bits of S: for uint8_t, i = 1 gives 177 and i = 2 gives 98. The
  // multiplier is odd, so 256 consecutive samples cover every byte value.
  for (uint64_t i = 0; i < n; ++i) src[i] = static_cast<S>(i * 2654435761u);
  for (auto _ : state) {
    body(src.data(), dst.data(), n);
    // Together these two calls make the compiler treat dst as read after each pass, so an inlined
    // body can't be dropped as dead stores.
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * n * sizeof(D)));
}

template <class S, class D>
void library(benchmark::State& state, int32_t (*kernel)(const S*, D*, uint64_t, D, D)) {
  // The kernel returns an int32_t, so it can't be passed as a ConvertFn. Gain 0.5 and offset -3
  // turn a sample of 200 into 97.
  run<S, D>(state, [&](const S* s, D* d, uint64_t n) { kernel(s, d, n, D(0.5), D(-3)); });
}

template <class S, class D>
void scalar_loop(benchmark::State& state, ConvertFn<S, D> loop) {
  run<S, D>(state, [&](const S* s, D* d, uint64_t n) { loop(s, d, n, D(0.5), D(-3)); });
}

template <class S, class D>
void eigen(benchmark::State& state) {
  run<S, D>(state, [](const S* s, D* d, uint64_t n) {
    const Eigen::Map<const Eigen::Array<S, Eigen::Dynamic, 1>> in(s, static_cast<Eigen::Index>(n));
    Eigen::Map<Eigen::Array<D, Eigen::Dynamic, 1>> out(d, static_cast<Eigen::Index>(n));
    // The cast has to come first, as Eigen doesn't mix scalar types in one expression. The
    // assignment evaluates the whole expression in one pass straight into d.
    out = in.template cast<D>() * D(0.5) + D(-3);
  });
}

template <class S, class D>
void memcpy_written(benchmark::State& state) {
  const auto n = static_cast<uint64_t>(state.range(0));
  std::vector<D> from(n, D(1)), to(n);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), n * sizeof(D));
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * n * sizeof(D)));
}

// The pair name is pasted into both function names, from which S and D are deduced; eigen and
// memcpy_written take no function, so they need the types spelled out.
#define KORVEX_CONVERT_BENCH(pair, S, D)                                                                     \
  BENCHMARK_CAPTURE(library, pair, korvex_m_convert_##pair)->RangeMultiplier(4)->Range(1 << 10, 1 << 24);    \
  BENCHMARK_CAPTURE(scalar_loop, pair, scalar::convert_##pair)->RangeMultiplier(4)->Range(1 << 10, 1 << 24); \
  BENCHMARK_TEMPLATE(eigen, S, D)->Name("eigen/" #pair)->RangeMultiplier(4)->Range(1 << 10, 1 << 24);        \
  BENCHMARK_TEMPLATE(memcpy_written, S, D)->Name("memcpy/" #pair)->RangeMultiplier(4)->Range(1 << 10, 1 << 24);

KORVEX_CONVERT_BENCH(u8f32, uint8_t, float)
KORVEX_CONVERT_BENCH(u16f32, uint16_t, float)
KORVEX_CONVERT_BENCH(u8f64, uint8_t, double)
KORVEX_CONVERT_BENCH(u16f64, uint16_t, double)

}  // namespace
