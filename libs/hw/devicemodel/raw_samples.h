// SPDX-License-Identifier: GPL-3.0-or-later
// In-place clamping and linear resampling of raw sample buffers.
#pragma once

#include <cstdint>

#include "api/data_raw_type.h"

namespace korvex::hw {

// The code of a zero sample in unsigned 16-bit waveform data.
inline constexpr uint16_t kRawZeroU16 = 0x8000;

// Limits every sample to [min, max]; a sample above max becomes max, else one
// below min becomes min. Integer limits are saturated to the element type
// (min -1 on uint8 is 0, max 300 is 255); float limits on integer types are
// rounded, halves away from zero, then saturated, and a NaN limit leaves that
// side open. False for an unknown type or a null buffer with samples.
bool clampRawSamples(void* samples, DataRawType type, uint64_t count, int64_t min, int64_t max);
bool clampRawSamples(void* samples, DataRawType type, uint64_t count, double min, double max);

// Stretches or shrinks uint16 and float32 waveforms by linear interpolation;
// equal counts copy any type. False for zero counts, null buffers or another
// type with different counts (nothing written).
bool resampleLinear(DataRawType type, const void* source, uint64_t sourceCount, void* destination,
                    uint64_t destinationCount);

}  // namespace korvex::hw
