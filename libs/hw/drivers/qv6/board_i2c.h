// SPDX-License-Identifier: GPL-3.0-or-later
// Register reads of the I2C devices on an FX3 instrument's board: the
// register number is written, then the value read.
#pragma once

#include <cstddef>
#include <cstdint>

namespace korvex::hw {

class AbstractFX;

// 1 to 4 bytes, little-endian; throws what the I2C transfers throw.
uint32_t readBoardRegister(AbstractFX& controller, uint8_t bus, uint8_t reg, size_t bytes);

}  // namespace korvex::hw
