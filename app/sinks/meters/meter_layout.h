#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The arithmetic that shares a meter column's height out to its displays so that each keeps the
// shape of its minimum size as the column grows.

#include <QSize>

#include <cmath>
#include <cstdint>
#include <vector>

// x rounded down; saturates instead of overflowing on absurd sizes.
inline int32_t FloorToInt(double x) { return int32_t(std::floor(std::fmax(std::fmin(x, 1e9), -1e9))); }

// Heights of the displays (minimum sizes in stacking order) in a column of the given width
// whose displays have `available` pixels: each gets its natural height (the height that keeps
// its shape at the column width) when all fit; else a share in proportion to its minimum height
// (the factor in single precision), at most its natural height, with what the capped displays
// leave split equally among the others. Empty when no display has a natural height.
std::vector<int32_t> LayoutColumnHeights(int32_t columnWidth, int32_t available, const std::vector<QSize>& minSizes);
