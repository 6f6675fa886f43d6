// SPDX-License-Identifier: GPL-3.0-or-later
// The raw sample types of instrument data, as ordinals 1 to 10.
#pragma once

#include <cstdint>

namespace korvex::hw {

enum class DataRawType : uint32_t {
  Int8 = 1,
  Int16 = 2,
  Int32 = 3,
  Int64 = 4,
  UInt8 = 5,
  UInt16 = 6,
  UInt32 = 7,
  UInt64 = 8,
  Float32 = 9,
  Float64 = 10,
};

// Bytes per sample; 0 for a value outside the ordinals.
uint32_t dataRawTypeSize(DataRawType type);

}  // namespace korvex::hw
