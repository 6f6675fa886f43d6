/*
 * Changes flag bits, translates the continuation and final bits into part kinds, and reads or
 * makes arrays of indexes and sections. A set is not altered in place: the flag functions hand
 * back the given pointer when nothing has to change and a factory-built copy otherwise, so
 * comparing pointers shows whether something changed. The section tests stack up from array to set
 * to range section, the last of which also looks at the base.
 */
#include "data/data_flags.h"

#include "arrays/kx_array.h"
#include "data/array_services.h"
#include "data/data_factory.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

using namespace data_arrays;

TKXDataPtr ClearDataFlags(const TKXDataPtr& AData, uint32_t AFlags) {
  if (!AData || !(AData->GetFlags() & AFlags)) return AData;
  const auto factory = CreateDataFactory(AData);
  factory->SetFlags(factory->GetFlags() & ~AFlags);
  return factory->Build();
}

TKXDataPtr SetDataFlags(const TKXDataPtr& AData, uint32_t AFlags) {
  if (!AData || (AData->GetFlags() & AFlags) == AFlags) return AData;
  const auto factory = CreateDataFactory(AData);
  factory->SetFlags(factory->GetFlags() | AFlags);
  return factory->Build();
}

// The base is done first, because a changed base forces a new set here even if its own flags fit.
// One factory then takes both changes; null ends the descent.
TKXDataPtr ChangeDataFlags(const TKXDataPtr& AData, uint32_t AClear, uint32_t ASet, bool ARecursive) {
  if (!AData) return {};
  ComPtr<IKXDataFactory> factory;
  if (ARecursive) {
    const TKXDataPtr base = AData->GetBase();
    const TKXDataPtr changed = ChangeDataFlags(base, AClear, ASet, true);
    if (changed != base) {
      factory = CreateDataFactory(AData);
      factory->SetBase(changed);
    }
  }
  const uint32_t flags = AData->GetFlags();
  // The set bits must be on and the remaining clear bits off. Flags 5 with clear 1 and set 2: 5 &
  // 3 is 1, not 2, so the set is rebuilt with 2 | 4 = 6.
  if ((flags & (AClear | ASet)) != ASet) {
    if (!factory) factory = CreateDataFactory(AData);
    factory->SetFlags(ASet | (flags & ~AClear));
  }
  return factory ? factory->Build() : AData;
}

TKXDataPtr SetDataFlagsMasked(const TKXDataPtr& AData, uint32_t AMask, uint32_t AValues, bool ARecursive) {
  // Mask 6 with values 2 clears 4 and sets 2. AValues has to lie within AMask, because a bit
  // outside it ends up among those to clear.
  return ChangeDataFlags(AData, AMask ^ AValues, AMask & AValues, ARecursive);
}

TDataBlockType FlagsToPartKind(uint32_t AFlags) {
  // Final alone is a whole block; with neither bit, nothing came before and more is to follow,
  // which is a stream start.
  switch (AFlags & (kDataContinuation | kDataFinal)) {
    case kDataFinal: return dbtBlock;
    case kDataContinuation: return dbtStream;
    case kDataContinuation | kDataFinal: return dbtStreamEnd;
    default: return dbtStreamStart;
  }
}

TDataBlockType GetDataPartKind(const TKXDataPtr& AData) {
  // Null counts as a complete block.
  return AData ? FlagsToPartKind(AData->GetFlags()) : dbtBlock;
}

// The inverse of FlagsToPartKind; the default serves dbtStreamStart.
uint32_t PartKindToFlags(TDataBlockType AKind) {
  switch (AKind) {
    case dbtBlock: return kDataFinal;
    case dbtStream: return kDataContinuation;
    case dbtStreamEnd: return kDataContinuation | kDataFinal;
    default: return 0;
  }
}

uint8_t ArrayIndexKind(IArrayNew* AArray) {
  const TKXVarType t = AArray ? AArray->GetElementType() : vtUndefined;
  // Relies on the eight kinds standing in a row in TKXVarType: vtSection32 lies 4 after vtIndex32
  // and gives 5.
  return t >= vtIndex32 && t <= vtSectionFloat64 ? uint8_t(t - vtIndex32 + 1) : 0;
}

bool TryGetArrayIndexKind(IArrayNew* AArray, uint8_t& AKind) {
  AKind = ArrayIndexKind(AArray);
  return AKind != 0;
}

uint8_t GetDataIndexKind(const TKXDataPtr& AData) { return AData ? ArrayIndexKind(AData->GetArray().get()) : 0; }

namespace {

int64_t RoundIndex(double v) {
  // Casting NaN, infinity or a value beyond 64 bits would be undefined, and 9.2e18 stays just
  // under 2^63.
  if (!std::isfinite(v) || std::abs(v) >= 9.2e18) throw EKXDInvalidData();
  return int64_t(std::nearbyint(v));
}

}  // namespace

TSection64 ReadSectionItem(IArrayNew* AArray, int64_t nIndex) {
  // Sixteen bytes hold the largest entry read below, a pair of 64-bit bounds.
  alignas(8) unsigned char raw[16] = {};
  AArray->GetItemRaw(nIndex, raw);
  auto field = [&raw]<class T>(T, int at) {
    T v;
    std::memcpy(&v, raw + at * sizeof(T), sizeof v);
    return v;
  };
  switch (AArray->GetElementType()) {
    case vtIndex32: {
      const int64_t i = field(int32_t{}, 0);
      return {i, i};
    }
    case vtIndex64: {
      const int64_t i = field(int64_t{}, 0);
      return {i, i};
    }
    case vtIndexFloat32: {
      const int64_t i = RoundIndex(field(float{}, 0));
      return {i, i};
    }
    case vtIndexFloat64: {
      const int64_t i = RoundIndex(field(double{}, 0));
      return {i, i};
    }
    case vtSection32: return {field(int32_t{}, 0), field(int32_t{}, 1)};
    case vtSection64: return {field(int64_t{}, 0), field(int64_t{}, 1)};
    case vtSectionFloat32: return {RoundIndex(field(float{}, 0)), RoundIndex(field(float{}, 1))};
    case vtSectionFloat64: return {RoundIndex(field(double{}, 0)), RoundIndex(field(double{}, 1))};
    default: throw EKXDUnsupportedDataType(AArray->GetElementType(), AArray->GetRecordInfo());
  }
}

int64_t ReadIndexItem(IArrayNew* AArray, int64_t nIndex) { return ReadSectionItem(AArray, nIndex).nBegin; }

TSection64 MakeSection64(int64_t ABegin, int64_t AEnd) { return {ABegin, AEnd}; }
TSection64 Section32To64(const TSection32& ASection) { return {ASection.nBegin, ASection.nEnd}; }

TSection32 Section64To32(const TSection64& ASection) {
  // Wrapping, not checked: callers chose the narrow form for sections that fit.
  return {static_cast<int32_t>(ASection.nBegin), static_cast<int32_t>(ASection.nEnd)};
}

// Bounds are inclusive: 0..9 and 5..20 give 5..9, whereas 0..3 and 5..9 give begin 5 and end 3,
// which becomes kEmptyRange.
TSection64 IntersectSections(std::initializer_list<TSection64> ARanges) {
  if (ARanges.size() == 0) return kEmptyRange;
  TSection64 r = *ARanges.begin();
  for (const TSection64& s : ARanges) {
    r.nBegin = std::max(r.nBegin, s.nBegin);
    r.nEnd = std::min(r.nEnd, s.nEnd);
  }
  return r.nEnd < r.nBegin ? kEmptyRange : r;
}

ComPtr<IArrayNew> CreateSectionArray(int64_t ABegin, int64_t AEnd, int64_t nLow) {
  // Each bound is tested against both limits, since an empty section may end before it begins.
  const bool fits32 = ABegin >= std::numeric_limits<int32_t>::min() && AEnd <= std::numeric_limits<int32_t>::max() &&
                      AEnd >= std::numeric_limits<int32_t>::min() && ABegin <= std::numeric_limits<int32_t>::max();
  if (fits32) {
    const TSection32 s{int32_t(ABegin), int32_t(AEnd)};
    return TKXArray::CreateOfRaw(vtSection32, &s, 1, nLow);
  }
  const TSection64 s{ABegin, AEnd};
  return TKXArray::CreateOfRaw(vtSection64, &s, 1, nLow);
}

TKXDataPtr CreateSectionData(int64_t ABegin, int64_t AEnd, const TKXDataPtr& ABase, uint32_t AFlags, int64_t ATimeStamp,
                             int64_t nLow) {
  const auto data = NewData<TKXCustomData>();
  data->SetArray(CreateSectionArray(ABegin, AEnd, nLow));
  data->SetBase(ABase);
  data->SetFlags(AFlags);
  data->SetTimeStamp(ATimeStamp);
  return data;
}

// Has no entry at all, unlike one section whose end lies before its begin, so TryGetArraySection
// refuses it.
TKXDataPtr CreateEmptySectionData(const TKXDataPtr& ABase, uint32_t AFlags, int64_t ATimeStamp, int64_t nLow,
                                  bool AIs32) {
  const auto data = NewData<TKXCustomData>();
  data->SetArray(TKXArray::Create(AIs32 ? vtSection32 : vtSection64, 0, nLow));
  data->SetBase(ABase);
  data->SetFlags(AFlags);
  data->SetTimeStamp(ATimeStamp);
  return data;
}

bool TryGetArraySection(IArrayNew* AArray, TSection64& ASection) {
  bool is32 = false;
  if (!IsSectionIntArray(AArray, is32) || ArrayCount(AArray) != 1) return false;
  ASection = ReadSectionItem(AArray, AArray->GetLow());
  return true;
}

bool TryGetDataSection(const TKXDataPtr& AData, TSection64& ASection) {
  return AData && TryGetArraySection(AData->GetArray().get(), ASection);
}

// A null base passes, as it is no section either. When the base is itself a section, the result is
// false although ASection has been filled.
bool TryGetRangeSection(const TKXDataPtr& AData, TSection64& ASection) {
  TSection64 baseSection;
  return TryGetDataSection(AData, ASection) && !TryGetDataSection(AData->GetBase(), baseSection);
}

bool IsRangeSection(const TKXDataPtr& AData) {
  TSection64 s;
  return TryGetRangeSection(AData, s);
}

bool IsPlainOrRangeSection(const TKXDataPtr& AData) {
  bool is32 = false;
  if (!AData || !IsSectionIntArray(AData->GetArray().get(), is32)) return true;
  return IsRangeSection(AData);
}

// Goes down a single level; a range section without a base yields null.
TKXDataPtr StripRangeSection(const TKXDataPtr& AData) { return IsRangeSection(AData) ? AData->GetBase() : AData; }
