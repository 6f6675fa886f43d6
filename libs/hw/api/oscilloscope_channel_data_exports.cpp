// SPDX-License-Identifier: GPL-3.0-or-later
// What the data reads of an oscilloscope channel mean: the value range of
// the last started measurement and the hardware's raw sample format.
#include "api/oscilloscope_channel_frame.h"

using namespace korvex::hw;

extern "C" KORVEX_EXPORT double korvex_hw_oscilloscope_channel_get_data_value_min(korvex_hw_handle handle,
                                                                                  uint16_t channel) {
  return withChannel(handle, channel, 0.0, [](const ChannelCall& c) { return c.channel.getDataValueMin(); });
}

extern "C" KORVEX_EXPORT double korvex_hw_oscilloscope_channel_get_data_value_max(korvex_hw_handle handle,
                                                                                  uint16_t channel) {
  return withChannel(handle, channel, 0.0, [](const ChannelCall& c) { return c.channel.getDataValueMax(); });
}

extern "C" KORVEX_EXPORT void korvex_hw_oscilloscope_channel_get_data_value_range(korvex_hw_handle handle,
                                                                                  uint16_t channel, double* min,
                                                                                  double* max) {
  withChannel(handle, channel, 0, [&](const ChannelCall& c) {
    if (min != nullptr) *min = c.channel.getDataValueMin();
    if (max != nullptr) *max = c.channel.getDataValueMax();
    return 0;
  });
}

extern "C" KORVEX_EXPORT int64_t korvex_hw_oscilloscope_channel_get_data_raw_value_min(korvex_hw_handle handle,
                                                                                       uint16_t channel) {
  return withChannel(handle, channel, int64_t{0}, [](const ChannelCall& c) { return c.channel.getDataRawValueMin(); });
}

// The hardware keeps raw values as signed 64-bit numbers; the zero and the
// maximum go out with their bits unchanged, so uint64 samples keep theirs.
extern "C" KORVEX_EXPORT uint64_t korvex_hw_oscilloscope_channel_get_data_raw_value_zero(korvex_hw_handle handle,
                                                                                         uint16_t channel) {
  return withChannel(handle, channel, uint64_t{0},
                     [](const ChannelCall& c) { return static_cast<uint64_t>(c.channel.getDataRawValueZero()); });
}

extern "C" KORVEX_EXPORT uint64_t korvex_hw_oscilloscope_channel_get_data_raw_value_max(korvex_hw_handle handle,
                                                                                        uint16_t channel) {
  return withChannel(handle, channel, uint64_t{0},
                     [](const ChannelCall& c) { return static_cast<uint64_t>(c.channel.getDataRawValueMax()); });
}

extern "C" KORVEX_EXPORT void korvex_hw_oscilloscope_channel_get_data_raw_value_range(korvex_hw_handle handle,
                                                                                      uint16_t channel, int64_t* min,
                                                                                      uint64_t* zero, uint64_t* max) {
  withChannel(handle, channel, 0, [&](const ChannelCall& c) {
    if (min != nullptr) *min = c.channel.getDataRawValueMin();
    if (zero != nullptr) *zero = static_cast<uint64_t>(c.channel.getDataRawValueZero());
    if (max != nullptr) *max = static_cast<uint64_t>(c.channel.getDataRawValueMax());
    return 0;
  });
}

extern "C" KORVEX_EXPORT bool korvex_hw_oscilloscope_channel_is_range_max_reachable(korvex_hw_handle handle,
                                                                                    uint16_t channel) {
  return withChannel(handle, channel, false, [](const ChannelCall& c) { return c.channel.isRangeMaxReachable(); });
}

extern "C" KORVEX_EXPORT uint32_t korvex_hw_oscilloscope_channel_get_data_raw_type(korvex_hw_handle handle,
                                                                                   uint16_t channel) {
  return withChannel(handle, channel, 0u, [](const ChannelCall& c) {
    const auto ordinal = static_cast<uint32_t>(c.channel.getDataRawType());
    return ordinal >= 1 && ordinal <= 10 ? 1u << (ordinal - 1) : 0u;
  });
}
