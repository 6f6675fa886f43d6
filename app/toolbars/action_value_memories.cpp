/*
 * Finds a memory by object and concrete type and creates it on a miss. The memories keep the list
 * themselves: the constructor enters them, the destructor takes them out. Deletion comes from the
 * hide event or the end of the process, so callers do not own what they get.
 */
#include "toolbars/action_value_memories.h"

#include "core/objects/object_references.h"
#include "signals/settings/scope_settings.h"
#include "signals/settings/trigger_interfaces.h"

#include <algorithm>
#include <vector>

namespace {

// Frees the memories still listed at the end of the process.
struct TValueMemoryList {
  std::vector<TCustomObjectValueMemory*> Items;
  // Each deleted memory removes itself from Items, which ends this loop; iterating over the vector
  // instead would run on iterators that the removal invalidates.
  ~TValueMemoryList() {
    while (!Items.empty()) delete Items.back();
  }
};

TValueMemoryList& ValueMemories() {
  static TValueMemoryList list;
  return list;
}

template <class TMemory, class TObject>
TMemory* MemoryOf(TObject* object) {
  if (!object) return nullptr;
  for (TCustomObjectValueMemory* memory : ValueMemories().Items)
    if (auto* typed = dynamic_cast<TMemory*>(memory); typed && typed->Object() == object) return typed;
  return new TMemory(object);
}

}  // namespace

TCustomObjectValueMemory::TCustomObjectValueMemory(IInterface* object)
    : FObject(object), FRef(new TObjectRef(object, false), FreeReference) {
  FRef->OnObjectHiding = [this](TObjectRef*) { delete this; };
  // Listed last: if creating the reference raises, no pointer to a half-built memory stays in the
  // list.
  ValueMemories().Items.push_back(this);
}

TCustomObjectValueMemory::~TCustomObjectValueMemory() {
  auto& items = ValueMemories().Items;
  items.erase(std::remove(items.begin(), items.end(), this), items.end());
}

TCustomScopeValueMemory::TCustomScopeValueMemory(IScopeHW* scope) : TCustomObjectValueMemory(scope), FScopeHW(scope) {}

TCustomTriggerValueMemory::TCustomTriggerValueMemory(ITrigger* trigger)
    : TCustomObjectValueMemory(trigger), FTrigger(trigger) {}

TScopeDataSizeMemory* GetScopeDataSizeMemory(IScopeHW* scope) { return MemoryOf<TScopeDataSizeMemory>(scope); }
TTriggerTimeOutMemory* GetTriggerTimeOutMemory(ITrigger* trigger) { return MemoryOf<TTriggerTimeOutMemory>(trigger); }
