/*
 * Runs a worker with one input and one output. New data are read through the cache, processed
 * under a hold and published, and a run that raises empties the output. A trial runs the worker in
 * the same way but keeps the result until the source is connected.
 */
#include "processing/workerblocks/custom_worker_siso.h"

#include "workers/bridges/source_data_cache.h"

TCustomWorkerSISO::TCustomWorkerSISO(IInterface* controller, const TWorkerClass<TKXDataWorkerSISO>& workerClass,
                                     TWorkerOutputClass outputClass)
    : TCustomWorkerIO(controller, std::move(outputClass)) {
  if (workerClass) FWorker = workerClass();
  FWorkerEvents = FWorker.get();
  AddWorkerOutput();
}

TKXDataPtr TCustomWorkerSISO::Run(const TKXDataPtr& AInput) {
  if (!FWorker) throw EAbstractError();
  return FWorker->Process(AInput);
}

void TCustomWorkerSISO::SetResult(const TKXDataPtr& AData) { Publish(WorkerOutput(0), AData); }

void TCustomWorkerSISO::SetEmptyResults() {
  // Without a worker, or when it raises EAbstractError, the output keeps what it has.
  if (!FWorker) return;
  try {
    SetResult(FWorker->GetEmptyResult());
  } catch (const EAbstractError&) {
    // the worker has no empty result of its own
  }
}

void TCustomWorkerSISO::SourceChanged(ISource* source, uint32_t changes) {
  // The base class gets only colour and general changes; new data are announced by publishing the
  // result.
  TCustomMIMO::SourceChanged(source, changes & (change::Color | change::General));
  if (!(changes & change::NewData)) return;
  // Property changes made during the run are only noted, so they cannot start a second run inside
  // the first.
  HoldSettingsChanges();
  TKXDataPtr result;
  try {
    result = Run(FWorkAroundCache->GetSourceData(source, changes & change::ContinuationPart,
                                                 changes & change::FinalPart, nullptr, false));
  } catch (const std::exception&) {
    result = nullptr;
  }
  // Property changes the worker made while processing do not process the data again.
  FReprocessInputPending = false;
  ReleaseSettingsChanges();
  // Comes after the release, so a setting that a sink changes in response counts as an ordinary
  // change and reprocesses, unless an outer hold is open.
  SetResult(result);
}

bool TCustomWorkerSISO::Compatible(ISource* source) {
  if (!TCustomMIMO::Compatible(source)) return false;
  const TKXDataPtr data = FWorkAroundCache->GetSourceData(source, false, true, nullptr, false);
  // Compared by pointer: a new set with equal values gets a trial of its own.
  if (data == FLastCompatibilityInputData) return FLastCompatibilityCheckResult;
  FCompatibilityCheckResults.assign(1, nullptr);
  try {
    FCompatibilityCheckResults[0] = Run(data);
    return RememberTrial(data, true);
  } catch (const std::exception&) {
    // A failure is remembered too, so asking again about the same set does not repeat the failing
    // run.
    return RememberTrial(data, false);
  }
}
