/*
 * Finds the buffered samples that belong to a section and hands them out piece by piece, one input
 * block at a time. Access turns each queued input into a TKXArrayInfo with raw pointer, scaling
 * and index limits; SetSection picks the first and last input by binary search, and Next clips
 * each input between them to the section. The queue and sub-base have to be set before Access, and
 * Access has to run before SetSection. The searches rely on inputs queued in ascending sub-base
 * order.
 */
#include "workers/sections/data_in_section_iterator.h"

#include "data/data_queries.h"
#include "data/base_index.h"
#include "data/nested_crop.h"
#include "workers/sections/empty_sections.h"

#include <algorithm>

namespace {

// The accessor is stored along with the raw pointer it supplied, so it stays referenced for as
// long as the pointer is kept.
void TakeArray(const ComPtr<IArrayNew>& array, ComPtr<IArrayNewAccessor>& accessor, void*& data, TKXVarType& type,
               int64_t& low, int64_t& high) {
  accessor = array->GetAccessor();
  data = accessor->GetDataPointer();
  type = array->GetElementType();
  low = array->GetLow();
  high = array->GetHigh();
}

// Up to two levels of scaling are folded into one gain and offset, so that a value is raw * Gain +
// Offset.
TKXArrayInfo MakeArrayInfo(const TKXDataPtr& AInput, const TKXDataPtr& ASubBase) {
  TKXArrayInfo info;
  TKXDataPtr data = AInput;
  info.Gain = 1;
  info.Offset = 0;
  if (const auto scaled = QueryAs<IKXDataScaled>(data)) {
    info.Gain = scaled->GetGain();
    info.Offset = scaled->GetOffset();
    data = scaled->GetPlainData();
  }
  info.KXData = data;
  TKXDataPtr plain;
  ComPtr<IKXDataScaled> plainScaling;
  if (data && TryGetPlainDataWithArray(data, plain, plainScaling)) {
    if (plainScaling) {
      // The offset goes first because it needs the outer gain before that is multiplied. Outer
      // gain 2, offset 1 and inner gain 3, offset 4 give 2 * (3r + 4) + 1, so the offset is 9 and
      // the gain 6.
      info.Offset += info.Gain * plainScaling->GetOffset();
      info.Gain *= plainScaling->GetGain();
    }
    TakeArray(plain->GetArray(), info.DataAccessor, info.Data, info.ElementType, info.Low, info.High);
  } else if (QueryAs<IKXDataNumeric>(data)) {
    // Numeric data without an array leaves Data null and supplies only its index range; Next later
    // reports such a piece with length 0.
    TSection64 range{0, -1};
    GetBaseRange(data, range, nullptr, false);
    info.ElementType = vtFloat64;
    info.Low = range.nBegin;
    info.High = range.nEnd;
  } else {
    throw EKXDUnsupportedData();
  }
  info.LowSubBase = GetBaseLow(data, ASubBase);
  info.HighSubBase = GetBaseHigh(data, ASubBase, false);
  TKXDataPtr base;
  if (TryGetDataWithArray(data->GetBase(), base) && !QueryAs<IKXDataLinear>(base)) {
    TakeArray(base->GetArray(), info.BaseAccessor, info.Base, info.BaseElementType, info.BaseLow, info.BaseHigh);
  } else {
    // Low above High marks the base as having no array, as for a linear base.
    info.BaseLow = 0;
    info.BaseHigh = -1;
  }
  return info;
}

}  // namespace

void TDataInSectionIterator::Access() {
  aDataInputs.clear();
  // An end of -1 tells FindFirstInput that there is no previous section to start from.
  FDataInputsSection = TSection32{0, -1};
  if (!FDataInputs) return;
  aDataInputs.reserve(size_t(FDataInputs->GetCount()));
  for (int32_t i = 0; i < FDataInputs->GetCount(); ++i)
    aDataInputs.push_back(MakeArrayInfo(FDataInputs->GetItems(i), FSubBase));
}

void TDataInSectionIterator::UnAccess() {
  aDataInputs.clear();
  // FCurrentInfo is a copy with its own accessor references, so clearing the list alone would keep
  // the last piece's arrays in access.
  FCurrentInfo = TKXArrayInfo{};
  FDataInputsSection = TSection32{0, -1};
}

// Looks for the first input whose HighSubBase reaches the section's begin. The list must not be
// empty, which SetSection checks beforehand.
bool TDataInSectionIterator::FindFirstInput(int32_t& AInput) const {
  const int32_t n = int32_t(aDataInputs.size());
  const int64_t begin = FSection.nBegin;
  const int32_t c = FDataInputsSection.nEnd;
  // Sections mostly come in ascending order: the previous section's last input is tried first.
  if (c < 0) {
    AInput = 0;
    if (aDataInputs[0].HighSubBase >= begin) return true;
  } else if (c < n && aDataInputs[c].HighSubBase >= begin && (c == 0 || aDataInputs[c - 1].HighSubBase < begin)) {
    AInput = c;
    return true;
  }
  int32_t lo = 0, hi = n - 1;
  // With high ends 9, 19, 29 and begin 12, the search narrows to input 1.
  while (lo < hi) {
    const int32_t mid = (lo + hi) / 2;
    if (aDataInputs[mid].HighSubBase < begin)
      lo = mid + 1;
    else
      hi = mid;
  }
  AInput = lo;
  // False means that the section begins after the last buffered sample.
  return aDataInputs[lo].HighSubBase >= begin;
}

// Looks for the last input whose LowSubBase is not above the section's end, starting with AFirst
// because a short section often lies within one input.
bool TDataInSectionIterator::FindLastInput(int32_t AFirst, int32_t& AInput) const {
  const int32_t n = int32_t(aDataInputs.size());
  const int64_t end = FSection.nEnd;
  if (end >= aDataInputs[AFirst].LowSubBase && (AFirst == n - 1 || end < aDataInputs[AFirst + 1].LowSubBase)) {
    AInput = AFirst;
    return true;
  }
  if (AFirst + 1 > n - 1) return false;
  int32_t lo = AFirst + 1, hi = n - 1;
  while (lo < hi) {
    // The midpoint is rounded up because the other branch sets lo = mid: with lo = 1 and hi = 2,
    // rounding down would pick 1 forever.
    const int32_t mid = (lo + hi + 1) / 2;
    if (end < aDataInputs[mid].LowSubBase)
      hi = mid - 1;
    else
      lo = mid;
  }
  AInput = hi;
  // False when the section ends before the input found begins, as when it lies wholly in a gap
  // between inputs.
  return end >= aDataInputs[hi].LowSubBase;
}

void TDataInSectionIterator::SetSection(const TSection64& ASection) {
  FSection = ASection;
  int32_t first = 0, last = 0;
  if (!aDataInputs.empty() && FindFirstInput(first) && FindLastInput(first, last)) {
    FDataInputsSection = TSection32{first, last};
    // The begin is an index into the first input and the end one into the last, so Next applies
    // each limit to that input alone.
    FDataSection.nBegin = BaseIndexToDataIndex(aDataInputs[first].KXData, FSection.nBegin, FSubBase, true);
    FDataSection.nEnd = BaseIndexToDataIndex(aDataInputs[last].KXData, FSection.nEnd, FSubBase, false);
  } else {
    FDataInputsSection = EmptySection32;
    FDataSection = EmptySection64;
  }
  Rewind();
}

void TDataInSectionIterator::Rewind() {
  // One before the first input, because Next increments before it reads.
  FCurrentIndex = FDataInputsSection.nBegin - 1;
  FPieceGiven = false;
}

bool TDataInSectionIterator::IsEmpty() const {
  return FDataInputsSection.nBegin > FDataInputsSection.nEnd || FDataSection.nBegin > FDataSection.nEnd;
}

bool TDataInSectionIterator::Next() {
  if (IsEmpty()) return false;
  // Inputs whose Low is above their High hold no samples and are skipped, but never beyond the
  // section's last input.
  do {
    if (FCurrentIndex >= FDataInputsSection.nEnd) return false;
    ++FCurrentIndex;
  } while (aDataInputs[FCurrentIndex].Low > aDataInputs[FCurrentIndex].High);
  FCurrentInfo = aDataInputs[FCurrentIndex];
  // An input without samples at the front of the section is passed over; the piece that
  // follows it still begins the section, or a stale running value would be continued.
  if (FCurrentIndex == FDataInputsSection.nBegin || !FPieceGiven) {
    FPieceGiven = true;
    FCurrentDataSection.nBegin = std::max(FCurrentInfo.Low, FDataSection.nBegin);
    // The test uses the oldest buffered input, not the current one. With data buffered from 100, a
    // section from 100 starts anew, while one from 90 has lost its first samples and must continue
    // a running value.
    FFirstData = aDataInputs[0].LowSubBase <= FSection.nBegin;
  } else {
    FCurrentDataSection.nBegin = FCurrentInfo.Low;
    FFirstData = false;
  }
  // Only the last input is cut at the section's end; earlier ones run to their own end.
  FCurrentDataSection.nEnd =
      FCurrentIndex == FDataInputsSection.nEnd ? std::min(FCurrentInfo.High, FDataSection.nEnd) : FCurrentInfo.High;
  if (FCurrentInfo.Data) {
    // The start counts from the array's first element: Low 100 and a piece 103 .. 107 give start 3
    // and length 5.
    FDataStart = int32_t(FCurrentDataSection.nBegin - FCurrentInfo.Low);
    FDataLength = int32_t(FCurrentDataSection.nEnd - FCurrentDataSection.nBegin + 1);
  } else {
    FDataStart = 0;
    FDataLength = 0;
  }
  FDataStartOffsetInSection = FCurrentDataSection.nBegin - FSection.nBegin;
  return true;
}

TKXDataPtr TDataInSectionIterator::GetKXData() const {
  // An index outside the queue, such as -1 before any piece of a section starting in input 0,
  // gives null.
  if (!FDataInputs || FCurrentIndex < 0 || FCurrentIndex >= FDataInputs->GetCount()) return nullptr;
  return FDataInputs->GetItems(FCurrentIndex);
}
