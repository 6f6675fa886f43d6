// SPDX-License-Identifier: GPL-3.0-or-later
// Small rules the FX2 oscilloscope drivers share: bit reversal of DAC words,
// trigger-level codes and the timeout flag of their start blocks.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <stdexcept>

#include <vector>

#include "hardware/settings_records.h"
#include "little_endian.h"
#include "usb/abstract_fx.h"

namespace korvex::hw::fx2scope {

// The sample rate and record length of a Probelink measurement.
constexpr double kProbelinkRate = 50e6;
constexpr uint64_t kProbelinkLength = 1000;

// A command with its reply; it succeeded when the exchange went through and
// the reply's status byte is 0.
inline bool exchangeCommand(AbstractFX& controller, const uint8_t* command, size_t length, size_t replyLength) {
  std::vector<uint8_t> reply(replyLength, 0xFF);
  return controller.transfer(command, length, reply.data(), reply.size()) && reply.size() > 1 && reply[1] == 0;
}

inline uint8_t reverse8(uint8_t value) {
  uint8_t result = 0;
  for (int bit = 0; bit < 8; ++bit)
    if ((value >> bit) & 1) result |= static_cast<uint8_t>(0x80 >> bit);
  return result;
}

inline uint16_t reverse16(uint16_t value) {
  return static_cast<uint16_t>(reverse8(static_cast<uint8_t>(value)) << 8 | reverse8(static_cast<uint8_t>(value >> 8)));
}

// The nearest integer to value (halves away from zero) within 0..max; NaN
// gives 0, so a broken level never becomes an arbitrary code.
inline uint32_t clippedCode(double value, double max) {
  if (std::isnan(value)) return 0;
  return static_cast<uint32_t>(std::clamp(std::round(value), 0.0, max));
}

// A trigger timeout is in use unless it is -1 (waiting for ever); a value
// that is not finite counts as in use.
inline bool timeoutInUse(double timeout) { return !std::isfinite(timeout) || std::fabs(timeout + 1) > 0x1p-52; }

// Equal within one part in 2^52 of the larger value.
inline bool sameRate(double a, double b) { return std::fabs(a - b) <= 0x1p-52 * std::max(std::fabs(a), std::fabs(b)); }

// The two levels (fractions of the range) and the order a channel trigger
// kind of 0 to 3 asks for; windowSorted puts the smaller level first for
// the inside window as well.
struct TriggerLevels {
  double a = 0;
  double b = 0;
};

inline TriggerLevels triggerLevels(const OscilloscopeChannelSettings& channel, bool windowSorted) {
  const double l = channel.triggerLevels[0];
  const double l2 = channel.triggerLevels[1];
  const double h = channel.triggerHystereses[0];
  switch (channel.triggerKind) {
    case 0: return {std::clamp(l - h, 0.0, 1.0), l};
    case 1: return {std::clamp(l + h, 0.0, 1.0), l};
    case 2:
      if (!windowSorted) return {l, l2};
      [[fallthrough]];
    case 3: return {std::min(l, l2), std::max(l, l2)};
    default: throw std::runtime_error("Trigger kind not supported!");
  }
}

inline void putLe16(uint8_t* at, uint32_t value) {
  at[0] = static_cast<uint8_t>(value);
  at[1] = static_cast<uint8_t>(value >> 8);
}

inline void putLe32(uint8_t* at, uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

// A chunk id as it is stored: four characters, the first in the low byte.
constexpr uint32_t fourCc(const char (&text)[5]) {
  return uint32_t(uint8_t(text[0])) | uint32_t(uint8_t(text[1])) << 8 | uint32_t(uint8_t(text[2])) << 16 |
         uint32_t(uint8_t(text[3])) << 24;
}

}  // namespace korvex::hw::fx2scope
