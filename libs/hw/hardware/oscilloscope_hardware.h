// SPDX-License-Identifier: GPL-3.0-or-later
// The contract between the device-level oscilloscope and every oscilloscope
// driver: the operations a driver implements, the event emitters, the default
// answers, the capability record and the combination settings.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "api/data_raw_type.h"
#include "hardware/combi_detect.h"
#include "hardware/hardware_root.h"
#include "hardware/read_extremes.h"
#include "hardware/settings_records.h"
#include "hardware/verifiers/capabilities.h"

namespace korvex::hw {

constexpr uint32_t kCombineModeNone = 0;
constexpr uint32_t kCombineModeCable = 1;
constexpr uint32_t kCombineModeWireless = 2;

class AbstractHardwareOscilloscope : public virtual AbstractHardware {
 public:
  ~AbstractHardwareOscilloscope() override;

  virtual void eventDataReady();
  virtual void eventDataOverflow();
  virtual void eventTriggered();
  virtual void eventScpEarthlockError(uint16_t channel);
  virtual void eventRfFailure();
  virtual bool isTimeoutTriggered() { return false; }
  virtual bool isForceTriggered() { return false; }
  virtual bool isChannelTriggered(uint16_t /*channel*/) { return false; }
  virtual bool isTriggerInputTriggered(uint32_t /*id*/) { return false; }
  // False when the instrument refused. The flag is set for one member of a
  // combined start and for the configure-only service request.
  virtual bool start(const OscilloscopeSettings& settings, bool flag) = 0;
  virtual uint32_t stop() = 0;
  virtual bool forceTrigger() = 0;
  // Copies length raw samples per channel from start on into every non-null
  // buffer; returns the samples per channel delivered.
  virtual uint32_t getData(void** buffers, uint16_t channelCount, uint64_t start, uint32_t length) = 0;
  // The per-channel result bytes of the last connection test; null when none.
  virtual const std::vector<uint8_t>* getProbelinkData() { return nullptr; }
  virtual uint32_t getMeasuredSegmentCount() { return 0; }
  virtual uint64_t getValidPreSampleCount() = 0;
  virtual int64_t getDataRawValueMin(uint16_t channel) = 0;
  virtual int64_t getDataRawValueZero(uint16_t channel) = 0;
  virtual int64_t getDataRawValueMax(uint16_t channel) = 0;
  virtual bool isRangeMaxReachable(uint16_t channel) = 0;
  virtual DataRawType getDataRawType(uint16_t channel) = 0;
  virtual bool setEarthlockEnabled(uint16_t /*channel*/, bool /*enabled*/) { return false; }
  virtual bool setEarthlockThreshold(uint16_t /*channel*/, double /*threshold*/) { return false; }
  // Mode 0 also clears the four options, each through its virtual setter.
  virtual void setCombineMode(uint32_t mode);
  virtual void setCombineOption1(bool value) { combineOption1_.store(value); }
  virtual void setCombineOption2(bool value) { combineOption2_.store(value); }
  virtual void setCombineOption3(bool value) { combineOption3_.store(value); }
  virtual void setCombineOption4(bool value) { combineOption4_.store(value); }
  virtual uint64_t getMemorySize() = 0;
  virtual uint64_t getMemoryPosition() = 0;
  virtual void setMemoryPosition(uint64_t position) = 0;
  virtual bool getMeasurementFlag() { return false; }
  uint32_t objectIo(uint32_t code, const void* input, uint32_t inputSize, void* output, uint32_t* outputSize) override;

  const OscilloscopeInfo& getInfo() const { return info_; }
  bool hasCombineLink() const { return combineLink_ != nullptr; }
  AbstractCombiDetect* getCombineLink() const { return combineLink_.get(); }
  uint32_t getCombineMode() const { return combineMode_.load(); }
  bool getCombineOption1() const { return combineOption1_.load(); }
  bool getCombineOption2() const { return combineOption2_.load(); }
  bool getCombineOption3() const { return combineOption3_.load(); }
  bool getCombineOption4() const { return combineOption4_.load(); }
  ReadExtremesNotes& readExtremes() { return readExtremes_; }
  // The combine settings belong to the combination that set them up last. Combinations set them
  // up and reset them under this lock, so one that ends late, on another thread, neither mixes its
  // writes with a newer combination's nor undoes them.
  std::unique_lock<std::mutex> lockCombination() { return std::unique_lock(combinationMutex_); }
  // Read and written under lockCombination().
  const void* combinedBy() const { return combinedBy_; }
  void setCombinedBy(const void* combination) { combinedBy_ = combination; }

 protected:
  // Clears the capability record to one empty channel record per channel and
  // installs the common oscilloscope verifier over it; the driver fills the
  // record afterwards.
  explicit AbstractHardwareOscilloscope(uint16_t channelCount);

  OscilloscopeInfo& info() { return info_; }
  void setCombineLink(std::unique_ptr<AbstractCombiDetect> link) { combineLink_ = std::move(link); }

 private:
  uint32_t linkIo(uint32_t code, const void* input, uint32_t inputSize, void* output, uint32_t* outputSize);

  OscilloscopeInfo info_;
  std::unique_ptr<AbstractCombiDetect> combineLink_;
  // Written by service requests and combined instruments while driver threads
  // read them during a measurement.
  std::atomic<uint32_t> combineMode_{kCombineModeNone};
  std::atomic<bool> combineOption4_{false};
  std::atomic<bool> combineOption1_{false};
  std::atomic<bool> combineOption2_{false};
  std::atomic<bool> combineOption3_{false};
  ReadExtremesNotes readExtremes_;
  std::mutex combinationMutex_;
  const void* combinedBy_ = nullptr;
};

}  // namespace korvex::hw
