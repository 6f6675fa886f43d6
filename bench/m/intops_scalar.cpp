/*
 * Each loop shifts a sample right and then clamps the result, testing the high bound first; with
 * shift 2 and bounds 10 to 50, a u8 sample of 255 becomes 63 and then 50.
 */
#include "intops_scalar.h"

void scalar_shr_clip_u8(const uint8_t* src, uint8_t* dst, uint64_t count, unsigned shift, uint8_t low, uint8_t high) {
  for (uint64_t i = 0; i < count; ++i) {
    // The sample is promoted to int before the shift, so shift must stay below the width of int.
    const uint8_t x = static_cast<uint8_t>(src[i] >> shift);
    dst[i] = x > high ? high : (x < low ? low : x);
  }
}
void scalar_shr_clip_u16(const uint16_t* src, uint16_t* dst, uint64_t count, unsigned shift, uint16_t low,
                         uint16_t high) {
  for (uint64_t i = 0; i < count; ++i) {
    const uint16_t x = static_cast<uint16_t>(src[i] >> shift);
    dst[i] = x > high ? high : (x < low ? low : x);
  }
}
