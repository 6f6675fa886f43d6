/*
 * Two state machines step through the samples one by one and return the index of the first hit, or
 * count. Their state lives with the caller, so a signal can be fed in several blocks and a pattern
 * may begin in one block and finish in a later one.
 */
#include "trigger_scalar.h"

namespace {

template <class T>
uint64_t edge_rising(const T* data, uint64_t count, T arm, T trigger, uint32_t& phase) {
  for (uint64_t i = 0; i < count; ++i) {
    const T x = data[i];
    // The three tests are separate ifs, not a chain, so one sample can pass through several
    // phases. With arm 90 and trigger 200, the samples 80, 210 fire at index 1. After a hit, phase
    // 0 demands a new sample below arm.
    if (phase == 0 && x < arm) phase = 1;
    if (phase == 1 && x >= arm) phase = 2;
    if (phase == 2 && x >= trigger) {
      phase = 0;
      return i;
    }
  }
  return count;
}

template <class T>
uint64_t runt_any(const T* data, uint64_t count, T high, T low, ScalarRunt& runt) {
  for (uint64_t i = 0; i < count; ++i) {
    const T x = data[i];
    // Samples equal to low or high count as inside the band.
    const uint32_t outside = x < low ? 3 : x > high ? 2 : 1;
    if (runt.phase == 1 && outside != 1) {
      // A runt leaves by the side it came from: with the band 90 to 200, the samples 50, 150, 60
      // fire at index 2, while 50, 150, 210 do not.
      const bool fired = runt.side == outside;
      runt.phase = outside;
      if (fired) return i;
    } else if (runt.phase != 1 && outside == 1) {
      // The side is saved before phase is overwritten. A signal that starts inside the band gets
      // side 0, which matches neither exit, so its first departure never fires.
      runt.side = runt.phase;
      runt.phase = 1;
    } else {
      // Staying inside keeps phase 1; any other case records the current outer side, so a jump
      // straight across the band only changes the side.
      runt.phase = outside == 1 ? runt.phase : outside;
    }
  }
  return count;
}

}  // namespace

uint64_t scalar_edge_rising_u8(const uint8_t* data, uint64_t count, uint8_t arm, uint8_t trigger, uint32_t& phase) {
  return edge_rising(data, count, arm, trigger, phase);
}
uint64_t scalar_edge_rising_u16(const uint16_t* data, uint64_t count, uint16_t arm, uint16_t trigger, uint32_t& phase) {
  return edge_rising(data, count, arm, trigger, phase);
}
uint64_t scalar_runt_any_u8(const uint8_t* data, uint64_t count, uint8_t high, uint8_t low, ScalarRunt& runt) {
  return runt_any(data, count, high, low, runt);
}
uint64_t scalar_runt_any_u16(const uint16_t* data, uint64_t count, uint16_t high, uint16_t low, ScalarRunt& runt) {
  return runt_any(data, count, high, low, runt);
}
