// Periodic waveforms. Every sample is evaluated from its own index and values
// fixed once per call, with no recurrence between samples, so the buffer can be
// cut into chunks on the thread pool and still equal a single-threaded run.
#include <cmath>

#include "frame.h"
#include "libkorvex-m.h"
#include "math_constants.h"
#include "waveform_codes.h"

namespace korvex::m {
namespace {

// Fractional part toward zero: in [0, 1) for the non-negative positions that
// a non-negative phase and a positive period give.
double frac(double x) { return x - std::trunc(x); }

// Each shape states what one sample costs on one processor (the one-processor
// rows of the waveform benchmarks), from which the split sizes its tasks.

// Cosine with symmetry 0.5: the angle grows linearly and is never reduced to
// one cycle.
template <class T>
struct SymmetricCosine {
  using Sample = T;
  static constexpr double kNanosecondsPerSample = 20;
  T* data;
  double step, start, amplitude, offset;
  T min, max;

  SymmetricCosine(T* out, double period, double phi, double a, double o, T lo, T hi)
      : data(out), step(2 * kPi / period), start((phi + phi) * kPi), amplitude(a), offset(o), min(lo), max(hi) {}

  T at(uint64_t i) const {
    const double theta = static_cast<double>(i) * step + start;
    return limited_sample(amplitude * std::cos(theta) + offset, min, max);
  }
};

// Falls along a half cosine during the first 1 - s of each cycle and rises
// back during the remaining s.
template <class T>
struct AsymmetricCosine {
  using Sample = T;
  static constexpr double kNanosecondsPerSample = 20;
  T* data;
  double inverse_period, phi, amplitude, offset, falling, fall, rise, rise_base;
  T min, max;

  AsymmetricCosine(T* out, double period, double phi_, double a, double o, double s, T lo, T hi)
      : data(out),
        inverse_period(1 / period),
        phi(phi_),
        amplitude(a),
        offset(o),
        falling(1 - s),
        fall(std::fabs(falling) < 1e-12 ? 0 : kPi / falling),
        rise(std::fabs(s) < 1e-12 ? 0 : kPi / s),
        rise_base(kPi - falling * rise),
        min(lo),
        max(hi) {}

  T at(uint64_t i) const {
    const double x = frac(static_cast<double>(i) * inverse_period + phi);
    const double theta = falling > x ? x * fall : x * rise + rise_base;
    return limited_sample(amplitude * std::cos(theta) + offset, min, max);
  }
};

// Phase 0 sits on the offset in the middle of the rising edge, which is why
// the start is shifted by half the rising part.
template <class T>
struct Triangle {
  using Sample = T;
  static constexpr double kNanosecondsPerSample = 7;
  T* data;
  double inverse_period, symmetry, rise, fall, bottom, fall_base, start;
  T min, max;

  Triangle(T* out, double period, double phi, double a, double o, double s, T lo, T hi)
      : data(out),
        inverse_period(1 / period),
        symmetry(s),
        rise(s > 0 ? (a + a) / s : 0),
        fall(s < 1 ? (a + a) / (1 - s) : 0),
        bottom(o - a),
        fall_base((a + o) + s * fall),
        start(0.5 * s + phi),
        min(lo),
        max(hi) {}

  T at(uint64_t i) const {
    const double x = frac(static_cast<double>(i) * inverse_period + start);
    const double value = symmetry > x ? x * rise + bottom : fall_base - x * fall;
    return limited_sample(value, min, max);
  }
};

template <class T>
struct Square {
  using Sample = T;
  static constexpr double kNanosecondsPerSample = 5;
  T* data;
  double inverse_period, phi, duty;
  T low, high;

  Square(T* out, double period, double phi_, T lo, T hi, double d)
      : data(out), inverse_period(1 / period), phi(phi_), duty(d), low(lo), high(hi) {}

  T at(uint64_t i) const { return duty > frac(static_cast<double>(i) * inverse_period + phi) ? high : low; }
};

template <class Shape>
void fill_range(const void* params, uint64_t begin, uint64_t end) {
  const Shape& shape = *static_cast<const Shape*>(params);
  for (uint64_t i = begin; i < end; ++i) shape.data[i] = shape.at(i);
}

// The phase advances only once every sample is written: a failed split leaves
// the caller's phase as it was.
template <class Shape, class... Args>
int32_t generate(typename Shape::Sample* data, uint64_t count, double period, double* phase, Args... args) {
  return guarded([&] {
    require(phase != nullptr && (count == 0 || data != nullptr), kNullptr);
    const double phi = *phase;
    const Shape shape(data, period, phi, args...);
    split_over_processors(count, &shape, fill_range<Shape>, least_indices_per_task(Shape::kNanosecondsPerSample));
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
