// SPDX-License-Identifier: GPL-3.0-or-later
// What follows a QV6 start: stop and force, the controller's events with the
// trigger position at data ready, the block read-out from the acquisition
// memory and the ohm conversion.
#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstring>
#include <mutex>
#include <stdexcept>

#include "drivers/qv6/hardware_oscilloscope_qv6.h"
#include "drivers/qv6/qv6_records.h"
#include "hardware/hardware_sleep.h"
#include "usb/fx3.h"

namespace korvex::hw {

namespace {

// Handles a run from the moment it has started until its samples are in the caller's buffers. USB
// events lead to eventTriggered, which saves the trigger mask, status and fine positions, and then
// to eventDataReady, which turns them into endPointer_ and the trigger offsets. readBlockOut
// counts back from endPointer_ to find the samples in the acquisition memory, so it depends on
// that event having been handled. postProcessData comes last and replaces raw samples by ohms
// where a channel measures resistance. stop can run while events arrive and waits on an atomic
// flag for the trigger event.
constexpr uint8_t kRegisterStatus = 8;
constexpr uint8_t kRegisterEndWord = 9;
constexpr uint8_t kRegisterTriggerMask = 13;
constexpr uint8_t kRegisterTriggerStatus = 14;
constexpr uint8_t kRegisterPosition = 15;  // also the read-out's channel selection
constexpr uint8_t kRegisterStreamControl = 19;
constexpr uint8_t kRegisterReadLength = 20;
constexpr uint8_t kRegisterRunControl = 24;   // also input 1's fine position
constexpr uint8_t kRegisterReadAddress = 25;  // also input 2's fine position
constexpr uint8_t kRegisterForceTrigger = 66;
constexpr uint8_t kStatusTriggered = 0x02;
constexpr uint8_t kStatusComplete = 0x04;
constexpr uint32_t kEventReady = 1;
constexpr uint32_t kEventEarthlock = 8;
constexpr int kAcknowledgeWaits = 100;
constexpr uint32_t kQV6PreTriggerMargin = 48;

// eventDataReady divides a by the clock division scaled with 1 / b, adds base, and keeps the bits
// of the fine position that mask lets through.
struct InputLatency {
  uint32_t a, b, base, mask;
};

// By ADC mode, then by active count 1, 2, 3-4.
constexpr InputLatency kInputLatency[6][3] = {
    {{137, 1, 72, 0xFF}, {137, 1, 36, 0xFF}, {137, 1, 18, 0xFF}},
    {{75, 2, 72, 0xFF}, {68, 1, 36, 0x0F}, {0, 1, 18, 0x0F}},
    {{36, 4, 72, 0xFF}, {36, 2, 36, 0x0F}, {34, 1, 18, 0x03}},
    {{141, 1, 72, 0xFF}, {141, 1, 36, 0xFF}, {141, 1, 18, 0xFF}},
    {{71, 2, 72, 0xFF}, {71, 1, 36, 0x0F}, {71, 1, 18, 0x0F}},
    {{18, 8, 72, 0xFF}, {18, 4, 36, 0x0F}, {17, 2, 18, 0x03}},
};
// In seconds, by ADC mode. Multiplying by the sample rate gives the delay in samples.
constexpr double kPipelineDelay[6] = {2.33e-7, 2.34e-7, 2.85e-7, 4.16e-7, 5.25e-7, 2.8e-7};

// Lowest set bit within the non-zero groups of width bits.
uint32_t firstSampleOfGroups(uint32_t mask, uint32_t width) {
  // 32 lies above every bit position a group can give, so it marks that no group was set, and the
  // result is then 0.
  uint32_t best = 32;
  const uint32_t groupMask = (1u << width) - 1;
  for (uint32_t at = 0; at < 8; at += width) {
    const uint32_t group = (mask >> at) & groupMask;
    // Positions count from the start of the group and not of the mask: 0x84 in groups of 4 has bit
    // 2 in the low group and bit 3 in the high one, so the result is 2.
    if (group != 0) best = std::min<uint32_t>(best, static_cast<uint32_t>(std::countr_zero(group)));
  }
  return best == 32 ? 0 : best;
}

// Two active channels are told apart by their place in the active list, three or four by the
// channel number itself. A single channel needs neither.
uint32_t selectionWord(size_t active, size_t position, uint16_t channel, bool eightBit) {
  if (active == 1) return 0x03F59D10;
  if (active == 2) {
    if (eightBit) return position == 0 ? 0x01029020 : 0x0103B032;
    return position == 0 ? 0x01019010 : 0x0103D034;
  }
  static constexpr uint32_t kWide[4] = {0x1000, 0x3002, 0x5004, 0x7006};
  static constexpr uint32_t kNarrow[4] = {0x4000, 0x5001, 0x6002, 0x7003};
  return (eightBit ? kNarrow : kWide)[channel & 3];
}

}  // namespace

// Returns 1 when a run was stopped. The result is 0 when the mode is neither block nor stream,
// when the block was already complete, or when an access failed.
uint32_t HardwareOscilloscopeQV6::stop() {
  try {
    const bool stream = measureMode_ == kMeasureModeStream;
    if (stream) controller_->writeRegister8(kRegisterStreamControl, 0);
    controller_->writeRegister8(kRegisterRunControl, 0);
    if (stream) {
      stopDataStream();
      controller_->requestB8();
      return 1;
    }
    if (measureMode_ != kMeasureModeBlock) return 0;
    // Read after the run control is cleared, so a block that completed up to that point is still
    // noticed and reported as not stopped.
    const uint8_t status = controller_->readRegister8(kRegisterStatus);
    if ((status & kStatusComplete) != 0) return 0;
    // In this mode the trigger has its own event. If the hardware has triggered, the event thread
    // must have handled that event before the stop counts as done. 100 waits of 10 ms make about
    // one second, after which the timeout ends in the handler below and gives 0.
    if (transferMode_ == 3 && (status & kStatusTriggered) != 0) {
      int waits = 0;
      while (!triggerAcknowledged_.load()) {
        if (waits == kAcknowledgeWaits) throw std::runtime_error("Timeout");
        hardwareSleep(std::chrono::milliseconds(10));
        ++waits;
      }
    }
    // Cleared so that a data-ready event arriving late does not evaluate a probe run that was
    // stopped.
    probelinkPending_.store(0);
    return 1;
  } catch (const std::exception&) {
    return 0;
  }
}

bool HardwareOscilloscopeQV6::forceTrigger() {
  try {
    controller_->writeRegister8(kRegisterForceTrigger, 1);
    // Bit 0 of the trigger status read back decides the result; a failed access counts as not
    // triggered.
    return (controller_->readRegister8(kRegisterTriggerStatus) & 0x01) != 0;
  } catch (const std::exception&) {
    return false;
  }
}

void HardwareOscilloscopeQV6::handleUsbEvent(korvex_usb_device_event event) {
  try {
    if (event == kEventEarthlock) return pollEarthlock();
    if (event != kEventReady) return AbstractHardwareOscilloscopeUSB::handleUsbEvent(event);
    // During streaming the ready event stands for an overflow, and the status register is not
    // consulted.
    if (measureMode_ == kMeasureModeStream) return eventDataOverflow();
    uint8_t status = 0;
    try {
      status = controller_->readRegister8(kRegisterStatus);
    } catch (const std::exception&) {
      // An unreadable status reads as nothing happened.
    }
    // Transfer mode 3 takes two events: the first is used for the trigger alone, and data ready is
    // looked at from the next one on. The other modes may handle both from a single event.
    if (transferMode_ == 3) {
      if (!triggeredSeen_) {
        if ((status & kStatusTriggered) != 0) {
          eventTriggered();
          // Set after eventTriggered has returned, so stop does not go on while the trigger
          // registers are still being read.
          triggerAcknowledged_.store(true);
        }
        return;
      }
      if ((status & kStatusComplete) != 0) eventDataReady();
      return;
    }
    // The trigger goes first because eventDataReady computes the position from the mask and status
    // that eventTriggered stores.
    if (triggerActive_ && (status & kStatusTriggered) != 0) eventTriggered();
    if ((status & kStatusComplete) != 0) eventDataReady();
  } catch (const std::exception&) {
    // Nothing may leave the event thread.
  }
}

void HardwareOscilloscopeQV6::eventTriggered() {
  // Set before the registers are read: even if a read fails, the next event in transfer mode 3 is
  // then taken for data ready.
  triggeredSeen_ = true;
  try {
    const uint8_t mask = controller_->readRegister8(kRegisterTriggerMask);
    const uint8_t status = controller_->readRegister8(kRegisterTriggerStatus);
    triggerSampleMask_ = mask;
    const size_t active = activeChannels_.size();
    for (size_t k = 0; k < active; ++k) {
      const uint16_t channel = activeChannels_[k];
      // The mask is divided by the active count: whole for one channel, 4 bits by list position
      // for two, 2 bits by channel number for more. With channels 0 and 2 active, 0x30 sets the
      // second group and marks channel 2.
      if (active == 1)
        channelTriggered_[channel] = mask != 0;
      else if (active == 2)
        channelTriggered_[channel] = ((mask >> (4 * k)) & 0x0F) != 0;
      else
        channelTriggered_[channel] = ((mask >> (2 * channel)) & 0x03) != 0;
    }
    triggerStatus_ = status;
    // A fine position is read just for an input whose status bit is set; the other one keeps its
    // previous value, which eventDataReady ignores through the same bits.
    if ((status & 0x08) != 0) inputFinePositions_[0] = controller_->readRegister8(kRegisterRunControl);
    if ((status & 0x10) != 0) inputFinePositions_[1] = controller_->readRegister8(kRegisterReadAddress);
  } catch (const std::exception&) {
    // The event still tells the device model that the trigger came.
  }
  AbstractHardwareOscilloscope::eventTriggered();
}

void HardwareOscilloscopeQV6::eventDataReady() {
  if (measureMode_ != kMeasureModeBlock) return AbstractHardwareOscilloscope::eventDataReady();
  const uint32_t endWord = controller_->readRegister32(kRegisterEndWord);
  const uint16_t position = controller_->readRegister16(kRegisterPosition);
  const size_t n = activeChannels_.size();
  const uint32_t perWord = qv6SamplesPerWord(n);
  const int32_t lead = static_cast<int32_t>(14 * perWord);  // 112, 56, 28
  // The end word counts memory words and is moved back by the same 14 words as lead. With one
  // channel, end word 1014 gives (1014 - 14) * 8 = 8000.
  const uint32_t end = (endWord - 14) * perWord;
  int32_t m = int32_t{position} - lead;

  // The correction u has three sources in this order: the channel sample mask, status bit 0x02,
  // then the trigger inputs. If none applies, it stays 0.
  const uint32_t mask = triggerSampleMask_;
  uint32_t u = 0;
  if (mask != 0) {
    u = n == 1 ? static_cast<uint32_t>(std::countr_zero(mask)) : firstSampleOfGroups(mask, n == 2 ? 4 : 2);
  } else if ((triggerStatus_ & 0x02) != 0) {
    // Five memory words in each case: 40 / 8, 20 / 4 and 10 / 2.
    u = n <= 1 ? 40 : n == 2 ? 20 : 10;
  } else if ((triggerStatus_ & 0x18) != 0) {
    // If both input bits are set, the first input wins.
    const size_t input = (triggerStatus_ & 0x08) != 0 ? 0 : 1;
    if (adcRunMode_ == kAdcModeNone) throw std::runtime_error("Should not happen!");
    // The fallback for a mode outside the table: a is 0, so just the base of nine memory words
    // remains.
    InputLatency latency{0, 1, n <= 2 ? (n == 2 ? 36u : 72u) : 18u, 0xFF};
    if (adcRunMode_ >= 0 && adcRunMode_ < kAdcModeNone) {
      latency = kInputLatency[adcRunMode_][n <= 1 ? 0 : n == 2 ? 1 : 2];
      if (n == 0 && (adcRunMode_ == 1 || adcRunMode_ == 2 || adcRunMode_ == 5)) latency.a = 0;
    }
    // In floating point: mode 5 with one channel has g / b = 0.5. A zero
    // decimation step only comes from settings that bypassed the verifier.
    const double h = static_cast<double>(clockSubDivider_) / latency.b * decimationStep_;
    double q = 0;
    // Mode 0 with one channel and no division has h = 1, so q = 137 and u = 137 + 72 = 209. The
    // rounding changes at 10: h = 9 gives ceil(15.2) = 16, h = 10 gives floor(13.7) = 13.
    if (h != 0) q = h >= 10 ? std::floor(latency.a / h) : std::ceil(latency.a / h);
    u = static_cast<uint32_t>(std::trunc(q + latency.base));
    // A non-zero input kind takes the lowest set bit and kind 0 the highest: 0x0C adds 2 or 3.
    const uint32_t fine = inputFinePositions_[input] & latency.mask;
    if (fine != 0)
      u += triggerInputKinds_[input] != 0 ? static_cast<uint32_t>(std::countr_zero(fine))
                                          : static_cast<uint32_t>(31 - std::countl_zero(fine));
  }
  m += static_cast<int32_t>(u);

  // At 500 MS/s in mode 0 with one channel this becomes trunc(116.5 + 112) = 228 samples. Outside
  // the table it stays at lead.
  uint32_t pipeline = static_cast<uint32_t>(lead);
  if (adcRunMode_ >= 0 && adcRunMode_ < kAdcModeNone)
    pipeline = static_cast<uint32_t>(std::trunc(sampleRate_ * kPipelineDelay[adcRunMode_] + lead));
  triggerSampleOffset_ = static_cast<uint16_t>(m);
  pipelineDelay_ = u + pipeline;
  // The place in the acquisition memory from which readBlockOut counts back: end 8000, u 5 and a
  // delay of 100 samples give 8105.
  endPointer_ = static_cast<uint32_t>(end + u + static_cast<uint64_t>(delaySamples_));
  // Without an active trigger the required count takes the place of the configured one. If it is
  // 0, no pre-trigger samples are reported; otherwise endPointer_ less the margin, 8105 - 48 =
  // 8057.
  const int64_t reference = triggerActive_ ? static_cast<int64_t>(preSampleCount_) : requiredPreSamples_;
  validPreSampleCount_ = reference == 0 ? 0 : int64_t{endPointer_} - kQV6PreTriggerMargin;

  // The probe run is evaluated before the base class handles data ready, and the mark is cleared
  // so that a later block is not evaluated again.
  if (probelinkPending_.load() != 0) {
    evaluateProbelinkRun();
    probelinkPending_.store(0);
  }
  AbstractHardwareOscilloscope::eventDataReady();
}

// Tells whether the shift can be done while copying, which saves a second pass over the samples.
// Each case that needs more than a shift of 16-bit data has to answer false, since getData then
// bypasses postProcessData and with it the ohm conversion.
bool HardwareOscilloscopeQV6::onlyShiftsAfterReadOut(void** buffers, uint16_t channelCount) {
  if (measureMode_ == kMeasureModeStream || postClip_ || postShift_ == 0 || dataRawType_ != DataRawType::UInt16 ||
      buffers == nullptr)
    return false;
  for (uint16_t channel = 0; channel < channelCount && channel < kChannelCount; ++channel)
    if (buffers[channel] != nullptr && getDataRawType(channel) != dataRawType_) return false;  // ohms
  return true;
}

uint32_t HardwareOscilloscopeQV6::getData(void** buffers, uint16_t channelCount, uint64_t start, uint32_t length) {
  if (!onlyShiftsAfterReadOut(buffers, channelCount))
    return AbstractHardwareOscilloscopeUSB::getData(buffers, channelCount, start, length);
  return readBlockOut(buffers, channelCount, start, length, postShift_);
}

uint32_t HardwareOscilloscopeQV6::transferData(void** buffers, uint16_t channelCount, uint64_t start, uint32_t length) {
  if (measureMode_ == kMeasureModeStream)
    return AbstractHardwareOscilloscopeUSB::transferData(buffers, channelCount, start, length);
  // Shift 0 hands out the samples as they were read.
  return readBlockOut(buffers, channelCount, start, length, 0);
}

// Returns length on success and 0 when a reply could not be read; channels before the failing one
// are then already filled. A failed command throws instead.
uint32_t HardwareOscilloscopeQV6::readBlockOut(void** buffers, uint16_t channelCount, uint64_t start, uint32_t length,
                                               uint8_t shift) {
  const size_t n = activeChannels_.size();
  if (n == 0) return length;
  const bool eightBit = resolution_ == 8;
  const uint64_t c = eightBit ? 1 : 2;
  const uint64_t bytes = uint64_t{length} * c;
  // Samples of one channel in a 16-byte memory word: 16 for one 8-bit channel, 4 for two 16-bit
  // channels. Three active channels share the memory like four.
  const uint64_t perWord = n <= 2 ? 16 / (n * c) : (eightBit ? 4 : 2);
  const uint64_t memory = n <= 2 ? 268435456 / (n * c) : (eightBit ? 67108864 : 33554432);
  // The memory is a ring, and adding its size before the remainder keeps a start before address 0
  // valid: 100 - 300 becomes memory - 200.
  const auto first = static_cast<uint32_t>((start + endPointer_ - preSampleCount_ + memory) % memory);
  const auto wordAddress = static_cast<uint32_t>(first / perWord * 16);
  // Reading starts at a whole word, so the samples before the wanted one are skipped later. With 8
  // per word, sample 21 gives address 32 and an offset of 5 * 2 = 10 bytes. The mask works because
  // perWord is a power of two.
  const uint64_t offset = (first & (perWord - 1)) * c;

  controller_->writeRegister8(kRegisterRunControl, 0);
  // Whole KiB and 2 KiB more; the buffer stays for the next read, and every
  // byte of it that is used is read first.
  const size_t blockSize = (bytes & ~uint64_t{0x3FF}) + 0x800;
  // The block is at least 1025 bytes longer than the samples, which covers the offset of at most
  // 15. For 1000 samples of 2 bytes it is 1024 + 2048 = 3072.
  if (readOut_.size() < blockSize) readOut_.resize(blockSize);
  QV6CommandBlock readOut;
  readOut.registerWrite(kRegisterStreamControl, 0x01)
      .registerWrite(kRegisterStreamControl, 0x81)
      .registerWrite(kRegisterRunControl, 0x04);
  // Built once for all channels, because what differs between them goes into registers before each
  // command. The padding bytes are zero.
  std::vector<uint8_t> command = readOut.bytes();
  command.resize(roundUpTransferSize(command.size()));
  for (uint16_t channel = 0; channel < channelCount && channel < kChannelCount; ++channel) {
    if (!streamChannels_[channel].enabled || buffers == nullptr || buffers[channel] == nullptr) continue;
    const size_t position = static_cast<size_t>(std::find(activeChannels_.begin(), activeChannels_.end(), channel) -
                                                activeChannels_.begin());
    controller_->writeRegister32(kRegisterReadAddress, wordAddress);
    // The length counts 4-byte units, while the address above counts bytes.
    controller_->writeRegister32(kRegisterReadLength, static_cast<uint32_t>(blockSize / 4));
    controller_->writeRegister32(kRegisterPosition, selectionWord(n, position, channel, eightBit));
    bool read = true;
    {
      // Held over command and reply, so no other user of this lock can get in between and take the
      // wrong reply.
      const std::lock_guard lock(controller_->getLock());
      try {
        controller_->writeCommandRaw(command.data(), command.size());
      } catch (const std::exception&) {
        throw std::runtime_error("cmd failed");
      }
      try {
        controller_->readReplyRaw(readOut_.data(), blockSize);
      } catch (const std::exception&) {
        // Noted and not returned at once, because the run control must be cleared first.
        read = false;
      }
    }
    controller_->writeRegister8(kRegisterRunControl, 0);
    if (!read) return 0;
    const uint8_t* samples = readOut_.data() + offset;
    // 8-bit samples are copied unshifted. The shifting branch also records the channel's extremes,
    // since these samples are not visited again.
    if (shift == 0 || eightBit)
      std::memcpy(buffers[channel], samples, bytes);
    else
      readExtremes().note(channel, shiftRightNotingExtremes(samples, buffers[channel], length, shift));
  }
  return length;
}

// Runs the base class first and then turns raw samples into floats in place. An ohm channel's
// buffer therefore needs 4 bytes per sample, whatever the raw width.
uint32_t HardwareOscilloscopeQV6::postProcessData(void** buffers, uint16_t channelCount, uint32_t length) {
  const uint32_t count = AbstractHardwareOscilloscopeUSB::postProcessData(buffers, channelCount, length);
  if (infoBlock_.ohmKind != 1 && infoBlock_.ohmKind != 2) return count;
  for (uint16_t channel = 0; channel < channelCount && channel < kChannelCount; ++channel) {
    if (buffers == nullptr || buffers[channel] == nullptr || streamChannels_[channel].coupling != 4) continue;
    const RunChannel& run = runChannels_[channel];
    if (!run.ohm) continue;
    const QV6OhmRecord& record = infoBlock_.ohmRecords[channel];
    const QV6OhmFactors f = ohmFactors(record, run.point);
    const double b = ohmValueB(record, run.ohmSourceCode);
    const double g = ohmValueG(record, run.ohmSourceCode);
    const double zero = static_cast<double>(rawValueZero_[channel]);
    // Volts per raw count: a full scale of 1 with zero 128 and maximum 228 gives 0.01, so raw 178
    // becomes 0.5.
    const double step = run.fullScale / (static_cast<double>(rawValueMax_[channel]) - zero);
    const bool eightBit = resolution_ == 8;
    auto* bytes = static_cast<uint8_t*>(buffers[channel]);
    // Last sample first: each float covers raw samples that were already read.
    // The buffer holds both types, so every access is a byte copy.
    for (uint32_t i = count; i-- > 0;) {
      uint16_t raw = 0;
      if (eightBit)
        raw = bytes[i];
      else
        std::memcpy(&raw, bytes + 2 * size_t{i}, sizeof raw);
      const double x = raw;
      const double v = std::clamp((x - zero) * step, 0.0, run.fullScale);
      double r = 0;
      switch (run.circuit) {
        // Solves the divider for the resistance. With a = c = b = 1, v = 0.25 gives -0.25 / (0.25
        // - 1 + 0.25) = 0.5.
        case QV6OhmCircuit::Single: r = -f.a * f.c * v / (f.a * v - b + f.c * v); break;
        case QV6OhmCircuit::DifferentialEarthlock:
          // The same denominator as the single circuit, with h adding two terms to the numerator;
          // h = 0 gives the single result.
          r = -(f.c * f.h + f.a * f.h + f.c * f.a) * v / (f.a * v - b + f.c * v);
          break;
        case QV6OhmCircuit::Differential:
          r = -(f.e * f.d * f.c + f.d * f.c * f.a + f.e * f.c * f.a + f.e * f.d * f.d) * v /
              (f.d * f.c * v + f.d * f.d * v + f.d * f.e * v + f.c * f.e * v - f.d * b - f.e * b - g * f.d * f.d -
               g * f.d * f.c);
          break;
      }
      // The comparison is also false for a NaN from 0 / 0, so that becomes 0 like a negative
      // value. The upper end is held at the range's resistance.
      const auto ohms = static_cast<float>(r > 0 ? std::min(r, run.resistance) : 0.0);
      std::memcpy(bytes + 4 * size_t{i}, &ohms, sizeof ohms);
    }
  }
  return count;
}

}  // namespace korvex::hw
