// SPDX-License-Identifier: GPL-3.0-or-later
// Plain loops that stand for straightforward C code (built without
// auto-vectorisation), the scalar peers of the element-wise kernels.
#pragma once

#include <cstdint>

void scalar_mulc_addc_f32(const float* src, float* dst, uint64_t count, float gain, float offset);
void scalar_mulc_addc_f64(const double* src, double* dst, uint64_t count, double gain, double offset);
void scalar_abs_f32(const float* src, float* dst, uint64_t count);
void scalar_abs_f64(const double* src, double* dst, uint64_t count);
