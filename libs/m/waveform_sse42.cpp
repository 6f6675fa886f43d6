// SPDX-License-Identifier: GPL-3.0-or-later
// SSE4.2 waveform kernels: 128-bit vectors.
#include "waveform_vectors.h"

namespace korvex::m {

const WaveformKernels& waveform_kernels_sse42() { return WaveformVectors<16>::kKernels; }

}  // namespace korvex::m
