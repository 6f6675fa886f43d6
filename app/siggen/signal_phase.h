#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Phase fractions and the three phase models by which the periodic signals place their samples.

#include <cmath>
#include <cstdint>

// One cycle in radians, the sine's phase unit.
inline constexpr double kTwoPi = 6.283185307179586;

using TReadInput = void (*)(const void* input, int64_t first, double* dst, int32_t count);

// The part of a phase within its cycle, in [0, 1). A NaN, infinite or huge phase (2^52 cycles
// or more, where no fraction is left) gives 0. A negative phase is folded forward, so a wave
// running backwards keeps its shape; a fold that rounds up to a whole cycle starts it again.
inline double PhaseFraction(double x) {
  double p = 0;
  if (std::fabs(x) < 1)
    p = x;
  else if (std::fabs(x) < 0x1p52)
    p = x - std::trunc(x);
  if (p < 0) {
    p += 1;
    if (p == 1.0) p = 0;
  }
  return p;
}

// As PhaseFraction, but a NaN phase stays NaN: the sine lets it reach the sample.
inline double SinePhaseFraction(double x) { return std::isnan(x) ? x : PhaseFraction(x); }

// The phase model of one call: modulated by input values, swept linearly, or plain. The
// modulated phase advances before each sample; the other two are computed from the sample
// index, so rounding does not grow along a block.
class TPhaseWalker {
 public:
  TPhaseWalker(const void* input, TReadInput read, double modulation, double frequency, double* phase)
      : input_(input),
        read_(read),
        modulation_(modulation),
        frequency_(frequency),
        phase_(phase),
        halfSweep_(input ? 0 : modulation * 0.5),
        swept_(!input && halfSweep_ != 0) {}

  // Writes the fractions of the samples [first, first + count) to fractions, in order.
  void Next(int64_t first, int32_t count, double* fractions) {
    if (input_) {
      read_(input_, first, fractions, count);
      double running = *phase_;
      for (int32_t i = 0; i < count; ++i) {
        running = running + (frequency_ + fractions[i] * modulation_);
        fractions[i] = PhaseFraction(running);
      }
      *phase_ = running;
    } else if (swept_) {
      for (int32_t i = 0; i < count; ++i) {
        const double k = double(first + i);
        fractions[i] = PhaseFraction(k * (frequency_ + k * halfSweep_) + *phase_);
      }
    } else {
      for (int32_t i = 0; i < count; ++i) fractions[i] = PhaseFraction(double(first + i) * frequency_ + *phase_);
    }
  }

  // Moves an unmodulated phase on to the sample after the block; the modulated phase is there.
  void Finish(int32_t count) {
    if (input_) return;
    const double n = double(count);
    *phase_ = *phase_ + (frequency_ + halfSweep_ * n) * n;
  }

 private:
  const void* input_;
  TReadInput read_;
  double modulation_, frequency_;
  double* phase_;
  double halfSweep_;
  bool swept_;
};
