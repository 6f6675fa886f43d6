#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The signal objects that the user drags from the object tree or scheme to a drop target.
// The drag source fills it when the drag starts; the drop target reads it.

#include "signals/signal_list_routines.h"

class QObject;

class TObjectDrag {
 public:
  // control: where the drag starts.
  explicit TObjectDrag(QObject* control) : FControl(control) {}
  virtual ~TObjectDrag() = default;

  QObject* Control() const { return FControl; }
  void Clear() { FObjects.clear(); }
  // Nothing is not added.
  void AddObject(IInterface* object);
  // Interface of this area; no caller in the program yet.
  void AddObjects(const TInterfaceList& objects);
  // Nothing when index is out of range.
  ComPtr<IInterface> GetObject(int32_t index) const;
  int32_t GetObjectCount() const { return int32_t(FObjects.size()); }
  const TInterfaceList& ObjectList() const { return FObjects; }
  // Appends the dragged sources, every dragged source container replaced by its outputs.
  void GetSources(TInterfaceList& list) const { AddSourcesExpanded(FObjects, list); }

 private:
  QObject* FControl;
  TInterfaceList FObjects;
};
