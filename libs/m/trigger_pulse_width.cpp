// SPDX-License-Identifier: GPL-3.0-or-later
// Pulse-width triggers: fire at the end of a pulse whose width meets a time
// condition. A positive pulse starts at the first sample at or above the upper
// level after the signal was at or below the lower one and ends at the next
// sample at or below the lower level; a negative pulse is the mirror image.
// The sample that ends a pulse also arms the next; no pulse ends on the
// sample that starts it.
#include "frame.h"
#include "libkorvex-m.h"
#include "trigger_exports.h"
#include "trigger_scan.h"
#include "trigger_state.h"

namespace korvex::m {
namespace {

enum class Polarity { Positive, Negative };

template <Polarity polarity, class T>
void pulse_width(const T* data, uint64_t count, T upper, T lower, TimeCondition time, uint64_t* pos, void** state) {
  constexpr auto kind =
      polarity == Polarity::Positive ? TriggerKind::PulseWidthPositive : TriggerKind::PulseWidthNegative;
  auto& s = trigger_call_state<PulseState>(pos, state, kind, 2);
  if (*pos < count) {
    require(data != nullptr, kNullptr);
    const TriggerScan<T> scan(data, count);
    // Idle and pulse end wait for the resting side, the pulse start for the other.
    const auto to_rest = [&](uint64_t i) {
      return polarity == Polarity::Positive ? scan.first_lte(i, lower) : scan.first_gte(i, upper);
    };
    const auto to_pulse = [&](uint64_t i) {
      return polarity == Polarity::Positive ? scan.first_gte(i, upper) : scan.first_lte(i, lower);
    };
    uint64_t i = *pos;
    if (s.phase == 0) {
      if ((i = to_rest(i)) < count) s.phase = 1;
    }
    while (i < count) {
      if (s.phase == 1) {
        if ((i = to_pulse(i)) == count) break;
        s.start = i;
        s.phase = 2;
        // A pulse lasts at least one sample: with equal levels one sample would
        // otherwise end the pulse it starts, and start it again, forever.
        ++i;
      }
      if ((i = to_rest(i)) == count) break;
      s.phase = 1;
      if (time.met_by(measured_time(s.start, i))) {
        *pos = i;
        return;
      }
    }
  }
  // Also for a call that starts past the block's end.
  *pos = count;
  s.start -= count;
}

}  // namespace
}  // namespace korvex::m

using namespace korvex::m;

#define KORVEX_M_TRIGGER_PULSE_WIDTH(t, T, L)                                                                      \
  extern "C" int32_t korvex_m_trigger_pulse_width_positive_##t(const T* data, uint64_t count, L upper, L lower,    \
                                                               uint32_t condition, uint32_t time1, uint32_t time2, \
                                                               uint64_t* pos, void** state) {                      \
    return guarded([&] {                                                                                           \
      pulse_width<Polarity::Positive, T>(data, count, static_cast<T>(upper), static_cast<T>(lower),                \
                                         {condition, time1, time2}, pos, state);                                   \
    });                                                                                                            \
  }                                                                                                                \
  extern "C" int32_t korvex_m_trigger_pulse_width_negative_##t(const T* data, uint64_t count, L upper, L lower,    \
                                                               uint32_t condition, uint32_t time1, uint32_t time2, \
                                                               uint64_t* pos, void** state) {                      \
    return guarded([&] {                                                                                           \
      pulse_width<Polarity::Negative, T>(data, count, static_cast<T>(upper), static_cast<T>(lower),                \
                                         {condition, time1, time2}, pos, state);                                   \
    });                                                                                                            \
  }

KORVEX_M_TRIGGER_TYPES(KORVEX_M_TRIGGER_PULSE_WIDTH)
