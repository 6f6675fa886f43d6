/*
 * Turns samples into a histogram, picks two of its bins as the signal's levels and converts these
 * back to sample values. GetDataRanges and GetDataLevels reach HistogramLevels through
 * ArrayLevels, which holds the array's data pointer meanwhile; there CountSamples fills the bins
 * and FindLevelBins chooses the pair. Failure at any stage leaves the levels at (NaN, NaN), which
 * callers have to test for. The rounding functions at the end are independent of the histogram and
 * work on bounds alone.
 */
#include "workers/bridges/value_range.h"

#include "workers/bridges/value_range_bins.h"
#include "workers/bridges/value_range_codes.h"

#include "core/objects/numeric_helpers.h"
#include "libkorvex-m.h"
#include "workers/double_values.h"

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace {

constexpr TBounds kNoRange{kNaN, kNaN};

// Bin indices, both inclusive, with first the lower level.
struct TBinPair {
  int64_t first;
  int64_t last;
};

// Integer samples are counted over the full scale rounded to whole codes; a scale that the
// element type cannot represent has no such codes, so it gives no histogram at all.
template <class T>
std::optional<uint64_t> CountIntegers(const void* pData, int64_t ACount, const TBounds& ARange,
                                      std::vector<uint64_t>& ABins) {
  const double low = std::nearbyint(ARange.rLow);
  const double high = std::nearbyint(ARange.rHigh);
  constexpr double lowest = std::numeric_limits<T>::lowest();
  constexpr double highest = std::numeric_limits<T>::max();
  // Has to come before the casts below, since converting a double outside T's range is undefined.
  // For UInt8, a scale of -0.4 to 255.3 rounds to 0 to 255 and passes, while one up to 256 is
  // refused.
  if (low < lowest || low > highest || high < lowest || high > highest) return std::nullopt;
  return HistogramOfCodes(static_cast<const T*>(pData), uint64_t(ACount), static_cast<T>(low), static_cast<T>(high),
                          ABins.data(), ABins.size());
}

std::optional<uint64_t> CountSamples(TKXVarType AElementType, const void* pData, int64_t ACount, const TBounds& ARange,
                                     std::vector<uint64_t>& ABins) {
  switch (AElementType) {
    case vtInt16: return CountIntegers<int16_t>(pData, ACount, ARange, ABins);
    case vtUInt8: return CountIntegers<uint8_t>(pData, ACount, ARange, ABins);
    case vtUInt16: return CountIntegers<uint16_t>(pData, ACount, ARange, ABins);
    case vtFloat32:
      return korvex_m_histogram_lin_1d_f32u64(static_cast<const float*>(pData), uint64_t(ACount), float(ARange.rLow),
                                              float(ARange.rHigh), ABins.data(), ABins.size(), nullptr, nullptr);
    case vtFloat64: {
      TFloat64Histogram histogram(ARange, int32_t(ABins.size()));
      histogram.Count(static_cast<const double*>(pData), ACount);
      // Replaces the caller's vector by one of the same size, so bin indices stay valid for it.
      ABins = histogram.Bins();
      return histogram.Total();
    }
    default: return std::nullopt;
  }
}

struct TPeak {
  int64_t bin;
  uint64_t count;
};

// A peak is strictly higher than both neighbours, so the outermost bins and flat tops never count.
// Fewer than two peaks give no pair.
std::optional<TBinPair> TwoPeaks(const std::vector<uint64_t>& ABins) {
  std::vector<TPeak> kept;  // the three highest peaks, highest first
  // Written as i + 1 < size because size - 1 would wrap around for an empty vector.
  for (size_t i = 1; i + 1 < ABins.size(); ++i) {
    const uint64_t c = ABins[i];
    if (c <= ABins[i - 1] || c <= ABins[i + 1]) continue;
    size_t at = 0;
    while (at < kept.size() && c <= kept[at].count) ++at;  // equal counts keep the earlier peak
    if (at < 3) {
      kept.insert(kept.begin() + at, TPeak{int64_t(i), c});
      if (kept.size() > 3) kept.pop_back();
    }
  }
  if (kept.size() < 2) return std::nullopt;
  TBinPair pair{kept[0].bin, kept[1].bin};
  // With the highest peak at bin 50 and the others at 10 and 90, the pair becomes 10 and 90; with
  // the highest at 10, the two highest are kept.
  if (kept.size() == 3) {
    const int64_t a = kept[0].bin, b = kept[1].bin, c = kept[2].bin;
    // A most frequent middle level says the outer two are the signal's levels.
    if ((b < a && a < c) || (c < a && a < b)) pair = {b, c};
  }
  if (pair.first > pair.last) std::swap(pair.first, pair.last);
  return pair;
}

// Walks inwards from both ends until each side has gathered a tenth of the samples. Bins of 5, 20,
// 50, 20, 5 give q = 10 and the pair 1 and 3. Neither walk checks for the end of the bins, so
// their sum must reach q.
TBinPair Percentiles(const std::vector<uint64_t>& ABins, uint64_t ATotal) {
  const uint64_t q = ATotal / 10;
  TBinPair pair{-1, int64_t(ABins.size())};
  for (uint64_t sum = 0; sum < q;) sum += ABins[size_t(++pair.first)];
  for (uint64_t sum = 0; sum < q;) sum += ABins[size_t(--pair.last)];
  return pair;
}

std::optional<TBinPair> FindLevelBins(const std::vector<uint64_t>& ABins, uint64_t ATotal, int32_t AMethod) {
  switch (AMethod) {
    case kLevelsTwoPeaks: return TwoPeaks(ABins);
    case kLevelsPercentiles: return Percentiles(ABins, ATotal);
    case kLevelsWider: {
      const TBinPair tails = Percentiles(ABins, ATotal);
      const auto peaks = TwoPeaks(ABins);
      // On equal spans the peaks win; without peaks the tails stand in.
      if (!peaks || tails.last - tails.first > peaks->last - peaks->first) return tails;
      return peaks;
    }
    default: return std::nullopt;
  }
}

}  // namespace

void HistogramLevels(TKXVarType AElementType, const void* pData, int64_t ACount, const TBounds& AFullRange,
                     TBounds& ALevels, int32_t AMethod, int32_t ABinCount, bool* ARestsLow) {
  // Set before any check so that every early return reports no levels; ALevels must therefore not
  // be the same object as AFullRange.
  ALevels = kNoRange;
  if (!pData || ACount <= 0 || ABinCount <= 0 || !IsValidBounds(AFullRange)) return;
  std::vector<uint64_t> bins(size_t(ABinCount), 0);
  const auto total = CountSamples(AElementType, pData, ACount, AFullRange, bins);
  if (!total || *total == 0) return;
  const auto pair = FindLevelBins(bins, *total, AMethod);
  if (!pair) return;
  const double width = (AFullRange.rHigh - AFullRange.rLow) / ABinCount;
  // The levels are the outer edges of the two bins, hence last + 1. Over 0 to 10 with 100 bins,
  // the pair 20 and 70 gives 2.0 and 7.1.
  ALevels = {AFullRange.rLow + double(pair->first) * width, AFullRange.rLow + double(pair->last + 1) * width};
  if (ARestsLow) *ARestsLow = bins[size_t(pair->first)] >= bins[size_t(pair->last)];
}

TBounds GetRangedBounds(const TKXDataPtr& AData) {
  if (auto ranged = QueryAs<IKXDataRanged>(AData)) return {ranged->GetMin(), ranged->GetMax()};
  return kNoRange;
}

namespace {

// Leaves ALevels untouched when there is no array, so callers set it beforehand.
void ArrayLevels(const TKXDataPtr& AData, const TBounds& AFullRange, TBounds& ALevels, int32_t AMethod,
                 int32_t ABinCount, bool* ARestsLow = nullptr) {
  ComPtr<IArrayNew> array = AData ? AData->GetArray() : nullptr;
  if (!array) return;
  const void* samples = array->GetDataPointer();
  // Declared after array and so destroyed before it: the data pointer is given back while the
  // array is still held.
  struct TRelease {
    IArrayNew* a;
    ~TRelease() { a->ReleaseDataPointer(); }
  } release{array.get()};
  HistogramLevels(array->GetElementType(), samples, array->GetLength(), AFullRange, ALevels, AMethod, ABinCount,
                  ARestsLow);
}

}  // namespace

void GetDataRanges(const TKXDataPtr& AData, TBounds& AFullRange, TBounds& ALevels, int32_t AMethod, int32_t ABinCount) {
  ALevels = kNoRange;
  if (auto scaled = QueryAs<IKXDataScaled>(AData)) {
    // Recursion handles nested scalings, the innermost applied first. Ranges not found stay NaN
    // through the arithmetic.
    GetDataRanges(scaled->GetPlainData(), AFullRange, ALevels, AMethod, ABinCount);
    const double gain = scaled->GetGain(), offset = scaled->GetOffset();
    for (double* v : {&AFullRange.rLow, &AFullRange.rHigh, &ALevels.rLow, &ALevels.rHigh}) *v = *v * gain + offset;
    return;
  }
  AFullRange = GetRangedBounds(AData);
  if (IsValidBounds(AFullRange)) ArrayLevels(AData, AFullRange, ALevels, AMethod, ABinCount);
}

void GetDataLevels(const TKXDataPtr& AData, const TBounds& AFullRange, TBounds& ALevels, int32_t AMethod,
                   int32_t ABinCount, bool* ARestsLow) {
  ALevels = kNoRange;
  ArrayLevels(AData, AFullRange, ALevels, AMethod, ABinCount, ARestsLow);
}

namespace {

// The rounding step: ADigits significant digits of ARange's span. Returned as a power of ten so
// that callers divide by 10^n for negative powers, which keeps decimal results exact.
std::optional<int32_t> StepExponent(const TBounds& ARange, int32_t ADigits) {
  const double span = ARange.rHigh - ARange.rLow;
  // The negated comparison also catches a NaN span.
  if (!(span > 0) || !std::isfinite(span)) return std::nullopt;
  // A span of 5 with 2 digits gives 1 - 2 = -1, a step of 0.1; a span of 200 gives 3 - 2 = 1, a
  // step of 10.
  return int32_t(std::ceil(std::log10(span))) - ADigits;
}

double RoundToStep(double x, int32_t AExponent) {
  if (AExponent < 0) {
    const double inverse = std::pow(10.0, -AExponent);
    // 3 / 10 is the double nearest to 0.3, whereas 3 * 0.1 is slightly above it.
    return std::nearbyint(x * inverse) / inverse;
  }
  const double step = std::pow(10.0, AExponent);
  return std::nearbyint(x / step) * step;
}

}  // namespace

// ARange1 sets only the step. With ARange1 0 to 5, ARange2 1 to 3.27, a fraction of 0.5 and 2
// digits, 2.135 becomes 2.1.
double RoundInRange(const TBounds& ARange1, const TBounds& ARange2, double AFraction, int32_t ADigits) {
  const auto exponent = StepExponent(ARange1, ADigits);
  if (!exponent) return kNaN;
  return RoundToStep(ARange2.rLow + AFraction * (ARange2.rHigh - ARange2.rLow), *exponent);
}

// A result below half a step rounds to 0: with a step of 0.1, 0.04 does.
double RoundRangeFraction(const TBounds& ARange1, const TBounds& ARange2, double AFraction, int32_t ADigits) {
  const auto exponent = StepExponent(ARange1, ADigits);
  if (!exponent) return kNaN;
  return RoundToStep((ARange2.rHigh - ARange2.rLow) * AFraction, *exponent);
}
