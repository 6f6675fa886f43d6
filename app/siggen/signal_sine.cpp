// SPDX-License-Identifier: GPL-3.0-or-later
// The sine, computed in blocks of 5000 samples: phases, shaping, cosine, amplitude and offset
// for a whole block in one scratch array, then noise and store sample by sample.
#include "objectmodel/values/math_errors.h"
#include "siggen/signal_call.h"
#include "siggen/signal_random.h"
#include "siggen/sine_arguments.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kInverseTwoPi = 0.15915494309189535;
constexpr int32_t kSineBlock = 5000;

// pi / share; an overflow (a share below about 1.75e-308) is an error, as it would trap.
double HalfTurnPer(double share) {
  if (share == 0) return 0;  // a NaN share goes on to give a NaN factor
  const double factor = kPi / share;
  if (std::isinf(factor)) throw EOverflow();
  return factor;
}

}  // namespace

void GenerateSine(TSignalCall& call) {
  const auto& a = call.args;
  const double fallingShare = 1 - a.ASymmetry;
  const double falling = HalfTurnPer(fallingShare);
  const double rising = HalfTurnPer(a.ASymmetry);
  const double risingBase = kPi - fallingShare * rising;
  const TSineShape shape{fallingShare, falling, risingBase, rising};
  const double start = (*a.APhase * kInverseTwoPi - a.ASymmetry * 0.5) + 1;
  const double halfSweep = a.AInput ? 0 : a.AModulation * 0.5;
  const double centred = a.AOffset - a.ANoiseAmplitude * 0.5;

  // Integer rows limit every sample; float rows only when the band leaves the set range.
  bool clamped = true;
  if (call.column.isFloat) {
    const double bottom = (centred - std::fabs(a.AAmplitude)) - std::fabs(a.ANoiseAmplitude);
    const double top = (centred + std::fabs(a.AAmplitude)) + std::fabs(a.ANoiseAmplitude);
    clamped = !call.Fits(bottom, top);
  }

  // An infinite noise width meets its opposite (or zero times infinity) in the first sample.
  if (a.ACount > 0 && std::isinf(a.ANoiseAmplitude)) throw EInvalidOp();

  const bool modulated = a.AInput && a.AModulation != 0;
  const bool noisy = a.ANoiseAmplitude != 0;
  double running = start;
  if (a.ACount > 0) {
    // Every element is written before it is read, so the block needs no clearing.
    const std::unique_ptr<double[]> block(new double[size_t(std::min(a.ACount, kSineBlock))]);
    double* v = block.get();
    for (int64_t first = 0; first < a.ACount; first += kSineBlock) {
      const int32_t n = int32_t(std::min<int64_t>(kSineBlock, a.ACount - first));
      // The phases, their arguments, the cosine and the scaling each take a pass of their own:
      // all but the cosine run several samples at a time, and the cosine's loop keeps its
      // values in registers around the call.
      if (a.AInput) {
        if (modulated) call.read(a.AInput, first, v, n);
        for (int32_t i = 0; i < n; ++i) {
          running = running + (modulated ? v[i] * a.AModulation + a.AFrequency : 0.0 + a.AFrequency);
          v[i] = running;
        }
      } else {
        // Indices stay below 2^31, so double(first) + i is the index itself, as a double.
        const double firstIndex = double(first);
        if (halfSweep != 0) {
          for (int32_t i = 0; i < n; ++i) {
            const double k = firstIndex + double(i);
            v[i] = (k * halfSweep + a.AFrequency) * k + start;
          }
        } else {
          for (int32_t i = 0; i < n; ++i) v[i] = (0.0 + a.AFrequency) * (firstIndex + double(i)) + start;
        }
      }
      PhasesToSineArguments(shape, v, n);
      for (int32_t i = 0; i < n; ++i) v[i] = std::cos(v[i]);
      if (a.AAmplitude != 1)
        for (int32_t i = 0; i < n; ++i) v[i] *= a.AAmplitude;
      if (centred != 0)
        for (int32_t i = 0; i < n; ++i) v[i] += centred;
      if (noisy) {
        TSignalRandomDraws draws;
        for (int32_t i = 0; i < n; ++i) v[i] = v[i] + draws.Next() * a.ANoiseAmplitude;
      } else {
        // Every sample still takes its draw, so later rows get the noise they got before. A draw
        // times a zero width is that zero: adding the width itself keeps the sum's sign of zero.
        TSignalRandomDraws().Skip(n);
        for (int32_t i = 0; i < n; ++i) v[i] = v[i] + a.ANoiseAmplitude;
      }
      call.Store(first, v, n, clamped);
    }
  }
  if (a.AInput) {
    *a.APhase = ((running + a.ASymmetry * 0.5) - 1) * kTwoPi;
  } else {
    const double count = double(a.ACount);
    *a.APhase = *a.APhase + ((a.AFrequency + halfSweep * count) * count) * kTwoPi;
  }
}
