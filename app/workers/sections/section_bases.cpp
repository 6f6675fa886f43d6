/*
 * Holds trigger positions or explicit sections across stream blocks and hands out the ones the
 * buffered data already covers. AppendBase joins a block to FMergedBase, Prepare counts the
 * complete sections into FSectionCount and crops them into FSectionsBase, and Access fetches the
 * raw pointer that GetSection and GetPreAggregateSection read. ClearProcessedSections then cuts
 * the counted elements away, so that the remainder joins the next block. FSectionCount ties these
 * steps together: it is the number of finished sections and also the index of the started one.
 */
#include "workers/sections/section_bases.h"

#include "core/objects/exception.h"
#include "data/base_index.h"
#include "data/data_crop.h"
#include "data/data_factory.h"
#include "data/data_join.h"
#include "data/data_queries.h"
#include "workers/sections/empty_sections.h"

#include <cstring>

namespace {

[[noreturn]] void InvalidSectionsData() { throw Exception(QStringLiteral("StripBaseSections invalid data")); }

bool IsPositionType(TKXVarType t) { return t == vtIndex32 || t == vtIndex64; }
bool IsSectionType(TKXVarType t) { return t == vtSection32 || t == vtSection64; }

void CheckSectionsType(TKXVarType t) {
  if (!IsPositionType(t) && !IsSectionType(t)) InvalidSectionsData();
}

// Positions of 32-bit arrays step back in 32 bits, as their readers expect.
int64_t PositionBefore32(int32_t p) { return int32_t(uint32_t(p) - 1u); }

// Element i counted from the array's first element, read from the raw storage.
TSection64 RawSection(const void* AData, TKXVarType AType, int64_t i) {
  switch (AType) {
    case vtIndex32: {
      const auto* p = static_cast<const TIndex32*>(AData);
      // Positions 10 and 25 give the section 10..24. Element i + 1 is read too, so i must not be
      // the last position; GetSection checks this before it calls.
      return {p[i].nIndex, PositionBefore32(p[i + 1].nIndex)};
    }
    case vtIndex64: {
      const auto* p = static_cast<const TIndex64*>(AData);
      return {p[i].nIndex, p[i + 1].nIndex - 1};
    }
    case vtSection32: {
      const auto* s = static_cast<const TSection32*>(AData);
      return {s[i].nBegin, s[i].nEnd};
    }
    case vtSection64: {
      const auto* s = static_cast<const TSection64*>(AData);
      return s[i];
    }
    default: InvalidSectionsData();
  }
}

// Positions and sections lie on their axis by value, not by element index: the axis stays whole
// when elements are cut away.
TKXDataPtr CropElements(const TKXDataPtr& AData, int64_t AFrom, int64_t ATo) {
  return CropDataFromTo(AData, AFrom, ATo, 0, kExtendToNeighbour, kExtendToNeighbour);
}

int64_t ElementBegin(IArrayNew* array, int64_t index) { return ReadSectionItem(array, index).nBegin; }

// True when ABase holds at least one section: a single position makes none.
bool HasSections(const TKXDataPtr& ABase) {
  const ComPtr<IArrayNew> array = ABase ? ABase->GetArray() : nullptr;
  if (!array || array->GetHigh() < array->GetLow()) return false;
  // Two elements are enough for either kind: two positions enclose one section. With exactly one
  // element the type decides.
  if (array->GetHigh() > array->GetLow()) return true;
  return IsSectionType(array->GetElementType());
}

// Drops the elements that begin before the buffered data.
void StripBaseSections(TKXDataPtr& ABase, int64_t ADataBegin) {
  if (!ABase) return;
  const ComPtr<IArrayNew> array = ABase->GetArray();
  CheckSectionsType(array->GetElementType());
  // The loop below stops at the first element that begins at or after ADataBegin and looks no
  // further, so it relies on ascending begins. Positions 5, 20, 40 with ADataBegin 10 give g = 1
  // and keep 20 and 40.
  const int64_t low = array->GetLow(), n = array->GetHigh() - low + 1;
  int64_t g = 0;
  while (g < n && ElementBegin(array.get(), low + g) < ADataBegin) ++g;
  if (g == 0) return;
  // With nothing left the source becomes null, which makes Prepare return false.
  if (g == n) {
    ABase = nullptr;
    return;
  }
  const int64_t begin = ElementBegin(array.get(), low + g);
  ABase = CropElements(ABase, low + g, low + n - 1);
  // The range the positions select on their axis now starts at the first one kept.
  const TKXDataPtr base = ABase->GetBase();
  TSection64 range;
  // Only a base that is itself a range and begins before the first kept element is narrowed. In
  // the example above a range 0..99 becomes 20..99.
  if (base && TryGetRangeSection(base, range) && range.nBegin < begin) {
    const auto factory = CreateDataFactory(ABase);
    factory->SetBase(MakeRangeSection(base->GetBase(), begin, range.nEnd, 0, base->GetFlags()));
    ABase = factory->Build();
  }
}

// Searches from the back for the last section that ends within the data and returns its index plus
// one, so everything before it counts as complete without a check of its own.
int32_t CountCompleteSections(const TKXDataPtr& ABase, int64_t ADataEnd) {
  if (!HasSections(ABase)) return 0;
  const ComPtr<IArrayNew> array = ABase->GetArray();
  const TKXVarType type = array->GetElementType();
  CheckSectionsType(type);
  const int64_t low = array->GetLow(), n = array->GetHigh() - low + 1;
  if (IsPositionType(type)) {
    // Section i - 1 ends just before position i, hence the loop ends at 1. Positions 0, 100, 200
    // with ADataEnd 150: 199 is too far, 99 fits, so the count is 1. ADataEnd 199 already gives 2,
    // as the closing position itself need not be buffered.
    for (int64_t i = n - 1; i >= 1; --i) {
      const int64_t p = ReadSectionItem(array.get(), low + i).nBegin;
      const int64_t before = type == vtIndex32 ? PositionBefore32(int32_t(p)) : p - 1;
      if (before <= ADataEnd) return int32_t(i);
    }
    return 0;
  }
  for (int64_t i = n - 1; i >= 0; --i) {
    const TSection64 s = ReadSectionItem(array.get(), low + i);
    // Empty sections do not end the search, so those at the tail wait for a later call. Sections
    // 0..9, 20..19, 30..60 with ADataEnd 50 give 1; an empty section in front of a complete one is
    // counted with it.
    if (s.nEnd <= ADataEnd && s.nBegin <= s.nEnd) return int32_t(i + 1);
  }
  return 0;
}

}  // namespace

TSection64 TBaseSections::GetPreAggregateSection() { return EmptySection64; }

TKXDataPtr GetSectionsData(const TKXDataPtr& AData) {
  const ComPtr<IArrayNew> array = AData ? AData->GetArray() : nullptr;
  if (array && (array->GetElementType() == vtBool8 || array->GetElementType() == vtBool16)) return AData->GetBase();
  return AData;
}

// Looks at the element type alone; null data and data without an array are refused.
bool TBaseSectionsExplicit::CompatibleBase(const TKXDataPtr& ABase) {
  const ComPtr<IArrayNew> array = ABase ? ABase->GetArray() : nullptr;
  return array && (IsPositionType(array->GetElementType()) || IsSectionType(array->GetElementType()));
}

// The joined result replaces what was held even when it is null, so after a return of false no
// source is held.
bool TBaseSectionsExplicit::AppendBase(const TKXDataPtr& ABase) {
  FMergedBase = CatData(FMergedBase, SetDataFlags(ABase, kDataContinuous));
  return bool(FMergedBase);
}

bool TBaseSectionsExplicit::Prepare(int64_t ADataBegin, int64_t ADataEnd, bool AEmptySections,
                                    TDataBlockType ANextOutputBlock) {
  // Only the first block of a stream, or a single block, is stripped. Later on a held section may
  // rightly begin before the buffered data, because its earlier samples came with previous blocks.
  if (ANextOutputBlock == dbtBlock || ANextOutputBlock == dbtStreamStart) StripBaseSections(FMergedBase, ADataBegin);
  if (!FMergedBase) return false;
  FSectionCount = CountCompleteSections(FMergedBase, ADataEnd);
  FSectionsLow = FMergedBase->GetArray()->GetLow();
  // A derived class may have set FSectionsBase while appending, and then it is kept. Otherwise it
  // is built here once and stays until ClearProcessedSections resets it, so that call is needed
  // between two blocks. A count of 0 asks for the empty range low..low - 1.
  if (!FSectionsBase) {
    const TKXDataPtr cropped = CropElements(FMergedBase, FSectionsLow, FSectionsLow + FSectionCount - 1);
    FSectionsBase =
        SetDataFlagsMasked(cropped, kDataContinuation | kDataFinal, PartKindToFlags(ANextOutputBlock), true);
  }
  return true;
}

// Must run after Prepare, which can replace FMergedBase: the pointer belongs to the array held at
// the time of this call.
void TBaseSectionsExplicit::Access() {
  FMergedBaseArrayAccessor = FMergedBase ? FMergedBase->GetArray()->GetAccessor() : nullptr;
  FBaseData = FMergedBaseArrayAccessor ? FMergedBaseArrayAccessor->GetDataPointer() : nullptr;
}

void TBaseSectionsExplicit::UnAccess() {
  FBaseData = nullptr;
  FMergedBaseArrayAccessor = nullptr;
}

TSection64 TBaseSectionsExplicit::GetSection(int32_t ASectionIndex) {
  const ComPtr<IArrayNew> array = FMergedBase ? FMergedBase->GetArray() : nullptr;
  // Without a preceding Access there is no raw pointer, and the call throws.
  if (!array || !FBaseData) InvalidSectionsData();
  const TKXVarType type = array->GetElementType();
  // A position section reads the next position as well.
  const int64_t last = array->GetHigh() - array->GetLow() - (IsPositionType(type) ? 1 : 0);
  // The limit is the stored elements, not FSectionCount, so sections that are not complete yet can
  // be read as well. Three positions allow the indexes 0 and 1.
  if (ASectionIndex < 0 || ASectionIndex > last) throw EKXDIndexOutOfBounds(ASectionIndex, 0, last);
  return RawSection(FBaseData, type, ASectionIndex);
}

TSection64 TBaseSectionsExplicit::GetPreAggregateSection() {
  const ComPtr<IArrayNew> array = FMergedBase ? FMergedBase->GetArray() : nullptr;
  if (!array || !FBaseData) return EmptySection64;
  // The element at index FSectionCount starts the first section that is not complete.
  const int64_t n = array->GetHigh() - array->GetLow() + 1, k = FSectionCount;
  if (n <= 0) return EmptySection64;
  const TKXVarType type = array->GetElementType();
  if (IsPositionType(type)) {
    const auto position = [&](int64_t i) {
      return type == vtIndex32 ? int64_t(static_cast<const TIndex32*>(FBaseData)[i].nIndex)
                               : static_cast<const TIndex64*>(FBaseData)[i].nIndex;
    };
    // The count for positions is at most n - 1, so position k exists. Positions 0, 100, 200 with
    // one complete section give 100..200; if 100 were the last position, the result would be the
    // empty 100..99.
    const int64_t begin = position(k);
    // Up to the next position itself: the sample there still belongs to the folded range.
    return {begin, k + 1 < n ? position(k + 1) : begin - 1};
  }
  if (IsSectionType(type)) {
    if (k < n) return RawSection(FBaseData, type, k);
    // All sections are complete, so an empty one right after the last is returned: 30..60 gives
    // 61..60.
    const int64_t begin = RawSection(FBaseData, type, n - 1).nEnd + 1;
    return {begin, begin - 1};
  }
  return EmptySection64;
}

bool TBaseSectionsExplicit::GetStreamEnd() {
  if (!FMergedBase) return false;
  const TDataBlockType kind = GetDataPartKind(FMergedBase);
  return kind == dbtBlock || kind == dbtStreamEnd;
}

void TBaseSectionsExplicit::ClearProcessedSections() {
  if (FMergedBase) {
    const ComPtr<IArrayNew> array = FMergedBase->GetArray();
    // The position that closed the last complete section also begins the next one and stays: 0,
    // 100, 200 with a count of 1 leaves 100 and 200.
    FMergedBase = CropElements(FMergedBase, array->GetLow() + FSectionCount, array->GetHigh());
  }
  FSectionsBase = nullptr;
}

TKXDataPtr TBaseSectionsExplicit::GetSubBase() { return GetRootBase(FMergedBase, false); }

TKXDataPtr TBaseSectionsExplicit::GetSectionsSubBase() { return FSectionsBase ? FSectionsBase->GetBase() : nullptr; }
