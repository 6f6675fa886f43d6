#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Synthetic pulse signals for the pulse and engine tests: a tooth wheel with a reference gap,
// PWM and engine pressure peaks, over a time axis of their own length.

#include "data/tests/data_test_helpers.h"

#include <cmath>
#include <vector>

// A linear time axis over the indices 0 .. n-1.
inline TKXDataPtr TimeAxis(int64_t n, double delta = 1e-6) {
  const TKXDataPtr linear = LinearBase(0, delta);
  const ComPtr<IKXDataFactory> factory = CreateDataFactory(linear);
  factory->SetArray(linear->GetArray()->SliceFromTo(0, n - 1));
  return factory->Build();
}

// A signal over its own time axis with the full scale min .. max.
inline TKXDataPtr SignalOnAxis(const std::vector<double>& x, uint32_t flags = kDataFinal, double min = 0,
                               double max = 10, int64_t low = 0) {
  const ComPtr<IKXDataFactory> factory = CreateDataFactory(nullptr);
  factory->SetArray(ArrayOf(vtFloat64, x, low));
  const TKXDataPtr linear = LinearBase(0, 1e-6);
  const ComPtr<IKXDataFactory> axis = CreateDataFactory(linear);
  axis->SetArray(linear->GetArray()->SliceFromTo(low, low + int64_t(x.size()) - 1));
  factory->SetBase(axis->Build());
  factory->SetUnit(QStringLiteral("V"));
  factory->SetRanged(true);
  factory->SetMin(min);
  factory->SetMax(max);
  factory->SetFlags(flags);
  return factory->Build();
}

// Engine pressure: a peak of `height` every `period` samples from `first` on, falling to 0.
inline std::vector<double> PressurePeaks(int64_t n, int64_t first, int64_t period, double height = 200) {
  std::vector<double> x(size_t(n), 0.0);
  for (int64_t c = first; c < n; c += period)
    for (int64_t k = std::max<int64_t>(0, c - 200); k < std::min(n, c + 200); ++k) {
      const double u = double(k - c) / 50;
      x[size_t(k)] += height * std::exp(-u * u);
    }
  return x;
}

// A wheel of `teeth` positions (missing ones included) with `missing` teeth left out before
// tooth 0, `toothSamples` samples per tooth (high for the first half), 0 V / 5 V, starting low
// for `lead` samples.
inline std::vector<double> ToothWheel(int teeth, int missing, int toothSamples, int revolutions, int lead = 5) {
  std::vector<double> x(size_t(lead), 0.0);
  for (int r = 0; r < revolutions; ++r)
    for (int t = 0; t < teeth; ++t)
      for (int s = 0; s < toothSamples; ++s)
        x.push_back(t >= teeth - missing ? 0.0 : (s < toothSamples / 2 ? 5.0 : 0.0));
  return x;
}

// A PWM signal: `period` samples per period, active (high) for the first `high` of them.
inline std::vector<double> Pwm(int periods, int period, int high, double lowValue = 0, double highValue = 5) {
  std::vector<double> x;
  for (int p = 0; p < periods; ++p)
    for (int s = 0; s < period; ++s) x.push_back(s < high ? highValue : lowValue);
  return x;
}
