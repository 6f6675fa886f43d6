#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The rules of the trigger system frame that need no controls: how the time-out steps in decades,
// how time-out and pre-samples read as text, and which source entry the sources' use selects.

#include <QString>

#include <optional>
#include <vector>

// The next time-out of a decade button; empty when the button does nothing. A negative time-out
// is the infinite one.
std::optional<double> SteppedTimeOut(double t, bool up);
bool TimeOutCanStepDown(double t);
bool TimeOutCanStepUp(double t);

QString TimeOutText(double t);
QString PreSamplesText(double p);
// A typed text without its first unit character, evaluated; false for texts that give no finite
// value.
bool TextToTimeOut(const QString& text, double& value);
bool TextToPreSamples(const QString& text, double& value);

// The entry of the source list: 0 for no source, k + 1 for the single used source k, the last
// entry (sources + 1) for several, or always when the advanced entry is kept.
int SourceEntryFor(const std::vector<bool>& used, bool forceAdvanced);
