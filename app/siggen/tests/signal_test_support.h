#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Calls kernel rows through the table with the arguments the tests vary, named.

#include "siggen/signal_kernel_table.h"
#include "siggen/signal_random.h"
#include "workers/double_values.h"

#include <cstdint>
#include <limits>
#include <vector>

inline constexpr double kInf = std::numeric_limits<double>::infinity();

struct TSignalArgs {
  TSoftGeneratorSignalType type = sgstSine;
  double rangeMin = 0, rangeMax = 0;
  double modulation = 0, frequency = 0, phase = 0;
  double amplitude = 0, offset = 0, symmetry = 0.5, noise = 0;
  const void* input = nullptr;
};

// The output elements of one call, and what the call left in the phase and range.
template <class Out>
struct TSignalRun {
  std::vector<Out> samples;
  double phase, rangeMin, rangeMax;
};

template <class Out>
TSignalRun<Out> RunKernel(TKXVarType inputType, TKXVarType outputType, const TSignalArgs& a, int32_t count,
                          Out initial = Out(0)) {
  TSignalRun<Out> run{std::vector<Out>(size_t(count), initial), a.phase, a.rangeMin, a.rangeMax};
  SignalKernelFor(inputType, outputType)(a.input, run.samples.data(), count, &run.rangeMin, &run.rangeMax, a.type,
                                         a.modulation, a.frequency, &run.phase, a.amplitude, a.offset, a.symmetry,
                                         a.noise);
  return run;
}
