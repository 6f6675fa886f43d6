/*
 * Draws slightly imperfect raw limits and hands them back by resolution, coupling and range index.
 * AddRanges records each new resolution and coupling in its list, and the position there is the
 * index into FValues, so the lists and the table must grow together. Find follows the same
 * positions and draws nothing.
 */
#include "instruments/demo_calibration.h"

#include <chrono>
#include <cmath>

std::mt19937& DemoRandomGenerator() {
  static std::mt19937 generator(uint32_t(std::chrono::steady_clock::now().time_since_epoch().count()));
  return generator;
}

namespace {
// Uniform in 0 .. n - 1; 0 for n <= 0.
int64_t Random(int64_t n) {
  if (n <= 0) return 0;
  return std::uniform_int_distribution<int64_t>(0, n - 1)(DemoRandomGenerator());
}
}  // namespace

void TDemoCalibrationValues::AddRanges(int32_t nResolution, int64_t dwCoupling, int32_t nRangeCount) {
  // At 31 bits the top code is 2147483647, the largest that RawMax can hold.
  if (nResolution <= 0 || nResolution > 31 || nRangeCount < 0) return;
  if (!FResolutions.contains(nResolution)) FResolutions.append(nResolution);
  if (!FCouplings.contains(dwCoupling)) FCouplings.append(dwCoupling);
  // The table stays rectangular: a pair that was never added has an empty entry, which Find
  // reports as false.
  FValues.resize(size_t(FResolutions.size()));
  for (auto& byCoupling : FValues) byCoupling.resize(size_t(FCouplings.size()));
  auto& entry = FValues[size_t(FResolutions.indexOf(nResolution))][size_t(FCouplings.indexOf(dwCoupling))];
  entry.resize(size_t(nRangeCount));
  const int64_t full = int64_t(1) << nResolution;
  // With 12 bits and a precision of 0.001 the spread is 8 codes, so rawMax falls within 4088 ..
  // 4095.
  const int64_t spread = std::llround(FResistorPrecision * 2 * double(full));
  for (TRawMinMax& value : entry) {
    int64_t rawMin = Random(spread);
    const int64_t rawMax = full - Random(spread) - 1;
    // An odd code count puts the zero code exactly in the middle.
    if ((rawMin & 1) == (rawMax & 1)) ++rawMin;
    value = {int32_t(rawMin), int32_t(rawMax)};
  }
}

bool TDemoCalibrationValues::Find(int32_t resolution, int64_t coupling, int32_t rangeIndex, TRawMinMax& value) const {
  const qsizetype r = FResolutions.indexOf(resolution), c = FCouplings.indexOf(coupling);
  if (r < 0 || c < 0) return false;
  const auto& entry = FValues[size_t(r)][size_t(c)];
  if (rangeIndex < 0 || size_t(rangeIndex) >= entry.size()) return false;
  value = entry[size_t(rangeIndex)];
  return true;
}
