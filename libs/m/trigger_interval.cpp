// SPDX-License-Identifier: GPL-3.0-or-later
// Interval triggers: an edge whose distance to the previous edge of the same
// direction meets a time condition. Positions are kept relative to the
// current block and moved back by the block length whenever a call reaches
// the end of its block (or starts there).
#include "frame.h"
#include "libkorvex-m.h"
#include "trigger_exports.h"
#include "trigger_machines.h"
#include "trigger_state.h"

namespace korvex::m {
namespace {

enum class Direction { Positive, Negative };

template <Direction direction, class T>
void interval(const T* data, uint64_t count, T first_level, T second_level, TimeCondition time, uint64_t* pos,
              void** state) {
  constexpr auto kind =
      direction == Direction::Positive ? TriggerKind::IntervalPositive : TriggerKind::IntervalNegative;
  auto& s = trigger_call_state<IntervalState>(pos, state, kind, 2);
  require(s.previous_known <= 1, kFailed);
  if (*pos < count) {
    require(data != nullptr, kNullptr);
    const TriggerScan<T> scan(data, count);
    uint64_t i = *pos;
    for (;;) {
      // The positive kind takes its trigger level first, the negative its arm level.
      i = direction == Direction::Positive ? run_rising_edge(scan, second_level, first_level, s.phase, i)
                                           : run_falling_edge(scan, first_level, second_level, s.phase, i);
      if (i == count) break;
      const bool first_edge = s.previous_known == 0;
      const uint32_t w = measured_time(s.previous, i);
      s.previous_known = 1;
      s.previous = i;
      if (!first_edge && time.met_by(w)) {
        *pos = i;
        return;
      }
    }
  }
  // Also for a call that starts past the block's end.
  *pos = count;
  s.previous -= count;
}

}  // namespace
}  // namespace korvex::m

using namespace korvex::m;

#define KORVEX_M_TRIGGER_INTERVAL(t, T, L)                                                                      \
  extern "C" int32_t korvex_m_trigger_interval_positive_##t(const T* data, uint64_t count, L trigger, L arm,    \
                                                            uint32_t condition, uint32_t time1, uint32_t time2, \
                                                            uint64_t* pos, void** state) {                      \
    return guarded([&] {                                                                                        \
      interval<Direction::Positive, T>(data, count, static_cast<T>(trigger), static_cast<T>(arm),               \
                                       {condition, time1, time2}, pos, state);                                  \
    });                                                                                                         \
  }                                                                                                             \
  extern "C" int32_t korvex_m_trigger_interval_negative_##t(const T* data, uint64_t count, L arm, L trigger,    \
                                                            uint32_t condition, uint32_t time1, uint32_t time2, \
                                                            uint64_t* pos, void** state) {                      \
    return guarded([&] {                                                                                        \
      interval<Direction::Negative, T>(data, count, static_cast<T>(arm), static_cast<T>(trigger),               \
                                       {condition, time1, time2}, pos, state);                                  \
    });                                                                                                         \
  }

KORVEX_M_TRIGGER_TYPES(KORVEX_M_TRIGGER_INTERVAL)
