/*
 * Turns settings in value units into settings for a raw generator, lets that generator make the
 * samples, and attaches the gain and offset that lead back to values. The levels and ranges kept
 * here reach the raw generator only through PrepareRawGenerator, so both result methods call it
 * first and pass the scaling it returns to Scaled. With automatic range it also overwrites the
 * stored range ends.
 */
#include "siggen/workers/signal_generator.h"

#include "data/data_queries.h"
#include "objectmodel/values/math_errors.h"

#include <algorithm>
#include <cmath>

namespace {

// A quotient of the settings, raising what the division would raise with traps on.
double CheckedQuotient(double dividend, double divisor) {
  // The gain is 0 when the value range has no width: an amplitude of 5 then raises a zero divide,
  // and an amplitude of 0 an invalid operation.
  if (divisor == 0) {
    if (dividend == 0 || std::isnan(dividend)) throw EInvalidOp();
    throw EZeroDivide();
  }
  const double quotient = dividend / divisor;
  // Only finite operands can overflow; an infinite setting passes on as an infinite quotient.
  if (std::isinf(quotient) && std::isfinite(dividend) && std::isfinite(divisor)) throw EOverflow();
  return quotient;
}

}  // namespace

TWorkerSignalGenerator::TWorkerSignalGenerator() : FWorkerSignalGeneratorRaw(NewData<TWorkerSignalGeneratorRaw>()) {}

TWorkerSignalGenerator::TScaling TWorkerSignalGenerator::PrepareRawGenerator() {
  TWorkerSignalGeneratorRaw& raw = *FWorkerSignalGeneratorRaw;
  if (FAutoDetermineRange && FNoiseAmplitude == 0) {
    FRangeMin = FOffset - FAmplitude;
    FRangeMax = FOffset + FAmplitude;
    // A negative amplitude gives the ends in reverse: offset 2 with amplitude -3 gives 5 and -1,
    // swapped to -1..5.
    if (FRangeMin > FRangeMax) std::swap(FRangeMin, FRangeMax);
  }
  if (FRangeMin > FRangeMax)
    throw Exception(QStringLiteral("%1 : RangeMax must be bigger than RangeMin.").arg(ClassName()));
  // Equal raw ends (other than both zero) span no codes: the gain would divide by zero.
  if (FRawMax < FRawMin || (FRawMax == FRawMin && FRawMin != 0))
    throw Exception(QStringLiteral("%1 : RawMax must be bigger than RawMin, or both must be zero.").arg(ClassName()));

  TScaling scaling{1, 0};
  double rawMin = 0, rawMax = 0;
  if (FResolution >= 1 && FResolution <= 64) {
    const int bits = FResolution;
    // The range is divided by the number of codes, not by the highest code: 0..10 at 8 bits gives
    // 10 / 256, so code 255 stands for 9.9609375 and the upper end is not reached.
    scaling.gain = (FRangeMax - FRangeMin) / std::ldexp(1.0, bits);
    const double signedLowest = -std::ldexp(1.0, bits - 1);
    // A range such as -128..128 at 8 bits has gain 1, so signed codes are the values themselves
    // and need no scaling.
    if (scaling.gain == 1 && FRangeMin < 0 && FRangeMin == signedLowest) {
      raw.SetDataType(SignedTypeForBits(uint8_t(bits)));
      rawMin = signedLowest;
      rawMax = std::ldexp(1.0, bits - 1) - 1;
    } else {
      raw.SetDataType(UnsignedTypeForBits(uint8_t(bits)));
      rawMax = std::ldexp(1.0, bits) - 1;
      scaling.offset = FRangeMin;
    }
  } else if (FRawMin != 0 || FRawMax != 0) {
    // When the maximum is not reachable, RawMax is one past the highest code, but the gain below
    // still uses the whole span.
    const int64_t rawHighest = FIsRangeMaxReachable ? FRawMax : FRawMax - 1;
    raw.SetDataType(UIntTypeForRange(FRawMin, rawHighest));
    rawMin = double(FRawMin);
    rawMax = double(rawHighest);
    // RawMax > RawMin here, so the span fits 64 unsigned bits even where the signed difference
    // would overflow.
    const double rawSpan = double(uint64_t(FRawMax) - uint64_t(FRawMin));
    scaling.gain = (FRangeMax - FRangeMin) / rawSpan;
    // This maps RawMin to RangeMin: raw 100..200 for values 0..10 gives gain 0.1 and offset -10.
    scaling.offset = FRangeMin - scaling.gain * double(FRawMin);
  } else {
    raw.SetDataType(vtFloat32);
  }

  if (!scaling.Scales()) {
    raw.SetUnit_(FUnit_);
    raw.SetRangeMin(FRangeMin);
    raw.SetRangeMax(FRangeMax);
    raw.SetAmplitude(FAmplitude);
    raw.SetOffset(FOffset);
    raw.SetNoiseAmplitude(FNoiseAmplitude);
  } else {
    raw.SetUnit_(kUnknownUnit);
    raw.SetRangeMin(rawMin);
    raw.SetRangeMax(rawMax);
    raw.SetAmplitude(CheckedQuotient(FAmplitude, scaling.gain));
    // The offset is a position and moves with the range start, while amplitude and noise are
    // widths and are only divided: 5 in 0..10 at 8 bits becomes code 128.
    raw.SetOffset(rawMin + CheckedQuotient(FOffset - FRangeMin, scaling.gain));
    raw.SetNoiseAmplitude(CheckedQuotient(FNoiseAmplitude, scaling.gain));
  }
  return scaling;
}

TKXDataPtr TWorkerSignalGenerator::Scaled(const TKXDataPtr& ARaw, const TScaling& AScaling) const {
  return AScaling.Scales() ? ScaleData(ARaw, AScaling.gain, AScaling.offset, FUnit_) : ARaw;
}

TKXDataPtr TWorkerSignalGenerator::GetEmptyResult() {
  const TScaling scaling = PrepareRawGenerator();
  // The empty result takes the same scaling as a processed block, so both have the same unit and
  // value mapping.
  return Scaled(FWorkerSignalGeneratorRaw->GetEmptyResult(), scaling);
}

void TWorkerSignalGenerator::DoProcess() {
  const TScaling scaling = PrepareRawGenerator();
  GetOutput(0) = Scaled(FWorkerSignalGeneratorRaw->Process(GetInput(0)), scaling);
}
