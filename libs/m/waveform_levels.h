// SPDX-License-Identifier: GPL-3.0-or-later
// The waveform kernels, per processor level. A shape's values fixed once per
// call are its parameters; a kernel fills the samples [begin, end) of a call
// from them, each from its own index alone, so that any cut of the buffer
// gives the same samples.
//
// The cosines count their angle in turns and reduce it to the half turn around
// 0 before a series: every level evaluates the same operations in the same
// order (no fused multiply-add), so every level gives the same bits. The
// triangle and the square take std::trunc's exact fraction and are the
// formulas of one sample written over vectors.
#pragma once

#include <cmath>
#include <cstdint>
#include <type_traits>

#include "math_constants.h"

namespace korvex::m {

// Cosine with symmetry 0.5: the turn of sample i is i / period + phase.
template <class T>
struct SymmetricCosine {
  using Sample = T;
  T* data;
  double inverse_period, phi, amplitude, offset;
  T min, max;

  SymmetricCosine(T* out, double period, double phi_, double a, double o, T lo, T hi)
      : data(out), inverse_period(1 / period), phi(phi_), amplitude(a), offset(o), min(lo), max(hi) {}
};

// Falls along a half cosine during the first 1 - s of each cycle and rises
// back during the remaining s: the half turn of each part is stretched over
// its share of the cycle.
template <class T>
struct AsymmetricCosine {
  using Sample = T;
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
        fall(std::fabs(falling) < 1e-12 ? 0 : 0.5 / falling),
        rise(std::fabs(s) < 1e-12 ? 0 : 0.5 / s),
        rise_base(0.5 - falling * rise),
        min(lo),
        max(hi) {}
};

// Phase 0 sits on the offset in the middle of the rising edge, which is why
// the start is shifted by half the rising part.
template <class T>
struct Triangle {
  using Sample = T;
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
};

template <class T>
struct Square {
  using Sample = T;
  T* data;
  double inverse_period, phi, duty;
  T low, high;

  Square(T* out, double period, double phi_, T lo, T hi, double d)
      : data(out), inverse_period(1 / period), phi(phi_), duty(d), low(lo), high(hi) {}
};

template <class T>
struct ShapeKernels {
  void (*symmetric_cosine)(const SymmetricCosine<T>& shape, uint64_t begin, uint64_t end);
  void (*asymmetric_cosine)(const AsymmetricCosine<T>& shape, uint64_t begin, uint64_t end);
  void (*triangle)(const Triangle<T>& shape, uint64_t begin, uint64_t end);
  void (*square)(const Square<T>& shape, uint64_t begin, uint64_t end);
};

// The kernels of one level, by sample type.
struct WaveformKernels {
  ShapeKernels<uint8_t> u8;
  ShapeKernels<int16_t> i16;
  ShapeKernels<uint16_t> u16;
  ShapeKernels<float> f32;
  ShapeKernels<double> f64;

  template <class T>
  const ShapeKernels<T>& of() const {
    if constexpr (std::is_same_v<T, uint8_t>) return u8;
    if constexpr (std::is_same_v<T, int16_t>) return i16;
    if constexpr (std::is_same_v<T, uint16_t>) return u16;
    if constexpr (std::is_same_v<T, float>) return f32;
    if constexpr (std::is_same_v<T, double>) return f64;
  }
};

const WaveformKernels& waveform_kernels_generic();
const WaveformKernels& waveform_kernels_sse42();
const WaveformKernels& waveform_kernels_avx2();
const WaveformKernels& waveform_kernels_avx512();

}  // namespace korvex::m
