// SPDX-License-Identifier: GPL-3.0-or-later
// The QV3 instrument's EEPROM image (its first 4096 bytes) as far as the
// identity goes, and the FPGA version registers its oscilloscope reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace korvex::hw {

class AbstractFX;
struct DeviceInfo;

constexpr size_t kQV3EepromImageSize = 4096;
constexpr uint8_t kQV3VariantWithoutGenerator = 11;
// Where the image keeps the highest sample rate.
constexpr size_t kQV3SampleRateMaxOffset = 663;

// Serial number, family code, calibration date, PCB version, names and the
// speed suffix; an image too short for them throws std::out_of_range.
void readQV3DeviceInfo(const std::vector<uint8_t>& image, DeviceInfo& info);
// Every variant but 11 carries a generator.
bool hasGenerator(const std::vector<uint8_t>& image);
// Instruments with the serial numbers 13238 to 13248 are variant 11 whatever
// their stored code: the creation rewrites the code when it takes the image.
void applyQV3SerialNumberVariant(std::vector<uint8_t>& image);

uint16_t readFpgaVersionWord(AbstractFX& controller);
uint8_t readFpgaVersionByte(AbstractFX& controller);

}  // namespace korvex::hw
