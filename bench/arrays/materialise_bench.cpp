// SPDX-License-Identifier: GPL-3.0-or-later
// Gain/offset views made explicit and raw-sample conversions, each beside a plain loop and a
// memcpy of the bytes written.
#include "arrays/array_convert.h"
#include "arrays/array_routines.h"
#include "arrays/gain_offset_view.h"
#include "arrays/kx_array.h"
#include "scale_plain.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

constexpr double kGain = 0.5, kOffset = -3;

template <class T>
TKXVarType CodeOf() {
  return TypeInfoToVarType(TypeInfoOf<T>());
}

// A raw array of n samples of S with varied values.
template <class S>
ComPtr<IArrayNew> RawArray(int64_t n) {
  ComPtr<IArrayNew> raw = TKXArray::Create(CodeOf<S>(), int32_t(n), 0);
  auto* items = static_cast<S*>(raw->GetDataPointer());
  for (int64_t i = 0; i < n; ++i) items[i] = S(i * 2654435761u % 20000);
  return raw;
}

template <class S, class D>
void Charge(benchmark::State& state, int64_t n) {
  state.SetBytesProcessed(int64_t(state.iterations()) * n * int64_t(sizeof(D)));
}

// A new view per iteration: its explicit copy is made once per view.
template <class S, class D>
void GainOffsetView(benchmark::State& state) {
  const int64_t n = state.range(0);
  const ComPtr<IArrayNew> raw = RawArray<S>(n);
  for (auto _ : state) {
    const ComPtr<IArrayNew> view = ApplyGainOffset(raw.get(), kGain, kOffset, false);
    benchmark::DoNotOptimize(view->GetDataPointer());
  }
  Charge<S, D>(state, n);
}

// A new array per iteration, as ConvertArray makes it.
template <class S, class D>
void ConvertArrayKernel(benchmark::State& state) {
  const int64_t n = state.range(0);
  const ComPtr<IArrayNew> raw = RawArray<S>(n);
  for (auto _ : state) {
    const ComPtr<IArrayNew> converted = ConvertArray(raw.get(), CodeOf<D>(), kGain, kOffset, 0);
    benchmark::DoNotOptimize(converted->GetDataPointer());
  }
  Charge<S, D>(state, n);
}

// The kernel alone into a buffer that stays.
template <class S, class D>
void ConvertRawKernel(benchmark::State& state) {
  const int64_t n = state.range(0);
  const ComPtr<IArrayNew> raw = RawArray<S>(n);
  std::vector<D> out(static_cast<size_t>(n));
  for (auto _ : state) {
    ConvertRawSamples(raw->GetDataPointer(), out.data(), CodeOf<S>(), CodeOf<D>(), n, kGain, kOffset);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  Charge<S, D>(state, n);
}

template <class S, class D>
void PlainLoop(benchmark::State& state) {
  const int64_t n = state.range(0);
  const ComPtr<IArrayNew> raw = RawArray<S>(n);
  std::vector<D> out(static_cast<size_t>(n));
  for (auto _ : state) {
    if constexpr (std::is_floating_point_v<D>)
      ScalePlain(static_cast<const S*>(raw->GetDataPointer()), out.data(), n, kGain, kOffset);
    else
      ScaleRoundPlain(static_cast<const S*>(raw->GetDataPointer()), out.data(), n, kGain, kOffset);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  Charge<S, D>(state, n);
}

template <class S, class D>
void MemcpyWritten(benchmark::State& state) {
  const int64_t n = state.range(0);
  std::vector<D> from(static_cast<size_t>(n), D(1)), to(static_cast<size_t>(n));
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), size_t(n) * sizeof(D));
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  Charge<S, D>(state, n);
}

#define KX_MATERIALISE(S, D)                         \
  BENCHMARK(GainOffsetView<S, D>)->Arg(1 << 20);     \
  BENCHMARK(ConvertArrayKernel<S, D>)->Arg(1 << 20); \
  BENCHMARK(ConvertRawKernel<S, D>)->Arg(1 << 20);   \
  BENCHMARK(PlainLoop<S, D>)->Arg(1 << 20);          \
  BENCHMARK(MemcpyWritten<S, D>)->Arg(1 << 20);
KX_MATERIALISE(uint8_t, float)
KX_MATERIALISE(int16_t, float)
KX_MATERIALISE(int32_t, double)

// Rounding conversions have no view: the kernel against the plain loop.
BENCHMARK(ConvertRawKernel<double, int16_t>)->Arg(1 << 20);
BENCHMARK(PlainLoop<double, int16_t>)->Arg(1 << 20);
BENCHMARK(MemcpyWritten<double, int16_t>)->Arg(1 << 20);

}  // namespace
