/*
 * Derives a measurement's unit and its expected value range from the facts of its source.
 * Measurements with a unit of their own, such as seconds or percent, ignore the source's unit; the
 * others start from it and may turn it into decibels, divide it by time or square it. The bounds
 * come from the data extremes, the sample frequency and the number of samples.
 */
#include "graph/values/measurement_units.h"

#include "core/resources/text_ids.h"
#include "objectmodel/values/unit_constants.h"

#include <cmath>

QString UnitDBm() {
  // Looked up on the first call and kept for the rest of the run.
  static const QString unit = [] {
    const QString text = UnitFromTextID(KXID_UNIT_DBM);
    return text.isEmpty() ? QStringLiteral("dBm") : text;
  }();
  return unit;
}

QString GetMeasurementUnit(int32_t measurement, const TMeasuredSourceFacts& source) {
  if (measurement < 0 || measurement >= kStdMeasurementCount) return UnitUnknown;
  const auto m = TStdMeasurement(measurement);
  switch (m) {
    case smFrequency: return UnitHertz;
    case smPeriod:
    case smPulseWidthPositive:
    case smPulseWidthNegative:
    case smRiseTime:
    case smFallTime: return UnitSecond;
    case smDutyCycle:
    case smDutyCycleInverted:
    case smTHD: return UnitPercent;
    case smCrest:
    case smPeriodCount:
    case smPulseCount:
    case smPulseCountNegative:
    case smEdgeCountRising:
    case smEdgeCountFalling: return UnitEmpty;
    case smPower: return UnitWatt;
    case smDBm: return UnitDBm();
    default: break;
  }
  // Decibel data in a linear unit: levels are decibels of the unit, differences plain decibels.
  QString unit = source.unit;
  // A unit that is already logarithmic stays as it is, so it is not wrapped in decibels twice.
  if (source.logarithmic && !IsLogarithmicUnit(unit))
    unit = (m == smTopMinBottom || m == smMaxMinMin) ? DecibelUnit(UnitEmpty) : DecibelUnit(unit);
  // Runs after the decibel step, so the slope of decibel data is in decibels per second.
  if (m == smSlope || m == smSlewRate) return UnitDivide(unit, UnitSecond, true);
  if (m == smVariance) return UnitPower(unit, 2, true);
  return unit;
}

TBounds GetMeasurementBounds(TStdMeasurement m, const TMeasuredSourceFacts& s, double r) {
  const double fs = s.sampleFrequency, span = s.maxVal - s.minVal;
  // Data from -3 to 2 has a span of 5, a peak of 3 and a peakSquare of 9.
  const double peak = std::max(std::abs(s.minVal), std::abs(s.maxVal));
  const double peakSquare = std::max(s.minVal * s.minVal, s.maxVal * s.maxVal);
  switch (m) {
    case smFrequency: return {0, fs / 2};
    // A sample frequency of zero, or one so small that the quotient overflows, gives an upper
    // bound of 1.
    case smPeriod: return {0, fs != 0 && std::isfinite(2 / fs) ? 2 / fs : 1};
    case smDutyCycle:
    case smDutyCycleInverted:
    case smTHD:
    case smCrest: return {0, 100};
    case smRiseTime:
    case smFallTime: return {0, double(s.dataSize) / fs};
    // One period takes at least two samples, so 1000 samples hold at most 500.
    case smPeriodCount:
    case smPulseCount:
    case smPulseCountNegative: return {0, double(s.dataSize) / 2};
    case smRightMinLeft: return {-span, span};
    case smSlope:
    // The steepest change crosses the whole span between two neighbouring samples: a span of 5 at
    // 1000 Hz gives 5000 per second either way.
    case smSlewRate: return {-span * fs, span * fs};
    case smMaxMinMin: return {0, span};
    case smRMS:
    case smStdDev: return {0, peak};
    case smVariance: return {0, peak * peak};
    case smPower: return {0, peakSquare / r};
    case smDBm: return {-500, 10 * std::log10(peakSquare * 1000 / r)};
    default: return {s.minVal, s.maxVal};
  }
}
