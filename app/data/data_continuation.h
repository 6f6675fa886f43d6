#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Whether a newly arrived block continues the block held before it: same stream position,
// compatible samples and an axis that goes on where the previous one stopped.

#include "data/kx_data.h"

// False for a null APrevious. Range sections are compared by their ranges and then by the sets
// they select from; bases are compared by the same test, level by level.
bool IsDataContinuation(const TKXDataPtr& APrevious, const TKXDataPtr& ANext);
