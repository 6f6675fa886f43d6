/*
 * Finds runs in a numeric signal with two switching levels and outputs them as sections of first
 * and last sample position over a matching base. DoProcess converts the levels to the stored
 * sample scale, joins the part's base to the one kept, scans, and emits what is complete. FCache
 * carries the open run and the output index between calls, and FRootBase the base still needed for
 * it, so parts must come in order. A part not marked as a continuation, or whose base can't be
 * joined, starts a new stream.
 */
#include "decoders/levels/detect_levels_worker.h"

#include "decoders/levels/run_kernels.h"

#include "arrays/kx_array.h"
#include "data/array_services.h"
#include "data/data_crop.h"
#include "data/data_flags.h"
#include "data/data_join.h"
#include "data/data_queries.h"
#include "data/empty_data.h"

#include <algorithm>
#include <cmath>

namespace {

// Called before a setter assigns, so NaN or infinity raises an error and leaves the old level in
// force.
void CheckLevel(double value) {
  if (!std::isfinite(value)) throw Exception(QStringLiteral("Invalid property value!"));
}

}  // namespace

TKXDataPtr TWorkerDetectLevels::Perform(const TKXDataPtr& AnalogData, double rActiveLevel, double rInactiveLevel) {
  const ComPtr<TWorkerDetectLevels> worker = NewData<TWorkerDetectLevels>();
  worker->SetActiveLevel(rActiveLevel);
  // NaN as the inactive level means the same as the active one, so there is no hysteresis.
  worker->SetInactiveLevel(std::isnan(rInactiveLevel) ? rActiveLevel : rInactiveLevel);
  return worker->Process(AnalogData);
}

double TWorkerDetectLevels::LevelDistance() const { return std::fabs(FActiveLevel - FInactiveLevel); }

// A middle of 1.0 with hysteresis 0.2 gives active 1.1 and inactive 0.9; inverted swaps them. Both
// are checked before either is set, so a failure can't leave one level changed.
void TWorkerDetectLevels::SetLevelsAround(double middle, double hysteresis, bool inverted) {
  const double h = inverted ? -hysteresis / 2 : hysteresis / 2;
  const double active = middle + h, inactive = middle - h;
  if (!std::isfinite(active) || !std::isfinite(inactive)) throw Exception(QStringLiteral("Invalid property value!"));
  SetActiveLevel(active);
  SetInactiveLevel(inactive);
}

void TWorkerDetectLevels::SetScanPieces(int64_t APieceSamples, int32_t AThreads, TSideBySide ARun) {
  FRunPieces.PieceSamples = std::max<int64_t>(APieceSamples, 0);
  FRunPieces.Threads = std::max(AThreads, 1);
  FRunPieces.Run = std::move(ARun);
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

TKXDataPtr TWorkerDetectLevels::GetEmptyResult() { return CreateEmptyTypedData(vtSection32, 0); }

void TWorkerDetectLevels::InvalidateCache() {
  TKXDataWorkerSISO::InvalidateCache();
  FCache.bValid = false;
  FRootBase.reset();
}

// Besides dropping the open run and the base, this restarts the output index at 0, since each
// array begins at nLastHigh + 1.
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
    // The levels are converted once instead of scaling each sample: with gain 0.5 and offset 1,
    // level 3 becomes 4. A negative gain reverses the order of the two levels, just as it does
    // that of the samples.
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
    // A missing base counts as a break too, once an earlier part has supplied one.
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
  // A run left open by an earlier part moves the start of the covered span back to where that run
  // began.
  const int64_t firstCovered = FCache.bValid ? FCache.nLastBegin : low;
  int64_t lastCovered = high;

  // The runs are collected in buffers kept by the worker and copied into an array of their
  // number: an array for the most runs a part can hold (half its samples) would be zeroed in full
  // on every call.
  FRuns.Wide = high > int64_t(INT32_MAX);
  FRuns.Runs32.clear();
  FRuns.Runs64.clear();
  TKXDataPtr& output = GetOutput(0);
  const ComPtr<TKXCustomData> result = NewData<TKXCustomData>();
  result->SetTimeStamp(data->GetTimeStamp());
  result->SetFlags(outFlags);
  output = result;
  {
    // An empty part is not accessed at all, so a null pointer is an error only when there are
    // samples.
    const data_arrays::TArrayData raw(count > 0 ? samples.get() : nullptr);
    if (count > 0 && !raw.Pointer()) throw EKXDUnsupportedInputData();
    // The scan also updates FCache: afterwards bValid tells that a run is open and nLastBegin
    // where it began.
    ScanRunsInPieces(samples->GetElementType(), TRunScan{raw.Pointer(), count, low, a, b}, FRuns, FCache, FRunPieces);
  }
  if (FCache.bValid) {
    FCache.bStreamFlag = true;
    if (flags & kDataFinal) {
      // The end of the record closes the open run at its last sample.
      if (FRuns.Wide)
        FRuns.Runs64.push_back(TSection64{FCache.nLastBegin, high});
      else
        FRuns.Runs32.push_back(TSection32{int32_t(FCache.nLastBegin), int32_t(high)});
    } else if (FCache.nLastBegin > low) {
      // Coverage stops just before the open run: if a part 0 to 99 has a run open since 80, it
      // covers 0 to 79 and the next output starts at 80.
      lastCovered = FCache.nLastBegin - 1;
    } else {
      // The open run covers the whole part: it is emitted with the part in which it ends.
      FCache.bStreamFlag = (outFlags & kDataContinuation) != 0;
      // Nothing is lost by returning here, because FRootBase already includes this part's base.
      output.reset();
      return;
    }
  }
  const int64_t runs = int64_t(FRuns.Wide ? FRuns.Runs64.size() : FRuns.Runs32.size());
  const void* records = FRuns.Wide ? static_cast<const void*>(FRuns.Runs64.data()) : FRuns.Runs32.data();
  result->SetArray(TKXArray::CreateOfRaw(FRuns.Wide ? vtSection64 : vtSection32, records,
                                         data_arrays::CheckedCount(runs), FCache.nLastHigh + 1));
  if (FRootBase) {
    const TKXDataPtr covered = CropDataFromTo(FRootBase, firstCovered, lastCovered, 1, 0, 0);
    result->SetBase(SetDataFlagsMasked(covered, kDataContinuation | kDataFinal, outFlags, false));
    const int64_t rootLow = FRootBase->GetArray()->GetLow();
    // Drops the base already output, so it doesn't grow with the stream. The lower bound keeps the
    // crop from starting before the base does.
    FRootBase = CropDataFromTo(FRootBase, std::max(lastCovered, rootLow), FRootBase->GetArray()->GetHigh(), 1, 0, 0);
  }
  // Read after the array is set: three runs at 0 to 2 make the next array begin at 3.
  FCache.nLastHigh = result->GetArray()->GetHigh();
}
