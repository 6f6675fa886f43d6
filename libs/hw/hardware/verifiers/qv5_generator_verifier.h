// SPDX-License-Identifier: GPL-3.0-or-later
// Setting verifier, clock search and capability record of the QV5 generator:
// a table of samples played at a 120 to 240 MHz clock (synthesised in steps
// of 240 MHz / 2^30) divided by an integer.
#pragma once

#include <cstdint>
#include <memory>

#include "hardware/verifiers/generator_verify.h"

namespace korvex::hw {

// The clock and its divider whose quotient comes nearest to sampleRate; a
// divider of 0 with the 240 MHz clock when no divider reaches the range.
double computeQV5GeneratorClock(double sampleRate, uint64_t& divider);

// Clock periods per pulse period (1 for a frequency or width of about 0).
uint64_t computeQV5PulseLength(double frequency, double width);

class HardwareGeneratorVerifyQV5 : public AbstractHardwareGeneratorVerifyFX2 {
 public:
  explicit HardwareGeneratorVerifyQV5(const GeneratorInfo& info) : AbstractHardwareGeneratorVerifyFX2(info, 0x2002) {}
  uint32_t getVersion() const override { return AbstractHardwareGeneratorVerifyFX2::getVersion() + 3; }

  double verifyEdgeTime(double edgeTime, int32_t signalType, double frequency, double symmetry, double width,
                        double otherEdgeTime) const override;
  double verifyAmplitude(double amplitude, int32_t signalType, bool autoRanging, uint64_t rangeIndex, double offset,
                         bool outputInvert) const override;
  double verifyFrequency(double frequency, int32_t frequencyMode, int32_t signalType, uint64_t dataLength,
                         double width) const override;
  double verifyOffset(double offset, int32_t signalType, double amplitude, bool outputInvert) const override;
  double verifyWidth(double width, int32_t signalType, double frequency) const override;
  uint64_t verifyDataLength(uint64_t dataLength, int32_t signalType) const override;
  uint64_t verifyBurstSegmentCount(uint64_t segmentCount, int32_t signalType, int32_t frequencyMode, double frequency,
                                   uint64_t dataLength) const override;

  // The frequency the generator makes for a request, rounded to 8 significant
  // digits; dataLength receives the samples per period it plays. clock and
  // dividerRegister, when given, receive what the driver programs.
  double computeQV5GeneratorFrequency(double frequency, int32_t frequencyMode, int32_t signalType, uint64_t& dataLength,
                                      double* clock = nullptr, int32_t* dividerRegister = nullptr) const;
};

std::shared_ptr<HardwareGeneratorVerifyQV5> createQV5GeneratorVerify(const GeneratorInfo& info);

void fillQV5GeneratorInfo(GeneratorInfo& info);

}  // namespace korvex::hw
