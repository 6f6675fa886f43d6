/*
 * Runs a worker that writes one result per output through a list of pointers to the result slots.
 * New data go to all outputs, or inside an output bracket only to those added since it opened. A
 * trial writes into the slots that SourceConnected later publishes.
 */
#include "processing/workerblocks/custom_worker_simo.h"

#include "workers/bridges/source_data_cache.h"

TCustomWorkerSIMO::TCustomWorkerSIMO(IInterface* controller, const TWorkerClass<TKXDataWorkerSIMO>& workerClass,
                                     TWorkerOutputClass outputClass)
    : TCustomWorkerIMO(controller, std::move(outputClass)) {
  if (workerClass) FWorker = workerClass();
  FWorkerEvents = FWorker.get();
}

std::vector<TKXDataPtr> TCustomWorkerSIMO::Run(const TKXDataPtr& AInput) {
  if (!FWorker) throw EAbstractError();
  // Sized before the pointers are taken; growing the vector afterwards would leave them dangling.
  std::vector<TKXDataPtr> results(size_t(std::max(GetOutputCount(), 0)));
  TKXDataOutputList locations;
  for (TKXDataPtr& r : results) locations.push_back(&r);
  FWorker->Process(AInput, locations);
  return results;
}

void TCustomWorkerSIMO::SetEmptyResults() {
  if (!FWorker) return;
  for (int32_t n = 0; n < GetOutputCount(); ++n) {
    try {
      Publish(WorkerOutput(n), FWorker->GetEmptyResult(n));
    } catch (const EAbstractError&) {
      // The first refusal ends the loop; outputs already served keep their empty results.
      return;  // the worker has no empty results of its own
    }
  }
}

void TCustomWorkerSIMO::SourceChanged(ISource* source, uint32_t changes) {
  TCustomMIMO::SourceChanged(source, changes & (change::Color | change::General));
  if (!(changes & change::NewData)) return;
  HoldSettingsChanges();
  std::vector<TKXDataPtr> results;
  try {
    results = Run(FWorkAroundCache->GetSourceData(source, changes & change::ContinuationPart,
                                                  changes & change::FinalPart, nullptr, false));
  } catch (const std::exception&) {
    // With no results left, each output fed below gets none and is emptied.
    results.clear();
  }
  // The data have just been processed, so a change the worker made meanwhile must not start
  // another run at the release.
  FReprocessInputPending = false;
  ReleaseSettingsChanges();
  // Inside an output-update bracket only the outputs added since it opened are fed.
  for (int32_t n = 0; n < GetOutputCount(); ++n) {
    TCustomBaseOutput* output = GetOutputObj(n);
    // The worker has computed every output by now; the bracket limits only what is published, so
    // the other outputs keep their data sets.
    if (IsOutputUpdated(output)) Publish(WorkerOutput(n), size_t(n) < results.size() ? results[size_t(n)] : nullptr);
  }
}

bool TCustomWorkerSIMO::Compatible(ISource* source) {
  if (!TCustomMIMO::Compatible(source)) return false;
  const TKXDataPtr data = FWorkAroundCache->GetSourceData(source, false, true, nullptr, false);
  // The same set needs no second run. Null data match the initial null and give the initial
  // verdict, false.
  if (data == FLastCompatibilityInputData) return FLastCompatibilityCheckResult;
  FCompatibilityCheckResults.assign(size_t(std::max(GetOutputCount(), 0)), nullptr);
  try {
    TKXDataOutputList locations;
    for (TKXDataPtr& r : FCompatibilityCheckResults) locations.push_back(&r);
    if (!FWorker) throw EAbstractError();
    // Called directly and not through Run, so that the results land in the slots kept for the
    // connection.
    FWorker->Process(data, locations);
    return RememberTrial(data, true);
  } catch (const std::exception&) {
    return RememberTrial(data, false);
  }
}
