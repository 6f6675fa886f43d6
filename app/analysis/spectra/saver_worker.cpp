/*
 * Folds each new record into a held result and hands that result on as the output. DoProcess
 * splits a scaled input into plain samples plus gain and offset, restarts through Clear when the x
 * axis no longer matches, and widens the held range. It then leaves the arithmetic to
 * ProcessRecord, and the array that returns decides whether the output is dropped, forwarded or
 * built anew. TWorkerAverage supplies one such ProcessRecord, weighting the record by 1 / n with
 * the counter kept in the base.
 */
#include "analysis/spectra/saver_worker.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "analysis/spectra/sample_type_dispatch.h"
#include "arrays/array_routines.h"
#include "arrays/view_interfaces.h"
#include "data/data_queries.h"
#include "data/empty_data.h"

namespace {
// Exact comparison without tolerance; a NaN start or delta matches nothing, so such an axis
// restarts the accumulation with every record.
bool SameAxisValue(double a, double b) { return !std::isnan(a) && !std::isnan(b) && a == b; }
}  // namespace

void TCustomWorkerSaverSISO::SetCount(int64_t AValue) {
  // Clamped in 64 bits before narrowing: 2^32 + 5 becomes 100000, where a plain cast would give 5.
  const auto clamped = int32_t(std::clamp<int64_t>(AValue, kCountMin, kCountMax));
  if (clamped == FCount) return;
  FCount = clamped;
  DoPropertyChanged(QStringLiteral("Count"));
}

void TCustomWorkerSaverSISO::SetStopAfterCount(bool AValue) {
  if (AValue == FStopAfterCount) return;
  FStopAfterCount = AValue;
  DoPropertyChanged(QStringLiteral("StopAfterCount"));
}

void TCustomWorkerSaverSISO::SetOnlyExpand(bool AValue) {
  if (AValue == FOnlyExpand) return;
  FOnlyExpand = AValue;
  DoPropertyChanged(QStringLiteral("OnlyExpand"));
}

void TCustomWorkerSaverSISO::SetCurrentCount(uint32_t AValue) { FCurrentCount = std::min(AValue, uint32_t(FCount)); }

void TCustomWorkerSaverSISO::Clear() {
  InvalidateCache();
  FLastArray.reset();
  FLastBase.reset();
  FLastGain = 1;
  FLastOffset = 0;
  // The extremes are swapped so that the first ranged record replaces both ends with its own.
  FLastMin = std::numeric_limits<double>::max();
  FLastMax = -std::numeric_limits<double>::max();
  FIsSomeUnRanged = false;
  SetCurrentCount(0);
}

TKXDataPtr TCustomWorkerSaverSISO::GetEmptyResult() { return CreateEmptyNumericTyped(vtFloat32, kUnknownUnit, 0); }

int32_t TCustomWorkerSaverSISO::ExtraLength(IArrayNew* AArray) const {
  // With OnlyExpand, a held length of 100 and a record of 120 give 20; a shorter record gives 0
  // and leaves the held tail as it is.
  const int32_t held = FLastArray ? FLastArray->GetLength() : 0;
  return FOnlyExpand && AArray->GetLength() > held ? AArray->GetLength() - held : 0;
}

ComPtr<IArrayNew> TCustomWorkerSaverSISO::HeldAsFloat64Values(int32_t AExtra) const {
  ComPtr<IArrayNew> values = ArrayAsType(FLastArray.get(), vtFloat64, FLastGain, FLastOffset, AExtra);
  // A gain/offset view may come back as its raw array, which others share: the kernels write.
  if (const auto view = QueryAs<IArrayNewGainOffset>(FLastArray); view && values == view->GetSource())
    values = CopyArray(values.get(), 0);
  return values;
}

void TCustomWorkerSaverSISO::DoProcess() {
  const TKXDataPtr input = GetInput(0);
  if (!input) return;
  TKXDataPtr plain = input;
  double gain = 1, offset = 0;
  QString unit;
  const auto scaled = QueryAs<IKXDataScaled>(input);
  if (scaled) {
    plain = scaled->GetPlainData();
    gain = scaled->GetGain();
    offset = scaled->GetOffset();
    unit = scaled->GetUnit();
  }
  const auto numeric = QueryAs<IKXDataNumeric>(plain);
  const ComPtr<IArrayNew> samples = plain ? plain->GetArray() : nullptr;
  const auto base = plain ? QueryAs<IKXDataLinear>(plain->GetBase()) : nullptr;
  // Input of another shape leaves before any held state is touched.
  if (!numeric || !samples || !base) return;
  if (!scaled) unit = numeric->GetUnit();

  if (FLastBase && FLastArray) {
    if (!SameAxisValue(base->GetStart(), FLastBase->GetStart()) ||
        !SameAxisValue(base->GetDelta(), FLastBase->GetDelta()) ||
        (!FOnlyExpand && samples->GetLength() != FLastArray->GetLength()))
      Clear();
  } else {
    Clear();
  }
  // The first record after a restart supplies the axis for all results up to the next one.
  if (!FLastBase) FLastBase = base;

  ComPtr<TKXDataNumeric> result;
  const auto ranged = QueryAs<IKXDataRanged>(input);
  // One record without a range ends ranged results until Clear, since the union would no longer
  // cover all values.
  if (!FIsSomeUnRanged && ranged) {
    FLastMin = std::min(FLastMin, ranged->GetMin());
    FLastMax = std::max(FLastMax, ranged->GetMax());
    const auto r = NewData<TKXDataRanged>();
    r->SetMin(FLastMin);
    r->SetMax(FLastMax);
    result = r;
  } else {
    FIsSomeUnRanged = true;
    result = NewData<TKXDataNumeric>();
  }
  GetOutput(0) = result;
  result->SetBase(TKXDataPtr(FLastBase));
  result->SetFlags((plain->GetFlags() & ~kDataContinuation) | kDataFinal);
  result->SetUnit(numeric->GetUnit());

  // Gain and offset go in by reference: they come back as 1 and 0 when the record already holds
  // physical values.
  const ComPtr<IArrayNew> record = ProcessRecord(samples, gain, offset);
  result->SetArray(record);
  if (record && record == FLastArray) {
    GetOutput(0).reset();
  } else if (!record) {
    GetOutput(0).reset();
    InvalidateCache();
  } else {
    // The next HeldAsFloat64Values needs the scaling that belongs to this array, so both are
    // stored together.
    FLastGain = gain;
    FLastOffset = offset;
    FLastArray = record;
    // A record passed through forwards the input itself, with its own scaling and range.
    if (record == samples)
      GetOutput(0) = input;
    else if (gain != 1 || offset != 0)
      GetOutput(0) = ScaleData(result, gain, offset, unit);
    else if (scaled)
      result->SetUnit(scaled->GetUnit());
  }
}

void TWorkerAverage::SetRunningAverage(bool AValue) {
  if (AValue == FRunningAverage) return;
  FRunningAverage = AValue;
  DoPropertyChanged(QStringLiteral("RunningAverage"));
}

ComPtr<IArrayNew> TWorkerAverage::ProcessRecord(const ComPtr<IArrayNew>& AArray, double& AGain, double& AOffset) {
  // Returning the held array makes DoProcess drop the output, so the average stays frozen at Count
  // records.
  if (FStopAfterCount && FCurrentCount >= uint32_t(FCount)) return FLastArray;
  if (FCurrentCount < uint32_t(FCount)) ++FCurrentCount;
  const uint32_t n = FCurrentCount;
  ComPtr<IArrayNew> result = AArray;
  if (FLastArray && FCount != 1 && n != 1) {
    const ComPtr<IArrayNew> sum = HeldAsFloat64Values(ExtraLength(AArray.get()));
    if (!sum) return nullptr;
    {
      const TDataPointerHold target(sum.get());
      const TDataPointerHold source(AArray.get());
      // The old mean counts for n - 1 records: with n = 3, a held 4 and a new 10 give 4 * 2/3 + 10
      // * 1/3 = 6.
      const double w = 1.0 / n, keep = 1 - w, g = AGain, o = AOffset;
      const int32_t count = std::min(AArray->GetLength(), sum->GetLength());
      double* s = target.As<double>();
      const bool known = DispatchPlainNumber(AArray->GetElementType(), [&](auto tag) {
        const auto* a = source.As<const decltype(tag)>();
        for (int32_t i = 0; i < count; ++i) s[i] = s[i] * keep + (double(a[i]) * g + o) * w;
      });
      if (!known) throw EKXDUnsupportedInputDataType(AArray->GetElementType(), AArray->GetRecordInfo());
    }
    AGain = 1;
    AOffset = 0;
    result = sum;
  }
  // Block mode starts over here: with Count 3, n runs 1, 2, 3, 1, and n = 1 passes its record
  // through. With StopAfterCount the counter must stay full for the test at the top.
  if (n >= uint32_t(FCount) && !FRunningAverage && !FStopAfterCount) SetCurrentCount(0);
  return result;
}
