#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// How the pulse blocks detect the two levels of their source.

#include <cstdint>

// Bins of the histogram over the source's full scale.
inline constexpr int32_t kLevelBins = 50;
