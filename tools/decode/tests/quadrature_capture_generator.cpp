/*
 * Plays signed moves step by step, turning each position into the levels of the lines and noting
 * the sample where it changes. Position, step count and fractional sample time run on through idle
 * and moving steps alike.
 */
#include "quadrature_capture_generator.h"

#include <cmath>
#include <cstdlib>

namespace {

// A and B of a position: 00, 10, 11, 01 as it rises.
uint8_t QuadraturePhase(int64_t APosition) {
  static constexpr uint8_t kPhases[4] = {0x0, 0x1, 0x3, 0x2};
  // The remainder of a negative number is negative in C++, so 4 is added: position -1 gives index
  // 3, B alone high.
  return kPhases[((APosition % 4) + 4) % 4];
}

}  // namespace

TQuadratureCapture GenerateQuadratureCapture(const std::vector<int64_t>& AMoves, const TQuadratureSpec& ASpec) {
  TQuadratureCapture capture;
  int64_t position = 0, step = 0;
  double samples = 0;
  const auto hold = [&](int64_t ASteps) {
    for (int64_t k = 0; k < ASteps; ++k, ++step) {
      uint8_t s = QuadraturePhase(position);
      if (ASpec.StepsPerRevolution > 0 && position % ASpec.StepsPerRevolution == 0) s |= 0x4;
      if (step == ASpec.HomeAtStep) s |= 0x8;
      samples += ASpec.SamplesPerStep;
      capture.Samples.resize(size_t(std::llround(samples)), s);
    }
  };
  hold(ASpec.IdleSteps);
  for (int64_t move : AMoves) {
    for (int64_t k = 0; k < std::llabs(move); ++k) {
      position += move > 0 ? 1 : -1;
      // Recorded before hold appends the step, so the size is the index of the first sample at the
      // new position.
      capture.Changes.push_back({int64_t(capture.Samples.size()), position});
      hold(1);
    }
  }
  hold(ASpec.IdleSteps);
  return capture;
}

std::vector<uint8_t> BackAndForthQuadratureSamples(int64_t ASamples) {
  TQuadratureSpec spec;
  spec.StepsPerRevolution = 2048;
  std::vector<int64_t> moves;
  // For 1000000 samples the bound is 99900 steps, so three moves are made and the resize below
  // cuts the surplus. A short capture is filled up with its last sample.
  for (int64_t steps = 0; steps < ASamples / 10 - 100; steps += 40000)
    moves.push_back(moves.size() % 2 ? -40000 : 40000);
  std::vector<uint8_t> samples = GenerateQuadratureCapture(moves, spec).Samples;
  samples.resize(size_t(ASamples), samples.back());
  return samples;
}
