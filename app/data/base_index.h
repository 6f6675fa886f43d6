#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Mapping indexes between a data set and a deeper base (the sub base) through index and section
// bases, range sections and cutting data together with its base, and a few routines of the same
// family. A bound of INT64_MIN is unset: it takes the set's own first or last index.

#include "data/kx_data.h"

#include <limits>

inline constexpr int64_t kUnsetBound = std::numeric_limits<int64_t>::min();

// AIndex mapped from the positions of ABase down to the index space of ASubBase; never raises
// (0, or -1 for a high bound, when a position lies outside an index array).
int64_t GetBaseIndexEx(const TKXDataPtr& ABase, int64_t AIndex, bool AIsLow, const TKXDataPtr& ASubBase,
                       bool AContinuous, bool AOption);
// The positions ABase covers, mapped down to ASubBase: a range section's bounds, else its
// array's Low..High; false for none or a base without array.
bool GetBaseIndexRange(const TKXDataPtr& ABase, TSection64& ARange, const TKXDataPtr& ASubBase);
int64_t GetBaseIndexOfData(const TKXDataPtr& AData, int64_t AIndex, bool AIsLow, const TKXDataPtr& ASubBase,
                           bool AOption);
int64_t GetBaseIndex(const TKXDataPtr& AData, int64_t AIndex, bool AIsLow, const TKXDataPtr& ASubBase);
// The index of ALevel's array whose element covers AValue (index or section integer arrays).
int64_t GetBaseIndexRecursive(const TKXDataPtr& ALevel, int64_t AValue, bool AIsLow);
// The index of AData at ABaseIndex of ASubBase, clamped to AData's own range.
int64_t BaseIndexToDataIndex(const TKXDataPtr& AData, int64_t ABaseIndex, const TKXDataPtr& ASubBase, bool AIsLow);

TKXDataPtr MakeRangeSection(const TKXDataPtr& AData, int64_t ABegin, int64_t AEnd, int64_t ALow, uint32_t AFlags);
// Interface of this area; no caller in the program yet.
TKXDataPtr CropDataWithBase(const TKXDataPtr& AData, int64_t AIndex, int64_t ACount, int64_t ABaseBegin,
                            int64_t ABaseEnd);
TKXDataPtr CropBaseForData(const TKXDataPtr& ABase, int64_t AIndex, int64_t ACount, int64_t ABaseBegin,
                           int64_t ABaseEnd);

// Raise a general Exception for null or non-numeric data.
bool IsSomeOutOfRange(const TKXDataPtr& AData, double AMin, double AMax);
// Interface of this area; no caller in the program yet.
bool IsAllInRange(const TKXDataPtr& AData, double AMin, double AMax);
TKXDataPtr StripConstantEnds(const TKXDataPtr& AData);
ComPtr<IArrayNew> ArrayAsFloat64(IArrayNew* AArray);
// Interface of this area; no caller in the program yet.
bool CheckIndexBases(const TKXDataPtr& AData);
