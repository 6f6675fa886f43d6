// SPDX-License-Identifier: GPL-3.0-or-later
// Real DFTs through the library's back ends against FFTW called directly with
// the same planning flags. Plans are made outside the timed loop; the first
// library execution (which makes the FFTW plan) is also outside it. The one-shot
// calls and a plan made, run and destroyed each time are timed whole, on both
// back ends: what a caller pays who transforms a record now and then.
#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "libkorvex-m.h"

namespace {

enum Backend : int64_t { kBuiltIn = 0, kFftwThroughLibrary = 1 };

// The library starts once for the whole run.
bool start_library_once() {
  static const bool ready = [] {
    korvex_m_init();
    return true;
  }();
  return ready;
}

bool choose_backend(benchmark::State& state, uint32_t option, Backend backend) {
  start_library_once();
  if (korvex_m_setopt(option, backend == kFftwThroughLibrary) != 0) {
    state.SkipWithError("FFTW back end not available");
    return false;
  }
  state.SetLabel(backend == kBuiltIn ? "built-in" : "fftw");
  return true;
}

template <class T>
struct Fftw;

template <>
struct Fftw<double> {
  using Complex = fftw_complex;
  using Plan = fftw_plan;
  using CComplex = korvex_m_complex_f64;
  static constexpr uint32_t kOption = KORVEX_M_OPT_FFTW3;
  static void* alloc(size_t bytes) { return fftw_malloc(bytes); }
  static void free(void* p) { fftw_free(p); }
  static Plan r2c(int n, double* in, Complex* out, unsigned flags) { return fftw_plan_dft_r2c_1d(n, in, out, flags); }
  static Plan c2r(int n, Complex* in, double* out, unsigned flags) { return fftw_plan_dft_c2r_1d(n, in, out, flags); }
  static void execute(Plan p) { fftw_execute(p); }
  static void destroy(Plan p) { fftw_destroy_plan(p); }
  static constexpr auto one_shot = korvex_m_dft_f64;
  static constexpr auto create = korvex_m_dft_plan_create_r2c_1d_f64;
  static constexpr auto run = korvex_m_dft_plan_execute_r2c_1d_f64;
  static constexpr auto icreate = korvex_m_idft_plan_create_c2r_1d_f64;
  static constexpr auto irun = korvex_m_idft_plan_execute_c2r_1d_f64;
};

template <>
struct Fftw<float> {
  using Complex = fftwf_complex;
  using Plan = fftwf_plan;
  using CComplex = korvex_m_complex_f32;
  static constexpr uint32_t kOption = KORVEX_M_OPT_FFTW3F;
  static void* alloc(size_t bytes) { return fftwf_malloc(bytes); }
  static void free(void* p) { fftwf_free(p); }
  static Plan r2c(int n, float* in, Complex* out, unsigned flags) { return fftwf_plan_dft_r2c_1d(n, in, out, flags); }
  static Plan c2r(int n, Complex* in, float* out, unsigned flags) { return fftwf_plan_dft_c2r_1d(n, in, out, flags); }
  static void execute(Plan p) { fftwf_execute(p); }
  static void destroy(Plan p) { fftwf_destroy_plan(p); }
  static constexpr auto one_shot = korvex_m_dft_f32;
  static constexpr auto create = korvex_m_dft_plan_create_r2c_1d_f32;
  static constexpr auto run = korvex_m_dft_plan_execute_r2c_1d_f32;
  static constexpr auto icreate = korvex_m_idft_plan_create_c2r_1d_f32;
  static constexpr auto irun = korvex_m_idft_plan_execute_c2r_1d_f32;
};

// FFTW-aligned buffers holding a signal and its spectrum.
template <class T>
struct Buffers {
  using F = Fftw<T>;
  explicit Buffers(size_t n) : n(n), bins(n / 2 + 1) {
    samples = static_cast<T*>(F::alloc(n * sizeof(T)));
    spectrum = static_cast<typename F::Complex*>(F::alloc(bins * sizeof(typename F::Complex)));
    for (size_t i = 0; i < n; ++i) samples[i] = static_cast<T>(std::sin(0.01 * i) + 0.3 * std::cos(0.7 * i));
    for (size_t k = 0; k < bins; ++k) spectrum[k][0] = static_cast<T>(1.0 / (k + 1)), spectrum[k][1] = 0;
  }
  Buffers(const Buffers&) = delete;
  Buffers& operator=(const Buffers&) = delete;
  ~Buffers() {
    F::free(samples);
    F::free(spectrum);
  }
  typename F::CComplex* cspectrum() { return reinterpret_cast<typename F::CComplex*>(spectrum); }

  size_t n, bins;
  T* samples;
  typename F::Complex* spectrum;
};

void set_counters(benchmark::State& state, size_t n) {
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * n));
}

template <class T>
void LibraryForward(benchmark::State& state) {
  using F = Fftw<T>;
  if (!choose_backend(state, F::kOption, static_cast<Backend>(state.range(1)))) return;
  Buffers<T> b(static_cast<size_t>(state.range(0)));
  korvex_m_dft_plan* plan = nullptr;
  if (F::create(b.samples, b.n, b.cspectrum(), b.bins, &plan) != 0 ||
      F::run(plan, b.samples, b.n, b.cspectrum(), b.bins) != 0) {
    state.SkipWithError("plan failed");
    return;
  }
  for (auto _ : state) {
    F::run(plan, b.samples, b.n, b.cspectrum(), b.bins);
    benchmark::DoNotOptimize(b.spectrum);
    benchmark::ClobberMemory();
  }
  korvex_m_dft_plan_destroy(plan);
  set_counters(state, b.n);
}

template <class T>
void LibraryInverse(benchmark::State& state) {
  using F = Fftw<T>;
  if (!choose_backend(state, F::kOption, static_cast<Backend>(state.range(1)))) return;
  Buffers<T> b(static_cast<size_t>(state.range(0)));
  korvex_m_dft_plan* plan = nullptr;
  if (F::icreate(b.cspectrum(), b.bins, b.samples, b.n, &plan) != 0 ||
      F::irun(plan, b.cspectrum(), b.bins, b.samples, b.n) != 0) {
    state.SkipWithError("plan failed");
    return;
  }
  for (auto _ : state) {
    F::irun(plan, b.cspectrum(), b.bins, b.samples, b.n);
    benchmark::DoNotOptimize(b.samples);
    benchmark::ClobberMemory();
  }
  korvex_m_dft_plan_destroy(plan);
  set_counters(state, b.n);
}

template <class T>
void FftwForward(benchmark::State& state) {
  using F = Fftw<T>;
  Buffers<T> b(static_cast<size_t>(state.range(0)));
  const auto plan = F::r2c(static_cast<int>(b.n), b.samples, b.spectrum, FFTW_ESTIMATE);
  for (auto _ : state) {
    F::execute(plan);
    benchmark::DoNotOptimize(b.spectrum);
    benchmark::ClobberMemory();
  }
  F::destroy(plan);
  state.SetLabel("fftw direct");
  set_counters(state, b.n);
}

template <class T>
void FftwInverse(benchmark::State& state) {
  using F = Fftw<T>;
  Buffers<T> b(static_cast<size_t>(state.range(0)));
  // The library's inverse keeps its input, so the peer is planned the same way.
  const auto plan = F::c2r(static_cast<int>(b.n), b.spectrum, b.samples, FFTW_ESTIMATE | FFTW_PRESERVE_INPUT);
  for (auto _ : state) {
    F::execute(plan);
    benchmark::DoNotOptimize(b.samples);
    benchmark::ClobberMemory();
  }
  F::destroy(plan);
  state.SetLabel("fftw direct");
  set_counters(state, b.n);
}

// One call of korvex_m_dft_<t> without a plan. The built-in back end reuses the
// plan it kept for the length; FFTW plans with FFTW_ESTIMATE every time, which
// its own memory of earlier plans shortens.
template <class T>
void LibraryOneShot(benchmark::State& state) {
  using F = Fftw<T>;
  if (!choose_backend(state, F::kOption, static_cast<Backend>(state.range(1)))) return;
  Buffers<T> b(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    if (F::one_shot(b.samples, b.n, b.cspectrum(), b.bins) != 0) {
      state.SkipWithError("transform failed");
      return;
    }
    benchmark::DoNotOptimize(b.spectrum);
    benchmark::ClobberMemory();
  }
  set_counters(state, b.n);
}

// A plan made, run once and destroyed: the set-up of a length never seen.
template <class T>
void LibraryPlanOnce(benchmark::State& state) {
  using F = Fftw<T>;
  if (!choose_backend(state, F::kOption, static_cast<Backend>(state.range(1)))) return;
  Buffers<T> b(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    korvex_m_dft_plan* plan = nullptr;
    if (F::create(b.samples, b.n, b.cspectrum(), b.bins, &plan) != 0 ||
        F::run(plan, b.samples, b.n, b.cspectrum(), b.bins) != 0) {
      state.SkipWithError("plan failed");
      return;
    }
    korvex_m_dft_plan_destroy(plan);
    benchmark::DoNotOptimize(b.spectrum);
    benchmark::ClobberMemory();
  }
  set_counters(state, b.n);
}

// Each length runs the built-in back end, the FFTW back end and FFTW
// directly one after the other, so that the three see the same machine load.
template <class T>
void register_lengths(const char* precision) {
  // Powers of two, a length of small factors, primes, lengths with one large
  // prime factor, and powers of two times a prime (17, 31 and 61 run as
  // passes of their own, 509 as a chirp-z pass).
  std::vector<int64_t> lengths;
  for (int64_t n = 1 << 10; n <= 1 << 22; n <<= 1) lengths.push_back(n);
  for (int64_t n : {1000000, 2, 3, 10007, 65537, 2 * 10007, 3 * 65537}) lengths.push_back(n);
  for (int64_t n : {128 * 17, 128 * 31, 128 * 61, 128 * 509}) lengths.push_back(n);
  const std::string p = precision;
  for (int64_t n : lengths) {
    benchmark::RegisterBenchmark((p + "_forward_builtin").c_str(), LibraryForward<T>)
        ->Args({n, kBuiltIn})
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark((p + "_forward_fftw").c_str(), LibraryForward<T>)
        ->Args({n, kFftwThroughLibrary})
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark((p + "_forward_fftw_direct").c_str(), FftwForward<T>)
        ->Args({n})
        ->Unit(benchmark::kMicrosecond);
  }
  // Powers of two, primes, twice a prime, three times a prime, and a prime near 10^6.
  for (int64_t n : {65536, 10007, 2 * 10007, 65537, 3 * 65537, 1000003})
    for (const Backend backend : {kBuiltIn, kFftwThroughLibrary}) {
      const std::string name = backend == kBuiltIn ? "builtin" : "fftw";
      benchmark::RegisterBenchmark((p + "_one_shot_" + name).c_str(), LibraryOneShot<T>)
          ->Args({n, backend})
          ->Unit(benchmark::kMicrosecond);
      benchmark::RegisterBenchmark((p + "_plan_once_" + name).c_str(), LibraryPlanOnce<T>)
          ->Args({n, backend})
          ->Unit(benchmark::kMicrosecond);
    }
  for (int64_t n : lengths) {
    benchmark::RegisterBenchmark((p + "_inverse_builtin").c_str(), LibraryInverse<T>)
        ->Args({n, kBuiltIn})
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark((p + "_inverse_fftw").c_str(), LibraryInverse<T>)
        ->Args({n, kFftwThroughLibrary})
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark((p + "_inverse_fftw_direct").c_str(), FftwInverse<T>)
        ->Args({n})
        ->Unit(benchmark::kMicrosecond);
  }
}

const bool registered = [] {
  register_lengths<double>("dft_f64");
  register_lengths<float>("dft_f32");
  return true;
}();

}  // namespace
