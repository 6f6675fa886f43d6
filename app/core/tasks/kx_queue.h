#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A queue of pointers that any number of threads add to and pop from without locks. Each queued
// value takes one node; the values themselves belong to whoever queued them.

#include <atomic>
#include <cstdint>

struct TQueueItem {
  void* pData = nullptr;
  std::atomic<TQueueItem*> pNext{nullptr};
};

// Both ends change together through one 16-byte compare-and-swap; the empty queue is
// {null, null} and a queue of one value has First = Last.
struct alignas(16) TQueueEnds {
  TQueueItem* First = nullptr;
  TQueueItem* Last = nullptr;
};

class TKxQueue {
 public:
  TKxQueue() = default;
  // Frees the nodes still queued, not their values.
  virtual ~TKxQueue();
  TKxQueue(const TKxQueue&) = delete;
  TKxQueue& operator=(const TKxQueue&) = delete;

  void AddFirst(void* APointer);
  void AddLast(void* APointer);
  // The first value, removed; null when the queue is empty.
  void* PopFirst();
  bool IsEmpty() const;
  // The first value without removing it; null when the queue is empty.
  void* First();

 private:
  TQueueEnds LoadEnds() const;
  bool SwapEnds(TQueueEnds expected, TQueueEnds desired);
  // Poppers read the nodes they race for, so a popped node is freed only once no popper that
  // may still hold it is inside PopFirst; until then it waits on FRetired.
  void EnterPop();
  void LeavePop(TQueueItem* popped);
  void Retire(TQueueItem* first, TQueueItem* last);

  TQueueEnds FEnds;
  std::atomic<int32_t> FPoppers{0};
  std::atomic<TQueueItem*> FRetired{nullptr};
};
