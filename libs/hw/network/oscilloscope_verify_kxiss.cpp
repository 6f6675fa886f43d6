#include "network/oscilloscope_verify_kxiss.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "hardware/buffer_pool.h"
#include "hardware/settings_records.h"
#include "network/kxiss_codes.h"
#include "network/kxiss_records.h"
#include "network/request_cycle.h"

namespace korvex::hw {

namespace {

// A block record larger than this would not fit the server's transfer.
constexpr uint64_t kBlockRecordBytesCap = 100000000;

bool askFlag(Korvex::Network::Connection* connection, uint32_t command, const DataPacker& payload) {
  return requestValue<uint8_t>(connection, command, payload, 0) != 0;
}

uint8_t measureByte(int32_t measureMode) { return wireEnum(measureMode, kMeasureModeNone); }

}  // namespace

uint64_t streamRecordLengthLimit(uint64_t recordLength, uint8_t resolution, uint64_t budget) {
  const float sampleSize = resolution <= 8 ? 1.0f : 2.0f;
  const float limit = float(budget) / sampleSize * 0.5f;
  return std::min(recordLength, uint64_t(limit));
}

uint64_t HardwareOscilloscopeVerifyKXISS::verifyRecordLength(uint64_t recordLength, int32_t measureMode,
                                                             uint8_t resolution, const ChannelEnables& enables) const {
  if (measureMode == kMeasureModeStream) return streamRecordLengthLimit(recordLength, resolution, memoryBudget());
  if (measureMode != kMeasureModeBlock) return 0;
  if (local_) {
    const uint64_t bytesPerSample = (uint64_t(resolution) + 7) / 8;
    const uint64_t channels = std::max<uint64_t>(1, uint64_t(std::count(enables.begin(), enables.end(), true)));
    const uint64_t perSample = std::max<uint64_t>(1, bytesPerSample * channels);
    // Compared by division, so that no product wraps.
    if (recordLength > kBlockRecordBytesCap / perSample) recordLength = kBlockRecordBytesCap / perSample;
    return local_->verifyRecordLength(recordLength, kMeasureModeBlock, resolution, enables);
  }
  DataPacker payload;
  payload.writeU64(recordLength);
  payload.writeU8(1);
  payload.writeU8(resolution);
  payload.writeBitVector(enables);
  return requestValue<uint64_t>(connection_.get(), KXISSScpVerifyRecordLength, payload, {});
}

double HardwareOscilloscopeVerifyKXISS::verifySampleRate(double sampleRate, int32_t measureMode, uint8_t resolution,
                                                         const ChannelEnables& enables) const {
  if (local_) return local_->verifySampleRate(sampleRate, measureMode, resolution, enables);
  DataPacker payload;
  payload.writeF64(sampleRate);
  payload.writeU8(measureByte(measureMode));
  payload.writeU8(resolution);
  payload.writeBitVector(enables);
  return requestValue<double>(connection_.get(), KXISSScpVerifySampleRate, payload, {});
}

void HardwareOscilloscopeVerifyKXISS::verifySampleRates(double* sampleRates, uint64_t count, int32_t measureMode,
                                                        int32_t autoResolutionMode, uint8_t resolution,
                                                        const ChannelEnables& enables) const {
  if (local_) {
    local_->verifySampleRates(sampleRates, count, measureMode, autoResolutionMode, resolution, enables);
    return;
  }
  if (sampleRates == nullptr || count == 0) return;
  try {
    if (!connection_ || count > UINT32_MAX) throw std::length_error("no request for these rates");
    DataPacker payload;
    payload.writeU32(uint32_t(count));
    for (uint64_t i = 0; i < count; ++i) payload.writeF64(sampleRates[i]);
    payload.writeU8(measureByte(measureMode));
    payload.writeU8(wireEnum(autoResolutionMode, kAutoResolutionNone));
    payload.writeU8(resolution);
    payload.writeBitVector(enables);
    const auto reply = sendRequest(*connection_, KXISSScpVerifySampleRates, &payload);
    auto reader = reply->unpacker();
    const uint32_t returned = reader.readU32();
    reader.require(std::size_t(returned) * 8);
    for (uint64_t i = 0; i < std::min<uint64_t>(count, returned); ++i) sampleRates[i] = reader.readF64();
  } catch (const std::exception&) {
    std::fill(sampleRates, sampleRates + count, 0.0);
  }
}

uint32_t HardwareOscilloscopeVerifyKXISS::verifySegmentCount(uint32_t segmentCount, uint64_t recordLength,
                                                             const ChannelEnables& enables) const {
  if (local_) return local_->verifySegmentCount(segmentCount, recordLength, enables);
  DataPacker payload;
  payload.writeU32(segmentCount);
  payload.writeU64(recordLength);
  payload.writeBitVector(enables);
  payload.writeU8(1);
  return requestValue<uint32_t>(connection_.get(), KXISSScpVerifySegmentCount, payload, {});
}

double HardwareOscilloscopeVerifyKXISS::verifyTriggerDelay(double delay, int32_t measureMode, double sampleRate) const {
  if (local_) return local_->verifyTriggerDelay(delay, measureMode, sampleRate);
  DataPacker payload;
  payload.writeF64(delay);
  payload.writeU8(measureByte(measureMode));
  payload.writeF64(sampleRate);
  return requestValue<double>(connection_.get(), KXISSScpVerifyTriggerDelay, payload, {});
}

double HardwareOscilloscopeVerifyKXISS::verifyTriggerTimeout(double timeout, int32_t measureMode,
                                                             double sampleRate) const {
  if (local_) return local_->verifyTriggerTimeout(timeout, measureMode, sampleRate);
  DataPacker payload;
  payload.writeF64(timeout);
  payload.writeU8(measureByte(measureMode));
  payload.writeF64(sampleRate);
  return requestValue<double>(connection_.get(), KXISSScpVerifyTriggerTimeout, payload, {});
}

bool HardwareOscilloscopeVerifyKXISS::isChannelAvailable(uint16_t channel, int32_t measureMode, double sampleRate,
                                                         uint8_t resolution, const ChannelEnables& enables) const {
  if (local_) return local_->isChannelAvailable(channel, measureMode, sampleRate, resolution, enables);
  DataPacker payload;
  payload.writeU16(channel);
  payload.writeU8(measureByte(measureMode));
  payload.writeF64(sampleRate);
  payload.writeU8(resolution);
  payload.writeBitVector(enables);
  return askFlag(connection_.get(), KXISSScpIsChannelAvailable, payload);
}

bool HardwareOscilloscopeVerifyKXISS::isChannelTriggerAvailable(uint16_t channel, int32_t measureMode,
                                                                double sampleRate, uint8_t resolution,
                                                                const ChannelEnables& enables,
                                                                const ChannelEnables& triggerEnables) const {
  if (local_) {
    return local_->isChannelTriggerAvailable(channel, measureMode, sampleRate, resolution, enables, triggerEnables);
  }
  DataPacker payload;
  payload.writeU16(channel);
  payload.writeU8(measureByte(measureMode));
  payload.writeF64(sampleRate);
  payload.writeU8(resolution);
  payload.writeBitVector(enables);
  payload.writeBitVector(triggerEnables);
  return askFlag(connection_.get(), KXISSScpIsChannelTriggerAvailable, payload);
}

double HardwareOscilloscopeVerifyKXISS::verifyTriggerTime(uint16_t channel, uint32_t timeIndex, double time,
                                                          int32_t measureMode, double sampleRate, int32_t triggerKind,
                                                          int32_t triggerCondition) const {
  if (local_) {
    return local_->verifyTriggerTime(channel, timeIndex, time, measureMode, sampleRate, triggerKind, triggerCondition);
  }
  DataPacker payload;
  payload.writeU16(channel);
  payload.writeU32(timeIndex);
  payload.writeF64(time);
  payload.writeU8(measureByte(measureMode));
  payload.writeF64(sampleRate);
  payload.writeU8(wireEnum(triggerKind, kTriggerKindNone));
  payload.writeU8(wireEnum(triggerCondition, kTriggerConditionNone));
  return requestValue<double>(connection_.get(), KXISSScpVerifyTriggerTime, payload, {});
}

}  // namespace korvex::hw
