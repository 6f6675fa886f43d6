// SPDX-License-Identifier: GPL-3.0-or-later
// The ohm calibration record of a QV6-family channel (68 bytes, little-
// endian, from the info block) and the values derived from it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace korvex::hw {

constexpr size_t kQV6OhmRecordSize = 68;
using QV6OhmRecord = std::array<uint8_t, kQV6OhmRecordSize>;

// The float stored at byte offset at of the record.
inline float f32At(const QV6OhmRecord& record, size_t at) {
  float value = 0;
  std::memcpy(&value, record.data() + at, sizeof value);
  return value;
}

struct QV6OhmPoint {
  uint16_t code = 0;
  float value = 0;
};

float ohmA(const QV6OhmRecord& record);

// The circuit factors of a calibration point (0 or 1): A and H are shared.
struct QV6OhmFactors {
  double a = 0, c = 0, d = 0, e = 0, h = 0;
};
QV6OhmFactors ohmFactors(const QV6OhmRecord& record, uint32_t point);

// How a channel's front end is wired for a resistance measurement.
enum class QV6OhmCircuit { Single, DifferentialEarthlock, Differential };

// The source value that puts full scale v0 across resistance r.
double ohmSourceValue(QV6OhmCircuit circuit, const QV6OhmFactors& f, double v0, double r);
// The voltage the input sees at resistance x with the source at b and g
// (the values of the two source lines at the source code).
double ohmVoltage(QV6OhmCircuit circuit, const QV6OhmFactors& f, double b, double g, double x);
QV6OhmPoint ohmReference(const QV6OhmRecord& record, int point);     // point 1 or 2
QV6OhmPoint ohmSecondSource(const QV6OhmRecord& record, int point);  // point 1 or 2

// False when a derived value would divide by zero or a factor is not finite:
// such a channel gets no resistance measurement.
bool isOhmRecordUsable(const QV6OhmRecord& record);

// The value at source code w on the line through the reference points,
// times A (B), and on the line through the second-source points (G); the
// interpolations in single precision.
double ohmValueB(const QV6OhmRecord& record, uint16_t w);
double ohmValueG(const QV6OhmRecord& record, uint16_t w);

// The voltage range index and the calibration point an ohm range index
// (0 to 15) measures with.
uint32_t ohmRangeIndex(uint64_t rangeIndex, bool differential);
uint32_t ohmCalibrationPoint(uint64_t rangeIndex, bool differential);

}  // namespace korvex::hw
