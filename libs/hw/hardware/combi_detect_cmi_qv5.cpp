/*
 * Drives the port expander through two cached words, configuration and output, so a single bit can
 * change without reading the device first. Public methods take mutex_ and then call the write
 * helpers, which skip unchanged values and swallow bus errors. Line levels and input bits are read
 * from the bus, while the enabled state comes from the cached output word.
 */
#include "hardware/combi_detect_cmi_qv5.h"

#include <exception>

#include "usb/abstract_fx.h"

namespace korvex::hw {

namespace {

constexpr uint16_t kExpanderBus = 0x27;
constexpr uint8_t kInputRegister = 0;
constexpr uint8_t kOutputRegister = 2;
constexpr uint8_t kPolarityRegister = 4;
constexpr uint8_t kConfigurationRegister = 6;
constexpr uint16_t kLineBits[2] = {0x100, 0x200};
constexpr uint16_t kInputBits[2] = {0x400, 0x800};
constexpr uint16_t kControlBits = 0x84;

}  // namespace

CombiDetectCMIQV5::CombiDetectCMIQV5(std::shared_ptr<AbstractFX> controller) : controller_(std::move(controller)) {
  const std::lock_guard lock(mutex_);
  // These two reads and the polarity write are not caught, so an unreachable expander ends
  // construction; failures of the two writes after them are swallowed.
  configuration_ = controller_->i2cReadRegister16(kExpanderBus, kConfigurationRegister);
  output_ = controller_->i2cReadRegister16(kExpanderBus, kOutputRegister);
  controller_->i2cWrite3(kExpanderBus, kPolarityRegister, 0);
  writeConfiguration(static_cast<uint16_t>((configuration_ & 0xFF01) | 0x0C00));
  writeOutput(0x0042);
}

void CombiDetectCMIQV5::writeOutput(uint16_t value) {
  if (value == output_) return;
  try {
    controller_->i2cWrite3(kExpanderBus, kOutputRegister, value);
    // Stored after the write succeeded: a failed value stays different from the cache, so the next
    // request for it goes to the bus again.
    output_ = value;
  } catch (const std::exception&) {
    // The link is optional equipment: a missing expander must not stop a measurement.
  }
}

void CombiDetectCMIQV5::writeConfiguration(uint16_t value) {
  if (value == configuration_) return;
  try {
    controller_->i2cWrite3(kExpanderBus, kConfigurationRegister, value);
    configuration_ = value;
  } catch (const std::exception&) {
  }
}

void CombiDetectCMIQV5::setOutputBit(uint16_t bit, bool set) {
  const std::lock_guard lock(mutex_);
  writeOutput(withBit(output_, bit, set));
}

bool CombiDetectCMIQV5::isOutputBitHigh(uint8_t index) const {
  const std::lock_guard lock(mutex_);
  return index <= 2 && (output_ & (8u << index)) != 0;
}

uint16_t CombiDetectCMIQV5::getOutputWord() const {
  const std::lock_guard lock(mutex_);
  return output_;
}

uint16_t CombiDetectCMIQV5::getConfigurationWord() const {
  const std::lock_guard lock(mutex_);
  return configuration_;
}

bool CombiDetectCMIQV5::getState() {
  const std::lock_guard lock(mutex_);
  // Both bits of 0x84 must be set; one alone reads as disabled.
  return (output_ & kControlBits) == kControlBits;
}

bool CombiDetectCMIQV5::getLine(uint8_t line) {
  if (line > 1) return false;
  const std::lock_guard lock(mutex_);
  // Sensing turns the line into an input, so it is no longer driven until setLine clears the
  // configuration bit again.
  writeConfiguration(withBit(configuration_, kLineBits[line], true));
  try {
    return (controller_->i2cReadRegister16(kExpanderBus, kInputRegister) & kLineBits[line]) != 0;
  } catch (const std::exception&) {
    return false;
  }
}

void CombiDetectCMIQV5::setEnabled(bool enabled) {
  const std::lock_guard lock(mutex_);
  if (enabled) {
    writeOutput(output_ | kControlBits);
  } else if ((output_ & kControlBits) != 0) {
    writeOutput(static_cast<uint16_t>(output_ & ~kControlBits));
  }
}

void CombiDetectCMIQV5::setLine(uint8_t line, bool level) {
  if (line > 1) return;
  const std::lock_guard lock(mutex_);
  writeConfiguration(withBit(configuration_, kLineBits[line], false));
  writeOutput(withBit(output_, kLineBits[line], level));
}

void CombiDetectCMIQV5::setIndexedBit(uint8_t index, bool clear) {
  if (index > 2) return;
  // The lock is taken inside setOutputBit; taking it here as well would deadlock, as std::mutex is
  // not recursive.
  setOutputBit(static_cast<uint16_t>(8u << index), !clear);
}

bool CombiDetectCMIQV5::readInputBit(uint8_t index) {
  if (index > 1) return false;
  try {
    return (controller_->i2cReadRegister16(kExpanderBus, kInputRegister) & kInputBits[index]) != 0;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace korvex::hw
