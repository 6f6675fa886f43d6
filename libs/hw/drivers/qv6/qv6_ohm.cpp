/*
 * Turns the raw bytes of an ohm calibration record into circuit factors, source lines and the
 * voltages or source values computed from them. isOhmRecordUsable has to accept a record before
 * its lines are used, because the interpolation divides by the span between two source codes.
 * ohmSourceValue and ohmVoltage are inverse to each other: the first finds the source value for a
 * wanted voltage, the second the voltage that a source gives across a resistance. Nothing here
 * keeps state.
 */
#include "drivers/qv6/qv6_ohm.h"

#include <cmath>

#include "little_endian.h"

namespace korvex::hw {

namespace {

// Indexed by ohm range, to be read in pairs: single-ended range 5 uses voltage range 3 with point
// 0, range 6 uses voltage range 0 with point 1. The differential tables hold the same sequence
// three places later, so their range 8 matches single-ended range 5.
constexpr uint8_t kRangeSingle[16] = {0, 0, 0, 2, 2, 3, 0, 1, 2, 2, 2, 0, 0, 0, 0, 0};
constexpr uint8_t kPointSingle[16] = {0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0};
constexpr uint8_t kRangeDifferential[16] = {0, 0, 0, 0, 0, 0, 2, 2, 3, 0, 1, 2, 2, 2, 0, 0};
constexpr uint8_t kPointDifferential[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 0, 0};
// A, C for both points, D, E for both points, H.
constexpr size_t kFactorOffsets[] = {0, 4, 8, 32, 36, 40, 44};

uint16_t u16At(const QV6OhmRecord& record, size_t at) { return readLe16(record.data() + at); }

// The straight line through both points, in float throughout; reordering the terms could change
// the rounding. Points (100, 1) and (300, 2) at w = 200 give (300 + 400 - 200 - 200) / 200 = 1.5.
// The codes must differ, and a w outside them extrapolates.
float interpolate(QV6OhmPoint first, QV6OhmPoint second, uint16_t w) {
  const float c1 = first.code;
  const float c2 = second.code;
  const float x = w;
  return (c2 * first.value + x * second.value - first.value * x - c1 * second.value) / (c2 - c1);
}

}  // namespace

float ohmA(const QV6OhmRecord& record) { return f32At(record, 0); }

QV6OhmFactors ohmFactors(const QV6OhmRecord& record, uint32_t point) {
  return {f32At(record, 0), f32At(record, point == 0 ? 4 : 8), f32At(record, 32), f32At(record, point == 0 ? 36 : 40),
          f32At(record, 44)};
}

// Solves ohmVoltage for the source, with B as the source value times A and, for Differential, G as
// the source value itself. Single with a = 2, c = 3, v0 = 1, r = 6 gives 36 / 12 = 3, and
// ohmVoltage with b = 3 * 2 and x = 6 returns 1. r must not be 0, as it is a factor of each
// divisor.
double ohmSourceValue(QV6OhmCircuit circuit, const QV6OhmFactors& f, double v0, double r) {
  const double a = f.a, c = f.c, d = f.d, e = f.e, h = f.h;
  switch (circuit) {
    case QV6OhmCircuit::Single: return v0 * (r * a + c * a + c * r) / (a * r);
    // H counts only in this circuit; with H = 0 the formula is the one for Single.
    case QV6OhmCircuit::DifferentialEarthlock: return v0 * (h * a + r * a + c * a + h * c + c * r) / (a * r);
    case QV6OhmCircuit::Differential:
      return v0 * (r * d * d + r * d * c + e * d * r + c * e * r + d * c * a + c * a * e + e * d * d + e * d * c) /
             (r * (d * a + e * a + d * d + c * d));
  }
  return 0;
}

double ohmVoltage(QV6OhmCircuit circuit, const QV6OhmFactors& f, double b, double g, double x) {
  const double a = f.a, c = f.c, d = f.d, e = f.e, h = f.h;
  switch (circuit) {
    case QV6OhmCircuit::Single: return b * x / (x * a + c * a + c * x);
    case QV6OhmCircuit::DifferentialEarthlock: return b * x / (x * a + c * a + c * x + c * h + a * h);
    case QV6OhmCircuit::Differential:
      return x * (d * d * g + b * d + b * e + g * d * c) /
             (x * (d * e + c * d + d * d + e * c) + a * d * c + a * c * e + d * d * e + c * d * e);
  }
  return 0;
}

QV6OhmPoint ohmReference(const QV6OhmRecord& record, int point) {
  // The value lies four bytes after its code, and a point other than 1 reads the second slot.
  const size_t at = point == 1 ? 12 : 20;
  return {u16At(record, at), f32At(record, at + 4)};
}

QV6OhmPoint ohmSecondSource(const QV6OhmRecord& record, int point) {
  const size_t at = point == 1 ? 48 : 56;
  return {u16At(record, at), f32At(record, at + 4)};
}

bool isOhmRecordUsable(const QV6OhmRecord& record) {
  for (const size_t at : kFactorOffsets)
    if (!std::isfinite(f32At(record, at))) return false;
  const QV6OhmPoint points[] = {ohmReference(record, 1), ohmReference(record, 2), ohmSecondSource(record, 1),
                                ohmSecondSource(record, 2)};
  for (const QV6OhmPoint& p : points)
    if (!std::isfinite(p.value)) return false;
  // The reference line, the second-source line and the source current step
  // (value at reference point 2 over the code span) each divide by these.
  return points[0].code != points[1].code && points[2].code != points[3].code && points[1].value != 0;
}

double ohmValueB(const QV6OhmRecord& record, uint16_t w) {
  return static_cast<double>(interpolate(ohmReference(record, 1), ohmReference(record, 2), w)) * ohmA(record);
}

double ohmValueG(const QV6OhmRecord& record, uint16_t w) {
  return interpolate(ohmSecondSource(record, 1), ohmSecondSource(record, 2), w);
}

uint32_t ohmRangeIndex(uint64_t rangeIndex, bool differential) {
  // The tables have 16 entries, so a larger index falls back to 0 instead of reading past them.
  if (rangeIndex > 15) return 0;
  return differential ? kRangeDifferential[rangeIndex] : kRangeSingle[rangeIndex];
}

uint32_t ohmCalibrationPoint(uint64_t rangeIndex, bool differential) {
  if (rangeIndex > 15) return 0;
  return differential ? kPointDifferential[rangeIndex] : kPointSingle[rangeIndex];
}

}  // namespace korvex::hw
