/*
 * Keeps an ordered list of live signals and passes their arrival and departure on to observers.
 * Arrivals run through Add, also for signals loaded from a stream; departures come from the
 * reference list's hiding event, which the constructor hooks up. Saving and loading go through a
 * temporary signal group, so the stream holds an ordinary group.
 */
#include "signals/active_signals.h"

#include "signals/signal_group.h"

#include <vector>

struct TActiveSignals::TReferences : TObjectReferences {
  TReferences() : TObjectReferences(false) {}
};

TActiveSignals::TActiveSignals() : TOwnInterfacedObject(nullptr), FSignals(std::make_unique<TReferences>()) {
  FSignals->OnObjectHiding = [this](TObjectReferences*, IInterface* object) {
    // Still listed while the observers hear of it; the references drop it afterwards.
    ComPtr<ISignal> signal = QueryAs<ISignal>(object);
    // Passes the ISignal pointer, as Add does, so observers can match both events by address; an
    // object without that interface is reported as it came.
    DoSignalRemoved(signal ? static_cast<IInterface*>(signal.get()) : object);
  };
}

TActiveSignals::~TActiveSignals() {
  // Unhooked first, so that clearing the references cannot call back into a list being destroyed.
  FSignals->OnObjectHiding = nullptr;
  FSignals->Clear();
}

void TActiveSignals::Add(ISignal* signal) {
  if (!signal) return;
  // Listed before observers are told; if this throws, no event fires.
  FSignals->Add(signal);
  DoSignalAdded(signal);
}

int32_t TActiveSignals::Count() const { return FSignals->Count(); }

int32_t TActiveSignals::IndexOf(const QUuid& guid, int32_t start) const {
  // A negative start counts as 0; passing the last result plus one finds the next match.
  for (int32_t i = std::max(start, 0); i < Count(); ++i) {
    ComPtr<IControlledObject> object = QueryAs<IControlledObject>(FSignals->Sources(i));
    if (object && object->GetClassGUID() == guid) return i;
  }
  return -1;
}

bool TActiveSignals::IsInList(IInterface* object) const {
  // One object can have several interface pointers, so the lookup compares its IInterface
  // identity.
  ComPtr<IInterface> identity = QueryAs<IInterface>(object);
  return identity && FSignals->IndexOf(identity.get()) >= 0;
}

void TActiveSignals::Move(IInterface* object, IInterface* dest, bool before) {
  const int32_t i = FSignals->IndexOf(QueryAs<IInterface>(object).get());
  const int32_t j = FSignals->IndexOf(QueryAs<IInterface>(dest).get());
  if (i < 0 || j < 0 || i == j) return;
  // The target is the index after the move: taking out an earlier object shifts dest down by one.
  // Moving 0 before 3 gives 2; moving 3 after 0 gives 1.
  const int32_t target = before ? (i < j ? j - 1 : j) : (i < j ? j : j + 1);
  FSignals->Move(i, target);
}

ComPtr<ISignal> TActiveSignals::GetSignal(int32_t index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return QueryAs<ISignal>(FSignals->Sources(index));
}

void TActiveSignals::Clear() {
  // Every object told to hide leaves by itself; one that stays listed cannot hold the loop.
  std::vector<ComPtr<IHideNotify>> snapshot;
  // The snapshot's references keep the objects alive while the list shrinks during the loop below.
  for (int32_t i = 0; i < Count(); ++i) snapshot.push_back(QueryAs<IHideNotify>(FSignals->Sources(i)));
  for (const auto& object : snapshot)
    if (object) object->HideNotify();
}

uint32_t TActiveSignals::SaveToIFFStream(TIFFStream* iff, PChunkItem& chunk, bool& parentChunk, uint32_t options) {
  ComPtr<TCustomSignalGroup> group(NewObject<TCustomSignalGroup>(nullptr));
  group->BeginUpdate();
  try {
    for (int32_t i = 0; i < Count(); ++i) group->Add(GetSignal(i).get());
  } catch (...) {
    // Closes the update on the error path too, so BeginUpdate stays paired.
    group->EndUpdate();
    throw;
  }
  group->EndUpdate();
  return group->SaveToIFFStream(iff, chunk, parentChunk, options);
}

uint32_t TActiveSignals::LoadFromIFFStream(TIFFStream* iff, PChunkItem chunk, uint32_t options) {
  ComPtr<TCustomSignalGroup> group(NewObject<TCustomSignalGroup>(nullptr));
  const uint32_t result = group->LoadFromIFFStream(iff, chunk, options);
  for (int32_t i = 0; i < group->GetSubObjectCount(); ++i)
    if (ComPtr<ISignal> signal = QueryAs<ISignal>(group->GetSubObject(i).get())) Add(signal.get());
  return result;
}

void TActiveSignals::DoSignalAdded(IInterface* object) {
  if (OnSignalAdded) OnSignalAdded(this, object);
}

void TActiveSignals::DoSignalRemoved(IInterface* object) {
  if (OnSignalRemoved) OnSignalRemoved(this, object);
}

TActiveSignals& ActiveSignals() {
  static TActiveSignals* list = [] {
    auto* l = NewObject<TActiveSignals>();
    l->_AddRef();  // the program's own reference, for its whole life
    return l;
  }();
  return *list;
}
