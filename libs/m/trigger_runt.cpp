// SPDX-License-Identifier: GPL-3.0-or-later
// Runt-pulse triggers: a pulse that enters the band between the low and high
// levels and leaves it again on the side it came from, with a duration that
// meets a time condition. A positive runt comes from below, a negative runt
// from above.
#include "frame.h"
#include "libkorvex-m.h"
#include "trigger_exports.h"
#include "trigger_machines.h"
#include "trigger_state.h"

namespace korvex::m {
namespace {

enum Phase : uint32_t { kUnlocated = 0, kInside = 1, kAbove = 2, kBelow = 3 };
enum EntrySide : uint32_t { kNoEntry = 0, kRuntFound = 1, kFromAbove = 2, kFromBelow = 3 };

struct RuntsThatFire {
  bool positive;
  bool negative;
};

template <class T>
void runt_pulse(const T* data, uint64_t count, T high, T low, TimeCondition time, RuntsThatFire fire, TriggerKind kind,
                uint64_t* pos, void** state) {
  auto& s = trigger_call_state<RuntState>(pos, state, kind, kBelow);
  require(s.reentry <= 2, kFailed);
  if (*pos < count) {
    require(data != nullptr, kNullptr);
    const TriggerScan<T> scan(data, count);
    uint64_t i = *pos;
    for (;;) {
      if (s.phase == kUnlocated || s.phase == kInside) {
        if ((i = scan.first_out(i, high, low)) == count) break;
        const bool below = scan.at(i) < low;
        const bool runt_ends = s.phase == kInside && s.entry_side == (below ? kFromBelow : kFromAbove) &&
                               time.met_by(measured_time(s.entry, i));
        if (s.phase == kUnlocated) s.entry_side = kNoEntry;
        s.phase = below ? kBelow : kAbove;
        if (runt_ends) {
          s.entry_side = kRuntFound;
          if (below ? fire.positive : fire.negative) {
            // The way back into the band is searched from the far side of the
            // level just crossed, even when the caller goes on with a new block.
            s.reentry = below ? 2 : 1;
            *pos = i;
            return;
          }
        }
        continue;
      }
      // Back towards the band, with the window-inside machine that remembers
      // across blocks which level the signal has to come back to.
      if ((i = run_window_inside(scan, high, low, s.reentry, i)) == count) break;
      const bool was_below = s.phase == kBelow;
      s.entry_side = was_below ? kFromBelow : kFromAbove;
      const T x = scan.at(i);
      if (was_below ? x > high : x < low) {
        s.phase = was_below ? kAbove : kBelow;  // crossed the whole band in one step
      } else {
        s.entry = i;
        s.phase = kInside;
      }
    }
  }
  // Also for a call that starts past the block's end.
  *pos = count;
  s.entry -= count;
}

}  // namespace
}  // namespace korvex::m

using namespace korvex::m;

#define KORVEX_M_TRIGGER_RUNT_KIND(t, T, L, name, kind, fires)                                                      \
  extern "C" int32_t korvex_m_trigger_runt_pulse_##name##_##t(const T* data, uint64_t count, L high, L low,         \
                                                              uint32_t condition, uint32_t time1, uint32_t time2,   \
                                                              uint64_t* pos, void** state) {                        \
    return guarded([&] {                                                                                            \
      runt_pulse<T>(data, count, static_cast<T>(high), static_cast<T>(low), {condition, time1, time2}, fires, kind, \
                    pos, state);                                                                                    \
    });                                                                                                             \
  }

#define KORVEX_M_TRIGGER_RUNT(t, T, L)                                                                   \
  KORVEX_M_TRIGGER_RUNT_KIND(t, T, L, positive, TriggerKind::RuntPositive, (RuntsThatFire{true, false})) \
  KORVEX_M_TRIGGER_RUNT_KIND(t, T, L, negative, TriggerKind::RuntNegative, (RuntsThatFire{false, true})) \
  KORVEX_M_TRIGGER_RUNT_KIND(t, T, L, any, TriggerKind::RuntAny, (RuntsThatFire{true, true}))

KORVEX_M_TRIGGER_TYPES(KORVEX_M_TRIGGER_RUNT)
