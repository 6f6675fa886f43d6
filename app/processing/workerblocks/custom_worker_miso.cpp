/*
 * Runs a worker on a list with one slot per source, of which only the slot of the changed source
 * is filled. A trial uses a list one slot longer, with the candidate at the end, and keeps its
 * result for SourceConnected to publish. Both hold settings changes around the run.
 */
#include "processing/workerblocks/custom_worker_miso.h"

#include "arrays/data_exceptions.h"
#include "workers/bridges/source_data_cache.h"

TCustomWorkerMISO::TCustomWorkerMISO(IInterface* controller, const TWorkerClass<TKXDataWorkerMISO>& workerClass,
                                     TWorkerOutputClass outputClass)
    : TCustomWorkerIO(controller, std::move(outputClass)) {
  if (workerClass) FWorker = workerClass();
  FWorkerEvents = FWorker.get();
  AddWorkerOutput();
}

TKXDataPtr TCustomWorkerMISO::Run(const TKXDataList& AInputs) {
  // Reached when the worker class was empty or made nothing.
  if (!FWorker) throw EAbstractError();
  return FWorker->Process(AInputs);
}

void TCustomWorkerMISO::SetEmptyResults() {
  if (!FWorker) return;
  try {
    Publish(WorkerOutput(0), FWorker->GetEmptyResult());
  } catch (const EAbstractError&) {
    // the worker has no empty result of its own
  }
}

void TCustomWorkerMISO::SourceChanged(ISource* source, uint32_t changes) {
  TCustomMIMO::SourceChanged(source, changes & (change::Color | change::General));
  if (!(changes & change::NewData)) return;
  // A reprocess reports the sources one by one, so two sources give two runs: first with slot 0
  // filled, then with slot 1.
  TKXDataList inputs(size_t(std::max(GetSourceCount(), 0)));
  TKXDataPtr result;
  bool readable = true;
  try {
    const TKXDataPtr data = FWorkAroundCache->GetSourceData(source, changes & change::ContinuationPart,
                                                            changes & change::FinalPart, FPreviousSourceBase, false);
    // Handed to the next read, so that sets with equal axes can share one.
    if (data) FPreviousSourceBase = data->GetBase();
    const int32_t index = IndexOfSource(source);
    if (index >= 0 && size_t(index) < inputs.size()) inputs[size_t(index)] = data;
  } catch (const std::exception&) {
    // A failed read skips the worker but still goes on to the end, where the output is emptied.
    readable = false;
  }
  HoldSettingsChanges();
  try {
    if (readable) result = Run(inputs);
  } catch (const std::exception&) {
    result = nullptr;
  }
  FReprocessInputPending = false;
  ReleaseSettingsChanges();
  Publish(WorkerOutput(0), result);
}

bool TCustomWorkerMISO::Compatible(ISource* source) {
  if (!TCustomMIMO::Compatible(source)) return false;
  const TKXDataPtr data = FWorkAroundCache->GetSourceData(source, false, true, nullptr, false);
  if (data == FLastCompatibilityInputData) return FLastCompatibilityCheckResult;
  // With two sources connected the candidate is input 2 of 3.
  TKXDataList inputs(size_t(std::max(GetSourceCount(), 0)) + 1);
  inputs.back() = data;
  // Stays none when there are too few inputs, so the connection then empties the output.
  FCompatibilityCheckResults.assign(1, nullptr);
  HoldSettingsChanges();
  bool compatible = true;
  try {
    FCompatibilityCheckResults[0] = Run(inputs);
  } catch (const EKXDUnsupportedInputCount&) {
    // too few inputs yet: more sources may follow
  } catch (const std::exception&) {
    compatible = false;
  }
  // Unlike in SourceChanged, the pending request is kept: a setting that the worker changed in the
  // trial reprocesses the connected sources here if no outer hold is open.
  ReleaseSettingsChanges();
  return RememberTrial(data, compatible);
}
