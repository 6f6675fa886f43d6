// SPDX-License-Identifier: GPL-3.0-or-later
// A QV4 calibration EEPROM as the tests build it: an instrument record, the
// maximum sample rate and four channel records with offsets, gains and a
// resistance calibration; and block-mode settings with a rising edge.
#pragma once

#include <cmath>
#include <vector>

#include "drivers/tests/qv4_eeprom_image.h"
#include "hardware/settings_records.h"

namespace korvex::hw::usb_testing {

inline constexpr uint16_t kUsbQv4 = 11;

inline Qv4Node instrumentRecord(uint16_t variant, uint32_t serial) {
  Qv4Node node{2, std::vector<uint8_t>(18, 0), {}};
  putLe(node.data, 2, variant, 2);
  putLe(node.data, 4, serial, 4);
  node.data[12] = 3;
  putLe(node.data, 13, 2024, 2);
  node.data[15] = 5;
  node.data[17] = 6;
  return node;
}

inline Qv4Node sampleRate(double hertz) {
  Qv4Node node{3, {}, {}};
  putLe(node.data, 0, static_cast<uint64_t>(std::ldexp(hertz, 24)), 8);
  return node;
}

inline Qv4Node channelNode(uint8_t channel, Qv4Node offsetGain, bool resistance = true) {
  Qv4Node node{4, {channel}, {std::move(offsetGain)}};
  if (resistance) {
    Qv4Node ohm{7, {}, {}};
    putLe(ohm.data, 0, 1000u * 256, 4);
    putLe(ohm.data, 4, 2000u * 256, 4);
    putLe(ohm.data, 8, 3000u * 256, 4);
    putLe(ohm.data, 12, 2u * 65536, 4);
    node.children.push_back(ohm);
  }
  return node;
}

inline std::vector<uint16_t> offsetsOf(uint8_t channel) {
  std::vector<uint16_t> offsets;
  for (uint16_t i = 0; i < 9; ++i) offsets.push_back(static_cast<uint16_t>(0x10 * (channel + 1) + i));
  return offsets;
}

inline std::vector<Qv4Node> standardChunks(uint8_t offsetType = 1,
                                           std::vector<uint16_t> gains = std::vector<uint16_t>(9, 0),
                                           uint16_t variant = 2, double rate = 50e6) {
  std::vector<Qv4Node> chunks = {instrumentRecord(variant, 4321), sampleRate(rate)};
  for (uint8_t ch = 0; ch < 4; ++ch) chunks.push_back(channelNode(ch, qv4OffsetGain(offsetType, offsetsOf(ch), gains)));
  return chunks;
}

inline OscilloscopeSettings blockSettings() {
  OscilloscopeSettings settings;
  settings.measureMode = kMeasureModeBlock;
  settings.resolution = 12;
  settings.clockSource = 1;
  settings.recordLength = 1000;
  settings.sampleRate = 1e6;
  settings.preSampleRatio = 0.25;
  settings.presamplesValid = true;
  settings.triggerTimeout = -1;
  settings.triggerInputs.resize(1);
  settings.channels.resize(4);
  for (auto& channel : settings.channels) {
    channel.coupling = 1;
    channel.rangeIndex = 2;
  }
  settings.channels[0].enabled = true;
  settings.channels[0].triggerEnabled = true;
  settings.channels[0].triggerKind = 0;
  settings.channels[0].triggerLevels = {0.5, 0.5};
  settings.channels[0].triggerHystereses = {0.1, 0.1};
  return settings;
}

}  // namespace korvex::hw::usb_testing
