// SPDX-License-Identifier: GPL-3.0-or-later
// What the oscilloscope exports share beyond the common frame: the handle
// resolved to an oscilloscope, single-bit enumeration arguments, channel-enable
// arrays and the report of a value in effect that differs from the request.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "api/export_frame.h"
#include "devicemodel/oscilloscope.h"
#include "hardware/verifiers/capabilities.h"

namespace korvex::hw::scope_api {

// Runs work(oscilloscope) inside the frame; the oscilloscope and the library
// stay alive until it returns.
template <typename Result, typename Work>
Result withScope(uint32_t handle, Result neutral, Work&& work) noexcept {
  return guarded(neutral, [&]() -> Result {
    const auto resolved = resolve<Oscilloscope>(handle);
    return work(*resolved.object);
  });
}

// 1 << index, 0 for an index that has no bit.
uint32_t maskOf(int32_t index);
// A measure-mode argument: one bit at bit 0 or 1, else INVALID_VALUE.
int32_t measureModeIndex(uint32_t mask);
// As measureModeIndex, and the oscilloscope must support the mode.
int32_t supportedMeasureModeIndex(const Oscilloscope& scope, uint32_t mask);

// One flag per channel of the oscilloscope; entries beyond count and all of a
// null array are off. Read as bytes, so any non-zero byte counts as on.
ChannelEnables channelEnablesFrom(const bool* flags, uint16_t count, uint16_t channelCount);

// Copies min(length, list size) entries when out is not null and length is not
// 0; returns the list size.
template <typename T>
uint32_t listOut(const std::vector<T>& list, T* out, uint32_t length) {
  if (out != nullptr && length > 0) std::copy_n(list.begin(), std::min<size_t>(length, list.size()), out);
  return static_cast<uint32_t>(list.size());
}

bool hasProbelink(const Oscilloscope& scope);

}  // namespace korvex::hw::scope_api
