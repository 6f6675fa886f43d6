// SPDX-License-Identifier: GPL-3.0-or-later
// QV3 EEPROM images as the tests need them (identity, oscilloscope
// calibration, the optional resistance calibration) and a block measurement.
#pragma once

#include <cstring>
#include <vector>

#include "drivers/qv3/qv3_eeprom.h"
#include "drivers/tests/fx2_scope_fixture.h"
#include "hardware/settings_records.h"

namespace korvex::hw::usb_testing {

inline constexpr uint16_t kUsbQv3 = 9;

// One set of raw numbers for the resistance calibration; qv3Image writes the same set for both
// channels. With layout 1, valueB and sourceVoltage get two bytes each in the image, with layout 2
// four.
struct OhmSetup {
  uint8_t layout = 0;  // 0: none
  uint32_t valueA = 0, valueB = 0, parallel = 0, sourceVoltage = 0;
};

// Most table entries carry their own position, so a test can tell from a DAC byte which entry the
// driver picked: entry 7 of the first table is 0x0A00 + 16 * 7 = 0x0A70 for the first channel and
// 0x0A71 for the second.
inline std::vector<uint8_t> qv3Image(float rate = 50e6F, OhmSetup ohm = {}, uint16_t firstGain = 0x0A00) {
  std::vector<uint8_t> image(kQV3EepromImageSize, 0);
  image[10] = 8;
  putLe(image, 11, 2345, 4);
  std::memcpy(image.data() + 663, &rate, 4);
  for (size_t c = 0; c < 2; ++c)
    for (size_t i = 0; i < 12; ++i) {
      putLe(image, 27 + 24 * c + 2 * i, i == 0 ? firstGain : 0x0A00 + 16 * i + c, 2);
      putLe(image, 75 + 24 * c + 2 * i, 0x0B00 + 16 * i + c, 2);
      putLe(image, 123 + 24 * c + 2 * i, 0x0800 + i, 2);
      putLe(image, 171 + 24 * c + 2 * i, 0x0700 + i, 2);
    }
  // Has to come before the loop: bytes 675 and 676 are also where valueB of the first channel
  // starts (671 + 4), so 0xFFFF stays only with layout 0.
  putLe(image, 675, 0xFFFF, 2);
  for (size_t c = 0; c < 2 && ohm.layout != 0; ++c) {
    const size_t at = 671 + 16 * c;
    const size_t width = ohm.layout == 1 ? 2 : 4;
    putLe(image, at, ohm.valueA, 4);
    putLe(image, at + 4, ohm.valueB, width);
    putLe(image, at + 8, ohm.parallel, 4);
    putLe(image, at + 12, ohm.sourceVoltage, width);
  }
  image[719] = ohm.layout;
  return image;
}

// The image of an instrument of the given variant and serial number.
inline std::vector<uint8_t> variantImage(uint8_t variant, uint32_t serial, float rate = 50e6F) {
  std::vector<uint8_t> image = qv3Image(rate);
  image[10] = variant;
  putLe(image, 11, serial, 4);
  return image;
}

// The start block expectations are worked out from these values: a ratio of 0.25 puts 250 of the
// 1000 samples before the trigger and leaves 750 after it.
inline OscilloscopeSettings qv3Settings() {
  OscilloscopeSettings settings;
  settings.measureMode = kMeasureModeBlock;
  settings.resolution = 12;
  settings.clockSource = 1;
  settings.recordLength = 1000;
  settings.sampleRate = 1e6;
  settings.preSampleRatio = 0.25;
  settings.presamplesValid = true;
  settings.triggerTimeout = -1;
  settings.triggerInputs.resize(4);
  settings.channels.resize(2);
  for (auto& channel : settings.channels) {
    channel.coupling = 1;
    channel.rangeIndex = 2;
  }
  auto& first = settings.channels[0];
  first.enabled = true;
  first.triggerEnabled = true;
  first.triggerKind = 0;
  first.triggerLevels = {0.5, 0.5};
  first.triggerHystereses = {0.1, 0.1};
  return settings;
}

}  // namespace korvex::hw::usb_testing
