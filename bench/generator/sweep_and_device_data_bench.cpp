// SPDX-License-Identifier: GPL-3.0-or-later
// The two heavy passes of a data-fed generator, each beside its peers in one thread:
// (a) a linear sine sweep of 5 000 000 float samples through the sweep's profile and waveform
//     workers, next to a plain loop (double phase, std::sin, cast) and an Eigen ArrayXf
//     expression over the same profile;
// (b) SetData of 16 777 216 doubles to floats normalised to peak 1 and held to 4 samples more,
//     next to an Eigen expression of the same pass and a memcpy of its result.

#include "generator/generator_extension_sweep.h"
#include "generator/sweep_profile_workers.h"
#include "generator/valid_fg_kxdata.h"

#include "arrays/kx_array.h"
#include "data/data_factory.h"
#include "siggen/workers/signal_generator_raw.h"

#include <Eigen/Core>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr int64_t kSweepSamples = 5000000;
constexpr double kSweepStart = 1000, kSweepEnd = 2000, kSweepRate = 2e6;
constexpr double kTurn = 6.283185307179586;
constexpr int64_t kDeviceInput = 16777216, kDeviceOutput = kDeviceInput + 4;

// Cycles per sample at sample 0 and the growth per sample of the linear profile.
constexpr double kCyclesAtStart = kSweepStart / kSweepRate;
constexpr double kCyclesGrowth = (kSweepEnd - kSweepStart) / double(kSweepSamples) / kSweepRate;

void BM_SweepThroughTheSweepWorkers(benchmark::State& state) {
  const ComPtr<TWorkerSoRamp> ramp(NewObject<TWorkerSoRamp>());
  const ComPtr<TWorkerSignalGeneratorRaw> wave(NewObject<TWorkerSignalGeneratorRaw>());
  ConfigureSweepProfileWorker(*ramp);
  ConfigureSweepWaveformWorker(*wave);
  const ComPtr<IKXDataFactory> base = CreateDataFactory(nullptr);
  base->SetLinear(true);
  base->SetDelta(1 / kSweepRate);
  ramp->SetBase(base->Build());
  ramp->SetStart(kSweepStart);
  ramp->SetDelta((kSweepEnd - kSweepStart) / double(kSweepSamples));
  ramp->SetLength(kSweepSamples);
  TKXDataPtr waveform;
  for (auto _ : state) {
    waveform = wave->Process(ramp->Process());
    benchmark::DoNotOptimize(waveform.get());
  }
  if (!waveform || waveform->GetArray()->GetLength() != kSweepSamples) state.SkipWithError("wrong waveform");
  state.SetItemsProcessed(state.iterations() * kSweepSamples);
}

void BM_SweepPlainLoop(benchmark::State& state) {
  std::vector<float> out(kSweepSamples);
  for (auto _ : state) {
    double phase = 0;
    for (int64_t i = 0; i < kSweepSamples; ++i) {
      phase += kCyclesAtStart + double(i) * kCyclesGrowth;
      out[size_t(i)] = float(std::sin(kTurn * phase));
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kSweepSamples);
}

void BM_SweepEigenExpression(benchmark::State& state) {
  const Eigen::ArrayXd k = Eigen::ArrayXd::LinSpaced(kSweepSamples, 0, double(kSweepSamples - 1));
  Eigen::ArrayXf out(kSweepSamples);
  for (auto _ : state) {
    const Eigen::ArrayXd phase = k * (kCyclesAtStart + k * (0.5 * kCyclesGrowth));
    out = (kTurn * (phase - phase.floor())).cast<float>().sin();
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kSweepSamples);
}

// A device that plays 4 samples more than it is given.
class TLongerDeviceFG : public TValidFGKXData {
 public:
  TLongerDeviceFG() : TValidFGKXData(QStringLiteral("QV5")) {}
  HRESULT CheckDataSizeArbitrary(int64_t& n) override {
    n += 4;
    return 1;
  }
};

std::vector<double> DeviceInput() {
  std::vector<double> x(kDeviceInput);
  for (int64_t i = 0; i < kDeviceInput; ++i)
    x[size_t(i)] = 3 * std::sin(double(i) * 1e-3) + 0.25 * std::cos(double(i) * 0.37);
  return x;
}

void BM_SetDataNormalisesConvertsAndHolds(benchmark::State& state) {
  const std::vector<double> x = DeviceInput();
  const ComPtr<TLongerDeviceFG> generator(NewObject<TLongerDeviceFG>());
  const ComPtr<IArrayNew> array = TKXArray::CreateOfRaw(vtFloat64, x.data(), kDeviceInput, 0);
  for (auto _ : state) {
    // A new data set each time: the same one again would be taken as unchanged.
    const ComPtr<IKXDataFactory> factory = CreateDataFactory(nullptr);
    factory->SetArray(array);
    factory->SetNumeric(true);
    generator->SetData(factory->Build());
    benchmark::DoNotOptimize(generator->Data().get());
  }
  if (generator->Data()->GetArray()->GetLength() != kDeviceOutput) state.SkipWithError("wrong device length");
  state.SetItemsProcessed(state.iterations() * kDeviceInput);
}

void BM_SetDataEigenExpression(benchmark::State& state) {
  const std::vector<double> input = DeviceInput();
  const Eigen::Map<const Eigen::ArrayXd> x(input.data(), kDeviceInput);
  Eigen::ArrayXi held(kDeviceOutput);
  for (int64_t j = 0; j < kDeviceOutput; ++j) held[j] = int(j * kDeviceInput / kDeviceOutput);
  Eigen::ArrayXf out(kDeviceOutput);
  std::vector<float> result(kDeviceOutput);
  for (auto _ : state) {
    const double peak = x.abs().maxCoeff();
    out = (x(held) * (1 / peak)).cast<float>();
    std::memcpy(result.data(), out.data(), size_t(kDeviceOutput) * sizeof(float));
    benchmark::DoNotOptimize(result.data());
  }
  state.SetItemsProcessed(state.iterations() * kDeviceInput);
}

}  // namespace

BENCHMARK(BM_SweepThroughTheSweepWorkers)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SweepPlainLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SweepEigenExpression)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetDataNormalisesConvertsAndHolds)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetDataEigenExpression)->Unit(benchmark::kMillisecond);
