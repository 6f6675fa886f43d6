// SPDX-License-Identifier: GPL-3.0-or-later
// Fixed-layout deinterleaving at the processor's best level, beside a scalar
// loop, Eigen strided maps and a memcpy of the bytes the kernel writes.
#include <benchmark/benchmark.h>

#include <Eigen/Core>
#include <cstdlib>
#include <cstring>
#include <memory>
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
  run<uint8_t, 4>(
      state, [](const uint8_t* s, int32_t t, uint8_t** o) { korvex_m_deinterleave4_u8(s, t, o[0], o[1], o[2], o[3]); });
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

// Large 4- and 2-channel u8 streams in buffers of one kind, beside memcpy of the
// input in buffers of the same kind: sizes on both sides of 8 MiB, where
// large-stream store paths usually switch, one filling the last-level cache and
// one far past it.
enum BufferKind : int64_t { kMalloc, kAligned };

struct FreeBytes {
  void operator()(uint8_t* p) const { std::free(p); }
};
using Bytes = std::unique_ptr<uint8_t[], FreeBytes>;

// Plain malloc gives what most callers hold (on glibc 16 bytes past a page for
// large blocks); the aligned kind starts every buffer on a cache line. Pages
// are touched up front, so no run pays for first faults.
Bytes allocate(BufferKind kind, size_t bytes, uint8_t fill) {
  const size_t rounded = (bytes + 63) / 64 * 64;
  void* p = kind == kAligned ? std::aligned_alloc(64, rounded) : std::malloc(bytes);
  std::memset(p, fill, bytes);
  return Bytes(static_cast<uint8_t*>(p));
}

using SplitU8 = void (*)(const uint8_t* src, int32_t total, uint8_t* const* channels);

template <int N>
void library_u8_large(benchmark::State& state, SplitU8 split) {
  const auto total = static_cast<int32_t>(state.range(0));
  const auto kind = static_cast<BufferKind>(state.range(1));
  Bytes src = allocate(kind, total, 0);
  for (int32_t i = 0; i < total; ++i) src[i] = static_cast<uint8_t>(i * 2654435761u >> 11);
  Bytes channels[N];
  uint8_t* out[N];
  for (int c = 0; c < N; ++c) {
    channels[c] = allocate(kind, total / N + 1, 1);
    out[c] = channels[c].get();
  }
  for (auto _ : state) {
    split(src.get(), total, out);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * total);
}

void library_4_u8_large(benchmark::State& state) {
  library_u8_large<4>(state, [](const uint8_t* s, int32_t t, uint8_t* const* o) {
    korvex_m_deinterleave4_u8(s, t, o[0], o[1], o[2], o[3]);
  });
}
void library_2_u8_large(benchmark::State& state) {
  library_u8_large<2>(
      state, [](const uint8_t* s, int32_t t, uint8_t* const* o) { korvex_m_deinterleave2_u8(s, t, o[0], o[1]); });
}

void memcpy_u8_large(benchmark::State& state) {
  const auto total = static_cast<size_t>(state.range(0));
  const auto kind = static_cast<BufferKind>(state.range(1));
  Bytes from = allocate(kind, total, 1), to = allocate(kind, total, 0);
  for (auto _ : state) {
    std::memcpy(to.get(), from.get(), total);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(total));
}

void large_streams(benchmark::internal::Benchmark* b) {
  b->ArgNames({"total", "aligned"});
  for (int64_t kind : {kMalloc, kAligned}) {
    for (int64_t total : {(int64_t{8} << 20) - 64, (int64_t{8} << 20) + 64, int64_t{16} << 20, int64_t{64} << 20})
      b->Args({total, kind});
  }
}

BENCHMARK(library_4_u8_large)->Apply(large_streams);
BENCHMARK(library_2_u8_large)->Apply(large_streams);
BENCHMARK(memcpy_u8_large)->Apply(large_streams);

}  // namespace
