// SPDX-License-Identifier: GPL-3.0-or-later
// The one comparison of doubles with which the library decides whether a
// value in effect differs from a requested one.
#pragma once

namespace korvex::hw {

// Equal within a relative tolerance of 2^-52; NaN equals nothing, infinities
// equal only themselves, and magnitudes below 1e-12 count as zero.
bool isSameValue(double a, double b);

}  // namespace korvex::hw
