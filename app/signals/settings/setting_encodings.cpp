/*
 * Converts between doubles and int64 fixed-point settings, with 24 fraction bits for hertz, 40 for
 * seconds, 32 for ranges and 52 for amperes.
 */
#include "signals/settings/setting_encodings.h"

#include "objectmodel/values/math_errors.h"

#include <cmath>
#include <limits>

namespace {

// The callers pass 2^(63 - exponent) as maximum, the point where scaling would overflow int64.
// Zero and negative inputs give 1, the smallest positive setting.
int64_t ToLimitedFixedPoint(double x, int exponent, double maximum) {
  if (x >= maximum) return std::numeric_limits<int64_t>::max();
  if (x <= std::ldexp(1.0, -exponent)) return 1;
  return RoundToInt64(std::ldexp(x, exponent));
}

}  // namespace

int64_t HertzToSetting(double hertz) { return ToLimitedFixedPoint(hertz, 24, 0x1p39); }
double SettingToHertz(int64_t value) { return std::ldexp(double(value), -24); }
int64_t SecondsToSetting(double seconds) { return RoundToInt64(std::ldexp(seconds, 40)); }
double SettingToSeconds(int64_t value) { return std::ldexp(double(value), -40); }
int64_t RangeToSetting(double range) { return RoundToInt64(std::ldexp(range, 32)); }
// Rounding to nine decimals hides the 2^-32 step: 0.2 is stored as 858993459 and reads back as
// 0.2, not 0.19999999995.
double SettingToRange(int64_t value) { return std::nearbyint(std::ldexp(double(value), -32) * 1e9) / 1e9; }
int64_t AmperesToSetting(double amperes) { return ToLimitedFixedPoint(amperes, 52, 2048); }
double SettingToAmperes(int64_t value) { return std::ldexp(double(value), -52); }
