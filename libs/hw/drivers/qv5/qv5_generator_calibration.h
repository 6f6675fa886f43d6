// SPDX-License-Identifier: GPL-3.0-or-later
// The QV5 generator's output-stage calibration as its info block carries it,
// and the conversions of amplitudes and offsets into the codes of the
// stage's quad 12-bit DAC.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "hardware/settings_records.h"

namespace korvex::hw {

class IffChunk;

constexpr size_t kQV5GeneratorRangeCount = 3;
constexpr size_t kQV5GainPoints = 12;
constexpr size_t kQV5OffsetPoints = 25;
constexpr size_t kQV5SegmentsPerRange = 16;

struct QV5GeneratorCalibration {
  std::array<int32_t, kQV5GeneratorRangeCount * kQV5GainPoints> gainCodes{};
  std::array<double, kQV5GeneratorRangeCount * kQV5GainPoints> breakpoints{};
  std::array<double, kQV5GeneratorRangeCount * kQV5SegmentsPerRange> amplitudeOffsets{};
  std::array<int32_t, kQV5OffsetPoints> offsetCodes{};
  // 25 offset fine codes, or 48 compensation codes (16 per range).
  std::vector<int32_t> fineOffsetCodes;
  std::array<double, kQV5GeneratorRangeCount> cornerFrequencies{};
  double sampleFrequencyMax = 240e6;
  double signalFrequencyMax = 30e6;
  uint32_t memorySizeMax = 67108864;
  bool compensationPerRange = false;
};

// Throws ENoCalibration for a tree it cannot use.
QV5GeneratorCalibration readQV5GeneratorCalibration(const IffChunk& root);

struct QV5DacCodes {
  int32_t coarse = 0;
  int32_t fine = 2048;
};

// The amplitude DAC codes; rangeIndex becomes the range used. memorySize is
// the table's samples per period, whose interpolation loss is made up.
QV5DacCodes qv5AmplitudeToCodes(const QV5GeneratorCalibration& calibration, double amplitude, uint64_t& rangeIndex,
                                const GeneratorSettings& settings, double loadFactor, uint64_t memorySize);
// The offset DAC codes; with per-range compensation the fine code stays currentFine.
QV5DacCodes qv5OffsetToCodes(const QV5GeneratorCalibration& calibration, double volts, int32_t currentFine);

}  // namespace korvex::hw
