#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// PWM captures with their ground truth: one period after the other, high for the duty's share of
// it and low for the rest, on a logic capture of one channel. A duty of 0 or 1 holds the line
// low or high for the period (a stuck level).

#include <cstdint>
#include <vector>

struct TPwmPeriod {
  int64_t First = 0;  // the period's first sample (its rising edge unless stuck low)
  int64_t Last = 0;
  double Duty = 0;  // high samples / period samples as generated
};

struct TPwmCapture {
  std::vector<uint8_t> Samples;
  std::vector<TPwmPeriod> Periods;
};

// ASamplesPerPeriod may be fractional; ALowSamples low before the first period and after the last.
TPwmCapture GeneratePwmCapture(double ASamplesPerPeriod, const std::vector<double>& ADuties, int64_t ALowSamples = 0);
// Duties drawn from 0.05 to 0.95 per period, enough periods for about ASampleCount samples.
TPwmCapture RandomPwmCapture(uint32_t ASeed, int64_t ASampleCount, double ASamplesPerPeriod);
