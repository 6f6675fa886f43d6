#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Hears the changes of many objects without keeping them alive: an object goes when its owners
// let it go; the listener's owner disconnects it when the object hides.

#include "signals/events/source_events.h"

class TWeakSourceEventsSink : public TSourceEventsMultiSink {
 public:
  ~TWeakSourceEventsSink() override {
    try {
      DisconnectAll();  // here, while the overrides that balance the counts still run
    } catch (...) {
    }
  }

 protected:
  void SourceAdded(IInterface* source, int32_t index) override {
    source->_Release();
    TSourceEventsMultiSink::SourceAdded(source, index);
  }
  void SourceRemoving(IInterface* source, int32_t index) override {
    source->_AddRef();
    TSourceEventsMultiSink::SourceRemoving(source, index);
  }
};
