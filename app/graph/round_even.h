#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Rounding of layout and drawing coordinates to whole pixels; halves go to the even neighbour.

#include <cmath>
#include <cstdint>

inline int32_t RoundEven(double x) { return int32_t(std::nearbyint(x)); }
