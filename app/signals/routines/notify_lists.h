#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Lists that tell about every change of their contents: the owner list, whose items are memory
// blocks it frees on deletion (the base of the multicast events), and the object list with a
// public notification that runs before the list's own handling.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

enum class TListNotification : uint8_t { lnAdded, lnExtracted, lnDeleted };

// A list of blocks it owns. Deleting an item frees its block before Notify runs; extracting
// hands the block back to the caller.
template <class T>
class TOwnerList {
 public:
  TOwnerList() = default;
  TOwnerList(const TOwnerList&) = delete;
  TOwnerList& operator=(const TOwnerList&) = delete;
  virtual ~TOwnerList() { ClearBlocks(); }

  int32_t Count() const { return int32_t(FItems.size()); }
  T* Item(int32_t index) const { return FItems.at(size_t(index)); }
  int32_t IndexOf(const T* item) const {
    const auto found = std::find(FItems.begin(), FItems.end(), item);
    return found == FItems.end() ? -1 : int32_t(found - FItems.begin());
  }

  int32_t Add(std::unique_ptr<T> block) {
    T* item = block.release();
    FItems.push_back(item);
    Notify(TListNotification::lnAdded);
    return Count() - 1;
  }
  void Delete(int32_t index) {
    T* item = FItems.at(size_t(index));
    FItems.erase(FItems.begin() + index);
    delete item;
    Notify(TListNotification::lnDeleted);
  }
  // The block of the item, now the caller's; null when the list does not hold it.
  std::unique_ptr<T> Extract(const T* item) {
    const int32_t index = IndexOf(item);
    if (index < 0) return nullptr;
    T* taken = FItems[size_t(index)];
    FItems.erase(FItems.begin() + index);
    Notify(TListNotification::lnExtracted);
    return std::unique_ptr<T>(taken);
  }
  void Clear() {
    while (!FItems.empty()) Delete(Count() - 1);
  }

 protected:
  virtual void Notify(TListNotification /*action*/) {}

 private:
  // The destructor cannot reach a descendant's Notify any more.
  void ClearBlocks() {
    for (T* item : FItems) delete item;
    FItems.clear();
  }

  std::vector<T*> FItems;
};

// A list of objects, owning them or not. OnNotify (sender, item, action) runs first for every
// change, so an owned object that is being deleted is still intact while it runs; then the
// list deletes it.
template <class T>
class TObjectListEx {
 public:
  using TListNotifyEvent = std::function<void(TObjectListEx& sender, T* item, TListNotification action)>;

  explicit TObjectListEx(bool ownsObjects = true) : FOwnsObjects(ownsObjects) {}
  TObjectListEx(const TObjectListEx&) = delete;
  TObjectListEx& operator=(const TObjectListEx&) = delete;
  ~TObjectListEx() {
    // Freeing the list frees its objects without telling anybody, as a list going away does.
    if (FOwnsObjects)
      for (T* item : FItems) delete item;
  }

  TListNotifyEvent OnNotify;

  bool OwnsObjects() const { return FOwnsObjects; }
  int32_t Count() const { return int32_t(FItems.size()); }
  T* Item(int32_t index) const { return FItems.at(size_t(index)); }
  int32_t IndexOf(const T* item) const {
    const auto found = std::find(FItems.begin(), FItems.end(), item);
    return found == FItems.end() ? -1 : int32_t(found - FItems.begin());
  }

  int32_t Add(T* item) {
    FItems.push_back(item);
    Notify(item, TListNotification::lnAdded);
    return Count() - 1;
  }
  void Delete(int32_t index) {
    T* item = FItems.at(size_t(index));
    FItems.erase(FItems.begin() + index);
    Notify(item, TListNotification::lnDeleted);
  }
  // Removes the first occurrence; the index it had, -1 when none.
  int32_t Remove(T* item) {
    const int32_t index = IndexOf(item);
    if (index >= 0) Delete(index);
    return index;
  }
  // Takes the item out without deleting it; null when the list does not hold it.
  T* Extract(T* item) {
    const int32_t index = IndexOf(item);
    if (index < 0) return nullptr;
    FItems.erase(FItems.begin() + index);
    Notify(item, TListNotification::lnExtracted);
    return item;
  }
  void Clear() {
    while (!FItems.empty()) Delete(Count() - 1);
  }

 private:
  void Notify(T* item, TListNotification action) {
    if (OnNotify) OnNotify(*this, item, action);
    if (action == TListNotification::lnDeleted && FOwnsObjects) delete item;
  }

  bool FOwnsObjects;
  std::vector<T*> FItems;
};
