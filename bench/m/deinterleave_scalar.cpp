/*
 * Scalar loops that split interleaved samples into two or four channel buffers.
 */
#include "deinterleave_scalar.h"

namespace scalar {

void deinterleave2_u8(const uint8_t* src, int32_t total, uint8_t* ch0, uint8_t* ch1) {
  // Here total counts samples over both channels, and the division rounds down: 7 samples give 3
  // pairs and the last one isn't read.
  for (int32_t k = 0; k < total / 2; ++k) {
    ch0[k] = src[2 * k];
    ch1[k] = src[2 * k + 1];
  }
}

void deinterleave4_u8(const uint8_t* src, int32_t total, uint8_t* const* channels) {
  for (int32_t k = 0; k < total / 4; ++k) {
    for (int c = 0; c < 4; ++c) channels[c][k] = src[4 * k + c];
  }
}

void deinterleave2_u16(const uint16_t* src, int32_t total, uint16_t* ch0, uint16_t* ch1) {
  for (int32_t k = 0; k < total / 2; ++k) {
    ch0[k] = src[2 * k];
    ch1[k] = src[2 * k + 1];
  }
}

}  // namespace scalar
