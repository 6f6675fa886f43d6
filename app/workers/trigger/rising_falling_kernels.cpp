/*
 * Finds where the signal reaches the fire level after leaving and recrossing the arm level, and
 * reports a position between the arm sample and the fire sample. Three states, reset, arm and
 * fire, are walked in one pass, with the comparisons turned by the direction parameter. State and
 * arm index are kept in the cache at the block's end, the index rebased to the next block, so
 * consecutive blocks share one cache.
 */
#include "workers/trigger/rising_falling_kernels.h"

#include "workers/trigger/trigger_kernel_support.h"

using namespace trigger_kernels;

template <TTriggerDirection Dir, class T, class TIndex>
int32_t DoGetTriggerPositions_RisingFalling(const T* ASamples, int32_t ACount, T AFireLevel, T AArmLevel,
                                            double APositionRatio, TIndex* AResult, int32_t AResultLimit,
                                            int32_t& ACompletionIndex,
                                            TDoGetTriggerPositions_RisingFalling_Cache& ACache) {
  const int32_t n = ASamples ? std::max(ACount, 0) : 0;
  ACompletionIndex = -1;
  int32_t count = 0;
  int32_t a = 0;
  uint8_t state = rfsReset;
  // A fresh cache or an unknown state number starts the search in reset.
  if (!ACache.bValid || ACache.State > rfsFire) {
    ACache.bValid = true;
    ACache.nPosArm = 0;
  } else {
    state = ACache.State;
    a = int32_t(ACache.nPosArm);
  }
  int32_t i = 0;
  for (;;) {
    switch (state) {
      case rfsReset:
        while (i < n && !Below<Dir>(ASamples[i], AArmLevel)) ++i;
        if (i == n) {
          ACache.State = rfsReset;
          ACompletionIndex = n - 1;
          return count;
        }
        ++i;
        state = rfsArm;
        break;
      case rfsArm:
        while (i < n && !AtOrBeyond<Dir>(ASamples[i], AArmLevel)) ++i;
        if (i == n) {
          ACache.State = rfsArm;
          ACompletionIndex = n - 1;
          return count;
        }
        // The arm sample is remembered as the start of the position range, and the search for the
        // fire level begins with the next sample.
        a = i++;
        state = rfsFire;
        break;
      default:  // rfsFire
        for (; i < n; ++i) {
          if (AtOrBeyond<Dir>(ASamples[i], AFireLevel)) {
            AResult[count++] = TIndex(WholePosition<int32_t>(a, i, APositionRatio));
            if (count >= AResultLimit) {
              ACache.bValid = false;
              return count;
            }
            // After a fire the signal must pass below the arm level again before another trigger
            // can build up.
            state = rfsReset;
            break;
          }
          // Falling back before firing drops the arm sample; the next recrossing sets a new one.
          if (Below<Dir>(ASamples[i], AArmLevel)) {
            state = rfsArm;
            break;
          }
        }
        // An unchanged state means the block ran out; otherwise sample i was the deciding one and
        // is skipped.
        if (state != rfsFire) {
          ++i;
          break;
        }
        // Nothing before the earliest position this pending trigger can still report is final.
        ACache.State = rfsFire;
        // With the arm sample at 7, n = 10 and ratio 0 this gives 6.
        ACompletionIndex = WholePosition<int32_t>(a, n, APositionRatio) - 1;
        // The same arm sample is carried as 7 - 10 = -3.
        ACache.nPosArm = int64_t(a) - n;
        return count;
    }
  }
}

#define TRIGGER_RF_INSTANCE(T, Dir, TIndex)                             \
  template int32_t DoGetTriggerPositions_RisingFalling<Dir, T, TIndex>( \
      const T*, int32_t, T, T, double, TIndex*, int32_t, int32_t&, TDoGetTriggerPositions_RisingFalling_Cache&);
TRIGGER_FOR_EACH_SAMPLE_TYPE(TRIGGER_RF_INSTANCE, TTriggerDirection::Up, int32_t)
TRIGGER_FOR_EACH_SAMPLE_TYPE(TRIGGER_RF_INSTANCE, TTriggerDirection::Up, int64_t)
TRIGGER_FOR_EACH_SAMPLE_TYPE(TRIGGER_RF_INSTANCE, TTriggerDirection::Down, int32_t)
TRIGGER_FOR_EACH_SAMPLE_TYPE(TRIGGER_RF_INSTANCE, TTriggerDirection::Down, int64_t)
