/*
 * Computes section extremes and their difference and stores them in raw units, with the scaling
 * put back on as a view at the end. When there are sections, CreateResult first merges their value
 * range, since it fixes the element type, gain and limits of the result, and then computes the
 * sections one by one. The caches carry an open section into the next call, so the started section
 * is folded in last.
 */
#include "workers/measurements/min_max_workers.h"

#include "data/data_flags.h"
#include "data/data_queries.h"
#include "objectmodel/values/math_errors.h"
#include "workers/double_values.h"
#include "workers/measurements/raw_value_store.h"
#include "workers/measurements/result_array_pointer.h"

#include <cmath>

namespace {

// 1 / AGain; traps are masked here, so the division by zero is raised by hand.
double InverseGain(double AGain) {
  if (AGain == 0) throw EZeroDivide();
  return 1 / AGain;
}

// The result without sections, labelled complete and continuous.
TKXDataPtr Finished(const ComPtr<TKXDataNumeric>& AResult) {
  AResult->SetFlags(kDataContinuous | kDataFinal);
  return AResult;
}

// The difference of two signed samples can exceed their own type: for Int8, 127 - (-128) = 255
// fits UInt8 but not Int8. Int64 goes to Float64, which may round large differences.
TKXVarType TopTopType(TKXVarType t) {
  switch (t) {
    case vtInt8: return vtUInt8;
    case vtInt16: return vtUInt16;
    case vtInt32: return vtUInt32;
    case vtInt64: return vtFloat64;
    default: return t;
  }
}

}  // namespace

// --- minimum and maximum ---

TCustomWorkerMinMax::TCustomWorkerMinMax(TCalcSectionMinMax ACalcSectionMinMax)
    : FCalcSectionMinMax(ACalcSectionMinMax) {
  FSinglePass = true;
}

void TCustomWorkerMinMax::InvalidateCache() {
  TCustomWorkerDataTrigger::InvalidateCache();
  FCacheDataRange.bValid = false;
  FCacheMinMax.bValid = false;
}

void TCustomWorkerMinMax::CreateResult(TKXDataPtr& AResult) {
  const int32_t count = GetSectionCount();
  if (count < 1) {
    // Without sections an empty result goes out only for a single block or the start of a stream;
    // otherwise AResult stays null.
    if (FNextOutputBlock == dbtBlock || FNextOutputBlock == dbtStreamStart) {
      const auto ranged = GetInputRanged();
      AResult =
          Finished(CreateNumericResult(vtInt8, ranged ? ranged->GetMin() : kNaN, ranged ? ranged->GetMax() : kNaN));
    }
  } else {
    FDataIterator.SetSection(SpanOfDataSections());
    MergeDataRange(FDataIterator, FCacheDataRange);
    TKXVarType type = vtInt8;
    double gain = 1, offset = 0;
    if (FCacheDataRange.bValid) {
      type = FCacheDataRange.ElementType;
      // Refused before the result is created, because StoreRawValue writes nothing for a type
      // without numbers.
      if (type < vtInt8 || type > vtFloat64) throw EKXDUnsupportedInputDataType(type, nullptr);
      gain = FCacheDataRange.dGain;
      offset = FCacheDataRange.dOffset;
    }
    const double inv = InverseGain(gain);
    const bool ranged = HasValueRange(FCacheDataRange);
    const auto result = CreateNumericResult(type, ranged ? (FCacheDataRange.dMin - offset) * inv : kNaN,
                                            ranged ? (FCacheDataRange.dMax - offset) * inv : kNaN);
    AResult = result;
    if (FEmptySections) {
      FillWithSectionBase(*result, type, offset, inv);
    } else {
      TResultArrayPointer<uint8_t> values(result->GetArray());
      for (int32_t i = 0; i < count; ++i) {
        FDataIterator.SetSection(GetDataSection(i));
        double v = 0;
        FCalcSectionMinMax(FDataIterator, FCacheMinMax, v);  // a section without a value gives 0
        // Undoes the scaling that ScaleData puts back: with gain 0.5 and offset 1 a value of 3 is
        // stored as (3 - 1) x 2 = 4, which reads as 4 x 0.5 + 1 = 3 again.
        StoreRawValue(type, values.get(), i, (v - offset) * inv);
      }
    }
    AResult = ScaleData(result, gain, offset, kUnknownUnit);
  }
  TSection64 started;
  // Runs after the sections are computed, because the first of them may continue the cache that
  // the started section now takes over.
  if (GetPreAggregateDataSection(started)) {
    FDataIterator.SetSection(started);
    MergeDataRange(FDataIterator, FCacheDataRange);
    double v;
    FCalcSectionMinMax(FDataIterator, FCacheMinMax, v);
  }
}

// Packs values and sections to the front under one index, so that the same item of both arrays
// belongs together. With three sections of which the second has no value, written ends at 2 and
// both arrays are cut to two items.
void TCustomWorkerMinMax::FillWithSectionBase(TKXDataNumeric& AResult, TKXVarType AType, double AOffset,
                                              double AInverseGain) {
  const int32_t count = GetSectionCount();
  const ComPtr<TKXCustomData> sections = CreateSectionsResult();
  AResult.SetBase(sections);
  const ComPtr<IArrayNew> sectionArray = sections->GetArray();
  const bool wide = sectionArray->GetElementType() == vtSection64;
  int32_t written = 0;
  {
    // The enclosing braces release both data pointers before the arrays are sliced below.
    TResultArrayPointer<uint8_t> values(AResult.GetArray());
    TResultArrayPointer<uint8_t> items(sectionArray);
    for (int32_t i = 0; i < count; ++i) {
      FDataIterator.SetSection(GetDataSection(i));
      double v = 0;
      if (!FCalcSectionMinMax(FDataIterator, FCacheMinMax, v)) continue;
      StoreRawValue(AType, values.get(), written, (v - AOffset) * AInverseGain);
      const TSection64 s = GetBaseSection(i);
      if (wide)
        reinterpret_cast<TSection64*>(items.get())[written] = s;
      else
        reinterpret_cast<TSection32*>(items.get())[written] = Section64To32(s);
      ++written;
    }
  }
  const int64_t low = sectionArray->GetLow();
  sections->SetArray(sectionArray->Slice(low, written));
  // The new base spans the first to the last section of the call, including those left out, and
  // takes the earlier base as its own; GetBase is evaluated before SetBase replaces it.
  sections->SetBase(CreateSectionData(GetBaseSection(0).nBegin, GetBaseSection(count - 1).nEnd, sections->GetBase(),
                                      kDataFinal, 0, 0));
  AResult.SetArray(AResult.GetArray()->Slice(low, written));
}

// --- top-top ---

TWorkerTopTop::TWorkerTopTop() { FSinglePass = true; }

void TWorkerTopTop::InvalidateCache() {
  TCustomWorkerDataTrigger::InvalidateCache();
  FCacheDataRange.bValid = false;
  FCacheTopTop.CacheMin.bValid = false;
  FCacheTopTop.CacheMax.bValid = false;
}

void TWorkerTopTop::CreateResult(TKXDataPtr& AResult) {
  const int32_t count = GetSectionCount();
  if (count < 1) {
    if (FNextOutputBlock == dbtBlock || FNextOutputBlock == dbtStreamStart) {
      if (const auto ranged = GetInputRanged()) {
        double span = ranged->GetMax() - ranged->GetMin();
        // The negated comparison catches a NaN span as well as an infinite one.
        if (!(span < kMaxDouble)) span = kMaxDouble;
        AResult = Finished(CreateNumericResult(vtInt8, 0, span));
      } else {
        AResult = Finished(CreateNumericResult(vtInt8, kNaN, kNaN));
      }
    }
  } else {
    FDataIterator.SetSection(SpanOfDataSections());
    MergeDataRange(FDataIterator, FCacheDataRange);
    const TKXVarType type = TopTopType(FCacheDataRange.ElementType);
    // The offset cancels in a difference, and a negative gain would turn its sign, so the result
    // carries the size of the gain and an offset of 0.
    const double gain = std::fabs(FCacheDataRange.dGain);
    const double inv = InverseGain(gain);
    double limit = inv * (FCacheDataRange.dMax - FCacheDataRange.dMin);
    if (!(limit < kMaxDouble)) limit = kMaxDouble;
    const auto result = CreateNumericResult(type, 0, limit);
    AResult = result;
    const double typeMax = VarTypeMaxFloat(type);
    // The smaller limit wins: a range of -5 to 20 at gain 1 gives 25, below the 65535 of UInt16,
    // so 25 is the cap.
    const double cap = typeMax > limit ? limit : typeMax;
    {
      TResultArrayPointer<uint8_t> values(result->GetArray());
      for (int32_t i = 0; i < count; ++i) {
        FDataIterator.SetSection(GetDataSection(i));
        double v = 0;
        CalcSectionTopTop(FDataIterator, FCacheTopTop, v);
        double raw = v * inv;
        // A NaN fails the comparison too and becomes the cap, so none reaches the rounding in
        // StoreRawValue.
        if (!(raw < cap)) raw = cap;
        StoreRawValue(type, values.get(), i, raw);
      }
    }
    AResult = ScaleData(result, gain, 0, kUnknownUnit);
  }
  TSection64 started;
  if (GetPreAggregateDataSection(started)) {
    FDataIterator.SetSection(started);
    MergeDataRange(FDataIterator, FCacheDataRange);
    double v;
    // Called for what it leaves in the caches; the value itself is not used.
    CalcSectionTopTop(FDataIterator, FCacheTopTop, v);
  }
}
