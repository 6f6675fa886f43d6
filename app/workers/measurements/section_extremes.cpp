/*
 * Searches the pieces of a section for a raw extreme, converts it to physical units and keeps the
 * best so far in a cache that a later call can continue. CalcSectionExtreme drives the iterator,
 * while PieceRawExtreme picks the way to read each piece: the memo, a direct sample search or the
 * data set behind it. The memo is kept per thread, so that a top-top, which walks its section
 * twice, can reuse the first walk's searches.
 */
#include "workers/measurements/section_extremes.h"

#include "arrays/array_min_max.h"

#include <map>
#include <tuple>

namespace {

// The pieces searched while a memo lives, by buffer, element type, start and length.
using TPieceKey = std::tuple<const void*, TKXVarType, int32_t, int32_t>;
struct TPieceExtremes {
  double low, high;
};
// The key holds a buffer's address, not its contents, so an entry is right only while the samples
// stay unchanged and the buffer is not reused.
std::map<TPieceKey, TPieceExtremes>& MemoPieces() {
  thread_local std::map<TPieceKey, TPieceExtremes> pieces;
  return pieces;
}
thread_local TPieceExtremesMemo* gActiveMemo = nullptr;

// Both raw extremes of a sample piece in one search: the library finds the two together, so each
// is the one it gives when asked alone. Unsigned 64-bit samples are covered here as well.
TPieceExtremes SearchPieceExtremes(TKXVarType type, const void* data, int32_t length, int32_t start) {
  TPieceExtremes found{0, 0};
  // The start is widened to 64 bits before the multiplication, as the byte offset can pass the
  // 32-bit range.
  RawSamplesMinMaxFloat(type, static_cast<const char*>(data) + int64_t(start) * VarTypeSize(type), length, found.low,
                        found.high);
  return found;
}

template <bool kMax>
double MemoizedPieceExtreme(TDataInSectionIterator& it) {
  const TPieceKey key{it.Data(), it.ElementType(), it.DataStart(), it.DataLength()};
  auto& pieces = MemoPieces();
  auto found = pieces.find(key);
  if (found == pieces.end())
    found =
        pieces.emplace(key, SearchPieceExtremes(it.ElementType(), it.Data(), it.DataLength(), it.DataStart())).first;
  return kMax ? found->second.high : found->second.low;
}

template <bool kMax>
double NumericRangeExtreme(IKXDataNumeric* AData, int64_t ALow, int64_t AHigh) {
  if (AHigh < ALow) return 0;
  // The first value starts the search, and since comparisons with NaN are false, a NaN here stays
  // to the end.
  double value = AData->GetValue(ALow);
  for (int64_t i = ALow + 1; i <= AHigh; ++i) {
    const double x = AData->GetValue(i);
    if (kMax ? value < x : value > x) value = x;
  }
  return value;
}

template <bool kMax>
double UInt64Extreme(const void* AData, int32_t ACount, int32_t AStart) {
  uint64_t lo = 0, hi = 0;
  SamplesMinMax(static_cast<const uint64_t*>(AData) + AStart, ACount, lo, hi);
  return double(kMax ? hi : lo);
}

template <bool kMax>
double PieceRawExtreme(TDataInSectionIterator& it) {
  if (it.Data()) {
    if (gActiveMemo && it.DataLength() > 0) return MemoizedPieceExtreme<kMax>(it);
    // The library's search covers unsigned 64-bit samples too, which the generic form leaves out.
    if (it.ElementType() == vtUInt64) return UInt64Extreme<kMax>(it.Data(), it.DataLength(), it.DataStart());
    return kMax ? RawSamplesMax(it.ElementType(), it.Data(), it.DataLength(), it.DataStart())
                : RawSamplesMin(it.ElementType(), it.Data(), it.DataLength(), it.DataStart());
  }
  TKXDataPtr data = it.GetKXData();
  // Reads beneath the scaling because CalcSectionExtreme applies gain and offset itself; values of
  // the scaled view would get them twice.
  if (const auto scaled = QueryAs<IKXDataScaled>(data)) data = scaled->GetPlainData();
  const int64_t begin = it.KXDataOverlapBegin(), end = it.KXDataOverlapEnd();
  if (const auto linear = QueryAs<IKXDataLinear>(data)) {
    // A linear axis only rises or only falls, so its extremes lie at the two ends.
    const double b = linear->GetValue(begin), e = linear->GetValue(end);
    return kMax ? (b > e ? b : e) : (e > b ? b : e);
  }
  if (const auto numeric = QueryAs<IKXDataNumeric>(data)) return NumericRangeExtreme<kMax>(numeric.get(), begin, end);
  return 0;
}

template <bool kMax>
bool CalcSectionExtreme(TDataInSectionIterator& it, TCacheMinMax& ACache, double& AValue) {
  const TSection64& section = it.Section();
  // The cached section must lie inside the new one: a cache for 100..149 is continued by 100..299
  // but dropped for 150..199, which begins after it.
  if (ACache.Section.nEnd > section.nEnd || ACache.Section.nBegin < section.nBegin) ACache.bValid = false;
  it.Rewind();
  while (it.Next()) {
    // A zero, negative or NaN gain turns the raw order around.
    const bool keepOrder = it.Gain() > 0;
    // For a maximum with gain -2, raw samples 1 to 5 become -2 to -10, so the raw minimum 1 gives
    // the largest value, -2.
    const double raw = keepOrder == kMax ? PieceRawExtreme<true>(it) : PieceRawExtreme<false>(it);
    const double v = raw * it.Gain() + it.Offset();
    if (it.FirstData() || !ACache.bValid || (kMax ? v > ACache.dValue : v < ACache.dValue)) {
      ACache.dValue = v;
      ACache.bValid = true;
    }
  }
  // Reached when no piece was found and no earlier call left a value to continue.
  if (!ACache.bValid) {
    AValue = 0;
    return false;
  }
  ACache.Section = section;
  AValue = ACache.dValue;
  return true;
}

}  // namespace

TPieceExtremesMemo::TPieceExtremesMemo() : FOuter(gActiveMemo) { gActiveMemo = this; }

TPieceExtremesMemo::~TPieceExtremesMemo() {
  gActiveMemo = FOuter;
  // Memos can nest: only the outermost clears the pieces, so it keeps what the inner ones found.
  if (!gActiveMemo) MemoPieces().clear();
}

double PieceRawMin(TDataInSectionIterator& ADataIterator) { return PieceRawExtreme<false>(ADataIterator); }
double PieceRawMax(TDataInSectionIterator& ADataIterator) { return PieceRawExtreme<true>(ADataIterator); }

double NumericRangeMin(IKXDataNumeric* AData, int64_t ALow, int64_t AHigh) {
  return NumericRangeExtreme<false>(AData, ALow, AHigh);
}
double NumericRangeMax(IKXDataNumeric* AData, int64_t ALow, int64_t AHigh) {
  return NumericRangeExtreme<true>(AData, ALow, AHigh);
}

bool CalcSectionMin(TDataInSectionIterator& ADataIterator, TCacheMinMax& ACache, double& AValue) {
  return CalcSectionExtreme<false>(ADataIterator, ACache, AValue);
}

bool CalcSectionMax(TDataInSectionIterator& ADataIterator, TCacheMinMax& ACache, double& AValue) {
  return CalcSectionExtreme<true>(ADataIterator, ACache, AValue);
}

bool CalcSectionTopTop(TDataInSectionIterator& ADataIterator, TCacheTopTop& ACache, double& AValue) {
  const TPieceExtremesMemo bothExtremesInOneSearch;
  double high = 0, low = 0;
  // Both extremes are computed before the results are combined; a short-circuit could leave one
  // cache behind the other.
  const bool hasHigh = CalcSectionMax(ADataIterator, ACache.CacheMax, high);
  const bool hasLow = CalcSectionMin(ADataIterator, ACache.CacheMin, low);
  AValue = hasHigh && hasLow ? high - low : 0;
  return hasHigh && hasLow;
}
