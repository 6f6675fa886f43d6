#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Turns data whose base holds explicit positions (index or section data) into data that lies
// directly on the x axis: every covered position gets its sample's value, every other position
// of the output the fill value (given in the data's units).

#include "data/kx_data.h"

// AData itself when it already lies on a linear base; null when it cannot be expanded (no array,
// neither numeric nor Bool16, a position base without index or section array, no linear base
// unless allowed, a value type without a kernel: Bool8, UInt64, non-numeric types). Raises
// EKXDUnsupportedData when the output would hold 2^31 samples or more.
TKXDataPtr ExpandToLinearBase(const TKXDataPtr& AData, double AFillValue, bool ACopySamples, bool AAllowNoLinearBase);
// What ExpandToLinearBase gives without copying, but over an empty array that starts at the
// expansion's first index (a single-sample block keeps its sample): base, scaling, range, unit
// and first index without the expansion's memory, for callers that only ask where it lies.
TKXDataPtr LinearExpansionLayout(const TKXDataPtr& AData, bool AAllowNoLinearBase);
