#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The step of a value row that always moves: when the device answers a requested value with the
// present one (the step is finer than its resolution), the row looks for the nearest value beyond
// the present one in the requested direction that the device does take.

#include <functional>
#include <optional>

// What the device makes of a value: with a dry run only the answer, without one a write that
// reads the value back.
using TStepAnswer = std::function<double(double value)>;

// Equal as the row compares device answers.
bool SameStepValue(double a, double b);

// The value to write to land on the next accepted value beyond old in the direction of
// requested, searched by bisection between requested and the range end (min or max); none when
// the device stays at old even at the range end.
std::optional<double> SearchAcceptedStep(double old, double requested, double min, double max,
                                         const TStepAnswer& answer);
