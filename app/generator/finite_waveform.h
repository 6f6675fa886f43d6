#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The one rule for every way a waveform reaches a generator: samples that are not finite
// numbers are refused, and the generator keeps what it had.

#include <cmath>
#include <cstdint>

template <class T>
bool AllFinite(const T* samples, int64_t count) {
  for (int64_t i = 0; i < count; ++i)
    if (!std::isfinite(samples[i])) return false;
  return true;
}

[[noreturn]] void RaiseNonFiniteWaveform();
