#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Item-by-item comparison of two raw sample buffers of one element type.

#include "arrays/element_types.h"

#include <cstdint>

// Negative, zero or positive as the first differing item of AData1 is smaller or greater than
// that of AData2; 0 when the first ACount items are equal. Numbers, Booleans, indexes and
// sections compare by value (a section by its begin, then its end; NaN equals NaN and sorts
// above every number). Reference and record items have no order and always compare equal.
int32_t CompareRawElements(const void* AData1, const void* AData2, TKXVarType AElementType, int64_t ACount);
