// SPDX-License-Identifier: GPL-3.0-or-later
// Settings, start and stop of the QV5 oscilloscope.
#include <cmath>
#include <limits>
#include <stdexcept>

#include "drivers/common/fx2_scope_common.h"
#include "drivers/qv5/hardware_oscilloscope_qv5.h"
#include "drivers/qv5/qv5_board.h"
#include "drivers/qv5/qv5_generator_link.h"
#include "drivers/qv5/qv5_ranges.h"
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

// Indexed by clock state: 500 MHz for state 0, 200 MHz for state 1 and 100 MHz for states 2 and 3.
constexpr std::array<double, 4> kBaseClock = {500e6, 200e6, 100e6, 100e6};
// Register bit of each trigger input. Inputs 0 to 2 form the low group and 3 to 5 the high group;
// bits 8 and 16 belong to neither.
constexpr std::array<uint8_t, 6> kInputBits = {1, 2, 4, 32, 64, 128};
constexpr uint32_t kRingMax = 0x4000000;

// The bytes for registers 132 to 146 in ascending order; the last eight hold reg139.
struct LaneRouting {
  uint8_t reg132, reg133;
  std::array<uint8_t, 4> reg134;
  uint8_t reg138;
  uint64_t reg139;
};

// Selects the routing from the clock state and the first two channels only. With neither of them
// enabled, states other than 0 use the routing of the first channel alone.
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

void putLe64(uint8_t* at, uint64_t value) {
  for (int i = 0; i < 8; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace

uint32_t HardwareOscilloscopeQV5::chooseClockState(const OscilloscopeSettings& settings, uint32_t mask) const {
  // Resolutions above 12 bits force state 3 whatever the rate is, so this test has to come first.
  if (settings.resolution > 12) return 3;
  const double rate = settings.sampleRate;
  // State 0 needs the second and third channels off. With either of them on, a rate above 200 MHz
  // falls through to state 1.
  if (rate > 200e6 && (mask & 0x06) == 0) return 0;
  if (rate > 100e6) return 1;
  // At 100 MHz and below only divisor 5 selects state 1. 40 MHz gives exactly 5, and 39 MHz gives
  // 5.13, which rounds to 5 as well; 50 MHz gives 4 and state 3.
  const double divisor = std::round(200e6 / rate);
  return divisor >= 1 && sameRate(200e6 / divisor, 40e6) ? 1 : 3;
}

void HardwareOscilloscopeQV5::setClockOutput(const OscilloscopeSettings& settings) {
  const bool on = settings.clockOutput == 2 && settings.clockSource == 1;
  // Until the first successful write the register's state is unknown, so the first call writes
  // whatever is wanted.
  if (!clockOutputKnown_ || on != clockOutputOn_) {
    const uint8_t old = controller_->i2cReadRegister8(kClockGeneratorBus, 34);
    // Clearing the two lowest bits turns the output on and setting them turns it off. The other
    // bits are kept, which is why the register is read first.
    controller_->i2cWrite2(kClockGeneratorBus, 34, static_cast<uint8_t>(on ? old & ~0x03 : old | 0x03));
    clockOutputOn_ = on;
    clockOutputKnown_ = true;
  }
  combineLink_->setClockOutputBit(on);
  combineLink_->setCableOptionBit(getCombineOption1() && getCombineMode() == kCombineModeCable);
}

void HardwareOscilloscopeQV5::configureClockAndAdc(const OscilloscopeSettings& settings, uint32_t state,
                                                   uint32_t mask) {
  QV5ClockSettings clock;
  clock.source = settings.clockSource;
  clock.sourceFrequencyIndex = settings.clockSourceFrequencyIndex;
  clock.outputFrequencyIndex = settings.clockOutputFrequencyIndex;
  clock.fopp = calibration_.fopp;
  clock.foppPresent = calibration_.foppPresent;
  clock.offset = clockOffset_;
  const bool cable = getCombineMode() == kCombineModeCable;
  const QV5ClockSettings& old = clockShadow_.clock;
  // Every input of the clock generator is compared with what was last programmed; a field added to
  // the clock settings must be compared here too, or changing it alone has no effect.
  const bool clockSame = clockShadow_.state == state && old.source == clock.source &&
                         old.sourceFrequencyIndex == clock.sourceFrequencyIndex &&
                         old.outputFrequencyIndex == clock.outputFrequencyIndex && clockShadow_.cableLink == cable &&
                         old.foppPresent == clock.foppPresent && isSameValue(old.fopp, clock.fopp) &&
                         old.offset == clock.offset;
  const uint8_t resolution = settings.resolution;
  // An unchanged setup returns here, so a repeated start neither disturbs the clock nor makes the
  // generator restore its timing.
  if (clockSame && clockShadow_.resolution == resolution && clockShadow_.mask == mask) return;
  if (!clockSame) {
    try {
      programClockGenerator(state, clock);
    } catch (const std::exception&) {
      clockShadow_.clock.source = 2;  // no source has this: the next start programs again
      throw;
    }
    // Recorded only after programming succeeded, so the shadow describes what the clock generator
    // really holds.
    clockShadow_.state = state;
    clockShadow_.clock = clock;
    clockShadow_.cableLink = cable;
  }
  clockState_ = state;
  // A new clock requires the ADC to be configured again even when the same channels are enabled.
  if (!clockSame || clockShadow_.mask != mask) {
    clockShadow_.mask = ~0u;  // known only once the block went out
    configureAdc(state, mask);
    clockShadow_.mask = mask;
  }
  clockShadow_.resolution = resolution;
  controller_->writeRegister8(4, state == 3 ? (resolution == 16 ? 5 : 1) : 0);
  controller_->writeRegister8(1, 2);
  // The generator is held weakly, so one that no longer exists is skipped. A change of resolution
  // or channels alone also gets here.
  if (const auto generator = generator_.lock()) generator->restoreClock();
}
void HardwareOscilloscopeQV5::startProbelinkPhase(OscilloscopeSettings& settings) {
  const uint16_t kind = calibration_.resistanceKind;
  if (probelinkPhase_ == 0) {
    probelinkPhase_ = 1;
    // Keeps the caller's settings before they are overwritten below. Only the first phase does so,
    // because later calls find the phase already advanced.
    if (kind != kQV5ResistanceOhm3) probelinkSettings_ = std::make_unique<OscilloscopeSettings>(settings);
  }
  const bool ohm3 = kind == kQV5ResistanceOhm3;
  // Length and rate change together, so the duration is the same in both clock states: 4000
  // samples at 40 MHz and 1000 at 10 MHz both last 100 µs, and the longer pair lasts 15 ms.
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
    if (channel.coupling == kQV5CouplingResistance) channel.coupling = 0;
  }
}

bool HardwareOscilloscopeQV5::start(const OscilloscopeSettings& requested, bool configureOnly) {
  try {
    // A copy, because the probelink phase and the resolution adjustment change it.
    OscilloscopeSettings settings = requested;
    probelinkRun_ = settings.probelinkTest;
    uint32_t state = 0;
    if (probelinkRun_) {
      // The test stays in clock state 1 if that is current and uses state 3 otherwise.
      // startProbelinkPhase makes the same distinction on clockState_, so the rate it sets fits
      // this state.
      state = clockState_ == 1 ? 1 : 3;
      startProbelinkPhase(settings);
    }
    uint32_t mask = 0;
    // Built after startProbelinkPhase and before chooseClockState, which needs it to see which
    // channels are on.
    for (uint16_t ch = 0; ch < channelCount_ && ch < settings.channels.size(); ++ch)
      if (settings.channels[ch].enabled) mask |= 1u << ch;
    if (!probelinkRun_) state = chooseClockState(settings, mask);
    setClockOutput(settings);
    uint8_t resolution = settings.resolution;
    if (probelinkRun_ && resolution == 8) resolution = 12;
    settings.resolution = resolution;
    configureClockAndAdc(settings, state, mask);
    clockState_ = state;
    resolution_ = resolution;
    dataRawType_ = resolution <= 8 ? DataRawType::UInt8 : DataRawType::UInt16;
    // The unused bits of a raw sample: 12-bit data in a 16-bit type gives 4, 8-bit data in an
    // 8-bit type gives 0.
    postShift_ = static_cast<uint8_t>(8 * dataRawTypeSize(dataRawType_) -
                                      std::min<uint32_t>(resolution, 8 * dataRawTypeSize(dataRawType_)));
    selectRawRange();
    // Copies what the run uses from the adjusted settings, limited to the channels that both the
    // device and the settings have.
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
      // Limited to 0..length, which arm relies on when it subtracts the pre-samples from the
      // length. A ratio that gives no finite count means none.
      pre = std::isfinite(wanted) ? std::min<uint64_t>(static_cast<uint64_t>(std::max(wanted, 0.0)), length) : 0;
      required = settings.presamplesValid ? pre : 0;
      const double ticks = std::round(rate * settings.triggerDelay);
      // The delay in samples, capped at the largest 32-bit value; negative and non-finite delays
      // count as zero.
      delay = std::isfinite(ticks) && ticks > 0 ? static_cast<uint64_t>(std::min(ticks, 4294967295.0)) : 0;
      // A delayed trigger moves the record later, so fewer samples must precede the trigger: 250
      // pre-samples with a delay of 100 need 150, and a delay of 300 needs none.
      if (settings.presamplesValid && delay > 0) required = pre > delay ? pre - delay : 0;
    }
    recordLength_ = length;
    preSampleCount_ = pre;
    requiredValidPreSamples_ = required;
    delaySamples_ = delay;
    sampleRate_ = rate;
    const double timeout = settings.triggerTimeout;
    // A timeout of zero means that triggers are not used; streams and the connection test do not
    // use them either.
    timeoutEnabled_ = !probelinkRun_ && !stream && std::fabs(timeout) >= 1e-12;
    // By now clock, ADC and front ends are set and the run's values are stored, but nothing has
    // been armed.
    if (configureOnly) return true;
    return arm(settings, mask);
  } catch (const std::exception&) {
    // Failures of arm end here too, so callers see only false, while settings already written stay
    // in the hardware.
    return false;
  }
}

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
  // Wireless reserves 3 ms of samples, 300000 at 100 MHz or 120000 at 40 MHz. Other modes use the
  // count that setCombineMode left in the limits.
  const double linkDelay = wireless ? rate / 1e8 * 300000 : limits_->reservedSamples;
  // Written as a negated comparison so that NaN is refused as well. Both values are cast to
  // int32_t below and must fit.
  if (length > kRingMax || !(linkDelay < kRingMax)) throw std::out_of_range("ring");
  ringLength_ = computeQV5BufferSamples(static_cast<int32_t>(length), singleChannel_, static_cast<int32_t>(linkDelay));

  uint8_t inputsEnabled = 0, inputsRising = 0;
  bool lowInputs = false, highInputs = false;
  for (size_t i = 0; i < settings.triggerInputs.size() && i < kInputBits.size(); ++i) {
    if (!settings.triggerInputs[i].enabled) continue;
    inputsEnabled |= kInputBits[i];
    if (settings.triggerInputs[i].kind == kTriggerKindRising) inputsRising |= kInputBits[i];
    (i < 3 ? lowInputs : highInputs) = true;
  }
  fx.writeRegister8(68, inputsEnabled);
  fx.writeRegister8(69, inputsRising);
  uint8_t outputs = 0;
  for (size_t i = 0; i < settings.triggerOutputs.size() && i < 3; ++i)
    if (settings.triggerOutputs[i].enabled)
      outputs |= static_cast<uint8_t>(1u << i | (settings.triggerOutputs[i].event == 4 ? 0x10u << i : 0));
  // Bit i enables output i, and bit i + 4 marks event 4: output 1 with that event gives 0x22.
  fx.writeRegister8(125, outputs);
  if (stream && verifyStreamRate(rate, length, resolution_, settings) == 0) return false;
  fx.writeRegister8(127, stream && wireless ? 1 : 0);

  std::array<uint8_t, 63> block{};
  divider_ = computeQV5Divider(kBaseClock[std::min<uint32_t>(state, 3)], rate);
  // In state 1 a divider of 5 is handled by register 109 and its own routing instead of the
  // ordinary divider, which is then sent as 0.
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
  for (size_t i = 0; i < 4; ++i) putLe16(none.bytes.data() + 3 + 2 * i, 0xFFFF);
  std::array<TriggerSlot, 2> slots = {none, none};
  // Without a timeout both slots stay at the no-trigger value, even if a channel has its trigger
  // enabled.
  const bool triggerUsed = !stream && timeoutEnabled_;
  for (uint16_t ch = 0; ch < 2 && ch < settings.channels.size(); ++ch)
    if (triggerUsed && settings.channels[ch].triggerEnabled) slots[ch] = triggerSlot(settings.channels[ch], ch, rate);
  // There are only two slots, so an enabled third channel takes over the second one, and clears it
  // when it does not trigger itself.
  if (channelCount_ > 2 && settings.channels.size() > 2 && settings.channels[2].enabled)
    slots[1] = triggerUsed && settings.channels[2].triggerEnabled ? triggerSlot(settings.channels[2], 2, rate) : none;
  // State 0 runs with the first channel's condition in both slots.
  if (state == 0) slots[1] = slots[0];

  const uint16_t packetSize = stream ? getMaxPacketSize() : 0;
  if (stream && startDataStream(rate, length, 10.0, 32) == 0) return false;

  const double timeout = settings.triggerTimeout;
  uint32_t timeoutWords = 2;
  if (timeoutEnabled_ && timeout > 0) {
    const double words = std::round(timeout * rate / perWord);
    // Limited to 31 bits, which keeps the top bit free to mean an endless wait for a timeout of
    // -1. With 4 samples per word, 10 ms at 100 MHz become 250000 words.
    timeoutWords = static_cast<uint32_t>(std::clamp(std::isfinite(words) ? words : 2147483647.0, 2.0, 2147483647.0));
  } else if (timeoutEnabled_ && timeout == -1) {  // a run without trigger (stream, connection test) never waits
    timeoutWords = 0x80000000;
  }
  // The count goes into a 16-bit register, hence the upper limit; a request for zero segments runs
  // as one.
  segmentCount_ =
      stream || probelinkRun_ ? 1 : static_cast<uint16_t>(std::clamp<uint32_t>(settings.segmentCount, 1, 65535));
  fx.writeRegister32(97, timeoutWords);
  fx.writeRegister16(91, segmentCount_);
  fx.writeRegister32(93, static_cast<uint32_t>((stream ? kRingMax : ringLength_) / 4));
  fx.writeRegister32(147, static_cast<uint32_t>(ringLength_ / perWord));
  fx.writeRegister8(111, slots[0].condition);
  fx.writeRegister8(112, slots[1].condition);
  fx.writeRegister8(120, 6);
  if (stream) fx.writeRegister8(123, enabledCount == 2 ? 1 : 0);

  block[0] = 5;
  block[1] =
      static_cast<uint8_t>((stream && !probelinkRun_ ? 0x01 : 0) | (timeoutEnabled_ && segmentCount_ == 1 ? 0x02 : 0) |
                           (cable ? 0x10 : 0) | (cable && getCombineOption1() ? 0x20 : 0) |
                           (probelinkRun_ && calibration_.resistanceKind == kQV5ResistanceOhm3 ? 0x40 : 0));
  // The divider is sent less one, so a divider of 10 goes out as 9.
  putLe32(block.data() + 2, decimated ? 0 : divider_ - 1);
  // Counts the required pre-samples plus a margin in whole words; the link modes add a further
  // number of words on top.
  uint64_t preWords = (requiredValidPreSamples_ + kPreTriggerMargin) / perWord;
  if (cable) preWords += 120;
  if (wireless && getCombineOption1()) preWords += 200;
  putLe32(block.data() + 6, static_cast<uint32_t>(preWords));
  const uint64_t after = length - preSampleCount_ + delaySamples_;
  // Rounded up so that the last partial word is recorded. 750 samples at 4 per word give 188
  // words, then 20 are added, or 208 in all when no trigger input is used.
  uint64_t postWords = (after + perWord - 1) / perWord;
  // With inputs of both groups enabled the longer allowance of the high group applies.
  postWords += highInputs ? 29 : lowInputs ? 24 : 20;
  putLe32(block.data() + 10, static_cast<uint32_t>(std::min<uint64_t>(postWords, UINT32_MAX)));
  putLe16(block.data() + 16, packetSize);
  block[18] = static_cast<uint8_t>((lowInputs ? 0x20 : 0) | (highInputs ? 0x40 : 0) | (cable ? 0x10 : 0));
  // Each slot fills 17 bytes, the first at 19 to 35 and the second at 36 to 52, directly before
  // the byte at 53.
  std::copy(slots[0].bytes.begin(), slots[0].bytes.end(), block.begin() + 19);
  std::copy(slots[1].bytes.begin(), slots[1].bytes.end(), block.begin() + 36);
  block[53] = decimated ? 3 : 0;
  putLe32(block.data() + 54, decimated ? 0x88442211 : 0xFF);
  putLe32(block.data() + 58, 0x76543210);
  // Bits 0 and 1 hold the clock state, bits 2 and 3 the first two channels and bit 4 marks 8-bit
  // data: state 1 with both channels at 8 bits is 0x1D.
  block[62] = static_cast<uint8_t>((state & 0x03) | (mask & 0x03) << 2 | (resolution_ == 8 ? 0x10 : 0));
  {
    // The previous run's segments are dropped under their lock before the start is sent, so they
    // cannot mix with new ones.
    std::lock_guard lock(segmentsMutex_);
    segments_.clear();
    for (SegmentBatch& batch : batches_) batch = {};
  }
  return sendStart(block.data(), block.size());
}

uint32_t HardwareOscilloscopeQV5::stop() {
  const uint32_t stopped = AbstractHardwareOscilloscopeFX2::stop();
  // Segment status is collected only after the base class has stopped a block run with several
  // segments. A failure there does not change the result returned.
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
  // Back to phase 0, so that the next connection test keeps a fresh copy of its caller's settings.
  probelinkPhase_ = 0;
  probelinkSettings_.reset();
}

void HardwareOscilloscopeQV5::setCombineMode(uint32_t mode) {
  AbstractHardwareOscilloscope::setCombineMode(mode);
  // The base class takes the mode first. The offset found for an earlier combination is then
  // dropped, which makes the next start program the clock again if it was not zero.
  clockOffset_ = 0;
  const uint64_t memory = calibration_.memorySamples;
  uint32_t delay = 1024;
  uint64_t maximum = memory;
  try {
    if (mode == kCombineModeCable) {
      delay = 1204;
      combineLink_->setLinkBit(true);
      controller_->writeRegister8(0x77, 1);
      controller_->writeRegister8(0x7E, 21);
      // The record shrinks only when memory and reserve together exceed the ring. With 67107840
      // samples the sum is 67109044, so 180 are taken off and the new sum is exactly the ring's
      // 67108864.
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
  // arm reads this reserve when it computes the ring length, so a new mode takes effect there at
  // the next start.
  limits_->reservedSamples = delay;
  info().recordLengthMax[kMeasureModeBlock] = maximum;
}

}  // namespace korvex::hw
