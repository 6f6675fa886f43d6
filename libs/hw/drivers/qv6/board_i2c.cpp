#include "drivers/qv6/board_i2c.h"

#include <algorithm>

#include "usb/abstract_fx.h"

namespace korvex::hw {

uint32_t readBoardRegister(AbstractFX& controller, uint8_t bus, uint8_t reg, size_t bytes) {
  uint8_t value[4] = {};
  bytes = std::min<size_t>(bytes, sizeof value);
  controller.i2cWriteRead(bus, &reg, 1, value, bytes);
  uint32_t word = 0;
  for (size_t i = 0; i < bytes; ++i) word |= uint32_t{value[i]} << (8 * i);
  return word;
}

}  // namespace korvex::hw
