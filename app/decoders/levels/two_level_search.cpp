#include "decoders/levels/two_level_search.h"

#include "arrays/element_dispatch.h"
#include "data/array_services.h"
#include "data/data_queries.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>
#include <vector>

#if defined(__x86_64__)
#include <emmintrin.h>
#endif

namespace {

// The histogram spans the samples' extent: its two ends are the lowest and highest sample, and a
// bin is fine enough to measure noise of a tenth of a percent of the swing.
constexpr int32_t kBins = 1024;
// A level needs this many samples to measure its noise, unless they sit at one value.
constexpr uint64_t kFewestSamples = 32;
// Two levels must lie this many times the larger noise apart: noise alone, split in two, gives
// about three, and a bimodal line with noise of 5 % of its swing about twenty.
constexpr double kLeastSeparation = 6;
// The median absolute deviation of normal noise times this is its standard deviation.
constexpr double kDeviationPerMedianSpread = 1.4826;

template <class T>
bool Counted(T v) {
  if constexpr (std::is_floating_point_v<T>)
    return std::isfinite(v);
  else
    return true;
}

template <class T>
bool SampleExtent(const T* x, int64_t n, double& ALow, double& AHigh) {
  T lo = std::numeric_limits<T>::max(), hi = std::numeric_limits<T>::lowest();
  // A NaN never compares, so it is passed over without a branch, which keeps the loop vectorised.
  for (int64_t i = 0; i < n; ++i) {
    lo = x[i] < lo ? x[i] : lo;
    hi = x[i] > hi ? x[i] : hi;
  }
  if constexpr (std::is_floating_point_v<T>) {
    if (!std::isfinite(lo) || !std::isfinite(hi)) {
      // Infinite samples, or none but NaNs: the finite ones decide.
      lo = std::numeric_limits<T>::max(), hi = std::numeric_limits<T>::lowest();
      for (int64_t i = 0; i < n; ++i)
        if (Counted(x[i])) lo = std::min(lo, x[i]), hi = std::max(hi, x[i]);
    }
  }
  ALow = double(lo);
  AHigh = double(hi);
  return lo <= hi;
}

uint64_t SumOfBytes(const uint8_t* x, int64_t n) {
  uint64_t sum = 0;
  int64_t i = 0;
#if defined(__x86_64__)
  // Each step adds 16 bytes into two 64-bit lanes at once.
  const __m128i zero = _mm_setzero_si128();
  __m128i lanes = zero;
  for (; i + 16 <= n; i += 16)
    lanes = _mm_add_epi64(lanes, _mm_sad_epu8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(x + i)), zero));
  sum = uint64_t(_mm_cvtsi128_si64(lanes)) + uint64_t(_mm_cvtsi128_si64(_mm_unpackhi_epi64(lanes, lanes)));
#endif
  for (; i < n; ++i) sum += x[i];
  return sum;
}

// Integer samples spanning at most this many codes are counted code by code first.
constexpr int64_t kMostCountedCodes = 4096;

// Bin k holds the samples nearest to ALow + k x AWidth: the extent's ends are bin centres.
template <class T>
void CountSamples(const T* x, int64_t n, double ALow, double AHigh, double AWidth, std::vector<uint64_t>& ABins) {
  const double perBin = 1 / AWidth;
  const auto binOf = [&](double v) { return std::min(size_t((v - ALow) * perBin + 0.5), ABins.size() - 1); };
  if constexpr (std::is_integral_v<T> && sizeof(T) <= 4) {
    // A code's bin depends on the code alone: counting the codes and binning each code once gives
    // the same bins without a floating-point step a sample.
    const int64_t lowest = int64_t(ALow), codes = int64_t(AHigh) - lowest + 1;
    if (codes == 2) {
      // A logic line: the upper code's count is the sum of the samples' steps above the lower
      // one, summed a vector of bytes at a time, where even interleaved tallies wait on their own
      // stores.
      uint64_t upper = 0;
      if constexpr (std::is_same_v<T, uint8_t>)
        upper = SumOfBytes(x, n) - uint64_t(n) * uint64_t(lowest);
      else
        for (int64_t i = 0; i < n; ++i) upper += uint64_t(int64_t(x[i]) - lowest);
      ABins[binOf(double(lowest))] += uint64_t(n) - upper;
      ABins[binOf(double(lowest + 1))] += upper;
      return;
    }
    if (codes <= kMostCountedCodes) {
      // Four interleaved tallies, so that runs of one code do not wait on one counter.
      std::vector<uint32_t> tally(size_t(4 * codes), 0);
      int64_t i = 0;
      for (; i + 4 <= n; i += 4)
        for (int k = 0; k < 4; ++k) ++tally[size_t(k * codes + (int64_t(x[i + k]) - lowest))];
      for (; i < n; ++i) ++tally[size_t(int64_t(x[i]) - lowest)];
      for (int64_t c = 0; c < codes; ++c) {
        const uint64_t count = uint64_t(tally[size_t(c)]) + tally[size_t(codes + c)] + tally[size_t(2 * codes + c)] +
                               tally[size_t(3 * codes + c)];
        if (count > 0) ABins[binOf(double(lowest + c))] += count;
      }
      return;
    }
  }
  for (int64_t i = 0; i < n; ++i) {
    if (!Counted(x[i])) continue;
    ++ABins[binOf(double(x[i]))];
  }
}

struct TCluster {
  double Center = 0;  // in bins
  double Spread = 0;  // median absolute deviation, in bins
  uint64_t Count = 0;
};

// The median bin of bins [first, last] and the half-width around it that holds half the samples.
TCluster ClusterOf(const std::vector<uint64_t>& ASums, int32_t AFirst, int32_t ALast) {
  const auto sum = [&](int32_t from, int32_t to) { return ASums[size_t(to) + 1] - ASums[size_t(from)]; };
  TCluster c;
  c.Count = sum(AFirst, ALast);
  if (c.Count == 0) return c;
  const uint64_t half = (c.Count + 1) / 2;
  int32_t median = AFirst;
  while (sum(AFirst, median) < half) ++median;
  int32_t d = 0;
  while (sum(std::max(AFirst, median - d), std::min(ALast, median + d)) < half) ++d;
  c.Center = median;
  c.Spread = d;
  return c;
}

// The split between two clusters that keeps each as tight as possible (largest variance between
// the two), then the two clusters. False when a side is empty.
bool SplitClusters(const std::vector<uint64_t>& ABins, TCluster& ALow, TCluster& AHigh) {
  std::vector<uint64_t> sums(ABins.size() + 1, 0);
  double total = 0, moment = 0;
  for (size_t k = 0; k < ABins.size(); ++k) {
    sums[k + 1] = sums[k] + ABins[k];
    total += double(ABins[k]);
    moment += double(k) * double(ABins[k]);
  }
  double best = -1, below = 0, belowMoment = 0;
  int32_t split = -1;
  for (size_t k = 0; k + 1 < ABins.size(); ++k) {
    below += double(ABins[k]);
    belowMoment += double(k) * double(ABins[k]);
    const double above = total - below;
    if (below == 0 || above == 0) continue;
    const double gap = belowMoment / below - (moment - belowMoment) / above;
    const double between = below * above * gap * gap;
    if (between > best) best = between, split = int32_t(k);
  }
  if (split < 0) return false;
  ALow = ClusterOf(sums, 0, split);
  AHigh = ClusterOf(sums, split + 1, int32_t(ABins.size()) - 1);
  return true;
}

bool Measurable(const TCluster& c) { return c.Count >= kFewestSamples || c.Spread == 0; }

// The levels of x[0 .. n-1] in raw units.
template <class T>
bool SearchLevels(const T* x, int64_t n, TTwoLevels& ALevels) {
  double lo = 0, hi = 0;
  if (!SampleExtent(x, n, lo, hi) || !(hi > lo)) return false;
  const double width = (hi - lo) / (kBins - 1);
  if (!(width > 0) || !std::isfinite(width)) return false;
  std::vector<uint64_t> bins(kBins, 0);
  CountSamples(x, n, lo, hi, width, bins);
  TCluster low, high;
  if (!SplitClusters(bins, low, high) || !Measurable(low) || !Measurable(high)) return false;
  const double noise = std::max(low.Spread, high.Spread);
  if (high.Center - low.Center < kLeastSeparation * noise) return false;
  ALevels.Low = lo + low.Center * width;
  ALevels.High = lo + high.Center * width;
  ALevels.Noise = kDeviationPerMedianSpread * noise * width;
  ALevels.Extent = {lo, hi};
  ALevels.RestsLow = low.Count >= high.Count;
  return true;
}

template <class T>
bool SearchGrowingStretches(const T* x, int64_t n, TTwoLevels& ALevels) {
  for (int64_t look = std::min(n, kLevelSearchFirstStretch);; look = std::min(n, look * kLevelSearchStretchGrowth)) {
    if (SearchLevels(x, look, ALevels)) return true;
    if (look == n) return false;
  }
}

}  // namespace

bool FindTwoLevels(const TKXDataPtr& AInput, TTwoLevels& ALevels) {
  ComPtr<IKXDataScaled> scaled;
  double gain = 1, offset = 0;
  const TKXDataPtr plain = AInput ? GetPlainDataGainOffset(AInput, scaled, gain, offset) : nullptr;
  const ComPtr<IArrayNew> samples = plain ? plain->GetArray() : nullptr;
  const int64_t count = data_arrays::ArrayCount(samples.get());
  if (count == 0 || !(gain != 0) || !std::isfinite(gain) || !std::isfinite(offset)) return false;
  const data_arrays::TArrayData raw(samples.get());
  if (!raw.Pointer()) return false;
  TTwoLevels found;
  bool ok = false;
  DispatchNumber(samples->GetElementType(), [&](auto t) {
    using T = decltype(t);
    ok = SearchGrowingStretches(raw.As<T>(), count, found);
    found.Code = std::is_integral_v<T> ? 1 : 0;
  });
  if (!ok) return false;
  const auto scale = [&](double v) { return v * gain + offset; };
  ALevels.Low = scale(found.Low);
  ALevels.High = scale(found.High);
  ALevels.Extent = {scale(found.Extent.rLow), scale(found.Extent.rHigh)};
  ALevels.RestsLow = found.RestsLow;
  if (gain < 0) {
    std::swap(ALevels.Low, ALevels.High);
    std::swap(ALevels.Extent.rLow, ALevels.Extent.rHigh);
    ALevels.RestsLow = !found.RestsLow;
  }
  ALevels.Noise = found.Noise * std::fabs(gain);
  ALevels.Code = found.Code * std::fabs(gain);
  return true;
}
