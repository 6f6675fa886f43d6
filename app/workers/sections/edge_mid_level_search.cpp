/*
 * Finds the samples where a signal crosses a middle level, counting a crossing only after the
 * signal has been at the low or high level before it. DoGetTriggerPositions_EdgeMidLevel runs a
 * small state machine over raw samples and writes each crossing through WritePosition, as a sample
 * index or an interpolated position. Between calls the phase is kept in the cache in physical
 * terms; StateOf and PhaseOf translate it, so an edge may span two blocks.
 */
#include "workers/sections/edge_mid_level_search.h"

#include "workers/sample_difference.h"

#include <cmath>
#include <type_traits>

namespace {

// Low and High wait for the signal to reach that level; Rising and Falling are armed and wait for
// the middle level. After Start the phases go round as Rising, High, Falling, Low and back to
// Rising.
enum class Phase { Start, Low, Rising, High, Falling };

// The coded state of a phase; a negative gain swaps the physical meaning of raw low and high.
uint8_t StateOf(Phase phase, bool inverted) {
  switch (phase) {
    case Phase::Start: return emlsUnknown;
    case Phase::Low: return inverted ? emlsSearchingHigh : emlsSearchingLow;
    case Phase::Rising: return inverted ? emlsFalling : emlsRising;
    case Phase::High: return inverted ? emlsSearchingLow : emlsSearchingHigh;
    case Phase::Falling: return inverted ? emlsRising : emlsFalling;
  }
  return emlsUnknown;
}

// The inverse of StateOf for the same flag. As the stored state is physical, a search can go on in
// a block whose gain has the other sign: a stored rising state becomes raw Falling there. An
// unknown state leads to Start.
Phase PhaseOf(uint8_t state, bool inverted) {
  switch (state) {
    case emlsSearchingLow: return inverted ? Phase::High : Phase::Low;
    case emlsRising: return inverted ? Phase::Falling : Phase::Rising;
    case emlsSearchingHigh: return inverted ? Phase::Low : Phase::High;
    case emlsFalling: return inverted ? Phase::Rising : Phase::Falling;
    default: return Phase::Start;
  }
}

// Samples and levels compare in 64-bit float for float elements (a NaN meets no condition),
// else in their own integer type.
template <class T>
using Compared = std::conditional_t<std::is_floating_point_v<T>, double, T>;

template <class T>
double InterpolatedPosition(const T* data, int32_t i, T level) {
  // The sample before the first one is not in this block, so there is nothing to interpolate with
  // and the crossing is put at 0.
  if (i == 0) return 0;
  const double d0 = SampleDifference(data[i], data[i - 1]);
  // An unchanged value means the level was already reached at the sample before (a zero raw
  // hysteresis or edges clamped past the level): the crossing lies there, not at i.
  if (d0 == 0) return i - 1;
  // Steps back from sample i by the share of the last step that lies beyond the level. With
  // samples 2 and 6, level 3 and i = 5, this gives 5 - 3 / 4 = 4.25.
  const double position = i - SampleDifference(data[i], level) / d0;
  // A NaN before the crossing sample leaves nothing to interpolate with.
  return std::isnan(position) ? double(i) : position;
}

// The integer index types receive the crossing sample itself, the first at or past the level; the
// floating ones may point between it and the sample before.
template <class T, class P>
void WritePosition(P& out, const T* data, int32_t i, T level) {
  if constexpr (std::is_same_v<P, TIndex64>)
    out.nIndex = i;
  else if constexpr (std::is_same_v<P, TIndex32>)
    out.nIndex = i;
  else if constexpr (std::is_same_v<P, TIndexFloat64>)
    out.rIndex = InterpolatedPosition(data, i, level);
  else
    out.rIndex = float(InterpolatedPosition(data, i, level));
}

}  // namespace

// Returns the number of positions written, counted from the start of Data. Positions needs room
// for MaxCount entries, and MaxCount must be at least 1, because an entry is written before the
// count is compared with it. LastIndex receives the last sample examined: Count - 1 after a full
// pass, or the crossing that filled the buffer.
template <class T, class P>
int32_t DoGetTriggerPositions_EdgeMidLevel(const T* Data, int32_t Count, T MidLevel, T LowLevel, T HighLevel,
                                           bool Inverted, P* Positions, int32_t MaxCount, int32_t* LastIndex,
                                           TDoGetTriggerPositions_EdgeMidLevel_Cache* Cache) {
  using C = Compared<T>;
  const C mid = C(MidLevel), low = C(LowLevel), high = C(HighLevel);
  *LastIndex = Count - 1;
  int32_t n = 0;

  Phase phase = Phase::Start;
  if (Cache->bValid) phase = PhaseOf(Cache->State, Inverted);
  // Reached with an invalid cache or when no earlier block has touched either outer level. The
  // cache is made valid so that the phase saved at the end can be resumed.
  if (phase == Phase::Start) {
    Cache->State = emlsUnknown;
    Cache->bValid = true;
  }

  for (int32_t i = 0; i < Count; ++i) {
    const C x = C(Data[i]);
    bool crossing = false;
    switch (phase) {
      case Phase::Start:
        // The opening samples only choose the direction: at or above high, the next crossing must
        // be downward; at or below low, upward. Samples in between leave the search undecided.
        if (x >= high)
          phase = Phase::Falling;
        else if (x <= low)
          phase = Phase::Rising;
        break;
      case Phase::Low:
        // After a downward crossing the signal has to reach low before an upward one can count, so
        // noise around the middle level adds no crossings. With levels 2, 5, 8 the samples 1, 6,
        // 4, 6, 9, 4 cross at indexes 1 and 5 only.
        if (x <= low) phase = Phase::Rising;
        break;
      case Phase::Rising:
        if (x >= mid) {
          crossing = true;
          phase = Phase::High;
        }
        break;
      case Phase::High:
        if (x >= high) phase = Phase::Falling;
        break;
      case Phase::Falling:
        if (x <= mid) {
          crossing = true;
          phase = Phase::Low;
        }
        break;
    }
    if (crossing) {
      WritePosition(Positions[n], Data, i, MidLevel);
      // A full buffer ends the search at this sample, and LastIndex tells the caller how far it
      // came.
      if (++n == MaxCount) {
        *LastIndex = i;
        // The phase is not saved on this exit, so the next call with this cache begins at Start
        // and must see an outer level again.
        Cache->bValid = false;
        return n;
      }
    }
  }
  // Saved in physical terms for the next block, which may have a gain of the other sign.
  Cache->State = StateOf(phase, Inverted);
  return n;
}

// The template bodies are in this source file, so other units can link only to the combinations
// instantiated here. Each use of the macro covers the four position types for one element type; a
// new element type needs its own line below.
#define LUMETRA_EDGE_MID_LEVEL_INSTANCES(T)                                                                          \
  template int32_t DoGetTriggerPositions_EdgeMidLevel<T, TIndex64>(                                                  \
      const T*, int32_t, T, T, T, bool, TIndex64*, int32_t, int32_t*, TDoGetTriggerPositions_EdgeMidLevel_Cache*);   \
  template int32_t DoGetTriggerPositions_EdgeMidLevel<T, TIndex32>(                                                  \
      const T*, int32_t, T, T, T, bool, TIndex32*, int32_t, int32_t*, TDoGetTriggerPositions_EdgeMidLevel_Cache*);   \
  template int32_t DoGetTriggerPositions_EdgeMidLevel<T, TIndexFloat64>(const T*, int32_t, T, T, T, bool,            \
                                                                        TIndexFloat64*, int32_t, int32_t*,           \
                                                                        TDoGetTriggerPositions_EdgeMidLevel_Cache*); \
  template int32_t DoGetTriggerPositions_EdgeMidLevel<T, TIndexFloat32>(const T*, int32_t, T, T, T, bool,            \
                                                                        TIndexFloat32*, int32_t, int32_t*,           \
                                                                        TDoGetTriggerPositions_EdgeMidLevel_Cache*);
LUMETRA_EDGE_MID_LEVEL_INSTANCES(int8_t)
LUMETRA_EDGE_MID_LEVEL_INSTANCES(int16_t)
LUMETRA_EDGE_MID_LEVEL_INSTANCES(int32_t)
LUMETRA_EDGE_MID_LEVEL_INSTANCES(int64_t)
LUMETRA_EDGE_MID_LEVEL_INSTANCES(uint8_t)
LUMETRA_EDGE_MID_LEVEL_INSTANCES(uint16_t)
LUMETRA_EDGE_MID_LEVEL_INSTANCES(uint32_t)
LUMETRA_EDGE_MID_LEVEL_INSTANCES(float)
LUMETRA_EDGE_MID_LEVEL_INSTANCES(double)
