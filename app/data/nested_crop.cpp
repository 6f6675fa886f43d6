#include "data/nested_crop.h"

#include "data/array_services.h"
#include "data/base_index.h"
#include "data/data_crop.h"
#include "data/data_flags.h"
#include "data/data_queries.h"
#include "data/unsupported_data.h"
#include "objectmodel/values/math_errors.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace data_arrays;

namespace {

// nBegin..nEnd of a range section, else the array's Low..High; false without array.
bool OwnRange(const TKXDataPtr& AData, TSection64& ARange) {
  ARange = kEmptyRange;
  if (TryGetRangeSection(AData, ARange)) return true;
  const ComPtr<IArrayNew> array = AData ? AData->GetArray() : nullptr;
  if (!array) return false;
  ARange = {array->GetLow(), array->GetHigh()};
  return true;
}

int64_t MappedBound(const TKXDataPtr& AData, const TKXDataPtr& ASubBase, bool AIsLow) {
  TSection64 own;
  if (!OwnRange(AData, own)) return AIsLow ? 0 : -1;
  const int64_t index = AIsLow ? own.nBegin : own.nEnd;
  if (!AData->GetBase()) return index;
  return GetBaseIndexEx(AData, index, AIsLow, ASubBase, false, false);
}

// Own range of data without sub base; section arrays must form a range section.
bool DirectRange(const TKXDataPtr& AData, TSection64& ARange) {
  ARange = kEmptyRange;
  const ComPtr<IArrayNew> array = AData ? AData->GetArray() : nullptr;
  if (!array) return false;
  bool is32 = false;
  if (IsSectionIntArray(array.get(), is32)) {
    if (!TryGetRangeSection(AData, ARange))
      throw EKXDUnsupportedDataAs<EKXDUnsupportedInputDataType>(array->GetElementType(), nullptr);
    return true;
  }
  ARange = {array->GetLow(), array->GetHigh()};
  return true;
}

TKXDataPtr PlainElement(const TKXDataPtr& AData, int64_t nIndex, bool ARescale) {
  ComPtr<IKXDataScaled> scaled;
  const TKXDataPtr plain = GetPlainDataWithArray(AData, scaled);
  const TKXDataPtr element = GetNestedElement(plain->GetArray().get(), nIndex);
  return ARescale ? ScaleDataAs(element, scaled) : element;
}

}  // namespace

int64_t GetDataBaseLowIndex(const TKXDataPtr& AData, const TKXDataPtr& ASubBase) {
  return MappedBound(AData, ASubBase, true);
}

int64_t GetDataBaseHighIndex(const TKXDataPtr& AData, const TKXDataPtr& ASubBase) {
  return MappedBound(AData, ASubBase, false);
}

bool TryGetDataBaseRange(const TKXDataPtr& AData, TSection64& ARange, const TKXDataPtr& ASubBase) {
  ARange = {GetDataBaseLowIndex(AData, ASubBase), GetDataBaseHighIndex(AData, ASubBase)};
  return bool(AData);
}

int64_t GetBaseLow(const TKXDataPtr& AData, const TKXDataPtr& ASubBase) {
  if (AData && ASubBase) return GetDataBaseLowIndex(AData->GetBase(), ASubBase);
  TSection64 r;
  return DirectRange(AData, r) ? r.nBegin : 0;
}

int64_t GetBaseHigh(const TKXDataPtr& AData, const TKXDataPtr& ASubBase, bool AOption) {
  if (AData && ASubBase) {
    const TKXDataPtr base = AData->GetBase();
    TSection64 own;
    if (!OwnRange(base, own)) return -1;
    if (!base->GetBase()) return own.nEnd;
    return GetBaseIndexEx(base, own.nEnd, false, ASubBase, false, AOption);
  }
  TSection64 r;
  return DirectRange(AData, r) ? r.nEnd : -1;
}

bool GetBaseRange(const TKXDataPtr& AData, TSection64& ARange, const TKXDataPtr& ASubBase, bool AOption) {
  if (AData && ASubBase) {
    const TKXDataPtr base = AData->GetBase();
    if (!base) {
      ARange = kEmptyRange;
      return false;
    }
    ARange = {GetBaseLow(AData, ASubBase), GetBaseHigh(AData, ASubBase, AOption)};
    return ARange.nEnd >= ARange.nBegin;
  }
  if (!DirectRange(AData, ARange)) return false;
  return ARange.nEnd >= ARange.nBegin;
}

int64_t GetBaseLength(const TKXDataPtr& AData, const TKXDataPtr& ASubBase) {
  TSection64 r;
  GetBaseRange(AData, r, ASubBase, false);
  return r.nEnd - r.nBegin + 1;
}

bool GetIndexRange(const TKXDataPtr& AData, TSection64& ARange) {
  ARange = kEmptyRange;
  if (!AData) return false;
  if (const TKXDataPtr base = AData->GetBase()) return OwnRange(base, ARange);
  const ComPtr<IArrayNew> array = AData->GetArray();
  if (!array) return false;
  ARange = {array->GetLow(), array->GetHigh()};
  return true;
}

int64_t GetBaseStartIndex(const TKXDataPtr& AData) {
  if (!AData) return 0;
  const TKXDataPtr base = AData->GetBase();
  TSection64 section;
  if (TryGetRangeSection(base, section)) return section.nBegin;
  const ComPtr<IArrayNew> array = base ? base->GetArray() : AData->GetArray();
  return array ? array->GetLow() : 0;
}

int64_t GetLeafBaseLow(const TKXDataPtr& AData, const TKXDataPtr& ASubBase) {
  return GetBaseLow(GetLeafData(AData, true, true, bool(ASubBase)), ASubBase);
}

int64_t GetLeafBaseHigh(const TKXDataPtr& AData, const TKXDataPtr& ASubBase) {
  return GetBaseHigh(GetLeafData(AData, false, true, bool(ASubBase)), ASubBase, false);
}

bool FindNestedElement(const TKXDataPtr& AData, int64_t ABaseIndex, int64_t& AIndex, const TKXDataPtr& ASubBase,
                       bool AEndSide) {
  TKXDataPtr plain;
  ComPtr<IKXDataScaled> scaled;
  if (!TryGetPlainDataWithArray(AData, plain, scaled)) return false;
  const ComPtr<IArrayNew> array = plain->GetArray();
  const int64_t n = ArrayCount(array.get());
  if (array->GetElementType() != vtIKXData || n == 0) return false;
  const int64_t low = array->GetLow();
  int64_t lo = 0;
  int64_t hi = n - 1;
  while (lo < hi) {
    const int64_t mid = lo + (hi - lo + 1) / 2;
    if (ABaseIndex < GetLeafBaseLow(GetNestedElement(array.get(), low + mid), ASubBase))
      hi = mid - 1;
    else
      lo = mid;
  }
  if (!AEndSide && hi >= 0 && GetLeafBaseHigh(GetNestedElement(array.get(), low + hi), ASubBase) < ABaseIndex) ++hi;
  AIndex = low + hi;
  return true;
}

bool TryGetIndexPath(const TKXDataPtr& AData, int64_t ABaseIndex, TKXDataPtr& ALeaf, TIndexPath& APath,
                     const TKXDataPtr& ASubBase, bool AEndSide, bool ANoRescale) {
  ALeaf.reset();
  APath.clear();
  if (!(GetLeafBaseLow(AData, ASubBase) <= ABaseIndex && ABaseIndex <= GetLeafBaseHigh(AData, ASubBase))) return false;
  ALeaf = AData;
  int64_t i = 0;
  while (FindNestedElement(ALeaf, ABaseIndex, i, ASubBase, AEndSide)) {
    APath.push_back(i);
    ALeaf = PlainElement(ALeaf, i, !ANoRescale);
  }
  int64_t index = ABaseIndex;
  if (ASubBase) index = BaseIndexToDataIndex(ALeaf, ABaseIndex, ASubBase, !AEndSide);
  TSection64 range;
  GetBaseRange(ALeaf, range, nullptr, false);
  if (range.nEnd < range.nBegin)
    index = AEndSide ? range.nBegin : range.nEnd;
  else
    index = std::clamp(index, range.nBegin, range.nEnd);
  APath.push_back(index);
  return true;
}

TIndexPath GetIndexPath(const TKXDataPtr& AData, int64_t ABaseIndex, const TKXDataPtr& ASubBase, bool AEndSide) {
  TKXDataPtr leaf;
  TIndexPath path;
  TryGetIndexPath(AData, ABaseIndex, leaf, path, ASubBase, AEndSide, true);
  return path;
}

QVariant GetDataItemAsVariant(const TKXDataPtr& AData, int64_t AIndex) {
  TSection64 range;
  if (!AData || !GetBaseRange(AData, range, nullptr, false) || AIndex < range.nBegin || AIndex > range.nEnd) return {};
  return GetArrayItemAsVariant(AData->GetArray().get(), AIndex);
}

bool TryGetValueAtBaseIndex(const TKXDataPtr& AData, int64_t ABaseIndex, double& AValue, const TKXDataPtr& ASubBase) {
  TKXDataPtr leaf;
  TIndexPath path;
  if (!TryGetIndexPath(AData, ABaseIndex, leaf, path, ASubBase, false, false)) return false;
  double gain = 1;
  double offset = 0;
  TKXDataPtr plain;
  TryGetPlainDataGainOffset(leaf, plain, gain, offset);
  // Numbers are read by the set itself, which also knows UInt64 items (a Variant holds none).
  const auto numeric = QueryAs<IKXDataNumeric>(plain);
  const ComPtr<IArrayNew> array = plain ? plain->GetArray() : nullptr;
  const TKXVarType type = array ? array->GetElementType() : vtUndefined;
  if (numeric && type >= vtInt8 && type <= vtFloat64 && path.back() >= array->GetLow() &&
      path.back() <= array->GetHigh()) {
    AValue = numeric->GetValue(path.back()) * gain + offset;
    return true;
  }
  const QVariant item = GetDataItemAsVariant(plain, path.back());
  bool ok = false;
  const double value = item.toDouble(&ok);
  if (!ok || item.userType() == QMetaType::Bool) return false;
  AValue = value * gain + offset;
  return true;
}

double GetValueAtBaseIndex(const TKXDataPtr& AData, int64_t ABaseIndex, const TKXDataPtr& ASubBase, double ADefault) {
  double value = 0;
  return TryGetValueAtBaseIndex(AData, ABaseIndex, value, ASubBase) ? value : ADefault;
}

int64_t LinearValueToIndex(const ComPtr<IKXDataLinear>& ALinear, double AValue, bool AAbsolute) {
  if (AAbsolute) AValue -= double(ALinear->GetTimeStamp()) / 1e9;
  // A quotient without a 64-bit index (NaN, a zero step, a value far off the axis) raises as
  // the trapping conversion would.
  return CheckedInt64(std::floor((AValue - ALinear->GetStart()) / ALinear->GetDelta()));
}

TKXDataPtr CropDataToBaseRange(const TKXDataPtr& AData, int64_t ABaseIndex, int64_t ACount, bool AMarkParts,
                               uint8_t ABaseMode, const TKXDataPtr& ASubBase) {
  TKXDataPtr none;
  TKXDataPtr result = AData;
  if (ABaseIndex >= GetLeafBaseLow(AData, ASubBase))
    result =
        CropNestedAtPath(AData, GetIndexPath(AData, ABaseIndex, ASubBase, false), none, false, AMarkParts, ABaseMode);
  if (ACount <= 0)
    return CropData(GetLeafData(result, true, false, false), ABaseIndex, 0, 1, kExtendToNeighbour, kExtendToNeighbour);
  if (ACount == std::numeric_limits<int64_t>::max()) return result;
  const int64_t last = ABaseIndex + ACount - 1;
  if (last < GetLeafBaseHigh(result, ASubBase))
    result = CropNestedAtPath(result, GetIndexPath(result, last, ASubBase, true), none, true, AMarkParts, ABaseMode);
  return result;
}

TKXDataPtr CropDataToBaseFromTo(const TKXDataPtr& AData, int64_t ABaseFrom, int64_t ABaseTo, bool AMarkParts,
                                uint8_t ABaseMode, const TKXDataPtr& ASubBase) {
  return CropDataToBaseRange(AData, ABaseFrom, ABaseTo - ABaseFrom + 1, AMarkParts, ABaseMode, ASubBase);
}

TKXDataPtr CropDataToBaseValues(const TKXDataPtr& AData, double AFrom, double ATo, bool AAbsolute, uint8_t ABaseMode) {
  const TKXDataPtr base = GetLeafLinearBase(AData);
  const auto linear = QueryAs<IKXDataLinear>(base);
  return CropDataToBaseFromTo(AData, LinearValueToIndex(linear, AFrom, AAbsolute),
                              LinearValueToIndex(linear, ATo, AAbsolute), false, ABaseMode, base);
}

namespace {

TKXDataPtr CropPiece(const TKXDataPtr& AData, int64_t AFrom, int64_t ATo) {
  return CropDataFromTo(AData, AFrom, ATo, 1, kExtendToNeighbour, kExtendToNeighbour);
}

int64_t LowOf(const TKXDataPtr& AData) { return GetDataWithArray(AData)->GetArray()->GetLow(); }
int64_t HighOf(const TKXDataPtr& AData) { return GetDataWithArray(AData)->GetArray()->GetHigh(); }

TKXDataPtr CropAtOneLevel(const TKXDataPtr& AData, int64_t AAt, TKXDataPtr& ABuffer, bool AKeepHead, bool AMarkParts,
                          uint8_t ABaseMode) {
  TKXDataPtr result =
      AKeepHead ? CropDataFromTo(AData, LowOf(AData), AAt, ABaseMode, kExtendToNeighbour, kExtendToNeighbour)
                : CropDataFromTo(AData, AAt, HighOf(AData), ABaseMode, kExtendToNeighbour, kExtendToNeighbour);
  if (!AKeepHead && ABuffer)
    ABuffer = CropDataFromTo(ABuffer, AAt, HighOf(ABuffer), ABaseMode, kExtendToNeighbour, kExtendToNeighbour);
  return AMarkParts ? ChangeDataFlags(result, kDataContinuation, kDataFinal, false) : result;
}

int64_t LengthOf(const TKXDataPtr& AData) {
  const ComPtr<IArrayNew> array = AData ? AData->GetArray() : nullptr;
  return array ? ArrayCount(array.get()) : -1;
}

// While a kept piece is nested data with exactly one element it stands for that element.
TKXDataPtr Unwrap(TKXDataPtr piece) {
  while (IsNestedData(piece) && LengthOf(piece) == 1) piece = PlainElement(piece, piece->GetArray()->GetLow(), true);
  return piece;
}

TKXDataPtr NestedOf(const std::vector<TKXDataPtr>& items, size_t used) {
  const auto nested = NewData<TKXCustomData>();
  ComPtr<IArrayNew> array = CreateNestedArray(items, 0);
  if (used < items.size()) array = array->SliceFromTo(0, int64_t(used) - 1);
  nested->SetArray(array);
  return nested;
}

}  // namespace

TKXDataPtr CropNestedAtPath(const TKXDataPtr& AData, const TIndexPath& APath, TKXDataPtr& ABuffer, bool AKeepHead,
                            bool AMarkParts, uint8_t ABaseMode) {
  if (AKeepHead) ABuffer.reset();
  try {
    const size_t n = APath.size();
    if (n == 0) {
      ABuffer.reset();
      return {};
    }
    if (n == 1) return CropAtOneLevel(AData, APath[0], ABuffer, AKeepHead, AMarkParts, ABaseMode);
    ComPtr<IKXDataScaled> scaled;
    const TKXDataPtr plain = GetPlainDataWithArray(AData, scaled);
    const ComPtr<IArrayNew> array = plain->GetArray();
    const ComPtr<IArrayNew> bufferArray = ABuffer ? GetDataWithArray(ABuffer)->GetArray() : nullptr;
    const int64_t low = array->GetLow();
    const int64_t k = AKeepHead ? APath[0] - low : array->GetHigh() - APath[0];
    const size_t size = CheckedCount(int64_t(n - 1) + k);
    std::vector<TKXDataPtr> items(size);
    std::vector<TKXDataPtr> bufs(size);
    for (int64_t j = 0; j < k; ++j) {
      if (AKeepHead) {
        items[size_t(j)] = GetNestedElement(array.get(), low + j);
      } else {
        const size_t at = size - size_t(k) + size_t(j);
        items[at] = GetNestedElement(array.get(), APath[0] + 1 + j);
        if (bufferArray) bufs[at] = GetNestedElement(bufferArray.get(), APath[0] + 1 + j);
      }
    }
    TKXDataPtr cur = GetNestedElement(array.get(), APath[0]);
    for (size_t j = 1; j + 1 < n; ++j) {
      if (AKeepHead)
        items[size_t(k) + j - 1] = CropPiece(cur, LowOf(cur), APath[j] - 1);
      else
        items[n - 1 - j] = CropPiece(cur, APath[j] + 1, HighOf(cur));
      cur = GetNestedElement(GetDataWithArray(cur)->GetArray().get(), APath[j]);
    }
    if (AKeepHead)
      items[size - 1] = CropPiece(cur, LowOf(cur), APath[n - 1]);
    else
      items[0] = CropPiece(cur, APath[n - 1], HighOf(cur));
    if (bufferArray && !AKeepHead)
      if (const TKXDataPtr element = GetNestedElement(bufferArray.get(), APath[0]))
        bufs[n - 2] = CropPiece(element, APath[1] + (n > 2 ? 1 : 0), HighOf(element));
    int64_t marked = -1;
    if (AMarkParts) {
      marked = AKeepHead ? int64_t(size) - 1 : 0;
      items[size_t(marked)] = AKeepHead ? SetDataFlags(items[size_t(marked)], kDataFinal)
                                        : ClearDataFlags(items[size_t(marked)], kDataContinuation);
    }
    size_t used = 0;
    for (size_t i = 0; i < size; ++i) {
      const bool isMarked = int64_t(i) == marked;
      if (!isMarked && LengthOf(items[i]) < 1) continue;
      items[used] = items[i];
      bufs[used] = bufs[i];
      if (!isMarked && LengthOf(items[used]) == 1 && !bufs[used]) items[used] = Unwrap(items[used]);
      ++used;
    }
    TKXDataPtr result;
    if (used == 1 && !IsNestedData(items[0])) {
      result = items[0];
      if (ABuffer) ABuffer = bufs[0];
    } else {
      result = NestedOf(items, used);
      if (ABuffer) ABuffer = NestedOf(bufs, used);
    }
    const TKXDataPtr first = GetLeafData(result, true, true, false);
    const TKXDataPtr last = GetLeafData(result, false, true, false);
    const uint32_t f = (first ? first->GetFlags() & kDataContinuation : 0) | (last ? last->GetFlags() & kDataFinal : 0);
    result = SetDataFlagsMasked(result, kDataContinuation | kDataFinal, f, false);
    return ScaleDataAs(result, scaled);
  } catch (const EKXDInvalidData&) {
    ABuffer.reset();
    return {};
  }
}
