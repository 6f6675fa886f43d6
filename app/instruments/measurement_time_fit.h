#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Fitting sample frequency and record length to a requested measurement time when neither is
// fixed: the longest record within the cap whose frequency the instrument reaches, at least
// 100 samples. Frequencies Hz x 2^24, times s x 2^40.

#include "core/objects/interfaced_object.h"

#include <functional>
#include <optional>

struct TTimeFit {
  int64_t sampleFrequency = 0;
  int64_t dataSize = 0;
  int64_t measurementTime = 0;
};

// Moves a frequency onto a reachable one; a negative result refuses it.
using TVerifyFrequency = std::function<HRESULT(int64_t& frequency)>;

// highResolutionLimit is the highest frequency at which a resolution above 11 bits is reached
// (automatic resolution only): the fit first stays below it, unless that leaves fewer than 1000
// samples. Runs at most 101 steps. A refused verification answers its result and leaves fit.
HRESULT FitMeasurementTime(int64_t time, int64_t dataSizeCap, std::optional<int64_t> highResolutionLimit,
                           const TVerifyFrequency& verify, TTimeFit& fit);
