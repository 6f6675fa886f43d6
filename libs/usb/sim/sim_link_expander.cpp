/*
 * Resolves the two connector lines and lays their levels over the stored pin word. Each line is
 * settled first from its own direction and latch bits, then from the same bits at the far end of
 * its cable. The peer is asked what it drives, not what its pins read, so two cabled controllers
 * cannot recurse into each other.
 */
#include "sim_link_expander.h"

#include "little_endian.h"
#include "sim_controller.h"

namespace korvex::usb::sim {

namespace {

uint16_t word(const SimI2cDevice& device, uint8_t reg) {
  if (device.memory.size() < size_t{reg} + 2) return 0;
  return readLe16(device.memory.data() + reg);
}

std::optional<bool> drivenLevel(const SimLinkExpander& expander, const SimI2cDevice& device, uint8_t line) {
  const uint16_t bit = expander.lineBits[line];
  const bool directionBit = (word(device, expander.directionRegister) & bit) != 0;
  // A zeroed QV5 expander drives both lines low, because a clear direction bit means output there;
  // a zeroed QV6 one releases both.
  if (directionBit != expander.directionSetIsOutput) return std::nullopt;
  return (word(device, expander.latchRegister) & bit) != 0;
}

}  // namespace

SimLinkExpander qv5LinkExpander() { return {0, 2, 6, false, {0x100, 0x200}}; }

SimLinkExpander qv6LinkExpander() { return {0x16, 0x16, 0x18, true, {0x20, 0x10}}; }

std::optional<bool> linkDrivenLevel(const SimController& controller, uint8_t line) {
  if (!controller.linkExpander || line > 1) return std::nullopt;
  const auto device = controller.i2c.find(controller.linkExpander->first);
  if (device == controller.i2c.end()) return std::nullopt;
  return drivenLevel(controller.linkExpander->second, device->second, line);
}

uint16_t linkPinWord(const SimController& controller, const SimLinkExpander& expander, const SimI2cDevice& device) {
  uint16_t pins = word(device, expander.pinRegister);
  for (uint8_t line = 0; line < 2; ++line) {
    std::optional<bool> level = drivenLevel(expander, device, line);
    if (!level) {
      // The cable end holds its peer weakly, so a destroyed peer fails to lock and the line reads
      // low.
      const auto peer = controller.cable[line].peer.lock();
      level = peer ? linkDrivenLevel(*peer, controller.cable[line].peerLine) : std::nullopt;
    }
    const uint16_t bit = expander.lineBits[line];
    pins = static_cast<uint16_t>(level.value_or(false) ? pins | bit : pins & ~bit);
  }
  return pins;
}

}  // namespace korvex::usb::sim
