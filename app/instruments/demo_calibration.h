#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Slightly imperfect raw limits per resolution, coupling and range, as a real instrument's
// calibration gives them; drawn at random, so they differ from run to run.

#include <QList>

#include <cstdint>
#include <random>
#include <vector>

struct TRawMinMax {
  int32_t RawMin = 0;
  int32_t RawMax = 0;
};

// The generator the calibration values draw from: seeded from the clock unless a test installs
// its own.
std::mt19937& DemoRandomGenerator();

class TDemoCalibrationValues {
 public:
  void AddRanges(int32_t nResolution, int64_t dwCoupling, int32_t nRangeCount);
  // Selects the entry; false when that resolution, coupling or range has none.
  bool Find(int32_t resolution, int64_t coupling, int32_t rangeIndex, TRawMinMax& value) const;
  double ResistorPrecision() const { return FResistorPrecision; }
  void SetResistorPrecision(double value) { FResistorPrecision = value; }

 private:
  double FResistorPrecision = 0.001;
  QList<int32_t> FResolutions;
  QList<int64_t> FCouplings;
  std::vector<std::vector<std::vector<TRawMinMax>>> FValues;  // [resolution][coupling][range]
};
