#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The axes of the IIR filter response panel: the frequency axis (decades or linear divisions),
// the magnitude range in 3 dB steps, the phase range in 45° or π/2 steps, and their labels.
// Every span is at least one step wide, so nothing is divided by an empty span.

#include <QString>

#include <cstdint>

struct TFrequencyAxis {
  bool logarithmic = true;
  // Logarithmic: the decades first .. last. Linear: count divisions of step from 0.
  int32_t first = 0, last = 1;
  int32_t count = 2;
  double step = 1;

  double End() const { return step * count; }
  // The position 0 .. 1 of frequency f along the axis.
  double Fraction(double f) const;
};

TFrequencyAxis LogarithmicFrequencyAxis(double lowest, double highest);
TFrequencyAxis LinearFrequencyAxis(double highest);
// Decade i as "1", "10", "100", "1k", ... "1G", "10G".
QString DecadeLabel(int32_t decade);
// A frequency as "%.1f" with k, M or G, every ".0" removed.
QString LinearFrequencyLabel(double frequency);

struct TValueAxis {
  double low = 0, high = 1;
};
TValueAxis MagnitudeAxis(double lowest, double highest);
TValueAxis PhaseAxis(double lowest, double highest, bool degrees);
// Degrees as whole numbers, radians as multiples of π ("-1.0π").
QString PhaseLabel(double value, bool degrees);
