#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// What both classic generators store in their "SOGE" chunk, little-endian, and the sample
// frequencies both offer.

#include <QList>

#include <cstdint>

#pragma pack(push, 1)
struct TSignalGeneratorRecord {
  int32_t signalType;
  int32_t reserved;
  double frequency;
  double phaseDegrees;
  double amplitude;
  double offset;
  double symmetry;
  int32_t resolution;
  int32_t fixedRange;  // -1 true, 0 false
};
#pragma pack(pop)
static_assert(sizeof(TSignalGeneratorRecord) == 56);

// 100, 200, 500, 1000 ... 1e9: the 1-2-5 presets of the generators' sample frequency.
inline QList<double> GeneratorSampleFrequencyPresets() {
  QList<double> values;
  const double steps[] = {1, 2, 5};
  for (double decade = 100; values.size() < 22; decade *= 10)
    for (double step : steps)
      if (values.size() < 22) values << decade * step;
  return values;
}
