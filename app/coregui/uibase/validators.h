#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Checks of both values of a two-value form together, for its OnValidateAll: each returns the
// message, empty when the values are valid.

#include <QString>

class TEditFormDbl;

namespace TValidators {
// Numbers that differ; swaps the two texts when the second is the greater, so that the first
// holds the maximum.
QString ValidateMaxMinForm(TEditFormDbl* Sender);
// Durations that differ, in the application's time texts.
QString ValidateMinMaxTimeForm(TEditFormDbl* Sender);
// Absolute times that differ ("yyyy-mm-dd hh:mm:ss" with an optional fraction).
QString ValidateMinMaxDateTimeForm(TEditFormDbl* Sender);
}  // namespace TValidators
