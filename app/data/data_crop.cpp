/*
 * Cuts index ranges out of a set together with the bases beneath it, and picks samples by index or
 * section lists. CropData deals with a range section on top, then CropWorking slices the array and
 * uses BaseRangeOfCrop to find which base positions go with it. In base mode 1 the base goes
 * through CropData again, so the cut travels down level by level. The cropping calls raise on bad
 * ranges, while the value, gather and selection routines built around them catch exceptions and
 * return null.
 */
#include "data/data_crop.h"

#include "arrays/kx_array.h"
#include "data/array_services.h"
#include "data/base_index.h"
#include "data/data_factory.h"
#include "data/data_flags.h"
#include "data/data_queries.h"
#include "data/extreme_positions.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace data_arrays;

namespace {

// The limits for a base without array are halved so that adding to them, as in base.high + 1,
// cannot overflow.
struct BaseLimits {
  int64_t low = std::numeric_limits<int64_t>::min() / 2;
  int64_t high = std::numeric_limits<int64_t>::max() / 2;
};

BaseLimits LimitsOf(const TKXDataPtr& base) {
  BaseLimits limits;
  if (const ComPtr<IArrayNew> array = base ? base->GetArray() : nullptr) {
    limits.low = array->GetLow();
    limits.high = array->GetHigh();
  }
  return limits;
}

// The base positions R..S that the kept samples AIndex..Last of the working set occupy.
TSection64 BaseRangeOfCrop(const TKXDataPtr& data, IArrayNew* array, int64_t AIndex, int64_t last, uint32_t before,
                           uint32_t after) {
  const uint8_t kind = ArrayIndexKind(array);
  const bool isIndex = kind == 1 || kind == 2;
  const bool isSection = kind == 5 || kind == 6;
  // Other arrays share their index with the base, so sample i sits at base position i.
  if (!isIndex && !isSection) return {AIndex, last};
  const int64_t low = array->GetLow();
  const int64_t high = array->GetHigh();
  const bool continuous = data->GetFlags() & kDataContinuous;
  const BaseLimits base = LimitsOf(data->GetBase());
  auto begin = [&](int64_t i) { return ReadSectionItem(array, i).nBegin; };
  auto end = [&](int64_t i) { return ReadSectionItem(array, i).nEnd; };
  auto extendBefore = [&](int64_t r) {
    if (!continuous || before == 0) return r;
    // The gap before a section may be taken in, but not the previous section. With sections 10..19
    // and 30..39, cropping from the second starts at 25 for before = 5 and at 20 for before = 50.
    return std::max(r - int64_t(before), low < AIndex ? end(AIndex - 1) + 1 : base.low);
  };
  TSection64 r;
  if (high >= AIndex && last >= low) {
    r = {begin(AIndex), end(last)};
    if (isSection) r.nBegin = extendBefore(r.nBegin);
    // The end may grow up to just before the next item. With indexes 0, 10, 25 and after = 100, a
    // crop of the middle item ends at 24.
    if (continuous && after > 0)
      r.nEnd = std::min(r.nEnd + int64_t(after), last < high ? begin(last + 1) - 1 : base.high);
  } else if (high < AIndex) {
    r.nEnd = end(AIndex - 1);
    if (continuous && after > 0) r.nEnd = std::min(r.nEnd + int64_t(after), isIndex ? base.high + 1 : base.high);
    r.nBegin = r.nEnd + 1;
  } else {
    // An empty crop in front of the first sample gives an empty base range there: a first section
    // 10..19 without extension yields 10..9.
    r.nBegin = begin(AIndex);
    if (isSection) r.nBegin = extendBefore(r.nBegin);
    r.nEnd = r.nBegin - 1;
  }
  return r;
}

TKXDataPtr CropWorking(const TKXDataPtr& working, int64_t AIndex, int64_t ACount, uint8_t ABaseMode, uint32_t before,
                       uint32_t after) {
  const int64_t last = AIndex + ACount - 1;
  const ComPtr<IArrayNew> array = working->GetArray();
  if (!array) throw EKXDInvalidData();
  const int64_t low = array->GetLow();
  const int64_t high = array->GetHigh();
  if (AIndex < low) throw EKXDIndexOutOfBounds(AIndex, low, high);
  if (last > high) throw EKXDIndexOutOfBounds(last, low, high);
  // The checks above let only a zero-length crop at low reach this point for an empty array, so
  // there is nothing to cut.
  if (high < low) return working;
  const auto factory = CreateDataFactory(working);
  factory->SetArray(SliceChecked(factory->GetArray().get(), AIndex, ACount));
  uint32_t flags = factory->GetFlags();
  // Losing samples at the front makes the piece a continuation of something earlier, and losing
  // them at the end means it can no longer be the final block.
  if (low != AIndex) flags |= kDataContinuation;
  if (last != high) flags &= ~kDataFinal;
  factory->SetFlags(flags);
  const TKXDataPtr base = working->GetBase();
  if (ABaseMode != 0 && base) {
    const TSection64 r = BaseRangeOfCrop(working, array.get(), AIndex, last, before, after);
    // The positions already include any extension, so the base is cropped without further
    // widening. Modes other than 0 and 1 keep the base whole and select from it by a range
    // section.
    factory->SetBase(ABaseMode == 1 ? CropDataFromTo(base, r.nBegin, r.nEnd, 1, 0, 0)
                                    : MakeRangeSection(base, r.nBegin, r.nEnd, 0, 0));
  }
  // Nothing was cut at either level, so the original object is returned instead of an equal copy.
  if (low == AIndex && last == high && factory->GetBase() == base) return working;
  return factory->Build();
}

}  // namespace

TKXDataPtr CropData(const TKXDataPtr& AData, int64_t AIndex, int64_t ACount, uint8_t ABaseMode, uint32_t AExtendBefore,
                    uint32_t AExtendAfter) {
  if (!AData) throw EKXDInvalidData();
  if (ACount < 0) throw EKXDNegativeLength();
  const int64_t last = AIndex + ACount - 1;
  TSection64 section;
  if (!TryGetRangeSection(AData, section))
    return CropWorking(AData, AIndex, ACount, ABaseMode, AExtendBefore, AExtendAfter);
  if (AIndex < section.nBegin) throw EKXDIndexOutOfBounds(AIndex, section.nBegin, section.nEnd);
  if (last > section.nEnd) throw EKXDIndexOutOfBounds(last, section.nBegin, section.nEnd);
  const TKXDataPtr working = AData->GetBase();
  const auto factory = CreateDataFactory(nullptr);
  // A section's bounds are indexes of the set below it, so the same AIndex and last serve both the
  // new section and the crop of that set.
  factory->SetArray(CreateSectionArray(AIndex, last, 0));
  if (working) factory->SetBase(CropWorking(working, AIndex, ACount, ABaseMode, AExtendBefore, AExtendAfter));
  return factory->Build();
}

TKXDataPtr CropDataFromTo(const TKXDataPtr& AData, int64_t AFrom, int64_t ATo, uint8_t ABaseMode,
                          uint32_t AExtendBefore, uint32_t AExtendAfter) {
  // Both ends are included: 5..9 is five samples, and ATo = AFrom - 1 is a valid empty crop.
  return CropData(AData, AFrom, ATo - AFrom + 1, ABaseMode, AExtendBefore, AExtendAfter);
}

TKXDataPtr CropDataByValues(const TKXDataPtr& AData, double AFrom, double ATo) {
  try {
    ComPtr<IKXDataLinear> linear;
    if (!FindDataSupporting(AData, linear)) return {};
    // Values go to the nearest index. With start 0 and delta 0.5, the values 1.2 to 3.1 give 2.4
    // and 6.2, so samples 2..6 are kept.
    const double first = std::nearbyint((AFrom - linear->GetStart()) / linear->GetDelta());
    const double last = std::nearbyint((ATo - linear->GetStart()) / linear->GetDelta());
    const ComPtr<IArrayNew> array = AData->GetArray();
    // A zero delta gives infinity or NaN, which must be refused before the casts to int64_t below.
    // Ranges reaching outside the array are refused, not clamped.
    if (!array || !std::isfinite(first) || !std::isfinite(last) || first < double(array->GetLow()) ||
        last > double(array->GetHigh()) || last < first)
      return {};
    return CropData(AData, int64_t(first), int64_t(last) - int64_t(first) + 1, 1, kExtendToNeighbour,
                    kExtendToNeighbour);
  } catch (const std::exception&) {
    return {};
  }
}

ComPtr<IArrayNew> GatherByIndices(IArrayNew* ASource, IArrayNew* AIndices) {
  if (!ASource || !AIndices || AIndices->GetElementType() != vtIndex32) return {};
  try {
    const int32_t count = CheckedCount(ArrayCount(AIndices));
    // An explicit array: a gain/offset view would keep the raw items apart from the values
    // written into its memory.
    ComPtr<IArrayNew> result = TKXArray::CreateAs(ASource, count, AIndices->GetLow(), kCreateAsAll);
    if (count == 0) return result;
    const TArrayData dest(result.get());
    const int32_t size = result->GetElementSize();
    // Items follow the order of AIndices and may repeat: 7, 3, 7 copies sample 7 twice.
    for (int32_t k = 0; k < count; ++k)
      ASource->GetItemRaw(ReadIndexItem(AIndices, AIndices->GetLow() + k), dest.As<char>() + int64_t(k) * size);
    return result;
  } catch (const std::exception&) {
    return {};
  }
}

TKXDataPtr SplitDataBySelection(const TKXDataPtr& AData, const TKXDataPtr& ASelection) {
  try {
    // The selection's positions mean something for AData only if both rest on the same base
    // object.
    if (!AData || !ASelection || !SameDataObject(AData->GetBase().get(), ASelection->GetBase().get())) return {};
    const ComPtr<IArrayNew> selection = ASelection->GetArray();
    if (!selection) return {};
    if (selection->GetElementType() == vtIndex32) {
      const auto factory = CreateDataFactory(AData);
      const ComPtr<IArrayNew> gathered = GatherByIndices(factory->GetArray().get(), selection.get());
      if (!gathered) return {};
      factory->SetArray(gathered);
      // The selection becomes the base, so gathered sample i leads through index i to its original
      // position.
      factory->SetBase(ASelection);
      return factory->Build();
    }
    if (selection->GetElementType() != vtSection32) return {};
    const int64_t n = ArrayCount(selection.get());
    auto cropSection = [&](int64_t i) {
      const TSection64 s = ReadSectionItem(selection.get(), i);
      return CropData(AData, s.nBegin, s.nEnd - s.nBegin + 1, 1, kExtendToNeighbour, kExtendToNeighbour);
    };
    // One section yields the crop itself, not a nested set with one element, and no sections yield
    // an empty crop, so callers must expect both plain and nested results.
    if (n == 1) return cropSection(selection->GetLow());
    if (n == 0) {
      const ComPtr<IArrayNew> array = AData->GetArray();
      return array ? CropData(AData, array->GetLow(), 0, 1, kExtendToNeighbour, kExtendToNeighbour) : AData;
    }
    std::vector<TKXDataPtr> pieces;
    pieces.reserve(size_t(n));
    for (int64_t i = selection->GetLow(); i <= selection->GetHigh(); ++i) pieces.push_back(cropSection(i));
    const auto nested = NewData<TKXCustomData>();
    nested->SetBase(ASelection);
    nested->SetTimeStamp(AData->GetTimeStamp());
    // Pieces are numbered from the selection's low, which pairs piece i with section i of the
    // base.
    nested->SetArray(CreateNestedArray(pieces, selection->GetLow()));
    return nested;
  } catch (const std::exception&) {
    return {};
  }
}

TKXDataPtr SplitDataByPositions(const TKXDataPtr& AData, uint8_t AMode, double AHysteresis) {
  // When no selection comes back, the null check in SplitDataBySelection turns it into a null
  // result.
  return SplitDataBySelection(AData, FindExtremePositions(AData, AMode, AHysteresis));
}
