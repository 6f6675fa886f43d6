/*
 * Translates positions along a chain of data objects linked by GetBase() and cuts data and their
 * bases to a range. An index array maps its items to positions of the next base, while a range
 * section only bounds that base and lets positions through unchanged. GetBaseIndexEx reads such
 * items on the way to the sub base; BaseIndexToDataIndex goes the other way by searching them. The
 * cropping and section functions keep the present object when they find that nothing would change.
 * The last functions test or convert the samples themselves.
 */
#include "data/base_index.h"

#include "data/array_services.h"
#include "data/data_factory.h"
#include "data/data_flags.h"
#include "data/data_queries.h"
#include "arrays/element_dispatch.h"
#include "data/nested_crop.h"
#include "objectmodel/values/math_errors.h"

#include <cmath>
#include <functional>

using namespace data_arrays;

// AIsLow tells which edge of an item is followed, its begin or its end. AContinuous and AOption
// decide whether that edge is taken from the neighbouring item instead, which closes the gap
// between the two. From the second level on, AContinuous is the flag of the level just left.
int64_t GetBaseIndexEx(const TKXDataPtr& ABase, int64_t AIndex, bool AIsLow, const TKXDataPtr& ASubBase,
                       bool AContinuous, bool AOption) {
  if (!ASubBase) return AIndex;
  int64_t c = 0;
  for (TKXDataPtr level = ABase;; level = level->GetBase()) {
    // A chain that ends without meeting ASubBase gives the position reached in its last level, not
    // an error.
    if (!level || SameBase(level, ASubBase)) return AIndex + c;
    TSection64 section;
    if (!TryGetRangeSection(level, section)) {
      const ComPtr<IArrayNew> array = level->GetArray();
      if (!array) return 0;
      const uint8_t k = ArrayIndexKind(array.get());
      const bool intIndex = k == 1 || k == 2;
      const int64_t length = ArrayCount(array.get());
      int64_t pos = AIndex - array->GetLow();
      bool readBegin = AIsLow;
      bool tookRange = false;
      c = 0;
      TSection64 baseSection;
      if (AIsLow) {
        // The low edge is read as the previous item's end plus 1: with the sub base next, an end
        // of 9 gives 10. The first item has no predecessor and takes the begin of a range section
        // below, if there is one.
        if (AOption && ((!AContinuous && intIndex) || k == 5 || k == 6)) {
          if (length == 0 || pos - 1 < 0) {
            tookRange = TryGetRangeSection(level->GetBase(), baseSection);
          } else {
            --pos;
            c = 1;
            readBegin = false;
          }
        }
      } else if ((AContinuous && intIndex) || AOption) {
        // The high edge is read as the next item's begin minus 1: with the sub base next, a begin
        // of 20 gives 19. The last item takes the end of a range section below, or else its own
        // end.
        if (pos + 1 < length) {
          ++pos;
          c = -1;
          readBegin = true;
        } else {
          tookRange = TryGetRangeSection(level->GetBase(), baseSection);
        }
      }
      if (tookRange) {
        AIndex = AIsLow ? baseSection.nBegin : baseSection.nEnd;
      } else {
        // A position outside the array gives 0 for the low edge and -1 for the high one, together
        // an empty range.
        if (pos < 0 || pos >= length) return AIsLow ? 0 : -1;
        if (k == 0) return 0;
        const TSection64 item = ReadSectionItem(array.get(), array->GetLow() + pos);
        AIndex = readBegin ? item.nBegin : item.nEnd;
      }
    }
    AContinuous = level->GetFlags() & kDataContinuous;
  }
}

// ARange is empty whenever the result is false. A range section hands its bounds to the level
// below it; other data starts with the first and last index of its own array.
bool GetBaseIndexRange(const TKXDataPtr& ABase, TSection64& ARange, const TKXDataPtr& ASubBase) {
  ARange = kEmptyRange;
  if (!ABase) return false;
  TSection64 own;
  TKXDataPtr level = ABase;
  if (TryGetRangeSection(ABase, own)) {
    level = ABase->GetBase();  // the bounds are positions of the section's base
  } else {
    const ComPtr<IArrayNew> array = ABase->GetArray();
    if (!array) return false;
    own = {array->GetLow(), array->GetHigh()};
  }
  const bool continuous = level && (level->GetFlags() & kDataContinuous);
  ARange = {GetBaseIndexEx(level, own.nBegin, true, ASubBase, continuous, false),
            GetBaseIndexEx(level, own.nEnd, false, ASubBase, continuous, false)};
  return true;
}

int64_t GetBaseIndexOfData(const TKXDataPtr& AData, int64_t AIndex, bool AIsLow, const TKXDataPtr& ASubBase,
                           bool AOption) {
  if (!ASubBase || !AData) return AIndex;
  // The walk starts at the base, whose array AIndex refers to; AData itself adds only its
  // continuity flag.
  return GetBaseIndexEx(AData->GetBase(), AIndex, AIsLow, ASubBase, AData->GetFlags() & kDataContinuous, AOption);
}

int64_t GetBaseIndex(const TKXDataPtr& AData, int64_t AIndex, bool AIsLow, const TKXDataPtr& ASubBase) {
  return GetBaseIndexOfData(AData, AIndex, AIsLow, ASubBase, false);
}

// Finds the item of ALevel that holds AValue, a position in the level's base, by bisection over
// the begins, which must ascend. A value before the first begin gives the first item; an empty
// array gives its low index minus 1.
int64_t GetBaseIndexRecursive(const TKXDataPtr& ALevel, int64_t AValue, bool AIsLow) {
  const ComPtr<IArrayNew> array = ALevel ? ALevel->GetArray() : nullptr;
  if (!array) throw Exception(QStringLiteral("GetBaseIndexRecursive ASubBase not found"));
  const uint8_t k = ArrayIndexKind(array.get());
  if (k != 1 && k != 2 && k != 5 && k != 6) throw Exception(QStringLiteral("GetBaseIndex can not handle sub base"));
  const int64_t low = array->GetLow();
  const int64_t length = ArrayCount(array.get());
  auto begin = [&](int64_t i) { return ReadSectionItem(array.get(), low + i).nBegin; };
  auto end = [&](int64_t i) {
    // Kinds 1 and 2 end an item just before the next one begins, so for them this must not be
    // called on the last item.
    return k <= 2 ? ReadIndexItem(array.get(), low + i + 1) - 1 : ReadSectionItem(array.get(), low + i).nEnd;
  };
  int64_t lo = 0;
  int64_t hi = length - 1;
  while (lo < hi) {
    // Rounds up so that lo = mid makes progress: 3 and 4 give 4, where rounding down would give 3
    // again without end.
    const int64_t mid = lo + (hi - lo + 1) / 2;
    if (AValue < begin(mid))
      hi = mid - 1;
    else
      lo = mid;
  }
  // The value may lie in a gap behind the item found: with sections 0 to 4 and 10 to 14, 7 gives
  // the first item as low edge and the second as high edge.
  if (!AIsLow && hi < length - 1 && end(hi) < AValue) ++hi;
  return low + hi;
}

int64_t BaseIndexToDataIndex(const TKXDataPtr& AData, int64_t ABaseIndex, const TKXDataPtr& ASubBase, bool AIsLow) {
  int64_t value = ABaseIndex;
  if (ASubBase) {
    // Recurses to the sub base first and searches on the way back, so each level gets a position
    // already translated by the one below it.
    const std::function<int64_t(const TKXDataPtr&)> valueAt = [&](const TKXDataPtr& level) -> int64_t {
      if (SameBase(level, ASubBase)) return ABaseIndex;
      if (!level) throw Exception(QStringLiteral("GetBaseIndexRecursive ASubBase not found"));
      if (IsRangeSection(level)) return valueAt(level->GetBase());
      return GetBaseIndexRecursive(level, valueAt(level->GetBase()), AIsLow);
    };
    value = valueAt(AData ? AData->GetBase() : nullptr);
  }
  TSection64 own;
  GetBaseRange(AData, own, nullptr, false);
  // std::clamp needs ordered bounds, so an empty range is answered before it.
  if (own.nEnd < own.nBegin) return AIsLow ? own.nBegin : own.nEnd;
  return std::clamp(value, own.nBegin, own.nEnd);
}

// Puts a range section under this data, or replaces the one already there instead of stacking a
// second on it. When replacing, bounds left at kUnsetBound keep the present section's values.
void TKXCustomData::SetBaseRangeSection(int64_t ABegin, int64_t AEnd, int64_t ALow, uint32_t AFlags) {
  const TKXDataPtr base = GetBase();
  if (!base) return;
  TSection64 section;
  const bool replacing = TryGetRangeSection(base, section);
  if (!replacing) {
    if (ABegin == kUnsetBound) ABegin = GetDataBaseLowIndex(this, base);
    if (AEnd == kUnsetBound) AEnd = GetDataBaseHighIndex(this, base);
  } else {
    if (ABegin == kUnsetBound) ABegin = section.nBegin;
    if (AEnd == kUnsetBound) AEnd = section.nEnd;
    if (ABegin == section.nBegin && AEnd == section.nEnd && base->GetArray()->GetLow() == ALow &&
        base->GetFlags() == AFlags)
      return;
  }
  const auto range = NewData<TKXCustomData>();
  range->SetFlags(AFlags);
  const ComPtr<IArrayNew> old = replacing ? base->GetArray() : nullptr;
  const int64_t shift = old ? old->GetLow() - ALow : 0;
  // Only changed bounds need a new section array. A new low index shifts the old array, by 5 when
  // going from low 5 to 0, and if only the flags differ it is used as it is.
  if (!replacing || ABegin != section.nBegin || AEnd != section.nEnd)
    range->SetArray(CreateSectionArray(ABegin, AEnd, ALow));
  else if (shift == 0)
    range->SetArray(old);
  else if (shift >= INT32_MIN && shift <= INT32_MAX)
    range->SetArray(old->Shift(int32_t(shift)));
  else  // a shift view takes a 32-bit offset: a new one-element array says the same
    range->SetArray(CreateSectionArray(ABegin, AEnd, ALow));
  range->SetBase(replacing ? base->GetBase() : base);
  SetBase(range);
}

TKXDataPtr MakeRangeSection(const TKXDataPtr& AData, int64_t ABegin, int64_t AEnd, int64_t ALow, uint32_t AFlags) {
  TSection64 section;
  const bool isRange = TryGetRangeSection(AData, section);
  if (isRange && AData->GetArray()->GetLow() == ALow && AData->GetFlags() == AFlags && ABegin == section.nBegin &&
      AEnd == section.nEnd)
    return AData;
  if (ABegin == kUnsetBound) ABegin = GetDataBaseLowIndex(AData, AData ? AData->GetBase() : nullptr);
  if (AEnd == kUnsetBound) AEnd = GetDataBaseHighIndex(AData, AData ? AData->GetBase() : nullptr);
  TKXDataPtr covered = isRange ? AData->GetBase() : AData;
  if (const auto linear = QueryAs<IKXDataLinear>(covered)) {
    const ComPtr<IArrayNew> array = covered->GetArray();
    // For bounds outside the present array, linear data is made anew from start and delta without
    // that array, because the slice below cuts ABegin to AEnd out of covered's array.
    if (!array || ABegin < array->GetLow() || AEnd > array->GetHigh()) {
      const auto fresh = CreateDataFactory(covered);
      fresh->SetArray(nullptr);
      fresh->SetStart(linear->GetStart());
      fresh->SetDelta(linear->GetDelta());
      covered = fresh->Build();
    }
    const auto factory = CreateDataFactory(covered);
    factory->SetArray(covered->GetArray()->SliceFromTo(ABegin, AEnd));
    factory->SetFlags(AFlags);
    covered = factory->Build();
  }
  const auto factory = CreateDataFactory(nullptr);
  factory->SetArray(CreateSectionArray(ABegin, AEnd, ALow));
  factory->SetFlags(AFlags);
  factory->SetBase(covered);
  return factory->Build();
}

TKXDataPtr CropDataWithBase(const TKXDataPtr& AData, int64_t AIndex, int64_t ACount, int64_t ABaseBegin,
                            int64_t ABaseEnd) {
  const ComPtr<IArrayNew> array = AData ? AData->GetArray() : nullptr;
  if (!array) return {};
  const int64_t last = AIndex + ACount - 1;
  const bool spans = array->GetLow() == AIndex && array->GetHigh() == last;
  const bool unset = ABaseBegin == kUnsetBound && ABaseEnd == kUnsetBound;
  TSection64 section;
  if (spans &&
      (unset || (TryGetDataSection(AData, section) && section.nBegin == ABaseBegin && section.nEnd == ABaseEnd)))
    return AData;
  const auto factory = CreateDataFactory(AData);
  if (!spans) factory->SetArray(SliceChecked(factory->GetArray().get(), AIndex, ACount));
  uint32_t flags = factory->GetFlags();
  // Items cut off the front make the rest a continuation, items cut off the end make it no longer
  // final: taking 4 items from 3 out of 0 to 9 keeps 3 to 6 and does both.
  if (array->GetLow() < AIndex) flags |= kDataContinuation;
  if (array->GetHigh() > last) flags &= ~kDataFinal;
  factory->SetFlags(flags);
  factory->SetBase(CropBaseForData(AData->GetBase(), AIndex, ACount, ABaseBegin, ABaseEnd));
  return factory->Build();
}

TKXDataPtr CropBaseForData(const TKXDataPtr& ABase, int64_t AIndex, int64_t ACount, int64_t ABaseBegin,
                           int64_t ABaseEnd) {
  const ComPtr<IArrayNew> array = ABase ? ABase->GetArray() : nullptr;
  if (!array) return {};
  int64_t b = AIndex;
  int64_t e = AIndex + ACount - 1;
  TSection64 section;
  const bool isRange = TryGetRangeSection(ABase, section);
  if (isRange) {
    if (section.nBegin == b && section.nEnd == e) return ABase;
    uint32_t flags = ABase->GetFlags();
    if (b < section.nBegin)
      b = section.nBegin;
    else
      flags |= kDataContinuation;
    // A crop wholly behind the section becomes an empty range: 30 to 35 against 10 to 20 gives 30
    // to 29.
    if (e > section.nEnd)
      e = std::max(section.nEnd, b - 1);
    else
      flags &= ~kDataFinal;
    return CreateSectionData(b, e, ABase->GetBase(), flags, 0, array->GetLow());
  }
  if (QueryAs<IKXDataLinear>(ABase))
    return CreateSectionData(b, e, ABase, (ABase->GetFlags() & ~kDataFinal) | kDataContinuation, 0, 0);
  const bool spans = array->GetLow() == AIndex && array->GetHigh() == e;
  const bool unset = ABaseBegin == kUnsetBound && ABaseEnd == kUnsetBound;
  TSection64 own;
  if (spans && (unset || (TryGetDataSection(ABase, own) && own.nBegin == ABaseBegin && own.nEnd == ABaseEnd)))
    return ABase;
  const auto copy = DataToObject(ABase);
  if (!copy) return {};
  if (!spans) {
    copy->SetArray(array->SliceFromTo(std::max(array->GetLow(), AIndex), std::min(AIndex + ACount, array->GetHigh())));
    uint32_t flags = copy->GetFlags();
    if (array->GetLow() < AIndex) flags |= kDataContinuation;
    if (array->GetHigh() > e) flags &= ~kDataFinal;
    copy->SetFlags(flags);
  }
  // Comes after the cut, since bounds left unset may be derived from this data.
  copy->SetBaseRangeSection(ABaseBegin, ABaseEnd, 0, 0);
  return copy;
}

bool IsSomeOutOfRange(const TKXDataPtr& AData, double AMin, double AMax) {
  TKXDataPtr data = AData;
  if (const auto scaled = QueryAs<IKXDataScaled>(AData)) {
    data = scaled->GetPlainData();
    if (scaled->GetGain() == 0) throw EZeroDivide();
    AMin = (AMin - scaled->GetOffset()) / scaled->GetGain();
    AMax = (AMax - scaled->GetOffset()) / scaled->GetGain();
  }
  if (!data) throw Exception(QStringLiteral("IsSomeOutOfRange only supports explicit numeric data."));
  const ComPtr<IArrayNew> array = data->GetArray();
  const TKXVarType type = array ? array->GetElementType() : vtUndefined;
  if (type < vtInt8 || type > vtFloat64)
    throw Exception(QStringLiteral("IsSomeOutOfRange only supports numeric data."));
  if (type == vtUInt64) return false;
  const int64_t count = ArrayCount(array.get());
  bool outside = false;
  DispatchNumber(type, [&]<class T>(T) {
    double lo = AMin;
    double hi = AMax;
    if constexpr (std::is_integral_v<T>) {
      const double tmin = double(std::numeric_limits<T>::min());
      const double tmax = double(std::numeric_limits<T>::max());
      // Limits that take in the whole type cannot be exceeded, so no sample is read: int8 samples
      // against -200 to 300 end here.
      if (!(AMin > tmin || AMax < tmax)) return;
      lo = std::clamp(std::ceil(AMin), tmin, tmax);
      hi = std::clamp(std::floor(AMax), tmin, tmax);
    }
    if (count == 0) return;
    const TArrayData samples(array.get());
    const T* p = samples.As<const T>();
    // Stops at the first sample outside; a NaN sample fails both comparisons and counts as inside.
    for (int64_t i = 0; i < count && !outside; ++i) outside = double(p[i]) < lo || double(p[i]) > hi;
  });
  return outside;
}

bool IsAllInRange(const TKXDataPtr& AData, double AMin, double AMax) { return !IsSomeOutOfRange(AData, AMin, AMax); }

TKXDataPtr StripConstantEnds(const TKXDataPtr& AData) {
  if (!AData || !AData->GetArray()) return AData;
  const auto factory = CreateDataFactory(AData);
  CheckedCount(ArrayCount(factory->GetArray().get()));  // the trimming counts in 32 bits
  factory->SetArray(TrimTrailingRepeats(TrimLeadingRepeats(factory->GetArray().get()).get()));
  return factory->Build();
}

// Gain 1 and offset 0 leave the values as they are, so only the element type changes.
ComPtr<IArrayNew> ArrayAsFloat64(IArrayNew* AArray) { return GainOffsetToFloat64(AArray, 1, 0); }

// Opens and drops the sample memory of each index array below the data. The result is true in
// every case, so trouble can show only as an exception.
bool CheckIndexBases(const TKXDataPtr& AData) {
  for (TKXDataPtr base = AData ? AData->GetBase() : nullptr; base; base = base->GetBase())
    if (const ComPtr<IArrayNew> array = base->GetArray(); array && ArrayIndexKind(array.get()) != 0)
      (void)TArrayData(array.get());
  return true;
}
