/*
 * Sizes the display from the range alone and picks the prefix group from the rounded value, so the
 * digit count stays put while the value moves.
 */
#include "generator/generator_digit_layout.h"

#include <algorithm>
#include <cmath>

namespace {

double FiniteOr(double value, double fallback) {
  if (std::isfinite(value)) return value;
  return std::isfinite(fallback) ? fallback : 0;
}

// floor(log10 x) for x > 0, else 0.
int32_t IntegerDigitPower(double x) { return x > 0 ? int32_t(std::floor(std::log10(x))) : 0; }

}  // namespace

TGeneratorDigitLayout GeneratorDigitLayout(double value, double min, double max, int32_t decimalCount,
                                           bool prefixAllowed, double fallbackMin, double fallbackMax) {
  min = FiniteOr(min, fallbackMin);
  max = FiniteOr(max, fallbackMax);
  if (min > max) std::swap(min, max);
  const double largest = std::max(std::fabs(min), std::fabs(max));
  const int32_t integerPower = std::max(0, IntegerDigitPower(largest));
  const int32_t sign = min < 0 && IntegerDigitPower(std::fabs(min)) >= integerPower ? 1 : 0;
  decimalCount = std::clamp(decimalCount, 0, 18);

  TGeneratorDigitLayout layout;
  // A range of -100 to 50 with 2 decimals gives 2 + 2 + 1 + 1 = 6 digits. From -50 to 100 it gives
  // 5, as the sign fits in the place that -50 leaves empty.
  layout.digitCount = integerPower + decimalCount + sign + 1;
  layout.decimalCount = decimalCount;
  // Rounding comes first, so 999.9996 with 3 decimals counts as 1000 and already moves to the next
  // group.
  const double shown = std::isfinite(value) ? std::fabs(std::round(value * std::pow(10.0, decimalCount))) : 0;
  if (prefixAllowed && shown > 0) {
    layout.exponentGroup = int32_t(std::floor((std::log10(shown) - decimalCount) / 3));
    // A display has no negative decimals: a tiny value keeps its last digit as the resolution.
    layout.decimalCount = std::max(0, layout.decimalCount + 3 * layout.exponentGroup);
    layout.valuePower = 3 * layout.exponentGroup;
  }
  return layout;
}
