/*
 * Passes edits of an item to its collection's callbacks unless an update bracket is open. Setters
 * share one store step that reports only a real change; the collection sends structural changes as
 * a null item, which reaches the frame's callback but not OnUpdate.
 */
#include "instrumentui/triggerframes/trigger_input_items.h"

template <typename T>
void TInputItem::Store(T& field, T value) {
  if (field == value) return;
  field = value;
  Changed();
}

void TInputItem::SetAvailable(bool Value) { Store(FAvailable, Value); }
void TInputItem::SetAvailableSingle(bool Value) { Store(FAvailableSingle, Value); }
void TInputItem::SetUsed(bool Value) { Store(FUsed, Value); }
void TInputItem::SetKind(TTriggerKind Value) { Store(FKind, Value); }
void TInputItem::SetKinds(TTriggerKinds Value) { Store(FKinds, Value); }

void TInputItem::EndUpdate() {
  // An unmatched end is ignored; the outermost one reports even if nothing was changed inside the
  // bracket.
  if (FUpdateCount > 0 && --FUpdateCount == 0) Changed();
}

void TInputItem::Changed() { FCollection->Update(this); }

TInputItem* TInputCollection::Add() {
  FItems.push_back(std::make_unique<TInputItem>(this, Count()));
  Update(nullptr);
  return FItems.back().get();
}

void TInputCollection::Clear() {
  if (FItems.empty()) return;
  FItems.clear();
  Update(nullptr);
}

void TInputCollection::EndUpdate() {
  if (FUpdateCount > 0 && --FUpdateCount == 0) Update(nullptr);
}

void TInputCollection::Update(TInputItem* Item) {
  if (FUpdateCount > 0 || (Item && Item->UpdateCount() > 0)) return;
  if (OnFrameUpdate) OnFrameUpdate(this, Item);
  if (Item && OnUpdate) OnUpdate(this, Item);
}
