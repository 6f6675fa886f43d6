// SPDX-License-Identifier: GPL-3.0-or-later
// Earthlock grounding of an oscilloscope channel: a switch and a threshold
// that the instrument must accept, and that stay put while a measurement runs.
#include "api/oscilloscope_channel_frame.h"
#include "hardware/verifiers/same_value.h"

namespace korvex::hw {
namespace {

OscilloscopeChannel& earthlockOf(const ChannelCall& c) {
  if (!c.channel.hasEarthlock()) fail(KORVEX_HW_STATUS_NOT_SUPPORTED);
  return c.channel;
}

// The settings go to the instrument at once, which cannot take them during a
// measurement.
bool refusedWhileRunning(const ChannelCall& c) {
  if (!c.scope().isRunning()) return false;
  setLastStatus(KORVEX_HW_STATUS_UNSUCCESSFUL);
  return true;
}

}  // namespace
}  // namespace korvex::hw

using namespace korvex::hw;

extern "C" KORVEX_EXPORT bool korvex_hw_oscilloscope_channel_has_earthlock(korvex_hw_handle handle, uint16_t channel) {
  return withChannel(handle, channel, false, [](const ChannelCall& c) { return c.channel.hasEarthlock(); });
}

extern "C" KORVEX_EXPORT bool korvex_hw_oscilloscope_channel_get_earthlock_enabled(korvex_hw_handle handle,
                                                                                   uint16_t channel) {
  return withChannel(handle, channel, false, [](const ChannelCall& c) { return earthlockOf(c).getEarthlockEnabled(); });
}

extern "C" KORVEX_EXPORT bool korvex_hw_oscilloscope_channel_set_earthlock_enabled(korvex_hw_handle handle,
                                                                                   uint16_t channel, bool enable) {
  return withChannel(handle, channel, false, [&](const ChannelCall& c) {
    OscilloscopeChannel& ch = earthlockOf(c);
    if (refusedWhileRunning(c)) return ch.getEarthlockEnabled();
    if (ch.getEarthlockEnabled() != enable) ch.setEarthlockEnabled(enable);
    if (ch.getEarthlockEnabled() != enable) setLastStatus(KORVEX_HW_STATUS_UNSUCCESSFUL);
    return ch.getEarthlockEnabled();
  });
}

extern "C" KORVEX_EXPORT double korvex_hw_oscilloscope_channel_get_earthlock_threshold(korvex_hw_handle handle,
                                                                                       uint16_t channel) {
  return withChannel(handle, channel, 0.0, [](const ChannelCall& c) { return earthlockOf(c).getEarthlockThreshold(); });
}

extern "C" KORVEX_EXPORT double korvex_hw_oscilloscope_channel_get_earthlock_threshold_min(korvex_hw_handle handle,
                                                                                           uint16_t channel) {
  return withChannel(handle, channel, 0.0,
                     [](const ChannelCall& c) { return earthlockOf(c).getEarthlockThresholdMin(); });
}

extern "C" KORVEX_EXPORT double korvex_hw_oscilloscope_channel_get_earthlock_threshold_max(korvex_hw_handle handle,
                                                                                           uint16_t channel) {
  return withChannel(handle, channel, 0.0,
                     [](const ChannelCall& c) { return earthlockOf(c).getEarthlockThresholdMax(); });
}

extern "C" KORVEX_EXPORT double korvex_hw_oscilloscope_channel_set_earthlock_threshold(korvex_hw_handle handle,
                                                                                       uint16_t channel,
                                                                                       double threshold) {
  return withChannel(handle, channel, 0.0, [&](const ChannelCall& c) {
    OscilloscopeChannel& ch = earthlockOf(c);
    if (refusedWhileRunning(c)) return ch.getEarthlockThreshold();
    if (!(threshold > 0)) {
      setLastStatus(KORVEX_HW_STATUS_INVALID_VALUE);
      return ch.getEarthlockThreshold();
    }
    const double verified = ch.verifyEarthlockThreshold(threshold);
    ch.setEarthlockThreshold(threshold);
    // A threshold the instrument refused is a failure, not an adjustment.
    if (!isSameValue(ch.getEarthlockThreshold(), verified)) {
      setLastStatus(KORVEX_HW_STATUS_UNSUCCESSFUL);
    } else {
      reportValueAdjustment(verified, threshold, ch.getEarthlockThresholdMin(), ch.getEarthlockThresholdMax());
    }
    return ch.getEarthlockThreshold();
  });
}

extern "C" KORVEX_EXPORT double korvex_hw_oscilloscope_channel_verify_earthlock_threshold(korvex_hw_handle handle,
                                                                                          uint16_t channel,
                                                                                          double threshold) {
  return withChannel(handle, channel, 0.0, [&](const ChannelCall& c) {
    OscilloscopeChannel& ch = earthlockOf(c);
    if (!(threshold > 0)) {
      setLastStatus(KORVEX_HW_STATUS_INVALID_VALUE);
      return ch.getEarthlockThreshold();
    }
    const double verified = ch.verifyEarthlockThreshold(threshold);
    reportValueAdjustment(verified, threshold, ch.getEarthlockThresholdMin(), ch.getEarthlockThresholdMax());
    return verified;
  });
}
