#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The cosine arguments of the sine: each phase (in cycles) is reduced to its fraction of the
// cycle and placed on the falling or the rising half of the shaped wave.

#include <cstdint>

struct TSineShape {
  double fallingShare;  // the part of the cycle on the falling half, 1 - symmetry
  double falling;       // radians per cycle on the falling half
  double risingBase;    // where the rising half starts, in radians
  double rising;        // radians per cycle on the rising half
};

// Replaces count phases by their arguments, bit for bit as SinePhaseFraction and the shape give
// them one by one, two at a time where the processor can.
void PhasesToSineArguments(const TSineShape& shape, double* values, int32_t count);
