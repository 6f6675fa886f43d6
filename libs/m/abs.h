// SPDX-License-Identifier: GPL-3.0-or-later
// Processor-level forms of the absolute value (sign bit cleared).
#pragma once

#include <cstdint>

namespace korvex::m {

void abs_avx(const float* src, float* dst, uint64_t count);
void abs_avx(const double* src, double* dst, uint64_t count);

}  // namespace korvex::m
