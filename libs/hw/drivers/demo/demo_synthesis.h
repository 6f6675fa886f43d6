// SPDX-License-Identifier: GPL-3.0-or-later
// Kernels that draw the demo channels' bus and charging signals straight
// into a raw sample buffer. Each is a pure function of its arguments and can
// start at any sample index of the endless periodic signal, so consecutive
// blocks join without a seam. Failures throw std::runtime_error.
#pragma once

#include <cstdint>
#include <functional>

#include "drivers/demo/demo_patterns.h"

namespace korvex::hw {

// The electric-vehicle charging pilot (code 900). zero, minimum and maximum
// are raw codes; highTime is the high part of each 1 ms PWM period.
void synthesizeEvChargingF32(float* buffer, uint64_t count, uint64_t first, double sampleRate, uint64_t zero,
                             uint64_t minimum, uint64_t maximum, double voltsPerCode, double highTime);
void synthesizeEvChargingU8(uint8_t* buffer, uint64_t count, uint64_t first, double sampleRate, uint64_t zero,
                            uint64_t minimum, uint64_t maximum, double voltsPerCode, double highTime);
void synthesizeEvChargingU16(uint16_t* buffer, uint64_t count, uint64_t first, double sampleRate, uint64_t zero,
                             uint64_t minimum, uint64_t maximum, double voltsPerCode, double highTime);

// SENT lines (codes 1000 and 1001).
void synthesizeSentF32(float* buffer, uint64_t count, uint64_t first, int32_t code, double sampleRate, float low,
                       float high);
void synthesizeSentU8(uint8_t* buffer, uint64_t count, uint64_t first, int32_t code, double sampleRate, uint8_t low,
                      uint8_t high);
void synthesizeSentU16(uint16_t* buffer, uint64_t count, uint64_t first, int32_t code, double sampleRate, uint16_t low,
                       uint16_t high);

// Serial buses (codes 200, 201, 300, 301, 400, 401, 700, 800).
void synthesizeBusLevelsF32(float* buffer, uint64_t count, uint64_t first, int32_t code, double sampleRate,
                            float undriven, float mark, float space);
void synthesizeBusLevelsU8(uint8_t* buffer, uint64_t count, uint64_t first, int32_t code, double sampleRate,
                           uint8_t undriven, uint8_t mark, uint8_t space);
void synthesizeBusLevelsU16(uint16_t* buffer, uint64_t count, uint64_t first, int32_t code, double sampleRate,
                            uint16_t undriven, uint16_t mark, uint16_t space);

// Plays a level pattern from sample index first on; valueOf maps an entry's
// level code to the sample value. Every pass over the pattern writes at least
// one sample, so very low sample rates still complete the block.
template <typename T>
void playLevelPattern(T* buffer, uint64_t count, uint64_t first, double sampleRate, const LevelPattern& pattern,
                      const std::function<T(uint8_t)>& valueOf);

// Writes count copies of value; throws "Korvex::Math::set failed: ..." when
// the math library refuses.
template <typename T>
void fillSamples(T* buffer, uint64_t count, T value);

}  // namespace korvex::hw
