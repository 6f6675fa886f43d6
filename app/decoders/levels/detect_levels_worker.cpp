#include "decoders/levels/detect_levels_worker.h"

#include "decoders/levels/run_kernels.h"

#include "arrays/kx_array.h"
#include "data/array_services.h"
#include "data/data_crop.h"
#include "data/data_flags.h"
#include "data/data_join.h"
#include "data/data_queries.h"
#include "data/empty_data.h"

#include <cmath>

namespace {

void CheckLevel(double value) {
  if (!std::isfinite(value)) throw Exception(QStringLiteral("Invalid property value!"));
}

}  // namespace

TKXDataPtr TWorkerDetectLevels::Perform(const TKXDataPtr& AnalogData, double rActiveLevel, double rInactiveLevel) {
  const ComPtr<TWorkerDetectLevels> worker = NewData<TWorkerDetectLevels>();
  worker->SetActiveLevel(rActiveLevel);
  worker->SetInactiveLevel(std::isnan(rInactiveLevel) ? rActiveLevel : rInactiveLevel);
  return worker->Process(AnalogData);
}

void TWorkerDetectLevels::SetActiveLevel(double value) {
  CheckLevel(value);
  if (value == FActiveLevel) return;
  FActiveLevel = value;
  PropertyChanged(QStringLiteral("ActiveLevel"));
}

void TWorkerDetectLevels::SetInactiveLevel(double value) {
  CheckLevel(value);
  if (value == FInactiveLevel) return;
  FInactiveLevel = value;
  PropertyChanged(QStringLiteral("InactiveLevel"));
}

void TWorkerDetectLevels::SwapLevels() {
  std::swap(FActiveLevel, FInactiveLevel);
  PropertyChanged(QStringLiteral("ActiveLevel"));
  PropertyChanged(QStringLiteral("InactiveLevel"));
}

TKXDataPtr TWorkerDetectLevels::GetEmptyResult() { return CreateEmptyTypedData(vtSection32, 0); }

void TWorkerDetectLevels::InvalidateCache() {
  TKXDataWorkerSISO::InvalidateCache();
  FCache.bValid = false;
  FRootBase.reset();
}

void TWorkerDetectLevels::ResetStream() {
  FCache.nLastHigh = -1;
  FCache.bValid = false;
  FRootBase.reset();
}

void TWorkerDetectLevels::DoProcess() {
  const TKXDataPtr input = GetInput(0);
  ComPtr<IKXDataScaled> scaled;
  double gain = 1, offset = 0;
  const TKXDataPtr data = GetPlainDataGainOffset(input, scaled, gain, offset);
  double a = FActiveLevel, b = FInactiveLevel;
  if (scaled) {
    a = (a - offset) / gain;
    b = (b - offset) / gain;
  }
  if (!QueryAs<IKXDataNumeric>(data) || !data->GetArray()) throw EKXDUnsupportedInputData();
  const uint32_t flags = data->GetFlags();
  if (!(flags & kDataContinuation)) ResetStream();

  const TKXDataPtr base = data->GetBase();
  if (!FRootBase) {
    FRootBase = base;
  } else {
    TKXDataPtr joined;
    if (base && TryJoinData(FRootBase, base, joined)) {
      FRootBase = joined;
    } else {
      ResetStream();
      FRootBase = base;
    }
  }

  uint32_t outFlags = flags & 7;
  if (FCache.bValid && !FCache.bStreamFlag) outFlags = flags & 5;
  const ComPtr<IArrayNew> samples = data->GetArray();
  const int64_t low = samples->GetLow(), high = samples->GetHigh();
  const int64_t count = high - low + 1;
  const int64_t firstCovered = FCache.bValid ? FCache.nLastBegin : low;
  int64_t lastCovered = high;

  const bool wide = high > int64_t(INT32_MAX);
  const int64_t capacity = count / 2 + 1;
  const ComPtr<IArrayNew> sections =
      TKXArray::Create(wide ? vtSection64 : vtSection32, data_arrays::CheckedCount(capacity), FCache.nLastHigh + 1);
  TKXDataPtr& output = GetOutput(0);
  const ComPtr<TKXCustomData> result = NewData<TKXCustomData>();
  result->SetTimeStamp(data->GetTimeStamp());
  result->SetFlags(outFlags);
  output = result;
  int64_t runs = 0;
  {
    const data_arrays::TArrayData raw(count > 0 ? samples.get() : nullptr);
    const data_arrays::TArrayData out(sections.get());
    if (count > 0 && !raw.Pointer()) throw EKXDUnsupportedInputData();
    const TRunScan scan{raw.Pointer(), count, low, a, b, out.Pointer(), wide, capacity};
    runs = ScanRuns(samples->GetElementType(), scan, FCache);
    if (FCache.bValid) {
      FCache.bStreamFlag = true;
      if (flags & kDataFinal) {
        // The end of the record closes the open run at its last sample.
        if (runs < capacity) {
          if (wide)
            out.As<TSection64>()[runs] = TSection64{FCache.nLastBegin, high};
          else
            out.As<TSection32>()[runs] = TSection32{int32_t(FCache.nLastBegin), int32_t(high)};
        }
        ++runs;
      } else if (FCache.nLastBegin > low) {
        lastCovered = FCache.nLastBegin - 1;
      } else {
        // The open run covers the whole part: it is emitted with the part in which it ends.
        FCache.bStreamFlag = (outFlags & kDataContinuation) != 0;
        output.reset();
        return;
      }
    }
  }
  result->SetArray(data_arrays::SliceChecked(sections.get(), sections->GetLow(), std::min(runs, capacity)));
  if (FRootBase) {
    const TKXDataPtr covered = CropDataFromTo(FRootBase, firstCovered, lastCovered, 1, 0, 0);
    result->SetBase(SetDataFlagsMasked(covered, kDataContinuation | kDataFinal, outFlags, false));
    const int64_t rootLow = FRootBase->GetArray()->GetLow();
    FRootBase = CropDataFromTo(FRootBase, std::max(lastCovered, rootLow), FRootBase->GetArray()->GetHigh(), 1, 0, 0);
  }
  FCache.nLastHigh = result->GetArray()->GetHigh();
}
