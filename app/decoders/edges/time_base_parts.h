#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The time bases of consecutive parts of one measurement. Parts cropped from separate records
// of a stream do not share storage and cannot be joined as slices; they still continue one
// another when they are linear with the same step and time stamp and the later one starts
// within or right after the earlier one.

#include "data/kx_data.h"

// True when B continues A; AResult is then A and B joined or, where they cannot be joined,
// B alone (the positions before B are no longer needed by the callers).
bool ContinueTimeBase(const TKXDataPtr& A, const TKXDataPtr& B, TKXDataPtr& AResult);
