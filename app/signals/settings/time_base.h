#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Setting up an instrument's next settings for a screen of ten divisions: from a time per
// division or a measurement time, and stepping the time per division along 1-2-5.

#include "signals/settings/scope_settings.h"

// The settings that may change: 25 measurement time, 15 data size, 12 sample frequency.
constexpr TSettingMask kTimeBaseSettings = 0x2009000;

void ApplyTimePerDiv(IScopeHW* instrument, double timePerDiv, TSettingMask allowed);
inline void ApplyMeasurementTime(IScopeHW* instrument, double measurementTime, TSettingMask allowed) {
  ApplyTimePerDiv(instrument, measurementTime / 10, allowed);
}
// One 1-2-5 step up or down from the present time per division; nothing when it cannot be
// read. Errors on the way pass on, except when the time came from record length and sample
// frequency.
void StepTimePerDivision(IScopeHW* instrument, bool up);
// A record holds whole samples, so the measurement time of a time base chosen in the 1-2-5 steps
// comes out a hair off its step: 200 ms/div at 48.828125 kHz would be 97656.25 samples, and the
// 97656 of them last 1.99999 s. A time within one sample of a 1-2-5 value is that value; without
// a sample frequency (hertz not above 0) it stays as it is.
double RecordTimeAsChosen(double seconds, double hertz);
