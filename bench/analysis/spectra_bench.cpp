// SPDX-License-Identifier: GPL-3.0-or-later
// The spectral workers on records as an instrument delivers them (Int16 samples under a gain),
// flat-top window. TWorkerFourier against a plain pipeline in the same run (convert and scale,
// the library's window, fftw_execute of an FFTW_ESTIMATE r2c plan made outside the loop,
// magnitudes) and numpy's rfft pipeline; TWorkerEMI per record against the Fourier worker
// followed by the logarithm worker alone.
#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <array>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "analysis/spectra/emi_worker.h"
#include "analysis/spectra/fourier_worker.h"
#include "analysis/spectra/log_worker.h"
#include "arrays/kx_array.h"
#include "arrays/lib_korvex_m.h"
#include "data/kx_data.h"
#include "libkorvex-m.h"
#include "objectmodel/values/unit_constants.h"
#include "processing/fourier/windows.h"
#include "python_peer.h"

namespace {

// Measures the spectrum of random Int16 records through the library's workers, a hand-written FFTW
// pipeline and numpy. SpectraRawSamples makes the codes and SpectraInstrumentRecord wraps them
// with a time axis, a range and the gain. Benchmarks that use a worker first call
// SelectSpectraBackEnd and return at once if it fails. They then process the record once untimed,
// so that costs of a first call stay out of the result.
constexpr double kGain = 1e-4;
// Seeds both the C++ and the numpy generator, but the algorithms differ, so the two sides get
// different samples of the same range.
constexpr uint64_t kSeed = 20261220;

std::vector<int16_t> SpectraRawSamples(int64_t n) {
  std::mt19937_64 rng(kSeed);
  std::vector<int16_t> raw(static_cast<size_t>(n));
  // Keeps the low 16 bits of each 64-bit word, so codes spread evenly over the whole Int16 range.
  for (int16_t& v : raw) v = int16_t(rng());
  return raw;
}

TKXDataPtr SpectraInstrumentRecord(const std::vector<int16_t>& raw, double fs) {
  const auto base = NewData<TKXDataLinear>(true);
  base->SetDelta(1 / fs);
  base->SetUnit(QStringLiteral("s"));
  const auto plain = NewData<TKXDataRanged>();
  plain->SetArray(TKXArray::CreateOfRaw(vtInt16, raw.data(), int32_t(raw.size()), 0));
  plain->SetBase(base);
  plain->SetFlags(kDataContinuous | kDataFinal);
  // The limits are in raw codes, because the gain is applied only by the outer object: the range
  // corresponds to -3.2768 to 3.2767 V.
  plain->SetMin(-32768);
  plain->SetMax(32767);
  return NewData<TKXDataRangedScaled>(plain, kGain, 0, QStringLiteral("V"));
}

// The values double as benchmark arguments, so they appear in the reported names.
enum SpectraBackEnd : int64_t { kSpectraBuiltIn = 0, kSpectraFftw = 1 };

bool SelectSpectraBackEnd(benchmark::State& state, int64_t backEnd) {
  StartLibKorvexM();
  // The library must be started before the option is set. A non-zero result marks the benchmark as
  // skipped, and the caller must then leave without entering its timing loop.
  if (korvex_m_setopt(KORVEX_M_OPT_FFTW3, backEnd == kSpectraFftw) != 0) {
    state.SkipWithError("FFTW back end not available");
    return false;
  }
  state.SetLabel(backEnd == kSpectraFftw ? "fftw back end" : "built-in back end");
  return true;
}

void WorkerFourier(benchmark::State& state) {
  if (!SelectSpectraBackEnd(state, state.range(1))) return;
  const std::vector<int16_t> raw = SpectraRawSamples(state.range(0));
  const TKXDataPtr record = SpectraInstrumentRecord(raw, 1e9);
  const auto worker = NewData<TWorkerFourier>();
  worker->SetWindowType(wtFlatTop);
  worker->Process(record);
  for (auto _ : state) benchmark::DoNotOptimize(worker->Process(record));
  state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}

void PlainPipeline(benchmark::State& state) {
  const int64_t n = state.range(0);
  const std::vector<int16_t> raw = SpectraRawSamples(n);
  auto* buffer = static_cast<double*>(fftw_malloc(size_t(n) * sizeof(double)));
  // A real transform of n samples yields n / 2 + 1 bins; the magnitudes below keep the first n / 2
  // and drop the one at half the sample rate.
  auto* bins = static_cast<fftw_complex*>(fftw_malloc(size_t(n / 2 + 1) * sizeof(fftw_complex)));
  std::vector<double> magnitudes(size_t(n / 2));
  // The plan is tied to these two buffers, so they must stay allocated until it is destroyed.
  // FFTW_ESTIMATE plans without running trial transforms.
  const fftw_plan plan = fftw_plan_dft_r2c_1d(int(n), buffer, bins, FFTW_ESTIMATE);
  // Joins the gain with 2 / n, which turns a bin into an amplitude: a cosine of amplitude A gives
  // n * A / 2 in its bin, and the factor brings it back to A.
  const double scale = kGain * 2 / double(n);
  for (auto _ : state) {
    // Refilled on every pass because the window is applied in place and would otherwise pile up.
    for (int64_t i = 0; i < n; ++i) buffer[i] = double(raw[size_t(i)]) * scale;
    ApplyWindowInPlace(buffer, uint64_t(n), wtFlatTop, true, 0);
    fftw_execute(plan);
    // The constant term has no mirrored partner, so the factor of 2 is taken back: a constant 1
    // sums to n, is scaled to 2 and halved to 1.
    bins[0][0] /= 2;
    bins[0][1] /= 2;
    for (int64_t i = 0; i < n / 2; ++i)
      magnitudes[size_t(i)] = std::sqrt(bins[i][0] * bins[i][0] + bins[i][1] * bins[i][1]);
    benchmark::DoNotOptimize(magnitudes.data());
    benchmark::ClobberMemory();
  }
  fftw_destroy_plan(plan);
  fftw_free(buffer);
  fftw_free(bins);
  state.SetItemsProcessed(int64_t(state.iterations()) * n);
}

// numpy's pipeline on samples of the same kind (flat top of five cosine terms), timed by the
// Python peer; manual time.
void NumpyPipeline(benchmark::State& state) {
  // Dividing the window by its mean keeps the level of a constant input. The 1e-4 in g is written
  // out and has to follow kGain.
  const std::string setup =
      "import numpy as np\n"
      "n = " +
      std::to_string(state.range(0)) +
      "\n"
      "raw = np.random.default_rng(" +
      std::to_string(kSeed) +
      ").integers(-32768, 32768, n, dtype=np.int16)\n"
      "k = np.arange(n) * (2 * np.pi / (n - 1))\n"
      "w = 0.21557895 - 0.41663158 * np.cos(k) + 0.277263158 * np.cos(2 * k) - 0.083578947 * np.cos(3 * k)"
      " + 0.006947368 * np.cos(4 * k)\n"
      "w /= w.mean()\n"
      "g = 1e-4 * 2 / n\n";
  // Halves the first bin and cuts to n // 2 bins, as PlainPipeline does.
  const std::string statement = "b = np.abs(np.fft.rfft(raw * g * w)); b[0] /= 2; b = b[: n // 2]";
  RunPythonPeer(state, setup, statement);
  state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}

constexpr int64_t kEMIRecord = 1 << 21;

void WorkerEMI(benchmark::State& state) {
  InitUnitTexts();
  if (!SelectSpectraBackEnd(state, kSpectraFftw)) return;
  const auto mode = TWorkerEMIMode(state.range(0));
  // Replaces the back-end label set by the selection call, so it has to come after it.
  state.SetLabel(mode == WorkerEMIMode_Normal ? "Normal" : mode == WorkerEMIMode_MaxHold ? "MaxHold" : "Average8");
  const std::vector<int16_t> raw = SpectraRawSamples(kEMIRecord);
  const TKXDataPtr record = SpectraInstrumentRecord(raw, 1e9);
  const auto worker = NewData<TWorkerEMI>();
  worker->SetMode(mode);
  std::array<TKXDataPtr, TWorkerEMI::kOutputCount> out;
  // The list holds addresses into `out`, so that array must outlive the calls. Its five entries
  // are written by hand and must agree with kOutputCount.
  const TKXDataOutputList locations{&out[0], &out[1], &out[2], &out[3], &out[4]};
  worker->Process(record, locations);
  for (auto _ : state) {
    worker->Process(record, locations);
    benchmark::DoNotOptimize(out[0].get());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kEMIRecord);
}

void FourierThenLog(benchmark::State& state) {
  if (!SelectSpectraBackEnd(state, kSpectraFftw)) return;
  const std::vector<int16_t> raw = SpectraRawSamples(kEMIRecord);
  const TKXDataPtr record = SpectraInstrumentRecord(raw, 1e9);
  const auto fourier = NewData<TWorkerFourier>();
  fourier->SetWindowType(wtFlatTop);
  // Untimed first run with the same arguments as the timed one.
  TWorkerLog::Perform(fourier->Process(record), 20, 10);
  for (auto _ : state) benchmark::DoNotOptimize(TWorkerLog::Perform(fourier->Process(record), 20, 10));
  state.SetItemsProcessed(int64_t(state.iterations()) * kEMIRecord);
}

void SpectraLengths(benchmark::internal::Benchmark* b) {
  // Each length, 2^21 and 2^25, runs with both back ends, FFTW first, so the pairs stand together
  // in the report.
  for (const int64_t n : {int64_t(1) << 21, int64_t(1) << 25}) b->Args({n, kSpectraFftw})->Args({n, kSpectraBuiltIn});
  b->Unit(benchmark::kMillisecond);
}

BENCHMARK(WorkerFourier)->Apply(SpectraLengths);
BENCHMARK(PlainPipeline)->Arg(1 << 21)->Arg(1 << 25)->Unit(benchmark::kMillisecond);
BENCHMARK(NumpyPipeline)->Arg(1 << 21)->Arg(1 << 25)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(WorkerEMI)
    ->Arg(WorkerEMIMode_Normal)
    ->Arg(WorkerEMIMode_MaxHold)
    ->Arg(WorkerEMIMode_Average8)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(FourierThenLog)->Unit(benchmark::kMillisecond);

}  // namespace
