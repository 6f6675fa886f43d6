#include "network/scope_notifications.h"

#include "network/kxiss_records.h"

namespace korvex::hw {

DataReadyNotice readDataReady(DataUnpacker reader, uint16_t channelCount) {
  DataReadyNotice notice;
  notice.validPreSampleCount = reader.readNested().readU64();
  for (uint16_t i = 0; i < channelCount; ++i) {
    DataUnpacker block = reader.readNested();
    ChannelDataDescription& channel = notice.channels.emplace_back();
    channel.rawType = static_cast<DataRawType>(indexFromBit(block.readU32()));
    channel.rawMin = block.readU64();
    channel.rawZero = block.readU64();
    channel.rawMax = block.readU64();
    channel.rangeMaxReachable = block.readU8() != 0;
  }
  return notice;
}

TriggeredNotice readTriggered(DataUnpacker reader, uint16_t channelCount, std::size_t triggerInputCount) {
  TriggeredNotice notice;
  DataUnpacker flags = reader.readNested();
  notice.timeout = flags.readU8() != 0;
  notice.force = flags.readU8() != 0;
  for (uint16_t i = 0; i < channelCount; ++i) notice.channels.push_back(reader.readNested().readU8() != 0);
  for (std::size_t i = 0; i < triggerInputCount; ++i) notice.triggerInputs.push_back(reader.readNested().readU8() != 0);
  return notice;
}

std::vector<uint8_t> readProbelinkResults(DataUnpacker reader, uint16_t channelCount) {
  const auto bytes = reader.viewBytes();
  std::vector<uint8_t> results;
  for (std::size_t i = 0; i < bytes.size() && i < channelCount; ++i)
    results.push_back(uint8_t(probelinkStateFromWire(bytes[i])));
  return results;
}

SampleRecordReader::SampleRecordReader(DataUnpacker reader) : reader_(reader) {
  sampleCount_ = reader_.readU32();
  recordCount_ = reader_.readU16();
  reader_.viewRaw(2);
}

std::span<const uint8_t> SampleRecordReader::next() {
  reader_.readU32();  // not used
  const uint32_t length = reader_.readU32();
  return reader_.viewRaw(length);
}

}  // namespace korvex::hw
