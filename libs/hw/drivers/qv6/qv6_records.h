// SPDX-License-Identifier: GPL-3.0-or-later
// Command blocks of the QV6 family: several unpadded records sent to the
// controller's command endpoint at once.
#pragma once

#include <cstdint>
#include <vector>

namespace korvex::hw {

class AbstractFX;

struct AdcWrite {
  uint8_t reg;
  uint16_t value;
};

struct SynthesizerWrite {
  uint16_t address;
  uint8_t value;
};

class QV6CommandBlock {
 public:
  // One instrument register byte: 0x77, address, 1, 0, value.
  QV6CommandBlock& registerWrite(uint8_t address, uint8_t value);
  // Several bytes from address on: 0x77, address, count, flags, the bytes.
  QV6CommandBlock& registerWrite(uint8_t address, const std::vector<uint8_t>& data, uint8_t flags);
  // One clock-synthesizer register: 0x70, 0x0A, 3, 5, 1, address high, low, value.
  QV6CommandBlock& synthesizerWrite(SynthesizerWrite write);
  // One ADC register: 0x70, 0x05, 3, 5, 2, register, value high, low.
  QV6CommandBlock& adcWrite(AdcWrite write);

  // Throws std::runtime_error when the controller does not take the block.
  void send(AbstractFX& controller) const;
  const std::vector<uint8_t>& bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};

}  // namespace korvex::hw
