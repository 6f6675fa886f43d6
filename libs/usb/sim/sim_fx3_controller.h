// SPDX-License-Identifier: GPL-3.0-or-later
// The FX3 firmware's vendor requests 0xB0 to 0xBE and register blocks on
// endpoint 0x01, over a register file and an I2C bus with the EEPROM at 0x50.
#pragma once

#include "sim_controller.h"
#include "sim_qv6_board.h"

namespace korvex::usb::sim {

class SimFx3Controller final : public SimController {
 public:
  explicit SimFx3Controller(std::array<uint16_t, 4> version);

  std::optional<TransferResult> control(SimDevice& device, const ControlSetup& setup, uint8_t* data) override;
  void written(SimDevice& device, uint8_t endpoint, const uint8_t* data, size_t length) override;
  bool refusesWrite(uint8_t endpoint, const uint8_t* data, size_t length) override;
  std::vector<uint8_t>* space(uint32_t id, bool create) override;

  // The instrument on the controller's board.
  SimQv6Board board;

 private:
  std::optional<TransferResult> answerIn(const ControlSetup& setup, uint8_t* data);
  std::optional<TransferResult> answerOut(const ControlSetup& setup, const uint8_t* data);

  uint32_t downloadRemaining_ = 0;
  uint8_t downloadFlags_ = 0;
  uint32_t i2cClock_ = 100000;
  uint32_t i2cStatus_ = 0;
  bool closed_ = false;
};

}  // namespace korvex::usb::sim
