#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The rows of the trigger input diagram as values: one item per trigger source with its name,
// whether it can be used with others or only on its own, whether it is used, and its kind.
// Changes are reported per item, once per item bracket, and not at all inside the collection's
// own bracket, whose end reports the whole collection once.

#include "signals/settings/trigger_enums.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class TInputCollection;

class TInputItem {
 public:
  TInputItem(TInputCollection* ACollection, int AIndex) : FCollection(ACollection), FIndex(AIndex) {}

  int Index() const { return FIndex; }
  QString Name;
  bool Available() const { return FAvailable; }
  void SetAvailable(bool Value);
  // Usable, but only on its own.
  bool AvailableSingle() const { return FAvailableSingle; }
  void SetAvailableSingle(bool Value);
  bool Used() const { return FUsed; }
  void SetUsed(bool Value);
  TTriggerKind Kind() const { return FKind; }
  void SetKind(TTriggerKind Value);
  // Empty: the source offers no kind choice.
  TTriggerKinds Kinds() const { return FKinds; }
  void SetKinds(TTriggerKinds Value);

  int UpdateCount() const { return FUpdateCount; }
  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();

 private:
  template <typename T>
  void Store(T& field, T value);
  void Changed();

  TInputCollection* FCollection;
  int FIndex;
  bool FAvailable = false, FAvailableSingle = false, FUsed = false;
  TTriggerKind FKind = tkRisingEdge;
  TTriggerKinds FKinds = 0;
  int FUpdateCount = 0;
};

class TInputCollection {
 public:
  using TUpdateEvent = std::function<void(TInputCollection* Sender, TInputItem* Item)>;

  int Count() const { return int(FItems.size()); }
  TInputItem* Items(int Index) const { return FItems.at(size_t(Index)).get(); }
  TInputItem* Add();
  void Clear();
  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();

  // For a changed item, after the frame's own notification.
  TUpdateEvent OnUpdate;
  // The frame's: for a changed item, or without one for the whole collection.
  TUpdateEvent OnFrameUpdate;

 private:
  friend class TInputItem;
  void Update(TInputItem* Item);

  std::vector<std::unique_ptr<TInputItem>> FItems;
  int FUpdateCount = 0;
};
