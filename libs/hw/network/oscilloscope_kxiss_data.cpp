// SPDX-License-Identifier: GPL-3.0-or-later
// The data path of the network oscilloscope: the server's notifications on
// the event loop and the device level's reads.
#include <algorithm>

#include "network/block_data_placement.h"
#include "network/kxiss_codes.h"
#include "network/oscilloscope_kxiss.h"
#include "network/request_cycle.h"
#include "network/scope_notifications.h"
#include "network/stream_rings.h"

namespace korvex::hw {

void HardwareOscilloscopeKXISS::handleMessage(const Korvex::Network::Message& message) {
  switch (message.command()) {
    case KXISSScpDataReady: return onDataReady(message);
    case KXISSScpDataOverflow: return onDataOverflow();
    case KXISSScpTriggered: return onTriggered(message);
    case KXISSScpStreamData: return onStreamData(message);
    case KXISSScpProbelinkResult: return onProbelinkResult(message);
    default: return AbstractHardwareKXISS::handleMessage(message);
  }
}

void HardwareOscilloscopeKXISS::onDataReady(const Korvex::Network::Message& message) {
  const DataReadyNotice notice = readDataReady(message.unpacker(), channelCount_);
  validPreSampleCount_ = notice.validPreSampleCount;
  std::vector<uint32_t> sampleSizes(channelCount_);
  for (uint16_t i = 0; i < channelCount_; ++i) {
    const ChannelDataDescription& from = notice.channels[i];
    ChannelCache& to = channelCaches_[i];
    to.rawType = uint32_t(from.rawType);
    to.rawMin = from.rawMin;
    to.rawZero = from.rawZero;
    to.rawMax = from.rawMax;
    to.rangeMaxReachable = from.rangeMaxReachable;
    sampleSizes[i] = dataRawTypeSize(from.rawType);
  }
  if (startMeasureMode_.load() != kMeasureModeStream) {
    eventDataReady();
    return;
  }
  std::lock_guard guard(ringsLock_);
  // One set of rings per stream run: a repeated data ready makes no more.
  if (ringsMade_) return;
  ringsMade_ = true;
  rings_ = std::make_shared<StreamRings>(channelEnables_, sampleSizes, startRecordLength_.load());
}

void HardwareOscilloscopeKXISS::onDataOverflow() {
  if (!overflow_.exchange(true)) eventDataOverflow();
}

void HardwareOscilloscopeKXISS::onTriggered(const Korvex::Network::Message& message) {
  const auto inputs = info().triggerInputs.size();
  const TriggeredNotice notice = readTriggered(message.unpacker(), channelCount_, inputs);
  timeoutTriggered_ = notice.timeout;
  forceTriggered_ = notice.force;
  for (uint16_t i = 0; i < channelCount_; ++i) channelCaches_[i].triggered = notice.channels[i];
  for (std::size_t i = 0; i < inputs; ++i) triggerInputsTriggered_[i] = notice.triggerInputs[i];
  eventTriggered();
}

void HardwareOscilloscopeKXISS::onStreamData(const Korvex::Network::Message& message) {
  if (overflow_.load()) return;
  const auto streams = rings();
  if (!streams) return;
  SampleRecordReader records(message.unpacker());
  for (uint16_t j = 0; j < records.recordCount(); ++j) {
    const auto data = records.next();
    if (!streams->hasRing(j)) continue;
    const uint64_t size = dataRawTypeSize(getDataRawType(j));
    const uint64_t wanted = uint64_t(records.sampleCount()) * size;
    if (data.empty() || wanted == 0) continue;
    const auto result = streams->write(j, data.first(std::size_t(std::min<uint64_t>(wanted, data.size()))));
    if (j == streams->lastChannel())
      for (uint32_t k = 0; k < result.blocksCompleted; ++k) eventDataReady();
    if (result.overflow) {
      onDataOverflow();
      return;
    }
  }
}

void HardwareOscilloscopeKXISS::onProbelinkResult(const Korvex::Network::Message& message) {
  const auto results = readProbelinkResults(message.unpacker(), channelCount_);
  std::copy(results.begin(), results.end(), probelinkResults_.begin());
  eventDataReady();
}

uint32_t HardwareOscilloscopeKXISS::getData(void** buffers, uint16_t channelCount, uint64_t start, uint32_t length) {
  if (buffers == nullptr) return 0;
  switch (startMeasureMode_.load()) {
    case kMeasureModeBlock: return getBlockData(buffers, channelCount, start, length);
    case kMeasureModeStream: {
      const auto streams = rings();
      return streams ? streams->read(buffers, channelCount, start, length) : 0;
    }
    default: return 0;
  }
}

uint32_t HardwareOscilloscopeKXISS::getBlockData(void** buffers, uint16_t channelCount, uint64_t start,
                                                 uint32_t length) {
  try {
    std::vector<bool> wanted(channelCount);
    std::vector<uint64_t> sampleSizes(channelCount);
    for (uint16_t i = 0; i < channelCount; ++i) {
      wanted[i] = buffers[i] != nullptr;
      sampleSizes[i] = dataRawTypeSize(getDataRawType(i));
    }
    DataPacker payload;
    // The server counts positions in 32 bits; a later one cannot be asked.
    if (start > 0xFFFFFFFFu) return 0;
    payload.writeU32(uint32_t(start));
    payload.writeU32(length);
    payload.writeU16(channelCount);
    payload.writeBitVector(wanted);
    // The device level sized each buffer for `length` samples; the samples
    // arrive there straight from the socket.
    BlockDataPlacement placement(buffers, std::move(sampleSizes), length);
    const auto reply =
        sendPlacedRequest(connection(), KXISSScpGetData, payload, &BlockDataPlacement::place, &placement);
    if (reply->isError()) return 0;
    DataUnpacker kept = reply->unpacker();
    const auto keptSize = uint32_t(kept.remaining());
    return placement.delivered(kept.viewRaw(keptSize).data(), keptSize);
  } catch (const std::exception&) {
    return 0;
  }
}

}  // namespace korvex::hw
