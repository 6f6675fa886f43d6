#include "decoders/levels/run_kernels.h"

#include "decoders/levels/detect_levels_worker.h"

#include "arrays/data_exceptions.h"
#include "processing/pulse/byte_reach_mask.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

namespace {

// The levels are compared with the samples in a type that holds both the level and every sample,
// so that a level beyond the sample type's range is never reached (above) or always reached
// (below) instead of wrapping around. On whole-number samples every comparison is x >= level or
// x < level, which the smallest whole number at or above the level decides alike: a level between
// two codes is a threshold between them (0.45 and 0.55 on codes 0 and 1 both become 1).
template <class T>
struct TLevelCompare {
  using Wide = int64_t;
  static Wide Convert(double level) {
    constexpr Wide kAbove = Wide(std::numeric_limits<T>::max()) + 1;
    constexpr Wide kBelow = Wide(std::numeric_limits<T>::min()) - 1;
    const double r = std::ceil(level);
    if (!(r < double(kAbove))) return kAbove;  // NaN too
    if (r <= double(kBelow)) return kBelow;
    return Wide(r);
  }
};
template <>
struct TLevelCompare<int64_t> {
  using Wide = __int128;
  static Wide Convert(double level) {
    const double r = std::ceil(level);
    if (!(r < 0x1p63)) return Wide(std::numeric_limits<int64_t>::max()) + 1;
    if (r < -0x1p63) return Wide(std::numeric_limits<int64_t>::min()) - 1;
    return Wide(int64_t(r));
  }
};
template <>
struct TLevelCompare<float> {
  using Wide = double;
  static Wide Convert(double level) { return level; }
};
template <>
struct TLevelCompare<double> : TLevelCompare<float> {};

// Bit k set where x[k] >= level, for a level already clamped just outside the byte range.
uint64_t RunByteMaskAtLeast(const uint8_t* x, int64_t level) {
  if (level <= 0) return ~uint64_t(0);
  if (level > UINT8_MAX) return 0;
  return ByteMaskAtLeast(x, uint8_t(level));
}

// Whether any of x[0..63] is at least, or below, such a level.
bool RunAnyAtLeast(const uint8_t* x, int64_t level) {
  return level <= 0 || (level <= UINT8_MAX && AnyByteAtLeast(x, uint8_t(level)));
}
bool RunAnyBelow(const uint8_t* x, int64_t level) {
  return level > UINT8_MAX || (level > 0 && AnyByteBelow(x, uint8_t(level)));
}

template <class T, class S, bool kHigh>
void ScanTyped(const TRunScan& s, typename TLevelCompare<T>::Wide a, typename TLevelCompare<T>::Wide b,
               std::vector<S>& out, TCacheDetectLevels& cache) {
  using W = typename TLevelCompare<T>::Wide;
  using I = decltype(S::nBegin);
  const T* x = static_cast<const T*>(s.Samples);
  const T* const end = x + s.Count;
  // A NaN sample compares false both ways: it neither begins nor ends a run.
  const auto begins = [a](T v) {
    if constexpr (kHigh)
      return W(v) >= a;
    else
      return W(v) < a;
  };
  const auto ends = [b](T v) {
    if constexpr (kHigh)
      return W(v) < b;
    else
      return W(v) >= b;
  };
  const T* p = x;
  int64_t begin = 0;
  bool inRun = false;
  if (cache.bValid) {
    cache.bValid = false;
    begin = cache.nLastBegin;
    inRun = true;
  }
  for (;;) {
    if constexpr (std::is_same_v<T, uint8_t>) {
      if (end - p >= kByteMaskSamples) {
        // Most blocks lie within one run or one gap, which no sample of the block ends.
        const int64_t level = inRun ? b : a;
        if (inRun != kHigh ? !RunAnyAtLeast(p, level) : !RunAnyBelow(p, level)) {
          p += kByteMaskSamples;
          continue;
        }
        // Levels between the same two codes (as on logic) take one mask.
        const uint64_t atLeastA = RunByteMaskAtLeast(p, a), atLeastB = a == b ? atLeastA : RunByteMaskAtLeast(p, b);
        const uint64_t beginMask = kHigh ? atLeastA : ~atLeastA, endMask = kHigh ? ~atLeastB : atLeastB;
        const int64_t at = s.Low + (p - x);
        for (int k = 0;;) {
          if (!inRun) {
            const uint64_t next = beginMask >> k;
            if (next == 0) break;
            k += __builtin_ctzll(next);
            begin = at + k;
            inRun = true;
            if (++k == kByteMaskSamples) break;
          }
          const uint64_t next = endMask >> k;
          if (next == 0) break;
          k += __builtin_ctzll(next);
          out.push_back(S{I(begin), I(at + k - 1)});
          inRun = false;
          if (++k == kByteMaskSamples) break;
        }
        p += kByteMaskSamples;
        continue;
      }
    }
    if (!inRun) {
      while (p != end && !begins(*p)) ++p;
      if (p == end) return;
      begin = s.Low + (p - x);
      ++p;
    }
    while (p != end && !ends(*p)) ++p;
    if (p == end) {
      cache.bValid = true;
      cache.nLastBegin = begin;
      return;
    }
    out.push_back(S{I(begin), I(s.Low + (p - x) - 1)});
    ++p;
    inRun = false;
  }
}

// The farthest a piece's first sample is looked for past its share of the part: a line that shows
// no end of a run for that long is idle, and its piece joins the one before.
constexpr int64_t kPieceStartReach = 4096;

// The first index in [AFrom, ATo) (AFrom above 0) whose sample before it ends any run; -1 if none.
template <class T>
int64_t AfterARunsEnd(const TRunScan& s, int64_t AFrom, int64_t ATo) {
  using W = typename TLevelCompare<T>::Wide;
  const W b = TLevelCompare<T>::Convert(s.InactiveLevel);
  const bool high = s.ActiveLevel >= s.InactiveLevel;
  const T* x = static_cast<const T*>(s.Samples);
  for (int64_t i = AFrom; i < ATo; ++i)
    if (high ? W(x[i - 1]) < b : W(x[i - 1]) >= b) return i;
  return -1;
}

template <class T>
void ScanAs(const TRunScan& s, TRunBuffers& runs, TCacheDetectLevels& cache) {
  const auto a = TLevelCompare<T>::Convert(s.ActiveLevel);
  const auto b = TLevelCompare<T>::Convert(s.InactiveLevel);
  // Two levels between the same two codes compare alike: the direction is the one asked for.
  const bool high = s.ActiveLevel >= s.InactiveLevel;
  if (runs.Wide) {
    if (high)
      ScanTyped<T, TSection64, true>(s, a, b, runs.Runs64, cache);
    else
      ScanTyped<T, TSection64, false>(s, a, b, runs.Runs64, cache);
  } else if (high) {
    ScanTyped<T, TSection32, true>(s, a, b, runs.Runs32, cache);
  } else {
    ScanTyped<T, TSection32, false>(s, a, b, runs.Runs32, cache);
  }
}

template <class T>
void ScanAsInPieces(const TRunScan& s, TRunBuffers& runs, TCacheDetectLevels& cache, TRunPieces& pieces) {
  const int64_t most = pieces.PieceSamples > 0 ? std::min<int64_t>(pieces.Threads, s.Count / pieces.PieceSamples) : 1;
  std::vector<int64_t> starts{0};
  for (int64_t k = 1; k < most; ++k) {
    const int64_t share = k * s.Count / most;
    const int64_t start = AfterARunsEnd<T>(s, std::max(share, starts.back() + 1),
                                           std::min(share + kPieceStartReach, (k + 1) * s.Count / most));
    if (start > 0) starts.push_back(start);
  }
  if (starts.size() < 2) return ScanAs<T>(s, runs, cache);
  starts.push_back(s.Count);
  const size_t count = starts.size() - 1;
  if (pieces.Buffers.size() < count - 1) pieces.Buffers.resize(count - 1);
  TCacheDetectLevels closed = cache, last{};
  closed.bValid = false;
  const auto piece = [&](int32_t k) {
    const int64_t from = starts[size_t(k)], to = starts[size_t(k) + 1];
    const TRunScan part{static_cast<const T*>(s.Samples) + from, to - from, s.Low + from, s.ActiveLevel,
                        s.InactiveLevel};
    if (k == 0) return ScanAs<T>(part, runs, cache);
    TRunBuffers& out = pieces.Buffers[size_t(k) - 1];
    out.Wide = runs.Wide;
    out.Runs32.clear();
    out.Runs64.clear();
    // No run is open where the piece begins; only the last one may leave one open.
    TCacheDetectLevels open = closed;
    ScanAs<T>(part, out, open);
    if (size_t(k) == count - 1) last = open;
  };
  if (pieces.Run)
    pieces.Run(int32_t(count), piece);
  else
    for (int32_t k = 0; k < int32_t(count); ++k) piece(k);
  for (size_t k = 0; k + 1 < count; ++k) {
    const TRunBuffers& out = pieces.Buffers[k];
    runs.Runs32.insert(runs.Runs32.end(), out.Runs32.begin(), out.Runs32.end());
    runs.Runs64.insert(runs.Runs64.end(), out.Runs64.begin(), out.Runs64.end());
  }
  cache.bValid = last.bValid;
  cache.nLastBegin = last.nLastBegin;
}

}  // namespace

void ScanRunsInPieces(TKXVarType AElementType, const TRunScan& AScan, TRunBuffers& ARuns, TCacheDetectLevels& ACache,
                      TRunPieces& APieces) {
  switch (AElementType) {
    case vtInt8: return ScanAsInPieces<int8_t>(AScan, ARuns, ACache, APieces);
    case vtInt16: return ScanAsInPieces<int16_t>(AScan, ARuns, ACache, APieces);
    case vtInt32: return ScanAsInPieces<int32_t>(AScan, ARuns, ACache, APieces);
    case vtInt64: return ScanAsInPieces<int64_t>(AScan, ARuns, ACache, APieces);
    case vtUInt8: return ScanAsInPieces<uint8_t>(AScan, ARuns, ACache, APieces);
    case vtUInt16: return ScanAsInPieces<uint16_t>(AScan, ARuns, ACache, APieces);
    case vtUInt32: return ScanAsInPieces<uint32_t>(AScan, ARuns, ACache, APieces);
    case vtFloat32: return ScanAsInPieces<float>(AScan, ARuns, ACache, APieces);
    case vtFloat64: return ScanAsInPieces<double>(AScan, ARuns, ACache, APieces);
    default: throw EKXDUnsupportedInputDataType(AElementType, nullptr);
  }
}

void ScanRuns(TKXVarType AElementType, const TRunScan& AScan, TRunBuffers& ARuns, TCacheDetectLevels& ACache) {
  TRunPieces one;
  ScanRunsInPieces(AElementType, AScan, ARuns, ACache, one);
}
