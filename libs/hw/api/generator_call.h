// SPDX-License-Identifier: GPL-3.0-or-later
// What the generator exports share: the frame that resolves a generator
// handle, the checks of signal-type, frequency-mode and mode arguments, the
// settings each signal type has, and the report of an adjusted value.
#pragma once

#include <cstdint>

#include "api/export_frame.h"
#include "devicemodel/generator.h"
#include "devicemodel/generator_modes.h"

namespace korvex::hw {

// Runs work on the handle's generator inside the export frame.
template <typename Result, typename Work>
Result withGenerator(uint32_t handle, Result neutral, Work&& work) {
  return guarded(neutral, [&] {
    const Resolved<Generator> call = resolve<Generator>(handle);
    return work(*call.object);
  });
}

inline void require(bool condition, int32_t status) {
  if (!condition) fail(status);
}

// A signal-type bit the generator supports, as its index; else -1.
int32_t supportedSignalType(const Generator& generator, uint32_t signalType);
// The same, failing with INVALID_VALUE.
int32_t requireSignalType(const Generator& generator, uint32_t signalType);
// A frequency-mode bit the type offers, as its index, else INVALID_VALUE.
int32_t requireOfferedFrequencyMode(const Generator& generator, int32_t type, uint32_t frequencyMode);
// The frequency-mode argument of a type: its index when the type has
// frequency modes (INVALID_VALUE unless offered), else no mode at all.
int32_t frequencyModeArgument(const Generator& generator, int32_t type, uint32_t frequencyMode);

// Which settings a signal type has, with the generator's own phase and edge
// masks taken into account; one shape for all, so a family names its test.
bool hasAmplitude(const Generator& generator, int32_t type);
bool hasOffset(const Generator& generator, int32_t type);
bool hasPhase(const Generator& generator, int32_t type);
bool hasSymmetry(const Generator& generator, int32_t type);
bool hasWidth(const Generator& generator, int32_t type);
bool hasEdgeTimes(const Generator& generator, int32_t type);
bool hasData(const Generator& generator, int32_t type);

// Writes the limits through the pointers that are not null.
template <typename Value>
void writeLimits(Value* min, Value* max, Value low, Value high) {
  if (min != nullptr) *min = low;
  if (max != nullptr) *max = high;
}

}  // namespace korvex::hw
