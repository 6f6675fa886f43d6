#pragma once
// Whole-form checks of the two-value forms: both fields readable and different.

#include <QString>

class TEditFormDbl;

namespace TValidators {
// Numbers; swaps the two texts when the first is the smaller, so the first holds the maximum.
QString ValidateMaxMinForm(TEditFormDbl* Sender);
// Durations.
QString ValidateMinMaxTimeForm(TEditFormDbl* Sender);
// Moments, read relative to dateTime.
QString ValidateMinMaxDateTimeForm(TEditFormDbl* Sender, double dateTime);
}  // namespace TValidators
