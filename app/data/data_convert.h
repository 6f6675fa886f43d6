#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Delivering samples in a requested element type with any scaling folded in (nested data is
// flattened into one array), and packing nested one-sample results into plain data.

#include "data/kx_data.h"

#include <limits>

// A start that is not given.
inline constexpr int64_t kNoStart = std::numeric_limits<int64_t>::min();

TKXDataPtr ConvertDataType(const TKXDataPtr& AData, TKXVarType AElementType);
// Writes at most ACount values (scaled, converted) into ABuffer from index AStart on, AFill where
// the data has no sample; returns the number of positions written.
int64_t FillTypedBuffer(const TKXDataPtr& AData, void* ABuffer, TKXVarType AElementType, int32_t ACount, int64_t AStart,
                        double AFill);
// One plain set with one sample per element of nested data whose elements each hold one
// sample; AData unchanged for unsuitable elements, null on errors.
TKXDataPtr PackNestedData(const TKXDataPtr& AData, bool AWithBase, TKXVarType AElementType,
                          const TKxRecordInfo* ARecordInfo, TKXVarType ABaseElementType);
