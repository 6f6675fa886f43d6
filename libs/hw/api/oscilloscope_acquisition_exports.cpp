// SPDX-License-Identifier: GPL-3.0-or-later
// How an oscilloscope measures: measure mode, resolution, sample rate, record
// length, pre-samples and segments.
#include <cmath>

#include "api/oscilloscope_export_frame.h"
#include "hardware/verifiers/oscilloscope_verify.h"
#include "hardware/verifiers/same_value.h"

using namespace korvex::hw;
using namespace korvex::hw::scope_api;

namespace {

constexpr int32_t kHighestAutoResolutionMode = 2;

bool isPositive(double value) { return value > 0; }

// The rate a verification gives, with the status the verification leaves.
double reportVerifiedRate(double result, double requested) {
  if (std::fabs(result) < 1e-12) {
    setLastStatus(KORVEX_HW_STATUS_INVALID_VALUE);
  } else if (!isSameValue(result, requested)) {
    setLastStatus(KORVEX_HW_STATUS_VALUE_MODIFIED);
  }
  return result;
}

void requireTrigger(const Oscilloscope& scope) {
  if (!scope.hasTrigger()) fail(KORVEX_HW_STATUS_NOT_SUPPORTED);
}

void requireSegments(const Oscilloscope& scope) {
  if (scope.getSegmentCountMax() < 2) fail(KORVEX_HW_STATUS_NOT_SUPPORTED);
}

void requirePresamplesValid(const Oscilloscope& scope) {
  if (!scope.hasTrigger() || !scope.hasPresamplesValid()) fail(KORVEX_HW_STATUS_NOT_SUPPORTED);
}

}  // namespace

extern "C" KORVEX_EXPORT uint32_t korvex_hw_oscilloscope_get_measure_modes(korvex_hw_handle handle) {
  return withScope(handle, 0u, [](Oscilloscope& s) { return s.getMeasureModes(); });
}

extern "C" KORVEX_EXPORT uint32_t korvex_hw_oscilloscope_get_measure_mode(korvex_hw_handle handle) {
  return withScope(handle, 0u, [](Oscilloscope& s) { return maskOf(s.getMeasureMode()); });
}

extern "C" KORVEX_EXPORT uint32_t korvex_hw_oscilloscope_set_measure_mode(korvex_hw_handle handle,
                                                                          uint32_t measure_mode) {
  return withScope(handle, 0u, [&](Oscilloscope& s) {
    const int32_t wanted = singleBitIndex(measure_mode, kMeasureModeBlock);
    if (wanted >= 0) s.setMeasureMode(wanted);
    if (wanted < 0 || s.getMeasureMode() != wanted) setLastStatus(KORVEX_HW_STATUS_INVALID_VALUE);
    return maskOf(s.getMeasureMode());
  });
}

extern "C" KORVEX_EXPORT uint32_t korvex_hw_oscilloscope_get_resolutions(korvex_hw_handle handle, uint8_t* list,
                                                                         uint32_t length) {
  return withScope(handle, 0u, [&](Oscilloscope& s) { return listOut(s.getResolutions(), list, length); });
}

extern "C" KORVEX_EXPORT uint8_t korvex_hw_oscilloscope_get_resolution(korvex_hw_handle handle) {
  return withScope(handle, uint8_t{0}, [](Oscilloscope& s) { return s.getResolution(); });
}

extern "C" KORVEX_EXPORT uint8_t korvex_hw_oscilloscope_set_resolution(korvex_hw_handle handle, uint8_t resolution) {
  return withScope(handle, uint8_t{0}, [&](Oscilloscope& s) {
    s.setResolution(resolution);
    if (s.getResolution() != resolution) setLastStatus(KORVEX_HW_STATUS_INVALID_VALUE);
    return s.getResolution();
  });
}

extern "C" KORVEX_EXPORT bool korvex_hw_oscilloscope_is_resolution_enhanced(korvex_hw_handle handle) {
  return withScope(handle, false, [](Oscilloscope& s) { return s.isResolutionEnhanced(); });
}

extern "C" KORVEX_EXPORT bool korvex_hw_oscilloscope_is_resolution_enhanced_ex(korvex_hw_handle handle,
                                                                               uint8_t resolution) {
  return withScope(handle, false, [&](Oscilloscope& s) {
    const auto& list = s.getResolutions();
    if (std::find(list.begin(), list.end(), resolution) == list.end()) fail(KORVEX_HW_STATUS_INVALID_VALUE);
    return s.isResolutionEnhancedEx(resolution);
  });
}

extern "C" KORVEX_EXPORT uint32_t korvex_hw_oscilloscope_get_auto_resolution_modes(korvex_hw_handle handle) {
  return withScope(handle, 0u, [](Oscilloscope& s) { return s.getAutoResolutionModes(); });
}

extern "C" KORVEX_EXPORT uint32_t korvex_hw_oscilloscope_get_auto_resolution_mode(korvex_hw_handle handle) {
  return withScope(handle, 0u, [](Oscilloscope& s) {
    if (s.getAutoResolutionModes() == 0) fail(KORVEX_HW_STATUS_NOT_SUPPORTED);
    return maskOf(s.getAutoResolutionMode());
  });
}

extern "C" KORVEX_EXPORT uint32_t korvex_hw_oscilloscope_set_auto_resolution_mode(korvex_hw_handle handle,
                                                                                  uint32_t auto_resolution_mode) {
  return withScope(handle, 0u, [&](Oscilloscope& s) {
    if (s.getAutoResolutionModes() == 0) fail(KORVEX_HW_STATUS_NOT_SUPPORTED);
    const int32_t wanted = singleBitIndex(auto_resolution_mode, kHighestAutoResolutionMode);
    if (wanted >= 0) s.setAutoResolutionMode(wanted);
    if (wanted < 0 || s.getAutoResolutionMode() != wanted) setLastStatus(KORVEX_HW_STATUS_INVALID_VALUE);
    return maskOf(s.getAutoResolutionMode());
  });
}

extern "C" KORVEX_EXPORT double korvex_hw_oscilloscope_get_sample_rate_max(korvex_hw_handle handle) {
  return withScope(handle, 0.0, [](Oscilloscope& s) { return s.getSampleRateMax(); });
}

extern "C" KORVEX_EXPORT double korvex_hw_oscilloscope_get_sample_rate(korvex_hw_handle handle) {
  return withScope(handle, 0.0, [](Oscilloscope& s) { return s.getSampleRate(); });
}

extern "C" KORVEX_EXPORT double korvex_hw_oscilloscope_set_sample_rate(korvex_hw_handle handle, double sample_rate) {
  return withScope(handle, 0.0, [&](Oscilloscope& s) {
    if (!isPositive(sample_rate)) {
      setLastStatus(KORVEX_HW_STATUS_INVALID_VALUE);
      return s.getSampleRate();
    }
    const double maximum = s.getSampleRateMax();
    s.setSampleRate(sample_rate);
    const double result = s.getSampleRate();
    if (!isSameValue(result, sample_rate)) {
      setLastStatus(sample_rate > maximum ? KORVEX_HW_STATUS_VALUE_CLIPPED : KORVEX_HW_STATUS_VALUE_MODIFIED);
    }
    return result;
  });
}

extern "C" KORVEX_EXPORT double korvex_hw_oscilloscope_verify_sample_rate(korvex_hw_handle handle, double sample_rate) {
  return withScope(handle, 0.0, [&](Oscilloscope& s) {
    if (!isPositive(sample_rate)) fail(KORVEX_HW_STATUS_INVALID_VALUE);
    return reportVerifiedRate(s.verifySampleRate(sample_rate), sample_rate);
  });
}

extern "C" KORVEX_EXPORT double korvex_hw_oscilloscope_verify_sample_rate_ex(korvex_hw_handle handle,
                                                                             double sample_rate, uint32_t measure_mode,
                                                                             uint8_t resolution,
                                                                             const bool* channel_enabled,
                                                                             uint16_t channel_count) {
  return withScope(handle, 0.0, [&](Oscilloscope& s) {
    const int32_t mode = supportedMeasureModeIndex(s, measure_mode);
    if (!isPositive(sample_rate)) fail(KORVEX_HW_STATUS_INVALID_VALUE);
    const ChannelEnables enables = channelEnablesFrom(channel_enabled, channel_count, s.getChannelCount());
    return reportVerifiedRate(s.verifySampleRateEx(sample_rate, mode, resolution, enables), sample_rate);
  });
}

extern "C" KORVEX_EXPORT void korvex_hw_oscilloscope_verify_sample_rates_ex(
    korvex_hw_handle handle, double* sample_rates, uint32_t count, uint32_t measure_mode, uint32_t auto_resolution_mode,
    uint8_t resolution, const bool* channel_enabled, uint16_t channel_count) {
  withScope(handle, 0, [&](Oscilloscope& s) {
    const int32_t autoMode = singleBitIndex(auto_resolution_mode, kHighestAutoResolutionMode);
    const int32_t mode = supportedMeasureModeIndex(s, measure_mode);
    if (autoMode < 0 || (s.getAutoResolutionModes() & auto_resolution_mode) == 0) {
      fail(KORVEX_HW_STATUS_INVALID_VALUE);
    }
    if (sample_rates == nullptr && count > 0) fail(KORVEX_HW_STATUS_INVALID_VALUE);
    const ChannelEnables enables = channelEnablesFrom(channel_enabled, channel_count, s.getChannelCount());
    if (count > 0) s.verifySampleRatesEx(sample_rates, count, mode, autoMode, resolution, enables);
    return 0;
  });
}

extern "C" KORVEX_EXPORT uint64_t korvex_hw_oscilloscope_get_record_length_max(korvex_hw_handle handle) {
  return withScope(handle, uint64_t{0}, [](Oscilloscope& s) { return s.getRecordLengthMax(); });
}

extern "C" KORVEX_EXPORT uint64_t korvex_hw_oscilloscope_get_record_length_max_ex(korvex_hw_handle handle,
                                                                                  uint32_t measure_mode,
                                                                                  uint8_t /*resolution*/) {
  return withScope(handle, uint64_t{0},
                   [&](Oscilloscope& s) { return s.getRecordLengthMaxEx(measureModeIndex(measure_mode)); });
}

extern "C" KORVEX_EXPORT uint64_t korvex_hw_oscilloscope_get_record_length(korvex_hw_handle handle) {
  return withScope(handle, uint64_t{0}, [](Oscilloscope& s) { return s.getRecordLength(); });
}

extern "C" KORVEX_EXPORT uint64_t korvex_hw_oscilloscope_set_record_length(korvex_hw_handle handle,
                                                                           uint64_t record_length) {
  return withScope(handle, uint64_t{0}, [&](Oscilloscope& s) {
    if (record_length == 0) {
      setLastStatus(KORVEX_HW_STATUS_INVALID_VALUE);
      return s.getRecordLength();
    }
    s.setRecordLength(record_length);
    reportCountAdjustment(s.getRecordLength(), record_length, 0, s.getRecordLengthMax());
    return s.getRecordLength();
  });
}

extern "C" KORVEX_EXPORT uint64_t korvex_hw_oscilloscope_verify_record_length(korvex_hw_handle handle,
                                                                              uint64_t record_length) {
  return withScope(handle, uint64_t{0}, [&](Oscilloscope& s) {
    if (record_length == 0) fail(KORVEX_HW_STATUS_INVALID_VALUE);
    const uint64_t result = s.verifyRecordLength(record_length);
    reportCountAdjustment(result, record_length, 0, s.getRecordLengthMax());
    return result;
  });
}

extern "C" KORVEX_EXPORT uint64_t korvex_hw_oscilloscope_verify_record_length_ex(
    korvex_hw_handle handle, uint64_t record_length, uint32_t measure_mode, uint8_t resolution,
    const bool* channel_enabled, uint16_t channel_count) {
  return withScope(handle, uint64_t{0}, [&](Oscilloscope& s) {
    const int32_t mode = supportedMeasureModeIndex(s, measure_mode);
    if (record_length == 0) fail(KORVEX_HW_STATUS_INVALID_VALUE);
    const ChannelEnables enables = channelEnablesFrom(channel_enabled, channel_count, s.getChannelCount());
    const uint64_t result = s.verifyRecordLengthEx(record_length, mode, resolution, enables);
    reportCountAdjustment(result, record_length, 0, s.getRecordLengthMaxEx(mode));
    return result;
  });
}

extern "C" KORVEX_EXPORT double korvex_hw_oscilloscope_get_pre_sample_ratio(korvex_hw_handle handle) {
  return withScope(handle, 0.0, [](Oscilloscope& s) {
    requireTrigger(s);
    return s.getPreSampleRatio();
  });
}

extern "C" KORVEX_EXPORT double korvex_hw_oscilloscope_set_pre_sample_ratio(korvex_hw_handle handle,
                                                                            double pre_sample_ratio) {
  return withScope(handle, 0.0, [&](Oscilloscope& s) {
    requireTrigger(s);
    s.setPreSampleRatio(pre_sample_ratio);
    if (!isSameValue(s.getPreSampleRatio(), pre_sample_ratio)) setLastStatus(KORVEX_HW_STATUS_INVALID_VALUE);
    return s.getPreSampleRatio();
  });
}

extern "C" KORVEX_EXPORT uint32_t korvex_hw_oscilloscope_get_segment_count_max(korvex_hw_handle handle) {
  return withScope(handle, 0u, [](Oscilloscope& s) {
    const uint32_t maximum = s.getSegmentCountMax();
    if (maximum == 0) fail(KORVEX_HW_STATUS_NOT_SUPPORTED);
    return maximum;
  });
}

extern "C" KORVEX_EXPORT uint32_t korvex_hw_oscilloscope_get_segment_count_max_ex(korvex_hw_handle handle,
                                                                                  uint32_t measure_mode) {
  return withScope(handle, 0u, [&](Oscilloscope& s) {
    const uint32_t maximum = s.getSegmentCountMaxEx(measureModeIndex(measure_mode));
    if (maximum == 0) fail(KORVEX_HW_STATUS_NOT_SUPPORTED);
    return maximum;
  });
}

extern "C" KORVEX_EXPORT uint32_t korvex_hw_oscilloscope_get_segment_count(korvex_hw_handle handle) {
  return withScope(handle, 0u, [](Oscilloscope& s) {
    // Without segments the count is still answered.
    if (s.getSegmentCountMax() < 2) setLastStatus(KORVEX_HW_STATUS_NOT_SUPPORTED);
    return s.getSegmentCount();
  });
}

extern "C" KORVEX_EXPORT uint32_t korvex_hw_oscilloscope_set_segment_count(korvex_hw_handle handle,
                                                                           uint32_t segment_count) {
  return withScope(handle, 0u, [&](Oscilloscope& s) {
    requireSegments(s);
    if (segment_count == 0) {
      setLastStatus(KORVEX_HW_STATUS_INVALID_VALUE);
      return s.getSegmentCount();
    }
    if (segment_count == s.getSegmentCount()) return segment_count;
    s.setSegmentCount(segment_count);
    reportCountAdjustment(s.getSegmentCount(), segment_count, 0, s.getSegmentCountMax());
    return s.getSegmentCount();
  });
}

extern "C" KORVEX_EXPORT uint32_t korvex_hw_oscilloscope_verify_segment_count(korvex_hw_handle handle,
                                                                              uint32_t segment_count) {
  return withScope(handle, 0u, [&](Oscilloscope& s) {
    requireSegments(s);
    if (segment_count == 0) fail(KORVEX_HW_STATUS_INVALID_VALUE);
    const uint32_t result = s.verifySegmentCount(segment_count);
    reportCountAdjustment(result, segment_count, 0, s.getSegmentCountMax());
    return result;
  });
}

extern "C" KORVEX_EXPORT uint32_t korvex_hw_oscilloscope_verify_segment_count_ex(
    korvex_hw_handle handle, uint32_t segment_count, uint32_t measure_mode, uint64_t record_length,
    const bool* channel_enabled, uint16_t channel_count) {
  return withScope(handle, 0u, [&](Oscilloscope& s) {
    const int32_t mode = measureModeIndex(measure_mode);
    if (segment_count == 0) fail(KORVEX_HW_STATUS_INVALID_VALUE);
    const uint32_t maximum = s.getSegmentCountMaxEx(mode);
    if (maximum < 2) fail(KORVEX_HW_STATUS_NOT_SUPPORTED);
    const ChannelEnables enables = channelEnablesFrom(channel_enabled, channel_count, s.getChannelCount());
    const uint32_t result = s.verifySegmentCountEx(segment_count, mode, record_length, enables);
    reportCountAdjustment(result, segment_count, 0, maximum);
    return result;
  });
}

extern "C" KORVEX_EXPORT bool korvex_hw_oscilloscope_has_presamples_valid(korvex_hw_handle handle) {
  return withScope(handle, false, [](Oscilloscope& s) {
    requireTrigger(s);
    return s.hasPresamplesValid();
  });
}

extern "C" KORVEX_EXPORT bool korvex_hw_oscilloscope_has_presamples_valid_ex(korvex_hw_handle handle,
                                                                             uint32_t measure_mode) {
  return withScope(handle, false, [&](Oscilloscope& s) {
    const int32_t mode = supportedMeasureModeIndex(s, measure_mode);
    if (!s.hasTriggerEx(mode)) fail(KORVEX_HW_STATUS_NOT_SUPPORTED);
    return s.hasPresamplesValidEx(mode);
  });
}

extern "C" KORVEX_EXPORT bool korvex_hw_oscilloscope_get_presamples_valid(korvex_hw_handle handle) {
  return withScope(handle, false, [](Oscilloscope& s) {
    requirePresamplesValid(s);
    return s.getPresamplesValid();
  });
}

extern "C" KORVEX_EXPORT bool korvex_hw_oscilloscope_set_presamples_valid(korvex_hw_handle handle,
                                                                          bool presamples_valid) {
  return withScope(handle, false, [&](Oscilloscope& s) {
    requirePresamplesValid(s);
    s.setPresamplesValid(presamples_valid);
    return s.getPresamplesValid();
  });
}
