// SPDX-License-Identifier: GPL-3.0-or-later
// The generator's vocabulary: which settings exist for which signal type, and
// which modes a signal type and frequency mode allow.
#pragma once

#include <cstdint>

#include "hardware/verifiers/capabilities.h"

namespace korvex::hw {

// Signal-type masks (bit n = signal type n) of the settings that exist for a type.
constexpr uint32_t kTypesWithAmplitude = 0x77;  // amplitude and frequency
constexpr uint32_t kTypesWithOffset = 0x7F;
constexpr uint32_t kTypesWithPhase = 0x67;
constexpr uint32_t kTypesWithSymmetry = 0x07;
constexpr uint32_t kTypesWithEdges = 0x40;  // width and edge times
constexpr uint32_t kTypesWithData = 0x20;
constexpr int32_t kSignalTypeNone = kSignalTypeCount;

// Generator modes (bit n of a mode mask is mode n).
enum GeneratorMode : int32_t {
  kModeContinuous = 0,
  kModeBurstCount = 1,
  kModeGatedPeriods = 2,
  kModeGated = 3,
  kModeGatedPeriodStart = 4,
  kModeGatedPeriodFinish = 5,
  kModeGatedRun = 6,
  kModeGatedRunOutput = 7,
  kModeBurstSampleCount = 8,
  kModeBurstSampleCountOutput = 9,
  kModeBurstSegmentCount = 10,
  kModeBurstSegmentCountOutput = 11,
  kModeNone = 12,
};
// Modes that need an enabled trigger input to start.
constexpr uint64_t kModesNeedingTrigger = 0xFFC;
// Modes whose run ends by itself with a burst-completed event.
constexpr uint64_t kModesWithBurst = 0xF02;

// The symmetry of a signal type without a symmetry setting.
inline constexpr double kSymmetric = 0.5;

inline bool isFrequencyMode(int32_t frequencyMode) {
  return frequencyMode == kFrequencyModeSignal || frequencyMode == kFrequencyModeSample;
}

inline bool isSignalType(int32_t type) { return type >= 0 && type < kSignalTypeCount; }
inline bool typeHas(uint32_t typeMask, int32_t type) { return isSignalType(type) && ((typeMask >> type) & 1U) != 0; }

// The type's frequency modes (bit 0 signal, bit 1 sample frequency); 0 when
// the type has no frequency setting.
uint32_t frequencyModesOf(const GeneratorInfo& info, int32_t type);
// The modes the instrument, the type's own table and, for a type with
// frequency modes, the frequency mode's table allow together.
uint64_t allowedModes(const GeneratorInfo& info, int32_t type, int32_t frequencyMode);
// The lowest bit number set in mask below count; count when none is.
int32_t lowestBitBelow(uint64_t mask, int32_t count);

// The waveform length that shows one period of a type at a symmetry well.
uint64_t initialDataLength(int32_t type, double symmetry);

}  // namespace korvex::hw
