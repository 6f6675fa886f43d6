#include "devicemodel/generator_modes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace korvex::hw {

namespace {

constexpr std::array<uint64_t, kSignalTypeCount> kModesPerType = {0xCFF, 0xCFF, 0xCFF, 0x001, 0x009, 0xFFF, 0x0FF};
// Burst sample counts count samples, so they need the sample frequency.
constexpr std::array<uint64_t, 2> kModesPerFrequencyMode = {0xCFF, 0xFFF};
constexpr uint64_t kDataLengthMax = 0x40000;

uint64_t powerOfTwoAtLeast(double x) {
  const double whole = std::floor(x);
  uint64_t length = 1;
  while (static_cast<double>(length) < whole && length < kDataLengthMax) length <<= 1;
  return length;
}

}  // namespace

uint32_t frequencyModesOf(const GeneratorInfo& info, int32_t type) {
  return isSignalType(type) ? info.frequencyModes[type] : 0;
}

uint64_t allowedModes(const GeneratorInfo& info, int32_t type, int32_t frequencyMode) {
  if (!isSignalType(type)) return 0;
  uint64_t modes = info.modes & kModesPerType[type];
  if (frequencyModesOf(info, type) == 0) return modes;
  if (frequencyMode != kFrequencyModeSignal && frequencyMode != kFrequencyModeSample) return 0;
  if (!typeHas(frequencyModesOf(info, type), frequencyMode)) return 0;
  return modes & kModesPerFrequencyMode[frequencyMode];
}

int32_t lowestBitBelow(uint64_t mask, int32_t count) {
  for (int32_t bit = 0; bit < count; ++bit) {
    if (((mask >> bit) & 1U) != 0) return bit;
  }
  return count;
}

uint64_t initialDataLength(int32_t type, double symmetry) {
  const double s = symmetry > 0.5 ? 1 - symmetry : symmetry;
  switch (type) {
    case kSignalSine: return s > 0 ? powerOfTwoAtLeast(0.5 / s * std::numbers::pi * 16384) : kDataLengthMax;
    case kSignalTriangle: return s > 0 ? powerOfTwoAtLeast(0.5 / s * 2 * 16384) : kDataLengthMax;
    case kSignalDc: return 2;
    case kSignalNoise: return kDataLengthMax;
    default: return 1024;
  }
}

}  // namespace korvex::hw
