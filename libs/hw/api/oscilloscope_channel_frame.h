// SPDX-License-Identifier: GPL-3.0-or-later
// The frame of the channel exports: the oscilloscope behind a handle and one
// of its channels by index. The conversions they share with the other
// oscilloscope exports (one-bit masks, channel flag arrays, the report of an
// adjusted value) come from the oscilloscope frame.
#pragma once

#include <cstdint>

#include "api/oscilloscope_export_frame.h"
#include "devicemodel/oscilloscope_channel.h"

namespace korvex::hw {

// The oscilloscope, and with it the channel, stays alive for the call.
struct ChannelCall {
  Resolved<Oscilloscope> resolved;
  OscilloscopeChannel& channel;

  Oscilloscope& scope() const { return *resolved.object; }
};

// INVALID_HANDLE for anything but an oscilloscope, INVALID_CHANNEL for an
// index at or above its channel count.
ChannelCall resolveChannel(uint32_t handle, uint16_t channel);

template <typename Result, typename Work>
Result withChannel(uint32_t handle, uint16_t channel, Result neutral, Work&& work) {
  return guarded(neutral, [&] { return work(resolveChannel(handle, channel)); });
}

constexpr int32_t kHighestCouplingIndex = 4;
constexpr int32_t kHighestTriggerKindIndex = 14;
constexpr int32_t kHighestTriggerConditionIndex = 4;
constexpr int32_t kHighestTriggerLevelModeIndex = 1;

}  // namespace korvex::hw
