/*
 * Searches a block of samples for passages through a level band with one state machine shared by
 * whole-index and fractional results. A sample outside the band picks the side, crossing the near
 * level sets the arm point, and reaching the far level writes a position between arm point and
 * fire point. The opposite side is then awaited, so directions alternate. The cache carries the
 * state and the arm point, rebased to the next block's start, so blocks must arrive in order with
 * the same cache.
 */
#include "workers/trigger/edge_kernels.h"

#include "workers/sample_difference.h"
#include "workers/trigger/trigger_kernel_support.h"

#include <type_traits>

using namespace trigger_kernels;

namespace {

// These values must agree with the cache's est states, because a cached number enters the state
// switch without translation.
enum EdgeState : uint8_t { kReset, kArmLow, kArmHigh, kFireLow, kFireHigh };

// The stored state speaks of the scaled signal; an inverted raw signal swaps low and high.
uint8_t StateInSense(uint8_t state, bool inverted) {
  // The swap is its own inverse, so the same call serves for loading the cached state and for
  // storing it.
  if (!inverted) return state;
  switch (state) {
    case kArmLow: return kArmHigh;
    case kArmHigh: return kArmLow;
    case kFireLow: return kFireHigh;
    case kFireHigh: return kFireLow;
    default: return state;
  }
}

// Whole-index and fractional instances differ only in how a crossing point and a position are
// formed; the state machine is shared.
template <class TIndex, bool Fractional = std::is_floating_point_v<TIndex>>
struct EdgePositions;

template <class TIndex>
struct EdgePositions<TIndex, false> {
  using Point = TIndex;
  template <class T>
  static Point Crossing(const T*, int32_t i, T) {
    // The crossing is the first sample at or past the level, so the samples and the level are not
    // needed.
    return i;
  }
  static Point FromCache(double d) { return RoundPosition<TIndex>(d); }
  static TIndex Position(Point a, Point t, double p) { return WholePosition<TIndex>(a, t, p); }
  static int32_t CompletionAt(Point a, int32_t n, double p) {
    return RoundPosition<int32_t>(double(Position(a, n, p)) - 1);
  }
};

template <class TIndex>
struct EdgePositions<TIndex, true> {
  using Point = TIndex;
  // Where the line through samples i - 1 and i meets the level; the block's first sample and a
  // flat or undefined step (equal samples, a NaN neighbour) give the sample's own index.
  template <class T>
  static double Crossing(const T* x, int32_t i, T level) {
    // Sample i - 1 would lie before the block here, outside the array.
    if (i == 0) return 0;
    const double step = SampleDifference(x[i], x[i - 1]);
    // With samples 0 and 5 at i = 1 and level 2 this gives 1 - 3/5 = 0.4. A zero step yields
    // infinity or NaN, which the next line replaces with i.
    const double t = i - SampleDifference(x[i], level) / step;
    return step != 0 && std::isfinite(t) ? t : i;
  }
  static Point FromCache(double d) { return Point(d); }
  static TIndex Position(Point a, double t, double p) {
    // The end ratios return their point directly, so no rounding from the interpolation formula
    // creeps in.
    if (p == 1) return TIndex(t);
    if (p == 0) return a;
    return TIndex(double(a) + (t - double(a)) * p);
  }
  static int32_t CompletionAt(Point a, int32_t n, double p) {
    // The earliest fire still possible is at n, which bounds the position from below; floor and -
    // 1 then give the last whole index before it.
    const double pos = p == 1 ? double(n) : p == 0 ? double(a) : double(a) + (n - double(a)) * p;
    return RoundPosition<int32_t>(std::floor(pos) - 1);
  }
};

}  // namespace

template <class T, class TIndex>
int32_t DoGetTriggerPositions_Edge(const T* ASamples, int32_t ACount, T ALowLevel, T AHighLevel, double APositionRatio,
                                   bool AInverted, TIndex* AResult, int32_t AResultLimit, int32_t& ACompletionIndex,
                                   TDoGetTriggerPositions_Edge_Cache& ACache) {
  using Rule = EdgePositions<TIndex>;
  const T* x = ASamples;
  // A null pointer or a negative count acts as an empty block, which keeps the carried search
  // state.
  const int32_t n = ASamples ? std::max(ACount, 0) : 0;
  const double p = APositionRatio;
  ACompletionIndex = n - 1;
  int32_t count = 0;
  typename Rule::Point a{};
  uint8_t state = kReset;
  if (ACache.bValid) {
    a = Rule::FromCache(ACache.dPosArm);
    // The local copy stays relative to this block, while the cached one already moves on to the
    // next.
    ACache.dPosArm -= n;
    state = ACache.State <= estFireHigh ? StateInSense(ACache.State, AInverted) : uint8_t(kReset);
  } else {
    ACache.dPosArm = 0;
    ACache.bValid = true;
  }
  // Stores a fire; false when the result buffer is full and the search ends here.
  auto fire = [&](int32_t i, T level) {
    // The arm point may come from an earlier block, so the stored position can be negative.
    AResult[count++] = Rule::Position(a, Rule::Crossing(x, i, level), p);
    // The limit is tested after the write, so the buffer needs room for at least one result.
    if (count < AResultLimit) return true;
    ACompletionIndex = i;
    ACache.bValid = false;
    return false;
  };
  int32_t i = 0;
  for (;;) {
    switch (state) {
      case kReset:
        while (i < n && !(x[i] < ALowLevel) && !(x[i] > AHighLevel)) ++i;
        if (i == n) {
          ACache.State = estReset;
          return count;
        }
        state = x[i] < ALowLevel ? kArmLow : kArmHigh;
        ++i;
        break;
      case kArmLow:
        while (i < n && !(x[i] >= ALowLevel)) ++i;
        if (i == n) {
          ACache.State = StateInSense(kArmLow, AInverted);
          return count;
        }
        a = typename Rule::Point(Rule::Crossing(x, i, ALowLevel));
        state = kFireHigh;  // the same sample may already reach the far level
        break;
      case kArmHigh:
        while (i < n && !(x[i] <= AHighLevel)) ++i;
        if (i == n) {
          ACache.State = StateInSense(kArmHigh, AInverted);
          return count;
        }
        a = typename Rule::Point(Rule::Crossing(x, i, AHighLevel));
        state = kFireLow;
        break;
      case kFireHigh:
        for (; i < n; ++i) {
          if (x[i] >= AHighLevel) {
            if (!fire(i, AHighLevel)) return count;
            state = kArmHigh;
            break;
          }
          // The comparison is strict, so a sample exactly on the low level, which has just armed
          // the search, does not cancel it.
          if (x[i] < ALowLevel) {
            state = kArmLow;
            break;
          }
        }
        // The inner break leaves just the for loop; a changed state means sample i is used up, an
        // unchanged one that the block ran out.
        if (state != kFireHigh) {
          ++i;
          break;
        }
        ACache.State = StateInSense(kFireHigh, AInverted);
        ACompletionIndex = Rule::CompletionAt(a, n, p);
        ACache.dPosArm = double(a) - n;
        return count;
      default:  // kFireLow
        for (; i < n; ++i) {
          if (x[i] <= ALowLevel) {
            if (!fire(i, ALowLevel)) return count;
            state = kArmLow;
            break;
          }
          if (x[i] > AHighLevel) {
            state = kArmHigh;
            break;
          }
        }
        if (state != kFireLow) {
          ++i;
          break;
        }
        ACache.State = StateInSense(kFireLow, AInverted);
        ACompletionIndex = Rule::CompletionAt(a, n, p);
        ACache.dPosArm = double(a) - n;
        return count;
    }
  }
}

// The template body lives in this source file, so callers link against the instances generated
// here.
#define TRIGGER_EDGE_INSTANCE(T, TIndex)                                                                          \
  template int32_t DoGetTriggerPositions_Edge<T, TIndex>(const T*, int32_t, T, T, double, bool, TIndex*, int32_t, \
                                                         int32_t&, TDoGetTriggerPositions_Edge_Cache&);
TRIGGER_FOR_EACH_SAMPLE_TYPE(TRIGGER_EDGE_INSTANCE, int32_t)
TRIGGER_FOR_EACH_SAMPLE_TYPE(TRIGGER_EDGE_INSTANCE, int64_t)
TRIGGER_FOR_EACH_SAMPLE_TYPE(TRIGGER_EDGE_INSTANCE, float)
TRIGGER_FOR_EACH_SAMPLE_TYPE(TRIGGER_EDGE_INSTANCE, double)
