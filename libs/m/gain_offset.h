// SPDX-License-Identifier: GPL-3.0-or-later
// Processor-level forms of dst = src * gain + offset.
#pragma once

#include <cstdint>

namespace korvex::m {

// Two roundings, as the generic form.
void mulc_addc_sse42(const float* src, float* dst, uint64_t count, float gain, float offset);
void mulc_addc_sse42(const double* src, double* dst, uint64_t count, double gain, double offset);
// One fused multiply-add per element, tail included.
void mulc_addc_avx2(const float* src, float* dst, uint64_t count, float gain, float offset);
void mulc_addc_avx2(const double* src, double* dst, uint64_t count, double gain, double offset);

}  // namespace korvex::m
