// SPDX-License-Identifier: GPL-3.0-or-later
// SSE4.2 noise kernels: 128-bit vectors.
#include "noise_vectors.h"

namespace korvex::m {

const NoiseKernels& noise_kernels_sse42() { return NoiseVectors<16>::kKernels; }

}  // namespace korvex::m
