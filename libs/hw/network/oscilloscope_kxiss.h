// SPDX-License-Identifier: GPL-3.0-or-later
// An oscilloscope behind an instrument server, described by the server and
// verified locally from the server's verifier data where it can be. Every
// operation that needs the instrument is a request on its own connection;
// what the server reports by itself arrives as notifications on the event
// loop.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "hardware/oscilloscope_hardware.h"
#include "network/hardware_kxiss.h"

namespace korvex::hw {

class DataPacker;
class HardwareOscilloscopeVerifyKXISS;
class StreamRings;

class HardwareOscilloscopeKXISS : public AbstractHardwareKXISS, public AbstractHardwareOscilloscope {
 public:
  // Asks the server for the instrument's description over the connection it
  // opened for the instrument. Throws the network exception of a failed
  // request, "DataUnpacker: Out of range" for a description cut short and
  // "Verify data size doesn't match!!!" for verifier data of another size.
  explicit HardwareOscilloscopeKXISS(std::shared_ptr<Korvex::Network::Connection> connection);
  ~HardwareOscilloscopeKXISS() override;

  uint32_t objectIo(uint32_t code, const void* input, uint32_t inputSize, void* output, uint32_t* outputSize) override;

  // None of these throws; a failed request gives false, 0 or nothing.
  bool isTimeoutTriggered() override;
  bool isForceTriggered() override;
  bool isChannelTriggered(uint16_t channel) override;
  bool isTriggerInputTriggered(uint32_t id) override;
  bool start(const OscilloscopeSettings& settings, bool flag) override;
  uint32_t stop() override;
  bool forceTrigger() override;
  uint32_t getData(void** buffers, uint16_t channelCount, uint64_t start, uint32_t length) override;
  const std::vector<uint8_t>* getProbelinkData() override { return &probelinkResults_; }
  uint32_t getMeasuredSegmentCount() override;
  uint64_t getValidPreSampleCount() override { return validPreSampleCount_.load(); }
  int64_t getDataRawValueMin(uint16_t channel) override;
  int64_t getDataRawValueZero(uint16_t channel) override;
  int64_t getDataRawValueMax(uint16_t channel) override;
  bool isRangeMaxReachable(uint16_t channel) override;
  DataRawType getDataRawType(uint16_t channel) override;
  bool setEarthlockEnabled(uint16_t channel, bool enabled) override;
  bool setEarthlockThreshold(uint16_t channel, double threshold) override;
  void setCombineMode(uint32_t mode) override;
  void setCombineOption1(bool value) override;
  void setCombineOption2(bool value) override;
  void setCombineOption3(bool value) override;
  void setCombineOption4(bool value) override;
  uint64_t getMemorySize() override;
  uint64_t getMemoryPosition() override;
  void setMemoryPosition(uint64_t position) override;
  bool getMeasurementFlag() override;

  // The members' descriptions of a combined instrument on the server.
  const std::deque<OscilloscopeInfo>& memberDescriptions() const { return members_; }
  // The channels enabled at the last full stream start.
  std::vector<bool> channelEnables() const;

 protected:
  void handleMessage(const Korvex::Network::Message& message) override;
  void onDeviceEvent(uint32_t code, uint32_t value) override;

 private:
  // What the server last told of one channel's data; written on the event
  // loop, read by callers, so every field is atomic.
  struct ChannelCache {
    std::atomic<uint32_t> rawType{0};
    std::atomic<uint64_t> rawMin{0};
    std::atomic<uint64_t> rawZero{0};
    std::atomic<uint64_t> rawMax{0};
    std::atomic<bool> rangeMaxReachable{false};
    std::atomic<bool> triggered{false};
  };

  const ChannelCache* cache(uint16_t channel) const;
  bool singleSegment() const { return startSegmentCount_.load() < 2; }
  bool askFlag(uint32_t command, const DataPacker& payload);
  // True when the option changes and the server took it.
  bool sendCombineOption(uint32_t code, bool value, bool stored);
  bool serverDone(uint32_t code, const void* input, uint32_t inputSize);
  std::shared_ptr<StreamRings> rings() const;

  void onDataReady(const Korvex::Network::Message& message);
  void onDataOverflow();
  void onTriggered(const Korvex::Network::Message& message);
  void onStreamData(const Korvex::Network::Message& message);
  void onProbelinkResult(const Korvex::Network::Message& message);
  uint32_t getBlockData(void** buffers, uint16_t channelCount, uint64_t start, uint32_t length);

  uint16_t channelCount_ = 0;
  std::unique_ptr<ChannelCache[]> channelCaches_;
  std::unique_ptr<std::atomic<bool>[]> triggerInputsTriggered_;
  std::atomic<bool> timeoutTriggered_{false};
  std::atomic<bool> forceTriggered_{false};
  std::atomic<uint32_t> startSegmentCount_{0};
  std::atomic<uint64_t> validPreSampleCount_{0};
  std::atomic<uint64_t> startRecordLength_{0};
  std::atomic<int32_t> startMeasureMode_{kMeasureModeNone};
  std::atomic<bool> overflow_{false};
  std::vector<bool> channelEnables_;  // written by a full start, read by the notification that makes the rings
  // Replaced by a full start and by the first data ready of a stream run;
  // readers and writers hold their own reference while they use it.
  mutable std::mutex ringsLock_;
  std::shared_ptr<StreamRings> rings_;
  bool ringsMade_ = false;
  std::deque<OscilloscopeInfo> members_;
  std::vector<uint8_t> probelinkResults_;
};

}  // namespace korvex::hw
