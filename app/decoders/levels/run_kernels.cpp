#include "decoders/levels/run_kernels.h"

#include "decoders/levels/detect_levels_worker.h"

#include "arrays/data_exceptions.h"
#include "processing/pulse/byte_reach_mask.h"

#include <cmath>
#include <limits>
#include <type_traits>

namespace {

// The levels are compared with the samples in a type that holds both the rounded level and every
// sample, so that a level beyond the sample type's range is never reached (above) or always
// reached (below) instead of wrapping around.
template <class T>
struct TLevelCompare {
  using Wide = int64_t;
  static Wide Convert(double level) {
    constexpr Wide kAbove = Wide(std::numeric_limits<T>::max()) + 1;
    constexpr Wide kBelow = Wide(std::numeric_limits<T>::min()) - 1;
    const double r = std::nearbyint(level);    // halves to even
    if (!(r < double(kAbove))) return kAbove;  // NaN too
    if (r <= double(kBelow)) return kBelow;
    return Wide(r);
  }
};
template <>
struct TLevelCompare<int64_t> {
  using Wide = __int128;
  static Wide Convert(double level) {
    const double r = std::nearbyint(level);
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
        const uint64_t atLeastA = RunByteMaskAtLeast(p, a), atLeastB = RunByteMaskAtLeast(p, b);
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

template <class T>
void ScanAs(const TRunScan& s, TRunBuffers& runs, TCacheDetectLevels& cache) {
  const auto a = TLevelCompare<T>::Convert(s.ActiveLevel);
  const auto b = TLevelCompare<T>::Convert(s.InactiveLevel);
  // Two levels close together may round to one code: the direction is the one asked for.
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

}  // namespace

void ScanRuns(TKXVarType AElementType, const TRunScan& AScan, TRunBuffers& ARuns, TCacheDetectLevels& ACache) {
  switch (AElementType) {
    case vtInt8: return ScanAs<int8_t>(AScan, ARuns, ACache);
    case vtInt16: return ScanAs<int16_t>(AScan, ARuns, ACache);
    case vtInt32: return ScanAs<int32_t>(AScan, ARuns, ACache);
    case vtInt64: return ScanAs<int64_t>(AScan, ARuns, ACache);
    case vtUInt8: return ScanAs<uint8_t>(AScan, ARuns, ACache);
    case vtUInt16: return ScanAs<uint16_t>(AScan, ARuns, ACache);
    case vtUInt32: return ScanAs<uint32_t>(AScan, ARuns, ACache);
    case vtFloat32: return ScanAs<float>(AScan, ARuns, ACache);
    case vtFloat64: return ScanAs<double>(AScan, ARuns, ACache);
    default: throw EKXDUnsupportedInputDataType(AElementType, nullptr);
  }
}
