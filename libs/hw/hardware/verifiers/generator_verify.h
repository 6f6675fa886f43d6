// SPDX-License-Identifier: GPL-3.0-or-later
// Generator setting verifier: the rules every generator model inherits.
#pragma once

#include <cstdint>

#include "hardware/verifiers/capabilities.h"
#include "hardware/verifiers/hardware_verify.h"

namespace korvex::hw {

class AbstractHardwareGeneratorVerify : public AbstractHardwareVerify {
 public:
  // The record belongs to the hardware object that owns this verifier and outlives it.
  explicit AbstractHardwareGeneratorVerify(const GeneratorInfo& info) : AbstractHardwareGeneratorVerify(info, 0) {}

  uint32_t getVersion() const override { return AbstractHardwareVerify::getVersion() + 1; }

  virtual double verifyEdgeTime(double edgeTime, int32_t signalType, double frequency, double symmetry, double width,
                                double otherEdgeTime) const;
  virtual double verifyAmplitude(double amplitude, int32_t signalType, bool autoRanging, uint64_t rangeIndex,
                                 double offset, bool outputInvert) const;
  virtual double verifyFrequency(double frequency, int32_t frequencyMode, int32_t signalType, uint64_t dataLength,
                                 double width) const;
  virtual double verifyOffset(double offset, int32_t signalType, double amplitude, bool outputInvert) const;
  virtual double verifyPhase(double phase, int32_t signalType) const;
  virtual double verifySymmetry(double symmetry, int32_t signalType) const;
  virtual double verifyWidth(double width, int32_t signalType, double frequency) const;
  virtual double verifyLeadingEdgeTime(double leadingEdgeTime, int32_t signalType, double frequency, double symmetry,
                                       double width, double trailingEdgeTime) const;
  virtual double verifyTrailingEdgeTime(double trailingEdgeTime, int32_t signalType, double frequency, double symmetry,
                                        double width, double leadingEdgeTime) const;
  virtual uint64_t verifyDataLength(uint64_t dataLength, int32_t signalType) const;
  // The segment count nearest to the request that divides the data length.
  virtual uint64_t verifyBurstSegmentCount(uint64_t segmentCount, int32_t signalType, int32_t frequencyMode,
                                           double frequency, uint64_t dataLength) const;

  const GeneratorInfo& info() const { return *info_; }

 protected:
  AbstractHardwareGeneratorVerify(const GeneratorInfo& info, uint32_t kind)
      : AbstractHardwareVerify(kind), info_(&info) {}

 private:
  const GeneratorInfo* info_;
};

class AbstractHardwareGeneratorVerifyFX2 : public AbstractHardwareGeneratorVerify {
 public:
  explicit AbstractHardwareGeneratorVerifyFX2(const GeneratorInfo& info)
      : AbstractHardwareGeneratorVerifyFX2(info, 0x2000) {}
  uint32_t getVersion() const override { return AbstractHardwareGeneratorVerify::getVersion() + 2; }

 protected:
  AbstractHardwareGeneratorVerifyFX2(const GeneratorInfo& info, uint32_t kind)
      : AbstractHardwareGeneratorVerify(info, kind) {}
};

}  // namespace korvex::hw
