// SPDX-License-Identifier: GPL-3.0-or-later
// Shift with clipping at the processor's best level, beside a scalar loop,
// Eigen and a memcpy of the bytes the kernel writes.
#include <benchmark/benchmark.h>

#include <Eigen/Core>
#include <vector>

#include "bench_support.h"
#include "intops_scalar.h"
#include "libkorvex-m.h"

namespace {

// Times one shift-and-clip variant over n samples. The callable gets source, destination and a
// sample count, not a byte count, so the library kernel, the scalar loop, Eigen and the copy all
// run on the same buffers.
template <class T, class Run>
void run_shr_clip(benchmark::State& state, Run run) {
  const auto n = static_cast<uint64_t>(state.range(0));
  std::vector<T> src(n), dst(n);
  // The product is formed in 64 bits and cut to T: for u8, sample 1 is 177 and sample 2 is 98,
  // which shift by 2 to 44 and 24. The multiplier is odd, so 256 consecutive u8 samples take every
  // value, and samples fall below, inside and above the clip range.
  for (uint64_t i = 0; i < n; ++i) src[i] = static_cast<T>(i * 2654435761u);
  for (auto _ : state) {
    run(src.data(), dst.data(), n);
    // Nothing reads dst, so this barrier makes the compiler treat the stores as observed and keep
    // them.
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * state.range(0) * int64_t(sizeof(T)));
}

// The shift of 2 is a template argument here, so it has to be changed together with the 2 passed
// to the other variants.
template <class T>
void eigen_shr_clip(const T* src, T* dst, uint64_t n, T low, T high) {
  using A = Eigen::Array<T, Eigen::Dynamic, 1>;
  Eigen::Map<A>(dst, Eigen::Index(n)) =
      Eigen::Map<const A>(src, Eigen::Index(n)).template shiftRight<2>().max(low).min(high);
}

void BM_shr_clip_u8_korvex(benchmark::State& s) {
  run_shr_clip<uint8_t>(s, [](auto* a, auto* b, uint64_t n) { korvex_m_shr_clip_u8(a, b, n, 2, 10, 50); });
}
void BM_shr_clip_u8_scalar(benchmark::State& s) {
  run_shr_clip<uint8_t>(s, [](auto* a, auto* b, uint64_t n) { scalar_shr_clip_u8(a, b, n, 2, 10, 50); });
}
void BM_shr_clip_u8_eigen(benchmark::State& s) {
  // T is given explicitly because the literals 10 and 50 are int and would conflict with the
  // uint8_t deduced from the pointers.
  run_shr_clip<uint8_t>(s, [](auto* a, auto* b, uint64_t n) { eigen_shr_clip<uint8_t>(a, b, n, 10, 50); });
}
void BM_shr_clip_u8_memcpy(benchmark::State& s) { run_shr_clip<uint8_t>(s, copy_bytes<uint8_t>); }

void BM_shr_clip_u16_korvex(benchmark::State& s) {
  run_shr_clip<uint16_t>(s, [](auto* a, auto* b, uint64_t n) { korvex_m_shr_clip_u16(a, b, n, 2, 100, 5000); });
}
void BM_shr_clip_u16_scalar(benchmark::State& s) {
  run_shr_clip<uint16_t>(s, [](auto* a, auto* b, uint64_t n) { scalar_shr_clip_u16(a, b, n, 2, 100, 5000); });
}
void BM_shr_clip_u16_eigen(benchmark::State& s) {
  run_shr_clip<uint16_t>(s, [](auto* a, auto* b, uint64_t n) { eigen_shr_clip<uint16_t>(a, b, n, 100, 5000); });
}
void BM_shr_clip_u16_memcpy(benchmark::State& s) { run_shr_clip<uint16_t>(s, copy_bytes<uint16_t>); }

}  // namespace

BENCHMARK(BM_shr_clip_u8_korvex)->Apply(sample_counts);
BENCHMARK(BM_shr_clip_u8_scalar)->Apply(sample_counts);
BENCHMARK(BM_shr_clip_u8_eigen)->Apply(sample_counts);
BENCHMARK(BM_shr_clip_u8_memcpy)->Apply(sample_counts);
BENCHMARK(BM_shr_clip_u16_korvex)->Apply(sample_counts);
BENCHMARK(BM_shr_clip_u16_scalar)->Apply(sample_counts);
BENCHMARK(BM_shr_clip_u16_eigen)->Apply(sample_counts);
BENCHMARK(BM_shr_clip_u16_memcpy)->Apply(sample_counts);
