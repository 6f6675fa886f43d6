#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// One step of a displayed value by the algorithm a row's down/up buttons use.

#include "objectmodel/items/property_object.h"

// How a value becomes the integer that power-of-two stepping works on: single edit boxes cut
// off the fraction, range bounds round to the nearest integer.
enum class TStepIntegerConversion { Truncate, Round };

// decimalCount gives the finest step of csaDigitFirst (10 to its minus power). An algorithm
// number outside the known ones leaves the value unchanged. A value outside the 64-bit range
// raises EInvalidOp where an integer is needed.
double StepByAlgorithm(double value, bool up, int32_t algorithm, double step, int32_t decimalCount,
                       TStepIntegerConversion conversion);
