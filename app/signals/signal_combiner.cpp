/*
 * Derives a group's inputs and outputs from the connections that cross its border. Adding or
 * removing a member requests a rebuild, which runs at once or, inside an update bracket, is noted
 * in a flag and made up for when the bracket ends. The rebuild empties both lists and walks the
 * members again.
 */
#include "signals/signal_combiner.h"

TCustomSignalCombiner::TCustomSignalCombiner(IInterface* controller) : TCustomSignalGroup(controller) {
  FSubObjects->OnObjectAdded = [this](TObjectReferences*, IInterface*, int32_t) {
    // While loading, arriving members trigger no rebuild.
    if (!IsLoading()) UpdateInOutputLists();
  };
}

void TCustomSignalCombiner::ObjectRemoved(IInterface*, int32_t) {
  if (!IsLoading()) UpdateInOutputLists();
}

void TCustomSignalCombiner::EndUpdate() {
  TCustomSignalGroup::EndUpdate();
  // Tested after the base call, so an inner bracket ending with the count still above 0 leaves the
  // request pending. Three members added in one bracket cost one rebuild.
  if (FUpdateCount == 0 && FUpdateInOutputListsNeeded) RebuildInOutputLists();
}

void TCustomSignalCombiner::UpdateInOutputLists() {
  if (FUpdateCount != 0)
    FUpdateInOutputListsNeeded = true;
  else
    RebuildInOutputLists();
}

// Looks one container deep: an object counts as inside if it is a member or if its direct
// container is one.
bool TCustomSignalCombiner::IsInside(IInterface* object) {
  if (IndexOfSubObject(object) >= 0) return true;
  const ComPtr<ISignal> signal = QueryAs<ISignal>(object);
  const ComPtr<IInterface> holder = signal ? signal->GetContainer() : nullptr;
  return holder && IndexOfSubObject(holder.get()) >= 0;
}

// One outside source is enough; a sink with no sources gives false and so does not become an
// input.
bool TCustomSignalCombiner::HasSourceOutside(ISink* sink) {
  for (int32_t i = 0; i < sink->GetSourceCount(); ++i)
    if (!IsInside(sink->GetSource(i).get())) return true;
  return false;
}

bool TCustomSignalCombiner::HasSinkOutside(ISource* source) {
  for (int32_t i = 0; i < source->GetSinkCount(); ++i)
    if (!IsInside(source->GetSink(i).get())) return true;
  return false;
}

void TCustomSignalCombiner::AddOutputsWithSinkOutside(ISourceContainer* container) {
  for (int32_t i = 0; i < container->GetOutputCount(); ++i)
    if (const ComPtr<ISource> output = container->GetOutput(i); output && HasSinkOutside(output.get()))
      AddOutput(output.get());
}

void TCustomSignalCombiner::AddSinksWithSourceOutside(ISinkContainer* container) {
  for (int32_t i = 0; i < container->GetSinkCount(); ++i)
    if (const ComPtr<ISink> sink = container->GetSink(i); sink && HasSourceOutside(sink.get())) AddInput(sink.get());
}

void TCustomSignalCombiner::RebuildInOutputLists() {
  // Read before the lists are cleared, for the comparison at the end.
  const int32_t outputsBefore = GetOutputCount();
  FSinks->Clear();
  FOutputs->Clear();
  for (int32_t i = 0; i < GetSubObjectCount(); ++i) {
    const ComPtr<IInterface> member = GetSubObject(i);
    if (const ComPtr<ISource> source = QueryAs<ISource>(member)) {
      if (HasSinkOutside(source.get())) AddOutput(source.get());
    } else if (const ComPtr<IMIMO> mimo = QueryAs<IMIMO>(member)) {
      if (HasSourceOutside(mimo.get())) AddInput(mimo.get());
      AddOutputsWithSinkOutside(mimo.get());
    } else if (const ComPtr<ISink> sink = QueryAs<ISink>(member)) {
      if (HasSourceOutside(sink.get())) AddInput(sink.get());
    } else {
      // A member that is itself neither source nor sink may hold both, so these two tests are
      // independent.
      if (const ComPtr<ISourceContainer> outputs = QueryAs<ISourceContainer>(member))
        AddOutputsWithSinkOutside(outputs.get());
      if (const ComPtr<ISinkContainer> inputs = QueryAs<ISinkContainer>(member))
        AddSinksWithSourceOutside(inputs.get());
    }
  }
  FUpdateInOutputListsNeeded = false;
  if (GetOutputCount() != outputsBefore) Changed(change::Outputs);
}
