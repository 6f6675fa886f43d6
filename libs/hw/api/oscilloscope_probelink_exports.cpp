// SPDX-License-Identifier: GPL-3.0-or-later
// Probelink: a test measurement that reports per channel how its probe is
// connected.
#include "api/oscilloscope_export_frame.h"

using namespace korvex::hw;
using namespace korvex::hw::scope_api;

namespace {

void requireProbelink(const Oscilloscope& scope) {
  if (!hasProbelink(scope)) fail(KORVEX_HW_STATUS_NOT_SUPPORTED);
}

// Only the two codes the instruments define pass; anything else reads as 0.
uint8_t probelinkCode(uint8_t reported) { return reported == 1 || reported == 2 ? reported : 0; }

}  // namespace

extern "C" KORVEX_EXPORT bool korvex_hw_oscilloscope_has_probelink(korvex_hw_handle handle) {
  return withScope(handle, false, [](Oscilloscope& s) { return hasProbelink(s); });
}

extern "C" KORVEX_EXPORT bool korvex_hw_oscilloscope_start_probelink(korvex_hw_handle handle) {
  return withScope(handle, false, [](Oscilloscope& s) {
    requireProbelink(s);
    s.startProbelink();
    return true;
  });
}

extern "C" KORVEX_EXPORT bool korvex_hw_oscilloscope_start_probelink_ex(korvex_hw_handle handle,
                                                                        const bool* channel_enabled,
                                                                        uint16_t channel_count) {
  return withScope(handle, false, [&](Oscilloscope& s) {
    requireProbelink(s);
    if (channel_enabled == nullptr || channel_count == 0) fail(KORVEX_HW_STATUS_INVALID_VALUE);
    s.startProbelinkEx(channelEnablesFrom(channel_enabled, channel_count, s.getChannelCount()));
    return true;
  });
}

extern "C" KORVEX_EXPORT bool korvex_hw_oscilloscope_is_probelink_completed(korvex_hw_handle handle) {
  return withScope(handle, false, [](Oscilloscope& s) {
    requireProbelink(s);
    return s.isProbelinkCompleted();
  });
}

extern "C" KORVEX_EXPORT uint16_t korvex_hw_oscilloscope_get_probelink_data(korvex_hw_handle handle, uint8_t* buffer,
                                                                            uint16_t channel_count) {
  return withScope(handle, uint16_t{0}, [&](Oscilloscope& s) {
    requireProbelink(s);
    if (buffer == nullptr || channel_count == 0) fail(KORVEX_HW_STATUS_INVALID_VALUE);
    const auto results = s.getProbelinkData();
    if (!results || results->empty()) fail(KORVEX_HW_STATUS_UNSUCCESSFUL);
    const auto n = static_cast<uint16_t>(std::min<size_t>(channel_count, results->size()));
    for (uint16_t i = 0; i < n; ++i) buffer[i] = probelinkCode((*results)[i]);
    return n;
  });
}
