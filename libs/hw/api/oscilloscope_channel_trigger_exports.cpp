// SPDX-License-Identifier: GPL-3.0-or-later
// The trigger of each oscilloscope channel: kind, condition, level mode and
// the levels, hysteresis values and times the kind and condition call for.
// Channel triggers exist in block mode only.
#include <cmath>

#include "api/oscilloscope_channel_frame.h"
#include "hardware/verifiers/same_value.h"

namespace korvex::hw {
namespace {

// Stream mode or a channel without trigger kinds: the settings are hidden.
OscilloscopeChannel& triggerOf(const ChannelCall& c) {
  if (!c.channel.hasTrigger()) fail(KORVEX_HW_STATUS_NOT_SUPPORTED);
  return c.channel;
}

// The channel, when index addresses one of count values of the current kind
// or condition.
OscilloscopeChannel& triggerValueOf(const ChannelCall& c, uint32_t index,
                                    uint32_t (OscilloscopeChannel::*count)() const) {
  OscilloscopeChannel& ch = triggerOf(c);
  const uint32_t n = (ch.*count)();
  if (n == 0) fail(KORVEX_HW_STATUS_NOT_SUPPORTED);
  if (index >= n) fail(KORVEX_HW_STATUS_INVALID_INDEX);
  return ch;
}

// The channel when its current kind takes a condition.
OscilloscopeChannel& conditionOf(const ChannelCall& c) {
  OscilloscopeChannel& ch = triggerOf(c);
  if (ch.getTriggerConditions() == 0) fail(KORVEX_HW_STATUS_NOT_SUPPORTED);
  return ch;
}

// NaN is no level: it keeps the value in effect, as other setters do.
bool refusedNaN(double value) {
  if (!std::isnan(value)) return false;
  setLastStatus(KORVEX_HW_STATUS_INVALID_VALUE);
  return true;
}

// A time that is not above 0 keeps the time in effect.
bool acceptTime(double time) {
  if (time > 0) return true;
  setLastStatus(KORVEX_HW_STATUS_INVALID_VALUE);
  return false;
}

void reportTimeAdjustment(double result, double requested) {
  if (!isSameValue(result, requested)) setLastStatus(KORVEX_HW_STATUS_VALUE_MODIFIED);
}

}  // namespace
}  // namespace korvex::hw

using namespace korvex::hw;
using namespace korvex::hw::scope_api;

extern "C" KORVEX_EXPORT bool korvex_hw_oscilloscope_channel_has_trigger(korvex_hw_handle handle, uint16_t channel) {
  return withChannel(handle, channel, false, [](const ChannelCall& c) { return c.channel.hasTrigger(); });
}

extern "C" KORVEX_EXPORT bool korvex_hw_oscilloscope_channel_has_trigger_ex(korvex_hw_handle handle, uint16_t channel,
                                                                            uint32_t measure_mode) {
  return withChannel(handle, channel, false,
                     [&](const ChannelCall& c) { return c.channel.hasTriggerEx(measureModeIndex(measure_mode)); });
}

extern "C" KORVEX_EXPORT bool korvex_hw_oscilloscope_channel_trigger_is_available(korvex_hw_handle handle,
                                                                                  uint16_t channel) {
  return withChannel(handle, channel, false, [](const ChannelCall& c) { return c.channel.isTriggerAvailable(); });
}

extern "C" KORVEX_EXPORT bool korvex_hw_oscilloscope_channel_trigger_is_available_ex(
    korvex_hw_handle handle, uint16_t channel, uint32_t measure_mode, double sample_rate, uint8_t resolution,
    const bool* channel_enabled, const bool* channel_trigger_enabled, uint16_t channel_count) {
  return withChannel(handle, channel, false, [&](const ChannelCall& c) {
    const int32_t mode = measureModeIndex(measure_mode);
    const uint16_t channels = c.scope().getChannelCount();
    return c.channel.isTriggerAvailableEx(mode, sample_rate, resolution,
                                          channelEnablesFrom(channel_enabled, channel_count, channels),
                                          channelEnablesFrom(channel_trigger_enabled, channel_count, channels));
  });
}

extern "C" KORVEX_EXPORT bool korvex_hw_oscilloscope_channel_trigger_is_triggered(korvex_hw_handle handle,
                                                                                  uint16_t channel) {
  return withChannel(handle, channel, false, [](const ChannelCall& c) { return c.channel.isTriggered(); });
}

extern "C" KORVEX_EXPORT bool korvex_hw_oscilloscope_channel_trigger_get_enabled(korvex_hw_handle handle,
                                                                                 uint16_t channel) {
  return withChannel(handle, channel, false, [](const ChannelCall& c) { return triggerOf(c).getTriggerEnabled(); });
}

extern "C" KORVEX_EXPORT bool korvex_hw_oscilloscope_channel_trigger_set_enabled(korvex_hw_handle handle,
                                                                                 uint16_t channel, bool enable) {
  return withChannel(handle, channel, false, [&](const ChannelCall& c) {
    OscilloscopeChannel& ch = triggerOf(c);
    if (ch.getTriggerEnabled() != enable) ch.setTriggerEnabled(enable);
    // The flag only moves while the trigger is available, either way.
    if (ch.getTriggerEnabled() != enable) {
      setLastStatus(ch.isTriggerAvailable() ? KORVEX_HW_STATUS_UNSUCCESSFUL : KORVEX_HW_STATUS_NOT_AVAILABLE);
    }
    return ch.getTriggerEnabled();
  });
}

extern "C" KORVEX_EXPORT uint64_t korvex_hw_oscilloscope_channel_trigger_get_kinds(korvex_hw_handle handle,
                                                                                   uint16_t channel) {
  return withChannel(handle, channel, uint64_t{0}, [](const ChannelCall& c) { return triggerOf(c).getTriggerKinds(); });
}

extern "C" KORVEX_EXPORT uint64_t korvex_hw_oscilloscope_channel_trigger_get_kinds_ex(korvex_hw_handle handle,
                                                                                      uint16_t channel,
                                                                                      uint32_t measure_mode) {
  return withChannel(handle, channel, uint64_t{0}, [&](const ChannelCall& c) {
    const uint64_t kinds = c.channel.getTriggerKindsEx(measureModeIndex(measure_mode));
    if (kinds == 0) fail(KORVEX_HW_STATUS_NOT_SUPPORTED);
    return kinds;
  });
}

extern "C" KORVEX_EXPORT uint64_t korvex_hw_oscilloscope_channel_trigger_get_kind(korvex_hw_handle handle,
                                                                                  uint16_t channel) {
  return withChannel(handle, channel, uint64_t{0},
                     [](const ChannelCall& c) { return uint64_t{maskOf(triggerOf(c).getTriggerKind())}; });
}

extern "C" KORVEX_EXPORT uint64_t korvex_hw_oscilloscope_channel_trigger_set_kind(korvex_hw_handle handle,
                                                                                  uint16_t channel, uint64_t kind) {
  return withChannel(handle, channel, uint64_t{0}, [&](const ChannelCall& c) {
    OscilloscopeChannel& ch = triggerOf(c);
    const int32_t wanted = singleBitIndex(kind, kHighestTriggerKindIndex);
    if (wanted >= 0) ch.setTriggerKind(wanted);
    if (wanted < 0 || ch.getTriggerKind() != wanted) setLastStatus(KORVEX_HW_STATUS_INVALID_VALUE);
    return uint64_t{maskOf(ch.getTriggerKind())};
  });
}

extern "C" KORVEX_EXPORT uint32_t korvex_hw_oscilloscope_channel_trigger_get_conditions(korvex_hw_handle handle,
                                                                                        uint16_t channel) {
  return withChannel(handle, channel, 0u, [](const ChannelCall& c) { return triggerOf(c).getTriggerConditions(); });
}

extern "C" KORVEX_EXPORT uint32_t korvex_hw_oscilloscope_channel_trigger_get_conditions_ex(korvex_hw_handle handle,
                                                                                           uint16_t channel,
                                                                                           uint32_t measure_mode,
                                                                                           uint64_t kind) {
  return withChannel(handle, channel, 0u, [&](const ChannelCall& c) {
    const int32_t mode = measureModeIndex(measure_mode);
    const int32_t kindIndex = requireSingleBit(kind, kHighestTriggerKindIndex);
    if ((c.channel.getTriggerKindsEx(mode) & kind) == 0) fail(KORVEX_HW_STATUS_NOT_SUPPORTED);
    return c.channel.getTriggerConditionsEx(mode, kindIndex);
  });
}

extern "C" KORVEX_EXPORT uint32_t korvex_hw_oscilloscope_channel_trigger_get_condition(korvex_hw_handle handle,
                                                                                       uint16_t channel) {
  return withChannel(handle, channel, 0u,
                     [](const ChannelCall& c) { return maskOf(conditionOf(c).getTriggerCondition()); });
}

extern "C" KORVEX_EXPORT uint32_t korvex_hw_oscilloscope_channel_trigger_set_condition(korvex_hw_handle handle,
                                                                                       uint16_t channel,
                                                                                       uint32_t condition) {
  return withChannel(handle, channel, 0u, [&](const ChannelCall& c) {
    OscilloscopeChannel& ch = conditionOf(c);
    const int32_t wanted = singleBitIndex(condition, kHighestTriggerConditionIndex);
    if (wanted >= 0) ch.setTriggerCondition(wanted);
    if (wanted < 0 || ch.getTriggerCondition() != wanted) setLastStatus(KORVEX_HW_STATUS_INVALID_VALUE);
    return maskOf(ch.getTriggerCondition());
  });
}

extern "C" KORVEX_EXPORT uint32_t korvex_hw_oscilloscope_channel_trigger_get_level_modes(korvex_hw_handle handle,
                                                                                         uint16_t channel) {
  return withChannel(handle, channel, 0u, [](const ChannelCall& c) { return triggerOf(c).getTriggerLevelModes(); });
}

extern "C" KORVEX_EXPORT uint32_t korvex_hw_oscilloscope_channel_trigger_get_level_mode(korvex_hw_handle handle,
                                                                                        uint16_t channel) {
  return withChannel(handle, channel, 0u,
                     [](const ChannelCall& c) { return maskOf(triggerOf(c).getTriggerLevelMode()); });
}

extern "C" KORVEX_EXPORT uint32_t korvex_hw_oscilloscope_channel_trigger_set_level_mode(korvex_hw_handle handle,
                                                                                        uint16_t channel,
                                                                                        uint32_t level_mode) {
  return withChannel(handle, channel, 0u, [&](const ChannelCall& c) {
    OscilloscopeChannel& ch = triggerOf(c);
    const int32_t wanted = singleBitIndex(level_mode, kHighestTriggerLevelModeIndex);
    if (wanted >= 0 && wanted != ch.getTriggerLevelMode()) ch.setTriggerLevelMode(wanted);
    if (wanted < 0 || ch.getTriggerLevelMode() != wanted) setLastStatus(KORVEX_HW_STATUS_INVALID_VALUE);
    return maskOf(ch.getTriggerLevelMode());
  });
}

extern "C" KORVEX_EXPORT uint32_t korvex_hw_oscilloscope_channel_trigger_get_level_count(korvex_hw_handle handle,
                                                                                         uint16_t channel) {
  return withChannel(handle, channel, 0u, [](const ChannelCall& c) { return triggerOf(c).getTriggerLevelCount(); });
}

extern "C" KORVEX_EXPORT double korvex_hw_oscilloscope_channel_trigger_get_level(korvex_hw_handle handle,
                                                                                 uint16_t channel, uint32_t index) {
  return withChannel(handle, channel, 0.0, [&](const ChannelCall& c) {
    return triggerValueOf(c, index, &OscilloscopeChannel::getTriggerLevelCount).getTriggerLevel(index);
  });
}

extern "C" KORVEX_EXPORT double korvex_hw_oscilloscope_channel_trigger_set_level(korvex_hw_handle handle,
                                                                                 uint16_t channel, uint32_t index,
                                                                                 double level) {
  return withChannel(handle, channel, 0.0, [&](const ChannelCall& c) {
    OscilloscopeChannel& ch = triggerValueOf(c, index, &OscilloscopeChannel::getTriggerLevelCount);
    if (refusedNaN(level)) return ch.getTriggerLevel(index);
    if (!isSameValue(level, ch.getTriggerLevel(index))) {
      const double minimum = ch.getTriggerLevelMin();
      const double maximum = ch.getTriggerLevelMax();
      ch.setTriggerLevel(index, level);
      reportValueAdjustment(ch.getTriggerLevel(index), level, minimum, maximum);
    }
    return ch.getTriggerLevel(index);
  });
}

extern "C" KORVEX_EXPORT uint32_t korvex_hw_oscilloscope_channel_trigger_get_hysteresis_count(korvex_hw_handle handle,
                                                                                              uint16_t channel) {
  return withChannel(handle, channel, 0u,
                     [](const ChannelCall& c) { return triggerOf(c).getTriggerHysteresisCount(); });
}

extern "C" KORVEX_EXPORT double korvex_hw_oscilloscope_channel_trigger_get_hysteresis(korvex_hw_handle handle,
                                                                                      uint16_t channel,
                                                                                      uint32_t index) {
  return withChannel(handle, channel, 0.0, [&](const ChannelCall& c) {
    return triggerValueOf(c, index, &OscilloscopeChannel::getTriggerHysteresisCount).getTriggerHysteresis(index);
  });
}

extern "C" KORVEX_EXPORT double korvex_hw_oscilloscope_channel_trigger_set_hysteresis(korvex_hw_handle handle,
                                                                                      uint16_t channel, uint32_t index,
                                                                                      double hysteresis) {
  return withChannel(handle, channel, 0.0, [&](const ChannelCall& c) {
    OscilloscopeChannel& ch = triggerValueOf(c, index, &OscilloscopeChannel::getTriggerHysteresisCount);
    if (refusedNaN(hysteresis)) return ch.getTriggerHysteresis(index);
    if (!isSameValue(hysteresis, ch.getTriggerHysteresis(index))) {
      ch.setTriggerHysteresis(index, hysteresis);
      // Hysteresis values are fractions of the range: only 0 to 1 exist.
      if (!isSameValue(ch.getTriggerHysteresis(index), hysteresis)) setLastStatus(KORVEX_HW_STATUS_VALUE_CLIPPED);
    }
    return ch.getTriggerHysteresis(index);
  });
}

extern "C" KORVEX_EXPORT uint32_t korvex_hw_oscilloscope_channel_trigger_get_time_count(korvex_hw_handle handle,
                                                                                        uint16_t channel) {
  return withChannel(handle, channel, 0u, [](const ChannelCall& c) { return triggerOf(c).getTriggerTimeCount(); });
}

extern "C" KORVEX_EXPORT double korvex_hw_oscilloscope_channel_trigger_get_time(korvex_hw_handle handle,
                                                                                uint16_t channel, uint32_t index) {
  return withChannel(handle, channel, 0.0, [&](const ChannelCall& c) {
    return triggerValueOf(c, index, &OscilloscopeChannel::getTriggerTimeCount).getTriggerTime(index);
  });
}

extern "C" KORVEX_EXPORT double korvex_hw_oscilloscope_channel_trigger_set_time(korvex_hw_handle handle,
                                                                                uint16_t channel, uint32_t index,
                                                                                double time) {
  return withChannel(handle, channel, 0.0, [&](const ChannelCall& c) {
    OscilloscopeChannel& ch = triggerValueOf(c, index, &OscilloscopeChannel::getTriggerTimeCount);
    if (acceptTime(time)) {
      ch.setTriggerTime(index, time);
      reportTimeAdjustment(ch.getTriggerTime(index), time);
    }
    return ch.getTriggerTime(index);
  });
}

extern "C" KORVEX_EXPORT double korvex_hw_oscilloscope_channel_trigger_verify_time(korvex_hw_handle handle,
                                                                                   uint16_t channel, uint32_t index,
                                                                                   double time) {
  return withChannel(handle, channel, 0.0, [&](const ChannelCall& c) {
    OscilloscopeChannel& ch = triggerValueOf(c, index, &OscilloscopeChannel::getTriggerTimeCount);
    if (!acceptTime(time)) return ch.getTriggerTime(index);
    const double verified = ch.verifyTriggerTime(index, time);
    reportTimeAdjustment(verified, time);
    return verified;
  });
}

extern "C" KORVEX_EXPORT double korvex_hw_oscilloscope_channel_trigger_verify_time_ex(
    korvex_hw_handle handle, uint16_t channel, uint32_t index, double time, uint32_t measure_mode, double sample_rate,
    uint64_t kind, uint32_t condition) {
  return withChannel(handle, channel, 0.0, [&](const ChannelCall& c) {
    OscilloscopeChannel& ch = c.channel;
    const int32_t mode = measureModeIndex(measure_mode);
    const int32_t kindIndex = requireSingleBit(kind, kHighestTriggerKindIndex);
    const int32_t conditionIndex = requireSingleBit(condition, kHighestTriggerConditionIndex);
    const uint32_t count = ch.getTriggerTimeCountEx(mode, kindIndex, conditionIndex);
    if (count == 0) fail(KORVEX_HW_STATUS_NOT_SUPPORTED);
    if (index >= count) fail(KORVEX_HW_STATUS_INVALID_INDEX);
    if (!acceptTime(time)) return ch.getTriggerTime(index);
    const double verified = ch.verifyTriggerTimeEx(index, time, mode, sample_rate, kindIndex, conditionIndex);
    reportTimeAdjustment(verified, time);
    return verified;
  });
}
