// SPDX-License-Identifier: GPL-3.0-or-later
// The steps every kernel row takes before its waveform: output range, saturation fill and the
// choice of the signal type.
#include "arrays/data_exceptions.h"
#include "objectmodel/values/math_errors.h"
#include "siggen/signal_call.h"
#include "siggen/signal_store.h"

#include <algorithm>
#include <cmath>

namespace {

// An integer row's bounds: the ceiling and floor of a given range, limited to the element type;
// both are formed before either is written back.
void SetUpIntegerBounds(TSignalCall& call) {
  auto& a = call.args;
  auto& l = call.limits;
  l.lower = call.column.lowest;
  l.upper = call.column.highest;
  if (*a.ARangeMin != 0 || *a.ARangeMax != 0) {
    const int64_t lower = CheckedInt64(std::ceil(*a.ARangeMin));
    const int64_t upper = CheckedInt64(std::floor(*a.ARangeMax));
    l.lower = std::clamp(lower, call.column.lowest, call.column.highest);
    l.upper = std::clamp(upper, call.column.lowest, call.column.highest);
    *a.ARangeMin = double(l.lower);
    *a.ARangeMax = double(l.upper);
  }
  call.lowerD = double(l.lower);
  call.upperD = double(l.upper);
}

// A float row reads its range ends once and never writes them back.
void SetUpFloatEnds(TSignalCall& call) {
  auto& l = call.limits;
  l.lowerEnd = *call.args.ARangeMin;
  l.upperEnd = *call.args.ARangeMax;
  if (call.column.isSingle) {
    l.lowerEnd = NarrowToSingle(l.lowerEnd);
    l.upperEnd = NarrowToSingle(l.upperEnd);
  }
  call.rangeSet = l.lowerEnd != 0 || l.upperEnd != 0;
  call.lowerD = l.lowerEnd;
  call.upperD = l.upperEnd;
}

// Infinity minus infinity has no result; masked traps would let it pass as NaN.
double CheckedBandEnd(double offset, double amplitude, double noise, double sign) {
  const double end = (offset + sign * std::fabs(amplitude)) + sign * std::fabs(noise);
  if (std::isnan(end) && !std::isnan(offset) && !std::isnan(amplitude) && !std::isnan(noise)) throw EInvalidOp();
  return end;
}

// A block whose whole band lies at or beyond one limit is that limit throughout.
bool FillSaturated(TSignalCall& call) {
  const auto& a = call.args;
  const double bottom = CheckedBandEnd(a.AOffset, a.AAmplitude, a.ANoiseAmplitude, -1);
  if (bottom >= call.upperD) {
    call.column.fill(a.AOutput, a.ACount, call.limits, true);
    return true;
  }
  const double top = CheckedBandEnd(a.AOffset, a.AAmplitude, a.ANoiseAmplitude, 1);
  if (call.lowerD >= top) {
    call.column.fill(a.AOutput, a.ACount, call.limits, false);
    return true;
  }
  return false;
}

}  // namespace

double TSignalCall::PrepareLevel(double level) const {
  if (!column.isFloat) {
    // Not std::clamp: a given range can leave the lower bound above the upper one.
    const int64_t n = RoundToInt64(level);
    return double(n < limits.lower ? limits.lower : n > limits.upper ? limits.upper : n);
  }
  if (rangeSet) {
    if (limits.lowerEnd > level)
      level = limits.lowerEnd;
    else if (level > limits.upperEnd)
      level = limits.upperEnd;
  }
  return column.isSingle ? NarrowToSingle(level) : level;
}

void GenerateSignal(const TSignalKernelArgs& args, TReadInput read, const TOutputColumn& column) {
  if (args.ACount < 0) throw EKXDNegativeLength();
  if ((args.ACount > 0 && !args.AOutput) || !args.ARangeMin || !args.ARangeMax || !args.APhase) throw EKXDInvalidData();
  TSignalCall call{args, read, column, {}};
  if (column.isFloat)
    SetUpFloatEnds(call);
  else
    SetUpIntegerBounds(call);
  if (call.rangeSet && FillSaturated(call)) return;
  switch (args.ASignalType) {
    case sgstSine: return GenerateSine(call);
    case sgstTriangle: return GenerateTriangle(call);
    case sgstSquare: return GenerateSquare(call);
    case sgstNoise: return GenerateNoise(call);
  }
  throw Exception(column.isFloat ? QStringLiteral("WrkSignalGeneratorRaw_DoGenerate_F : Unsupported signal type.")
                                 : QStringLiteral("WrkSignalGeneratorRaw_DoGenerate_I : Unsupported signal type."));
}
