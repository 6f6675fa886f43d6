#pragma once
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
