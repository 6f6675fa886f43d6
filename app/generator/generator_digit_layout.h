#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// How a generator value row lays out its digits: enough integer digits for the larger end of the
// range, a sign digit when the negative end needs as many, the decimals the value asks for, and,
// where unit prefixes are allowed, the value shown in its engineering group (12 345 Hz as
// 12.345 kHz).

#include <cstdint>

struct TGeneratorDigitLayout {
  int32_t digitCount = 1;
  int32_t decimalCount = 0;
  // The shown digits stand for the value times 10 to the minus valuePower.
  int32_t valuePower = 0;
  // The SI prefix group of the shown value (1 kilo, -1 milli).
  int32_t exponentGroup = 0;
};

// min and max: the scaled range; a reversed range counts as swapped, and an end that is no
// finite number takes the end of the fallback range (the value type's), or 0.
TGeneratorDigitLayout GeneratorDigitLayout(double value, double min, double max, int32_t decimalCount,
                                           bool prefixAllowed, double fallbackMin = 0, double fallbackMax = 0);
