/*
 * Turns setter calls into changes of two cached 16-bit register words, which go out over I2C only
 * when a word really changes. The constructor seeds both caches from the device, then sets the
 * starting directions and levels. getLine and readInputBit ask the bus anew, while getState and
 * isOutputBitHigh answer from the cache. Public methods take the lock themselves, so the private
 * write helpers must be entered with it held and must not take it again.
 */
#include "drivers/qv6/combi_detect_cmi_qv6.h"

#include <stdexcept>

#include "drivers/qv6/board_i2c.h"
#include "usb/abstract_fx.h"

namespace korvex::hw {

namespace {

constexpr uint8_t kBus = 0x34;
constexpr uint8_t kLineRegister = 0x16;
constexpr uint8_t kDirectionRegister = 0x18;
constexpr uint16_t kLineBits[2] = {0x20, 0x10};
constexpr uint16_t kControlBit = 0x08;
constexpr uint16_t kLinkControlBits[2] = {0x2000, 0x1000};
constexpr uint16_t kLinkOutputBit = 0x800;
constexpr uint16_t kInputBits[2] = {0x80, 0x40};

uint16_t withBit(uint16_t word, uint16_t bit, bool set) {
  return static_cast<uint16_t>(set ? word | bit : word & ~bit);
}

}  // namespace

CombiDetectCMIQV6::CombiDetectCMIQV6(std::shared_ptr<AbstractFX> controller) : controller_(std::move(controller)) {
  // Each read has its own try, so one failure leaves the other word usable. A failed read counts
  // as 0, and the writes below then start from that.
  try {
    directions_ = static_cast<uint16_t>(readBoardRegister(*controller_, kBus, kDirectionRegister, 2));
  } catch (const std::exception&) {
    directions_ = 0;
  }
  try {
    lines_ = static_cast<uint16_t>(readBoardRegister(*controller_, kBus, kLineRegister, 2));
  } catch (const std::exception&) {
    lines_ = 0;
  }
  // The mask clears the input bits 0x80 and 0x40, and 0x3808 makes 0x2000, 0x1000, 0x800 and 0x08
  // outputs. From a word of 0 this gives 0x3808.
  writeDirections(static_cast<uint16_t>((directions_ & 0xFF3F) | 0x3808));
  // Clearing 0x3000 switches both link controls on, since they are inverted. Bit 0x08 stays as it
  // was read, so getState reflects the device's earlier state.
  writeLines(static_cast<uint16_t>((lines_ & 0xCFFF) | 0x08C0));
}

// The cache changes only after the transfer succeeded, so after a failed write the next call with
// the same value tries again instead of being skipped as unchanged.
void CombiDetectCMIQV6::writeLines(uint16_t value) {
  if (value == lines_) return;
  try {
    controller_->i2cWrite3(kBus, kLineRegister, value);
    lines_ = value;
  } catch (const std::exception&) {
  }
}

void CombiDetectCMIQV6::writeDirections(uint16_t value) {
  if (value == directions_) return;
  try {
    controller_->i2cWrite3(kBus, kDirectionRegister, value);
    directions_ = value;
  } catch (const std::exception&) {
  }
}

bool CombiDetectCMIQV6::getState() {
  const std::lock_guard guard(lock_);
  return (lines_ & kControlBit) != 0;
}

bool CombiDetectCMIQV6::getLine(uint8_t line) {
  if (line > 1) return false;
  const std::lock_guard guard(lock_);
  // The line is made an input before its bit is raised, and it stays an input until setLine turns
  // it round again.
  writeDirections(withBit(directions_, kLineBits[line], false));
  writeLines(withBit(lines_, kLineBits[line], true));
  try {
    return (readBoardRegister(*controller_, kBus, kLineRegister, 2) & kLineBits[line]) != 0;
  } catch (const std::exception&) {
    return false;
  }
}

void CombiDetectCMIQV6::setEnabled(bool enabled) {
  const std::lock_guard guard(lock_);
  // The bit is inverted: enabling clears 0x08, so getState answers true while the interface is
  // disabled.
  writeLines(withBit(lines_, kControlBit, !enabled));
}

void CombiDetectCMIQV6::setLine(uint8_t line, bool level) {
  if (line > 1) return;
  const std::lock_guard guard(lock_);
  // Once the direction changes, the line drives the level its bit already holds, which is high
  // after a getLine, until the second write sets the wanted one.
  writeDirections(withBit(directions_, kLineBits[line], true));
  writeLines(withBit(lines_, kLineBits[line], level));
}

void CombiDetectCMIQV6::setLinkControl(uint8_t index, bool on) {
  if (index > 1) return;
  const std::lock_guard guard(lock_);
  writeLines(withBit(lines_, kLinkControlBits[index], !on));
}

void CombiDetectCMIQV6::setLinkOutput(bool role) {
  const std::lock_guard guard(lock_);
  writeLines(withBit(lines_, kLinkOutputBit, !role));
}

bool CombiDetectCMIQV6::readInputBit(uint8_t index) {
  if (index > 1) return false;
  const std::lock_guard guard(lock_);
  try {
    return (readBoardRegister(*controller_, kBus, kLineRegister, 2) & kInputBits[index]) != 0;
  } catch (const std::exception&) {
    return false;
  }
}

bool CombiDetectCMIQV6::isOutputBitHigh(uint8_t index) const {
  const std::lock_guard guard(lock_);
  return index <= 1 && (lines_ & kLinkControlBits[index]) != 0;
}

uint16_t CombiDetectCMIQV6::getLineWord() const {
  const std::lock_guard guard(lock_);
  return lines_;
}

uint16_t CombiDetectCMIQV6::getDirectionWord() const {
  const std::lock_guard guard(lock_);
  return directions_;
}

}  // namespace korvex::hw
