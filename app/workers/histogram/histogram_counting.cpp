/*
 * Turns the element types known at run time into typed loops that count samples into bins, sum and
 * copy count rows, and find the finite extent of samples. Each public function switches on the
 * type of its source, and the counting and copying ones switch again on the count type in
 * CountInto or CopyFrom before the loop starts. The functions keep no state and work on memory of
 * the caller, who must give rows that are long enough and count types that are wide enough.
 */
#include "workers/histogram/histogram_counting.h"

#include "arrays/array_min_max.h"
#include "arrays/data_exceptions.h"

#include <cmath>

namespace {

// counts[0] is bin First, and a sample falls into bin floor(sample * Scale + Shift). Int64 samples
// beyond 2^53 are rounded by the conversion to double.
template <class TIn, class TCount>
void CountTyped(const TIn* samples, int64_t n, TCount* counts, const THistogramBinning& b) {
  const double first = b.First, last = b.Last;
  for (int64_t i = 0; i < n; ++i) {
    const double x = double(samples[i]) * b.Scale + b.Shift;
    if constexpr (std::is_floating_point_v<TIn>) {
      // NaN fails both range comparisons below, so without this test it would reach the index
      // conversion.
      if (!std::isfinite(x)) continue;
    }
    // Bin indices stay in double until they are known to lie in the row.
    double bin = std::floor(x);
    // A sample up to a thousandth of a bin outside the row is pulled into the end bin. With First
    // 0, x = -0.0009 floors to -1, but x + 0.001 floors to 0 and counts.
    if (bin < first) {
      bin = std::floor(x + 0.001);
      if (bin < first) continue;
    } else if (bin > last) {
      // This also takes in a sample exactly on the upper end: with Last 3, x = 4.0 floors to 4,
      // and 3.999 floors to 3.
      bin = std::floor(x - 0.001);
      if (bin > last) continue;
    }
    // Nothing guards against wrapping here, so TCount must hold the largest count a bin can reach.
    ++counts[int64_t(bin) - b.First];
  }
}

template <class TIn>
void CountInto(const TIn* samples, int64_t n, TKXVarType countType, void* counts, const THistogramBinning& b) {
  switch (countType) {
    case vtUInt8: return CountTyped(samples, n, static_cast<uint8_t*>(counts), b);
    case vtUInt16: return CountTyped(samples, n, static_cast<uint16_t*>(counts), b);
    case vtUInt32: return CountTyped(samples, n, static_cast<uint32_t*>(counts), b);
    // Count types other than the three above are handled as Int64 without a check, here and in the
    // switches below.
    default: return CountTyped(samples, n, static_cast<int64_t*>(counts), b);
  }
}

template <class TCount>
int64_t SumTyped(const TCount* counts, int64_t n) {
  int64_t sum = 0;
  for (int64_t i = 0; i < n; ++i) sum += int64_t(counts[i]);
  return sum;
}

template <class TSource, class TDest>
void CopyTyped(const TSource* source, TDest* dest, int64_t n) {
  // The cast cuts off high bits, so a narrower destination keeps its counts only if they fit.
  for (int64_t i = 0; i < n; ++i) dest[i] = TDest(source[i]);
}

template <class TSource>
void CopyFrom(const TSource* source, TKXVarType destType, void* dest, int64_t n) {
  switch (destType) {
    case vtUInt8: return CopyTyped(source, static_cast<uint8_t*>(dest), n);
    case vtUInt16: return CopyTyped(source, static_cast<uint16_t*>(dest), n);
    case vtUInt32: return CopyTyped(source, static_cast<uint32_t*>(dest), n);
    default: return CopyTyped(source, static_cast<int64_t*>(dest), n);
  }
}

// Leaves lo and hi untouched when no sample is finite; the first finite one sets both.
template <class T>
bool FiniteMinMaxTyped(const T* samples, int64_t n, double& lo, double& hi) {
  bool any = false;
  for (int64_t i = 0; i < n; ++i) {
    const double v = samples[i];
    if (!std::isfinite(v)) continue;
    if (!any || v < lo) lo = v;
    if (!any || v > hi) hi = v;
    any = true;
  }
  return any;
}

}  // namespace

void CountHistogramSamples(TKXVarType AInputType, const void* AData, int64_t ACount, TKXVarType ACountType,
                           void* ACounts, const THistogramBinning& ABinning) {
  switch (AInputType) {
    case vtInt8: return CountInto(static_cast<const int8_t*>(AData), ACount, ACountType, ACounts, ABinning);
    case vtInt16: return CountInto(static_cast<const int16_t*>(AData), ACount, ACountType, ACounts, ABinning);
    case vtInt32: return CountInto(static_cast<const int32_t*>(AData), ACount, ACountType, ACounts, ABinning);
    case vtInt64: return CountInto(static_cast<const int64_t*>(AData), ACount, ACountType, ACounts, ABinning);
    case vtUInt8: return CountInto(static_cast<const uint8_t*>(AData), ACount, ACountType, ACounts, ABinning);
    case vtUInt16: return CountInto(static_cast<const uint16_t*>(AData), ACount, ACountType, ACounts, ABinning);
    case vtUInt32: return CountInto(static_cast<const uint32_t*>(AData), ACount, ACountType, ACounts, ABinning);
    case vtFloat32: return CountInto(static_cast<const float*>(AData), ACount, ACountType, ACounts, ABinning);
    case vtFloat64: return CountInto(static_cast<const double*>(AData), ACount, ACountType, ACounts, ABinning);
    // UInt64 and the boolean types end here.
    default: throw EKXDUnsupportedInputDataType(AInputType, nullptr);
  }
}

int64_t SumHistogramCounts(TKXVarType ACountType, const void* ACounts, int64_t ACount) {
  switch (ACountType) {
    case vtUInt8: return SumTyped(static_cast<const uint8_t*>(ACounts), ACount);
    case vtUInt16: return SumTyped(static_cast<const uint16_t*>(ACounts), ACount);
    case vtUInt32: return SumTyped(static_cast<const uint32_t*>(ACounts), ACount);
    default: return SumTyped(static_cast<const int64_t*>(ACounts), ACount);
  }
}

void CopyHistogramCounts(TKXVarType ASourceType, const void* ASource, TKXVarType ADestType, void* ADest,
                         int64_t ACount) {
  switch (ASourceType) {
    case vtUInt8: return CopyFrom(static_cast<const uint8_t*>(ASource), ADestType, ADest, ACount);
    case vtUInt16: return CopyFrom(static_cast<const uint16_t*>(ASource), ADestType, ADest, ACount);
    case vtUInt32: return CopyFrom(static_cast<const uint32_t*>(ASource), ADestType, ADest, ACount);
    default: return CopyFrom(static_cast<const int64_t*>(ASource), ADestType, ADest, ACount);
  }
}

bool FiniteSamplesMinMax(TKXVarType AType, const void* AData, int64_t ACount, double& AMin, double& AMax) {
  if (ACount <= 0) return false;
  if (AType == vtFloat32) return FiniteMinMaxTyped(static_cast<const float*>(AData), ACount, AMin, AMax);
  if (AType == vtFloat64) return FiniteMinMaxTyped(static_cast<const double*>(AData), ACount, AMin, AMax);
  // Integer samples are finite by nature, so one sample is enough for a result.
  RawSamplesMinMaxFloat(AType, AData, ACount, AMin, AMax);
  return true;
}
