// SPDX-License-Identifier: GPL-3.0-or-later
// TFourierTransformer with each method against FFTW's real forward transform called directly with
// the same planning flags (FFTW_ESTIMATE, as the math library plans). Plans are made outside the
// timed loop; the transformer prepares on its first execution, also outside it.
#include <benchmark/benchmark.h>
#include <fftw3.h>

#include "arrays/lib_korvex_m.h"
#include "processing/fourier/fourier_transformer.h"

#include "libkorvex-m.h"

#include <cmath>
#include <vector>

namespace {

enum BackEnd : int64_t { kBuiltIn = 0, kFftw = 1 };

struct Buffers {
  explicit Buffers(size_t n) : n(n) {
    samples = static_cast<double*>(fftw_malloc(n * sizeof(double)));
    spectrum = static_cast<fftw_complex*>(fftw_malloc(n * sizeof(fftw_complex)));  // N bins for the internal method
    for (size_t i = 0; i < n; ++i) samples[i] = std::sin(0.01 * double(i)) + 0.3 * std::cos(0.7 * double(i));
  }
  Buffers(const Buffers&) = delete;
  Buffers& operator=(const Buffers&) = delete;
  ~Buffers() {
    fftw_free(samples);
    fftw_free(spectrum);
  }
  size_t n;
  double* samples;
  fftw_complex* spectrum;
};

void Transformer(benchmark::State& state, TFourierMethod method) {
  StartLibKorvexM();
  const bool fftw = state.range(1) == kFftw;
  if (korvex_m_setopt(KORVEX_M_OPT_FFTW3, fftw) != 0) {
    state.SkipWithError("FFTW back end not available");
    return;
  }
  state.SetLabel(fftw ? "fftw back end" : "built-in back end");
  Buffers b(size_t(state.range(0)));
  TFourierTransformer t;
  t.SetFourierMethod(method);
  t.SetCount(int32_t(b.n));
  t.SetSrcReal(b.samples);
  t.SetDestComplex(reinterpret_cast<TComplex*>(b.spectrum));
  t.Execute();
  for (auto _ : state) {
    t.Execute();
    benchmark::DoNotOptimize(b.spectrum);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(b.n));
}

void TransformerDefault(benchmark::State& state) { Transformer(state, efmIPP); }
void TransformerInternal(benchmark::State& state) { Transformer(state, efmInternal); }

void FftwDirect(benchmark::State& state) {
  Buffers b(size_t(state.range(0)));
  const fftw_plan plan = fftw_plan_dft_r2c_1d(int(b.n), b.samples, b.spectrum, FFTW_ESTIMATE);
  fftw_execute(plan);
  for (auto _ : state) {
    fftw_execute(plan);
    benchmark::DoNotOptimize(b.spectrum);
    benchmark::ClobberMemory();
  }
  fftw_destroy_plan(plan);
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(b.n));
}

// Powers of two, smooth lengths, twice a prime at and above the mixed-radix plan's limit, a
// prime; and smooth multiples of primes around the limit of the direct butterflies.
const std::vector<int64_t> kLengths = {1000,    1024,     2 * 1021, 2 * 1031, 4096,      10007,     65536,    100000,
                                       1 << 20, 128 * 17, 128 * 31, 128 * 61, 128 * 127, 128 * 251, 128 * 509};

void WithBackEnds(benchmark::internal::Benchmark* b) {
  for (int64_t n : kLengths)
    for (int64_t backEnd : {kBuiltIn, kFftw}) b->Args({n, backEnd});
}

void LengthsOnly(benchmark::internal::Benchmark* b) {
  for (int64_t n : kLengths) b->Args({n});
}

void LengthsOnBuiltIn(benchmark::internal::Benchmark* b) {
  for (int64_t n : kLengths) b->Args({n, kBuiltIn});
}

}  // namespace

BENCHMARK(FftwDirect)->Apply(LengthsOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(TransformerDefault)->Apply(WithBackEnds)->Unit(benchmark::kMicrosecond);
BENCHMARK(TransformerInternal)->Apply(LengthsOnBuiltIn)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
