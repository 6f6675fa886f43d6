#include "workers/bridges/value_range_bins.h"

#include "core/routines/vector_levels.h"
#include "libkorvex-m.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

using TBinLanes = double __attribute__((vector_size(64)));
using TBinLaneHalves = double __attribute__((vector_size(32)));
using TBinLanePairs = double __attribute__((vector_size(16)));
using TBinLaneBits = uint64_t __attribute__((vector_size(64)));
using TBinLaneBitHalves = uint64_t __attribute__((vector_size(32)));
using TBinLaneBitPairs = uint64_t __attribute__((vector_size(16)));
// The compiler notes that 64-byte lanes given by value would be passed differently with and
// without AVX-512; the helpers that take or give them are all inlined, so none is ever passed.
#pragma GCC diagnostic ignored "-Wpsabi"

constexpr int64_t kBinLanes = 8;
constexpr int64_t kBinVectors = 8;
constexpr int64_t kBinBlock = kBinLanes * kBinVectors;
// How far ahead of the block being counted its samples are asked for from memory (32 KiB): the
// processor's own look-ahead leaves a counting pass waiting for memory at nearly every block.
constexpr int64_t kBinAhead = 4096;
// A block across more edges than this is counted sample by sample.
constexpr int64_t kBinEdgesCompared = 8;

struct TBinScale {
  double low, high, width;
  const double* edges;
  uint64_t last;
};

// The library's bin of an in-range or NaN sample: the truncated quotient, NaN to the last bin.
uint64_t LibraryBin(const TBinScale& s, double x) {
  const double q = (x - s.low) / s.width;
  if (!(q < 0x1p64)) return s.last;
  if (!(q >= 0)) return 0;
  return std::min(uint64_t(q), s.last);
}

void CountOneByOne(const TBinScale& s, const double* x, int64_t n, uint64_t* bins, uint64_t& total) {
  for (int64_t i = 0; i < n; ++i) {
    const double v = x[i];
    if (s.low > v || s.high < v) continue;
    ++bins[LibraryBin(s, v)];
    ++total;
  }
}

// Doubles in the order of their values (-0 just below +0), as integers a bisection can halve.
int64_t OrderKey(double x) {
  int64_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  return bits < 0 ? bits ^ std::numeric_limits<int64_t>::max() : bits;
}

double FromOrderKey(int64_t key) {
  const int64_t bits = key < 0 ? key ^ std::numeric_limits<int64_t>::max() : key;
  double x;
  std::memcpy(&x, &bits, sizeof x);
  return x;
}

// Lane reductions take the lanes by reference and give a scalar, so no vector crosses a call;
// inlined, the lanes stay in registers.
[[gnu::always_inline]] inline double LanesMin(const TBinLanes& v) {
  const TBinLaneHalves a = __builtin_shufflevector(v, v, 0, 1, 2, 3), b = __builtin_shufflevector(v, v, 4, 5, 6, 7);
  const TBinLaneHalves h = a < b ? a : b;
  const TBinLanePairs c = __builtin_shufflevector(h, h, 0, 1), d = __builtin_shufflevector(h, h, 2, 3);
  const TBinLanePairs p = c < d ? c : d;
  return p[0] < p[1] ? p[0] : p[1];
}

[[gnu::always_inline]] inline double LanesMax(const TBinLanes& v) {
  const TBinLaneHalves a = __builtin_shufflevector(v, v, 0, 1, 2, 3), b = __builtin_shufflevector(v, v, 4, 5, 6, 7);
  const TBinLaneHalves h = a > b ? a : b;
  const TBinLanePairs c = __builtin_shufflevector(h, h, 0, 1), d = __builtin_shufflevector(h, h, 2, 3);
  const TBinLanePairs p = c > d ? c : d;
  return p[0] > p[1] ? p[0] : p[1];
}

[[gnu::always_inline]] inline double LanesSum(const TBinLanes& v) {
  const TBinLaneHalves h = __builtin_shufflevector(v, v, 0, 1, 2, 3) + __builtin_shufflevector(v, v, 4, 5, 6, 7);
  const TBinLanePairs p = __builtin_shufflevector(h, h, 0, 1) + __builtin_shufflevector(h, h, 2, 3);
  return p[0] + p[1];
}

[[gnu::always_inline]] inline TBinLanes LoadLanes(const double* x) {
  TBinLanes v;
  std::memcpy(&v, x, sizeof v);
  return v;
}

// The samples of a block below the edge: x - edge is negative exactly where x < edge (a difference
// of finite doubles is zero only for equal ones, and an inner edge is never +0, whose bin -0
// shares), so its sign bit counts them without comparisons.
[[gnu::always_inline]] inline int64_t BlockBelow(const double* x, double edge) {
  TBinLaneBits below = (TBinLaneBits)(LoadLanes(x) - edge) >> 63;
  for (int64_t k = 1; k < kBinVectors; ++k) below += (TBinLaneBits)(LoadLanes(x + k * kBinLanes) - edge) >> 63;
  const TBinLaneBitHalves h =
      __builtin_shufflevector(below, below, 0, 1, 2, 3) + __builtin_shufflevector(below, below, 4, 5, 6, 7);
  const TBinLaneBitPairs p = __builtin_shufflevector(h, h, 0, 1) + __builtin_shufflevector(h, h, 2, 3);
  return int64_t(p[0] + p[1]);
}

// Blocks in the range without NaN are counted from their extremes: within the bin of the block
// before at once (the edges around the outer bins are the ends of the range), else across a few
// edges by counting the samples below each.
LUMETRA_VECTOR_LEVELS void CountBlocks(const TBinScale& s, const double* x, int64_t blocks, uint64_t* bins,
                                       uint64_t& total) {
  uint64_t bin = 0, counted = 0;
  for (int64_t b = 0; b < blocks; ++b, x += kBinBlock) {
    for (int64_t line = 0; line < kBinBlock; line += kBinLanes) __builtin_prefetch(x + kBinAhead + line, 0, 2);
    // Pairwise, so that the lanes' extremes and sum take three steps rather than seven.
    const TBinLanes v0 = LoadLanes(x), v1 = LoadLanes(x + 8), v2 = LoadLanes(x + 16), v3 = LoadLanes(x + 24),
                    v4 = LoadLanes(x + 32), v5 = LoadLanes(x + 40), v6 = LoadLanes(x + 48), v7 = LoadLanes(x + 56);
    const auto lower = [](TBinLanes a, TBinLanes b) { return b < a ? b : a; };
    const auto higher = [](TBinLanes a, TBinLanes b) { return b > a ? b : a; };
    const TBinLanes lowest = lower(lower(lower(v0, v1), lower(v2, v3)), lower(lower(v4, v5), lower(v6, v7)));
    const TBinLanes highest = higher(higher(higher(v0, v1), higher(v2, v3)), higher(higher(v4, v5), higher(v6, v7)));
    // NaN in any lane stays NaN in the sum, where the extremes would drop it.
    const TBinLanes sum = ((v0 + v1) + (v2 + v3)) + ((v4 + v5) + (v6 + v7));
    const double low = LanesMin(lowest), high = LanesMax(highest), probe = LanesSum(sum);
    if (!(low >= s.low) || !(high <= s.high) || probe != probe) {
      CountOneByOne(s, x, kBinBlock, bins, counted);
      continue;
    }
    if (low >= s.edges[bin] && high < s.edges[bin + 1]) {
      bins[bin] += kBinBlock;
      counted += kBinBlock;
      continue;
    }
    // The block's bins from the bin before, walking the edges; the outer edges end the walks.
    while (low < s.edges[bin]) --bin;
    while (low >= s.edges[bin + 1]) ++bin;
    uint64_t top = bin;
    while (high >= s.edges[top + 1] && top - bin <= kBinEdgesCompared) ++top;
    if (top - bin > kBinEdgesCompared) {
      CountOneByOne(s, x, kBinBlock, bins, counted);
      continue;
    }
    int64_t below = 0;
    for (uint64_t j = bin + 1; j <= top; ++j) {
      const int64_t next = BlockBelow(x, s.edges[j]);
      bins[j - 1] += uint64_t(next - below);
      below = next;
    }
    bins[top] += uint64_t(kBinBlock - below);
    counted += kBinBlock;
    bin = top;
  }
  total += counted;
}

}  // namespace

TFloat64Histogram::TFloat64Histogram(const TBounds& AFullRange, int32_t ABinCount)
    : FLow(AFullRange.rLow), FHigh(AFullRange.rHigh), FBins(size_t(std::max(ABinCount, 0)), 0) {
  const uint64_t count = FBins.size();
  FWidth = count > 0 ? (FHigh - FLow) / double(count) : 0;
  if (count == 0 || !std::isfinite(FLow) || !std::isfinite(FHigh) || !(FWidth > 0) || !std::isfinite(FWidth)) return;
  FEdges.resize(count + 1);
  // The outer edges are the ends of the range, which holds the samples from FLow to FHigh.
  FEdges.front() = FLow;
  FEdges.back() = std::nextafter(FHigh, std::numeric_limits<double>::infinity());
  const TBinScale scale{FLow, FHigh, FWidth, nullptr, count - 1};
  // The library's bin grows with the sample, so each edge is found by halving the doubles between
  // a sample below it (the range's low end, bin 0) and one at or above it (the high end, last bin).
  int64_t below = OrderKey(FLow);
  const int64_t top = OrderKey(FHigh);
  for (uint64_t j = 1; j < count; ++j) {
    int64_t above = top;
    // Keys of opposite signs lie up to 2^63 apart: the distance is taken unsigned.
    while (uint64_t(above) - uint64_t(below) > 1) {
      const int64_t middle = int64_t(uint64_t(below) + (uint64_t(above) - uint64_t(below)) / 2);
      (LibraryBin(scale, FromOrderKey(middle)) >= j ? above : below) = middle;
    }
    FEdges[j] = FromOrderKey(above);
    below = above - 1;
  }
}

void TFloat64Histogram::Count(const double* ASamples, int64_t ACount) {
  if (!ASamples || ACount <= 0 || FBins.empty()) return;
  if (FEdges.empty()) {
    FTotal += korvex_m_histogram_lin_1d_f64u64(ASamples, uint64_t(ACount), FLow, FHigh, FBins.data(), FBins.size(),
                                               nullptr, nullptr);
    return;
  }
  const TBinScale scale{FLow, FHigh, FWidth, FEdges.data(), FBins.size() - 1};
  const int64_t blocks = ACount / kBinBlock;
  CountBlocks(scale, ASamples, blocks, FBins.data(), FTotal);
  CountOneByOne(scale, ASamples + blocks * kBinBlock, ACount - blocks * kBinBlock, FBins.data(), FTotal);
}
