// SPDX-License-Identifier: GPL-3.0-or-later
// The verifier of a generator behind an instrument server whose own verifier
// cannot be rebuilt here: every question goes to the server.
#pragma once

#include <cstdint>
#include <memory>

#include "hardware/verifiers/generator_verify.h"
#include "network/network_connection.h"

namespace korvex::hw {

class HardwareGeneratorVerifyKXISS : public AbstractHardwareGeneratorVerify {
 public:
  explicit HardwareGeneratorVerifyKXISS(const GeneratorInfo& info) : AbstractHardwareGeneratorVerify(info, 0x2003) {}

  uint32_t getVersion() const override { return AbstractHardwareGeneratorVerify::getVersion() + 2; }

  // Set once, before the verifier is used. Without a connection every
  // question gets its default answer and nothing is sent.
  void setConnection(std::shared_ptr<Korvex::Network::Connection> connection) { connection_ = std::move(connection); }

  // Each answers the server's value, or its default when there is no usable
  // reply: 0.5 for symmetry, 1e-6 for width, 0 otherwise.
  double verifyAmplitude(double amplitude, int32_t signalType, bool autoRanging, uint64_t rangeIndex, double offset,
                         bool outputInvert) const override;
  double verifyFrequency(double frequency, int32_t frequencyMode, int32_t signalType, uint64_t dataLength,
                         double width) const override;
  double verifyOffset(double offset, int32_t signalType, double amplitude, bool outputInvert) const override;
  double verifyPhase(double phase, int32_t signalType) const override;
  double verifySymmetry(double symmetry, int32_t signalType) const override;
  double verifyWidth(double width, int32_t signalType, double frequency) const override;
  double verifyLeadingEdgeTime(double leadingEdgeTime, int32_t signalType, double frequency, double symmetry,
                               double width, double trailingEdgeTime) const override;
  double verifyTrailingEdgeTime(double trailingEdgeTime, int32_t signalType, double frequency, double symmetry,
                                double width, double leadingEdgeTime) const override;
  uint64_t verifyDataLength(uint64_t dataLength, int32_t signalType) const override;
  uint64_t verifyBurstSegmentCount(uint64_t segmentCount, int32_t signalType, int32_t frequencyMode, double frequency,
                                   uint64_t dataLength) const override;

 private:
  std::shared_ptr<Korvex::Network::Connection> connection_;
};

}  // namespace korvex::hw
