#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The number of samples a section spans.

#include "arrays/records.h"

// 0 for an end before its begin.
inline constexpr int64_t SectionLength64(const TSection64& s) { return s.nBegin <= s.nEnd ? s.nEnd - s.nBegin + 1 : 0; }
