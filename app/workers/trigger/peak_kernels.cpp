/*
 * Follows an armed and fired signal to its extreme sample and reports that sample's index once the
 * signal falls back past the arm level. The direction parameter turns the comparisons round, so
 * one state machine serves maxima and minima. An open peak travels between blocks as an index,
 * rebased to the next block, and a value in scaled units, which is converted back to the sample
 * type on entry. Consecutive blocks must therefore share one cache.
 */
#include "workers/trigger/peak_kernels.h"

#include "core/objects/numeric_helpers.h"
#include "data/kx_data.h"
#include "workers/trigger/trigger_kernel_support.h"

using namespace trigger_kernels;

namespace {

// The carried peak in the raw units of the new block. A zero gain maps every new sample onto the
// offset: the peak then resumes at the type's far end on the side the new samples cannot pass
// when the carried peak is beyond the offset, and on the other side when it is not.
template <TTriggerDirection Dir, class T>
T CarriedPeak(IKXDataScaled* scaling, double value) {
  double raw = value;
  if (scaling) {
    const double gain = scaling->GetGain(), offset = scaling->GetOffset();
    // This inverts ScaledPeak: with gain 0.5 and offset 10, a carried 14.5 becomes raw 9.
    raw = (value - offset) / gain;
    if (gain == 0 || std::isnan(raw)) {
      const bool newSamplesBeyond = Beyond<Dir>(offset, value);
      const double inf = std::numeric_limits<double>::infinity();
      raw = (Dir == TTriggerDirection::Up) == newSamplesBeyond ? -inf : inf;
    }
  }
  // Without scaling a NaN value gets this far; it resumes at the end that no new sample can pass.
  if (std::isnan(raw))
    raw = Dir == TTriggerDirection::Up ? std::numeric_limits<double>::infinity()
                                       : -std::numeric_limits<double>::infinity();
  T v{};
  // A value outside the sample type is clamped, so 1000 resumes as 127 for int8_t.
  AssignClamped(raw, v);
  return v;
}

double ScaledPeak(IKXDataScaled* scaling, double raw) {
  return scaling ? raw * scaling->GetGain() + scaling->GetOffset() : raw;
}

}  // namespace

template <TTriggerDirection Dir, class T, class TIndex>
int32_t DoGetTriggerPositions_TopBottom(IKXDataScaled* AScaling, const T* ASamples, int32_t ACount, T AFireLevel,
                                        T AArmLevel, TIndex* AResult, int32_t AResultLimit, int32_t& ACompletionIndex,
                                        TDoGetTriggerPositions_TopBottom_Cache& ACache) {
  const T* x = ASamples;
  const int32_t n = ASamples ? std::max(ACount, 0) : 0;
  ACompletionIndex = n - 1;
  int32_t count = 0;
  T v{};
  bool peakSetHere = false;
  uint8_t state = tbsReset;
  if (ACache.bValid && ACache.State <= tbsSearching) {
    state = ACache.State;
    // The carried value matters just in this state; the others set the peak afresh when the signal
    // fires.
    if (state == tbsSearching) v = CarriedPeak<Dir, T>(AScaling, ACache.dPosValue);
  } else {
    ACache.bValid = true;
    ACache.nPos = -1;
  }
  int32_t i = 0;
  for (;;) {
    switch (state) {
      case tbsReset:
        while (i < n && !Below<Dir>(x[i], AArmLevel)) ++i;
        if (i == n) {
          ACache.State = tbsReset;
          return count;
        }
        ++i;
        state = tbsArm;
        break;
      case tbsArm:
        while (i < n && !AtOrBeyond<Dir>(x[i], AArmLevel)) ++i;
        if (i == n) {
          ACache.State = tbsArm;
          return count;
        }
        // The sample that crosses the arm level is used up here, so it can neither fire nor become
        // the peak.
        ++i;
        state = tbsFire;
        break;
      case tbsFire:
        for (; i < n; ++i) {
          if (AtOrBeyond<Dir>(x[i], AFireLevel)) {
            v = x[i];
            ACache.nPos = i;
            peakSetHere = true;
            state = tbsSearching;
            break;
          }
          if (Below<Dir>(x[i], AArmLevel)) {
            state = tbsArm;
            break;
          }
        }
        // Both breaks above leave i below n, so equality means the block ended without a decision.
        if (i == n) {
          ACache.State = tbsFire;
          return count;
        }
        ++i;
        break;
      default:  // tbsSearching
        for (; i < n; ++i) {
          if (Beyond<Dir>(x[i], v)) {  // an equal later sample leaves the first one the peak
            v = x[i];
            ACache.nPos = i;
            peakSetHere = true;
          } else if (Below<Dir>(x[i], AArmLevel)) {
            // The index is negative when the peak lies in an earlier block.
            AResult[count++] = TIndex(ACache.nPos);
            if (count >= AResultLimit) {
              ACache.bValid = false;
              return count;
            }
            // This sample is already below the arm level, so the search can skip the reset state.
            state = tbsArm;
            break;
          }
        }
        if (i == n) {
          // This must be read before the index is rebased below.
          ACompletionIndex = int32_t(ACache.nPos);
          // A carried peak that was not beaten keeps its exact scaled value, since v may have been
          // rounded or clamped to the sample type.
          if (peakSetHere) ACache.dPosValue = ScaledPeak(AScaling, double(v));
          // A peak at 8 in a block of 10 becomes -2 for the next block.
          ACache.nPos -= n;
          ACache.State = tbsSearching;
          return count;
        }
        ++i;
        break;
    }
  }
}

#define TRIGGER_PEAK_INSTANCE(T, Dir, TIndex)                       \
  template int32_t DoGetTriggerPositions_TopBottom<Dir, T, TIndex>( \
      IKXDataScaled*, const T*, int32_t, T, T, TIndex*, int32_t, int32_t&, TDoGetTriggerPositions_TopBottom_Cache&);
TRIGGER_FOR_EACH_SAMPLE_TYPE(TRIGGER_PEAK_INSTANCE, TTriggerDirection::Up, int32_t)
TRIGGER_FOR_EACH_SAMPLE_TYPE(TRIGGER_PEAK_INSTANCE, TTriggerDirection::Up, int64_t)
TRIGGER_FOR_EACH_SAMPLE_TYPE(TRIGGER_PEAK_INSTANCE, TTriggerDirection::Down, int32_t)
TRIGGER_FOR_EACH_SAMPLE_TYPE(TRIGGER_PEAK_INSTANCE, TTriggerDirection::Down, int64_t)
