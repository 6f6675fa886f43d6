// SPDX-License-Identifier: GPL-3.0-or-later
// AVX2 waveform kernels: 256-bit vectors.
#include "waveform_vectors.h"

namespace korvex::m {

const WaveformKernels& waveform_kernels_avx2() { return WaveformVectors<32>::kKernels; }

}  // namespace korvex::m
