// SPDX-License-Identifier: GPL-3.0-or-later
// Level machines that more than one trigger kind runs. Each works from sample
// i in its current phase and returns the index at which it fires (back in
// phase 0), or count with the phase reached. The sample that ends one phase is
// examined again by the next, so one sample can arm and fire.
#pragma once

#include <cstdint>

#include "trigger_scan.h"

namespace korvex::m {

// Phases: 0 waits for x < arm, 1 for x >= arm, 2 for x >= trigger.
template <class T>
uint64_t run_rising_edge(const TriggerScan<T>& s, T arm, T trigger, uint32_t& phase, uint64_t i) {
  const uint64_t n = s.count();
  if (phase == 0) {
    if ((i = s.first_lt(i, arm)) == n) return n;
    phase = 1;
  }
  if (phase == 1) {
    if ((i = s.first_gte(i, arm)) == n) return n;
    phase = 2;
  }
  if ((i = s.first_gte(i, trigger)) == n) return n;
  phase = 0;
  return i;
}

// The mirror image: 0 waits for x > arm, 1 for x <= arm, 2 for x <= trigger.
template <class T>
uint64_t run_falling_edge(const TriggerScan<T>& s, T arm, T trigger, uint32_t& phase, uint64_t i) {
  const uint64_t n = s.count();
  if (phase == 0) {
    if ((i = s.first_gt(i, arm)) == n) return n;
    phase = 1;
  }
  if (phase == 1) {
    if ((i = s.first_lte(i, arm)) == n) return n;
    phase = 2;
  }
  if ((i = s.first_lte(i, trigger)) == n) return n;
  phase = 0;
  return i;
}

// Fires at once on a sample inside low..high (or NaN); otherwise, in phase 1
// (it was above) or 2 (below), at the first sample back on the window's side
// of that level.
template <class T>
uint64_t run_window_inside(const TriggerScan<T>& s, T high, T low, uint32_t& phase, uint64_t i) {
  const uint64_t n = s.count();
  if (phase == 0) {
    const T x = s.at(i);
    if (x > high)
      phase = 1;
    else if (x < low)
      phase = 2;
    else
      return i;
  }
  if (phase == 1)
    i = s.first_lte(i, high);
  else
    i = s.first_gte(i, low);
  if (i == n) return n;
  phase = 0;
  return i;
}

}  // namespace korvex::m
