/*
 * Brings written values within the capability limits of a measuring mode, in place, and reports
 * through the HRESULT whether they moved. Limit does the clamping for record length, delay and
 * Earthlock threshold. The delay limit is held in samples and goes through SamplesToTime first, so
 * a delay is valid only for the sample frequency it was checked with.
 */
#include "instruments/setting_verification.h"

#include "instruments/setting_scales.h"
#include "signals/settings/scope_settings.h"

#include <cmath>
#include <limits>

namespace {

HRESULT Limit(int64_t& value, int64_t min, int64_t max) {
  if (value < min)
    value = min;
  else if (value > max)
    value = max;
  else
    return S_OK;
  return S_LIMITED;
}

}  // namespace

HRESULT VerifyRecordLengthEx(const TScopeLimits& limits, int64_t& value, TMeasuringMode mode, int32_t resolutionIndex) {
  const int64_t* max = PerResolution(limits.narDataSizeMax[mode], resolutionIndex);
  // A resolution without a maximum of its own falls back to the mode's. Raising the result to at
  // least 1 keeps the upper bound from falling below the lower one.
  return Limit(value, 1, std::max<int64_t>(max ? *max : limits.nDataSizeMax[mode], 1));
}

HRESULT VerifyTriggerTimeoutEx(int64_t& value, TMeasuringMode mode) {
  if (mode != mmStream || value == 0) return S_OK;
  value = 0;
  return 1;
}

HRESULT VerifyTriggerHoldOffEx(const TScopeLimits& limits, int64_t& value, TMeasuringMode mode) {
  if (value < -1) {
    value = -1;
    return 1;
  }
  if (value <= limits.narTriggerHoldOffMax[mode]) return S_OK;
  value = limits.narTriggerHoldOffMax[mode];
  return S_LIMITED;
}

HRESULT VerifyTriggerDelayEx(const TScopeLimits& limits, int64_t& value, TMeasuringMode mode, int64_t sampleFrequency) {
  // A maximum of 1000 samples allows 1 ms at 1 MHz but a whole second at 1 kHz.
  return Limit(value, 0, SamplesToTime(limits.narTriggerDelaySampleCountMax[mode], sampleFrequency));
}

HRESULT VerifyEarthlockThreshold(const TChannelLimits& channel, int64_t& value) {
  return Limit(value, channel.nEarthlockThresholdMin,
               std::max(channel.nEarthlockThresholdMin, channel.nEarthlockThresholdMax));
}

int64_t SamplesToTime(int64_t samples, int64_t sampleFrequency) {
  constexpr int64_t kLargest = std::numeric_limits<int64_t>::max();
  // Traps are off: a zero frequency would give an infinite time instead of the overflow.
  if (sampleFrequency <= 0) return kLargest;
  const double time = std::round(double(samples) / (double(sampleFrequency) / kFrequencyScale) * kTimeScale);
  // Casting a double of 2^63 or more to int64_t is undefined, so the comparison has to come first.
  return time >= 9.2233720368547758e18 ? kLargest : int64_t(time);
}
