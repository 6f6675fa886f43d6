#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// How a graph distributes its vertical scales over the plot height. A scale's bounds are
// relative: (lo, hi) shows its range in the band from -lo/(hi-lo) to (1-lo)/(hi-lo) of the height,
// counted from the bottom, so (0, 1) is the whole height and (-1, 1) its upper half.

#include "core/objects/shared_records.h"

#include <cstdint>

enum TAxisLayout : uint8_t {
  alOff,
  alOneToOne,
  alAutomatic,
  alAutomaticOverlap,
  alOneToN,
  alOneToNOverlap,
  alOneToM,
  alOneToMOverlap
};

inline constexpr int32_t kAxisLayoutCount = 8;

// The bounds of scales 0..n-1 (left container first, then the right one) in placing order;
// empty for alOff and for no scales.
TBoundsArray AxisLayoutBounds(TAxisLayout layout, int32_t n);
// The name a layout choice leaves in the usage traces.
const char* AxisLayoutTraceName(TAxisLayout layout);
