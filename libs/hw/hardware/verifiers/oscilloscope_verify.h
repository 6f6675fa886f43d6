// SPDX-License-Identifier: GPL-3.0-or-later
// Oscilloscope setting verifier: the rules every oscilloscope model inherits.
#pragma once

#include <cstdint>

#include "hardware/verifiers/capabilities.h"
#include "hardware/verifiers/hardware_verify.h"

namespace korvex::hw {

constexpr int32_t kAutoResolutionDisabled = 0;
constexpr int32_t kAutoResolutionNative = 1;
constexpr int32_t kAutoResolutionAll = 2;
constexpr int32_t kAutoResolutionNone = 3;

class AbstractHardwareOscilloscopeVerify : public AbstractHardwareVerify {
 public:
  // The record belongs to the hardware object that owns this verifier and outlives it.
  explicit AbstractHardwareOscilloscopeVerify(const OscilloscopeInfo& info)
      : AbstractHardwareOscilloscopeVerify(info, 0) {}

  uint32_t getVersion() const override { return AbstractHardwareVerify::getVersion() + 1; }

  virtual uint64_t verifyRecordLength(uint64_t recordLength, int32_t measureMode, uint8_t resolution,
                                      const ChannelEnables& enables) const;
  // 0 when the measure mode or the resolution is not supported.
  virtual double verifySampleRate(double sampleRate, int32_t measureMode, uint8_t resolution,
                                  const ChannelEnables& enables) const;
  virtual void verifySampleRates(double* sampleRates, uint64_t count, int32_t measureMode, int32_t autoResolutionMode,
                                 uint8_t resolution, const ChannelEnables& enables) const;
  virtual uint32_t verifySegmentCount(uint32_t segmentCount, uint64_t recordLength,
                                      const ChannelEnables& enables) const;
  virtual double verifyTriggerDelay(double delay, int32_t measureMode, double sampleRate) const;
  // -1 stands for waiting for a trigger for ever.
  virtual double verifyTriggerTimeout(double timeout, int32_t measureMode, double sampleRate) const;
  virtual double verifyEarthlockThreshold(uint16_t channel, double threshold) const;
  virtual bool isChannelAvailable(uint16_t channel, int32_t measureMode, double sampleRate, uint8_t resolution,
                                  const ChannelEnables& enables) const;
  virtual bool isChannelSelectable(uint16_t channel, int32_t measureMode, double sampleRate, uint8_t resolution,
                                   const ChannelEnables& enables) const;
  virtual bool isChannelTriggerAvailable(uint16_t channel, int32_t measureMode, double sampleRate, uint8_t resolution,
                                         const ChannelEnables& enables, const ChannelEnables& triggerEnables) const;
  virtual double verifyTriggerTime(uint16_t channel, uint32_t timeIndex, double time, int32_t measureMode,
                                   double sampleRate, int32_t triggerKind, int32_t triggerCondition) const;

  // The resolution the automatic resolution modes pick for one sample rate:
  // the highest that still reaches it.
  uint8_t chooseResolution(double sampleRate, int32_t measureMode, int32_t autoResolutionMode,
                           const ChannelEnables& enables) const;

  const OscilloscopeInfo& info() const { return *info_; }

 protected:
  AbstractHardwareOscilloscopeVerify(const OscilloscopeInfo& info, uint32_t kind)
      : AbstractHardwareVerify(kind), info_(&info) {}

 private:
  const OscilloscopeInfo* info_;
};

// Limits a block record of n samples of d bytes each to what the computer's
// memory should hold: 100 MB up to 512 MiB of physical memory, 200 MB up to
// 1 GiB, no limit above or when the size is unknown (0).
uint64_t limitRecordLengthToMemory(uint64_t recordLength, uint64_t bytesPerSample, uint64_t physicalMemory);

// Base of the FX2 instruments, whose trigger timer counts 10 ms steps.
class AbstractHardwareOscilloscopeVerifyFX2 : public AbstractHardwareOscilloscopeVerify {
 public:
  explicit AbstractHardwareOscilloscopeVerifyFX2(const OscilloscopeInfo& info)
      : AbstractHardwareOscilloscopeVerifyFX2(info, 0x1002) {}
  uint32_t getVersion() const override { return AbstractHardwareOscilloscopeVerify::getVersion() + 2; }
  double verifyTriggerTimeout(double timeout, int32_t measureMode, double sampleRate) const override;

 protected:
  AbstractHardwareOscilloscopeVerifyFX2(const OscilloscopeInfo& info, uint32_t kind)
      : AbstractHardwareOscilloscopeVerify(info, kind) {}
};

class AbstractHardwareOscilloscopeVerifyFX3 : public AbstractHardwareOscilloscopeVerify {
 public:
  explicit AbstractHardwareOscilloscopeVerifyFX3(const OscilloscopeInfo& info)
      : AbstractHardwareOscilloscopeVerifyFX3(info, 0x1008) {}
  uint32_t getVersion() const override { return AbstractHardwareOscilloscopeVerify::getVersion() + 2; }

 protected:
  AbstractHardwareOscilloscopeVerifyFX3(const OscilloscopeInfo& info, uint32_t kind)
      : AbstractHardwareOscilloscopeVerify(info, kind) {}
};

}  // namespace korvex::hw
