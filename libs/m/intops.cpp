// SPDX-License-Identifier: GPL-3.0-or-later
// Masks, logical shifts, bit fields, clipping and fills over raw sample
// buffers. Plain loops that the compiler vectorises with SSE2.
#include "elementwise.h"
#include "libkorvex-m.h"

namespace korvex::m {
namespace {

// The kernels without a status cannot report a null buffer, so they do
// nothing with one rather than crash.
template <class T, class Op>
void transform_elements(const T* src, T* dst, uint64_t count, Op op) {
  if (count == 0 || !src || !dst) return;
  // Each element is read before the same index is written, so dst may equal src.
  for (uint64_t i = 0; i < count; ++i) dst[i] = op(src[i]);
}

// Only the low 8 bits of a shift count matter; a count at or above the
// element width leaves no bit, on every path.
template <class T, bool kLeft>
int32_t shift(const T* src, T* dst, uint64_t count, uint32_t shift_arg) {
  return guarded([&] {
    require_buffers(count, {src, dst});
    // A count of 256 becomes 0 and copies the input, while 264 becomes 8 and clears 8-bit
    // elements.
    const unsigned s = shift_arg & 0xFFu;
    // Handled apart because shifting a 32-bit or 64-bit value by its width or more is undefined in
    // C++.
    if (s >= sizeof(T) * 8) {
      for (uint64_t i = 0; i < count; ++i) dst[i] = 0;
    } else if constexpr (kLeft) {
      // Narrow elements are promoted to int, and the cast drops what moved past the width: 0xF0 <<
      // 1 is 0x1E0 and is stored as 0xE0 for 8 bits.
      transform_elements(src, dst, count, [s](T x) { return static_cast<T>(x << s); });
    } else {
      // The exports instantiate this with unsigned types only, so zeros enter from the top.
      transform_elements(src, dst, count, [s](T x) { return static_cast<T>(x >> s); });
    }
  });
}

// Low first: with low above high an element below low still becomes low.
// For floating point, the comparisons leave NaN elements as they are.
template <class T>
void clip(const T* src, T* dst, uint64_t count, T low, T high) {
  // With low = 10 and high = 5, 3 becomes 10, while 7 and 12 become 5. A NaN limit makes its
  // comparison false and so disables that side.
  transform_elements(src, dst, count, [low, high](T x) { return low > x ? low : (high < x ? high : x); });
}

// Unlike clip(), this runs in guarded() and returns a status. The value arrives already converted
// to the element type.
template <class T>
int32_t fill(T* dst, uint64_t count, T value) {
  return guarded([&] {
    require_buffers(count, {dst});
    for (uint64_t i = 0; i < count; ++i) dst[i] = value;
  });
}

}  // namespace
}  // namespace korvex::m

using namespace korvex::m;

extern "C" {

// The mask is cut to the element width, so its upper bits have no effect: 0x1FF acts as 0xFF. The
// explicit return type narrows the int that & yields.
void korvex_m_andc_u8(const uint8_t* src, uint8_t* dst, uint64_t count, uint32_t mask) {
  transform_elements(src, dst, count, [m = static_cast<uint8_t>(mask)](uint8_t x) -> uint8_t { return x & m; });
}
void korvex_m_andc_u16(const uint16_t* src, uint16_t* dst, uint64_t count, uint32_t mask) {
  transform_elements(src, dst, count, [m = static_cast<uint16_t>(mask)](uint16_t x) -> uint16_t { return x & m; });
}
void korvex_m_andc_u32(const uint32_t* src, uint32_t* dst, uint64_t count, uint32_t mask) {
  transform_elements(src, dst, count, [mask](uint32_t x) { return x & mask; });
}
// Takes a 64-bit mask, as a 32-bit one could not keep the upper half of an element.
void korvex_m_andc_u64(const uint64_t* src, uint64_t* dst, uint64_t count, uint64_t mask) {
  transform_elements(src, dst, count, [mask](uint64_t x) { return x & mask; });
}

// The shift exports only fix the element type and direction; shift() does the rest.
int32_t korvex_m_shl_u8(const uint8_t* src, uint8_t* dst, uint64_t count, uint32_t s) {
  return shift<uint8_t, true>(src, dst, count, s);
}
int32_t korvex_m_shl_u16(const uint16_t* src, uint16_t* dst, uint64_t count, uint32_t s) {
  return shift<uint16_t, true>(src, dst, count, s);
}
int32_t korvex_m_shl_u32(const uint32_t* src, uint32_t* dst, uint64_t count, uint32_t s) {
  return shift<uint32_t, true>(src, dst, count, s);
}
int32_t korvex_m_shl_u64(const uint64_t* src, uint64_t* dst, uint64_t count, uint32_t s) {
  return shift<uint64_t, true>(src, dst, count, s);
}
int32_t korvex_m_shr_u8(const uint8_t* src, uint8_t* dst, uint64_t count, uint32_t s) {
  return shift<uint8_t, false>(src, dst, count, s);
}
int32_t korvex_m_shr_u16(const uint16_t* src, uint16_t* dst, uint64_t count, uint32_t s) {
  return shift<uint16_t, false>(src, dst, count, s);
}
int32_t korvex_m_shr_u32(const uint32_t* src, uint32_t* dst, uint64_t count, uint32_t s) {
  return shift<uint32_t, false>(src, dst, count, s);
}
int32_t korvex_m_shr_u64(const uint64_t* src, uint64_t* dst, uint64_t count, uint32_t s) {
  return shift<uint64_t, false>(src, dst, count, s);
}

// Clears the mask bits of each element, then ORs in the value: 0x1234 with mask 0x00F0 and value
// 0x0050 gives 0x1254. The value is not masked, so its bits outside the mask are set too.
int32_t korvex_m_bit_mask_set_u16(const uint16_t* src, uint16_t* dst, uint64_t count, uint32_t mask, uint32_t value) {
  return guarded([&] {
    require_buffers(count, {src, dst});
    const auto keep = static_cast<uint16_t>(~mask);
    const auto set = static_cast<uint16_t>(value);
    transform_elements(src, dst, count, [keep, set](uint16_t x) -> uint16_t { return (x & keep) | set; });
  });
}

// The value is compared unmasked, so a value with bits outside the mask
// never matches.
int32_t korvex_m_bit_mask_test_u16(const uint16_t* src, uint64_t count, uint32_t mask, uint32_t value,
                                   uint64_t* position) {
  return guarded([&] {
    require(position != nullptr, kNullptr);
    // The position is both the index to start from and the result: the first match, or count when
    // there is none. To find the next match, a caller must first move past the last one, or the
    // same index is returned again.
    uint64_t i = *position;
    // A null source is accepted when no element is left to read.
    if (i < count) require(src != nullptr, kNullptr);
    const auto m = static_cast<uint16_t>(mask);
    const auto v = static_cast<uint16_t>(value);
    while (i < count && static_cast<uint16_t>(src[i] & m) != v) ++i;
    *position = i < count ? i : count;
  });
}

// Limits keep only their low 8 bits before comparing, so a high of 256 acts as 0.
void korvex_m_clip_u8(const uint8_t* src, uint8_t* dst, uint64_t count, uint32_t low, uint32_t high) {
  clip<uint8_t>(src, dst, count, static_cast<uint8_t>(low), static_cast<uint8_t>(high));
}
void korvex_m_clip_u16(const uint16_t* src, uint16_t* dst, uint64_t count, uint32_t low, uint32_t high) {
  clip<uint16_t>(src, dst, count, static_cast<uint16_t>(low), static_cast<uint16_t>(high));
}
void korvex_m_clip_f32(const float* src, float* dst, uint64_t count, float low, float high) {
  clip(src, dst, count, low, high);
}
void korvex_m_clip_f64(const double* src, double* dst, uint64_t count, double low, double high) {
  clip(src, dst, count, low, high);
}

int32_t korvex_m_set_u8(uint8_t* dst, uint64_t count, uint32_t value) {
  return fill(dst, count, static_cast<uint8_t>(value));
}
int32_t korvex_m_set_i16(int16_t* dst, uint64_t count, uint32_t value) {
  // The value is taken as a bit pattern: its low 16 bits are reinterpreted as signed, so 0xFFFF
  // fills with -1.
  return fill(dst, count, static_cast<int16_t>(static_cast<uint16_t>(value)));
}
int32_t korvex_m_set_u16(uint16_t* dst, uint64_t count, uint32_t value) {
  return fill(dst, count, static_cast<uint16_t>(value));
}
int32_t korvex_m_set_u32(uint32_t* dst, uint64_t count, uint32_t value) { return fill(dst, count, value); }
int32_t korvex_m_set_f32(float* dst, uint64_t count, float value) { return fill(dst, count, value); }
int32_t korvex_m_set_f64(double* dst, uint64_t count, double value) { return fill(dst, count, value); }

}  // extern "C"
