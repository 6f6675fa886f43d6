// SPDX-License-Identifier: GPL-3.0-or-later
// Processor-level forms of the complex magnitude. Every form gives std::hypot's
// result bit for bit: the vector bodies repeat the C library's correctly rounded
// algorithm on the inputs it computes without scaling, and hand every other
// group of inputs to std::hypot itself.
#pragma once

#include <cstdint>

#include "libkorvex-m.h"

namespace korvex::m {

void magnitude_avx(const korvex_m_complex_f32* src, float* dst, uint64_t count);
void magnitude_avx(const korvex_m_complex_f64* src, double* dst, uint64_t count);

}  // namespace korvex::m
