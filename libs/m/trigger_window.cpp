// SPDX-License-Identifier: GPL-3.0-or-later
// Window triggers: inside, outside, enter and exit of a band between two levels.
#include "frame.h"
#include "libkorvex-m.h"
#include "trigger_exports.h"
#include "trigger_machines.h"
#include "trigger_state.h"

namespace korvex::m {
namespace {

// Continues from the phase kept in the caller's state, so the machine can carry on across blocks.
// *pos is both the start index and the result.
template <class T>
void window_inside(const T* data, uint64_t count, T high, T low, uint64_t* pos, void** state) {
  // Runs before the block test, so even an empty block allocates the state on first use or refuses
  // one of another kind.
  auto& s = trigger_call_state<EdgeState>(pos, state, TriggerKind::WindowInside, 2);
  if (starts_past_block(pos, count)) return;
  // Checked only once a sample will be read, so a call with count 0 may pass null data.
  require(data != nullptr, kNullptr);
  *pos = run_window_inside(TriggerScan<T>(data, count), high, low, s.phase, *pos);
}

// Keeps no state: a sample at *pos that is already outside is a hit at once. The limits count as
// inside, so with low 2 and high 10 the samples 5, 10, 11 give index 2.
template <class T>
void window_outside(const T* data, uint64_t count, T high, T low, uint64_t* pos) {
  // There is no state call here to check pos, and the next line dereferences it.
  require(pos != nullptr, kNullptr);
  if (starts_past_block(pos, count)) return;
  require(data != nullptr, kNullptr);
  *pos = TriggerScan<T>(data, count).first_out(*pos, high, low);
}

// Armed beyond an arm level (phase 1 above, 3 below), fires on the way back in
// at the trigger level of that side (phases 2 and 4).
template <class T>
void window_enter(const T* data, uint64_t count, T upper_arm, T upper_trigger, T lower_arm, T lower_trigger,
                  uint64_t* pos, void** state) {
  auto& s = trigger_call_state<EdgeState>(pos, state, TriggerKind::WindowEnter, 4);
  if (starts_past_block(pos, count)) return;
  require(data != nullptr, kNullptr);
  const TriggerScan<T> scan(data, count);
  // The start is saved because *pos becomes count up front; each early return below then reports
  // no hit, while s.phase keeps the progress for the next block.
  uint64_t i = *pos;
  *pos = count;
  if (s.phase == 0) {
    if ((i = scan.first_out(i, upper_arm, lower_arm)) == count) return;
    // first_out stopped here, so a sample not above upper_arm is below lower_arm.
    s.phase = scan.at(i) > upper_arm ? 1 : 3;
  }
  if (s.phase == 1 || s.phase == 2) {
    if (s.phase == 1) {
      // Needed when upper_trigger lies above upper_arm: with arm 10 and trigger 12, the arming
      // sample 11 would otherwise fire at once.
      if ((i = scan.first_lte(i, upper_arm)) == count) return;
      s.phase = 2;
    }
    // Starts at the sample that ended phase 1, so one sample can pass both levels. With arm 10 and
    // trigger 8, the samples 5, 12, 9, 8 arm at index 1, reach phase 2 at index 2 and fire at
    // index 3.
    if ((i = scan.first_lte(i, upper_trigger)) == count) return;
  } else {
    if (s.phase == 3) {
      if ((i = scan.first_gte(i, lower_arm)) == count) return;
      s.phase = 4;
    }
    if ((i = scan.first_gte(i, lower_trigger)) == count) return;
  }
  // Idle again, so the next hit needs a new excursion beyond an arm level.
  s.phase = 0;
  *pos = i;
}

// Fires when the signal leaves the outer window after it has been inside the
// inner one (phase 3). A call that starts idle tests only its first sample
// against the inner window; otherwise the signal must first go beyond the
// outer levels (phase 1 above, 2 below) and come back inside.
template <class T>
void window_exit(const T* data, uint64_t count, T upper_inner, T upper_outer, T lower_inner, T lower_outer,
                 uint64_t* pos, void** state) {
  auto& s = trigger_call_state<EdgeState>(pos, state, TriggerKind::WindowExit, 3);
  if (starts_past_block(pos, count)) return;
  require(data != nullptr, kNullptr);
  const TriggerScan<T> scan(data, count);
  uint64_t i = *pos;
  *pos = count;
  // With inner 4 to 6 and outer 2 to 8, the samples 7, 5, 9, 5, 1 fire at index 4: the 5 at index
  // 1 is passed over, 9 sets phase 1, the next 5 sets phase 3 and 1 leaves.
  if (s.phase == 0) {
    const T x = scan.at(i);
    if (lower_inner <= x && x <= upper_inner) {
      s.phase = 3;
    } else {
      if ((i = scan.first_out(i, upper_outer, lower_outer)) == count) return;
      s.phase = scan.at(i) > upper_outer ? 1 : 2;
    }
  }
  if (s.phase == 1) {
    // Only the upper side is tested, so a fall from 9 straight to 1 in that example sets phase 3
    // and fires on the same sample below.
    if ((i = scan.first_lte(i, upper_inner)) == count) return;
    s.phase = 3;
  } else if (s.phase == 2) {
    if ((i = scan.first_gte(i, lower_inner)) == count) return;
    s.phase = 3;
  }
  // Every phase ends here, including a call resumed in phase 3, which searches from its first
  // sample.
  if ((i = scan.first_out(i, upper_outer, lower_outer)) == count) return;
  s.phase = 0;
  *pos = i;
}

}  // namespace
}  // namespace korvex::m

using namespace korvex::m;

// Levels arrive as L and are converted to T first, so samples are compared in their own type. The
// result of guarded is the return code.
#define KORVEX_M_TRIGGER_WINDOW(t, T, L)                                                                             \
  extern "C" int32_t korvex_m_trigger_window_inside_##t(const T* data, uint64_t count, L high, L low, uint64_t* pos, \
                                                        void** state) {                                              \
    return guarded([&] { window_inside<T>(data, count, static_cast<T>(high), static_cast<T>(low), pos, state); });   \
  }                                                                                                                  \
  extern "C" int32_t korvex_m_trigger_window_outside_##t(const T* data, uint64_t count, L high, L low,               \
                                                         uint64_t* pos) {                                            \
    return guarded([&] { window_outside<T>(data, count, static_cast<T>(high), static_cast<T>(low), pos); });         \
  }                                                                                                                  \
  extern "C" int32_t korvex_m_trigger_window_enter_##t(const T* data, uint64_t count, L upper_arm, L upper_trigger,  \
                                                       L lower_arm, L lower_trigger, uint64_t* pos, void** state) {  \
    return guarded([&] {                                                                                             \
      window_enter<T>(data, count, static_cast<T>(upper_arm), static_cast<T>(upper_trigger),                         \
                      static_cast<T>(lower_arm), static_cast<T>(lower_trigger), pos, state);                         \
    });                                                                                                              \
  }                                                                                                                  \
  extern "C" int32_t korvex_m_trigger_window_exit_##t(const T* data, uint64_t count, L upper_inner, L upper_outer,   \
                                                      L lower_inner, L lower_outer, uint64_t* pos, void** state) {   \
    return guarded([&] {                                                                                             \
      window_exit<T>(data, count, static_cast<T>(upper_inner), static_cast<T>(upper_outer),                          \
                     static_cast<T>(lower_inner), static_cast<T>(lower_outer), pos, state);                          \
    });                                                                                                              \
  }

KORVEX_M_TRIGGER_TYPES(KORVEX_M_TRIGGER_WINDOW)
