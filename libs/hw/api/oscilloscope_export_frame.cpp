#include "api/oscilloscope_export_frame.h"

#include "devicemodel/oscilloscope_channel.h"

namespace korvex::hw::scope_api {

uint32_t maskOf(int32_t index) { return static_cast<uint32_t>(indexBit(index, 32)); }

int32_t measureModeIndex(uint32_t mask) { return requireSingleBit(mask, kMeasureModeBlock); }

int32_t supportedMeasureModeIndex(const Oscilloscope& scope, uint32_t mask) {
  const int32_t index = measureModeIndex(mask);
  if ((scope.getMeasureModes() & mask) == 0) fail(KORVEX_HW_STATUS_INVALID_VALUE);
  return index;
}

ChannelEnables channelEnablesFrom(const bool* flags, uint16_t count, uint16_t channelCount) {
  ChannelEnables enables(channelCount, false);
  if (flags == nullptr) return enables;
  const auto* bytes = reinterpret_cast<const uint8_t*>(flags);
  const uint16_t n = std::min(count, channelCount);
  for (uint16_t i = 0; i < n; ++i) enables[i] = bytes[i] != 0;
  return enables;
}

bool hasProbelink(const Oscilloscope& scope) {
  for (uint16_t n = 0; n < scope.getChannelCount(); ++n) {
    if (scope.getChannel(n)->hasProbelink()) return true;
  }
  return false;
}

}  // namespace korvex::hw::scope_api
