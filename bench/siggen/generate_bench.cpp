// Sine and square blocks through the kernel table, per output type, beside a plain std::sin loop
// that writes doubles. Counters are samples per second.
#include "siggen/signal_kernel_table.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

constexpr double kTwoPi = 6.283185307179586;

template <class Out>
void Generate(benchmark::State& state, TKXVarType outputType, TSoftGeneratorSignalType signalType) {
  const int32_t n = int32_t(state.range(0));
  std::vector<Out> out(static_cast<size_t>(n));
  const TSignalKernel row = SignalKernelFor(vtFloat64, outputType);
  double phase = 0;
  for (auto _ : state) {
    double lo = 0, hi = 0;
    row(nullptr, out.data(), n, &lo, &hi, signalType, 0, 0.001, &phase, 100, 0, 0.5, 0);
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
#define SIGGEN_BENCHMARK(name, Out, outputType, signalType) \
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

}  // namespace
