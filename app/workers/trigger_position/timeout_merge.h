#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Inserting time-out positions among the trigger positions of one block: wherever more than
// ATimeout samples pass without a position, one is produced ATimeout after the previous one, and
// positions follow up to the block's section end. Works in place in the position array.

#include "arrays/records.h"

#include <cstdint>

// P: TIndex32, TIndex64, TIndexFloat32, TIndexFloat64. APositions holds ACount found positions,
// increasing, and has room for ACapacity; on return ACount is the merged count (the first
// ACapacity of the merged sequence) and ALastPosition the last position produced. ATimeOuts,
// when given, has room for ACapacity flags and receives for each merged position whether it is
// a time-out.
template <class P>
void MergeTimeoutPositions(P* APositions, int32_t ACapacity, int32_t& ACount, int64_t ATimeout, int64_t ASectionEnd,
                           int64_t& ALastPosition, bool* ATimeOuts);

#define LUMETRA_TIMEOUT_MERGE_EXTERN(P) \
  extern template void MergeTimeoutPositions<P>(P*, int32_t, int32_t&, int64_t, int64_t, int64_t&, bool*);
LUMETRA_TIMEOUT_MERGE_EXTERN(TIndex32)
LUMETRA_TIMEOUT_MERGE_EXTERN(TIndex64)
LUMETRA_TIMEOUT_MERGE_EXTERN(TIndexFloat32)
LUMETRA_TIMEOUT_MERGE_EXTERN(TIndexFloat64)
#undef LUMETRA_TIMEOUT_MERGE_EXTERN
