// SPDX-License-Identifier: GPL-3.0-or-later
// Plain loops that stand for what a caller would write without the library;
// their file is compiled without auto-vectorisation.
#pragma once

#include <cstdint>

namespace scalar {

void convert_u8f32(const uint8_t* src, float* dst, uint64_t n, float gain, float offset);
void convert_u16f32(const uint16_t* src, float* dst, uint64_t n, float gain, float offset);
void convert_u8f64(const uint8_t* src, double* dst, uint64_t n, double gain, double offset);
void convert_u16f64(const uint16_t* src, double* dst, uint64_t n, double gain, double offset);

}  // namespace scalar
