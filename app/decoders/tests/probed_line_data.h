#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Logic captures as a probe delivers them: Float32 samples in volts on a declared full scale,
// edges that ramp over a number of samples and Gaussian noise relative to the swing.

#include "decoders/tests/decoder_test_data.h"

#include <random>
#include <vector>

struct TProbe {
  double Low = 0, High = 3.3;
  double Noise = 0;         // standard deviation as a fraction of High - Low
  int32_t EdgeSamples = 1;  // an edge ramps linearly over this many samples
  double FullScale = 5;     // the declared range is -FullScale .. FullScale
  uint32_t Seed = 1;
};

// Bit ABit of every sample, probed.
inline TKXDataPtr ProbedLine(const std::vector<uint8_t>& ASamples, int32_t ABit, const TProbe& AProbe,
                             double ADelta = 1e-6) {
  std::mt19937 random(AProbe.Seed + uint32_t(ABit) * 7919u);
  std::normal_distribution<double> noise(0, AProbe.Noise * (AProbe.High - AProbe.Low));
  const int32_t edge = std::max(1, AProbe.EdgeSamples);
  std::vector<float> volts(ASamples.size());
  // The mean of the last `edge` logic levels: each step becomes a linear ramp.
  int32_t highs = 0;
  for (size_t i = 0; i < ASamples.size(); ++i) {
    highs += (ASamples[i] >> ABit) & 1;
    if (i >= size_t(edge)) highs -= (ASamples[i - size_t(edge)] >> ABit) & 1;
    const int32_t window = int32_t(std::min(i + 1, size_t(edge)));
    const double share = double(highs) / window;
    volts[i] = float(AProbe.Low + share * (AProbe.High - AProbe.Low) + (AProbe.Noise > 0 ? noise(random) : 0));
  }
  const auto line = NewData<TKXDataRanged>();
  line->SetArray(ArrayOf(vtFloat32, volts));
  line->SetBase(LinearBase(0, ADelta));
  line->SetFlags(kDataFinal | kDataContinuous);
  line->SetMin(-AProbe.FullScale);
  line->SetMax(AProbe.FullScale);
  return line;
}

// The noise and edge cases every decoder meets: 1 to 5 % of the swing, sharp edges and edges of a
// tenth of a bit, on a declared range that holds the signal and on the range of -1 to 1 that a
// normalised sound file declares while its samples are scaled to volts.
struct TProbeCase {
  double Noise;
  double EdgeBits;   // edge duration in bits
  bool NormalRange;  // declared -1 .. 1 instead of 1.5 times the high level around 0
};
inline std::vector<TProbeCase> ProbeCases() {
  std::vector<TProbeCase> cases;
  for (bool normal : {false, true})
    for (double noise : {0.01, 0.033, 0.05})
      for (double edge : {0.0, 0.1}) cases.push_back({noise, edge, normal});
  return cases;
}
