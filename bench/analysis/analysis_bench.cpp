// SPDX-License-Identifier: GPL-3.0-or-later
// The analysis blocks beside their peers: the math library or FFTW called directly on the same
// buffers, and numpy or scipy on the same data (a sum of sines, the same on both sides).
#include <benchmark/benchmark.h>
#include <fftw3.h>

#include "python_peer.h"

#include "analysis/filters/filter_iir_block.h"
#include "analysis/filters/ideal_filter_block.h"
#include "analysis/spectra/noise_reductor_block.h"
#include "analysis/spectra/psd_block.h"
#include "arrays/lib_korvex_m.h"
#include "signals/outputs.h"
#include "workers/bridges/tests/bridge_test_helpers.h"

#include "libkorvex-m.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

// The values travel as benchmark arguments, which are int64_t, and UseBackEnd turns them into the
// library's FFTW option.
enum BackEnd : int64_t { kBuiltIn = 0, kFftw = 1 };

// The amplitudes add up to at most 1.6, so the samples stay inside the -2 to 2 range that the
// sources here declare.
std::vector<double> BenchSignal(size_t n) {
  std::vector<double> x(n);
  for (size_t i = 0; i < n; ++i)
    x[i] = std::sin(0.001 * double(i)) + 0.5 * std::sin(0.37 * double(i)) + 0.1 * std::sin(1.3 * double(i) + 0.2);
  return x;
}
// The doubled backslash puts a backslash and an n into the script, and the Python string literal
// that wraps the setup turns the pair into a line break.
const char* const kPythonSignal =
    "import numpy as np\\n"
    "def signal_of(n):\\n"
    "    i = np.arange(n, dtype=float)\\n"
    "    return np.sin(0.001 * i) + 0.5 * np.sin(0.37 * i) + 0.1 * np.sin(1.3 * i + 0.2)\\n";

// Selects the transform back end for the benchmark that follows. The option is not restored
// afterwards, so a benchmark that depends on it has to set it itself. On false the caller must
// return at once, because the benchmark loop has already been used up.
bool UseBackEnd(benchmark::State& state, int64_t backEnd) {
  StartLibKorvexM();
  if (korvex_m_setopt(KORVEX_M_OPT_FFTW3, backEnd == kFftw) != 0) {
    state.SetLabel("FFTW back end not available");
    // The benchmark library expects the state to be iterated or skipped, so an empty loop uses up
    // the iterations and the label tells why the time means nothing.
    for (auto _ : state) {
    }
    return false;
  }
  state.SetLabel(backEnd == kFftw ? "fftw back end" : "built-in back end");
  return true;
}

ComPtr<TBufferSource> BenchSource(const std::vector<double>& x, double rate) {
  auto s = Float64Source(x, -2, 2);
  s->SetSampleFrequency(rate);
  return s;
}

// ---- IIR filter ----

constexpr size_t kIirLength = 10000000;
// The scipy design strings repeat this rate as fs=1e6, so a change here has to be made there too.
constexpr double kIirRate = 1e6;

// Design 0 sets just a cutoff and leaves response and algorithm at the block's defaults. The other
// design gives a centre and a width: 100000 with 40000 means edges at 80000 and 120000, the
// numbers that the direct library call and scipy receive.
void DesignBenchFilter(TIOFilterIIR* f, int64_t design) {
  f->SetSampleRate(kIirRate);
  f->SetOrder(8);
  if (design == 0) {
    f->SetCutoffFrequency(50000);
  } else {
    f->SetResponse(KORVEX_M_FILTERTYPE_BAND_PASS);
    f->SetAlgorithm(FilterIIRAlgorithm_Chebyshev1);
    f->SetCenterFrequency(100000);
    f->SetBandwidth(40000);
  }
}

// A source whose samples are a stretch of a record held elsewhere, so parts need no copy.
class TRecordPartSource : public TBufferSource {
 public:
  using TBufferSource::TBufferSource;
  // Reads the pointer anew at each call, so moving part is enough to present another stretch of
  // the record.
  void* GetDataPointer() override { return part; }
  // Not owned. It must point to at least as many samples as the data size set on the source, and
  // be set before the source is connected.
  double* part = nullptr;
};

// The record, the source that hands it to a block in parts, and the block. The library call runs
// beside the same objects: whatever a source or a block changes in the process (its allocator,
// its libraries' set-up) then holds for both sides.
struct TIirBenchSetUp {
  // The argument part is a length in samples, while source->part is the pointer to them. The
  // source gets its type, size, range, rate and pointer before ConnectSource, so the block never
  // meets a half-described source.
  TIirBenchSetUp(int64_t design, int64_t part)
      : x(BenchSignal(kIirLength)),
        source(NewObject<TRecordPartSource>(nullptr)),
        block(NewObject<TIOFilterIIR>(nullptr)) {
    source->SetDataTypeSI(dtFloat64);
    source->SetDataSize(part);
    source->SetMinMaxVal(-2, 2, true);
    source->SetSampleFrequency(kIirRate);
    source->part = x.data();
    DesignBenchFilter(block.get(), design);
    block->ConnectSource(source.get());
  }
  // Declared first, so it is built before the source takes its address and destroyed after the
  // source and the block that read it.
  std::vector<double> x;
  ComPtr<TRecordPartSource> source;
  ComPtr<TIOFilterIIR> block;
};

// range(0): 0 Butterworth low pass, 1 Chebyshev I band pass; range(1): the part length.
void IirBlock(benchmark::State& state) {
  const int64_t part = state.range(1);
  TIirBenchSetUp setUp(state.range(0), part);
  for (auto _ : state) {
    // The part length has to divide kIirLength, or the last part would reach past the record. With
    // 10000 this makes 1000 calls per iteration, with the full length one.
    for (int64_t at = 0; at < int64_t(kIirLength); at += part) {
      setUp.source->part = setUp.x.data() + at;
      // The part at 0 starts a new record and the later ones are marked as its continuation. With
      // the full length the continuation flag is therefore never set.
      setUp.source->Changed(change::NewData | (at > 0 ? change::ContinuationPart : 0));
    }
    benchmark::DoNotOptimize(setUp.block->Data().data());
  }
  // Counts samples, not parts, so the rates of the two part lengths compare directly.
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kIirLength));
}

void IirLibraryDirect(benchmark::State& state) {
  StartLibKorvexM();
  const TIirBenchSetUp setUp(state.range(0), int64_t(kIirLength));
  std::vector<double> y(kIirLength);
  korvex_m_filter_state* s = nullptr;
  // The band edges are the block's centre minus and plus half its bandwidth: 100000 - 20000 and
  // 100000 + 20000.
  const int32_t status = state.range(0) == 0 ? korvex_m_filter_iir_butterworth(0, 8, kIirRate, 50000, 0, &s)
                                             : korvex_m_filter_iir_chebyshev1(2, 8, kIirRate, 80000, 120000, 0.1, &s);
  // After this error the loop body is not entered, so the filter is not run with a state that was
  // never designed.
  if (status != 0) state.SkipWithError("no design");
  for (auto _ : state) {
    // Without the reset, each pass would start from the delay line that the end of the previous
    // pass left behind.
    korvex_m_filter_reset_delay_line(s, true);
    korvex_m_filter_execute_f64(setUp.x.data(), y.data(), kIirLength, s);
    benchmark::DoNotOptimize(y.data());
  }
  korvex_m_filter_state_destroy(s);
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kIirLength));
}

// Design, signal and initial state belong to the setup, so just the sosfilt call is timed. The
// steady-state vector is scaled by the first sample, 0.1 * sin(0.2) or about 0.02, which avoids a
// step response at the start.
void IirScipySosfilt(benchmark::State& state) {
  const std::string design =
      state.range(0) == 0 ? "sos = signal.butter(8, 50000, btype='lowpass', fs=1e6, output='sos')"
                          : "sos = signal.cheby1(8, 0.1, [80000, 120000], btype='bandpass', fs=1e6, output='sos')";
  RunPythonPeer(state,
                std::string(kPythonSignal) + "from scipy import signal\\nx = signal_of(" + std::to_string(kIirLength) +
                    ")\\n" + design + "\\nzi = signal.sosfilt_zi(sos) * x[0]\\n",
                "signal.sosfilt(sos, x, zi=zi)");
}

// ---- ideal filter ----

void IdealBlock(benchmark::State& state) {
  // range(0) is the record length and range(1) the back end.
  if (!UseBackEnd(state, state.range(1))) return;
  const auto n = size_t(state.range(0));
  const auto source = BenchSource(BenchSignal(n), 1e6);
  ComPtr<TIOIdealFilter> f(NewObject<TIOIdealFilter>(nullptr));
  f->SetCutoffFrequency(100000);
  f->ConnectSource(source.get());
  for (auto _ : state) {
    // The samples stay the same, but announcing them as new data lets each iteration stand for a
    // fresh record.
    source->Changed(change::NewData);
    benchmark::DoNotOptimize(f->Data().data());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(n));
}

// Owns the arrays for one real transform and its inverse. The samples are filled in before any
// plan exists, which works because FFTW_ESTIMATE planning leaves the arrays untouched.
struct FftwBuffers {
  explicit FftwBuffers(size_t n) : n(n) {
    samples = fftw_alloc_real(n);
    output = fftw_alloc_real(n);
    // A real transform of n samples has n / 2 + 1 distinct bins, 500001 for n = 1000000; the
    // others are their conjugates.
    spectrum = fftw_alloc_complex(n / 2 + 1);
    const std::vector<double> x = BenchSignal(n);
    std::copy(x.begin(), x.end(), samples);
  }
  // A copy would free the same three arrays a second time.
  FftwBuffers(const FftwBuffers&) = delete;
  FftwBuffers& operator=(const FftwBuffers&) = delete;
  ~FftwBuffers() {
    fftw_free(samples);
    fftw_free(output);
    fftw_free(spectrum);
  }
  size_t n;
  double *samples, *output;
  fftw_complex* spectrum;
};

void IdealFftwDirect(benchmark::State& state) {
  FftwBuffers b(size_t(state.range(0)));
  // Bins 0 to keep - 1 pass. For n = 1000000 the bins are 1 Hz apart and keep is ceil(100000.5) =
  // 100001, so the bin at the cutoff passes. For n = 1048576 the quotient is 104857.6 and keep is
  // 104859.
  const size_t bins = b.n / 2 + 1, keep = size_t(std::ceil(100000 / (1e6 / double(b.n)) + 0.5));
  const fftw_plan forward = fftw_plan_dft_r2c_1d(int(b.n), b.samples, b.spectrum, FFTW_ESTIMATE);
  // The complex-to-real transform may overwrite its input. That does no harm here, as the forward
  // transform writes the spectrum anew in each iteration.
  const fftw_plan inverse = fftw_plan_dft_c2r_1d(int(b.n), b.spectrum, b.output, FFTW_ESTIMATE);
  for (auto _ : state) {
    fftw_execute(forward);
    // FFTW does not normalise, so forward plus inverse multiplies by n. The factor is folded into
    // the filter mask to save a second pass.
    const double scale = 1.0 / double(b.n);
    for (size_t k = 0; k < bins; ++k) {
      const double m = k < keep ? scale : 0;
      b.spectrum[k][0] *= m;
      b.spectrum[k][1] *= m;
    }
    fftw_execute(inverse);
    benchmark::DoNotOptimize(b.output);
  }
  fftw_destroy_plan(forward);
  fftw_destroy_plan(inverse);
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(b.n));
}

// ---- PSD ----

void PsdBlock(benchmark::State& state) {
  if (!UseBackEnd(state, state.range(1))) return;
  const auto n = size_t(state.range(0));
  const auto source = BenchSource(BenchSignal(n), 1e6);
  ComPtr<TIOPSD> psd(NewObject<TIOPSD>(nullptr));
  psd->SetMeasurementDataRange(mdrAllSamples);
  psd->ConnectSource(source.get());
  for (auto _ : state) {
    source->Changed(change::NewData);
    benchmark::DoNotOptimize(psd->Data().data());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(n));
}

void PsdFftwDirect(benchmark::State& state) {
  FftwBuffers b(size_t(state.range(0)));
  // Holds bins 0 to n / 2 - 1; the Nyquist bin is left out.
  std::vector<double> p(b.n / 2);
  const fftw_plan forward = fftw_plan_dft_r2c_1d(int(b.n), b.samples, b.spectrum, FFTW_ESTIMATE);
  // Power density for a rectangular window: one over sample rate times length, 1e-12 for a million
  // samples.
  const double scale = 1.0 / (1e6 * double(b.n));
  for (auto _ : state) {
    fftw_execute(forward);
    for (size_t k = 0; k < p.size(); ++k) {
      const double re = b.spectrum[k][0], im = b.spectrum[k][1];
      // A one-sided spectrum doubles each bin to account for its negative-frequency mirror. Bin 0
      // has no mirror and counts once.
      p[k] = (k ? 2 : 1) * (re * re + im * im) * scale;
    }
    benchmark::DoNotOptimize(p.data());
  }
  fftw_destroy_plan(forward);
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(b.n));
}

// A boxcar window without detrending is the same plain periodogram that the direct FFTW version
// computes.
void PsdScipyPeriodogram(benchmark::State& state) {
  RunPythonPeer(state,
                std::string(kPythonSignal) + "from scipy import signal\\nx = signal_of(" +
                    std::to_string(state.range(0)) + ")\\n",
                "signal.periodogram(x, 1e6, window='boxcar', detrend=False, scaling='density')");
}

// ---- noise reductor ----

std::vector<double> PeriodicBenchSignal(size_t n) {
  std::vector<double> x(n);
  for (size_t i = 0; i < n; ++i) {
    // The record holds 100.3 periods whatever its length, so it never ends on a whole period. For
    // n = 100000 a period is about 997 samples.
    const double phase = 2 * M_PI * 100.3 * double(i) / double(n);
    x[i] = std::sin(phase) + 0.3 * std::sin(3 * phase) + 0.1 * std::sin(5 * phase) + 0.05 * std::sin(0.77 * double(i));
  }
  return x;
}

void NoiseReductorBlock(benchmark::State& state) {
  if (!UseBackEnd(state, kFftw)) return;
  const auto m = size_t(state.range(0));
  const auto source = BenchSource(PeriodicBenchSignal(m), 1e6);
  ComPtr<TIONoiseReductor> block(NewObject<TIONoiseReductor>(nullptr));
  block->ConnectSource(source.get());
  for (auto _ : state) {
    source->Changed(change::NewData);
    benchmark::DoNotOptimize(block->Data().data());
  }
  // The 2 stands for the final forward and inverse transform, which makes this counter comparable
  // with the one of NoiseReductorFftwDirect.
  state.counters["transforms"] = double(block->SearchedLengths().size() + 2);
  // Plans are made on the first record only; later records of the same signal reuse them.
  state.counters["plans"] = double(block->PlansCreated());
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(m));
}

// The transforms the block's search made, at the same lengths: one forward transform per searched
// length, then the final forward and inverse transform.
void NoiseReductorFftwDirect(benchmark::State& state) {
  StartLibKorvexM();
  korvex_m_setopt(KORVEX_M_OPT_FFTW3, 1);
  const auto m = size_t(state.range(0));
  const auto source = BenchSource(PeriodicBenchSignal(m), 1e6);
  ComPtr<TIONoiseReductor> block(NewObject<TIONoiseReductor>(nullptr));
  block->ConnectSource(source.get());
  // An untimed run of the block on the same signal supplies the lengths, so both benchmarks
  // transform the same sizes.
  std::vector<int64_t> lengths = block->SearchedLengths();
  const int64_t final = int64_t(block->Data().size());
  // All plans share these buffers, so no planned length may exceed m.
  FftwBuffers b(m);
  std::vector<fftw_plan> plans;
  for (int64_t n : lengths) plans.push_back(fftw_plan_dft_r2c_1d(int(n), b.samples, b.spectrum, FFTW_ESTIMATE));
  plans.push_back(fftw_plan_dft_r2c_1d(int(final), b.samples, b.spectrum, FFTW_ESTIMATE));
  // Must stay last: it reads the spectrum that the final forward transform has just written.
  plans.push_back(fftw_plan_dft_c2r_1d(int(final), b.spectrum, b.output, FFTW_ESTIMATE));
  const std::vector<double> x = PeriodicBenchSignal(m);
  for (auto _ : state) {
    for (const fftw_plan plan : plans) {
      // The refill precedes each plan, so the measured time includes one copy of m samples per
      // transform.
      std::copy(x.begin(), x.end(), b.samples);
      fftw_execute(plan);
    }
    benchmark::DoNotOptimize(b.output);
  }
  for (const fftw_plan plan : plans) fftw_destroy_plan(plan);
  state.counters["transforms"] = double(plans.size());
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(m));
}

void DesignsAndParts(benchmark::internal::Benchmark* b) {
  for (int64_t design : {0, 1})
    for (int64_t part : {int64_t(kIirLength), int64_t(10000)}) b->Args({design, part});
}
void Designs(benchmark::internal::Benchmark* b) { b->Args({0})->Args({1}); }
// One length is a power of two, 1048576, and the other is 2^6 * 5^6, each with both back ends.
void FftLengthsAndBackEnds(benchmark::internal::Benchmark* b) {
  for (int64_t n : {int64_t(1) << 20, int64_t(1000000)})
    for (int64_t backEnd : {kFftw, kBuiltIn}) b->Args({n, backEnd});
}
void FftLengths(benchmark::internal::Benchmark* b) { b->Args({int64_t(1) << 20})->Args({1000000}); }

}  // namespace

BENCHMARK(IirLibraryDirect)->Apply(Designs)->Unit(benchmark::kMillisecond);
BENCHMARK(IirBlock)->Apply(DesignsAndParts)->Unit(benchmark::kMillisecond);
// The peer measures itself and reports seconds per call. A single fixed iteration keeps the
// benchmark library from calling the function again with larger counts, which would start Python
// each time.
BENCHMARK(IirScipySosfilt)->Apply(Designs)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(IdealFftwDirect)->Apply(FftLengths)->Unit(benchmark::kMillisecond);
BENCHMARK(IdealBlock)->Apply(FftLengthsAndBackEnds)->Unit(benchmark::kMillisecond);
BENCHMARK(PsdFftwDirect)->Apply(FftLengths)->Unit(benchmark::kMillisecond);
BENCHMARK(PsdBlock)->Apply(FftLengthsAndBackEnds)->Unit(benchmark::kMillisecond);
BENCHMARK(PsdScipyPeriodogram)->Apply(FftLengths)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(NoiseReductorFftwDirect)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(NoiseReductorBlock)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
