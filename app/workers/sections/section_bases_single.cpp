/*
 * Builds a single section that grows with the stream, either over all data or from the first to
 * the last trigger. Each append call rebuilds FMergedBase and FSectionsBase from a few remembered
 * indexes, which DataCleared resets to kIndexNotSet. As FSectionsBase is already set by then, the
 * inherited Prepare uses it as it stands.
 */
#include "workers/sections/section_bases.h"

#include "arrays/kx_array.h"
#include "data/base_index.h"
#include "data/data_factory.h"
#include "data/data_join.h"
#include "data/data_queries.h"
#include "data/nested_crop.h"
#include "workers/sections/empty_sections.h"

#include <algorithm>

namespace {

bool StartsAnew(TDataBlockType kind) { return kind == dbtBlock || kind == dbtStreamStart; }

// Accepts positions only; an array of sections is rejected with an exception.
int64_t TriggerPosition(IArrayNew* array, int64_t index) {
  const TKXVarType type = array->GetElementType();
  if (type != vtIndex32 && type != vtIndex64) throw EKXDUnsupportedInputDataType(type, nullptr);
  return ReadSectionItem(array, index).nBegin;
}

}  // namespace

TBaseSectionsSingle::TBaseSectionsSingle() { DataCleared(); }

void TBaseSectionsSingle::DataCleared() {
  TBaseSectionsExplicit::DataCleared();
  FAllDataBaseBeginIndex = kIndexNotSet;
  FAllDataImplicitBaseBeginIndex = kIndexNotSet;
}

bool TBaseSectionsSingle::AppendBaseFromData(const TKXDataPtr& AData) {
  // Cleared first, so that after null input Prepare finds no source.
  FMergedBase = nullptr;
  if (!AData) return false;
  TSection64 range{0, -1};
  GetBaseRange(AData, range, nullptr, false);
  const TKXDataPtr linear = GetLinearBase(AData);
  const TDataBlockType kind = GetDataPartKind(AData);
  // Within a stream the section keeps the stream's begin and grows with every block.
  if (FAllDataBaseBeginIndex == kIndexNotSet || FAllDataBaseBeginIndex > range.nEnd || StartsAnew(kind)) {
    // A remembered begin beyond the end of this block cannot belong to it, so it also restarts the
    // section. Blocks 0..99 and 100..199 of one stream give 0..99 and then 0..199.
    FAllDataBaseBeginIndex = range.nBegin;
    FAllDataImplicitBaseBeginIndex = GetBaseIndex(AData, range.nBegin, true, linear);
  }
  const auto merged = NewData<TKXCustomData>();
  merged->SetFlags(kDataFinal);
  merged->SetArray(CreateSectionArray(FAllDataBaseBeginIndex, range.nEnd, 0));
  const ComPtr<TKXCustomData> copy = DataToObject(merged);
  copy->SetBase(nullptr);
  merged->SetBase(copy);
  FMergedBase = merged;
  // Every kind but a lone block marks a non-empty section as incomplete, the last block of a
  // stream included.
  FLastSectionIncomplete = FAllDataBaseBeginIndex <= range.nEnd && kind != dbtBlock;

  const int64_t begin = FAllDataImplicitBaseBeginIndex;
  // The bound keeps the length from going negative: begin 10 with a computed end of 7 becomes the
  // empty section 10..9.
  const int64_t end = std::max(begin - 1, GetBaseIndex(AData, range.nEnd, false, linear));
  const auto sections = NewData<TKXCustomData>();
  sections->SetArray(CreateSectionArray(begin, end, 0));
  sections->SetBase(MakeRangeSection(linear, begin, end, 0, 0));
  FSectionsBase = sections;
  return true;
}

TBaseSectionsSingleClipped::TBaseSectionsSingleClipped() { DataCleared(); }

void TBaseSectionsSingleClipped::DataCleared() {
  TBaseSectionsExplicit::DataCleared();
  FRootBase = nullptr;
  FSectionBeginIndex = kIndexNotSet;
  FSectionEndIndex = kIndexNotSet;
}

void TBaseSectionsSingleClipped::NoSection(TDataBlockType APartKind) {
  // Within a running stream a later block may still bring the end.
  if (!StartsAnew(APartKind)) return;
  const auto factory = CreateDataFactory(nullptr, true);
  factory->SetFlags(kDataFinal);
  factory->SetArray(TKXArray::Create(vtSection32, 0, 0));
  factory->SetBase(SetDataFlagsMasked(FRootBase, kDataFinal, 31, false));
  FMergedBase = factory->Build();
  FSectionsBase = FMergedBase;
  FLastSectionIncomplete = false;
}

bool TBaseSectionsSingleClipped::AppendBaseFromTriggers(const TKXDataPtr& ATriggers) {
  const TKXDataPtr triggers = GetSectionsData(ATriggers);
  FMergedBase = nullptr;
  if (!triggers) return false;
  const TDataBlockType kind = GetDataPartKind(triggers);
  // A new stream must not inherit the begin, end and root of the previous one.
  if (StartsAnew(kind)) DataCleared();
  const TKXDataPtr root = GetRootBase(triggers, false);
  if (!FRootBase) {
    FRootBase = root;
  } else {
    TKXDataPtr joined;
    if (TryJoinData(FRootBase, root, joined)) {
      FRootBase = joined;
    } else {
      // Roots that cannot be joined lie on different axes, so the remembered begin and end no
      // longer apply and the search starts over.
      DataCleared();
      FRootBase = root;
    }
  }
  const ComPtr<IArrayNew> array = triggers->GetArray();
  if (!array || array->GetLow() > array->GetHigh()) {
    // At the start of a stream this leaves an empty section set in FMergedBase, although the call
    // returns false.
    NoSection(kind);
    return false;
  }
  // A lone first trigger only begins the section.
  if (!(FSectionBeginIndex == kIndexNotSet && array->GetLow() == array->GetHigh()))
    FSectionEndIndex = TriggerPosition(array.get(), array->GetHigh());
  // Has to follow the update of the end, which tests whether a begin was known before this block.
  // Triggers 40, then 90, then 120 and 150 in three blocks give no section, 40..90 and 40..150. In
  // the reverse order the lone 40 would become the section 40..40.
  if (FSectionBeginIndex == kIndexNotSet) FSectionBeginIndex = TriggerPosition(array.get(), array->GetLow());
  if (FSectionEndIndex == kIndexNotSet) {
    NoSection(kind);
    return false;
  }
  const auto factory = CreateDataFactory(nullptr, true);
  factory->SetFlags(kDataFinal);
  factory->SetArray(CreateSectionArray(FSectionBeginIndex, FSectionEndIndex, 0));
  factory->SetBase(MakeRangeSection(FRootBase, FSectionBeginIndex, FSectionEndIndex, 0, kDataFinal));
  FMergedBase = factory->Build();
  FSectionsBase = FMergedBase;
  FLastSectionIncomplete = kind != dbtBlock;
  return true;
}
