// SPDX-License-Identifier: GPL-3.0-or-later
// The QV6 family's register programming: front-end controllers, Earthlock,
// the ohm source, the ADC and the sample-clock synthesizer. Every cache
// takes a value only after its write went through.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <stdexcept>

#include "drivers/qv6/board_i2c.h"
#include "drivers/qv6/busybee_update.h"
#include "drivers/qv6/combi_detect_cmi_qv6.h"
#include "drivers/qv6/hardware_oscilloscope_qv6.h"
#include "hardware/hardware_sleep.h"
#include "hardware/verifiers/same_value.h"

namespace korvex::hw {

namespace {

constexpr auto kStep = std::chrono::milliseconds(1);
constexpr auto kAdcSettle = std::chrono::milliseconds(500);
constexpr int kReadyReads = 1001;
constexpr uint8_t kEarthlockMonitor = 0x11;
constexpr uint8_t kFrontEndCommand = 22;
constexpr uint8_t kOhmCodeRegister = 27;
constexpr uint8_t kEarthlockSwitchRegister = 29;
constexpr uint8_t kPowerRegister = 30;
constexpr uint8_t kThresholdRegister = 32;
constexpr uint8_t kMainSupplyRegister = 28;
constexpr uint8_t kMainTemperatureRegister = 26;
constexpr uint8_t kMainClockRoutingRegister = 29;
constexpr uint8_t kStatusRegister = 8;
constexpr uint8_t kAdcGroupRegister = 9;
constexpr uint8_t kDataPathReady = 0x20;
constexpr uint32_t kParkingWord = 0x000600;
// Codes per unit of threshold, 3.333 * 4095 / 2.4, about 5686.93.
constexpr double kThresholdScale = 3.333 / (2.4 / 4095);
constexpr double kReferenceFrequency = 16369000;
constexpr uint32_t kFractionMax = 0xFFFFF;

uint8_t channelBus(uint16_t channel) { return static_cast<uint8_t>(kBusyBeeChannelAddress + channel); }

void requireChannel(uint16_t channel) {
  if (channel >= HardwareOscilloscopeQV6::kChannelCount) throw std::out_of_range("Invalid channel");
}

struct AdcModeRow {
  uint16_t t31, t53, t26;
  uint8_t t9;
};
constexpr AdcModeRow kAdcModes[6] = {
    {0x0001, 0x0000, 0x0F00, 0}, {0x0002, 0x0000, 0x0F00, 0}, {0x0004, 0x0000, 0x0F00, 0},
    {0x0001, 0x0003, 0x00FF, 1}, {0x0002, 0x0003, 0x00FF, 1}, {0x0008, 0x0004, 0x0F0F, 0},
};
// One bit per input, indexed by channel. The ADC input registers take one code in each byte, which
// is why repeated turns 0x10 into 0x1010.
constexpr uint16_t kInputCodes[4] = {0x10, 0x08, 0x04, 0x02};

uint16_t repeated(uint16_t code) { return static_cast<uint16_t>(code * 0x0101); }

// Seven bits, with a negative gain as the ones' complement of its magnitude: 5 gives 0x05 and -1
// gives 0x7E.
uint8_t fineGainByte(int8_t gain) {
  return gain < 0 ? static_cast<uint8_t>(0x40 | ((gain - 1) & 0x3F)) : static_cast<uint8_t>(gain);
}

struct Fraction {
  uint32_t n, m, f;
  uint8_t reference;
};

// 4 GHz from the reference times ratio, as integer part N, denominator M
// and numerator F, the best convergent whose denominator fits 20 bits.
Fraction fractionOf(double ratio) {
  double x = std::fabs(ratio);
  double a = std::trunc(x);
  int64_t p1 = 1, p2 = 0, q1 = 0, q2 = 1, p = 0, q = 1;
  // Each pass adds one term of the continued fraction. For 2.5 the terms are 2 and 2 and the
  // convergents 2/1 and 5/2, where the loop ends because nothing remains.
  for (;;) {
    p = static_cast<int64_t>(a) * p1 + p2;
    q = static_cast<int64_t>(a) * q1 + q2;
    if (isSameValue(x, a)) break;
    x = 1 / (x - a);
    // The remainder is then so close to zero that a further term would only follow rounding noise.
    if (x > 2147483647.0) break;
    // This is the denominator the next pass would produce, tested before the state moves on, so p
    // / q stays the last one that fits.
    if (static_cast<int64_t>(std::trunc(x)) * q + q1 > kFractionMax) break;
    a = std::trunc(x);
    p2 = p1;
    p1 = p;
    q2 = q1;
    q1 = q;
  }
  if (ratio < 0) p = -p;
  const int64_t n = p / q;
  const int64_t r0 = p - (n % 256) * q;
  if (r0 == 0) return {static_cast<uint32_t>(n), static_cast<uint32_t>(q), 0, 1};
  // Scales both numbers by the largest common factor that keeps them within 20 bits, which leaves
  // their quotient unchanged. For 5/2, N is 2, the rest is 1/2 and the factor 524287, giving M =
  // 1048574 and F = 524287.
  const uint64_t k = std::min(kFractionMax / static_cast<uint64_t>(q), kFractionMax / static_cast<uint64_t>(r0));
  return {static_cast<uint32_t>(n), static_cast<uint32_t>(q * k), static_cast<uint32_t>(r0 * k), 1};
}

uint8_t outputDivider(uint32_t clockMode) {
  switch (clockMode) {
    case 0: return 8;
    case 1: return 12;
    case 2: return 22;
    case 3: return 38;
    case 4: throw std::runtime_error("Should not happen!");
    default: return 4;
  }
}

}  // namespace

void HardwareOscilloscopeQV6::setChannelPower(bool on) {
  if (on) {
    // The main supply goes on before the channels and off after them, so no channel is switched on
    // ahead of it. The channels are switched on one at a time with a pause before each.
    controller_->i2cWrite2(kBusyBeeMainAddress, kMainSupplyRegister, 1);
    for (uint16_t channel = 0; channel < kChannelCount; ++channel) {
      hardwareSleep(kStep);
      controller_->i2cWrite2(channelBus(channel), kPowerRegister, 1);
    }
    return;
  }
  for (uint16_t channel = 0; channel < kChannelCount; ++channel)
    controller_->i2cWrite2(channelBus(channel), kPowerRegister, 0);
  controller_->i2cWrite2(kBusyBeeMainAddress, kMainSupplyRegister, 0);
}

void HardwareOscilloscopeQV6::setChannelFrontEnd(uint16_t channel, uint16_t level, uint32_t word) {
  requireChannel(channel);
  FrontEnd& cache = frontEnds_[channel];
  // An unchanged setting costs neither a bus transfer nor the wait below. The known flag keeps the
  // initial cache content from passing for a real setting.
  if (cache.known && cache.word == word && cache.level == level) return;
  const uint16_t masked = level & 0xFFF;
  // The command is followed by the low three bytes of the word, then the 12-bit level, both low
  // byte first: word 0x000600 with level 0x234 sends 00 06 00 34 02.
  const uint8_t bytes[6] = {kFrontEndCommand,
                            static_cast<uint8_t>(word),
                            static_cast<uint8_t>(word >> 8),
                            static_cast<uint8_t>(word >> 16),
                            static_cast<uint8_t>(masked),
                            static_cast<uint8_t>(masked >> 8)};
  controller_->i2cWrite(channelBus(channel), bytes, sizeof bytes, true);
  cache = {word, level, true};
  hardwareSleep(kStep);
}

bool HardwareOscilloscopeQV6::setEarthlockEnabled(uint16_t channel, bool enabled) {
  if (channel >= kChannelCount) return false;
  // Cleared before the switch is written, so a trip that follows right after enabling is not wiped
  // out. It also lets pollEarthlock report this channel again.
  earthlockTripped_[channel].store(false);
  try {
    controller_->i2cWrite2(channelBus(channel), kEarthlockSwitchRegister, enabled ? 1 : 0);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool HardwareOscilloscopeQV6::setEarthlockThreshold(uint16_t channel, double threshold) {
  if (channel >= kChannelCount || !std::isfinite(threshold)) return false;
  // Clamped while still a double, since converting an out-of-range value to int16_t is undefined.
  // A threshold of 0.5 gives 2843.47, cut to 2843; -0.5 gives -2843, which goes out as 0xF4E5.
  const auto code = static_cast<int16_t>(std::clamp(std::trunc(threshold * kThresholdScale), -32768.0, 32767.0));
  if (earthlockCodeKnown_[channel] && earthlockCodes_[channel] == code) return true;
  try {
    controller_->i2cWrite3(channelBus(channel), kThresholdRegister, static_cast<uint16_t>(code));
  } catch (const std::exception&) {
    return false;
  }
  earthlockCodes_[channel] = code;
  earthlockCodeKnown_[channel] = true;
  return true;
}

void HardwareOscilloscopeQV6::pollEarthlock() {
  uint32_t tripped = 0;
  try {
    tripped = readBoardRegister(*controller_, kEarthlockMonitor, 3, 1);
  } catch (const std::exception&) {
    // A failed read counts as no trip, so a bus error raises no event.
    tripped = 0;
  }
  // Bit n stands for channel n. The exchange lets one trip raise one event, however often this is
  // polled, until setEarthlockEnabled clears the flag.
  for (uint16_t channel = 0; channel < kChannelCount; ++channel)
    if ((tripped & (1u << channel)) != 0 && !earthlockTripped_[channel].exchange(true)) eventScpEarthlockError(channel);
}

uint16_t HardwareOscilloscopeQV6::setOhmCurrent(uint16_t channel, double value) {
  requireChannel(channel);
  const QV6OhmRecord& record = infoBlock_.ohmRecords[channel];
  // 0 tells the caller that the channel has no usable ohm calibration; nothing is written then.
  if ((infoBlock_.ohmKind != 1 && infoBlock_.ohmKind != 2) || !isOhmRecordUsable(record)) return 0;
  const double low = ohmReference(record, 1).code;
  const double high = ohmReference(record, 2).code;
  const double fullScale = ohmReference(record, 2).value;
  // One code step is the value at reference point 2 over the code span. With codes 100 and 1100
  // and a value of 0.002 there, a request for 0.001 is 500 steps and gives code 600.
  const double steps = std::round(value / (fullScale / (high - low)));
  // Limited before the conversion, so that no value leaves the source's span.
  const double target = std::min(std::max(std::isnan(steps) ? low : low + steps, low), high);
  const auto code = static_cast<uint16_t>(target);
  if (!ohmCodeKnown_[channel] || ohmCodes_[channel] != code) {
    controller_->i2cWrite3(channelBus(channel), kOhmCodeRegister, code & 0xFFF);
    ohmCodes_[channel] = code;
    ohmCodeKnown_[channel] = true;
  }
  return code;
}

void HardwareOscilloscopeQV6::writeOhmCurrentCode(uint16_t channel, uint16_t code) {
  requireChannel(channel);
  controller_->i2cWrite3(channelBus(channel), kOhmCodeRegister, code & 0xFFF);
}

float HardwareOscilloscopeQV6::readTemperature() {
  const uint32_t v = readBoardRegister(*controller_, kBusyBeeMainAddress, kMainTemperatureRegister, 2);
  // The 12-bit reading becomes volts on a 2.4 V scale, then degrees at 10 mV each above 0.5 V:
  // 1280 reads as 0.7502 V, about 25 °C.
  return static_cast<float>((v * 2.4 / 4095 - 0.5) / 0.01);
}

void HardwareOscilloscopeQV6::writeAdcRegister(uint8_t reg, uint16_t value) { writeAdcRegisters({{reg, value}}); }

// All writes travel in one command block and in the given order, so a register listed twice is
// written twice.
void HardwareOscilloscopeQV6::writeAdcRegisters(const std::vector<AdcWrite>& writes) {
  QV6CommandBlock block;
  for (const AdcWrite& write : writes) block.adcWrite(write);
  block.send(*controller_);
}

void HardwareOscilloscopeQV6::initAdc() {
  writeAdcRegisters({{0x00, 0x0001}, {0x31, 0x0001}, {0x3A, 0x1010}, {0x3B, 0x1010}, {0x46, 0x0000},
                     {0x53, 0x0000}, {0x25, 0x0000}, {0x26, 0xFFD0}, {0x27, 0x0000}, {0x55, 0x0000},
                     {0x33, 0x0002}, {0x2A, 0x0000}, {0x2B, 0x0000}, {0x34, 0x0000}, {0x35, 0x0000},
                     {0x36, 0x0000}, {0x37, 0x0000}, {0x12, 0x4666}, {0x0F, 0x0200}, {0x0F, 0x0000}});
}

void HardwareOscilloscopeQV6::setAdcFullScale(uint8_t value, bool force) {
  // initAdc writes register 0x55 without changing fullScale_, so force is what gets an equal value
  // written after it.
  if (!force && value == fullScale_) return;
  writeAdcRegister(0x55, value);
  fullScale_ = value;
}

void HardwareOscilloscopeQV6::setAdcFineGains(const std::array<int8_t, 8>& gains) {
  std::array<uint16_t, 4> words{};
  for (size_t i = 0; i < words.size(); ++i)
    words[i] = static_cast<uint16_t>(fineGainByte(gains[2 * i + 1]) << 8 | fineGainByte(gains[2 * i]));
  if (words == fineGainWords_) return;
  writeAdcRegisters({{0x34, words[0]}, {0x35, words[1]}, {0x36, words[2]}, {0x37, words[3]}});
  fineGainWords_ = words;
}

// Returns true when the ADC was reprogrammed and false when the current setup already serves. The
// inputs are parked during the change and put back once the data path reports ready.
bool HardwareOscilloscopeQV6::setAdcMode(int32_t mode, uint32_t channelMask) {
  if (mode < 0 || mode > 5) throw std::invalid_argument("Invalid ADC mode");
  if (mode == adcMode_) {
    if (channelMask == adcChannelMask_) return false;
    // These modes route all four inputs in a fixed way, so a new mask is only remembered.
    if (mode == 2 || mode == 5) {
      adcChannelMask_ = channelMask;
      return false;
    }
  }
  // Parking overwrites frontEnds_ through setChannelFrontEnd, so the settings to restore must be
  // copied first.
  const std::array<FrontEnd, kChannelCount> saved = frontEnds_;
  for (uint16_t channel = 0; channel < kChannelCount; ++channel)
    setChannelFrontEnd(channel, frontEnds_[channel].level, kParkingWord);

  uint16_t first = 0;
  uint16_t second = 0;
  // One input feeds everything, and the lowest channel in the mask wins: mask 0b0100 gives 0x0404
  // in both registers.
  if (mode == 0 || mode == 3) {
    for (uint16_t channel = 0; channel < kChannelCount; ++channel)
      if ((channelMask & (1u << channel)) != 0) {
        first = second = repeated(kInputCodes[channel]);
        break;
      }
  } else if (mode == 1 || mode == 4) {
    std::vector<uint16_t> enabled;
    for (uint16_t channel = 0; channel < kChannelCount; ++channel)
      if ((channelMask & (1u << channel)) != 0) enabled.push_back(channel);
    if (!enabled.empty()) {
      first = repeated(kInputCodes[enabled[0]]);
      if (enabled.size() > 1) {
        second = repeated(kInputCodes[enabled[1]]);
      } else {
        const uint16_t only = enabled[0];
        const bool differential = only < getInfo().channels.size() && getInfo().channels[only].isDifferential;
        // With a single enabled channel, a differential one takes both halves; otherwise its
        // neighbour fills the second, channel 3 wrapping round to 0.
        second = repeated(kInputCodes[differential ? only : (only + 1) % kChannelCount]);
      }
    }
  } else {
    // Channels 0 and 1 in the low and high byte of the first word, channels 2 and 3 in those of
    // the second.
    first = 0x0810;
    second = 0x0204;
  }
  const AdcModeRow& row = kAdcModes[mode];
  writeAdcRegisters({{0x00, 0x0001},
                     {0x31, row.t31},
                     {0x3A, first},
                     {0x3B, second},
                     {0x46, 0x0000},
                     {0x53, row.t53},
                     {0x26, row.t26},
                     {0x25, 0x0010},
                     {0x33, 0x0002},
                     {0x0F, 0x0200},
                     {0x0F, 0x0000}});
  controller_->writeRegister8(kAdcGroupRegister, row.t9);
  writeControlSequenceB();
  hardwareSleep(kAdcSettle);
  // Up to 1001 reads with a 1 ms pause between them, so the wait lasts at least a second on top of
  // kAdcSettle before it gives up.
  for (int read = 1; (controller_->readRegister8(kStatusRegister) & kDataPathReady) == 0; ++read) {
    if (read == kReadyReads) throw std::runtime_error("Timeout!");
    hardwareSleep(kStep);
  }
  // Register 0x25 is held at 0x0010 from the mode write until the data path is ready, and is
  // cleared before the inputs come back.
  writeAdcRegister(0x25, 0x0000);
  for (uint16_t channel = 0; channel < kChannelCount; ++channel)
    setChannelFrontEnd(channel, saved[channel].level, saved[channel].word);
  // Stored last, so a timeout leaves the old mode on record and the next call does not take the
  // new one as done.
  adcMode_ = mode;
  adcChannelMask_ = channelMask;
  return true;
}

void HardwareOscilloscopeQV6::initClockChip() {
  writeClockRegisters({{0x0005, 0x01},
                       {0x000E, 0x74},
                       {0x0005, 0x01},
                       {0x000E, 0x74},
                       {0x0014, 0x08},
                       {0x0019, 0xA0},
                       {0x000E, 0x74},
                       {0x0005, 0x01},
                       {0x0014, 0x08},
                       {0x0019, 0xA0},
                       {0x0019, 0xE0},
                       {0x001E, 0xE0},
                       {0x0026, 0xE0},
                       {0x0005, 0x01}});
}

void HardwareOscilloscopeQV6::writeClockRegisterPair(SynthesizerWrite first, SynthesizerWrite second) {
  writeClockRegisters({first, second});
}

void HardwareOscilloscopeQV6::writeClockRegisters(const std::vector<SynthesizerWrite>& writes) {
  QV6CommandBlock block;
  for (const SynthesizerWrite& write : writes) block.synthesizerWrite(write);
  block.send(*controller_);
}

// Returns false when the clock already runs with these settings, true after programming it. The
// combine option, the stored offset and the tune take part in the comparison because they alter
// the result without being arguments.
bool HardwareOscilloscopeQV6::setClock(uint32_t clockMode, uint32_t clockSource, double sourceFrequency, bool output) {
  const bool option2 = getCombineOption2();
  const double offset = infoBlock_.clockOffset;
  const bool offsetPresent = infoBlock_.clockOffsetPresent;
  if (clockMode == clock_.clockMode && clockSource == clock_.clockSource && sourceFrequency == clock_.sourceFrequency &&
      output == clock_.output && option2 == clock_.option2 && clock_.offsetPresent && offsetPresent &&
      offset == clock_.offset && isSameValue(clockOffsetTune_, clock_.tune))
    return false;
  // Worked out before the first write, so clock mode 4 throws with the hardware untouched.
  const uint8_t divider = outputDivider(clockMode);

  // 4 GHz over the 16369000 Hz reference is 244 + 5964/16369. Both parts of the fraction are
  // scaled by 64 to fill 20 bits: 16369 * 64 = 0xFFC40 and 5964 * 64 = 0x5D300.
  Fraction fraction{244, 0xFFC40, 0x5D300, static_cast<uint8_t>(clockSource == 1 ? 1 : 0)};
  if (clockSource == 0 && sourceFrequency == 0) {
    fraction = {200, 1, 0, 4};
  } else if (clockSource == 1 && !option2) {
    const bool withOffset = offsetPresent && offset != 0;
    const bool withTune = std::fabs(clockOffsetTune_) >= 1e-12;
    if (withOffset || withTune) {
      const double t = (withOffset ? offset : 0) + (withTune ? clockOffsetTune_ : 0);
      const auto& frequencies = getInfo().clockSourceFrequencies;
      const double reference = frequencies.size() >= 2 ? frequencies[1] : kReferenceFrequency;
      // Offset and tune are in parts per million, and one millionth of 4 GHz is 4000 Hz.
      const double ratio = (t * 4000 + 4e9) / reference;
      // A damaged offset or tune value keeps the uncorrected fraction.
      if (std::isfinite(ratio) && ratio > 0) fraction = fractionOf(ratio);
    }
  }

  const uint32_t m = fraction.m;
  const uint32_t f = fraction.f;
  // M and F are 20 bits wide and spread over three registers, the lowest four bits in the upper
  // half of the third: 0xFFC40 becomes FF, C4 and 08, where the 8 is a fixed addition.
  const std::vector<SynthesizerWrite> writes = {
      {0x0011, static_cast<uint8_t>(fraction.n)},
      {0x0012, static_cast<uint8_t>(m >> 12)},
      {0x0013, static_cast<uint8_t>(m >> 4)},
      {0x0014, static_cast<uint8_t>(m * 16 + 8)},
      {0x0015, static_cast<uint8_t>(f >> 12)},
      {0x0016, static_cast<uint8_t>(f >> 4)},
      {0x0017, static_cast<uint8_t>(f * 16)},
      {0x0018, divider},
      {0x0019, 0xC1},
      {0x001D, fraction.reference},
      {0x0032, static_cast<uint8_t>(clockMode < 3 ? 169 : 161)},
      {0x0033, 0x08},
      {0x0034, static_cast<uint8_t>(output ? 0x89 : 0xC9)},
      {0x0005, 0x01},
      {0x000E, 0xF4},
      {0x0005, 0x01},
      {0x000E, 0x74},
      {0x0005, 0x01},
  };
  uint8_t routing = clockSource == 0 ? 5 : 1;
  if (clockSource == 1)
    routing = output ? 8 : 9;
  else if (getCombineMode() == kCombineModeCable && getCombineOption3())
    routing = 3;
  // The routing is switched before the synthesizer gets its new values, and clock_ is updated only
  // after both writes, so after a failure an identical call is not skipped.
  controller_->i2cWrite2(kBusyBeeMainAddress, kMainClockRoutingRegister, routing);
  writeClockRegisters(writes);
  clock_ = {clockMode, clockSource, sourceFrequency, output, option2, offset, offsetPresent, clockOffsetTune_};
  return true;
}

void HardwareOscilloscopeQV6::writeControlSequenceA() {
  QV6CommandBlock block;
  // Eight writes to the same register in one block; the repeats are sent as they stand, since the
  // block merges nothing.
  for (const uint8_t value : {4, 4, 0, 2, 0, 0, 0, 0}) block.registerWrite(kStatusRegister, value);
  block.send(*controller_);
}

void HardwareOscilloscopeQV6::writeControlSequenceB() {
  QV6CommandBlock block;
  for (const uint8_t value : {8, 8, 8, 0, 0, 0, 0, 0}) block.registerWrite(kStatusRegister, value);
  block.send(*controller_);
}

void HardwareOscilloscopeQV6::setCombineMode(uint32_t mode) {
  AbstractHardwareOscilloscope::setCombineMode(mode);
  // A tune does not outlive a change of combine mode. setClock compares it with the one last used,
  // so a tune that was in effect makes the next call program the clock again.
  clockOffsetTune_ = 0;
  controller_->writeRegister8(132, mode == kCombineModeCable ? 1 : 0);
  // There may be no detector, hence the null check. Register 132 is set only for cable mode and
  // register 133 only for wireless, so any other mode clears both.
  if (CombiDetectCMIQV6* detector = getCombiDetect()) detector->setLinkControl(1, mode != kCombineModeWireless);
  controller_->writeRegister8(133, mode == kCombineModeWireless ? 2 : 0);
}

}  // namespace korvex::hw
