#include "api/oscilloscope_channel_frame.h"

namespace korvex::hw {

ChannelCall resolveChannel(uint32_t handle, uint16_t channel) {
  auto resolved = resolve<Oscilloscope>(handle);
  OscilloscopeChannel* found = resolved.object->getChannel(channel);
  if (found == nullptr) fail(KORVEX_HW_STATUS_INVALID_CHANNEL);
  return {std::move(resolved), *found};
}

int32_t requireSingleBit(uint64_t mask, int32_t highest) {
  const int32_t index = singleBitIndex(mask, highest);
  if (index < 0) fail(KORVEX_HW_STATUS_INVALID_VALUE);
  return index;
}

}  // namespace korvex::hw
