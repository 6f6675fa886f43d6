#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A small double-ended queue of data sets that holds a reference to every queued set; a null
// set is queued as an entry too.

#include "data/kx_data.h"

#include <deque>

class TKXDataDeque {
 public:
  void PushBack(const TKXDataPtr& AData) { FInterfaceList.push_back(AData); }
  void PushFront(const TKXDataPtr& AData) { FInterfaceList.push_front(AData); }
  // Nothing happens on an empty queue.
  void PopFront() {
    if (!FInterfaceList.empty()) FInterfaceList.pop_front();
  }
  TKXDataPtr Front() const { return FInterfaceList.empty() ? nullptr : FInterfaceList.front(); }
  TKXDataPtr Back() const { return FInterfaceList.empty() ? nullptr : FInterfaceList.back(); }
  // Raises EListError for an index outside 0..Count - 1.
  TKXDataPtr GetItems(int32_t Index) const;
  int32_t GetCount() const { return int32_t(FInterfaceList.size()); }
  int32_t Count() const { return GetCount(); }
  bool IsEmpty() const { return FInterfaceList.empty(); }
  void Clear() { FInterfaceList.clear(); }

 private:
  std::deque<TKXDataPtr> FInterfaceList;
};
