/*
 * Keeps the state that the arity classes share: the hold count, the pending flags and the last
 * trial. A property change of the worker ends in SettingsChanged, which reprocesses at once or
 * leaves that to the outermost release. Reprocessing computes nothing here: it reports every
 * source as having new whole data, and the SourceChanged of the arity class then runs the worker
 * and clears the pending request. The output brackets use the same path to fill outputs they
 * added.
 */
#include "processing/workerblocks/custom_worker_io.h"

#include "data/data_flags.h"
#include "workers/bridges/source_data_cache.h"

#include <algorithm>

namespace {
// Without the continuation flag, so SourceChanged reads the data as one complete set, just as a
// trial does.
constexpr uint32_t kPretendWholeData = change::NewData | change::FinalPart;
}

TCustomWorkerIO::TCustomWorkerIO(IInterface* controller, TWorkerOutputClass outputClass)
    : TCustomMIMO(controller),
      FOutputClass(std::move(outputClass)),
      FWorkAroundCache(std::make_unique<TSourceDataBaseCache>()) {
  // AddWorkerOutput calls this without a check, and calling an empty std::function throws.
  if (!FOutputClass) FOutputClass = [](TCustomMIMO* block) { return NewObject<TKXDataOutputDual>(block); };
  // Each source change is handled on its own as it arrives.
  EventSink().SetWaitOnAll(false);
}

// The handlers hold a plain pointer to this block, so a later property change would call into a
// destroyed object. Defined here because deleting the cache needs its complete type.
TCustomWorkerIO::~TCustomWorkerIO() {
  // The worker may outlive the block through other references.
  if (FWorkerEvents) {
    FWorkerEvents->SetOnPropertyChanged(nullptr);
    FWorkerEvents->SetOnPropertyAttributeChanged(nullptr);
  }
}

void TCustomWorkerIO::ConnectEvents() {
  TCustomMIMO::ConnectEvents();
  // Comes before the handlers are set, so on the first call property changes made while building
  // empty results start no reprocess.
  SetEmptyResults();
  if (!FWorkerEvents) return;
  FWorkerEvents->SetOnPropertyChanged(
      [this](TKXDataWorker* sender, const QString& name) { WorkerPropertyChanged(sender, name); });
  FWorkerEvents->SetOnPropertyAttributeChanged([this](TKXDataWorker* sender, const QString& item, const QString& attr) {
    WorkerPropertyAttributeChanged(sender, item, attr);
  });
}

TKXDataOutputBase* TCustomWorkerIO::AddWorkerOutput() {
  TKXDataOutputBase* output = FOutputClass(this);
  InsertOutput(output);
  return output;
}

// Null when the output is of another class; Publish ignores a null output.
TKXDataOutputBase* TCustomWorkerIO::WorkerOutput(int32_t index) const {
  return dynamic_cast<TKXDataOutputBase*>(GetOutputObj(index));
}

void TCustomWorkerIO::ShowEmptyResultsWhileNone() {
  for (int32_t i = 0; i < GetOutputCount(); ++i)
    if (TKXDataOutputBase* output = WorkerOutput(i); output && output->GetData()) return;
  SetEmptyResults();
}

void TCustomWorkerIO::Publish(TKXDataOutputBase* output, const TKXDataPtr& AData) {
  if (!output) return;
  if (AData)
    output->SetNewData(AData);
  else
    output->ClearData();
}

void TCustomWorkerIO::WorkerPropertyChanged(TKXDataWorker* Sender, const QString& AItemName) {
  InterfaceItems()->Changed(AItemName);
  if (FDoSettingsChangedOnPropertyChanged) SettingsChanged(Sender);
}

void TCustomWorkerIO::WorkerPropertyAttributeChanged(TKXDataWorker*, const QString& AItemName,
                                                     const QString& AAttributeName) {
  InterfaceItems()->AttributeChanged(AItemName, AAttributeName);
}

void TCustomWorkerIO::SettingsChanged(void*) {
  // Two flags, because SourceChanged clears only this one once it has processed the data. The
  // release then still calls ReprocessInputs, which finds nothing to do.
  FReprocessInputPending = true;
  if (FHoldSettingsChangesCount != 0)
    FSettingsChangedPending = true;
  else
    ReprocessInputs();
}

void TCustomWorkerIO::ReleaseSettingsChanges() {
  // A count of -1 would be nonzero, and SettingsChanged would take it for a hold.
  if (FHoldSettingsChangesCount <= 0) return;
  if (--FHoldSettingsChangesCount == 0 && FSettingsChangedPending) {
    FSettingsChangedPending = false;
    ReprocessInputs();
  }
}

bool TCustomWorkerIO::SourcesHoldWholeData() {
  // True without any source; flags that cannot be read count as not whole.
  for (int32_t i = 0; i < GetSourceCount(); ++i) {
    uint32_t flags = 0;
    if (!FWorkAroundCache->GetSourceFlags(GetSource(i).get(), flags) || FlagsToPartKind(flags) != dbtBlock)
      return false;
  }
  return true;
}

void TCustomWorkerIO::PretendNewWholeData() {
  // Processing reaches the sinks, which may drop the last outside reference to this block while
  // the loop still runs.
  ComPtr<IInterface> keepAlive(OwnUnknown());
  for (int32_t i = 0; i < GetSourceCount(); ++i) EventSink().PretendChanges(GetSource(i).get(), kPretendWholeData);
}

// Data that arrive in parts are not processed again.
void TCustomWorkerIO::ReprocessInputs() {
  if (!FReprocessInputPending) return;
  if (!SourcesHoldWholeData()) {
    // The request is dropped, not kept: the next part is processed with the new settings anyway.
    FReprocessInputPending = false;
    return;
  }
  PretendNewWholeData();
}

bool TCustomWorkerIO::RememberTrial(const TKXDataPtr& AData, bool AResult) {
  FLastCompatibilityInputData = AData;
  FLastCompatibilityCheckResult = AResult;
  return AResult;
}

void TCustomWorkerIO::SourceConnected() {
  FLastCompatibilityInputData = nullptr;
  FLastCompatibilityCheckResult = false;
  // The output list may have changed since the trial, so neither size can be relied on alone.
  const size_t n = std::min(size_t(std::max(GetOutputCount(), 0)), FCompatibilityCheckResults.size());
  for (size_t i = 0; i < n; ++i) Publish(WorkerOutput(int32_t(i)), FCompatibilityCheckResults[i]);
  FCompatibilityCheckResults.clear();
  TCustomMIMO::SourceConnected();
}

void TCustomWorkerIMO::BeginOutputsUpdate() {
  // Without outputs no list is made, and IsOutputUpdated then counts every output as new. Brackets
  // do not nest: a second opening replaces the list.
  if (GetOutputCount() == 0) return;
  FOutputReferences.emplace();
  for (int32_t i = 0; i < GetOutputCount(); ++i) FOutputReferences->push_back(GetOutputObj(i));
}

bool TCustomWorkerIMO::IsOutputUpdated(TCustomBaseOutput* output) const {
  return !FOutputReferences ||
         std::find(FOutputReferences->begin(), FOutputReferences->end(), output) == FOutputReferences->end();
}

void TCustomWorkerIMO::EndOutputsUpdate() {
  if (GetOutputCount() > 0) {
    bool added = false;
    for (int32_t i = 0; i < GetOutputCount() && !added; ++i) added = IsOutputUpdated(GetOutputObj(i));
    // Must run while the list still exists, since SourceChanged asks IsOutputUpdated which outputs
    // to feed. With stream parts the new outputs wait for the next data.
    if (added && SourcesHoldWholeData()) PretendNewWholeData();
  }
  FOutputReferences.reset();
}

// A deleted output leaves the bracket's list, so that a new output made at its address counts as new.
void TCustomWorkerIMO::DeleteOutput(int32_t index) {
  // Has to precede the deletion, while the index still leads to this output.
  if (FOutputReferences) std::erase(*FOutputReferences, GetOutputObj(index));
  TCustomWorkerIO::DeleteOutput(index);
}
