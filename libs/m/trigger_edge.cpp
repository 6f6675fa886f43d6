// SPDX-License-Identifier: GPL-3.0-or-later
// Edge triggers: rising, falling and either edge, each armed by a level on the
// far side of the trigger level first.
#include "frame.h"
#include "libkorvex-m.h"
#include "trigger_exports.h"
#include "trigger_machines.h"
#include "trigger_state.h"

namespace korvex::m {
namespace {

// Finds the next rising, falling or either-direction edge in a block of samples and reports its
// index through pos, or count when the block ends first. The rising and falling searches hand over
// to the shared level machines, while the either-edge search runs its own five phases. The phase
// lives in the caller's state, so an edge armed in one block can fire in a later one.
template <class T>
void edge_rising(const T* data, uint64_t count, T arm, T trigger, uint64_t* pos, void** state) {
  auto& s = trigger_call_state<EdgeState>(pos, state, TriggerKind::EdgeRising, 2);
  // Precedes the null check, so a call with nothing left to scan may pass null data and keeps its
  // phase.
  if (starts_past_block(pos, count)) return;
  require(data != nullptr, kNullptr);
  *pos = run_rising_edge(TriggerScan<T>(data, count), arm, trigger, s.phase, *pos);
}

// With arm 10 and trigger 5, the samples 12, 7, 5 end phases 0, 1 and 2 in turn and fire at index
// 2.
template <class T>
void edge_falling(const T* data, uint64_t count, T arm, T trigger, uint64_t* pos, void** state) {
  auto& s = trigger_call_state<EdgeState>(pos, state, TriggerKind::EdgeFalling, 2);
  if (starts_past_block(pos, count)) return;
  require(data != nullptr, kNullptr);
  *pos = run_falling_edge(TriggerScan<T>(data, count), arm, trigger, s.phase, *pos);
}

// Phase 0 waits for the signal to leave the arm band and picks the path by the
// side it left on: 1 and 3 fall to the trigger level, 2 and 4 rise to it.
template <class T>
void edge_any(const T* data, uint64_t count, T upper_arm, T lower_arm, T trigger, uint64_t* pos, void** state) {
  // The 4 is the highest phase used here; the one-direction edges stop at 2.
  auto& s = trigger_call_state<EdgeState>(pos, state, TriggerKind::EdgeAny, 4);
  if (starts_past_block(pos, count)) return;
  require(data != nullptr, kNullptr);
  const TriggerScan<T> scan(data, count);
  uint64_t i = *pos;
  *pos = count;
  if (s.phase == 0) {
    if ((i = scan.first_out(i, upper_arm, lower_arm)) == count) return;
    // One comparison tells the side: with upper_arm not below lower_arm, a sample outside the band
    // and under upper_arm is also under lower_arm.
    s.phase = scan.at(i) < upper_arm ? 2 : 1;
  }
  if (s.phase == 1 || s.phase == 3) {
    if (s.phase == 1) {
      if ((i = scan.first_lte(i, upper_arm)) == count) return;
      s.phase = 3;
    }
    // The search starts on the sample that ended phase 1, so a single steep drop can pass
    // upper_arm and trigger at the same index.
    if ((i = scan.first_lte(i, trigger)) == count) return;
  } else {
    if (s.phase == 2) {
      if ((i = scan.first_gte(i, lower_arm)) == count) return;
      s.phase = 4;
    }
    if ((i = scan.first_gte(i, trigger)) == count) return;
  }
  // Reached only when an edge fires; the early returns leave pos at count and keep the phase for
  // the next block.
  s.phase = 0;
  *pos = i;
}

}  // namespace
}  // namespace korvex::m

using namespace korvex::m;

// Levels arrive as L and are cast to T before any comparison, so they must fit the sample type: a
// u8 level of 300 would be compared as 44.
#define KORVEX_M_TRIGGER_EDGE(t, T, L)                                                                                 \
  extern "C" int32_t korvex_m_trigger_edge_rising_##t(const T* data, uint64_t count, L arm, L trigger, uint64_t* pos,  \
                                                      void** state) {                                                  \
    return guarded([&] { edge_rising<T>(data, count, static_cast<T>(arm), static_cast<T>(trigger), pos, state); });    \
  }                                                                                                                    \
  extern "C" int32_t korvex_m_trigger_edge_falling_##t(const T* data, uint64_t count, L arm, L trigger, uint64_t* pos, \
                                                       void** state) {                                                 \
    return guarded([&] { edge_falling<T>(data, count, static_cast<T>(arm), static_cast<T>(trigger), pos, state); });   \
  }                                                                                                                    \
  extern "C" int32_t korvex_m_trigger_edge_any_##t(const T* data, uint64_t count, L upper_arm, L lower_arm, L trigger, \
                                                   uint64_t* pos, void** state) {                                      \
    return guarded([&] {                                                                                               \
      edge_any<T>(data, count, static_cast<T>(upper_arm), static_cast<T>(lower_arm), static_cast<T>(trigger), pos,     \
                  state);                                                                                              \
    });                                                                                                                \
  }

// Five sample types times three functions give 15 exports; a new row in the shared list adds three
// more here.
KORVEX_M_TRIGGER_TYPES(KORVEX_M_TRIGGER_EDGE)
