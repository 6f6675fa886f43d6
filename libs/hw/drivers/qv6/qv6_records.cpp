/*
 * Collects register, synthesizer and ADC writes as byte records in one buffer, in call order, and
 * sends them as a single command. The append methods return the block itself, so calls can be
 * chained. Sending does not clear the buffer, so a second send repeats all the records.
 */
#include "drivers/qv6/qv6_records.h"

#include <stdexcept>

#include "usb/abstract_fx.h"

namespace korvex::hw {

QV6CommandBlock& QV6CommandBlock::registerWrite(uint8_t address, uint8_t value) {
  bytes_.insert(bytes_.end(), {0x77, address, 0x01, 0x00, value});
  return *this;
}

QV6CommandBlock& QV6CommandBlock::registerWrite(uint8_t address, const std::vector<uint8_t>& data, uint8_t flags) {
  // The count is a single byte, so data may hold at most 255 bytes.
  bytes_.insert(bytes_.end(), {0x77, address, static_cast<uint8_t>(data.size()), flags});
  bytes_.insert(bytes_.end(), data.begin(), data.end());
  return *this;
}

QV6CommandBlock& QV6CommandBlock::synthesizerWrite(SynthesizerWrite write) {
  bytes_.insert(bytes_.end(), {0x70, 0x0A, 0x03, 0x05, 0x01, static_cast<uint8_t>(write.address >> 8),
                               static_cast<uint8_t>(write.address), write.value});
  return *this;
}

QV6CommandBlock& QV6CommandBlock::adcWrite(AdcWrite write) {
  // The value goes high byte first: register 0x0F with 0x0200 ends in 0F 02 00.
  bytes_.insert(bytes_.end(), {0x70, 0x05, 0x03, 0x05, 0x02, write.reg, static_cast<uint8_t>(write.value >> 8),
                               static_cast<uint8_t>(write.value)});
  return *this;
}

void QV6CommandBlock::send(AbstractFX& controller) const {
  if (!controller.sendCommand(bytes_.data(), bytes_.size())) throw std::runtime_error("Command block failed");
}

}  // namespace korvex::hw
