// SPDX-License-Identifier: GPL-3.0-or-later
// The combination interface of a QV5: a 16-bit I2C port expander whose two
// connector lines (bits 8 and 9) sense and drive a cabled neighbour, and whose
// output word selects the clock, trigger and link lines towards it.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include "hardware/combi_detect.h"

namespace korvex::hw {

class AbstractFX;

class CombiDetectCMIQV5 final : public AbstractCombiDetect {
 public:
  // Reads the configuration and output registers and clears the polarity
  // register; throws when the expander cannot be reached. Then makes bits 1
  // to 7 outputs and bits 10 and 11 inputs, and sets the outputs to 0x0042.
  explicit CombiDetectCMIQV5(std::shared_ptr<AbstractFX> controller);

  bool getState() override;
  bool getLine(uint8_t line) override;
  void setEnabled(bool enabled) override;
  void setLine(uint8_t line, bool level) override;

  // Each clears its bit for true and sets it for false.
  void setClockOutputBit(bool clear) { setOutputBit(0x40, !clear); }
  void setCableOptionBit(bool clear) { setOutputBit(0x02, !clear); }
  void setLinkBit(bool clear) { setOutputBit(0x10, !clear); }
  // Bit 8, 16 or 32 for index 0, 1 or 2; a larger index does nothing.
  void setIndexedBit(uint8_t index, bool clear);
  // Bit 8, 16 or 32 of the cached output word; false for another index.
  // Interface of this area; no caller in the program yet.
  bool isOutputBitHigh(uint8_t index) const;
  // Input bit 0x400 or 0x800 as read now; false for another index or a bus error.
  // Interface of this area; no caller in the program yet.
  bool readInputBit(uint8_t index);

  uint16_t getOutputWord() const;
  uint16_t getConfigurationWord() const;

 private:
  static uint16_t withBit(uint16_t word, uint16_t bit, bool set) {
    return static_cast<uint16_t>(set ? word | bit : word & ~bit);
  }
  void setOutputBit(uint16_t bit, bool set);
  // Each writes only a changed value and keeps it only when the bus took it; the caller holds
  // mutex_.
  void writeOutput(uint16_t value);
  void writeConfiguration(uint16_t value);

  std::shared_ptr<AbstractFX> controller_;
  // The device list's thread builds cabled chains while a measurement starts on the caller's:
  // both change the expander's words.
  mutable std::mutex mutex_;
  uint16_t configuration_ = 0;  // bit set = input
  uint16_t output_ = 0;
};

}  // namespace korvex::hw
