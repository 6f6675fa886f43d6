#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Index arithmetic shared by the data-trigger base: mapped positions are doubles that become
// integer indexes, and the buffered blocks may hold no sample at all.

#include "data/data_deque.h"
#include "data/nested_crop.h"
#include "objectmodel/values/math_errors.h"

#include <cmath>

// Positions become integers only within the 64-bit range; beyond it (or for a NaN) the
// conversion fails as the platform's trap would have it.
inline double CheckedIndex(double x) {
  if (!(x >= -0x1p63 && x < 0x1p63)) throw EInvalidOp();
  return x;
}

inline int64_t IndexDown(double x) { return RoundDown(CheckedIndex(x)); }
inline int64_t IndexUp(double x) { return RoundUp(CheckedIndex(x)); }

// The largest integer strictly below x.
inline int64_t IndexBelow(double x) {
  const double t = std::trunc(CheckedIndex(x));
  return x - t <= 0 ? int64_t(t) - 1 : int64_t(t);
}

inline bool HasSample(const TKXDataDeque& AInputs) {
  return GetBaseLow(AInputs.Front(), nullptr) <= GetBaseHigh(AInputs.Back(), nullptr, false);
}
