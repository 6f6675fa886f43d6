#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The radiated-emission limit lines as step functions over a frequency axis: levels over an
// index base of breakpoint positions, itself over a linear axis of breakpoint frequencies. The
// levels are stored as the limit in dBµV/m at 10 m less that unit's offset, so that the EMI
// outputs show them in the unit chosen there.

#include <span>

#include "data/kx_data.h"

struct TEMILimitRow {
  double Frequency;  // Hz, where the level starts
  double Level;      // stored level; the last row only closes the last segment
};

struct TEMILimitTable {
  std::span<const TEMILimitRow> Rows;  // levels + 1 rows
  double Step;                         // Hz between the axis points of the breakpoints
};

// Group 1 class A and B, group 2 class A and B, in the order of the EMI outputs 1 to 4.
const TEMILimitTable& EMILimitTable(int32_t AIndex);
inline constexpr int32_t kEMILimitTableCount = 4;
// The dBµV/m at 10 m offset by which the stored levels lie below the limits.
inline constexpr double kEMIFieldStrengthOffset = 94.769700043;

// The limit line for a spectrum over AFrequencyAxis; none when the axis is not linear. An axis
// that ends below the first breakpoint gives a breakpoint axis without points.
TKXDataPtr CreateEMILimitLine(const TKXDataPtr& AFrequencyAxis, const TEMILimitTable& ATable);
