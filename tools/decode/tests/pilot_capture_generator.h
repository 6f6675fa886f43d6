#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Control-pilot voltages of an EV charger with their ground truth: per segment a charging state
// (A to F) and the charger's PWM (1 kHz between the state's level and -12 V, or the negated level
// when the vehicle's diode is missing); states E and F and a duty of 0 or 1 are constant levels.

#include <cstdint>
#include <string>
#include <vector>

struct TPilotSegment {
  char State = 'B';           // 'A' to 'F'
  double Duty = 0.25;         // of the 1 kHz PWM; 1 holds the state's level
  bool DiodeMissing = false;  // B, C, D: the low level is the negated state level
  double Seconds = 0.02;
};

struct TPilotCapture {
  double SampleRate = 1e6;
  std::vector<float> Volts;
  std::vector<int64_t> SegmentBegins;  // sample index of each segment
};

// The level of a state in volts (A 12, B 9, C 6, D 3, E 0, F -12).
double PilotStateLevel(char AState);
// The current the charger offers at a duty cycle, by IEC 61851-1.
double PilotAvailableCurrent(double ADuty);
TPilotCapture GeneratePilotCapture(const std::vector<TPilotSegment>& ASegments, double ASampleRate = 1e6);
// 32-bit float mono WAV of the volts divided by AFullScale.
bool WritePilotWav(const std::string& APath, const TPilotCapture& ACapture, double AFullScale);
