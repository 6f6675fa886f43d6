// SPDX-License-Identifier: GPL-3.0-or-later
// The controller part of the FX2 and FX3 instruments' hardware objects, and
// the FX2 oscilloscope, FX3 oscilloscope and FX2 generator bases the drivers
// derive from. The hardware objects of one instrument share its controller.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "usb/fx2.h"
#include "usb/fx3.h"
#include "usb/hardware_usb.h"

namespace korvex::hw {

class AbstractHardwareFX2 : public virtual AbstractHardwareUSB {
 public:
  ~AbstractHardwareFX2() override;
  // The I2C and firmware-version service codes, then the USB ones.
  uint32_t objectIo(uint32_t code, const void* input, uint32_t inputSize, void* output, uint32_t* outputSize) override;
  const std::shared_ptr<FX2>& getController() const { return controller_; }

 protected:
  explicit AbstractHardwareFX2(std::shared_ptr<FX2> controller);
  // This part's own codes; kIoUnknownCode for the others.
  uint32_t controllerIo(uint32_t code, const void* input, uint32_t inputSize, void* output, uint32_t* outputSize);

  std::shared_ptr<FX2> controller_;
};

class AbstractHardwareFX3 : public virtual AbstractHardwareUSB {
 public:
  ~AbstractHardwareFX3() override;
  uint32_t objectIo(uint32_t code, const void* input, uint32_t inputSize, void* output, uint32_t* outputSize) override;
  const std::shared_ptr<FX3>& getController() const { return controller_; }

 protected:
  explicit AbstractHardwareFX3(std::shared_ptr<FX3> controller);
  uint32_t controllerIo(uint32_t code, const void* input, uint32_t inputSize, void* output, uint32_t* outputSize);

  std::shared_ptr<FX3> controller_;
};

// Results of the level evaluation of the connection test, per channel.
constexpr uint8_t kLevelNotMeasured = 0;
constexpr uint8_t kLevelWithin = 1;
constexpr uint8_t kLevelBeyond = 2;

class AbstractHardwareOscilloscopeFX2 : public AbstractHardwareOscilloscopeUSB, public AbstractHardwareFX2 {
 public:
  ~AbstractHardwareOscilloscopeFX2() override;

  void eventDataReady() override;
  void eventTriggered() override;
  // Stops the instrument; in block mode waits up to a second for a trigger
  // that a busy instrument still owes.
  uint32_t stop() override;
  // Spends one step of that wait; tests count the steps instead of timing them.
  using TriggerWaitPause = std::function<void(std::chrono::milliseconds)>;
  void setTriggerWaitPause(TriggerWaitPause pause) { triggerWaitPause_ = std::move(pause); }
  bool forceTrigger() override;
  uint64_t getValidPreSampleCount() override { return validPreSampleCount_; }
  bool isRangeMaxReachable(uint16_t /*channel*/) override { return rangeMaxReachable_; }
  uint64_t getMemorySize() override { return ringLength_; }
  uint64_t getMemoryPosition() override { return triggerAddress_; }
  void setMemoryPosition(uint64_t position) override { triggerAddress_ = position; }
  uint32_t objectIo(uint32_t code, const void* input, uint32_t inputSize, void* output, uint32_t* outputSize) override;
  // Block mode reads the valid part of the record from the instrument's rings.
  uint32_t transferData(void** buffers, uint16_t channelCount, uint64_t start, uint32_t length) override;
  uint16_t getMaxPacketSize() override;

  // Clears the triggered flag, takes the measure mode from bit 0 of the
  // block's second byte (set: stream) and sends the block.
  bool sendStart(uint8_t* block, size_t length);
  // From the ring address the instrument reports for the trigger point.
  void updateValidSamples(uint64_t address);
  // The latched trigger position and the offset updateValidSamples adds to an address.
  uint64_t getTriggerAddress() const { return triggerAddress_; }
  uint64_t getTriggerAddressOffset() const { return triggerAddressOffset_; }
  // The DC level of every enabled channel against the expected levels (kind
  // 1) or against zero (kind 2); results holds one byte per channel.
  void convertData(int32_t kind, const float* expected, double threshold, uint8_t* results, bool clearUnmeasured);

 protected:
  // Block mode of instruments that read by ring address: each channel's
  // samples from the record's first valid address, 16 bits each, status
  // before data, and the read-done command after the last read or a failed
  // one (which answers 0). Answers the requested count.
  uint32_t transferBlockByAddress(void** buffers, uint16_t channelCount, uint64_t start, uint32_t length);
  // Ends a block read-out; the instrument wants it before every stop too.
  void sendReadDone();

  // The concrete driver also constructs the virtual base AbstractHardwareUSB
  // with the controller's device, and starts the event loop when complete.
  AbstractHardwareOscilloscopeFX2(std::shared_ptr<FX2> controller, uint16_t channelCount);

  std::atomic<bool> triggered_{false};
  TriggerWaitPause triggerWaitPause_;
  uint64_t recordLength_ = 0;
  uint64_t preSampleCount_ = 0;
  uint64_t triggerAddressOffset_ = 0;
  uint64_t validPreSampleLimit_ = 0;
  bool limitByPreSampleCount_ = false;
  std::vector<uint64_t> rangeIndices_;
  bool rangeMaxReachable_ = false;
  uint64_t validPreSampleCount_ = 0;
  uint64_t triggerAddress_ = 0;
  uint32_t startSkip_ = 0;
  uint64_t ringLength_ = 0;
};

class AbstractHardwareOscilloscopeFX3 : public AbstractHardwareOscilloscopeUSB, public AbstractHardwareFX3 {
 public:
  ~AbstractHardwareOscilloscopeFX3() override;
  uint32_t objectIo(uint32_t code, const void* input, uint32_t inputSize, void* output, uint32_t* outputSize) override;
  uint16_t getMaxPacketSize() override;

 protected:
  AbstractHardwareOscilloscopeFX3(std::shared_ptr<FX3> controller, uint16_t channelCount);
};

class AbstractHardwareGeneratorFX2 : public AbstractHardwareGeneratorUSB, public AbstractHardwareFX2 {
 public:
  ~AbstractHardwareGeneratorFX2() override;
  // A data stream of a combined instrument takes the generator's control away.
  void handleUsbEvent(korvex_usb_device_event event) override;
  uint32_t objectIo(uint32_t code, const void* input, uint32_t inputSize, void* output, uint32_t* outputSize) override;

 protected:
  explicit AbstractHardwareGeneratorFX2(std::shared_ptr<FX2> controller);
};

}  // namespace korvex::hw
