#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Components that tell the lists holding them when they are destroyed, and the component list
// with a public notification: an item destroyed elsewhere leaves the list as extracted.

#include "signals/routines/notify_lists.h"

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

class TComponentListBase;

class TComponent {
 public:
  TComponent() = default;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;
  virtual ~TComponent() { FreeNotify(); }

 protected:
  // Tells every list holding the component that it goes away. Descendants whose lists must see
  // them intact call it first thing in their destructor; later calls do nothing.
  void FreeNotify();

 private:
  friend class TComponentListBase;
  std::vector<TComponentListBase*> FFreeNotifies;
};

class TComponentListBase {
 public:
  TComponentListBase() = default;
  TComponentListBase(const TComponentListBase&) = delete;
  TComponentListBase& operator=(const TComponentListBase&) = delete;

 protected:
  ~TComponentListBase() = default;
  static void Watch(TComponent* item, TComponentListBase* list) { item->FFreeNotifies.push_back(list); }
  static void Unwatch(TComponent* item, TComponentListBase* list) {
    auto& lists = item->FFreeNotifies;
    const auto found = std::find(lists.begin(), lists.end(), list);
    if (found != lists.end()) lists.erase(found);
  }

 private:
  friend class TComponent;
  virtual void ComponentDestroyed(TComponent* item) = 0;
};

inline void TComponent::FreeNotify() {
  // A list may unwatch others while it handles the notice; walk what is left.
  const std::vector<TComponentListBase*> lists = std::exchange(FFreeNotifies, {});
  for (TComponentListBase* list : lists) list->ComponentDestroyed(this);
}

// OnNotify (sender, item, action) runs first for every change, so an owned item being deleted
// is still intact while it runs; then an owning list frees the item.
template <class T>
class TComponentListEx : private TComponentListBase {
 public:
  using TListNotifyEvent = std::function<void(TComponentListEx& sender, T* item, TListNotification action)>;

  explicit TComponentListEx(bool ownsObjects = true) : FOwnsObjects(ownsObjects) {}
  ~TComponentListEx() { Clear(); }

  TListNotifyEvent OnNotify;

  int32_t Count() const { return int32_t(FItems.size()); }
  T* Item(int32_t index) const { return FItems.at(size_t(index)); }
  int32_t IndexOf(const T* item) const {
    const auto found = std::find(FItems.begin(), FItems.end(), item);
    return found == FItems.end() ? -1 : int32_t(found - FItems.begin());
  }
  int32_t Add(T* item) {
    FItems.push_back(item);
    Watch(item, this);
    Notify(item, TListNotification::lnAdded);
    return Count() - 1;
  }
  void Delete(int32_t index) {
    T* item = FItems.at(size_t(index));
    FItems.erase(FItems.begin() + index);
    Unwatch(item, this);
    Notify(item, TListNotification::lnDeleted);
  }
  int32_t Remove(T* item) {
    const int32_t index = IndexOf(item);
    if (index >= 0) Delete(index);
    return index;
  }
  T* Extract(T* item) {
    const int32_t index = IndexOf(item);
    if (index < 0) return nullptr;
    FItems.erase(FItems.begin() + index);
    Unwatch(item, this);
    Notify(item, TListNotification::lnExtracted);
    return item;
  }
  void Clear() {
    while (!FItems.empty()) Delete(Count() - 1);
  }

 private:
  void ComponentDestroyed(TComponent* component) override {
    const auto found = std::find(FItems.begin(), FItems.end(), component);
    if (found == FItems.end()) return;
    T* item = *found;
    FItems.erase(found);
    Notify(item, TListNotification::lnExtracted);
  }
  void Notify(T* item, TListNotification action) {
    if (OnNotify) OnNotify(*this, item, action);
    if (action == TListNotification::lnDeleted && FOwnsObjects) delete item;
  }

  bool FOwnsObjects;
  std::vector<T*> FItems;
};
