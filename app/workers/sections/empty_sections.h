#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The "no section" values: empty (end before begin) with a length of 0 that computes without
// overflow, and far from every real index.

#include "arrays/records.h"

#include <cstdint>
#include <limits>

inline constexpr TSection64 EmptySection64{std::numeric_limits<int64_t>::min() + 2,
                                           std::numeric_limits<int64_t>::min() + 1};
inline constexpr TSection32 EmptySection32{std::numeric_limits<int32_t>::min() + 2,
                                           std::numeric_limits<int32_t>::min() + 1};
// An Int64 index that is not set.
inline constexpr int64_t kIndexNotSet = std::numeric_limits<int64_t>::min();
