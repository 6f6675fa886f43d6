// SPDX-License-Identifier: GPL-3.0-or-later
// Status, data and service codes of the QV5 oscilloscope.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "drivers/common/fx2_scope_common.h"
#include "drivers/qv5/hardware_oscilloscope_qv5.h"
#include "drivers/qv5/qv5_board.h"
#include "drivers/qv5/qv5_ranges.h"
#include "hardware/object_io.h"
#include "hardware/range_tables.h"
#include "libkorvex-m.h"
#include "usb/info_block.h"

namespace korvex::hw {

using namespace fx2scope;
using namespace qv5ranges;

namespace {

constexpr uint8_t kReadDone = 0xF6;
constexpr uint32_t kAddressMask = 0x3FFFFFF;
constexpr uint32_t kWrapBit = 1u << 26;
constexpr uint32_t kBatchSingleMax = 0xFFFFF;
constexpr uint64_t kBatchMax = 0x200000;
constexpr uint64_t kBatchMin = 0x100000;
constexpr double kProbelinkThreshold = 0.1;
constexpr double kWindowThreshold = 0.25;
constexpr std::array<double, 6> kWindowStartsMs = {1.75, 3.75, 6.75, 8.75, 11.75, 13.75};

constexpr uint32_t kIoWriteInfoBlock = 0x40006;
constexpr uint32_t kIoTemperature = 0x4000D;
constexpr uint32_t kIoFoppPresent = 0x4000F;
constexpr uint32_t kIoSamplesPerWord = 0x5000A;
constexpr uint32_t kIoSubPosition = 0x5000B;
constexpr uint32_t kIoClockOffset = 0x50018;
constexpr uint32_t kIoLatency = 0x5001B;
constexpr uint32_t kIoReadPayload = 0x3000000;
constexpr uint32_t kIoPayloadStored = 0x3000001;
constexpr uint32_t kIoWritePayload = 0x3000002;
constexpr uint32_t kInfoBlockData = 65536;

int lowestBit(uint32_t bits) {
  for (int i = 0; i < 32; ++i)
    if ((bits >> i & 1) != 0) return i;
  return -1;
}

// The serial number a signed payload names in its identity record; 0 when it has none.
bool payloadSerial(const uint8_t* payload, size_t length, uint32_t& serial) {
  const InfoBlock tree = verifySignedBlock(payload, length);
  if (!tree) return false;
  const IffChunk* identity = tree->findChunk(0x54444945);  // "EIDT"
  if (identity == nullptr || identity->getSize() < 8) return false;
  serial = readLe32(identity->getData() + 4);
  return true;
}

}  // namespace

void HardwareOscilloscopeQV5::collectSegmentStatus() {
  AbstractFX& fx = *controller_;
  uint32_t count = segmentCount_;
  if (count == 0) return;
  if (count > 1) {
    const uint16_t pending = fx.readRegister16(10);
    if (pending > count) throw std::runtime_error("Invalid segment count");
    count -= pending;
    segmentCount_ = static_cast<uint16_t>(count);
  }
  const uint32_t state = clockState_;
  const int64_t perWord = samplesPerWord();
  const auto ring = static_cast<int64_t>(ringLength_);
  const int64_t perChannel = singleChannel_ ? ring : ring / 2;
  if (perChannel <= 0) throw std::runtime_error("No ring");
  const bool triggerUsed = timeoutEnabled_;
  const uint32_t divider = std::max<uint32_t>(divider_, 1);
  for (uint32_t s = 0; s < count; ++s) {
    const uint32_t address = fx.readRegister32(2);
    const uint16_t sub = fx.readRegister16(22);
    const uint8_t channels = fx.readRegister8(1);
    const uint8_t lowInputs = fx.readRegister8(9);
    const uint8_t highInputs = fx.readRegister8(16);
    const uint8_t other = fx.readRegister8(20);
    const int64_t words = address & kAddressMask;
    // An address past the ring is a damaged answer: locating a record from it would read anywhere.
    if (words * perWord > ring) throw std::runtime_error("Invalid trigger address");
    int64_t position = ring - words * perWord + ((address & kWrapBit) != 0 ? ring : 0) +
                       static_cast<int64_t>(delaySamples_) -
                       (state == 3   ? 7
                        : state == 1 ? 28
                                     : 56);
    QV5Segment segment;
    int64_t d = 0;
    bool found = false;
    if (triggerUsed) {
      const uint32_t groupWidth = state == 3 ? 1 : state == 1 ? 4 : 8;
      const uint32_t groupMask = (1u << groupWidth) - 1;
      const uint32_t secondShift = state == 0 ? 8 : 4;
      const auto laneOf = [&](uint32_t group) {
        return lowestBit(group == 0 ? channels & groupMask : channels >> secondShift & groupMask);
      };
      if (channels != 0) {
        const uint32_t first = enabled_[0] || !enabled_[1] ? 0 : 1;
        int lane = laneOf(first);
        const int second = first == 0 && enabled_[1] ? laneOf(1) : -1;
        if (second >= 0 && (lane < 0 || second < lane)) {
          segment.channelTriggered[1] = 1;
          lane = second;
        } else if (lane >= 0) {
          segment.channelTriggered[first] = 1;
          if (second >= 0) segment.channelTriggered[1] = 1;
        }
        if (lane >= 0) {
          d = lane;
          found = true;
        }
      }
      if (!found && (highInputs & 0x38) != 0) {
        for (int i = 0; i < 3; ++i) segment.inputTriggered[3 + i] = highInputs >> (3 + i) & 1;
        d = state == 0 ? 195 : state == 1 ? (divider == 5 ? 26 : 97) : 4 + std::lround(22.0 / divider);
        if (state == 3 && resolution_ == 16 && (divider == 16 || divider == 48)) ++d;
        found = true;
      }
      if (!found && (lowInputs & 0x38) != 0) {
        for (int i = 0; i < 3; ++i) segment.inputTriggered[i] = lowInputs >> (3 + i) & 1;
        d = state == 0 ? 184 : state == 1 ? (divider == 5 ? 22 : 95) : 4 + std::lround(20.0 / divider);
        found = true;
      }
      if (!found && (other & 0x03) != 0) {
        d = state == 3 ? 1 : state == 1 ? 4 : 8;
        found = true;
      }
    }
    position += d;
    segment.subPosition = static_cast<uint16_t>(sub + d);
    const double rate = sampleRate_;
    const double latency = state == 3 ? rate * 2.5e-7 + 7 : state == 1 ? rate * 4.83e-7 + 28 : rate * 3.9e-7 + 44;
    segment.latency = static_cast<uint32_t>(d + static_cast<int64_t>(std::clamp(latency, 0.0, 4e9)));
    const bool valid = found ? preSampleCount_ > 0 : requiredValidPreSamples_ > 0;
    segment.validPreSamples =
        valid ? static_cast<uint32_t>(std::clamp<int64_t>(position - kPreTriggerMargin, 0, UINT32_MAX)) : 0;
    segment.triggerAddress = static_cast<uint32_t>(((position % perChannel) + perChannel) % perChannel);
    segment.forced = other & 1;
    segment.timeoutTriggered = other >> 1 & 1;
    segment.combineLinkTriggered = getCombineMode() == kCombineModeCable ? other >> 2 & 1 : 0;
    std::lock_guard lock(segmentsMutex_);
    segments_.push_back(segment);
  }
}

void HardwareOscilloscopeQV5::eventTriggered() {
  if (streamMeasureMode_ == kMeasureModeBlock) {
    try {
      collectSegmentStatus();
    } catch (const std::exception&) {
      // A run whose status cannot be read ends as a lost connection does.
      return eventRfFailure();
    }
  }
  AbstractHardwareOscilloscopeFX2::eventTriggered();
}

void HardwareOscilloscopeQV5::eventDataReady() {
  try {
    selectRawRange();
    if (streamMeasureMode_ == kMeasureModeBlock && (!timeoutEnabled_ || segmentCount_ > 1)) collectSegmentStatus();
    if (probelinkPhase_ != 0) {
      const uint16_t kind = calibration_.resistanceKind;
      if (kind == kQV5ResistanceOhm3) {
        for (uint16_t ch = 0; ch < 2; ++ch) {
          channelShadows_[ch].frontEnd =
              controller_->i2cReadRegister8(qv5board::kFrontEndBus[ch], qv5board::kFrontEndRegister);
          channelShadows_[ch].frontEndKnown = true;
        }
        evaluateProbelinkWindows();
        endProbelink();
      } else {
        std::vector<float> expected(channelCount_, 0);
        for (uint16_t ch = 0; ch < 2 && ch < channelCount_; ++ch) {
          const auto& f = calibration_.channels[ch].resistance;
          expected[ch] = kind == kQV5ResistanceOhm ? f[3] : f[3] * f[2] / (f[1] + f[2]);
        }
        convertData(static_cast<int32_t>(probelinkPhase_), expected.data(), kProbelinkThreshold, probelinkData_.data(),
                    true);
        if (probelinkPhase_ == 1 && probelinkSettings_) {
          probelinkPhase_ = 2;
          const OscilloscopeSettings saved = *probelinkSettings_;
          if (!start(saved, false)) endProbelink();
          return;  // the second phase raises the event
        }
        endProbelink();
      }
    }
  } catch (const std::exception&) {
    endProbelink();
    return eventRfFailure();
  }
  AbstractHardwareOscilloscopeFX2::eventDataReady();
}

void HardwareOscilloscopeQV5::evaluateProbelinkWindows() {
  const uint64_t length = recordLength_;
  std::vector<std::vector<uint16_t>> samples(channelCount_);
  std::vector<void*> buffers(channelCount_, nullptr);
  for (uint16_t ch = 0; ch < 2 && ch < channelCount_; ++ch)
    if (enabled_[ch]) {
      samples[ch].resize(length);
      buffers[ch] = samples[ch].data();
    }
  if (getData(buffers.data(), channelCount_, 0, static_cast<uint32_t>(length)) < length) return;
  const auto width = static_cast<uint64_t>(std::llround(0.5e-3 * sampleRate_));
  const double span = static_cast<double>(rawRange_.maximum - rawRange_.minimum);
  for (uint16_t ch = 0; ch < 2 && ch < channelCount_; ++ch) {
    if (!enabled_[ch] || width == 0 || span <= 0) continue;
    std::array<double, 6> volts{};
    bool inside = true;
    for (size_t w = 0; w < kWindowStartsMs.size(); ++w) {
      const auto first = static_cast<uint64_t>(std::llround(kWindowStartsMs[w] * 1e-3 * sampleRate_));
      if (first + width > length) {
        inside = false;
        break;
      }
      uint64_t sum = 0;
      korvex_m_sum_u16(samples[ch].data() + first, width, &sum);
      const double mean = static_cast<double>(sum) / static_cast<double>(width);
      volts[w] = (mean - static_cast<double>(rawRange_.zero)) * 0.2 * kQV5VoltsA[8] / span;
    }
    if (!inside) continue;
    const auto& f = calibration_.channels[ch].resistance;
    bool beyond = true;
    for (size_t k = 0; k < 3; ++k)
      beyond = beyond && std::fabs(volts[2 * k] - volts[2 * k + 1] - f[3 + k]) > kWindowThreshold;
    probelinkData_[ch] = beyond ? kLevelBeyond : kLevelWithin;
  }
}

bool HardwareOscilloscopeQV5::isTimeoutTriggered() {
  std::lock_guard lock(segmentsMutex_);
  return !segments_.empty() && segments_.front().timeoutTriggered != 0;
}

bool HardwareOscilloscopeQV5::isForceTriggered() {
  std::lock_guard lock(segmentsMutex_);
  return !segments_.empty() && segments_.front().forced != 0;
}

bool HardwareOscilloscopeQV5::isChannelTriggered(uint16_t channel) {
  std::lock_guard lock(segmentsMutex_);
  return channel < 3 && !segments_.empty() && segments_.front().channelTriggered[channel] != 0;
}

bool HardwareOscilloscopeQV5::isTriggerInputTriggered(uint32_t id) {
  const auto& inputs = getInfo().triggerInputs;
  const auto found = std::find_if(inputs.begin(), inputs.end(), [id](const auto& input) { return input.id == id; });
  const auto index = static_cast<size_t>(found - inputs.begin());
  std::lock_guard lock(segmentsMutex_);
  return index < 6 && !segments_.empty() && segments_.front().inputTriggered[index] != 0;
}

bool HardwareOscilloscopeQV5::getMeasurementFlag() {
  std::lock_guard lock(segmentsMutex_);
  return !segments_.empty() && segments_.front().combineLinkTriggered != 0;
}

uint32_t HardwareOscilloscopeQV5::getMeasuredSegmentCount() {
  std::lock_guard lock(segmentsMutex_);
  return static_cast<uint32_t>(segments_.size());
}

uint64_t HardwareOscilloscopeQV5::getValidPreSampleCount() {
  std::lock_guard lock(segmentsMutex_);
  return segments_.empty() ? 0 : std::min<uint64_t>(segments_.front().validPreSamples, preSampleCount_);
}

uint64_t HardwareOscilloscopeQV5::getMemorySize() { return singleChannel_ ? ringLength_ : ringLength_ / 2; }

uint64_t HardwareOscilloscopeQV5::getMemoryPosition() {
  std::lock_guard lock(segmentsMutex_);
  return segments_.empty() ? 0 : segments_.front().triggerAddress;
}

void HardwareOscilloscopeQV5::setMemoryPosition(uint64_t position) {
  const auto perChannel = static_cast<int64_t>(getMemorySize());
  std::lock_guard lock(segmentsMutex_);
  if (segments_.empty()) return;
  QV5Segment& front = segments_.front();
  const auto target = static_cast<int64_t>(std::min<uint64_t>(position, UINT32_MAX));
  int64_t delta = target - front.triggerAddress;
  if (perChannel / 2 < std::llabs(delta)) delta += perChannel;
  front.triggerAddress = static_cast<uint32_t>(target);
  front.validPreSamples = static_cast<uint32_t>(std::clamp<int64_t>(front.validPreSamples + delta, 0, UINT32_MAX));
}

uint32_t HardwareOscilloscopeQV5::frontSubPosition() {
  std::lock_guard lock(segmentsMutex_);
  if (segments_.empty()) return 0;
  const QV5Segment& front = segments_.front();
  return uint32_t{front.subPosition} | uint32_t{front.channelTriggered[0]} << 16 |
         uint32_t{front.channelTriggered[1]} << 24;
}

int64_t HardwareOscilloscopeQV5::getDataRawValueMin(uint16_t) { return rawRange_.minimum; }

int64_t HardwareOscilloscopeQV5::getDataRawValueZero(uint16_t channel) {
  return channel == 2 && couplings_[2] == kQV5CouplingResistance ? rawRange_.minimum : rawRange_.zero;
}

int64_t HardwareOscilloscopeQV5::getDataRawValueMax(uint16_t) { return rawRange_.maximum; }

DataRawType HardwareOscilloscopeQV5::getDataRawType(uint16_t channel) {
  return channel < 2 && couplings_[channel] == kQV5CouplingResistance ? DataRawType::Float32 : dataRawType_;
}

uint32_t HardwareOscilloscopeQV5::channelLane(uint16_t channel) const {
  if (singleChannel_) return 0;
  uint32_t before = 0;
  for (uint16_t ch = 0; ch < channel; ++ch)
    if (enabled_[ch]) ++before;
  return 1 + before;
}

bool HardwareOscilloscopeQV5::fillBatch(uint16_t channel, uint32_t lane, size_t queued) {
  const uint64_t f0 = singleChannel_ ? uint64_t{ringLength_} * 2 : ringLength_;
  const uint64_t e = queued;
  uint64_t f = f0;
  if (f0 > kBatchSingleMax || e <= 1)
    f = f0;
  else if (e * f0 <= kBatchMax)
    f = f0 * e;
  else
    f = (kBatchMin + f0 - 1) / f0 * f0;
  const uint64_t first = segmentCount_ >= e ? (segmentCount_ - e) * ringLength_ / 4 : 0;
  SegmentBatch& batch = batches_[channel];
  if (first > UINT32_MAX || f / 2 > UINT32_MAX) return false;
  batch.bytes.assign(f, 0);
  batch.offset = 0;
  if (!controller_->readBlock(static_cast<uint8_t>(lane), static_cast<uint32_t>(first), static_cast<uint32_t>(f / 2), 2,
                              batch.bytes.data()) ||
      !exchangeCommand(*controller_, &kReadDone, 1, 2)) {
    batch = {};
    return false;
  }
  return true;
}

uint32_t HardwareOscilloscopeQV5::transferData(void** buffers, uint16_t channelCount, uint64_t start, uint32_t length) {
  if (streamMeasureMode_ != kMeasureModeBlock)
    return AbstractHardwareOscilloscopeFX2::transferData(buffers, channelCount, start, length);
  std::lock_guard lock(segmentsMutex_);
  if (buffers == nullptr || channelCount == 0 || segments_.empty()) return 0;
  const uint64_t f0 = singleChannel_ ? uint64_t{ringLength_} * 2 : ringLength_;
  const auto ringSamples = static_cast<int64_t>(f0 / 2);
  if (ringSamples == 0) return 0;
  const uint16_t channels = std::min<uint16_t>(channelCount, channelCount_);
  const auto wanted = [&](uint16_t ch) { return buffers[ch] != nullptr && enabled_[ch]; };
  // Reads first: a failed one leaves every offset and the front record for the retry.
  for (uint16_t ch = 0; ch < channels; ++ch)
    if (wanted(ch) && batches_[ch].empty() && !fillBatch(ch, channelLane(ch), segments_.size())) return 0;
  const QV5Segment& front = segments_.front();
  const auto count = static_cast<uint32_t>(std::min<int64_t>(length, ringSamples));
  const int64_t origin = static_cast<int64_t>(std::min<uint64_t>(start, INT64_MAX / 2)) + front.triggerAddress -
                         static_cast<int64_t>(preSampleCount_);
  const auto c = static_cast<uint64_t>((origin % ringSamples + ringSamples) % ringSamples);
  const uint64_t head = std::min<uint64_t>(count, static_cast<uint64_t>(ringSamples) - c);
  for (uint16_t ch = 0; ch < channels; ++ch) {
    if (!wanted(ch)) continue;
    const uint8_t* ring = batches_[ch].bytes.data() + batches_[ch].offset;
    if (dataRawType_ == DataRawType::UInt8) {
      auto* out = static_cast<uint8_t*>(buffers[ch]);
      if (head > 0 && korvex_m_deinterleave(ring + 2 * c, 1, 2, head, 1, out) != 0) return 0;
      if (count > head && korvex_m_deinterleave(ring, 1, 2, count - head, 1, out + head) != 0) return 0;
    } else {
      auto* out = static_cast<uint8_t*>(buffers[ch]);
      std::memcpy(out, ring + 2 * c, 2 * head);
      std::memcpy(out + 2 * head, ring, 2 * (count - head));
    }
  }
  for (SegmentBatch& batch : batches_) {
    if (batch.empty()) continue;
    batch.offset += f0;
    if (batch.offset + f0 > batch.bytes.size()) batch = {};
  }
  segments_.pop_front();
  return count;
}

double HardwareOscilloscopeQV5::voltageRangeOf(uint16_t channel) const {
  const size_t range = rangeIndexes_[channel];
  switch (calibration_.resistanceKind) {
    case kQV5ResistanceOhm: return kQV5VoltsA[kOhm1Voltage.at(range)];
    case kQV5ResistanceOhm2: return kQV5VoltsA[kOhm2Voltage.at(range)];
    case kQV5ResistanceOhm3: return kQV5VoltsA[kOhm3Voltage.at(range)];
    default: return 0;
  }
}

double HardwareOscilloscopeQV5::ohmsOf(uint16_t channel, double v) const {
  const auto& f = calibration_.channels[channel].resistance;
  const size_t range = rangeIndexes_[channel];
  switch (calibration_.resistanceKind) {
    case kQV5ResistanceOhm:
      v = std::clamp(v, 0.0, static_cast<double>(f[3]) - 0.1);
      return -(f[2] * f[0] * v + f[1] * f[0] * v + f[1] * f[2] * v - f[1] * f[3] * f[2]) /
             (f[2] * v + f[0] * v - f[3] * f[2]);
    case kQV5ResistanceOhm2: {
      v = std::clamp(v, 0.0, static_cast<double>(f[3]) - 0.3);
      const double e = kOhm2Second.at(range) != 0 ? f[1] : f[0];
      return v / ((f[3] - v) / e - v / f[2]);
    }
    case kQV5ResistanceOhm3: {
      const double limit = getInfo().channels[channel].ranges[kQV5CouplingResistance].at(range);
      v = std::clamp(v, 0.0, limit);
      const double e = kOhm3Second.at(range) != 0 ? f[2] : f[1];
      return v / ((resistanceCurrent_[channel] - v) / e - v / f[0]);
    }
    default: return 0;
  }
}

uint32_t HardwareOscilloscopeQV5::postProcessData(void** buffers, uint16_t channelCount, uint32_t length) {
  const uint32_t done = AbstractHardwareOscilloscopeFX2::postProcessData(buffers, channelCount, length);
  if (calibration_.resistanceKind == kQV5ResistanceNone || buffers == nullptr) return done;
  const double span = static_cast<double>(rawRange_.maximum - rawRange_.minimum);
  for (uint16_t ch = 0; ch < 2 && ch < channelCount; ++ch) {
    if (buffers[ch] == nullptr || couplings_[ch] != kQV5CouplingResistance) continue;
    if (dataRawType_ != DataRawType::UInt8 && dataRawType_ != DataRawType::UInt16) return 0;
    const double volts = voltageRangeOf(ch);
    const double top = getInfo().channels[ch].ranges[kQV5CouplingResistance].at(rangeIndexes_[ch]);
    auto* out = static_cast<float*>(buffers[ch]);
    // Backwards: each float is wider than the raw sample it replaces.
    for (uint32_t i = done; i-- > 0;) {
      const double raw = dataRawType_ == DataRawType::UInt8 ? static_cast<const uint8_t*>(buffers[ch])[i]
                                                            : static_cast<const uint16_t*>(buffers[ch])[i];
      const double v = span > 0 ? (raw - static_cast<double>(rawRange_.minimum)) * volts / span : 0;
      const double r = ohmsOf(ch, std::max(v, 0.0));
      out[i] = static_cast<float>(std::isfinite(r) ? std::clamp(r, 0.0, top) : top);
    }
  }
  return done;
}

uint32_t HardwareOscilloscopeQV5::objectIo(uint32_t code, const void* input, uint32_t inputSize, void* output,
                                           uint32_t* outputSize) {
  const auto* bytes = static_cast<const uint8_t*>(input);
  const auto noInputWithOutput = [&](uint32_t size) {
    if (!io::inputAbsent(input, inputSize)) return kIoBadArguments;
    if (!io::outputExactly(output, outputSize, size)) return kIoBadOutput;
    return kIoDone;
  };
  try {
    switch (code) {
      case kIoWriteInfoBlock: {
        if (!io::inputExactly(input, inputSize, 1 + kInfoBlockData + 4)) return kIoBadArguments;
        if (!io::outputNone(output, outputSize)) return kIoBadOutput;
        const uint32_t length = readLe32(bytes + 1 + kInfoBlockData);
        // The length may not reach past the data it describes.
        if (length > kInfoBlockData) return kIoBadArguments;
        if ((bytes[0] & 1) == 0 && getDeviceInfo().serialNumber != kPlaceholderSerialNumber) return kIoNotAvailable;
        return writeInfoBlock(*controller_, bytes + 1, length) ? kIoDone : kIoNotAvailable;
      }
      case kIoTemperature:
        if (const uint32_t r = noInputWithOutput(4); r != kIoDone) return r;
        io::write(output, outputSize, lastTemperature_);
        return kIoDone;
      case kIoFoppPresent:
        if (const uint32_t r = noInputWithOutput(1); r != kIoDone) return r;
        io::write(output, outputSize, static_cast<uint8_t>(calibration_.foppPresent));
        return kIoDone;
      case kIoSamplesPerWord:
        if (const uint32_t r = noInputWithOutput(1); r != kIoDone) return r;
        io::write(output, outputSize, static_cast<uint8_t>(samplesPerWord()));
        return kIoDone;
      case kIoSubPosition:
        if (const uint32_t r = noInputWithOutput(4); r != kIoDone) return r;
        io::write(output, outputSize, frontSubPosition());
        return kIoDone;
      case kIoLatency: {
        if (const uint32_t r = noInputWithOutput(4); r != kIoDone) return r;
        std::lock_guard lock(segmentsMutex_);
        io::write(output, outputSize, segments_.empty() ? uint32_t{0} : segments_.front().latency);
        return kIoDone;
      }
      case kIoClockOffset: {
        if (!io::inputExactly(input, inputSize, 8)) return kIoBadArguments;
        if (!io::outputNone(output, outputSize)) return kIoBadOutput;
        double value = 0;
        std::memcpy(&value, input, 8);
        if (!std::isfinite(value)) return kIoBadArguments;
        clockOffset_ = value;
        return kIoDone;
      }
      case kIoReadPayload: {
        if (!io::inputAbsent(input, inputSize)) return kIoBadArguments;
        if (output == nullptr || !io::outputAtLeast(output, outputSize, 1)) return kIoBadOutput;
        size_t size = *outputSize;
        if (!readInfoBlockPayload(*controller_, static_cast<uint8_t*>(output), size)) return kIoNotAvailable;
        *outputSize = static_cast<uint32_t>(size);
        return kIoDone;
      }
      case kIoPayloadStored:
      case kIoWritePayload: {
        if (input == nullptr || inputSize == 0) return kIoBadArguments;
        const bool query = code == kIoPayloadStored;
        if (query ? !io::outputExactly(output, outputSize, 1) : !io::outputNone(output, outputSize))
          return kIoBadOutput;
        uint32_t serial = 0;
        if (!payloadSerial(bytes, inputSize, serial) || serial != getDeviceInfo().serialNumber) return kIoNotAvailable;
        if (!query) return writeInfoBlock(*controller_, bytes, inputSize) ? kIoDone : kIoNotAvailable;
        io::write(output, outputSize, static_cast<uint8_t>(isInfoBlockStored(*controller_, bytes, inputSize) ? 0 : 1));
        return kIoDone;
      }
      default: break;
    }
  } catch (const std::exception&) {
    return kIoNotAvailable;
  }
  return AbstractHardwareOscilloscopeFX2::objectIo(code, input, inputSize, output, outputSize);
}

}  // namespace korvex::hw
