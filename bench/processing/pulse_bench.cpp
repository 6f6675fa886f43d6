// SPDX-License-Identifier: GPL-3.0-or-later
// The pulse measurements against the least work their pass can do: edge detection (the whole
// worker, result data sets included) against a plain compare-and-state loop that writes the
// same positions; the RPM and duty-cycle passes against a loop that only reads the samples.
// Every figure is reported as ns/sample.
#include <benchmark/benchmark.h>

#include "arrays/kx_array.h"
#include "data/data_factory.h"
#include "processing/pulse/duty_cycle_tracker.h"
#include "processing/pulse/edge_detection_worker.h"
#include "processing/pulse/rpm_tracker.h"

#include <cmath>
#include <cstdint>
#include <numeric>
#include <vector>

namespace {

constexpr int64_t kSamples = 10'000'000;

// A noisy square wave of 1000-sample periods, 25 % high, in volts scaled to the type.
template <class T>
std::vector<T> PulseTrain(double scale) {
  std::vector<T> x(static_cast<size_t>(kSamples), T{});
  uint32_t noise = 12345;
  for (int64_t i = 0; i < kSamples; ++i) {
    noise = noise * 1664525u + 1013904223u;
    const double v = (i % 1000 < 250 ? 5.0 : 0.0) + 0.2 * (double(noise >> 8) / double(1u << 24) - 0.5);
    x[size_t(i)] = T(v * scale);
  }
  return x;
}

void PerSample(benchmark::State& state) {
  state.counters["ns/sample"] = benchmark::Counter(double(kSamples) * double(state.iterations()),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

template <class T>
void DetectEdgesWorker(benchmark::State& state, TKXVarType type, double scale) {
  const std::vector<T> x = PulseTrain<T>(scale);
  const ComPtr<IKXDataFactory> factory = CreateDataFactory(nullptr);
  factory->SetArray(TKXArray::CreateOfRaw(type, x.data(), int32_t(x.size()), 0));
  factory->SetFlags(kDataFinal);
  const TKXDataPtr input = factory->Build();
  const ComPtr<TWorkerDetectEdges> worker(NewObject<TWorkerDetectEdges>());
  worker->SetHighLevel(3 * scale);
  worker->SetLowLevel(2 * scale);
  for (auto _ : state) benchmark::DoNotOptimize(worker->Process(input));
  PerSample(state);
}

// The peer: the same hysteresis as a textbook loop over the samples.
template <class T>
void CompareAndStateLoop(benchmark::State& state, double scale) {
  const std::vector<T> x = PulseTrain<T>(scale);
  std::vector<int32_t> positions(x.size());
  const T high = T(3 * scale), low = T(2 * scale);
  for (auto _ : state) {
    int state2 = 0;  // 0 unknown, 1 low, 2 high
    size_t count = 0;
    for (size_t i = 0; i < x.size(); ++i) {
      const T v = x[i];
      if (state2 != 2 && v >= high) {
        positions[count++] = int32_t(i);
        state2 = 2;
      } else if (state2 != 1 && v <= low) {
        positions[count++] = int32_t(i);
        state2 = 1;
      }
    }
    benchmark::DoNotOptimize(count);
    benchmark::DoNotOptimize(positions.data());
  }
  PerSample(state);
}

void RpmPass(benchmark::State& state) {
  const std::vector<double> x = PulseTrain<double>(1);
  std::vector<double> out(x.size());
  TRPMSettings settings;
  settings.Level = 2.5;
  settings.Hysteresis = 1;
  settings.K = 1e6 * 60 / 60;
  for (auto _ : state) {
    TRPMTracker tracker;
    tracker.Process(x.data(), kSamples, kSamples, settings, false, out.data());
    benchmark::DoNotOptimize(out.data());
  }
  PerSample(state);
}

void DutyCyclePass(benchmark::State& state) {
  const std::vector<double> x = PulseTrain<double>(1);
  std::vector<double> out(x.size());
  TDutySettings settings;
  settings.Level = 2.5;
  settings.Hysteresis = 1;
  for (auto _ : state) {
    TDutyCycleTracker tracker;
    tracker.Process(x.data(), kSamples, settings, false, out.data());
    benchmark::DoNotOptimize(out.data());
  }
  PerSample(state);
}

// The peer of both passes: one read of every sample.
void ReadOnlyLoop(benchmark::State& state) {
  const std::vector<double> x = PulseTrain<double>(1);
  for (auto _ : state) {
    double sum = 0;
    for (double v : x) sum += v;
    benchmark::DoNotOptimize(sum);
  }
  PerSample(state);
}

}  // namespace

namespace {
void DetectEdgesInt16(benchmark::State& state) { DetectEdgesWorker<int16_t>(state, vtInt16, 1000); }
void CompareAndStateInt16(benchmark::State& state) { CompareAndStateLoop<int16_t>(state, 1000); }
void DetectEdgesFloat64(benchmark::State& state) { DetectEdgesWorker<double>(state, vtFloat64, 1); }
void CompareAndStateFloat64(benchmark::State& state) { CompareAndStateLoop<double>(state, 1); }
}  // namespace

BENCHMARK(DetectEdgesInt16)->Unit(benchmark::kMillisecond);
BENCHMARK(CompareAndStateInt16)->Unit(benchmark::kMillisecond);
BENCHMARK(DetectEdgesFloat64)->Unit(benchmark::kMillisecond);
BENCHMARK(CompareAndStateFloat64)->Unit(benchmark::kMillisecond);
BENCHMARK(RpmPass)->Unit(benchmark::kMillisecond);
BENCHMARK(DutyCyclePass)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadOnlyLoop)->Unit(benchmark::kMillisecond);
