/*
 * Averages each section by adding up its pieces in physical units and dividing by the sample
 * count. CreateResult merges the value range of all sections first, because the result needs its
 * limits when it is created, and then fills it section by section. The running sum passes between
 * calls: a section left open by one call is continued by the next.
 */
#include "workers/measurements/mean_worker.h"

#include "workers/measurements/result_array_pointer.h"
#include "workers/measurements/sample_sums.h"

#include <limits>

double CalcMean(TDataInSectionIterator& AIterator, TCacheMean& ACache) {
  AIterator.Rewind();
  while (AIterator.Next()) {
    const double s =
        SumSamples(AIterator.ElementType(), AIterator.Data(), AIterator.DataLength(), AIterator.DataStart());
    if (AIterator.FirstData() || !ACache.bValid) ACache = TCacheMean{true, 0, 0};
    // The offset counts once per sample: raw 2 and 4 with gain 0.5 and offset 1 add 6 x 0.5 + 1 x
    // 2 = 5, a mean of 2.5.
    ACache.dSum = s * AIterator.Gain() + AIterator.Offset() * AIterator.DataLength() + ACache.dSum;
    ACache.nSummedCount += AIterator.DataLength();
  }
  if (ACache.nSummedCount == 0) ACache.bValid = false;
  return ACache.bValid ? ACache.dSum / double(ACache.nSummedCount) : 0;
}

TWorkerMean::TWorkerMean() { FSinglePass = true; }

void TWorkerMean::InvalidateCache() {
  TCustomWorkerDataTrigger::InvalidateCache();
  FCacheDataRange.bValid = false;
  FCacheMean.bValid = false;
}

void TWorkerMean::CreateResult(TKXDataPtr& AResult) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  const int32_t count = GetSectionCount();
  if (count > 0) {
    FDataIterator.SetSection(SpanOfDataSections());
    MergeDataRange(FDataIterator, FCacheDataRange);
    const bool ranged = HasValueRange(FCacheDataRange);
    const auto result =
        CreateNumericResult(vtFloat64, ranged ? FCacheDataRange.dMin : kNaN, ranged ? FCacheDataRange.dMax : kNaN);
    AResult = result;
    TResultArrayPointer<double> values(result->GetArray());
    for (int32_t i = 0; i < count; ++i) {
      FDataIterator.SetSection(GetDataSection(i));
      values[i] = CalcMean(FDataIterator, FCacheMean);
    }
  } else if (FNextOutputBlock == dbtBlock || FNextOutputBlock == dbtStreamStart) {
    const auto result = CreateNumericResult(vtFloat64, kNaN, kNaN);
    result->SetFlags(kDataContinuous | kDataFinal);
    AResult = result;
  }
  TSection64 started;
  // Has to follow the loop, whose first section may still need the sum that this step replaces.
  if (GetPreAggregateDataSection(started)) {
    FDataIterator.SetSection(started);
    MergeDataRange(FDataIterator, FCacheDataRange);
    CalcMean(FDataIterator, FCacheMean);
  }
}
