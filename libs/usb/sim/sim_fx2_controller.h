// SPDX-License-Identifier: GPL-3.0-or-later
// The FX2 firmware's command protocol, over a register file, an I2C bus with
// the EEPROM at 0x51, channel rings for block reads and an event pipe on 0x88.
#pragma once

#include "sim_controller.h"

namespace korvex::usb::sim {

class SimFx2Controller final : public SimController {
 public:
  explicit SimFx2Controller(std::array<uint16_t, 4> version);

  void written(SimDevice& device, uint8_t endpoint, const uint8_t* data, size_t length) override;

 private:
  enum class Phase { None, Eeprom, Download, Waveform };

  void command(SimDevice& device, const std::vector<uint8_t>& block);
  void dataPhase(SimDevice& device, Phase phase, const uint8_t* data, size_t length);
  void reply(SimDevice& device, uint8_t code, uint8_t status, std::vector<uint8_t> tail = {});
  void i2cCommand(SimDevice& device, const std::vector<uint8_t>& block, uint8_t status);
  std::vector<uint8_t> groupStatuses(const std::vector<uint8_t>& block);
  void readBlock(SimDevice& device, const std::vector<uint8_t>& block);
  void startPhase(Phase phase, uint8_t code, uint32_t address, uint32_t length);

  Phase phase_ = Phase::None;
  uint8_t phaseCode_ = 0;
  uint32_t phaseAddress_ = 0;
  uint32_t phaseRemaining_ = 0;
  uint8_t i2cSpeed_ = 1;
  bool eventPipe_ = false;
};

}  // namespace korvex::usb::sim
