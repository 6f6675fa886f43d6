// Fixed-layout deinterleaving at the processor's best level, beside a scalar
// loop, Eigen strided maps and a memcpy of the bytes the kernel writes.
#include <benchmark/benchmark.h>

#include <Eigen/Core>
#include <cstring>
#include <vector>

#include "bench_support.h"
#include "deinterleave_scalar.h"
#include "libkorvex-m.h"

namespace {

// total samples split over N channels; every peer is charged total samples written.
template <class T, int N, class Body>
void run(benchmark::State& state, Body body) {
  const auto total = static_cast<int32_t>(state.range(0));
  std::vector<T> src(total);
  for (int32_t i = 0; i < total; ++i) src[i] = static_cast<T>(i * 2654435761u);
  std::vector<std::vector<T>> channels(N, std::vector<T>(total / N + 1));
  T* out[N];
  for (int c = 0; c < N; ++c) out[c] = channels[c].data();
  for (auto _ : state) {
    body(src.data(), total, out);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * total * static_cast<int64_t>(sizeof(T)));
}

void library_2_u8(benchmark::State& state) {
  run<uint8_t, 2>(state, [](const uint8_t* s, int32_t t, uint8_t** o) { korvex_m_deinterleave2_u8(s, t, o[0], o[1]); });
}
void library_4_u8(benchmark::State& state) {
  run<uint8_t, 4>(state, [](const uint8_t* s, int32_t t, uint8_t** o) {
    korvex_m_deinterleave4_u8(s, t, o[0], o[1], o[2], o[3]);
  });
}
void library_2_u16(benchmark::State& state) {
  run<uint16_t, 2>(state,
                   [](const uint16_t* s, int32_t t, uint16_t** o) { korvex_m_deinterleave2_u16(s, t, o[0], o[1]); });
}
void scalar_2_u8(benchmark::State& state) {
  run<uint8_t, 2>(state, [](const uint8_t* s, int32_t t, uint8_t** o) { scalar::deinterleave2_u8(s, t, o[0], o[1]); });
}
void scalar_4_u8(benchmark::State& state) {
  run<uint8_t, 4>(state, [](const uint8_t* s, int32_t t, uint8_t** o) { scalar::deinterleave4_u8(s, t, o); });
}
void scalar_2_u16(benchmark::State& state) {
  run<uint16_t, 2>(state,
                   [](const uint16_t* s, int32_t t, uint16_t** o) { scalar::deinterleave2_u16(s, t, o[0], o[1]); });
}

template <class T, int N>
void eigen(benchmark::State& state) {
  run<T, N>(state, [](const T* s, int32_t t, T** o) {
    const Eigen::Index frames = t / N;
    for (int c = 0; c < N; ++c) {
      const Eigen::Map<const Eigen::Array<T, Eigen::Dynamic, 1>, 0, Eigen::InnerStride<>> in(s + c, frames,
                                                                                            Eigen::InnerStride<>(N));
      Eigen::Map<Eigen::Array<T, Eigen::Dynamic, 1>>(o[c], frames) = in;
    }
  });
}

template <class T>
void memcpy_written(benchmark::State& state) {
  const auto total = static_cast<uint64_t>(state.range(0));
  std::vector<T> from(total, T(1)), to(total);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), total * sizeof(T));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * total * sizeof(T)));
}

#define KORVEX_RANGE RangeMultiplier(4)->Range(1 << 10, 1 << 24)
BENCHMARK(library_2_u8)->KORVEX_RANGE;
BENCHMARK(scalar_2_u8)->KORVEX_RANGE;
BENCHMARK_TEMPLATE(eigen, uint8_t, 2)->Name("eigen_2_u8")->KORVEX_RANGE;
BENCHMARK_TEMPLATE(memcpy_written, uint8_t)->Name("memcpy_u8")->KORVEX_RANGE;
BENCHMARK(library_4_u8)->KORVEX_RANGE;
BENCHMARK(scalar_4_u8)->KORVEX_RANGE;
BENCHMARK_TEMPLATE(eigen, uint8_t, 4)->Name("eigen_4_u8")->KORVEX_RANGE;
BENCHMARK(library_2_u16)->KORVEX_RANGE;
BENCHMARK(scalar_2_u16)->KORVEX_RANGE;
BENCHMARK_TEMPLATE(eigen, uint16_t, 2)->Name("eigen_2_u16")->KORVEX_RANGE;
BENCHMARK_TEMPLATE(memcpy_written, uint16_t)->Name("memcpy_u16")->KORVEX_RANGE;
#undef KORVEX_RANGE

}  // namespace
