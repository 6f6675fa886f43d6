// SPDX-License-Identifier: GPL-3.0-or-later
// The combination link of an oscilloscope: the connector through which
// several instruments are coupled into one. Register access errors are
// swallowed; the operation then does nothing or reports false.
#pragma once

#include <cstdint>

namespace korvex::hw {

class AbstractCombiDetect {
 public:
  AbstractCombiDetect() = default;
  AbstractCombiDetect(const AbstractCombiDetect&) = delete;
  AbstractCombiDetect& operator=(const AbstractCombiDetect&) = delete;
  virtual ~AbstractCombiDetect() = default;

  // The polarity of the state bit is the model's.
  virtual bool getState() = 0;
  // Lines 0 and 1; other lines read false.
  virtual bool getLine(uint8_t line) = 0;
  virtual void setEnabled(bool enabled) = 0;
  // Lines 0 and 1; other lines are ignored.
  virtual void setLine(uint8_t line, bool level) = 0;
};

}  // namespace korvex::hw
