// SPDX-License-Identifier: GPL-3.0-or-later
// Readers of what a server sends about an oscilloscope's measurement: the
// notifications and the sample records of streamed data and data replies.
// Each reads the whole payload first and throws std::out_of_range
// "DataUnpacker: Out of range" when it is too short, so a caller that stores
// only a complete result keeps its earlier values.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "api/data_raw_type.h"
#include "network/data_unpacker.h"

namespace korvex::hw {

struct ChannelDataDescription {
  DataRawType rawType{0};  // 0 for a type flag that is not one of the ten bits
  uint64_t rawMin = 0;
  uint64_t rawZero = 0;
  uint64_t rawMax = 0;
  bool rangeMaxReachable = false;
};

struct DataReadyNotice {
  uint64_t validPreSampleCount = 0;
  std::vector<ChannelDataDescription> channels;
};
DataReadyNotice readDataReady(DataUnpacker reader, uint16_t channelCount);

struct TriggeredNotice {
  bool timeout = false;
  bool force = false;
  std::vector<bool> channels;
  std::vector<bool> triggerInputs;
};
TriggeredNotice readTriggered(DataUnpacker reader, uint16_t channelCount, std::size_t triggerInputCount);

// One result per channel at most: 1 and 2 stay, anything else becomes 0.
std::vector<uint8_t> readProbelinkResults(DataUnpacker reader, uint16_t channelCount);

// Sample records: the sample count and record count in front, then each
// record's data, one record per channel in channel order.
class SampleRecordReader {
 public:
  explicit SampleRecordReader(DataUnpacker reader);
  uint32_t sampleCount() const { return sampleCount_; }
  uint16_t recordCount() const { return recordCount_; }
  // The next record's data; throws when the payload ends early.
  std::span<const uint8_t> next();

 private:
  DataUnpacker reader_;
  uint32_t sampleCount_ = 0;
  uint16_t recordCount_ = 0;
};

}  // namespace korvex::hw
