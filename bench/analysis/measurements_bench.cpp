// SPDX-License-Identifier: GPL-3.0-or-later
// The correlation, phase-difference and RMS blocks beside their peers in the same run: a plain
// FFTW correlation (both inputs zero-padded to the same length, r2c, product with the conjugate,
// c2r, FFTW_ESTIMATE plans made outside the loop), a plain double loop, scipy's correlate, the
// math library's rising-edge search over both buffers alone, and the RMS worker's Perform.
#include <benchmark/benchmark.h>
#include <fftw3.h>

#include "analysis/correlation/correlation_kernels.h"
#include "analysis/correlation/correlation_workers.h"
#include "analysis/measurements/phase_difference_block.h"
#include "analysis/measurements/section_measurement_blocks.h"
#include "arrays/kx_array.h"
#include "arrays/lib_korvex_m.h"
#include "data/kx_data.h"
#include "objectmodel/values/unit_constants.h"
#include "processing/tests/feeder_block.h"
#include "python_peer.h"
#include "signals/outputs.h"
#include "workers/bridges/tests/bridge_test_helpers.h"
#include "workers/measurements/variance_workers.h"

#include "libkorvex-m.h"

#include <cmath>
#include <complex>
#include <random>
#include <string>
#include <vector>

namespace {

// Fixed, so that runs repeat; the second input uses the seed plus one to be a different sequence.
// The worker and its plain FFTW peer thus correlate the same numbers.
constexpr uint32_t kMeasureSeed = 20261220;
enum MeasureBackEnd : int64_t { kMeasureBuiltIn = 0, kMeasureFftw = 1 };

std::vector<double> MeasureNoise(int64_t n, uint32_t seed) {
  std::mt19937 random(seed);
  std::normal_distribution<double> white(0, 1);
  std::vector<double> x(static_cast<size_t>(n));
  for (double& v : x) v = white(random);
  return x;
}

// Wraps samples as a final data set on a linear axis with a step of 1e-6 s. Callers pass
// temporaries, so the record must not depend on x after the return.
TKXDataPtr MeasureRecord(const std::vector<double>& x) {
  const auto base = NewData<TKXDataLinear>(true);
  base->SetDelta(1e-6);
  base->SetUnit(QStringLiteral("s"));
  const auto data = NewData<TKXDataNumeric>();
  // The length is narrowed to int32_t, so a record must stay below 2^31 samples; the longest here
  // has 10000000.
  data->SetArray(TKXArray::CreateOfRaw(vtFloat64, x.data(), int32_t(x.size()), 0));
  data->SetBase(base);
  data->SetFlags(kDataFinal);
  return data;
}

// AData over the samples and axis of ARecord.
TKXDataPtr OverSamplesOf(const TKXDataPtr& ARecord, const ComPtr<TKXDataNumeric>& AData) {
  // Array and axis come from the existing record and the final flag is set last, once the data set
  // is complete.
  AData->SetArray(ARecord->GetArray());
  AData->SetBase(ARecord->GetBase());
  AData->SetFlags(kDataFinal);
  return AData;
}

// The record with the display range that the data of an instrument channel carry.
TKXDataPtr RangedRecord(const TKXDataPtr& ARecord, double ALow, double AHigh) {
  const auto data = NewData<TKXDataRanged>();
  // The range goes in before OverSamplesOf marks the data final.
  data->SetMin(ALow);
  data->SetMax(AHigh);
  return OverSamplesOf(ARecord, data);
}

// A new data set over the same samples, as each new measurement brings one.
TKXDataPtr MeasureRecordAgain(const TKXDataPtr& ARecord) {
  // A ranged record has to stay ranged when it is renewed, because the RMS benchmarks use the
  // range to tell their two cases apart. A record without the interface falls through to the plain
  // kind.
  if (const auto range = QueryAs<IKXDataRanged>(ARecord))
    return RangedRecord(ARecord, range->GetMin(), range->GetMax());
  return OverSamplesOf(ARecord, NewData<TKXDataNumeric>());
}

// The skip marks the case as an error, so the caller can return without running the benchmark
// loop.
bool MeasureUseBackEnd(benchmark::State& state, int64_t backEnd) {
  StartLibKorvexM();
  if (korvex_m_setopt(KORVEX_M_OPT_FFTW3, backEnd == kMeasureFftw) != 0) {
    state.SkipWithError("FFTW back end not available");
    return false;
  }
  state.SetLabel(backEnd == kMeasureFftw ? "fftw back end" : "built-in back end");
  return true;
}

// ---- correlation ----

// range(0) = NA, range(1) = NB (0: the autocorrelation), range(2) = the back end.
void CorrelationWorker(benchmark::State& state) {
  if (!MeasureUseBackEnd(state, state.range(2))) return;
  const TKXDataPtr a = MeasureRecord(MeasureNoise(state.range(0), kMeasureSeed));
  // A null b is what makes run choose the autocorrelation worker below.
  const TKXDataPtr b = state.range(1) > 0 ? MeasureRecord(MeasureNoise(state.range(1), kMeasureSeed + 1)) : nullptr;
  const auto autoWorker = NewData<TWorkerAutoCorrelate>();
  const auto crossWorker = NewData<TWorkerCrossCorrelate>();
  const auto run = [&] { return b ? crossWorker->Process(TKXDataList{a, b}) : autoWorker->Process(a); };
  // One run ahead of the loop keeps what the workers set up on their first call out of the timing,
  // as the FFTW peer keeps its planning out.
  run();
  for (auto _ : state) benchmark::DoNotOptimize(run());
}

void CorrelationPlainFftw(benchmark::State& state) {
  // The autocorrelation transforms its one input once.
  const bool autocorrelation = state.range(1) == 0;
  const int64_t na = state.range(0), nb = autocorrelation ? na : state.range(1);
  const std::vector<double> a = MeasureNoise(na, kMeasureSeed), b = MeasureNoise(nb, kMeasureSeed + 1);
  // The correlation has na + nb - 1 lags, 1099999 for 1000000 and 100000 samples. A shorter
  // transform would wrap the ends of the circular result onto each other.
  const int64_t n = FastTransformLength(na + nb - 1), bins = n / 2 + 1;
  // This one buffer is the input of both forward transforms and the output of the inverse, so the
  // steps in the loop cannot be reordered.
  auto* real = static_cast<double*>(fftw_malloc(size_t(n) * sizeof(double)));
  auto* fa = static_cast<fftw_complex*>(fftw_malloc(size_t(bins) * sizeof(fftw_complex)));
  auto* fb = static_cast<fftw_complex*>(fftw_malloc(size_t(bins) * sizeof(fftw_complex)));
  const fftw_plan forwardA = fftw_plan_dft_r2c_1d(int(n), real, fa, FFTW_ESTIMATE);
  const fftw_plan forwardB = fftw_plan_dft_r2c_1d(int(n), real, fb, FFTW_ESTIMATE);
  const fftw_plan inverse = fftw_plan_dft_c2r_1d(int(n), fa, real, FFTW_ESTIMATE);
  std::vector<double> r(size_t(na + nb - 1));
  for (auto _ : state) {
    // The inverse of the previous iteration has overwritten the buffer, so both the samples and
    // the zero tail are written again.
    std::fill(std::copy(a.begin(), a.end(), real), real + n, 0.0);
    fftw_execute(forwardA);
    if (autocorrelation) {
      for (int64_t k = 0; k < bins; ++k) {
        fa[k][0] = fa[k][0] * fa[k][0] + fa[k][1] * fa[k][1];
        // Cleared after the line above has used it; the spectrum of an autocorrelation is the
        // squared magnitude and has no imaginary part.
        fa[k][1] = 0;
      }
    } else {
      std::fill(std::copy(b.begin(), b.end(), real), real + n, 0.0);
      fftw_execute(forwardB);
      for (int64_t k = 0; k < bins; ++k) {
        // Multiplying by the conjugate of b gives the sum of a[i + k] * b[i] at lag k, the same
        // convention as CorrelationPlainLoop. The product is held in p because both parts of fa[k]
        // are needed until it is complete.
        const std::complex<double> p =
            std::complex<double>(fa[k][0], fa[k][1]) * std::conj(std::complex<double>(fb[k][0], fb[k][1]));
        fa[k][0] = p.real();
        fa[k][1] = p.imag();
      }
    }
    fftw_execute(inverse);
    // The cross case covers lags 1 - nb to na - 1, so -99999 to 999999 for the larger pair, which
    // fills r. The autocorrelation covers lags 0 to na - 2.
    const int64_t first = autocorrelation ? 0 : 1 - nb, last = autocorrelation ? na - 2 : na - 1;
    // Negative lags sit at the end of the circular result: lag -1 is real[n - 1]. The division
    // undoes the factor n of FFTW's unnormalised pair of transforms.
    for (int64_t k = first; k <= last; ++k) r[size_t(k - first)] = real[k >= 0 ? k : n + k] / double(n);
    benchmark::DoNotOptimize(r.data());
    benchmark::ClobberMemory();
  }
  fftw_destroy_plan(forwardA);
  fftw_destroy_plan(forwardB);
  fftw_destroy_plan(inverse);
  fftw_free(real);
  fftw_free(fa);
  fftw_free(fb);
}

// numpy draws its own noise, so the lengths match the other benchmarks but the values do not. A
// second length of 0 correlates a with itself.
void CorrelationScipy(benchmark::State& state) {
  const std::string n = std::to_string(state.range(0)), m = std::to_string(state.range(1));
  RunPythonPeer(state,
                "import numpy as np\nfrom scipy import signal\nrng = np.random.default_rng(1)\n"
                "a = rng.standard_normal(" +
                    n + ")\n" + (state.range(1) > 0 ? "b = rng.standard_normal(" + m + ")\n" : std::string("b = a\n")),
                "signal.correlate(a, b, mode='full', method='fft')");
}

void CorrelationDirect(benchmark::State& state) {
  const int64_t n = state.range(0);
  const TKXDataPtr a = MeasureRecord(MeasureNoise(n, kMeasureSeed)),
                   b = MeasureRecord(MeasureNoise(n, kMeasureSeed + 1));
  const auto worker = NewData<TWorkerCrossCorrelate>();
  // Forces the direct sum, so that the worker does the same kind of work as CorrelationPlainLoop.
  worker->SetAlgorithm(caDirect);
  for (auto _ : state) benchmark::DoNotOptimize(worker->Process(TKXDataList{a, b}));
}

void CorrelationPlainLoop(benchmark::State& state) {
  const int64_t n = state.range(0);
  const std::vector<double> a = MeasureNoise(n, kMeasureSeed), b = MeasureNoise(n, kMeasureSeed + 1);
  std::vector<double> r(size_t(2 * n - 1));
  for (auto _ : state) {
    for (int64_t k = 1 - n; k < n; ++k) {
      double sum = 0;
      // The bounds keep both i and i + k within 0 to n - 1. For n = 4096 and k = -4095 just i =
      // 4095 remains, giving a[0] * b[4095]. Over all lags this comes to n * n products, about
      // 16.8 million.
      for (int64_t i = std::max<int64_t>(0, -k); i < std::min(n, n - k); ++i) sum += a[size_t(i + k)] * b[size_t(i)];
      r[size_t(k + n - 1)] = sum;
    }
    benchmark::DoNotOptimize(r.data());
  }
}

// The two algorithms where caAuto chooses between them: range(0) = NA, range(1) = NB.
void CorrelationAlgorithm(benchmark::State& state) {
  if (!MeasureUseBackEnd(state, kMeasureBuiltIn)) return;
  const auto algorithm = TCorrelationAlgorithm(state.range(2));
  // Replaces the back-end label set above, since here the algorithm in range(2) is what differs.
  state.SetLabel(algorithm == caDirect ? "direct" : "fft");
  const std::vector<double> a = MeasureNoise(state.range(0), 1), b = MeasureNoise(state.range(1), 2);
  std::vector<double> r(a.size() + b.size() - 1);
  const int64_t first = 1 - int64_t(b.size());
  // Lives outside the loop, so whatever it keeps between calls is reused by the later iterations.
  TCorrelator correlator;
  for (auto _ : state) {
    // The arguments ask for all lags: for 100000 and 16 samples the first is -15 and the count
    // 100015.
    correlator.Correlate(a.data(), int64_t(a.size()), b.data(), int64_t(b.size()), first, int64_t(r.size()), algorithm,
                         cnNone, r.data());
    benchmark::DoNotOptimize(r.data());
  }
}

void CorrelationCases(benchmark::internal::Benchmark* b) {
  for (const int64_t backEnd : {kMeasureFftw, kMeasureBuiltIn})
    b->Args({1000000, 0, backEnd})->Args({1000000, 100000, backEnd});
  b->Unit(benchmark::kMillisecond);
}

// The products of the lengths run from 4096 to 25.6 million, with balanced and very uneven pairs,
// each pair under both algorithms.
void AlgorithmCases(benchmark::internal::Benchmark* b) {
  for (const auto& [na, nb] : {std::pair{64, 64}, std::pair{256, 256}, std::pair{1024, 1024}, std::pair{4096, 64},
                               std::pair{100000, 16}, std::pair{100000, 64}, std::pair{100000, 256}})
    for (const int64_t algorithm : {int64_t(caDirect), int64_t(caFFT)}) b->Args({na, nb, algorithm});
  b->Unit(benchmark::kMicrosecond);
}

BENCHMARK(CorrelationWorker)->Apply(CorrelationCases);
BENCHMARK(CorrelationPlainFftw)->Args({1000000, 0})->Args({1000000, 100000})->Unit(benchmark::kMillisecond);
BENCHMARK(CorrelationScipy)
    ->Args({1000000, 0})
    ->Args({1000000, 100000})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
// The direct sum grows with the square of the length, hence the much shorter input than in the FFT
// cases.
BENCHMARK(CorrelationDirect)->Arg(4096)->Unit(benchmark::kMillisecond);
BENCHMARK(CorrelationPlainLoop)->Arg(4096)->Unit(benchmark::kMillisecond);
BENCHMARK(CorrelationAlgorithm)->Apply(AlgorithmCases);

// ---- phase difference ----

constexpr int64_t kPhaseLength = 10000000;

// A 1000 Hz sine at 1e7 samples per second: 10000 samples per period and 1000 periods. The phase
// is a lag in radians, so 1 delays the sine by about 1592 samples.
ComPtr<TBufferSource> PhaseBenchSine(double phase) {
  std::vector<double> x(static_cast<size_t>(kPhaseLength));
  for (int64_t i = 0; i < kPhaseLength; ++i) x[size_t(i)] = std::sin(2 * M_PI * 1000 * double(i) / 1e7 - phase);
  ComPtr<TBufferSource> source = Float64Source(x, -2, 2);
  source->SetSampleFrequency(1e7);
  return source;
}

void PhaseDifferenceBlock(benchmark::State& state) {
  InitUnitTexts();
  const auto a = PhaseBenchSine(0), b = PhaseBenchSine(1);
  ComPtr<TIOPhaseDiff> block(NewObject<TIOPhaseDiff>(nullptr));
  // range(0): levels found in every data set, or the fixed levels the search alone uses.
  state.SetLabel(state.range(0) ? "automatic levels" : "fixed levels");
  block->SetAutoDetectLevels(state.range(0) != 0);
  block->ConnectSource(a.get());
  block->ConnectSource(b.get());
  for (auto _ : state) {
    // One announcement per iteration, from b alone, asks for one new measurement; a keeps its
    // samples.
    b->Changed(change::NewData);
    benchmark::DoNotOptimize(block->Value());
  }
  block->DisconnectSources();
}

void PhaseEdgeSearchAlone(benchmark::State& state) {
  StartLibKorvexM();
  const auto a = PhaseBenchSine(0), b = PhaseBenchSine(1);
  for (auto _ : state)
    for (TBufferSource* s : {a.get(), b.get()}) {
      // The search state starts as null for each buffer, so nothing found in one sine carries over
      // into the other.
      void* search = nullptr;
      uint64_t position = 0, hits = 0;
      // position is both where the search starts and where it reports the edge. The body steps one
      // past the edge before searching on, and the loop ends on a nonzero status or once position
      // reaches the length.
      while (korvex_m_trigger_edge_rising_f64(s->Samples<double>(), uint64_t(kPhaseLength), -0.01, 0, &position,
                                              &search) == 0 &&
             position < uint64_t(kPhaseLength))
        ++position, ++hits;
      // The handle is freed per buffer, or each pass would leave one behind.
      korvex_m_state_free(&search);
      benchmark::DoNotOptimize(hits);
    }
}

// Wall time: the block searches long records of its two inputs on two threads.
BENCHMARK(PhaseDifferenceBlock)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(PhaseEdgeSearchAlone)->Unit(benchmark::kMillisecond);

// ---- RMS per period ----

std::vector<double> RmsBenchSamples() {
  // 1000 periods of 10000 samples with an offset of 0.2. The values run from -0.8 to 1.2, inside
  // the -2 to 2 of the ranged record, and the RMS of a period is sqrt(0.04 + 0.5), about 0.735.
  std::vector<double> x(static_cast<size_t>(kPhaseLength));
  for (int64_t i = 0; i < kPhaseLength; ++i) x[size_t(i)] = 0.2 + std::sin(2 * M_PI * double(i) / 10000);
  return x;
}

// range(0) = 0: a record without a range, whose extremes the feeding output searches and whose
// levels the block cannot find (it then triggers at its set level); 1: a ranged record, whose
// levels the block finds in every data set and which the output feeds without a search.
TKXDataPtr RmsBenchRecord(const benchmark::State& state) {
  const TKXDataPtr record = MeasureRecord(RmsBenchSamples());
  return state.range(0) ? RangedRecord(record, -2, 2) : record;
}

void RmsBlock(benchmark::State& state) {
  const TKXDataPtr record = RmsBenchRecord(state);
  ComPtr<TFeederBlock> feeder(NewObject<TFeederBlock>(nullptr));
  // The feeder already holds a record when the block connects, so the first connection does not
  // meet an empty source.
  feeder->Feed(record);
  ComPtr<TIORMS> block(NewObject<TIORMS>(nullptr));
  block->ConnectSource(feeder->Source());
  for (auto _ : state) {
    // Renewing the data set is part of the timed work here and in RmsFeederAlone, so it cancels
    // when the two are compared.
    feeder->Feed(MeasureRecordAgain(record));
    benchmark::DoNotOptimize(QueryAs<ISource2>(block->GetOutput(0))->GetData());
  }
  block->DisconnectSources();
}

// What feeding the records costs without the block: the source that feeds it sizes its buffer
// and finds the record's extremes itself, which the block's time includes.
void RmsFeederAlone(benchmark::State& state) {
  // Takes the same argument as RmsBlock; the difference between the two times at equal arguments
  // approximates the block's own share.
  const TKXDataPtr record = RmsBenchRecord(state);
  ComPtr<TFeederBlock> feeder(NewObject<TFeederBlock>(nullptr));
  for (auto _ : state) feeder->Feed(MeasureRecordAgain(record));
}

void RmsWorkerPerform(benchmark::State& state) {
  const TKXDataPtr record = RmsBenchRecord(state);
  for (auto _ : state) {
    // A new worker per iteration keeps levels or results of an earlier record from being reused,
    // so its creation is part of the time.
    const auto worker = NewData<TWorkerRMS>();
    worker->SetSingleInputMode(cwdtsimPerPeriod);
    worker->SetAutoDetectLevels(true);
    benchmark::DoNotOptimize(worker->Process(TKXDataList{MeasureRecordAgain(record)}));
  }
}

BENCHMARK(RmsBlock)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(RmsFeederAlone)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(RmsWorkerPerform)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
