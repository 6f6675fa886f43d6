#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Putting consecutive parts of a record back together: appending slices that already touch in
// one storage (no copy), joining sets whose index ranges touch or overlap, and concatenation
// into a new or pre-allocated array, carried through the whole base chain. A buffer with spare
// room lets a growing stream be appended in place.

#include "data/kx_data.h"

// Cat modes: 0 fills the given buffer and cuts the second array to what fits; 1 appends only
// when everything fits (else null); 2 replaces a buffer that is too small by a new array.
inline constexpr uint8_t kCatFillBuffer = 0;
inline constexpr uint8_t kCatWhenFits = 1;
inline constexpr uint8_t kCatReplaceBuffer = 2;

TKXDataPtr AppendDataSlices(const TKXDataPtr& A, const TKXDataPtr& B);
bool TryAppendDataSlices(const TKXDataPtr& A, const TKXDataPtr& B, TKXDataPtr& AResult);
bool TryJoinData(const TKXDataPtr& A, const TKXDataPtr& B, TKXDataPtr& AResult);
bool CanCatData(const TKXDataPtr& A, const TKXDataPtr& B);
// A's items from max(A Low, AFrom) followed by B's items up to min(ATo, B High); null when the
// arrays cannot be joined. Never raises.
ComPtr<IArrayNew> CatArrays(IArrayNew* A, IArrayNew* B, ComPtr<IArrayNew>& ABuffer, uint8_t AMode,
                            int32_t ABufferLength, int64_t AFrom, int64_t ATo);
ComPtr<IArrayNew> CatArrayRanges(IArrayNew* A, IArrayNew* B, int64_t AFrom, int64_t ATo);
TKXDataPtr CatData(const TKXDataPtr& A, const TKXDataPtr& B);
TKXDataPtr CatDataEx(const TKXDataPtr& A, const TKXDataPtr& B, TKXDataPtr& ABuffer, uint8_t AMode,
                     int32_t ABufferLength);
// The linear base of two consecutive parts: slices of one axis appended, or equal axes as separate
// objects taken as one over both ranges. Null when the axes differ or, unless AAcrossGap, their
// ranges leave a gap (of samples lost between the parts: the axis covers it all the same).
TKXDataPtr JoinLinearBases(const TKXDataPtr& A, const TKXDataPtr& B, bool AAcrossGap = false);
// A and B joined, with one range section over both when both are one-element section sets.
// Interface of this area; no caller in the program yet.
TKXDataPtr JoinSectionData(const TKXDataPtr& A, const TKXDataPtr& B);
