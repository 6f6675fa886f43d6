#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// One call of a waveform kernel, as its rows share it: the arguments, how input values are read,
// how an output element is written, and the limits that the output range sets up.

#include "siggen/signal_generator_types.h"
#include "siggen/signal_phase.h"

#include <cstdint>

struct TSignalKernelArgs {
  const void* AInput;
  void* AOutput;
  int32_t ACount;
  double* ARangeMin;
  double* ARangeMax;
  TSoftGeneratorSignalType ASignalType;
  double AModulation, AFrequency;
  double* APhase;
  double AAmplitude, AOffset, ASymmetry, ANoiseAmplitude;
};

// The limits a store applies. Integer rows round and limit to lower..upper; float rows limit to
// the range ends (already narrowed in single-precision rows) and only when the range is set.
struct TStoreLimits {
  bool clamped = false;
  int64_t lower = 0, upper = 0;
  double lowerEnd = 0, upperEnd = 0;
};

using TStoreSamples = void (*)(void* output, int64_t first, const double* values, int32_t count,
                               const TStoreLimits& limits);
// Writes the upper (or lower) limit itself into count elements.
using TFillSamples = void (*)(void* output, int32_t count, const TStoreLimits& limits, bool upper);

// What an output element type brings to a call.
struct TOutputColumn {
  bool isFloat;
  bool isSingle;            // float rows: elements and range ends in single precision
  int64_t lowest, highest;  // integer rows: the element type's range
  TStoreSamples store;
  TFillSamples fill;
};

struct TSignalCall {
  TSignalKernelArgs args;
  TReadInput read;
  TOutputColumn column;
  TStoreLimits limits;
  bool rangeSet = true;           // integer rows always have bounds
  double lowerD = 0, upperD = 0;  // the limits as doubles, for the band tests

  // Whether every value of the band bottom..top lies within the limits, so stores need no clamp.
  bool Fits(double bottom, double top) const { return !rangeSet || (bottom >= lowerD && upperD >= top); }
  // A square level as the loop will store it: rounded and limited once (integer rows), limited
  // when the range is set and narrowed (float rows).
  double PrepareLevel(double level) const;
  void Store(int64_t first, const double* values, int32_t count, bool clamped) {
    limits.clamped = clamped;
    column.store(args.AOutput, first, values, count, limits);
  }
};

// The values of one chunk of samples computed on the stack before they are stored.
inline constexpr int32_t kSignalChunk = 512;

void GenerateSine(TSignalCall& call);
void GenerateTriangle(TSignalCall& call);
void GenerateSquare(TSignalCall& call);
void GenerateNoise(TSignalCall& call);

// The common steps of every row: range set-up, saturation fill, dispatch on the signal type.
void GenerateSignal(const TSignalKernelArgs& args, TReadInput read, const TOutputColumn& column);
