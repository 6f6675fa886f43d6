#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The share of a value range that the highest code of a resolution still covers.

#include <cstdint>

// 1 for 0 and 64 bits; < 0 for a width that has no such share.
inline double RangeShareForBits(int32_t bits) {
  switch (bits) {
    case 8: return 0.99609375;
    case 16: return 0.9999847412109375;
    case 32: return 0.9999999997671694;
    case 0:
    case 64: return 1;
    default: return -1;
  }
}
