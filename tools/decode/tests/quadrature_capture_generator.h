#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Quadrature encoder captures with their ground truth: A and B in quadrature (A leads when the
// position rises), Z high for one step at every whole revolution, and a home pulse. One byte per
// sample: bit 0 A, bit 1 B, bit 2 Z, bit 3 Home.

#include <cstdint>
#include <vector>

struct TQuadratureSpec {
  double SamplesPerStep = 10;      // one transition of A or B per step
  int64_t StepsPerRevolution = 0;  // Z pulses at positions that are multiples of it; 0: none
  int64_t HomeAtStep = -1;         // the home signal is high during this step of the run
  int64_t IdleSteps = 4;           // before the first move and after the last
};

struct TQuadratureChange {
  int64_t Sample;    // where the position changes
  int64_t Position;  // the position from then on (steps from the start)
};

struct TQuadratureCapture {
  std::vector<uint8_t> Samples;
  std::vector<TQuadratureChange> Changes;
};

// AMoves: signed step counts run one after the other (positive counts up).
TQuadratureCapture GenerateQuadratureCapture(const std::vector<int64_t>& AMoves, const TQuadratureSpec& ASpec);

// A capture of ASamples samples (10 per step, a Z pulse every 2048 steps) that runs 40000 steps
// forth and back again and again, the encoder captures of the decoder benchmarks.
std::vector<uint8_t> BackAndForthQuadratureSamples(int64_t ASamples);
