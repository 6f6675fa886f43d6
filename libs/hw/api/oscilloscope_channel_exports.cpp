// SPDX-License-Identifier: GPL-3.0-or-later
// The input channels of an opened oscilloscope: availability, enable, auto
// ranging, coupling, range, bandwidth limit and the fixed input properties.
#include <cmath>

#include "api/oscilloscope_channel_frame.h"

namespace korvex::hw {
namespace {

// A request within this distance of a listed range selects that range as is.
constexpr double kRangeTolerance = 1e-9;
// Below this a bandwidth or impedance counts as not known.
constexpr double kTiny = 1e-12;

double reportedIfKnown(double value) {
  if (std::fabs(value) < kTiny) setLastStatus(KORVEX_HW_STATUS_NOT_SUPPORTED);
  return value;
}

}  // namespace
}  // namespace korvex::hw

using namespace korvex::hw;
using namespace korvex::hw::scope_api;

extern "C" KORVEX_EXPORT uint16_t korvex_hw_oscilloscope_get_channel_count(korvex_hw_handle handle) {
  return guarded(uint16_t{0}, [&] { return resolve<Oscilloscope>(handle).object->getChannelCount(); });
}

extern "C" KORVEX_EXPORT bool korvex_hw_oscilloscope_channel_is_available(korvex_hw_handle handle, uint16_t channel) {
  return withChannel(handle, channel, false, [](const ChannelCall& c) { return c.channel.isAvailable(); });
}

extern "C" KORVEX_EXPORT bool korvex_hw_oscilloscope_channel_is_available_ex(korvex_hw_handle handle, uint16_t channel,
                                                                             uint32_t measure_mode, double sample_rate,
                                                                             uint8_t resolution,
                                                                             const bool* channel_enabled,
                                                                             uint16_t channel_count) {
  return withChannel(handle, channel, false, [&](const ChannelCall& c) {
    const int32_t mode = measureModeIndex(measure_mode);
    return c.channel.isAvailableEx(mode, sample_rate, resolution,
                                   channelEnablesFrom(channel_enabled, channel_count, c.scope().getChannelCount()));
  });
}

extern "C" KORVEX_EXPORT bool korvex_hw_oscilloscope_channel_get_enabled(korvex_hw_handle handle, uint16_t channel) {
  return withChannel(handle, channel, false, [](const ChannelCall& c) { return c.channel.isEnabled(); });
}

extern "C" KORVEX_EXPORT bool korvex_hw_oscilloscope_channel_set_enabled(korvex_hw_handle handle, uint16_t channel,
                                                                         bool enable) {
  return withChannel(handle, channel, false, [&](const ChannelCall& c) {
    OscilloscopeChannel& ch = c.channel;
    if (ch.isEnabled() != enable) ch.setEnabled(enable);
    if (ch.isEnabled() != enable) {
      setLastStatus(enable && !ch.canEnable() ? KORVEX_HW_STATUS_NOT_AVAILABLE : KORVEX_HW_STATUS_UNSUCCESSFUL);
    }
    return ch.isEnabled();
  });
}

extern "C" KORVEX_EXPORT bool korvex_hw_oscilloscope_channel_get_auto_ranging(korvex_hw_handle handle,
                                                                              uint16_t channel) {
  return withChannel(handle, channel, false, [](const ChannelCall& c) { return c.channel.getAutoRanging(); });
}

extern "C" KORVEX_EXPORT bool korvex_hw_oscilloscope_channel_set_auto_ranging(korvex_hw_handle handle, uint16_t channel,
                                                                              bool enable) {
  return withChannel(handle, channel, false, [&](const ChannelCall& c) {
    OscilloscopeChannel& ch = c.channel;
    if (ch.getAutoRanging() != enable) ch.setAutoRanging(enable);
    // Only block measurements range themselves.
    if (ch.getAutoRanging() != enable) setLastStatus(KORVEX_HW_STATUS_NOT_SUPPORTED);
    return ch.getAutoRanging();
  });
}

extern "C" KORVEX_EXPORT uint64_t korvex_hw_oscilloscope_channel_get_couplings(korvex_hw_handle handle,
                                                                               uint16_t channel) {
  return withChannel(handle, channel, uint64_t{0}, [](const ChannelCall& c) { return c.channel.getCouplings(); });
}

extern "C" KORVEX_EXPORT uint64_t korvex_hw_oscilloscope_channel_get_coupling(korvex_hw_handle handle,
                                                                              uint16_t channel) {
  return withChannel(handle, channel, uint64_t{0},
                     [](const ChannelCall& c) { return uint64_t{maskOf(c.channel.getCoupling())}; });
}

extern "C" KORVEX_EXPORT uint64_t korvex_hw_oscilloscope_channel_set_coupling(korvex_hw_handle handle, uint16_t channel,
                                                                              uint64_t coupling) {
  return withChannel(handle, channel, uint64_t{0}, [&](const ChannelCall& c) {
    OscilloscopeChannel& ch = c.channel;
    const int32_t wanted = singleBitIndex(coupling, kHighestCouplingIndex);
    if (wanted >= 0) ch.setCoupling(wanted);
    if (wanted < 0 || ch.getCoupling() != wanted) setLastStatus(KORVEX_HW_STATUS_INVALID_VALUE);
    return uint64_t{maskOf(ch.getCoupling())};
  });
}

extern "C" KORVEX_EXPORT double korvex_hw_oscilloscope_channel_get_range(korvex_hw_handle handle, uint16_t channel) {
  return withChannel(handle, channel, 0.0, [](const ChannelCall& c) { return c.channel.getRange(); });
}

extern "C" KORVEX_EXPORT double korvex_hw_oscilloscope_channel_set_range(korvex_hw_handle handle, uint16_t channel,
                                                                         double range) {
  return withChannel(handle, channel, 0.0, [&](const ChannelCall& c) {
    OscilloscopeChannel& ch = c.channel;
    const auto& ranges = ch.getRanges();
    if (ranges.empty()) fail(KORVEX_HW_STATUS_UNSUCCESSFUL);
    if (range > ranges.back()) {
      ch.setRange(ranges.back(), true);
      setLastStatus(KORVEX_HW_STATUS_VALUE_CLIPPED);
    } else if (!(range > 0)) {
      setLastStatus(KORVEX_HW_STATUS_INVALID_VALUE);
    } else {
      double chosen = ranges.back();
      for (const double entry : ranges) {
        if (range - kRangeTolerance <= entry) {
          chosen = entry;
          break;
        }
      }
      if (std::fabs(chosen - range) > kRangeTolerance) setLastStatus(KORVEX_HW_STATUS_VALUE_MODIFIED);
      ch.setRange(chosen, true);
    }
    return ch.getRange();
  });
}

extern "C" KORVEX_EXPORT uint32_t korvex_hw_oscilloscope_channel_get_ranges(korvex_hw_handle handle, uint16_t channel,
                                                                            double* list, uint32_t length) {
  return withChannel(handle, channel, 0u, [&](const ChannelCall& c) {
    const auto& ranges = c.channel.getRanges();
    if (ranges.empty()) fail(KORVEX_HW_STATUS_UNSUCCESSFUL);
    return listOut(ranges, list, length);
  });
}

extern "C" KORVEX_EXPORT uint32_t korvex_hw_oscilloscope_channel_get_ranges_ex(korvex_hw_handle handle,
                                                                               uint16_t channel, uint64_t coupling,
                                                                               double* list, uint32_t length) {
  return withChannel(handle, channel, 0u, [&](const ChannelCall& c) {
    const auto ranges = c.channel.getRangesEx(requireSingleBit(coupling, kHighestCouplingIndex));
    if (ranges.empty()) fail(KORVEX_HW_STATUS_INVALID_VALUE);
    return listOut(ranges, list, length);
  });
}

extern "C" KORVEX_EXPORT uint32_t korvex_hw_oscilloscope_channel_get_bandwidths(korvex_hw_handle handle,
                                                                                uint16_t channel, double* list,
                                                                                uint32_t length) {
  return withChannel(handle, channel, 0u,
                     [&](const ChannelCall& c) { return listOut(c.channel.getBandwidths(), list, length); });
}

extern "C" KORVEX_EXPORT double korvex_hw_oscilloscope_channel_get_bandwidth(korvex_hw_handle handle,
                                                                             uint16_t channel) {
  return withChannel(handle, channel, 0.0,
                     [](const ChannelCall& c) { return reportedIfKnown(c.channel.getBandwidth()); });
}

extern "C" KORVEX_EXPORT double korvex_hw_oscilloscope_channel_set_bandwidth(korvex_hw_handle handle, uint16_t channel,
                                                                             double bandwidth) {
  return withChannel(handle, channel, 0.0, [&](const ChannelCall& c) {
    OscilloscopeChannel& ch = c.channel;
    const auto& limits = ch.getBandwidths();
    if (limits.empty()) fail(KORVEX_HW_STATUS_NOT_SUPPORTED);
    if (!(bandwidth > 0)) {
      setLastStatus(KORVEX_HW_STATUS_INVALID_VALUE);
    } else {
      ch.setBandwidth(bandwidth);
      reportValueAdjustment(ch.getBandwidth(), bandwidth, limits.front(), limits.back());
    }
    return ch.getBandwidth();
  });
}

extern "C" KORVEX_EXPORT double korvex_hw_oscilloscope_channel_get_impedance(korvex_hw_handle handle,
                                                                             uint16_t channel) {
  return withChannel(handle, channel, 0.0,
                     [](const ChannelCall& c) { return reportedIfKnown(c.channel.getImpedance()); });
}

extern "C" KORVEX_EXPORT uint32_t korvex_hw_oscilloscope_channel_get_connector_type(korvex_hw_handle handle,
                                                                                    uint16_t channel) {
  return withChannel(handle, channel, 0u, [](const ChannelCall& c) {
    const int32_t ordinal = c.channel.getConnectorType();
    if (ordinal < 1 || ordinal > 3) fail(KORVEX_HW_STATUS_NOT_SUPPORTED);
    return 1u << (ordinal - 1);
  });
}

extern "C" KORVEX_EXPORT bool korvex_hw_oscilloscope_channel_is_differential(korvex_hw_handle handle,
                                                                             uint16_t channel) {
  return withChannel(handle, channel, false, [](const ChannelCall& c) { return c.channel.isDifferential(); });
}

extern "C" KORVEX_EXPORT bool korvex_hw_oscilloscope_channel_is_isolated(korvex_hw_handle handle, uint16_t channel) {
  return withChannel(handle, channel, false, [](const ChannelCall& c) { return c.channel.isIsolated(); });
}

extern "C" KORVEX_EXPORT bool korvex_hw_oscilloscope_channel_has_probelink(korvex_hw_handle handle, uint16_t channel) {
  return withChannel(handle, channel, false, [](const ChannelCall& c) { return c.channel.hasProbelink(); });
}
