#include "hardware/combi_detect_cmi_qv5.h"

#include <exception>

#include "usb/abstract_fx.h"

namespace korvex::hw {

namespace {

constexpr uint16_t kExpanderBus = 0x27;
constexpr uint8_t kOutputRegister = 2;

}  // namespace

CombiDetectCMIQV5::CombiDetectCMIQV5(std::shared_ptr<AbstractFX> controller) : controller_(std::move(controller)) {}

void CombiDetectCMIQV5::setIndexedBit(uint8_t index, bool clear) {
  if (index > 2) return;
  changeBit(static_cast<uint16_t>(8u << index), clear);
}

void CombiDetectCMIQV5::changeBit(uint16_t bit, bool clear) {
  output_ = static_cast<uint16_t>(clear ? output_ & ~bit : output_ | bit);
  if (writtenKnown_ && written_ == output_) return;
  try {
    const uint8_t bytes[3] = {kOutputRegister, static_cast<uint8_t>(output_), static_cast<uint8_t>(output_ >> 8)};
    controller_->i2cWrite(kExpanderBus, bytes, sizeof bytes, true);
    written_ = output_;
    writtenKnown_ = true;
  } catch (const std::exception&) {
    // The link is optional equipment: a missing expander must not stop a measurement.
    writtenKnown_ = false;
  }
}

}  // namespace korvex::hw
