// SPDX-License-Identifier: GPL-3.0-or-later
// Setting verifier and capability record of the QV3's built-in generator.
#pragma once

#include <memory>

#include "hardware/verifiers/generator_verify.h"

namespace korvex::hw {

class HardwareGeneratorVerifyQV3 : public AbstractHardwareGeneratorVerifyFX2 {
 public:
  explicit HardwareGeneratorVerifyQV3(const GeneratorInfo& info) : AbstractHardwareGeneratorVerifyFX2(info, 0x2001) {}
  uint32_t getVersion() const override { return AbstractHardwareGeneratorVerifyFX2::getVersion() + 3; }
  double verifyFrequency(double frequency, int32_t frequencyMode, int32_t signalType, uint64_t dataLength,
                         double width) const override;
  double verifyOffset(double offset, int32_t signalType, double amplitude, bool outputInvert) const override;
  uint64_t verifyDataLength(uint64_t dataLength, int32_t signalType) const override;
};

std::shared_ptr<HardwareGeneratorVerifyQV3> createQV3GeneratorVerify(const GeneratorInfo& info);

// instrumentValue: the instrument's 32-bit value; above 12940 it has a trigger input.
void fillQV3GeneratorInfo(GeneratorInfo& info, uint32_t instrumentValue);

}  // namespace korvex::hw
