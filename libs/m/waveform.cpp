// SPDX-License-Identifier: GPL-3.0-or-later
// Periodic waveforms. Every sample is evaluated from its own index and values
// fixed once per call, with no recurrence between samples, so the buffer can be
// cut into chunks on the thread pool and still equal a single-threaded run. The
// kernels of the processor's level fill each chunk a vector at a time.
#include <cmath>

#include "frame.h"
#include "libkorvex-m.h"
#include "waveform_levels.h"
#include "waveform_vectors.h"

namespace korvex::m {

const WaveformKernels& waveform_kernels_generic() { return WaveformVectors<16>::kKernels; }

namespace {

// The waveforms need no init: before it every option is off and the generic
// form runs.
const WaveformKernels& waveform_kernels() {
  if (level_avx512()) return waveform_kernels_avx512();
  if (level_avx2()) return waveform_kernels_avx2();
  if (level_sse42()) return waveform_kernels_sse42();
  return waveform_kernels_generic();
}

// What one sample of each shape costs on one processor at the AVX2 level (the
// demo block rows of the waveform benchmarks), from which the split sizes its
// tasks.
template <class Shape>
struct Cost;
template <class T>
struct Cost<SymmetricCosine<T>> {
  static constexpr double kNanosecondsPerSample = 4;
  static constexpr auto kKernel = &ShapeKernels<T>::symmetric_cosine;
};
template <class T>
struct Cost<AsymmetricCosine<T>> {
  static constexpr double kNanosecondsPerSample = 4;
  static constexpr auto kKernel = &ShapeKernels<T>::asymmetric_cosine;
};
template <class T>
struct Cost<Triangle<T>> {
  static constexpr double kNanosecondsPerSample = 2;
  static constexpr auto kKernel = &ShapeKernels<T>::triangle;
};
template <class T>
struct Cost<Square<T>> {
  static constexpr double kNanosecondsPerSample = 0.5;
  static constexpr auto kKernel = &ShapeKernels<T>::square;
};

// A shape and the kernel of this call's level that fills it.
template <class Shape>
struct Job {
  const Shape& shape;
  void (*fill)(const Shape&, uint64_t, uint64_t);
};

template <class Shape>
void fill_range(const void* params, uint64_t begin, uint64_t end) {
  const Job<Shape>& job = *static_cast<const Job<Shape>*>(params);
  job.fill(job.shape, begin, end);
}

// The phase advances only once every sample is written: a failed split leaves
// the caller's phase as it was.
template <class Shape, class... Args>
int32_t generate(typename Shape::Sample* data, uint64_t count, double period, double* phase, Args... args) {
  return guarded([&] {
    require(phase != nullptr && (count == 0 || data != nullptr), kNullptr);
    const double phi = *phase;
    const Shape shape(data, period, phi, args...);
    using T = typename Shape::Sample;
    const Job<Shape> job{shape, waveform_kernels().template of<T>().*Cost<Shape>::kKernel};
    split_over_processors(count, &job, fill_range<Shape>, least_indices_per_task(Cost<Shape>::kNanosecondsPerSample));
    *phase = std::fmod(static_cast<double>(count) / period + phi, 1.0);
  });
}

template <class T>
int32_t cosine(T* data, uint64_t count, double period, double amplitude, double offset, double* phase, double symmetry,
               T min, T max) {
  if (std::fabs(symmetry - 0.5) < 1e-6)
    return generate<SymmetricCosine<T>>(data, count, period, phase, amplitude, offset, min, max);
  return generate<AsymmetricCosine<T>>(data, count, period, phase, amplitude, offset, symmetry, min, max);
}

}  // namespace
}  // namespace korvex::m

#define KORVEX_M_WAVEFORMS(suffix, T)                                                                                 \
  extern "C" int32_t korvex_m_waveform_cosine_##suffix(T* data, uint64_t count, double period, double amplitude,      \
                                                       double offset, double* phase, double symmetry, T min, T max) { \
    return korvex::m::cosine<T>(data, count, period, amplitude, offset, phase, symmetry, min, max);                   \
  }                                                                                                                   \
  extern "C" int32_t korvex_m_waveform_triangle_##suffix(T* data, uint64_t count, double period, double amplitude,    \
                                                         double offset, double* phase, double symmetry, T min,        \
                                                         T max) {                                                     \
    return korvex::m::generate<korvex::m::Triangle<T>>(data, count, period, phase, amplitude, offset, symmetry, min,  \
                                                       max);                                                          \
  }                                                                                                                   \
  extern "C" int32_t korvex_m_waveform_square_##suffix(T* data, uint64_t count, double period, T low, T high,         \
                                                       double* phase, double duty_cycle) {                            \
    return korvex::m::generate<korvex::m::Square<T>>(data, count, period, phase, low, high, duty_cycle);              \
  }

KORVEX_M_WAVEFORMS(u8, uint8_t)
KORVEX_M_WAVEFORMS(i16, int16_t)
KORVEX_M_WAVEFORMS(u16, uint16_t)
KORVEX_M_WAVEFORMS(f32, float)
KORVEX_M_WAVEFORMS(f64, double)
