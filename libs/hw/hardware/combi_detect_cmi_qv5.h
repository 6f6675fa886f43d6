// The combination interface of a QV5: an I2C port expander whose 16-bit
// output word selects the clock, trigger and link lines towards a coupled
// instrument. Sensing a coupled partner is not wired up yet: it reads false,
// and the line setters leave the word alone.
#pragma once

#include <cstdint>
#include <memory>

#include "hardware/combi_detect.h"

namespace korvex::hw {

class AbstractFX;

class CombiDetectCMIQV5 final : public AbstractCombiDetect {
 public:
  explicit CombiDetectCMIQV5(std::shared_ptr<AbstractFX> controller);

  bool getState() override { return false; }
  bool getLine(uint8_t /*line*/) override { return false; }
  void setEnabled(bool /*enabled*/) override {}
  void setLine(uint8_t /*line*/, bool /*level*/) override {}

  // Each clears its bit for true and sets it for false.
  void setClockOutputBit(bool clear) { changeBit(0x40, clear); }
  void setCableOptionBit(bool clear) { changeBit(0x02, clear); }
  void setLinkBit(bool clear) { changeBit(0x10, clear); }
  // Bit 8, 16 or 32 for index 0, 1 or 2; a larger index does nothing.
  void setIndexedBit(uint8_t index, bool clear);

  uint16_t getOutputWord() const { return output_; }

 private:
  // Writes the word only when it changes; a failed write is forgotten, so the
  // next change writes again.
  void changeBit(uint16_t bit, bool clear);

  std::shared_ptr<AbstractFX> controller_;
  uint16_t output_ = 0;
  uint16_t written_ = 0;
  bool writtenKnown_ = true;  // the word starts as 0
};

}  // namespace korvex::hw
