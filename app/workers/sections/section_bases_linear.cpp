/*
 * Makes each index of a linear data set a section of one sample. AppendBase joins the blocks,
 * Prepare cuts the axis to the buffered data and counts the indexes it covers, and
 * ClearProcessedSections drops those, so the next Prepare goes on behind them.
 */
#include "workers/sections/section_bases.h"

#include "data/data_crop.h"
#include "data/data_join.h"
#include "workers/sections/empty_sections.h"

#include <algorithm>

bool TBaseSectionsLinear::CompatibleBase(const TKXDataPtr& ABase) { return bool(QueryAs<IKXDataLinear>(ABase)); }

bool TBaseSectionsLinear::AppendBase(const TKXDataPtr& ABase) {
  FMergedBase = CatData(FMergedBase, ABase);
  return bool(FMergedBase);
}

bool TBaseSectionsLinear::Prepare(int64_t ADataBegin, int64_t ADataEnd, bool AEmptySections,
                                  TDataBlockType ANextOutputBlock) {
  if (FMergedBase && (ANextOutputBlock == dbtBlock || ANextOutputBlock == dbtStreamStart)) {
    const int64_t high = FMergedBase->GetArray()->GetHigh();
    // An axis that starts after the buffered data's begin is kept from its own start.
    const int64_t from = std::max(ADataBegin, FMergedBase->GetArray()->GetLow());
    // An axis that ends before the buffered data has nothing to offer; the null makes Prepare
    // return false.
    FMergedBase = high < ADataBegin
                      ? nullptr
                      : CropDataFromTo(FMergedBase, from, high, 1, kExtendToNeighbour, kExtendToNeighbour);
  }
  if (!FMergedBase) return false;
  const ComPtr<IArrayNew> array = FMergedBase->GetArray();
  FSectionsLow = array->GetLow();
  // An axis 100..199 with ADataEnd 149 gives 50 sections; with ADataEnd 90 the result is -9, which
  // becomes 0.
  const int64_t count = std::min(array->GetHigh(), ADataEnd) - FSectionsLow + 1;
  FSectionCount = count > 0 ? int32_t(count) : 0;
  FSectionsBase = CropData(FMergedBase, FSectionsLow, FSectionCount, 1, kExtendToNeighbour, kExtendToNeighbour);
  return true;
}

TSection64 TBaseSectionsLinear::GetSection(int32_t ASectionIndex) {
  // Plain arithmetic without a bounds check, so the pre-aggregate section can ask for index
  // FSectionCount, one past the complete ones.
  const int64_t i = FSectionsLow + ASectionIndex;
  return {i, i};
}

void TBaseSectionsLinear::ClearProcessedSections() {
  if (!FMergedBase) return;
  const ComPtr<IArrayNew> array = FMergedBase->GetArray();
  FMergedBase = CropDataFromTo(FMergedBase, array->GetLow() + FSectionCount, array->GetHigh(), 1, kExtendToNeighbour,
                               kExtendToNeighbour);
}
