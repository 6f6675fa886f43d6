// SPDX-License-Identifier: GPL-3.0-or-later
// The combination interface of a QV6-family instrument: the main controller
// at I2C 0x34 carries the two connector lines and the link control bits in
// its register 0x16, their directions in register 0x18. Bus errors are
// swallowed: reads answer false, writes leave their cache. The combiner and the device list's
// event thread (a combination going away) both drive the lines, so each call holds a lock.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include "hardware/combi_detect.h"

namespace korvex::hw {

class AbstractFX;

class CombiDetectCMIQV6 final : public AbstractCombiDetect {
 public:
  // Makes the link control lines outputs and the sense lines inputs.
  explicit CombiDetectCMIQV6(std::shared_ptr<AbstractFX> controller);

  bool getState() override;
  bool getLine(uint8_t line) override;
  void setEnabled(bool enabled) override;
  void setLine(uint8_t line, bool level) override;

  // Index 0 or 1: bit 0x2000 or 0x1000 of register 0x16, cleared when on.
  void setLinkControl(uint8_t index, bool on);
  // Bit 0x800 of register 0x16, cleared for the set role.
  void setLinkOutput(bool role);
  // Bit 0x80 or 0x40 of register 0x16 as read now; false for another index or a bus error.
  // Interface of this area; no caller in the program yet.
  bool readInputBit(uint8_t index);
  // Bit 0x2000 or 0x1000 of the cached register 0x16; false for another index.
  // Interface of this area; no caller in the program yet.
  bool isOutputBitHigh(uint8_t index) const;

  uint16_t getLineWord() const;
  uint16_t getDirectionWord() const;

 private:
  void writeLines(uint16_t value);
  void writeDirections(uint16_t value);

  std::shared_ptr<AbstractFX> controller_;
  mutable std::mutex lock_;
  uint16_t lines_ = 0;       // register 0x16
  uint16_t directions_ = 0;  // register 0x18, bit set = output
};

}  // namespace korvex::hw
