// SPDX-License-Identifier: GPL-3.0-or-later
// Plain loops that stand for what a caller would write without the library;
// their file is compiled without auto-vectorisation.
#pragma once

#include <cstdint>

namespace scalar {

void minmax_u8(const uint8_t* data, uint64_t n, uint8_t* lo, uint8_t* hi);
void minmax_i16(const int16_t* data, uint64_t n, int16_t* lo, int16_t* hi);
void minmax_f32(const float* data, uint64_t n, float* lo, float* hi);
void minmax_f64(const double* data, uint64_t n, double* lo, double* hi);

double sum_f64(const double* data, uint64_t n);
double square_sum_f64(const double* data, uint64_t n);

}  // namespace scalar
