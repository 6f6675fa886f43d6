/*
 * All eight searches share one loop and differ only in the predicate they hand to it. Each returns
 * the index of the first sample at or after the start position that meets its condition, or count
 * if none does.
 */
#include "search_scalar.h"

namespace {

// The bound is tested before the sample is read, so an empty buffer is never touched. A start
// position already at or past count comes back unchanged: count 4 and pos 6 give 6, so a miss is
// any result not below count.
template <class T, class Meets>
uint64_t scan(const T* data, uint64_t count, uint64_t pos, Meets meets) {
  while (pos < count && !meets(data[pos])) ++pos;
  return pos;
}

}  // namespace

uint64_t scalar_index_gte_u8(const uint8_t* data, uint64_t count, uint8_t level, uint64_t pos) {
  return scan(data, count, pos, [level](uint8_t x) { return x >= level; });
}
uint64_t scalar_index_gte_u16(const uint16_t* data, uint64_t count, uint16_t level, uint64_t pos) {
  return scan(data, count, pos, [level](uint16_t x) { return x >= level; });
}
uint64_t scalar_index_lt_u8(const uint8_t* data, uint64_t count, uint8_t level, uint64_t pos) {
  return scan(data, count, pos, [level](uint8_t x) { return x < level; });
}
uint64_t scalar_index_lt_u16(const uint16_t* data, uint64_t count, uint16_t level, uint64_t pos) {
  return scan(data, count, pos, [level](uint16_t x) { return x < level; });
}
// Both bounds count as inside, and if low is greater than high nothing matches.
uint64_t scalar_index_in_u8(const uint8_t* data, uint64_t count, uint8_t high, uint8_t low, uint64_t pos) {
  return scan(data, count, pos, [high, low](uint8_t x) { return low <= x && x <= high; });
}
uint64_t scalar_index_in_u16(const uint16_t* data, uint64_t count, uint16_t high, uint16_t low, uint64_t pos) {
  return scan(data, count, pos, [high, low](uint16_t x) { return low <= x && x <= high; });
}
// The strict comparisons make this the exact opposite of the inside test when low is not above
// high: with 90 and 200, both 90 and 200 are passed over while 89 and 201 are hits.
uint64_t scalar_index_out_u8(const uint8_t* data, uint64_t count, uint8_t high, uint8_t low, uint64_t pos) {
  return scan(data, count, pos, [high, low](uint8_t x) { return x < low || x > high; });
}
uint64_t scalar_index_out_u16(const uint16_t* data, uint64_t count, uint16_t high, uint16_t low, uint64_t pos) {
  return scan(data, count, pos, [high, low](uint16_t x) { return x < low || x > high; });
}
