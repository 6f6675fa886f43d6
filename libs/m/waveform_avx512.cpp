// SPDX-License-Identifier: GPL-3.0-or-later
// AVX-512 waveform kernels: 512-bit vectors.
#include "waveform_vectors.h"

namespace korvex::m {

const WaveformKernels& waveform_kernels_avx512() { return WaveformVectors<64>::kKernels; }

}  // namespace korvex::m
