// SPDX-License-Identifier: GPL-3.0-or-later
// Raw instrument samples to what the application gets: fill values for
// samples that were never measured, and calibrated float32 values.
#pragma once

#include <cstdint>

#include "api/data_raw_type.h"

namespace korvex::hw {

// Writes count samples of value in the raw type; float types and the value 0
// give all-zero bytes.
void fillRawValue(void* samples, DataRawType type, uint64_t count, int64_t value);

// raw × gain + offset as float32; float32 samples are copied, float64
// samples converted unscaled. False for an unknown type or a failed kernel.
bool convertRawToFloat(DataRawType type, const void* raw, float* values, uint64_t count, float gain, float offset);

}  // namespace korvex::hw
