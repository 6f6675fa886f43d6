#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Event sinks of the merged items on the items and attributes of the selected objects. They hold
// no counted reference, so a selection never keeps alive an object that its owner released. A
// merged item disconnects from a source when the source hides, which every item and attribute
// does before it goes.

#include "objectmodel/items/item_events.h"

template <class Sink>
class TNonOwningSink : public Sink {
 public:
  // The base's destructor would disconnect without restoring the references.
  ~TNonOwningSink() override {
    try {
      this->DisconnectAll();
    } catch (...) {
    }
  }

 protected:
  // The multi sink takes one reference when a source enters its list and drops it when the
  // source leaves: cancel the first and restore it just before the second.
  void SourceAdded(IInterface* source, int32_t index) override {
    this->Sources(index)->_Release();
    Sink::SourceAdded(source, index);
  }
  void SourceRemoving(IInterface* source, int32_t index) override {
    this->Sources(index)->_AddRef();
    Sink::SourceRemoving(source, index);
  }
};

using TKxInterfaceItemEventsSinkNonOwning = TNonOwningSink<TKxInterfaceItemEventsSinkMulti>;
using TKxChangedEventSinkNonOwning = TNonOwningSink<TKxChangedEventSinkMulti>;
