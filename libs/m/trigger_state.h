// SPDX-License-Identifier: GPL-3.0-or-later
// The caller-owned state objects of the software triggers and the time
// condition that the timed kinds share.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "frame.h"

namespace korvex::m {

enum class TriggerKind : uint32_t {
  EdgeRising = 1,
  EdgeFalling,
  EdgeAny,
  WindowInside,
  WindowEnter,
  WindowExit,
  IntervalPositive,
  IntervalNegative,
  PulseWidthPositive,
  PulseWidthNegative,
  RuntPositive,
  RuntNegative,
  RuntAny,
};

// Every state starts with its kind and byte size, so that a state handed to a
// kernel of another kind is refused instead of being read or written past its end.
struct TriggerStateHeader {
  uint32_t kind;
  uint32_t size;
};

struct EdgeState {
  TriggerStateHeader header;
  uint32_t phase;
};

struct IntervalState {
  TriggerStateHeader header;
  uint32_t phase;           // of the rising or falling edge machine
  uint32_t previous_known;  // 0 or 1
  uint64_t previous;        // previous edge, relative to the current block
};

struct PulseState {
  TriggerStateHeader header;
  uint32_t phase;
  uint64_t start;  // pulse start, relative to the current block
};

struct RuntState {
  TriggerStateHeader header;
  uint32_t entry_side;
  uint32_t phase;
  uint32_t reentry;  // phase of the window-inside machine that finds the way back into the band
  uint64_t entry;    // relative to the current block
};

constexpr uint32_t trigger_kind_tag(TriggerKind kind) { return 0x4B540000u | static_cast<uint32_t>(kind); }

// The caller's state, allocated zero-filled on first use (-3 when that fails);
// -1 when the block belongs to another kind.
template <class State>
State& trigger_state(void** state, TriggerKind kind) {
  require(state != nullptr, kNullptr);
  if (*state == nullptr) {
    auto* fresh = static_cast<State*>(std::calloc(1, sizeof(State)));
    require(fresh != nullptr, kOutOfMemory);
    fresh->header = {trigger_kind_tag(kind), sizeof(State)};
    *state = fresh;
  }
  auto* existing = static_cast<State*>(*state);
  require(existing->header.kind == trigger_kind_tag(kind) && existing->header.size == sizeof(State), kFailed);
  return *existing;
}

// Times are sample counts; a measured time is the low 32 bits of a position difference.
struct TimeCondition {
  uint32_t condition;
  uint32_t time1;
  uint32_t time2;

  bool met_by(uint32_t w) const {
    switch (condition) {
      case 0: return true;
      case 1: return w < time1;
      case 2: return w > time1;
      case 3: return time1 <= w && w <= time2;
      case 4: return w < time1 || w > time2;
      default: return false;
    }
  }
};

inline uint32_t measured_time(uint64_t from, uint64_t to) { return static_cast<uint32_t>(to - from); }

// What every stateful call checks before its machine runs: the position
// pointer, the state of its kind (allocated on first use) and its phase range.
template <class State>
State& trigger_call_state(const uint64_t* pos, void** state, TriggerKind kind, uint32_t last_phase) {
  require(pos != nullptr, kNullptr);
  State& s = trigger_state<State>(state, kind);
  require(s.phase <= last_phase, kFailed);
  return s;
}

// True when a call starts at or past the block's end; *pos then says "no hit
// in this block" as every search does, by becoming count.
inline bool starts_past_block(uint64_t* pos, uint64_t count) {
  if (*pos < count) return false;
  *pos = count;
  return true;
}

}  // namespace korvex::m
