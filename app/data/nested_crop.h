#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Which positions of a sub base a data set covers, which sample (possibly deep inside nested
// data) lies at a base position, and cutting possibly nested data to a range of base positions.
// Ranges are TSection64 values; the empty range is 0..-1.

#include "data/kx_data.h"

#include <QVariant>

#include <vector>

using TIndexPath = std::vector<int64_t>;

int64_t GetDataBaseLowIndex(const TKXDataPtr& AData, const TKXDataPtr& ASubBase);
int64_t GetDataBaseHighIndex(const TKXDataPtr& AData, const TKXDataPtr& ASubBase);
bool TryGetDataBaseRange(const TKXDataPtr& AData, TSection64& ARange, const TKXDataPtr& ASubBase);
// Section data that is not a range section raises EKXDUnsupportedInputDataType.
int64_t GetBaseLow(const TKXDataPtr& AData, const TKXDataPtr& ASubBase);
int64_t GetBaseHigh(const TKXDataPtr& AData, const TKXDataPtr& ASubBase, bool AOption);
bool GetBaseRange(const TKXDataPtr& AData, TSection64& ARange, const TKXDataPtr& ASubBase, bool AOption);
int64_t GetBaseLength(const TKXDataPtr& AData, const TKXDataPtr& ASubBase);
bool GetIndexRange(const TKXDataPtr& AData, TSection64& ARange);
int64_t GetBaseStartIndex(const TKXDataPtr& AData);
int64_t GetLeafBaseLow(const TKXDataPtr& AData, const TKXDataPtr& ASubBase);
int64_t GetLeafBaseHigh(const TKXDataPtr& AData, const TKXDataPtr& ASubBase);

bool FindNestedElement(const TKXDataPtr& AData, int64_t ABaseIndex, int64_t& AIndex, const TKXDataPtr& ASubBase,
                       bool AEndSide);
bool TryGetIndexPath(const TKXDataPtr& AData, int64_t ABaseIndex, TKXDataPtr& ALeaf, TIndexPath& APath,
                     const TKXDataPtr& ASubBase, bool AEndSide, bool ANoRescale);
TIndexPath GetIndexPath(const TKXDataPtr& AData, int64_t ABaseIndex, const TKXDataPtr& ASubBase, bool AEndSide);
QVariant GetDataItemAsVariant(const TKXDataPtr& AData, int64_t AIndex);
bool TryGetValueAtBaseIndex(const TKXDataPtr& AData, int64_t ABaseIndex, double& AValue, const TKXDataPtr& ASubBase);
double GetValueAtBaseIndex(const TKXDataPtr& AData, int64_t ABaseIndex, const TKXDataPtr& ASubBase, double ADefault);
int64_t LinearValueToIndex(const ComPtr<IKXDataLinear>& ALinear, double AValue, bool AAbsolute);

TKXDataPtr CropDataToBaseRange(const TKXDataPtr& AData, int64_t ABaseIndex, int64_t ACount, bool AMarkParts,
                               uint8_t ABaseMode, const TKXDataPtr& ASubBase);
TKXDataPtr CropDataToBaseFromTo(const TKXDataPtr& AData, int64_t ABaseFrom, int64_t ABaseTo, bool AMarkParts,
                                uint8_t ABaseMode, const TKXDataPtr& ASubBase);
TKXDataPtr CropDataToBaseValues(const TKXDataPtr& AData, double AFrom, double ATo, bool AAbsolute, uint8_t ABaseMode);
// Cuts at the position APath names, keeping the head (up to and including it) or the tail;
// ABuffer, a companion of the same shape, is cut along when the tail is kept.
TKXDataPtr CropNestedAtPath(const TKXDataPtr& AData, const TIndexPath& APath, TKXDataPtr& ABuffer, bool AKeepHead,
                            bool AMarkParts, uint8_t ABaseMode);
