// Settings, start and stop of the QV5 oscilloscope.
#include <cmath>
#include <limits>
#include <stdexcept>

#include "drivers/fx2_scope_common.h"
#include "drivers/hardware_oscilloscope_qv5.h"
#include "drivers/qv5_board.h"
#include "drivers/qv5_generator_link.h"
#include "drivers/qv5_ranges.h"
#include "hardware/combi_detect_cmi_qv5.h"
#include "hardware/hardware_sleep.h"
#include "hardware/range_tables.h"
#include "hardware/verifiers/qv5_verifier.h"
#include "hardware/verifiers/same_value.h"

namespace korvex::hw {

using namespace fx2scope;
using namespace qv5board;
using namespace qv5ranges;

namespace {

constexpr int32_t kResistance = 4;
// Every code has its two lowest bits clear, which lets the resistance paths OR in 1 or 2.
constexpr std::array<uint8_t, 9> kRangeCode = {16, 20, 24, 32, 36, 40, 64, 68, 72};
// Milliseconds to wait after leaving a resistance path, by voltage range; the lowest index waits
// longest.
constexpr std::array<int64_t, 9> kSettleMs = {50, 20, 10, 10, 10, 0, 0, 0, 0};
// The lengths of the three tables, 11, 5 and 10, are also the numbers of ranges per coupling that
// setThirdChannel accepts.
constexpr std::array<uint16_t, 11> kThirdTableA = {128, 128, 128, 128, 64, 64, 64, 32, 32, 32, 32};
constexpr std::array<uint16_t, 5> kThirdTableB = {2180, 2180, 2180, 2180, 2116};
constexpr std::array<uint16_t, 10> kThirdTableC = {1431, 1431, 1431, 1429, 1175, 1173, 1430, 1428, 1174, 1172};
constexpr std::array<double, 4> kBaseClock = {500e6, 200e6, 100e6, 100e6};
// Bit of each trigger input in registers 68 and 69. The first three inputs form the low group in
// arm, the others the high group.
constexpr std::array<uint8_t, 6> kInputBits = {1, 2, 4, 32, 64, 128};
constexpr uint32_t kRingMax = 0x4000000;
constexpr int kPreTriggerMargin = 24;

// Probelink front-end codes: phase 1 by kind, phase 2.
constexpr uint8_t kProbelinkOhm1 = 37;
// Also the fallback for every resistance kind other than Ohm and Ohm3.
constexpr uint8_t kProbelinkOhm02 = 38;
constexpr uint8_t kProbelinkSecond = 36;
constexpr uint8_t kProbelinkOhm3 = 74;
constexpr uint8_t kProbelinkOhm3Second = 72;

// Values for the lane registers 132 to 139, chosen by laneRouting and written by arm.
struct LaneRouting {
  uint8_t reg132, reg133;
  std::array<uint8_t, 4> reg134;
  uint8_t reg138;
  uint64_t reg139;
};

// Depends on the clock state and the first two channels only; bit 2 of the mask, the third
// channel, is ignored. With neither of the two enabled the routing is that of the first channel
// alone.
LaneRouting laneRouting(uint32_t state, uint32_t mask) {
  const bool first = (mask & 1) != 0;
  const bool second = (mask & 2) != 0;
  if (state == 0 || (state == 1 && first && second)) return {0x0F, 0x0F, {0x10, 0x32, 0x54, 0x76}, 0, 0xFF};
  if (state == 1) {
    if (!first && second) return {0, 0x0F, {0x54, 0x76, 0x54, 0x76}, 1, 0xF00F};
    return {0x0F, 0, {0x10, 0x32, 0x10, 0x32}, 1, 0xF00F};
  }
  if (first && second) return {1, 1, {0x00, 0x00, 0x44, 0x44}, 3, 0x88442211};
  if (!first && second) return {0, 1, {0x44, 0x44, 0x44, 0x44}, 7, 0x8040201008040201};
  return {1, 0, {0, 0, 0, 0}, 7, 0x8040201008040201};
}

uint16_t clampCode(int64_t value) { return static_cast<uint16_t>(std::clamp<int64_t>(value, 0, 65535)); }

// Trim codes are 7-bit sign-magnitude-like values: above 63 stands for (code AND 63) - 63.
int decodeTrim(uint8_t code) { return code > 63 ? (code & 63) - 63 : code; }
// Inverse of decodeTrim for -63 to 63: -1 becomes 126 and -63 becomes 64, and decoding gives the
// same values back. The caller has to keep the value in that range.
uint8_t encodeTrim(int value) {
  return value < 0 ? static_cast<uint8_t>(((value - 1) & 63) | 64) : static_cast<uint8_t>(value);
}

void putLe64(uint8_t* at, uint64_t value) {
  for (int i = 0; i < 8; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace

// State 0 needs a rate above 200 MS/s with the second and third channels off, and state 1 serves
// the other rates above 100 MS/s. Slower rates use state 3, except those whose divisor from 200
// MHz rounds to 5: 40 MS/s gives state 1, while 50 MS/s gives divisor 4 and state 3. More than 12
// bits forces state 3 at any rate.
uint32_t HardwareOscilloscopeQV5::chooseClockState(const OscilloscopeSettings& settings, uint32_t mask) const {
  if (settings.resolution > 12) return 3;
  const double rate = settings.sampleRate;
  if (rate > 200e6 && (mask & 0x06) == 0) return 0;
  if (rate > 100e6) return 1;
  const double divisor = std::round(200e6 / rate);
  return divisor >= 1 && sameRate(200e6 / divisor, 40e6) ? 1 : 3;
}

void HardwareOscilloscopeQV5::setClockOutput(const OscilloscopeSettings& settings) {
  const bool on = settings.clockOutput == 2 && settings.clockSource == 1;
  // The register is read, changed in its two low bits and written only when the wanted state
  // differs or is unknown. The shadow is updated last, so a failed transfer is tried again on the
  // next call.
  if (!clockOutputKnown_ || on != clockOutputOn_) {
    const uint8_t old = controller_->i2cReadRegister8(kClockGeneratorBus, 34);
    controller_->i2cWrite2(kClockGeneratorBus, 34, static_cast<uint8_t>(on ? old & ~0x03 : old | 0x03));
    clockOutputOn_ = on;
    clockOutputKnown_ = true;
  }
  // These two link bits are passed on at every call, without a shadow here.
  combineLink_->setClockOutputBit(on);
  combineLink_->setCableOptionBit(getCombineOption1() && getCombineMode() == kCombineModeCable);
}

// Programs the clock generator and the ADC only as far as something changed against clockShadow_.
// A new clock implies a new ADC setup, a new channel mask needs the ADC alone, and a new
// resolution only the registers at the end.
void HardwareOscilloscopeQV5::configureClockAndAdc(const OscilloscopeSettings& settings, uint32_t state, uint32_t mask) {
  QV5ClockSettings clock;
  clock.source = settings.clockSource;
  clock.sourceFrequencyIndex = settings.clockSourceFrequencyIndex;
  clock.outputFrequencyIndex = settings.clockOutputFrequencyIndex;
  clock.fopp = calibration_.fopp;
  clock.foppPresent = calibration_.foppPresent;
  clock.offset = clockOffset_;
  const bool cable = getCombineMode() == kCombineModeCable;
  // This refers to the shadow itself, so the comparison has to be finished before the shadow is
  // overwritten below.
  const QV5ClockSettings& old = clockShadow_.clock;
  const bool clockSame = clockShadow_.state == state && old.source == clock.source &&
                         old.sourceFrequencyIndex == clock.sourceFrequencyIndex &&
                         old.outputFrequencyIndex == clock.outputFrequencyIndex && clockShadow_.cableLink == cable &&
                         old.foppPresent == clock.foppPresent && isSameValue(old.fopp, clock.fopp) &&
                         old.offset == clock.offset;
  const uint8_t resolution = settings.resolution;
  // Nothing is written when the clock, resolution and mask all match, so a repeated start with
  // equal settings leaves the running clock alone.
  if (clockSame && clockShadow_.resolution == resolution && clockShadow_.mask == mask) return;
  if (!clockSame) {
    try {
      programClockGenerator(state, clock);
    } catch (const std::exception&) {
      clockShadow_.clock.source = 2;  // no source has this: the next start programs again
      throw;
    }
    clockShadow_.state = state;
    clockShadow_.clock = clock;
    clockShadow_.cableLink = cable;
  }
  clockState_ = state;
  if (!clockSame || clockShadow_.mask != mask) {
    clockShadow_.mask = ~0u;  // known only once the block went out
    configureAdc(state, mask);
    clockShadow_.mask = mask;
  }
  clockShadow_.resolution = resolution;
  // Register 4 is 0 outside state 3; in state 3 it is 5 for 16 bits and 1 for the other
  // resolutions.
  controller_->writeRegister8(4, state == 3 ? (resolution == 16 ? 5 : 1) : 0);
  controller_->writeRegister8(1, 2);
  // Reached whenever anything was reprogrammed, even if only the resolution changed. The generator
  // is held weakly and may be gone.
  if (const auto generator = generator_.lock()) generator->restoreClock();
}

// Gives one gain factor per channel from the sensor temperature. It uses the coefficient of the
// current clock state, so clockState_ has to be set first.
std::array<double, 2> HardwareOscilloscopeQV5::temperatureFactors() {
  // Without a reference temperature both factors are 1 and the sensor is not read.
  if (calibration_.referenceTemperature == kQV5NoReferenceTemperature) return {1, 1};
  const auto raw = static_cast<int16_t>(controller_->i2cReadRegister16BigEndian(kTemperatureBus, 0));
  // The sensor value is signed in steps of 1/256 degree: 6528 is 25.5. At 5 degrees above the
  // reference a coefficient of 0.001 gives a factor of 0.995.
  const double t = raw / 256.0;
  lastTemperature_ = static_cast<float>(t);
  const double reference = calibration_.referenceTemperature / 256.0;
  std::array<double, 2> factors{};
  for (size_t ch = 0; ch < 2; ++ch)
    factors[ch] = 1 - (t - reference) * calibration_.channels[ch].temperatureCoefficients[std::min<uint32_t>(clockState_, 3)];
  return factors;
}

// Writes the front-end code and the offset DAC only if they differ from the shadow, which saves
// bus transfers on repeated starts.
void HardwareOscilloscopeQV5::writeChannelFrontEnd(uint16_t channel, uint8_t frontEnd, uint16_t offset) {
  ChannelShadow& shadow = channelShadows_.at(channel);
  if (!shadow.frontEndKnown || shadow.frontEnd != frontEnd) {
    // Cleared before the transfer and set after it: if the write throws, the value counts as
    // unknown and the next call writes it again.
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

// Programs the current DAC and returns the current its rounded code stands for rather than the
// target. Targets beyond the full scale saturate there.
double HardwareOscilloscopeQV5::setResistanceCurrent(uint16_t channel, double target) {
  const double fullScale = calibration_.channels.at(channel).resistance[6];
  // The negated comparison also catches NaN. Without a usable full scale the DAC is left untouched
  // and the current counts as 0.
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

// Sets range, coupling and offset of the enabled channels among the first two, then the third
// channel, and at the end the ADC trims collected on the way. It relies on clockState_ being
// current, because offsets, trims and coarse gain are all looked up by it.
void HardwareOscilloscopeQV5::setFrontEnds(const OscilloscopeSettings& settings, const std::array<double, 2>& factors) {
  const uint32_t state = clockState_;
  // State 2 has no trims here, and the check comes before any hardware write.
  if (state == 2) throw std::runtime_error("Should not happen!");
  std::array<uint8_t, 8> trims{};
  bool trimsTaken = false;
  int64_t settle = 0;
  const uint16_t kind = calibration_.resistanceKind;
  for (uint16_t ch = 0; ch < 2 && ch < settings.channels.size() && ch < channelCount_; ++ch) {
    const OscilloscopeChannelSettings& channel = settings.channels[ch];
    enabled_[ch] = channel.enabled;
    if (!channel.enabled) continue;
    const size_t range = channel.rangeIndex;
    size_t voltage = range;
    uint8_t code = 0;
    // In a probe link run the front-end code depends only on the phase and the resistance kind;
    // the range index still selects trims and offsets.
    if (probelinkRun_) {
      voltage = range;
      code = probelinkPhase_ == 2 ? (kind == kQV5ResistanceOhm3 ? kProbelinkOhm3Second : kProbelinkSecond)
             : kind == kQV5ResistanceOhm3 ? kProbelinkOhm3
             : kind == kQV5ResistanceOhm  ? kProbelinkOhm1
                                          : kProbelinkOhm02;
    } else if (channel.coupling == kResistance) {
      if (kind == kQV5ResistanceOhm) {
        // A resistance range is measured on a voltage range with one of two sources. Bits 0 and 1
        // of the code select the source, and kind Ohm only uses bit 0.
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
    // The range tables have nine entries, so 8 is the last valid index.
    voltage = std::min<size_t>(voltage, 8);
    const QV5ChannelCalibration& cal = calibration_.channels[ch];
    if (!trimsTaken || ch == 1) {
      // State 0 uses one set of eight trims for a single channel. State 1 has four per channel and
      // state 3 two per channel, both starting at 4 * ch, which is the layout setAdcGainTrims
      // expects.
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
    const uint8_t frontEnd = static_cast<uint8_t>(code + (coupling == 0 || coupling == kResistance ? 0x80 : 0));
    const ChannelShadow& shadow = channelShadows_[ch];
    // Has to be judged before writeChannelFrontEnd replaces the shadow. Only a change from a code
    // with resistance bits to one without them needs the wait; going to voltage range 0 takes 50
    // ms.
    if (shadow.frontEndKnown && (shadow.frontEnd & 0x03) != 0 && (frontEnd & 0x03) == 0)
      settle = std::max(settle, kSettleMs[voltage]);
    writeChannelFrontEnd(ch, frontEnd, cal.offsets[state][voltage]);
    if (kind == kQV5ResistanceOhm3 && channel.coupling == kResistance && !probelinkRun_) {
      const auto& ohms = getInfo().channels[ch].ranges[kResistance];
      // Aims at half of the voltage range's full scale across the full-scale resistance. The
      // current really set is kept because levelCode needs it for the trigger levels.
      const double target = kQV5VoltsA[voltage] / 2 / ohms.at(range);
      resistanceCurrent_[ch] = setResistanceCurrent(ch, target);
    }
  }
  if (channelCount_ > 2) setThirdChannel(settings);
  // One wait, the longer of the two channels', after all front ends are written.
  if (settle > 0) hardwareSleep(std::chrono::milliseconds(settle));
  setAdcGainTrims(state, calibration_.coarseGainSteps[state], trims, factors[0], factors[1]);
}

// Programs control word, gain and offset of the third channel, if the settings have one. A
// disabled channel gets control word 32 and is otherwise handled like coupling 0, so its range
// index still has to be valid.
void HardwareOscilloscopeQV5::setThirdChannel(const OscilloscopeSettings& settings) {
  if (settings.channels.size() < 3) return;
  const OscilloscopeChannelSettings& channel = settings.channels[2];
  const size_t range = channel.rangeIndex;
  const int32_t coupling = channel.enabled ? channel.coupling : 0;
  uint16_t control = 32;
  if (channel.enabled) {
    switch (coupling) {
      // The at() calls throw for a range the coupling does not have, before anything has been
      // written.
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
  // The calibration block holds three tables, each with one section per clock state: first 4-byte
  // gain words, then 2-byte offset pairs. With 5 ranges a section is 20 + 10 = 30 bytes, with 10
  // ranges 60 and with 11 ranges 66, and the tables start at 266, 386 and 2.
  const size_t m = std::min<uint32_t>(clockState_, 3);
  size_t wordAt = 0, pairAt = 0;
  if (coupling == 2 || coupling == 3) {
    // A larger range would not leave the block but silently read the neighbouring values, hence
    // the explicit check.
    if (range > 4) throw std::out_of_range("range");
    // Coupling 2, range 3 in state 1 reads its word at 266 + 30 + 12 = 308 and its pair at 286 +
    // 30 + 6 = 322.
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
  const uint32_t word = le32(block.data() + wordAt);
  const uint8_t high = block[pairAt];
  const uint8_t low = block[pairAt + 1];
  if (!third_.gainKnown || third_.gain != word || third_.offsetHigh != high || third_.offsetLow != low) {
    // One flag covers all four writes, so a failure in any of them makes the next call repeat them
    // all.
    third_.gainKnown = false;
    controller_->i2cWrite3BigEndian(kThirdChannelGainBus, 0, static_cast<uint16_t>(word >> 16));
    controller_->i2cWrite3BigEndian(kThirdChannelGainBus, 1, static_cast<uint16_t>(word));
    controller_->i2cWrite2(kThirdChannelOffsetBus, 0, low);
    controller_->i2cWrite2(kThirdChannelOffsetBus, 0x80, high);
    third_ = {third_.control, word, high, low, third_.controlKnown, true};
  }
}

// Spreads the two gain factors over the coarse step, shared by all lanes, and the fine trim of
// each lane, then sends everything in one SPI transfer. It has no shadow and writes on every call.
void HardwareOscilloscopeQV5::setAdcGainTrims(uint32_t clockState, uint8_t coarseStep, std::array<uint8_t, 8> codes,
                                              double gain1, double gain2) {
  const bool state3 = clockState == 3;
  // State 3 uses two lanes per channel, 0 and 1 for the first and 4 and 5 for the second; the
  // unused codes neither limit the shift nor change.
  const auto used = [state3](size_t i) { return !state3 || i == 0 || i == 1 || i == 4 || i == 5; };
  int64_t n = coarseStep;
  // With both factors at 1 the calibrated codes and the coarse step go out unchanged.
  const bool unity = sameRate(gain1, 1) && sameRate(gain2, 1);
  if (!unity && std::isfinite(gain1) && std::isfinite(gain2)) {
    // One trim unit is 1/16384 of the gain, so a factor of 1.005 asks for 81.92 units.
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
    // State 0 drives all lanes from the first gain, and the huge negative value keeps the second
    // one out of the maximum.
    const double high = std::max(largest + i, clockState != 0 ? largest + j : -1e300);
    // With the 81.92 units from above and trims of 0, the excess over 63 is 18.92: one coarse step
    // down leaves 56.32, and the trims become 56.
    if (high > 63) shift(-std::ceil((high - 63) / 25.6));
    const double low = std::min(smallest + i, smallest + j);
    if (low < -63) shift(std::ceil((-63 - low) / 25.6));
    const double top = std::max(largest + i, clockState != 0 ? largest + j : -1e300);
    const double bottom = std::min(smallest + i, clockState != 0 ? smallest + j : 1e300);
    // Checked again because trims lying far apart may not fit both limits at once; the codes then
    // stay as calibrated.
    if (top <= 63 && bottom >= -63) {
      for (size_t k = 0; k < 8; ++k) {
        if (!used(k)) continue;
        // The first four codes follow the first gain and the last four the second, except in state
        // 0.
        const double add = clockState == 0 || k < 4 ? i : j;
        codes[k] = encodeTrim(decodeTrim(codes[k]) + static_cast<int>(std::lround(add)));
      }
    }
  }
  std::vector<uint8_t> block;
  // Each frame is a register byte and a 16-bit value, high byte first, with the bits of every byte
  // reversed.
  const auto frame = [&block](uint8_t reg, uint16_t value) {
    block.push_back(reverse8(reg));
    block.push_back(reverse8(static_cast<uint8_t>(value >> 8)));
    block.push_back(reverse8(static_cast<uint8_t>(value)));
  };
  frame(0x55, static_cast<uint16_t>(std::clamp<int64_t>(n, 0, 63)));
  // Registers 0x34 to 0x37 take two codes each, the odd one in the high byte: codes 1 and 2 give
  // 0x0201. With the coarse step that makes five frames of 15 bytes.
  for (uint8_t k = 0; k < 4; ++k)
    frame(static_cast<uint8_t>(0x34 + k), static_cast<uint16_t>(codes[2 * k + 1] << 8 | codes[2 * k]));
  if (!controller_->spiWrite(kAdcSpiDevice, block.data(), block.size())) throw std::runtime_error("ADC write failed");
}

// Level fraction to 16-bit code, linear except for resistance coupling with kind Ohm2 or Ohm3 on
// the first two channels. There the level is turned into ohms, then into the voltage those ohms
// produce, and then into a code of the voltage range in use.
uint16_t HardwareOscilloscopeQV5::levelCode(const OscilloscopeChannelSettings& channel, uint16_t index,
                                           double fraction) const {
  const double code = std::round(std::clamp(std::isnan(fraction) ? 0.0 : fraction, 0.0, 1.0) * 65535);
  const uint16_t kind = calibration_.resistanceKind;
  if (channel.coupling != kResistance || index > 1 || (kind != kQV5ResistanceOhm2 && kind != kQV5ResistanceOhm3))
    return static_cast<uint16_t>(code);
  const size_t range = channel.rangeIndex;
  const auto& f = calibration_.channels[index].resistance;
  const auto& ohms = getInfo().channels[index].ranges[kResistance];
  const double r = code / 65535 * ohms.at(range);
  const bool second = kind == kQV5ResistanceOhm2 ? kOhm2Second.at(range) != 0 : kOhm3Second.at(range) != 0;
  const size_t voltage = kind == kQV5ResistanceOhm2 ? kOhm2Voltage.at(range) : kOhm3Voltage.at(range);
  const double a = kind == kQV5ResistanceOhm2 ? f[3] : resistanceCurrent_[index];
  const double b = kind == kQV5ResistanceOhm2 ? (second ? f[1] : f[0]) : (second ? f[2] : f[1]);
  const double c = 1 / (kind == kQV5ResistanceOhm2 ? f[2] : f[0]);
  // With r equal to b and a very large 1 / c, half of a drops across r and v is a / 4.
  const double v = (a - a / (1 / (1 / r + c) + b) * b) / 2;
  // The voltage range is centred, so 0 V lies in the middle at code 32767.
  const double scaled = std::trunc((v / kQV5VoltsA[voltage] + 0.5) * 65535);
  return std::isfinite(scaled) ? static_cast<uint16_t>(std::clamp(scaled, 0.0, 65535.0)) : 0;
}

// Called by arm after the front ends are set, since it uses clockState_ and, through levelCode,
// the resistance current. An unsupported kind or condition throws, and start then returns false.
HardwareOscilloscopeQV5::TriggerSlot HardwareOscilloscopeQV5::triggerSlot(const OscilloscopeChannelSettings& channel,
                                                                          uint16_t index, double sampleRate) const {
  const int64_t p = levelCode(channel, index, channel.triggerLevels[0]);
  const int64_t q = levelCode(channel, index, channel.triggerLevels[1]);
  const auto hysteresis = [](double x) { return static_cast<int64_t>(clippedCode(x * 65535, 65535)); };
  const int64_t h1 = hysteresis(channel.triggerHystereses[0]);
  const int64_t h2 = hysteresis(channel.triggerHystereses[1]);
  const int64_t lo = std::min(p, q);
  const int64_t hi = std::max(p, q);
  const bool fast = clockState_ == 0;
  const uint8_t e = fast ? 15 : 13;
  // Besides the window kinds, kind 5 with condition 1 uses this byte too.
  const uint8_t w = channel.triggerKind == 3 ? (fast ? 7 : 5) : (fast ? 11 : 9);
  const uint8_t u = fast ? 3 : 1;
  const int32_t condition = channel.triggerCondition;
  const double ticks = std::round(channel.triggerTimes[0] * sampleRate);
  const double bounded = std::isnan(ticks) ? 8 : std::max(8.0, std::min(ticks, static_cast<double>(0x3FFFFFF)));
  // 1 ms at 10 MS/s gives 10000, or 9999 for condition 1. Only rows that carry t use it.
  const auto t = static_cast<uint32_t>(bounded) - (condition == 1 ? 1 : 0);
  struct Row {
    uint8_t a, b, mask;
    std::array<int64_t, 4> levels;
    uint8_t pulse, option, conditionByte;
    uint32_t count;
  };
  Row row{};
  switch (channel.triggerKind) {
    // The first two levels sit one hysteresis beyond the trigger level, on the side the signal has
    // to come from: below it for kind 0, above it for kind 1.
    case 0: row = {e, 0x21, 0xF0, {p - h1, p - h1, p, p}, 0, 0, 0, 0}; break;
    case 1: row = {e, 0x21, 0x0F, {p + h1, p + h1, p, p}, 0, 0, 0, 0}; break;
    case 2:
    case 3: {
      const bool inside = channel.triggerKind == 2;
      const uint8_t mask = inside ? 0x30 : 0xC0;
      if (condition == 2)
        row = {w, 0, mask, {lo, hi, lo, hi}, 0, static_cast<uint8_t>(inside ? 34 : 136),
               static_cast<uint8_t>(inside ? 131 : 133), t};
      else if (condition == 1 || condition == 3 || condition == 4)
        row = {w, 0, mask, {lo, hi, lo, hi}, 0, 0, 0, t};
      else
        row = {w, 0, mask, {lo, hi, lo, hi}, 0, 0, 0, 0};
      break;
    }
    // This kind takes both hystereses: p = 30000, h1 = 500 and h2 = 300 give the levels 29700,
    // 30500, 30000 and 30000.
    case 4: row = {e, 0x21, 0x3C, {p - h2, p + h1, p, p}, 0, 0, 0, 0}; break;
    // Kind 5 widens the window by the hystereses and kind 6 narrows it: with 20000 and 40000 and
    // both at 500, the outer levels are 19500 and 40500 here, and 20500 and 39500 there.
    case 5:
      if (condition == 0) row = {e, 0x21, 0x24, {lo - h2, hi + h1, lo, hi}, 0, 0, 0, 0};
      else if (condition == 1) row = {w, 0, 0x24, {lo - h2, hi + h1, lo, hi}, 0, 136, 69, t};
      else if (condition == 2) row = {e, 0x21, 0x24, {lo - h2, hi + h1, lo, hi}, 0, 136, 5, t};
      else throw std::runtime_error("Should not happen!");
      break;
    case 6:
      if (condition == 0) row = {e, 0x21, 0x81, {lo + h2, hi - h1, lo, hi}, 0, 0, 0, 0};
      else if (condition == 1) row = {e, 0x21, 0x81, {lo + h2, hi - h1, lo, hi}, 0, 34, 67, t};
      else if (condition == 2) row = {e, 0x21, 0x81, {lo + h2, hi - h1, lo, hi}, 0, 34, 3, t};
      else throw std::runtime_error("Should not happen!");
      break;
    // The pulse kinds have rows only for conditions 1 and 2, both with a time count; condition 0
    // throws.
    case 7:
      if (condition == 1) row = {u, 1, 0x01, {p + h1, p, p, p + h1}, 2, 160, 65, t};
      else if (condition == 2) row = {u, 1, 0x01, {p + h1, p, p, p + h1}, 34, 160, 1, t};
      else throw std::runtime_error("Should not happen!");
      break;
    case 8:
      if (condition == 1) row = {u, 1, 0x20, {p - h1, p, p, p - h1}, 34, 4, 65, t};
      else if (condition == 2) row = {u, 17, 0x20, {p - h1, p, p, p - h1}, 34, 4, 1, t};
      else throw std::runtime_error("Should not happen!");
      break;
    default: throw std::runtime_error("Trigger kind not supported!");
  }
  TriggerSlot slot;
  slot.bytes[0] = row.a;
  slot.bytes[1] = row.b;
  slot.bytes[2] = row.mask;
  // Clamped only here, after the hysteresis arithmetic, so a level near the edge of the range
  // stops at 0 or 65535.
  for (size_t i = 0; i < 4; ++i) putLe16(slot.bytes.data() + 3 + 2 * i, clampCode(row.levels[i]));
  slot.bytes[11] = row.pulse;
  slot.bytes[12] = row.option;
  putLe32(slot.bytes.data() + 13, row.count);
  slot.condition = row.conditionByte;
  return slot;
}

// Replaces the run's settings by the fixed ones of the probe link test. It changes only the copy
// that start made, and the first call for kinds other than Ohm3 keeps the settings as they were
// before the change.
void HardwareOscilloscopeQV5::startProbelinkPhase(OscilloscopeSettings& settings) {
  const uint16_t kind = calibration_.resistanceKind;
  if (probelinkPhase_ == 0) {
    probelinkPhase_ = 1;
    if (kind != kQV5ResistanceOhm3) probelinkSettings_ = std::make_unique<OscilloscopeSettings>(settings);
  }
  const bool ohm3 = kind == kQV5ResistanceOhm3;
  // Both rates record the same time: 600000 samples at 40 MS/s and 150000 at 10 MS/s are 15 ms,
  // and 4000 and 1000 are 100 us.
  if (clockState_ == 1) {
    settings.recordLength = ohm3 ? 600000 : 4000;
    settings.sampleRate = 40e6;
  } else {
    settings.recordLength = ohm3 ? 150000 : 1000;
    settings.sampleRate = 10e6;
  }
  settings.segmentCount = 1;
  for (OscilloscopeChannelSettings& channel : settings.channels) {
    channel.rangeIndex = ohm3 ? 8 : 4;
    // The front-end code already selects the resistance path here, so the channel itself runs with
    // coupling 0.
    if (channel.coupling == kResistance) channel.coupling = 0;
  }
}

// Prepares a run in a fixed order: clock state, clock and ADC, front ends, sample counts, then
// arm. Later steps read members set by earlier ones. Every standard exception on the way ends as
// false, and the hardware may then be partly programmed, which the shadows account for.
bool HardwareOscilloscopeQV5::start(const OscilloscopeSettings& requested, bool configureOnly) {
  try {
    OscilloscopeSettings settings = requested;
    probelinkRun_ = settings.probelinkTest;
    uint32_t state = 0;
    if (probelinkRun_) {
      // Keeps state 1 if the last run used it and takes 3 otherwise. startProbelinkPhase tests the
      // same member, so rate and state belong together.
      state = clockState_ == 1 ? 1 : 3;
      startProbelinkPhase(settings);
    }
    uint32_t mask = 0;
    for (uint16_t ch = 0; ch < channelCount_ && ch < settings.channels.size(); ++ch)
      if (settings.channels[ch].enabled) mask |= 1u << ch;
    if (!probelinkRun_) state = chooseClockState(settings, mask);
    setClockOutput(settings);
    uint8_t resolution = settings.resolution;
    if (probelinkRun_ && resolution == 8) resolution = 12;
    settings.resolution = resolution;
    configureClockAndAdc(settings, state, mask);
    // Needed although configureClockAndAdc sets it as well, because that method may return early.
    clockState_ = state;
    resolution_ = resolution;
    dataRawType_ = resolution <= 8 ? DataRawType::UInt8 : DataRawType::UInt16;
    // The shift from the resolution up to the full width of the sample type: 12 bits in a 16-bit
    // sample give 4, 8 bits in an 8-bit one give 0.
    postShift_ = static_cast<uint8_t>(8 * dataRawTypeSize(dataRawType_) - std::min<uint32_t>(resolution, 8 * dataRawTypeSize(dataRawType_)));
    selectRawRange();
    for (uint16_t ch = 0; ch < channelCount_ && ch < settings.channels.size(); ++ch) {
      const OscilloscopeChannelSettings& channel = settings.channels[ch];
      streamChannels_[ch] = {channel.enabled, channel.coupling};
      rangeIndices_[ch] = channel.rangeIndex;
      couplings_[ch] = channel.coupling;
      rangeIndexes_[ch] = channel.rangeIndex;
      enabled_[ch] = channel.enabled;
    }
    setFrontEnds(settings, temperatureFactors());
    mask_ = mask;

    const bool stream = settings.measureMode == kMeasureModeStream;
    const uint64_t length = settings.recordLength;
    double rate = settings.sampleRate;
    uint64_t pre = 0;
    uint64_t delay = 0;
    uint64_t required = 0;
    if (!probelinkRun_) {
      const double wanted = std::round(static_cast<double>(length) * settings.preSampleRatio);
      // A ratio that is negative, above 1 or not finite cannot push the count outside 0 to length.
      pre = std::isfinite(wanted) ? std::min<uint64_t>(static_cast<uint64_t>(std::max(wanted, 0.0)), length) : 0;
      required = settings.presamplesValid ? pre : 0;
      const double ticks = std::round(rate * settings.triggerDelay);
      delay = std::isfinite(ticks) && ticks > 0 ? static_cast<uint64_t>(std::min(ticks, 4294967295.0)) : 0;
      // A trigger delay moves the record away from the trigger and so needs fewer samples before
      // it: 1000 with a delay of 400 requires 600, and a delay of 1000 or more requires none.
      if (settings.presamplesValid && delay > 0) required = pre > delay ? pre - delay : 0;
    }
    recordLength_ = length;
    preSampleCount_ = pre;
    requiredValidPreSamples_ = required;
    delaySamples_ = delay;
    sampleRate_ = rate;
    const double timeout = settings.triggerTimeout;
    // A timeout of 0 means a run that does not wait for a trigger. The absolute value lets -1
    // through, which arm treats as waiting without limit.
    timeoutEnabled_ = !probelinkRun_ && !stream && std::fabs(timeout) >= 1e-12;
    // Clock and front ends are already set at this point; only the arming is skipped.
    if (configureOnly) return true;
    return arm(settings, mask);
  } catch (const std::exception&) {
    return false;
  }
}

// Writes the trigger, lane and timing registers, fills the 63-byte start block and sends it last.
// It works from the members start has just set, and returns false if the stream cannot run or be
// started.
bool HardwareOscilloscopeQV5::arm(const OscilloscopeSettings& settings, uint32_t mask) {
  AbstractFX& fx = *controller_;
  const bool stream = settings.measureMode == kMeasureModeStream;
  const uint32_t mode = getCombineMode();
  const bool cable = mode == kCombineModeCable;
  const bool wireless = mode == kCombineModeWireless;
  const uint32_t state = clockState_;
  const uint32_t perWord = samplesPerWord();
  double rate = sampleRate_;
  uint64_t length = recordLength_;
  const int enabledCount = __builtin_popcount(mask & 0x03);
  singleChannel_ = enabledCount != 2;
  // The wireless link needs 3 ms of samples in reserve: 300000 at 100 MS/s, 30000 at 10 MS/s.
  const double linkDelay = wireless ? rate / 1e8 * 300000 : limits_->reservedSamples;
  // Both values are cast to int32_t next, so they are limited first; the negated comparison also
  // rejects NaN.
  if (length > kRingMax || !(linkDelay < kRingMax)) throw std::out_of_range("ring");
  ringLength_ = computeQV5BufferSamples(static_cast<int32_t>(length), singleChannel_, static_cast<int32_t>(linkDelay));

  uint8_t inputsEnabled = 0, inputsKind0 = 0;
  bool lowInputs = false, highInputs = false;
  for (size_t i = 0; i < settings.triggerInputs.size() && i < kInputBits.size(); ++i) {
    if (!settings.triggerInputs[i].enabled) continue;
    inputsEnabled |= kInputBits[i];
    if (settings.triggerInputs[i].kind == 0) inputsKind0 |= kInputBits[i];
    (i < 3 ? lowInputs : highInputs) = true;
  }
  fx.writeRegister8(68, inputsEnabled);
  fx.writeRegister8(69, inputsKind0);
  uint8_t outputs = 0;
  for (size_t i = 0; i < settings.triggerOutputs.size() && i < 3; ++i)
    if (settings.triggerOutputs[i].enabled)
      outputs |= static_cast<uint8_t>(1u << i | (settings.triggerOutputs[i].event == 4 ? 0x10u << i : 0));
  fx.writeRegister8(125, outputs);
  if (stream && verifyStreamRate(rate, length, resolution_, settings) == 0) return false;
  fx.writeRegister8(127, stream && wireless ? 1 : 0);

  std::array<uint8_t, 63> block{};
  divider_ = computeQV5Divider(kBaseClock[std::min<uint32_t>(state, 3)], rate);
  // 40 MS/s in state 1 is reached through separate lane settings instead of the divider, which is
  // why the block below carries a divider field of 0.
  const bool decimated = state == 1 && divider_ == 5;
  const LaneRouting lanes = laneRouting(state, mask);
  fx.writeRegister8(132, lanes.reg132);
  fx.writeRegister8(133, lanes.reg133);
  fx.writeRegisters(134, lanes.reg134.data(), 4);
  fx.writeRegister8(138, lanes.reg138);
  uint8_t lane139[8];
  putLe64(lane139, lanes.reg139);
  fx.writeRegisters(139, lane139, 8);
  fx.writeRegister8(109, decimated ? 8 : 0);
  const uint8_t zeros[4] = {};
  fx.writeRegisters(105, zeros, 4);
  if (cable) fx.writeRegister8(110, static_cast<uint8_t>(perWord));

  TriggerSlot none;
  // An unused slot has all four levels at full scale.
  for (size_t i = 0; i < 4; ++i) putLe16(none.bytes.data() + 3 + 2 * i, 0xFFFF);
  std::array<TriggerSlot, 2> slots = {none, none};
  const bool triggerUsed = !stream && timeoutEnabled_;
  for (uint16_t ch = 0; ch < 2 && ch < settings.channels.size(); ++ch)
    if (triggerUsed && settings.channels[ch].triggerEnabled) slots[ch] = triggerSlot(settings.channels[ch], ch, rate);
  // The third channel shares slot 1 with the second and takes it over whenever it is enabled, even
  // without a trigger of its own.
  if (channelCount_ > 2 && settings.channels.size() > 2 && settings.channels[2].enabled)
    slots[1] = triggerUsed && settings.channels[2].triggerEnabled ? triggerSlot(settings.channels[2], 2, rate) : none;
  // In state 0 both slots carry the trigger of the first channel.
  if (state == 0) slots[1] = slots[0];

  const uint16_t packetSize = stream ? getMaxPacketSize() : 0;
  // The stream has to be receiving before the start block makes the device send.
  if (stream && startDataStream(rate, length, 10.0, 32) == 0) return false;

  const double timeout = settings.triggerTimeout;
  uint32_t timeoutWords = 2;
  if (timeoutEnabled_ && timeout > 0) {
    // The timeout is counted in words: 0.1 s at 100 MS/s with 4 samples per word is 2500000. The
    // upper limit stays one below 0x80000000, so no finite time can be mistaken for the endless
    // wait.
    const double words = std::round(timeout * rate / perWord);
    timeoutWords = static_cast<uint32_t>(std::clamp(std::isfinite(words) ? words : 2147483647.0, 2.0, 2147483647.0));
  } else if (timeoutEnabled_ && timeout == -1) {  // a run without trigger (stream, connection test) never waits
    timeoutWords = 0x80000000;
  }
  segmentCount_ = stream || probelinkRun_ ? 1 : static_cast<uint16_t>(std::clamp<uint32_t>(settings.segmentCount, 1, 65535));
  fx.writeRegister32(97, timeoutWords);
  fx.writeRegister16(91, segmentCount_);
  // A stream uses the whole ring, while a block run uses only the length computed for it.
  fx.writeRegister32(93, static_cast<uint32_t>((stream ? kRingMax : ringLength_) / 4));
  fx.writeRegister32(147, static_cast<uint32_t>(ringLength_ / perWord));
  fx.writeRegister8(111, slots[0].condition);
  fx.writeRegister8(112, slots[1].condition);
  fx.writeRegister8(120, 6);
  if (stream) fx.writeRegister8(123, enabledCount == 2 ? 1 : 0);

  block[0] = 5;
  // The 0x02 bit is set only for a single segment; with several segments the timeout goes through
  // register 97 alone.
  block[1] = static_cast<uint8_t>((stream && !probelinkRun_ ? 0x01 : 0) | (timeoutEnabled_ && segmentCount_ == 1 ? 0x02 : 0) |
                                  (cable ? 0x10 : 0) | (cable && getCombineOption1() ? 0x20 : 0) |
                                  (probelinkRun_ && calibration_.resistanceKind == kQV5ResistanceOhm3 ? 0x40 : 0));
  // The field holds the divider less one, so 10 is sent as 9.
  putLe32(block.data() + 2, decimated ? 0 : divider_ - 1);
  // Rounded down after the margin is added: 1000 samples at 4 per word give 1024 / 4 = 256 words.
  // Linked devices need extra words on top.
  uint64_t preWords = (requiredValidPreSamples_ + kPreTriggerMargin) / perWord;
  if (cable) preWords += 120;
  if (wireless && getCombineOption1()) preWords += 200;
  putLe32(block.data() + 6, static_cast<uint32_t>(preWords));
  // Cannot go below zero, because start limits the presamples to the record length.
  const uint64_t after = length - preSampleCount_ + delaySamples_;
  // Rounded up so the last samples are not lost: 9001 samples at 4 per word need 2251 words. The
  // extra words depend on which group of trigger inputs is in use.
  uint64_t postWords = (after + perWord - 1) / perWord;
  postWords += highInputs ? 29 : lowInputs ? 24 : 20;
  putLe32(block.data() + 10, static_cast<uint32_t>(std::min<uint64_t>(postWords, UINT32_MAX)));
  putLe16(block.data() + 16, packetSize);
  block[18] = static_cast<uint8_t>((lowInputs ? 0x20 : 0) | (highInputs ? 0x40 : 0) | (cable ? 0x10 : 0));
  // The slots take 17 bytes each, at 19 to 35 and 36 to 52.
  std::copy(slots[0].bytes.begin(), slots[0].bytes.end(), block.begin() + 19);
  std::copy(slots[1].bytes.begin(), slots[1].bytes.end(), block.begin() + 36);
  block[53] = decimated ? 3 : 0;
  putLe32(block.data() + 54, decimated ? 0x88442211 : 0xFF);
  putLe32(block.data() + 58, 0x76543210);
  // Clock state in bits 0 and 1, the first two channels in bits 2 and 3, and bit 4 for 8-bit data:
  // state 3 with both channels gives 0x0F at 12 bits and 0x1F at 8 bits.
  block[62] = static_cast<uint8_t>((state & 0x03) | (mask & 0x03) << 2 | (resolution_ == 8 ? 0x10 : 0));
  {
    // Results of the previous run are dropped under the lock before the device starts, so they
    // cannot mix with new ones.
    std::lock_guard lock(segmentsMutex_);
    segments_.clear();
    for (SegmentBatch& batch : batches_) batch = {};
  }
  return sendStart(block.data(), block.size());
}

// After the base class has stopped the device, the status of the segments recorded so far is read
// for a block run with several segments. The probe link state is then reset, also when that
// reading failed.
uint32_t HardwareOscilloscopeQV5::stop() {
  const uint32_t stopped = AbstractHardwareOscilloscopeFX2::stop();
  if (stopped != 0 && segmentCount_ > 1 && streamMeasureMode_ == kMeasureModeBlock) {
    selectRawRange();
    try {
      collectSegmentStatus();
    } catch (const std::exception&) {
      // Segments whose status cannot be read are not offered.
    }
  }
  endProbelink();
  return stopped;
}

void HardwareOscilloscopeQV5::endProbelink() {
  // Phase 0 makes the next test run begin with phase 1 and take a fresh copy of the settings.
  probelinkPhase_ = 0;
  probelinkSettings_.reset();
}

void HardwareOscilloscopeQV5::setCombineMode(uint32_t mode) {
  AbstractHardwareOscilloscope::setCombineMode(mode);
  // The offset is part of the clock comparison, so if it was not 0 before, the next start programs
  // the clock generator again.
  clockOffset_ = 0;
  const uint64_t memory = calibration_.memorySamples;
  // Samples reserved for the link: 1024 alone, 180 more by cable and 300000 more by wireless.
  uint32_t delay = 1024;
  uint64_t maximum = memory;
  try {
    if (mode == kCombineModeCable) {
      delay = 1204;
      combineLink_->setLinkBit(true);
      controller_->writeRegister8(0x77, 1);
      controller_->writeRegister8(0x7E, 21);
      // If memory and reserve together exceed the ring, the longest record shrinks by the link's
      // extra share: 67108864 samples become 67108684.
      if (memory + 1204 > kRingMax) maximum = memory - 180;
    } else if (mode == kCombineModeWireless) {
      delay = 301024;
      combineLink_->setLinkBit(false);
      controller_->writeRegister8(0x77, 0);
      controller_->writeRegister8(0x7E, 29);
      if (memory + 301024 > kRingMax) maximum = memory - 300000;
    } else {
      combineLink_->setLinkBit(true);
      controller_->writeRegister8(0x77, 0);
      controller_->writeRegister8(0x7E, 21);
    }
  } catch (const std::exception&) {
    // The next start programs the link registers' effects again; the mode stands.
  }
  // Set outside the try block, so it matches the mode even if a register write failed. arm uses it
  // as the link delay for every mode but wireless.
  limits_->reservedSamples = delay;
  info().recordLengthMax[kMeasureModeBlock] = maximum;
}

}  // namespace korvex::hw
