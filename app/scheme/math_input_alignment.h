#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Where the classic arithmetic blocks read an input for each result sample: the nearest earlier
// sample at the result's position, without interpolation, so an input at half the master's rate
// gives each of its samples to two result samples.

#include <algorithm>
#include <cmath>
#include <cstdint>

class ISource;

class TMathInputAlignment {
 public:
  // resultStart: the x value of result sample 0; masterRate: the master's sample frequency (time
  // domain) or bins per hertz (frequency domain).
  TMathInputAlignment(ISource* input, bool timeDomain, double resultStart, double masterRate);

  // False when the input has no samples or no position can be computed for it.
  bool Usable() const { return FSamples != nullptr; }
  // The input's sample for result sample m, always one the input holds.
  double At(int64_t m) const {
    const double index = FSameRate ? FPosition + double(m) : std::trunc(FPosition + double(m) * FStep);
    return FSamples[int64_t(std::clamp(index, 0.0, double(FCount - 1)))];
  }
  // At the master's rate, the samples of result samples 0 .. count - 1 when the input holds them
  // all in a row; null otherwise.
  const double* Run(int64_t count) const {
    return FSameRate && FSamples && FPosition + double(count) <= double(FCount) ? FSamples + int64_t(FPosition)
                                                                                : nullptr;
  }

 private:
  const double* FSamples = nullptr;
  int64_t FCount = 0;
  double FPosition = 0;  // of result sample 0 in the input
  double FStep = 1;      // input samples per result sample
  bool FSameRate = true;
};
