#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Events with any number of listeners. A handler is a method and the object it is called on;
// listeners add and remove handlers at any time, also from inside a handler while the event
// fires. Firing walks a snapshot: handlers added meanwhile wait for the next firing, handlers
// removed meanwhile are skipped, and a handler that throws stops neither the others nor the
// object that fires.

#include "core/objects/method_event.h"
#include "signals/routines/notify_lists.h"

#include <cstdint>

struct TMultiCastItem {
  TMethod Method;
  void (*Invoke)() = nullptr;  // the typed caller, cast back by the typed event
  uint64_t Serial = 0;         // names the item for the length of a firing
};

// The untyped list of handlers, in the order of addition; the same handler may be present more
// than once and each copy is called.
class TMultiCastEventBase : public TOwnerList<TMultiCastItem> {
 public:
  void Add(const TMethod& method, void (*invoke)()) {
    TOwnerList::Add(std::unique_ptr<TMultiCastItem>(new TMultiCastItem{method, invoke, ++FSerial}));
  }
  // Deletes the first copy; nothing when there is none.
  void Remove(const TMethod& method) {
    for (int32_t i = 0; i < Count(); ++i)
      if (Item(i)->Method == method) {
        Delete(i);
        return;
      }
  }

 protected:
  // Calls call(item) for every item present when the firing began and still present when its
  // turn comes; exceptions from a call are dropped.
  template <class F>
  void ForEachLive(F&& call) {
    // Items are named by serial, so a block freed meanwhile is never touched and a new one at
    // its address is not taken for it.
    std::vector<uint64_t> snapshot;
    snapshot.reserve(size_t(Count()));
    for (int32_t i = 0; i < Count(); ++i) snapshot.push_back(Item(i)->Serial);
    for (const uint64_t serial : snapshot) {
      const TMultiCastItem* item = LiveItem(serial);
      if (!item) continue;
      try {
        call(*item);
      } catch (...) {
      }
    }
  }

 private:
  const TMultiCastItem* LiveItem(uint64_t serial) const {
    for (int32_t i = 0; i < Count(); ++i)
      if (Item(i)->Serial == serial) return Item(i);
    return nullptr;
  }

  uint64_t FSerial = 0;
};

// The typed event: Fire(args...) calls every handler with the arguments. Interfaces travel as
// counted references (ComPtr), so each stays alive until the firing ends.
template <class... Args>
class TMultiCastEvent : public TMultiCastEventBase {
 public:
  template <class T>
  void Add(T* object, void (T::*handler)(Args...)) {
    const TMethodEvent<Args...> event = TMethodEvent<Args...>::Bind(object, handler);
    TMultiCastEventBase::Add(event.Method, reinterpret_cast<void (*)()>(event.Invoke));
  }
  template <class T>
  void Remove(T* object, void (T::*handler)(Args...)) {
    TMultiCastEventBase::Remove(MakeMethod(object, handler));
  }
  void Fire(Args... args) {
    ForEachLive([&](const TMultiCastItem& item) {
      reinterpret_cast<void (*)(const TMethod&, Args...)>(item.Invoke)(item.Method, args...);
    });
  }
};
