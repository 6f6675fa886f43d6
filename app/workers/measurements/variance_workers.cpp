/*
 * Computes one value per completed section from sums of squared deviations, and carries unfinished
 * sections from block to block in three caches for range, mean and running sum. CreateResult
 * merges the declared ranges first, then sends each section through CalcSectionVariance, preceded
 * by CalcMean when deviations are taken around the mean. In single-pass mode it finally adds the
 * samples of the section still in progress, which a later call continues. InvalidateCache drops
 * all three caches together, so that no old section is continued.
 */
#include "workers/measurements/variance_workers.h"

#include "objectmodel/values/math_errors.h"
#include "objectmodel/values/units.h"
#include "workers/double_values.h"
#include "workers/measurements/result_array_pointer.h"
#include "workers/measurements/sample_sums.h"

#include <cmath>

namespace {

// A square that overflows to infinity is cut to kMaxDouble. NaN passes through, because both
// comparisons in ClampDouble are false for it.
double Squared(double x) { return ClampDouble(x * x, 0, kMaxDouble); }

// (AMean - AOffset) / AGain; traps are masked here, so the zero divisor is raised by hand as
// the division-by-zero error (0 / 0 as the invalid operation).
double ToRaw(double AMean, double AOffset, double AGain) {
  const double numerator = AMean - AOffset;
  // A NaN numerator skips the errors and comes out of the division as NaN.
  if (AGain == 0 && !std::isnan(numerator)) {
    if (numerator == 0) throw EInvalidOp();
    throw EZeroDivide();
  }
  return numerator / AGain;
}

}  // namespace

double CalcSectionVariance(TDataInSectionIterator& ADataIterator, double AMean, TCacheVariance& ACache) {
  TDataInSectionIterator& it = ADataIterator;
  it.Rewind();
  while (it.Next()) {
    // The mean is moved into raw units so that the samples need no scaling one by one; the gain is
    // applied twice to the sum afterwards, and the offset cancels out. Raw samples 2, 2 with gain
    // 0.5, offset -4 and mean 0 give m = 8, a raw sum of 72, s = 18 and a mean square of 9.
    const double m = ToRaw(AMean, it.Offset(), it.Gain());
    const double s =
        SumSquaredDeviations(it.ElementType(), it.Data(), it.DataLength(), it.DataStart(), m) * it.Gain() * it.Gain();
    // A piece that begins its section discards the old sum; otherwise the piece adds to what
    // earlier blocks left in the cache.
    if (it.FirstData() || !ACache.bValid) ACache = TCacheVariance{true, 0, 0};
    ACache.dSum += s;
    ACache.nSummedCount += it.DataLength();
  }
  // Pieces may have length zero. Without a single sample the cache is made invalid, which returns
  // 0 instead of dividing 0 by 0.
  if (ACache.nSummedCount == 0) ACache.bValid = false;
  return ACache.bValid ? ACache.dSum / double(ACache.nSummedCount) : 0;
}

void TCustomWorkerVarianceDeviation::SetAroundMean(bool Value) {
  FAroundMean = Value;
  FSinglePass = !Value;
}

void TCustomWorkerVarianceDeviation::InvalidateCache() {
  TCustomWorkerDataTrigger::InvalidateCache();
  FCacheDataRange.bValid = false;
  FCacheMean.bValid = false;
  FCacheVariance.bValid = false;
}

void TCustomWorkerVarianceDeviation::ValueRange(double& ALow, double& AHigh) const {
  const double lo = FCacheDataRange.dMin, hi = FCacheDataRange.dMax;
  if (FAroundMean) {
    ALow = 0;
    // Samples and their mean both lie in lo .. hi, so no deviation exceeds hi - lo. The clamp
    // keeps a very wide range finite.
    AHigh = ClampDouble(hi - lo, 0, kMaxDouble);
    return;
  }
  const double a = std::fabs(lo), b = std::fabs(hi);
  // The smallest magnitude is 0 when the range spans zero, else that of the nearer end: -5 .. -3
  // gives 3 .. 5.
  ALow = lo < 0 && hi > 0 ? 0 : (b > a ? a : b);
  AHigh = a > b ? a : b;
}

void TCustomWorkerVarianceDeviation::CreateResult(TKXDataPtr& AResult) {
  const int32_t count = GetSectionCount();
  ComPtr<TKXDataNumeric> result;
  if (count < 1) {
    // For other block kinds without a completed section, AResult becomes null.
    if (FNextOutputBlock == dbtBlock || FNextOutputBlock == dbtStreamStart) {
      double lo = kNaN, hi = kNaN;
      if (const auto ranged = GetInputRanged()) {
        lo = ranged->GetMin();
        hi = ranged->GetMax();
        if (!FSquareRoot) {
          lo = Squared(lo);
          hi = Squared(hi);
        }
      }
      result = CreateNumericResult(vtFloat64, lo, hi);
      result->SetFlags(kDataContinuous | kDataFinal);
    }
  } else {
    // The range is merged over the span of all completed sections before the loop, since the
    // result is created with one range for all its values.
    FDataIterator.SetSection(SpanOfDataSections());
    MergeDataRange(FDataIterator, FCacheDataRange);
    double lo = kNaN, hi = kNaN;
    if (HasValueRange(FCacheDataRange)) {
      ValueRange(lo, hi);
      if (!FSquareRoot) {
        lo = Squared(lo);
        hi = Squared(hi);
      }
    }
    result = CreateNumericResult(vtFloat64, lo, hi);
    TResultArrayPointer<double> values(result->GetArray());
    double mean = 0;
    for (int32_t i = 0; i < count; ++i) {
      FDataIterator.SetSection(GetDataSection(i));
      // The mean has to be complete before deviations can be summed; CalcSectionVariance rewinds
      // the iterator and reads the same pieces again. Without FAroundMean the mean stays 0, which
      // yields the mean square.
      if (FAroundMean) mean = CalcMean(FDataIterator, FCacheMean);
      const double value = CalcSectionVariance(FDataIterator, mean, FCacheVariance);
      values[i] = FSquareRoot ? std::sqrt(value) : value;
    }
  }
  if (result && !FSquareRoot) result->SetUnit(UnitPower(result->GetUnit(), 2, true));
  AResult = result;
  TSection64 started;
  // This must follow the loop: the caches may still hold the start of the first completed section,
  // and the new section would overwrite or extend it.
  if (FSinglePass && GetPreAggregateDataSection(started)) {
    FDataIterator.SetSection(started);
    MergeDataRange(FDataIterator, FCacheDataRange);
    CalcSectionVariance(FDataIterator, 0, FCacheVariance);
  }
}

TWorkerRMS::TWorkerRMS() {
  // The setter also turns on FSinglePass, which CreateResult reads.
  SetAroundMean(false);
  SetSquareRoot(true);
}
