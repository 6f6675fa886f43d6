#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The signal generator's shared enumerations, its block-to-block cache and the shape of a
// waveform kernel.

#include <cstdint>

enum TSoftGeneratorSignalType : uint8_t { sgstSine = 0, sgstTriangle, sgstSquare, sgstNoise };

enum TGeneratorInputMode : uint8_t { gimNoModulation = 0, gimFrequencyModulation };

// What the generator keeps between blocks: the running phase the last kernel left.
struct TCacheSignalGeneratorRaw {
  double dPhase = 0;
};

// One row of the kernel table. AInput holds modulation values of the row's input type (or is
// null), AOutput ACount elements of its output type; APhase is in radians for the sine and in
// cycles otherwise, and is left where the next block continues.
using TSignalKernel = void (*)(const void* AInput, void* AOutput, int32_t ACount, double* ARangeMin, double* ARangeMax,
                               TSoftGeneratorSignalType ASignalType, double AModulation, double AFrequency,
                               double* APhase, double AAmplitude, double AOffset, double ASymmetry,
                               double ANoiseAmplitude);
