#include "core/tasks/kx_queue.h"

#include <thread>

namespace {

void FreeNodeChain(TQueueItem* node) {
  while (node) {
    TQueueItem* next = node->pNext.load(std::memory_order_relaxed);
    delete node;
    node = next;
  }
}

void PauseWhileProducerLinks() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#else
  std::this_thread::yield();
#endif
}

}  // namespace

TKxQueue::~TKxQueue() {
  FreeNodeChain(FEnds.First);
  FreeNodeChain(FRetired.load());
}

TQueueEnds TKxQueue::LoadEnds() const {
  // Two single reads: the pair may be torn, which the compare-and-swap that follows every
  // decision detects. Sequentially consistent, so that a popper's read of First is ordered
  // against another popper's count of those inside PopFirst.
  TQueueEnds ends;
  ends.First = __atomic_load_n(&FEnds.First, __ATOMIC_SEQ_CST);
  ends.Last = __atomic_load_n(&FEnds.Last, __ATOMIC_SEQ_CST);
  return ends;
}

// Every change of either end goes through the 16-byte swap, so no 8-byte write ever meets it on
// the same bytes. On x86-64 it is cmpxchg16b, inline: this file is compiled with -mcx16.
#if defined(__x86_64__) && !defined(__GCC_HAVE_SYNC_COMPARE_AND_SWAP_16)
#error "kx_queue.cpp needs -mcx16 on x86-64"
#endif
bool TKxQueue::SwapEnds(TQueueEnds expected, TQueueEnds desired) {
#if defined(__x86_64__)
  unsigned __int128 e, d;
  static_assert(sizeof(e) == sizeof(TQueueEnds));
  __builtin_memcpy(&e, &expected, sizeof(e));
  __builtin_memcpy(&d, &desired, sizeof(d));
  return __sync_bool_compare_and_swap(reinterpret_cast<unsigned __int128*>(&FEnds), e, d);
#else
  return __atomic_compare_exchange(&FEnds, &expected, &desired, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
#endif
}

bool TKxQueue::IsEmpty() const { return __atomic_load_n(&FEnds.First, __ATOMIC_ACQUIRE) == nullptr; }

void TKxQueue::AddFirst(void* APointer) {
  auto* node = new TQueueItem;
  node->pData = APointer;
  for (;;) {
    const TQueueEnds ends = LoadEnds();
    // Linked to what is first now, or to nothing: a try that lost the queue's last value to a
    // popper must not keep its link to that value into the empty queue.
    node->pNext.store(ends.First, std::memory_order_relaxed);
    if (!ends.First) {
      if (SwapEnds({nullptr, nullptr}, {node, node})) return;
      continue;
    }
    if (SwapEnds(ends, {node, ends.Last})) return;
  }
}

void TKxQueue::AddLast(void* APointer) {
  auto* node = new TQueueItem;
  node->pData = APointer;
  for (;;) {
    const TQueueEnds ends = LoadEnds();
    if (!ends.Last) {
      if (SwapEnds({nullptr, nullptr}, {node, node})) return;
      continue;
    }
    if (SwapEnds(ends, {ends.First, node})) {
      // Until this link is written the old last node cannot be popped: a popper finds it
      // without successor while it is no longer Last, and waits.
      ends.Last->pNext.store(node, std::memory_order_release);
      return;
    }
  }
}

void* TKxQueue::PopFirst() {
  EnterPop();
  TQueueItem* popped = nullptr;
  for (;;) {
    const TQueueEnds ends = LoadEnds();
    TQueueItem* f = ends.First;
    if (!f) break;
    TQueueItem* next = f->pNext.load(std::memory_order_acquire);
    if (!next) {
      if (ends.Last != f) {
        PauseWhileProducerLinks();
        continue;
      }
      if (SwapEnds({f, f}, {nullptr, nullptr})) {
        popped = f;
        break;
      }
    } else if (SwapEnds(ends, {next, ends.Last})) {
      popped = f;
      break;
    }
  }
  void* value = popped ? popped->pData : nullptr;
  LeavePop(popped);
  return value;
}

void* TKxQueue::First() {
  EnterPop();
  TQueueItem* f = __atomic_load_n(&FEnds.First, __ATOMIC_SEQ_CST);
  void* value = f ? f->pData : nullptr;
  LeavePop(nullptr);
  return value;
}

void TKxQueue::EnterPop() { FPoppers.fetch_add(1); }

void TKxQueue::LeavePop(TQueueItem* popped) {
  if (FPoppers.load() == 1) {
    // Alone: nobody can hold this node any more, nor the retired ones taken now, unless another
    // popper came in meanwhile, which the count tells.
    TQueueItem* retired = FRetired.exchange(nullptr);
    if (FPoppers.fetch_sub(1) == 1) {
      FreeNodeChain(retired);
    } else if (retired) {
      TQueueItem* last = retired;
      while (TQueueItem* next = last->pNext.load(std::memory_order_relaxed)) last = next;
      Retire(retired, last);
    }
    delete popped;
    return;
  }
  if (popped) {
    popped->pNext.store(nullptr, std::memory_order_relaxed);
    Retire(popped, popped);
  }
  FPoppers.fetch_sub(1);
}

void TKxQueue::Retire(TQueueItem* first, TQueueItem* last) {
  TQueueItem* head = FRetired.load();
  do {
    last->pNext.store(head, std::memory_order_relaxed);
  } while (!FRetired.compare_exchange_weak(head, first));
}
