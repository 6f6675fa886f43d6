/*
 * Searches for a frequency and length pair by alternating between the two: a length gives a
 * frequency, the verifier moves it, and the moved frequency gives the new length. A length above
 * the cap is cut and tried again.
 */
#include "instruments/measurement_time_fit.h"

#include "instruments/setting_scales.h"
#include "instruments/setting_verification.h"
#include "objectmodel/values/math_errors.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr int32_t kMaxSteps = 101;
constexpr int64_t kMinDataSize = 100, kHighResolutionMinDataSize = 1000;

int64_t NonNegativeSaturatingRound(double value) {
  // The negated test also sends NaN and infinity to the maximum, as when a time of zero divides
  // the length.
  if (!(value < 9.2233720368547758e18)) return std::numeric_limits<int64_t>::max();
  return RoundToInt64(std::max(value, 0.0));
}

}  // namespace

HRESULT FitMeasurementTime(int64_t time, int64_t dataSizeCap, std::optional<int64_t> highResolutionLimit,
                           const TVerifyFrequency& verify, TTimeFit& fit) {
  const double seconds = double(time) / kTimeScale;
  const int64_t cap = std::max<int64_t>(dataSizeCap, 1);
  int64_t length = cap, frequency = 0;
  for (int32_t step = 0; step < kMaxSteps; ++step) {
    frequency = NonNegativeSaturatingRound(double(length) / seconds * kFrequencyScale);
    if (highResolutionLimit) frequency = std::min(frequency, *highResolutionLimit);
    if (const HRESULT result = verify(frequency); result < 0) return result;
    length = NonNegativeSaturatingRound(seconds * double(frequency) / kFrequencyScale);
    if (highResolutionLimit && length < kHighResolutionMinDataSize) {
      // Dropping the limit makes this restart happen at most once.
      highResolutionLimit.reset();
      length = cap;
    } else if (length > cap) {
      // Divides by the rounded-up ratio: 2500 samples with a cap of 1000 give 2500 / 3 = 833.
      length /= (length + cap - 1) / cap;
    } else {
      length = std::max(length, kMinDataSize);
      break;
    }
  }
  // The time is recomputed from the final pair, so it may differ from the requested one.
  fit = {frequency, length, SamplesToTime(length, frequency)};
  return S_OK;
}
