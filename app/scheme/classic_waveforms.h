#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The waveforms of the classic signal generator source: a period is a falling part of
// (1 - symmetry) and a rising part of symmetry periods; a square is high for the symmetry's
// share of each period.

#include "signals/signal_enums.h"

#include <cstdint>
#include <span>

struct TClassicWaveform {
  TSignalTypeSoft type = ssSine;
  double sampleFrequency = 1e6;
  double frequency = 1e4;
  double phase = 0;  // fraction of a period
  double amplitude = 10;
  double offset = 0;
  double symmetry = 0.5;
  uint64_t noiseSeed = 0;
};

// Fills every sample of out, in at most one step per sample however short a period is.
void ComputeClassicWaveform(const TClassicWaveform& w, std::span<double> out);
