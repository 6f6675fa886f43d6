// SPDX-License-Identifier: GPL-3.0-or-later
// AVX-512 noise kernels: 512-bit vectors.
#include "noise_vectors.h"

namespace korvex::m {

const NoiseKernels& noise_kernels_avx512() { return NoiseVectors<64>::kKernels; }

}  // namespace korvex::m
