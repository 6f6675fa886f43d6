// SPDX-License-Identifier: GPL-3.0-or-later
// The objects a graph made for itself in the signal graph, and the reference buttons that follow
// the memory holds among them.

#include "core/objects/object_references.h"
#include "coregui/resources/small_controls.h"
#include "graph/dx_graph.h"
#include "graph/graph_header.h"
#include "signals/signal_interfaces.h"

// Keeps a list of flags beside the list of sub-objects, one per object at the same index, telling
// whether the object offers IMemHold. The added and removed handlers keep both lists in step. The
// removing handler needs the flag to find the reference image, so the flag is erased only in the
// removed handler. Reference numbers count just the flagged objects and can differ from list
// indices.
void TDXGraph::CreateSubObjects() {
  FSubObjects = {new TObjectReferences(), FreeReferences};
  FSubObjects->OnObjectAdded = [this](TObjectReferences*, IInterface* object, int32_t index) {
    FSubObjectIsReference.insert(FSubObjectIsReference.begin() + index, bool(QueryAs<IMemHold>(object)));
  };
  FSubObjects->OnObjectRemoving = [this](TObjectReferences*, IInterface*, int32_t index) { SubObjectRemoving(index); };
  FSubObjects->OnObjectRemoved = [this](TObjectReferences*, IInterface*, int32_t index) { SubObjectRemoved(index); };
}

bool TDXGraph::IsSubObject(IInterface* object) const {
  if (!object) return false;
  // Another interface of the same object may have a different address, so the pointers are
  // compared after a query for IInterface.
  const ComPtr<IInterface> identity = QueryAs<IInterface>(object);
  for (int32_t i = 0; i < FSubObjects->Count(); ++i)
    if (FSubObjects->Sources(i) == identity.get()) return true;
  return false;
}

void TDXGraph::AddSubObject(IInterface* object) {
  if (!object) return;
  FSubObjects->Add(object);
  FOnEvent.Fire(this, DXGraphEvent_SinkAdded);
}

void TDXGraph::ClearSubObjects() { FSubObjects->Clear(); }

int32_t TDXGraph::SubObjectCount() const { return FSubObjects->Count(); }

IInterface* TDXGraph::SubObject(int32_t index) const {
  return index >= 0 && index < FSubObjects->Count() ? FSubObjects->Sources(index) : nullptr;
}

// Gives -1 also for a sub-object that is no memory hold. With flags false, true, true the object
// at list index 2 is reference 1.
int32_t TDXGraph::IndexOfReference(IInterface* object) const {
  if (!object) return -1;
  const ComPtr<IInterface> identity = QueryAs<IInterface>(object);
  int32_t references = 0;
  for (int32_t i = 0; i < FSubObjects->Count(); ++i) {
    if (!FSubObjectIsReference[size_t(i)]) continue;
    if (FSubObjects->Sources(i) == identity.get()) return references;
    ++references;
  }
  return -1;
}

void TDXGraph::SubObjectRemoving(int32_t index) {
  if (FDestroying || !FSubObjectIsReference[size_t(index)]) return;
  const auto before = FSubObjectIsReference.begin() + index;
  // With flags true, false, true the removal of index 2 counts one flag before it, so image 1
  // goes.
  FHeader->RemoveReferenceImage(int32_t(std::count(FSubObjectIsReference.begin(), before, true)));
}

void TDXGraph::SubObjectRemoved(int32_t index) {
  FSubObjectIsReference.erase(FSubObjectIsReference.begin() + index);
  if (FDestroying) return;
  if (std::find(FSubObjectIsReference.begin(), FSubObjectIsReference.end(), true) == FSubObjectIsReference.end())
    FActions.acReferencesVisible->setEnabled(false);
}
