// SPDX-License-Identifier: GPL-3.0-or-later
// The trigger slots of the QV5 start block: per trigger kind and condition
// the mode bytes, edge mask, level codes and count.
#include <cmath>
#include <stdexcept>

#include "drivers/common/fx2_scope_common.h"
#include "drivers/qv5/hardware_oscilloscope_qv5.h"
#include "drivers/qv5/qv5_ranges.h"
#include "hardware/range_tables.h"

namespace korvex::hw {

using namespace fx2scope;
using namespace qv5ranges;

namespace {

// Saturates instead of wrapping: a level of 100 less a hysteresis of 300 is -200 and becomes 0,
// where a plain cast would give 65336.
uint16_t clampCode(int64_t value) { return static_cast<uint16_t>(std::clamp<int64_t>(value, 0, 65535)); }

}  // namespace

// Turns a trigger level, given as a fraction of the range, into a 16-bit code. The fraction maps
// linearly, 0.5 to 32768, and NaN counts as 0. Only resistance coupling on the first two channels
// with kind Ohm2 or Ohm3 goes on to the divider formula below, since there the measured voltage is
// not proportional to the resistance.
uint16_t HardwareOscilloscopeQV5::levelCode(const OscilloscopeChannelSettings& channel, uint16_t index,
                                            double fraction) const {
  const double code = std::round(std::clamp(std::isnan(fraction) ? 0.0 : fraction, 0.0, 1.0) * 65535);
  const uint16_t kind = calibration_.resistanceKind;
  if (channel.coupling != kQV5CouplingResistance || index > 1 ||
      (kind != kQV5ResistanceOhm2 && kind != kQV5ResistanceOhm3))
    return static_cast<uint16_t>(code);
  const size_t range = channel.rangeIndex;
  const auto& f = calibration_.channels[index].resistance;
  const auto& ohms = getInfo().channels[index].ranges[kQV5CouplingResistance];
  const double r = code / 65535 * ohms.at(range);
  const bool second = kind == kQV5ResistanceOhm2 ? kOhm2Second.at(range) != 0 : kOhm3Second.at(range) != 0;
  const size_t voltage = kind == kQV5ResistanceOhm2 ? kOhm2Voltage.at(range) : kOhm3Voltage.at(range);
  // For Ohm3 this is the value setFrontEnds stored for the channel, so the front ends have to be
  // set before a slot is computed.
  const double a = kind == kQV5ResistanceOhm2 ? f[3] : resistanceCurrent_[index];
  const double b = kind == kQV5ResistanceOhm2 ? (second ? f[1] : f[0]) : (second ? f[2] : f[1]);
  const double c = 1 / (kind == kQV5ResistanceOhm2 ? f[2] : f[0]);
  // Equals half of a times R / (R + b), where R is r in parallel with 1 / c. At r = 0 the inner 1
  // / r is infinite, R becomes 0 and so does v, which gives code 32767.
  const double v = (a - a / (1 / (1 / r + c) + b) * b) / 2;
  const double scaled = std::trunc((v / kQV5VoltsA[voltage] + 0.5) * 65535);
  // A NaN or infinite result must not reach the integer cast, so it becomes code 0.
  return std::isfinite(scaled) ? static_cast<uint16_t>(std::clamp(scaled, 0.0, 65535.0)) : 0;
}

// Converts levels and hystereses to codes, picks one Row by trigger kind and condition, then packs
// it into 17 bytes plus a separate condition byte. Kinds or conditions without a row throw, and
// nothing is returned.
HardwareOscilloscopeQV5::TriggerSlot HardwareOscilloscopeQV5::triggerSlot(const OscilloscopeChannelSettings& channel,
                                                                          uint16_t index, double sampleRate) const {
  const int64_t p = levelCode(channel, index, channel.triggerLevels[0]);
  const int64_t q = levelCode(channel, index, channel.triggerLevels[1]);
  const auto hysteresis = [](double x) { return static_cast<int64_t>(clippedCode(x * 65535, 65535)); };
  const int64_t h1 = hysteresis(channel.triggerHystereses[0]);
  const int64_t h2 = hysteresis(channel.triggerHystereses[1]);
  // The two levels may come in either order; the window kinds need them sorted.
  const int64_t lo = std::min(p, q);
  const int64_t hi = std::max(p, q);
  const bool fast = clockState_ == 0;
  const uint8_t e = fast ? 15 : 13;
  const uint8_t w = channel.triggerKind == kTriggerKindOutWindow ? (fast ? 7 : 5) : (fast ? 11 : 9);
  const uint8_t u = fast ? 3 : 1;
  const int32_t condition = channel.triggerCondition;
  const double ticks = std::round(channel.triggerTimes[0] * sampleRate);
  // Keeps the count within 8 to 0x3FFFFFF, with NaN taken as 8. At 100 MS/s, 1 us gives 100 ticks,
  // or 99 for condition 1; 10 ns gives 1, is raised to 8 and ends as 7 for condition 1.
  const double bounded = std::isnan(ticks) ? 8 : std::max(8.0, std::min(ticks, static_cast<double>(0x3FFFFFF)));
  const auto t = static_cast<uint32_t>(bounded) - (condition == 1 ? 1 : 0);
  // The levels stay signed and wide here, so adding or subtracting a hysteresis may leave the
  // 16-bit range until clampCode.
  struct Row {
    uint8_t a, b, mask;
    std::array<int64_t, 4> levels;
    uint8_t pulse, option, conditionByte;
    uint32_t count;
  };
  Row row{};
  switch (channel.triggerKind) {
    case kTriggerKindRising: row = {e, 0x21, 0xF0, {p - h1, p - h1, p, p}, 0, 0, 0, 0}; break;
    case kTriggerKindFalling: row = {e, 0x21, 0x0F, {p + h1, p + h1, p, p}, 0, 0, 0, 0}; break;
    // Unlike the enter, exit and pulse kinds, the window kinds accept every condition; one outside
    // 1 to 4 gives a row with count 0.
    case kTriggerKindInWindow:
    case kTriggerKindOutWindow: {
      const bool inside = channel.triggerKind == kTriggerKindInWindow;
      const uint8_t mask = inside ? 0x30 : 0xC0;
      if (condition == 2)
        row = {w,
               0,
               mask,
               {lo, hi, lo, hi},
               0,
               static_cast<uint8_t>(inside ? 34 : 136),
               static_cast<uint8_t>(inside ? 131 : 133),
               t};
      else if (condition == 1 || condition == 3 || condition == 4)
        row = {w, 0, mask, {lo, hi, lo, hi}, 0, 0, 0, t};
      else
        row = {w, 0, mask, {lo, hi, lo, hi}, 0, 0, 0, 0};
      break;
    }
    case kTriggerKindEdge: row = {e, 0x21, 0x3C, {p - h2, p + h1, p, p}, 0, 0, 0, 0}; break;
    case kTriggerKindEnterWindow:
      if (condition == 0)
        row = {e, 0x21, 0x24, {lo - h2, hi + h1, lo, hi}, 0, 0, 0, 0};
      else if (condition == 1)
        row = {w, 0, 0x24, {lo - h2, hi + h1, lo, hi}, 0, 136, 69, t};
      else if (condition == 2)
        row = {e, 0x21, 0x24, {lo - h2, hi + h1, lo, hi}, 0, 136, 5, t};
      else
        throw std::runtime_error("Should not happen!");
      break;
    case kTriggerKindExitWindow:
      if (condition == 0)
        row = {e, 0x21, 0x81, {lo + h2, hi - h1, lo, hi}, 0, 0, 0, 0};
      else if (condition == 1)
        row = {e, 0x21, 0x81, {lo + h2, hi - h1, lo, hi}, 0, 34, 67, t};
      else if (condition == 2)
        row = {e, 0x21, 0x81, {lo + h2, hi - h1, lo, hi}, 0, 34, 3, t};
      else
        throw std::runtime_error("Should not happen!");
      break;
    case kTriggerKindPulsePositive:
      if (condition == 1)
        row = {u, 1, 0x01, {p + h1, p, p, p + h1}, 2, 160, 65, t};
      else if (condition == 2)
        row = {u, 1, 0x01, {p + h1, p, p, p + h1}, 34, 160, 1, t};
      else
        throw std::runtime_error("Should not happen!");
      break;
    case kTriggerKindPulseNegative:
      if (condition == 1)
        row = {u, 1, 0x20, {p - h1, p, p, p - h1}, 34, 4, 65, t};
      else if (condition == 2)
        row = {u, 17, 0x20, {p - h1, p, p, p - h1}, 34, 4, 1, t};
      else
        throw std::runtime_error("Should not happen!");
      break;
    default: throw std::runtime_error("Trigger kind not supported!");
  }
  TriggerSlot slot;
  slot.bytes[0] = row.a;
  slot.bytes[1] = row.b;
  slot.bytes[2] = row.mask;
  // Little-endian codes at bytes 3, 5, 7 and 9; the count follows at bytes 13 to 16.
  for (size_t i = 0; i < 4; ++i) putLe16(slot.bytes.data() + 3 + 2 * i, clampCode(row.levels[i]));
  slot.bytes[11] = row.pulse;
  slot.bytes[12] = row.option;
  putLe32(slot.bytes.data() + 13, row.count);
  slot.condition = row.conditionByte;
  return slot;
}

}  // namespace korvex::hw
