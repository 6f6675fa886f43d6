// SPDX-License-Identifier: GPL-3.0-or-later
// Level detection on 10^8 samples against a plain loop that reads every sample and counts the
// crossings of the threshold: the worker (its result data set included) should stay within twice
// the loop's time. The signal toggles every 10 to 40 samples, as a bus at 10 to 40 samples per bit.
#include <benchmark/benchmark.h>

#include "decoders/levels/detect_levels_worker.h"

#include "arrays/kx_array.h"
#include "data/array_services.h"
#include "data/data_factory.h"

#include <cstdint>
#include <vector>

namespace {

constexpr int64_t kLevelSamples = 100'000'000;

template <class T>
TKXDataPtr ToggleSignal(TKXVarType type, T high) {
  const ComPtr<IArrayNew> array = TKXArray::Create(type, int32_t(kLevelSamples), 0);
  const data_arrays::TArrayData out(array.get());
  uint32_t noise = 777;
  T value = 0;
  for (int64_t i = 0, next = 0; i < kLevelSamples; ++i) {
    if (i == next) {
      noise = noise * 1664525u + 1013904223u;
      next = i + 10 + (noise >> 27);
      value = value ? T(0) : high;
    }
    out.As<T>()[i] = value;
  }
  const ComPtr<IKXDataFactory> factory = CreateDataFactory(nullptr);
  factory->SetArray(array);
  factory->SetFlags(kDataFinal);
  return factory->Build();
}

void PerSampleRate(benchmark::State& state) {
  state.counters["samples/s"] =
      benchmark::Counter(double(kLevelSamples), benchmark::Counter::kIsIterationInvariantRate);
}

template <class T>
void BM_DetectLevels(benchmark::State& state, TKXVarType type, T high) {
  const TKXDataPtr input = ToggleSignal<T>(type, high);
  const ComPtr<TWorkerDetectLevels> worker = NewData<TWorkerDetectLevels>();
  worker->SetActiveLevel(double(high) * 0.6);
  worker->SetInactiveLevel(double(high) * 0.4);
  for (auto _ : state) benchmark::DoNotOptimize(worker->Process(input));
  PerSampleRate(state);
}

// The peer: one compare per sample and a count of the changes of its result.
template <class T>
void BM_CountCrossings(benchmark::State& state, TKXVarType type, T high) {
  const TKXDataPtr input = ToggleSignal<T>(type, high);
  const data_arrays::TArrayData samples(input->GetArray().get());
  const T* x = samples.As<T>();
  const T level = T(double(high) * 0.5);
  for (auto _ : state) {
    int64_t crossings = 0;
    bool above = false;
    for (int64_t i = 0; i < kLevelSamples; ++i) {
      const bool now = x[i] >= level;
      crossings += now != above;
      above = now;
    }
    benchmark::DoNotOptimize(crossings);
  }
  PerSampleRate(state);
}

BENCHMARK_CAPTURE(BM_DetectLevels, UInt8, vtUInt8, uint8_t(200))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CountCrossings, UInt8, vtUInt8, uint8_t(200))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DetectLevels, Int16, vtInt16, int16_t(20000))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CountCrossings, Int16, vtInt16, int16_t(20000))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DetectLevels, Float32, vtFloat32, 2.0f)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CountCrossings, Float32, vtFloat32, 2.0f)->Unit(benchmark::kMillisecond);

}  // namespace
