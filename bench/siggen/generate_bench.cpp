// SPDX-License-Identifier: GPL-3.0-or-later
// Sine and square blocks through the kernel table, per output type, plain and frequency-modulated,
// a sine with noise, beside a plain std::sin loop that writes doubles. Counters are samples per second.
#include "siggen/signal_kernel_table.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

constexpr double kTwoPi = 6.283185307179586;

template <class Out>
void Generate(benchmark::State& state, TKXVarType outputType, TSoftGeneratorSignalType signalType, double noise = 0) {
  const int32_t n = int32_t(state.range(0));
  std::vector<Out> out(static_cast<size_t>(n));
  const TSignalKernel row = SignalKernelFor(vtUndefined, outputType);
  double phase = 0;
  for (auto _ : state) {
    double lo = 0, hi = 0;
    row(nullptr, out.data(), n, &lo, &hi, signalType, 0, 0.001, &phase, 100, 0, 0.5, noise);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["samples/s"] = benchmark::Counter(double(state.iterations()) * n, benchmark::Counter::kIsRate);
}

// Every sample's frequency from a modulation value of type In.
template <class In, class Out>
void GenerateModulated(benchmark::State& state, TKXVarType inputType, TKXVarType outputType,
                       TSoftGeneratorSignalType signalType) {
  const int32_t n = int32_t(state.range(0));
  const std::vector<In> modulation(static_cast<size_t>(n), In(1));
  std::vector<Out> out(static_cast<size_t>(n));
  const TSignalKernel row = SignalKernelFor(inputType, outputType);
  double phase = 0;
  for (auto _ : state) {
    double lo = 0, hi = 0;
    row(modulation.data(), out.data(), n, &lo, &hi, signalType, 0.001, 0, &phase, 100, 0, 0.5, 0);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["samples/s"] = benchmark::Counter(double(state.iterations()) * n, benchmark::Counter::kIsRate);
}

void PlainSin(benchmark::State& state) {
  const int32_t n = int32_t(state.range(0));
  std::vector<double> out(static_cast<size_t>(n));
  for (auto _ : state) {
    for (int32_t i = 0; i < n; ++i) out[size_t(i)] = 100 * std::sin(kTwoPi * 0.001 * i);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["samples/s"] = benchmark::Counter(double(state.iterations()) * n, benchmark::Counter::kIsRate);
}

constexpr int64_t kBlock = 100000;

BENCHMARK(PlainSin)->Arg(kBlock);
// One benchmark per signal type and output type, each named after both.
#define SIGGEN_BENCHMARK(name, Out, outputType, signalType)                            \
  void name(benchmark::State& state) { Generate<Out>(state, outputType, signalType); } \
  BENCHMARK(name)->Arg(kBlock);

SIGGEN_BENCHMARK(SineU8, uint8_t, vtUInt8, sgstSine)
SIGGEN_BENCHMARK(SineI16, int16_t, vtInt16, sgstSine)
SIGGEN_BENCHMARK(SineI32, int32_t, vtInt32, sgstSine)
SIGGEN_BENCHMARK(SineI64, int64_t, vtInt64, sgstSine)
SIGGEN_BENCHMARK(SineF32, float, vtFloat32, sgstSine)
SIGGEN_BENCHMARK(SineF64, double, vtFloat64, sgstSine)
SIGGEN_BENCHMARK(SquareU8, uint8_t, vtUInt8, sgstSquare)
SIGGEN_BENCHMARK(SquareI16, int16_t, vtInt16, sgstSquare)
SIGGEN_BENCHMARK(SquareI32, int32_t, vtInt32, sgstSquare)
SIGGEN_BENCHMARK(SquareI64, int64_t, vtInt64, sgstSquare)
SIGGEN_BENCHMARK(SquareF32, float, vtFloat32, sgstSquare)
SIGGEN_BENCHMARK(SquareF64, double, vtFloat64, sgstSquare)
#undef SIGGEN_BENCHMARK

// With noise every sample takes its draw's value; without, the rows above only move past the draws.
void SineF64WithNoise(benchmark::State& state) { Generate<double>(state, vtFloat64, sgstSine, 2); }
BENCHMARK(SineF64WithNoise)->Arg(kBlock);

// Modulated rows, named after the modulation and the output type.
#define SIGGEN_MODULATED_BENCHMARK(name, In, inputType, Out, outputType, signalType)                           \
  void name(benchmark::State& state) { GenerateModulated<In, Out>(state, inputType, outputType, signalType); } \
  BENCHMARK(name)->Arg(kBlock);

SIGGEN_MODULATED_BENCHMARK(SineU16ToI16, uint16_t, vtUInt16, int16_t, vtInt16, sgstSine)
SIGGEN_MODULATED_BENCHMARK(SineI8ToF32, int8_t, vtInt8, float, vtFloat32, sgstSine)
SIGGEN_MODULATED_BENCHMARK(SquareU64ToU8, uint64_t, vtUInt64, uint8_t, vtUInt8, sgstSquare)
SIGGEN_MODULATED_BENCHMARK(SquareF32ToF64, float, vtFloat32, double, vtFloat64, sgstSquare)
#undef SIGGEN_MODULATED_BENCHMARK

}  // namespace
