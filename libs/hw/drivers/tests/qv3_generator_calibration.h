// SPDX-License-Identifier: GPL-3.0-or-later
// A QV3 generator calibration whose ladder positions are computable by hand:
// amplitude steps of 0.01 V, 0.02 V at the positions 14 mod 16, fine widths
// of 0.01 V (0.02 V at 15 mod 16); offset steps of 0.1 V, 0.2 V at 14 mod 16;
// unit gains and a zero offset of 0.04 V in every range.
#pragma once

#include <cstdint>
#include <vector>

#include "drivers/qv3/qv3_output_stage.h"

namespace korvex::hw::usb_testing {

inline QV3OutputCalibration handCalibration() {
  QV3OutputCalibration c;
  const uint16_t amplitude[7] = {4000, 8000, 4000, 4000, 4000, 8000, 4000};
  const uint16_t offset[7] = {10000, 20000, 10000, 10000, 10000, 10000, 10000};
  for (size_t k = 0; k < 7; ++k) {
    c.amplitudeSteps[k].fill(amplitude[k]);
    c.offsetSteps[k].fill(offset[k]);
  }
  c.gain = {30000, 30000, 30000};
  c.zero = {400, 400, 400};
  c.firstAmplitudeStep = 4000;
  c.firstFineWidth = 4000;
  c.firstFineBase = 10;
  return c;
}

// The calibration as the EEPROM image stores it, from byte 219 on.
inline void storeCalibration(std::vector<uint8_t>& image, const QV3OutputCalibration& c) {
  size_t at = 219;
  auto put = [&](uint16_t value) {
    image[at++] = static_cast<uint8_t>(value);
    image[at++] = static_cast<uint8_t>(value >> 8);
  };
  for (const auto& table : c.offsetSteps)
    for (uint16_t width : table) put(width);
  for (const auto& table : c.amplitudeSteps)
    for (uint16_t width : table) put(width);
  for (int16_t gain : c.gain) put(static_cast<uint16_t>(gain));
  for (int16_t zero : c.zero) put(static_cast<uint16_t>(zero));
  put(c.firstAmplitudeStep);
  put(c.firstFineWidth);
  put(c.firstFineBase);
}

}  // namespace korvex::hw::usb_testing
