#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Part flags and part kinds of data sets, the index-kind code of index and section arrays, and
// sections: a range section (one section over a base that is not itself one) denotes a range
// of positions of its base.

#include "data/kx_data.h"

enum TDataBlockType : uint8_t { dbtBlock = 0, dbtStreamStart = 1, dbtStream = 2, dbtStreamEnd = 3 };

TKXDataPtr ClearDataFlags(const TKXDataPtr& AData, uint32_t AFlags);
TKXDataPtr SetDataFlags(const TKXDataPtr& AData, uint32_t AFlags);
// A bit in both AClear and ASet ends set; nothing is rebuilt when no flag and no base changes.
TKXDataPtr ChangeDataFlags(const TKXDataPtr& AData, uint32_t AClear, uint32_t ASet, bool ARecursive);
TKXDataPtr SetDataFlagsMasked(const TKXDataPtr& AData, uint32_t AMask, uint32_t AValues, bool ARecursive);
TDataBlockType FlagsToPartKind(uint32_t AFlags);
TDataBlockType GetDataPartKind(const TKXDataPtr& AData);
uint32_t PartKindToFlags(TDataBlockType AKind);

// 1 Index32, 2 Index64, 3 IndexFloat32, 4 IndexFloat64, 5 Section32, 6 Section64,
// 7 SectionFloat32, 8 SectionFloat64, 0 anything else.
uint8_t ArrayIndexKind(IArrayNew* AArray);
// Interface of this area; no caller in the program yet.
bool TryGetArrayIndexKind(IArrayNew* AArray, uint8_t& AKind);
uint8_t GetDataIndexKind(const TKXDataPtr& AData);

// Entry nIndex of an index array (float kinds rounded to nearest, ties to even), and the
// begin..end of a section entry (index kinds give the index twice).
int64_t ReadIndexItem(IArrayNew* AArray, int64_t nIndex);
TSection64 ReadSectionItem(IArrayNew* AArray, int64_t nIndex);

TSection64 MakeSection64(int64_t ABegin, int64_t AEnd);
TSection64 Section32To64(const TSection32& ASection);
// The low 32 bits of each bound.
TSection32 Section64To32(const TSection64& ASection);
// Interface of this area; no caller in the program yet.
TSection64 IntersectSections(std::initializer_list<TSection64> ARanges);
inline constexpr TSection64 kEmptyRange{0, -1};

ComPtr<IArrayNew> CreateSectionArray(int64_t ABegin, int64_t AEnd, int64_t nLow);
TKXDataPtr CreateSectionData(int64_t ABegin, int64_t AEnd, const TKXDataPtr& ABase, uint32_t AFlags, int64_t ATimeStamp,
                             int64_t nLow);
TKXDataPtr CreateEmptySectionData(const TKXDataPtr& ABase, uint32_t AFlags, int64_t ATimeStamp, int64_t nLow,
                                  bool AIs32);
bool TryGetArraySection(IArrayNew* AArray, TSection64& ASection);
bool TryGetDataSection(const TKXDataPtr& AData, TSection64& ASection);
bool TryGetRangeSection(const TKXDataPtr& AData, TSection64& ASection);
bool IsRangeSection(const TKXDataPtr& AData);
// Interface of this area; no caller in the program yet.
bool IsPlainOrRangeSection(const TKXDataPtr& AData);
TKXDataPtr StripRangeSection(const TKXDataPtr& AData);
