// SPDX-License-Identifier: GPL-3.0-or-later
// Front ends, third channel, resistance current and ADC gain trims of the QV5 oscilloscope.
#include <cmath>
#include <stdexcept>

#include "drivers/common/fx2_scope_common.h"
#include "drivers/qv5/hardware_oscilloscope_qv5.h"
#include "drivers/qv5/qv5_board.h"
#include "drivers/qv5/qv5_ranges.h"
#include "hardware/hardware_sleep.h"
#include "hardware/range_tables.h"

namespace korvex::hw {

using namespace fx2scope;
using namespace qv5board;
using namespace qv5ranges;

namespace {

// The two lowest bits are clear in all nine codes. Resistance measurement sets one of them, and
// setFrontEnds tests them to see whether a channel is leaving that mode.
constexpr std::array<uint8_t, 9> kRangeCode = {16, 20, 24, 32, 36, 40, 64, 68, 72};
// Wait by voltage range after a channel leaves the resistance path.
constexpr std::array<int64_t, 9> kSettleMs = {50, 20, 10, 10, 10, 0, 0, 0, 0};
constexpr std::array<uint16_t, 11> kThirdTableA = {128, 128, 128, 128, 64, 64, 64, 32, 32, 32, 32};
constexpr std::array<uint16_t, 5> kThirdTableB = {2180, 2180, 2180, 2180, 2116};
constexpr std::array<uint16_t, 10> kThirdTableC = {1431, 1431, 1431, 1429, 1175, 1173, 1430, 1428, 1174, 1172};

// Probelink front-end codes: phase 1 by kind, phase 2.
constexpr uint8_t kProbelinkOhm1 = 37;
constexpr uint8_t kProbelinkOhm02 = 38;
constexpr uint8_t kProbelinkSecond = 36;
// These are range codes with the resistance bits added: 74 is 72 | 2, as 37 and 38 are 36 | 1 and
// 36 | 2. The second phase uses the bare range code.
constexpr uint8_t kProbelinkOhm3 = 74;
constexpr uint8_t kProbelinkOhm3Second = 72;
// Trim codes are 7-bit values: above 63 stands for (code AND 63) - 63.
int decodeTrim(uint8_t code) { return code > 63 ? (code & 63) - 63 : code; }
// The inverse of decodeTrim for -63 to 63; callers must stay in that range. For example, -1
// becomes (-2 & 63) | 64 = 126, which decodes to 62 - 63 = -1.
uint8_t encodeTrim(int value) {
  return value < 0 ? static_cast<uint8_t>(((value - 1) & 63) | 64) : static_cast<uint8_t>(value);
}

}  // namespace

// Gives one gain factor per channel for the current clock state, so clockState_ must be set before
// the call. At 35 degC with a reference of 25 and a coefficient of 0.0001 the factor is 1 - 10 *
// 0.0001 = 0.999. Without a reference temperature the sensor is not read and both factors are 1.
std::array<double, 2> HardwareOscilloscopeQV5::temperatureFactors() {
  if (calibration_.referenceTemperature == kQV5NoReferenceTemperature) return {1, 1};
  const auto raw = static_cast<int16_t>(controller_->i2cReadRegister16BigEndian(kTemperatureBus, 0));
  const double t = raw / 256.0;
  lastTemperature_ = static_cast<float>(t);
  const double reference = calibration_.referenceTemperature / 256.0;
  std::array<double, 2> factors{};
  for (size_t ch = 0; ch < 2; ++ch)
    factors[ch] =
        1 - (t - reference) * calibration_.channels[ch].temperatureCoefficients[std::min<uint32_t>(clockState_, 3)];
  return factors;
}

// Writes just what differs from the shadow. The known flag is cleared before the bus write and set
// after it, so a write that throws leaves the value unknown and the next call sends it again.
void HardwareOscilloscopeQV5::writeChannelFrontEnd(uint16_t channel, uint8_t frontEnd, uint16_t offset) {
  ChannelShadow& shadow = channelShadows_.at(channel);
  if (!shadow.frontEndKnown || shadow.frontEnd != frontEnd) {
    shadow.frontEndKnown = false;
    controller_->i2cWrite2(kFrontEndBus[channel], kFrontEndRegister, frontEnd);
    shadow.frontEnd = frontEnd;
    shadow.frontEndKnown = true;
  }
  if (!shadow.offsetKnown || shadow.offset != offset) {
    shadow.offsetKnown = false;
    controller_->i2cWrite3BigEndian(kOffsetDacBus[channel], kOffsetDacRegister, offset);
    shadow.offset = offset;
    shadow.offsetKnown = true;
  }
}

// Returns the current that the rounded code stands for, not the target. With a full scale of 1 mA
// and a target of 0.25 mA the code is round(1023.75) = 1024, about 0.25006 mA. Without a positive
// full scale or a finite target it returns 0 and writes nothing.
double HardwareOscilloscopeQV5::setResistanceCurrent(uint16_t channel, double target) {
  const double fullScale = calibration_.channels.at(channel).resistance[6];
  if (!(fullScale > 0) || !std::isfinite(target)) return 0;
  const auto code = static_cast<uint16_t>(
      std::clamp(std::round(target / fullScale * kCurrentDacCodeMax), 0.0, static_cast<double>(kCurrentDacCodeMax)));
  ChannelShadow& shadow = channelShadows_[channel];
  if (!shadow.currentKnown || shadow.current != code) {
    shadow.currentKnown = false;
    controller_->i2cWrite3BigEndian(kOffsetDacBus[channel], kCurrentDacRegister, code);
    shadow.current = code;
    shadow.currentKnown = true;
  }
  return code * fullScale / kCurrentDacCodeMax;
}

void HardwareOscilloscopeQV5::setFrontEnds(const OscilloscopeSettings& settings, const std::array<double, 2>& factors) {
  const uint32_t state = clockState_;
  // There are no gain trims for clock state 2.
  if (state == 2) throw std::runtime_error("Should not happen!");
  std::array<uint8_t, 8> trims{};
  bool trimsTaken = false;
  int64_t settle = 0;
  const uint16_t kind = calibration_.resistanceKind;
  for (uint16_t ch = 0; ch < 2 && ch < settings.channels.size() && ch < channelCount_; ++ch) {
    const OscilloscopeChannelSettings& channel = settings.channels[ch];
    enabled_[ch] = channel.enabled;
    // A disabled channel keeps its relays and offset as they are.
    if (!channel.enabled) continue;
    const size_t range = channel.rangeIndex;
    size_t voltage = range;
    uint8_t code = 0;
    // The probelink code replaces the range's own code, while the range index still picks the
    // trims and offset.
    if (probelinkRun_) {
      voltage = range;
      code = probelinkPhase_ == 2         ? (kind == kQV5ResistanceOhm3 ? kProbelinkOhm3Second : kProbelinkSecond)
             : kind == kQV5ResistanceOhm3 ? kProbelinkOhm3
             : kind == kQV5ResistanceOhm  ? kProbelinkOhm1
                                          : kProbelinkOhm02;
    } else if (channel.coupling == kQV5CouplingResistance) {
      // A resistance range is measured on a voltage range, which the kind's table names. That
      // voltage range then decides the code, trims, offset and settling time; the low bit added to
      // the code depends on the kind and range.
      if (kind == kQV5ResistanceOhm) {
        voltage = kOhm1Voltage.at(range);
        code = kRangeCode.at(voltage) | 1;
      } else if (kind == kQV5ResistanceOhm2) {
        voltage = kOhm2Voltage.at(range);
        code = kRangeCode.at(voltage) | (kOhm2Second.at(range) != 0 ? 2 : 1);
      } else if (kind == kQV5ResistanceOhm3) {
        voltage = kOhm3Voltage.at(range);
        code = kRangeCode.at(voltage) | (kOhm3Second.at(range) != 0 ? 2 : 1);
      } else {
        throw std::runtime_error("Should not happen!");
      }
    } else {
      code = kRangeCode.at(range);
    }
    // The probelink branch does not check the range against a table, so this keeps the trim and
    // offset lookups within nine ranges.
    voltage = std::min<size_t>(voltage, 8);
    const QV5ChannelCalibration& cal = calibration_.channels[ch];
    // In state 0 one set of eight codes serves both channels, and the second channel's range
    // decides if it is enabled. In state 1 the channels fill codes 0 to 3 and 4 to 7; in state 3
    // they fill 0, 1 and 4, 5, the slots that setAdcGainTrims uses there.
    if (!trimsTaken || ch == 1) {
      if (state == 0) {
        std::copy_n(calibration_.trimsState0.begin() + 8 * voltage, 8, trims.begin());
      } else if (state == 1) {
        std::copy_n(cal.trimsState1.begin() + 4 * voltage, 4, trims.begin() + 4 * ch);
      } else {
        std::copy_n(cal.trimsState3.begin() + 2 * voltage, 2, trims.begin() + 4 * ch);
      }
      trimsTaken = true;
    }
    const uint8_t coupling = static_cast<uint8_t>(channel.coupling);
    const uint8_t frontEnd =
        static_cast<uint8_t>(code + (coupling == 0 || coupling == kQV5CouplingResistance ? 0x80 : 0));
    const ChannelShadow& shadow = channelShadows_[ch];
    // Must come before writeChannelFrontEnd, which overwrites the shadow that holds the previous
    // relay bits.
    if (shadow.frontEndKnown && (shadow.frontEnd & 0x03) != 0 && (frontEnd & 0x03) == 0)
      settle = std::max(settle, kSettleMs[voltage]);
    writeChannelFrontEnd(ch, frontEnd, cal.offsets[state][voltage]);
    if (kind == kQV5ResistanceOhm3 && channel.coupling == kQV5CouplingResistance && !probelinkRun_) {
      const auto& ohms = getInfo().channels[ch].ranges[kQV5CouplingResistance];
      // Half the voltage range across the range's resistance: 2 V and 1000 ohms give 1 mA.
      const double target = kQV5VoltsA[voltage] / 2 / ohms.at(range);
      resistanceCurrent_[ch] = setResistanceCurrent(ch, target);
    }
  }
  if (channelCount_ > 2) setThirdChannel(settings);
  // One wait, for the slowest channel, after the relays have switched and before the ADC trims are
  // written.
  if (settle > 0) hardwareSleep(std::chrono::milliseconds(settle));
  setAdcGainTrims(state, calibration_.coarseGainSteps[state], trims, factors[0], factors[1]);
}

void HardwareOscilloscopeQV5::setThirdChannel(const OscilloscopeSettings& settings) {
  if (settings.channels.size() < 3) return;
  const OscilloscopeChannelSettings& channel = settings.channels[2];
  const size_t range = channel.rangeIndex;
  // A disabled channel is handled as coupling 0, so its range index is still used below and must
  // not exceed 10.
  const int32_t coupling = channel.enabled ? channel.coupling : 0;
  uint16_t control = 32;
  if (channel.enabled) {
    switch (coupling) {
      case 0: control = kThirdTableA.at(range) | 0x10; break;
      case 2: control = kThirdTableB.at(range) | 0x814; break;
      case 3: control = kThirdTableB.at(range) | 0x804; break;
      case 4: control = kThirdTableC.at(range); break;
      default: control = kThirdTableA.at(range); break;
    }
  }
  if (!third_.controlKnown || third_.control != control) {
    third_.controlKnown = false;
    controller_->i2cWrite3BigEndian(kThirdChannelControlBus, 2, control);
    third_.control = control;
    third_.controlKnown = true;
  }
  // The 626-byte block holds three sections with four clock states each: 11 ranges from byte 2, 5
  // ranges from 266 and 10 ranges from 386. Within a state the 4-byte gain words come first, then
  // the 2-byte offset pairs. Coupling 2, state 3, range 4 reads its word at 266 + 90 + 16 = 372
  // and its pair at 384, just before the next section.
  const size_t m = std::min<uint32_t>(clockState_, 3);
  size_t wordAt = 0, pairAt = 0;
  if (coupling == 2 || coupling == 3) {
    if (range > 4) throw std::out_of_range("range");
    wordAt = 266 + 30 * m + 4 * range;
    pairAt = 286 + 30 * m + 2 * range;
  } else if (coupling == 4) {
    if (range > 9) throw std::out_of_range("range");
    wordAt = 386 + 60 * m + 4 * range;
    pairAt = 426 + 60 * m + 2 * range;
  } else {
    if (range > 10) throw std::out_of_range("range");
    wordAt = 2 + 66 * m + 4 * range;
    pairAt = 46 + 66 * m + 2 * range;
  }
  const auto& block = calibration_.thirdChannel;
  const uint32_t word = readLe32(block.data() + wordAt);
  const uint8_t high = block[pairAt];
  const uint8_t low = block[pairAt + 1];
  if (!third_.gainKnown || third_.gain != word || third_.offsetHigh != high || third_.offsetLow != low) {
    // Stays false until all four writes are through, so a failure between them makes the next call
    // repeat the whole set.
    third_.gainKnown = false;
    controller_->i2cWrite3BigEndian(kThirdChannelGainBus, 0, static_cast<uint16_t>(word >> 16));
    controller_->i2cWrite3BigEndian(kThirdChannelGainBus, 1, static_cast<uint16_t>(word));
    controller_->i2cWrite2(kThirdChannelOffsetBus, 0, low);
    controller_->i2cWrite2(kThirdChannelOffsetBus, 0x80, high);
    third_ = {third_.control, word, high, low, third_.controlKnown, true};
  }
}

// Spreads the gain correction over the fine trim codes and, where they run out of room, the coarse
// step. A fine step is 1/16384 of gain and a coarse step counts as 25.6 fine ones. In state 1 with
// gains 1.005 and 1 and codes from 0 to 10, i is 81.92 and the highest sum 91.92. Two coarse steps
// down leave i = 30.72 and j = -51.2, so the first four codes gain 31, the others lose 51, and n
// drops by 2.
void HardwareOscilloscopeQV5::setAdcGainTrims(uint32_t clockState, uint8_t coarseStep, std::array<uint8_t, 8> codes,
                                              double gain1, double gain2) {
  const bool state3 = clockState == 3;
  const auto used = [state3](size_t i) { return !state3 || i == 0 || i == 1 || i == 4 || i == 5; };
  int64_t n = coarseStep;
  // With both gains at 1 the calibrated codes and coarse step go out unchanged.
  const bool unity = sameRate(gain1, 1) && sameRate(gain2, 1);
  if (!unity && std::isfinite(gain1) && std::isfinite(gain2)) {
    double i = (gain1 - 1) * 16384;
    double j = (gain2 - 1) * 16384;
    int largest = -64, smallest = 64;
    for (size_t k = 0; k < 8; ++k)
      if (used(k)) {
        largest = std::max(largest, decodeTrim(codes[k]));
        smallest = std::min(smallest, decodeTrim(codes[k]));
      }
    // The loops of whole 25.6 steps, taken at once so any gain ends in bounded time.
    const auto shift = [&](double steps) {
      i += 25.6 * steps;
      j += 25.6 * steps;
      n = static_cast<int64_t>(std::clamp(static_cast<double>(n) + steps, -1e9, 1e9));
    };
    const double high = std::max(largest + i, clockState != 0 ? largest + j : -1e300);
    if (high > 63) shift(-std::ceil((high - 63) / 25.6));
    const double low = std::min(smallest + i, smallest + j);
    if (low < -63) shift(std::ceil((-63 - low) / 25.6));
    const double top = std::max(largest + i, clockState != 0 ? largest + j : -1e300);
    const double bottom = std::min(smallest + i, clockState != 0 ? smallest + j : 1e300);
    // Beyond 63 either way encodeTrim could not represent the sum.
    if (top <= 63 && bottom >= -63) {
      for (size_t k = 0; k < 8; ++k) {
        if (!used(k)) continue;
        // In state 0 all eight codes follow the first gain; otherwise the second half follows the
        // second.
        const double add = clockState == 0 || k < 4 ? i : j;
        codes[k] = encodeTrim(decodeTrim(codes[k]) + static_cast<int>(std::lround(add)));
      }
    }
  }
  std::vector<uint8_t> block;
  // A frame is the register and a 16-bit value, high byte first, with reverse8 applied to its
  // three bytes.
  const auto frame = [&block](uint8_t reg, uint16_t value) {
    block.push_back(reverse8(reg));
    block.push_back(reverse8(static_cast<uint8_t>(value >> 8)));
    block.push_back(reverse8(static_cast<uint8_t>(value)));
  };
  frame(0x55, static_cast<uint16_t>(std::clamp<int64_t>(n, 0, 63)));
  // Two codes share a register, the odd one in the high byte: 0x34 takes codes 1 and 0, 0x37 takes
  // 7 and 6.
  for (uint8_t k = 0; k < 4; ++k)
    frame(static_cast<uint8_t>(0x34 + k), static_cast<uint16_t>(codes[2 * k + 1] << 8 | codes[2 * k]));
  if (!controller_->spiWrite(kAdcSpiDevice, block.data(), block.size())) throw std::runtime_error("ADC write failed");
}

}  // namespace korvex::hw
