// SPDX-License-Identifier: GPL-3.0-or-later
// AVX2 noise kernels: 256-bit vectors.
#include "noise_vectors.h"

namespace korvex::m {

const NoiseKernels& noise_kernels_avx2() { return NoiseVectors<32>::kKernels; }

}  // namespace korvex::m
