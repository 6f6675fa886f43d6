#include "api/oscilloscope_channel_frame.h"

namespace korvex::hw {

ChannelCall resolveChannel(uint32_t handle, uint16_t channel) {
  auto resolved = resolve<Oscilloscope>(handle);
  OscilloscopeChannel* found = resolved.object->getChannel(channel);
  if (found == nullptr) fail(KORVEX_HW_STATUS_INVALID_CHANNEL);
  return {std::move(resolved), *found};
}

}  // namespace korvex::hw
