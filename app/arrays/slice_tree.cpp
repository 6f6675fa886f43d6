#include "arrays/slice_tree.h"

#include "core/objects/exception.h"

#include <algorithm>

namespace {
class LockFieldGuard {
 public:
  explicit LockFieldGuard(std::atomic<bool>& flag) : flag_(flag) {
    while (flag_.exchange(true, std::memory_order_acquire)) {
    }
  }
  ~LockFieldGuard() { flag_.store(false, std::memory_order_release); }

 private:
  std::atomic<bool>& flag_;
};

Exception SliceOutOfBounds(const QString& className, const char* operation, int64_t nLow, int64_t nHigh, int64_t low,
                           int64_t high) {
  return Exception(QStringLiteral("%1.%2 : Slice ([%3..%4]) out of bounds ([%5..%6])!")
                       .arg(className, QLatin1String(operation))
                       .arg(nLow)
                       .arg(nHigh)
                       .arg(low)
                       .arg(high));
}

// Ends a tree lock when leaving a scope, also on an exception.
class WriteScope {
 public:
  explicit WriteScope(TKxLockRef lock) : lock_(std::move(lock)) {}
  ~WriteScope() { lock_->EndWrite(); }

 private:
  TKxLockRef lock_;
};
}  // namespace

// A root makes its lock when it is first locked or sliced: most arrays are never either.
TKxSliceTreeItem::TKxSliceTreeItem(const TKxSliceTreeItem* relative) : FLock(relative ? relative->Lock() : nullptr) {}

HRESULT TKxSliceTreeItem::QueryInterface(const QUuid& iid, void** obj) {
  if (!obj) return E_POINTER;
  *obj = nullptr;
  return GetOwnInterface(iid, obj) ? S_OK : E_NOINTERFACE;
}

bool TKxSliceTreeItem::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid != IInterface::IID) return false;
  *obj = static_cast<IInterface*>(this);
  _AddRef();
  return true;
}

TKxLockRef TKxSliceTreeItem::Lock() const {
  LockFieldGuard guard(FLockGuard);
  if (!FLock) FLock = NewArrayLock();
  return FLock;
}

bool TKxSliceTreeItem::HasLock() const {
  LockFieldGuard guard(FLockGuard);
  return FLock != nullptr;
}

void TKxSliceTreeItem::SetLock(TKxLockRef lock) {
  LockFieldGuard guard(FLockGuard);
  std::swap(FLock, lock);
  // the old lock is released outside the guard, when lock leaves scope
}

TKxLockRef TKxSliceTreeItem::BeginReadTree() const {
  return BeginReadCurrent([this] { return Lock(); });
}
TKxLockRef TKxSliceTreeItem::BeginWriteTree() const {
  return BeginWriteCurrent([this] { return Lock(); });
}

void TKxSliceTreeItem::Revive() {
  if (_AddRef() == 1) _AddRef();
}

TKxSliceTreeItem* TKxSliceTreeItem::GetRoot() {
  TKxSliceTreeItem* node = this;
  while (node->FParent) node = node->FParent;
  return node;
}

int32_t TKxSliceTreeItem::_Release() {
  const int32_t count = --FRefCount;
  if (count != 0) return count;
  // A node that never made its lock was never locked nor sliced: it is alone in its tree and no
  // finder can reach it.
  if (!HasLock()) {
    delete this;
    return 0;
  }
  // The decision to destroy is taken under the write lock, where finders may have revived us.
  TKxLockRef lock = BeginWriteTree();
  for (;;) {
    if (FRefCount.load() <= 0) {
      Unlink();
      delete this;
      break;
    }
    if (--FRefCount != 0) break;
  }
  lock->EndWrite();
  return 0;
}

TKxSliceTreeItem* TKxSliceTreeItem::SliceNodeFromTo(int64_t nLow, int64_t nHigh) {
  if (nLow < FLow || nHigh > FHigh) throw SliceOutOfBounds(ClassName(), "SliceFromTo", nLow, nHigh, FLow, FHigh);
  WriteScope scope(BeginWriteTree());
  return FindOrCreateSlice(nLow, nHigh);
}

TKxSliceTreeItem* TKxSliceTreeItem::SliceKinNodeFromTo(int64_t nLow, int64_t nHigh) {
  WriteScope scope(BeginWriteTree());
  TKxSliceTreeItem* root = GetRoot();
  if (nLow < root->FLow || nHigh > root->FHighMax)
    throw SliceOutOfBounds(ClassName(), "SliceKinFromTo", nLow, nHigh, root->FLow, root->FHighMax);
  return root->FindOrCreateSlice(nLow, nHigh);
}

TKxSliceTreeItem* TKxSliceTreeItem::FindOrCreateSlice(int64_t nLow, int64_t nHigh) {
  if (nLow == FLow && nHigh == FHigh) {
    Revive();
    return this;
  }
  TKxSliceTreeItem** link = &FFirstChild;
  for (TKxSliceTreeItem* c = *link; c; link = &c->FNextSibling, c = *link) {
    if (c->FLow == nLow && c->FHigh < nHigh) break;  // the new node adopts c
    if (c->FLow <= nLow && nLow <= c->FHighMax + 1) return c->FindOrCreateSlice(nLow, nHigh);
    if (nLow < c->FLow) break;
  }
  TKxSliceTreeItem* s = CreateRelative();
  s->_AddRef();
  s->FLow = nLow;
  s->FHigh = s->FHighMax = nHigh;
  s->FParent = this;
  s->FNextSibling = *link;
  *link = s;

  TKxSliceTreeItem** childEnd = &s->FFirstChild;
  AdoptTouchingSiblings(s, s, childEnd, nHigh);
  for (TKxSliceTreeItem* a = this; a && a->FHighMax < s->FHighMax; a = a->FParent)
    AdoptTouchingSiblings(a, s, childEnd, nHigh);
  for (TKxSliceTreeItem* a = this; a && a->FHighMax < s->FHighMax; a = a->FParent) a->FHighMax = s->FHighMax;
  s->SliceInserted();
  return s;
}

void TKxSliceTreeItem::AdoptTouchingSiblings(TKxSliceTreeItem* x, TKxSliceTreeItem* s, TKxSliceTreeItem**& childEnd,
                                             int64_t nHigh) {
  TKxSliceTreeItem* first = x->FNextSibling;
  if (!first || first->FLow > nHigh + 1) return;
  TKxSliceTreeItem* last = first;
  for (;;) {
    last->FParent = s;
    if (!last->FNextSibling || last->FNextSibling->FLow > nHigh + 1) break;
    last = last->FNextSibling;
  }
  *childEnd = first;
  s->FHighMax = std::max(s->FHighMax, last->FHighMax);
  x->FNextSibling = last->FNextSibling;
  last->FNextSibling = nullptr;
  childEnd = &last->FNextSibling;
}

void TKxSliceTreeItem::ShrinkHighMax(int64_t value) {
  const int64_t v = std::max(value, FHigh);
  if (FHighMax <= v) return;
  FHighMax = v;
  if (TKxSliceTreeItem* parent = FParent; !FNextSibling && parent) parent->ShrinkHighMax(v);
}

void TKxSliceTreeItem::SetSubtreeLock(const TKxLockRef& lock) {
  SetLock(lock);
  for (TKxSliceTreeItem* c = FFirstChild; c; c = c->FNextSibling) c->SetSubtreeLock(lock);
}

void TKxSliceTreeItem::GiveSubtreeNewLock() {
  // The new lock is write-held while it spreads, so a thread that finds it waits for the whole
  // subtree to refer to it.
  TKxLockRef lock = NewArrayLock();
  lock->BeginWrite();
  SetSubtreeLock(lock);
  lock->EndWrite();
}

void TKxSliceTreeItem::MakeRoot() {
  BecomeRoot();
  FNextSibling = nullptr;
  FParent = nullptr;
}

void TKxSliceTreeItem::Unlink() {
  if (FParent) {
    UnlinkFromParent();
    return;
  }
  // A dying root: every child becomes a root; the first keeps this tree's lock (held by the
  // releasing thread), the others get locks of their own.
  bool first = true;
  for (TKxSliceTreeItem* c = FFirstChild; c;) {
    TKxSliceTreeItem* next = c->FNextSibling;
    c->MakeRoot();
    if (!first) c->GiveSubtreeNewLock();
    first = false;
    c = next;
  }
  FFirstChild = nullptr;
}

void TKxSliceTreeItem::UnlinkFromParent() {
  TKxSliceTreeItem* p = FParent;
  TKxSliceTreeItem* previous = nullptr;
  TKxSliceTreeItem** link = &p->FFirstChild;
  while (*link != this) {
    previous = *link;
    link = &previous->FNextSibling;
  }
  if (!FFirstChild) {
    // A dying last child: the parent now ends where its new last child or its own range ends.
    if (!FNextSibling) p->ShrinkHighMax(previous ? previous->FHighMax : p->FHigh);
    *link = FNextSibling;
    return;
  }
  if (FHigh <= p->FHigh) {
    TKxSliceTreeItem* last = FFirstChild;
    for (TKxSliceTreeItem* c = FFirstChild; c; c = c->FNextSibling) {
      c->FParent = p;
      last = c;
    }
    last->FNextSibling = FNextSibling;
    *link = FFirstChild;
    if (!FNextSibling) p->ShrinkHighMax(last->FHighMax);
    return;
  }
  MoveChildrenUp(link);
}

// The dying node reaches past its parent (and is therefore its last child): each child goes to
// the nearest ancestor whose own range it starts in or right after; beyond the root's range the
// children become roots.
void TKxSliceTreeItem::MoveChildrenUp(TKxSliceTreeItem** link) {
  TKxSliceTreeItem* anchor = FParent;
  TKxSliceTreeItem* saved = nullptr;
  TKxSliceTreeItem* item = FFirstChild;
  if (item->FLow > anchor->FHigh + 1) {
    anchor->FHighMax = anchor->FHigh;
    *link = nullptr;
  } else {
    *link = item;
  }
  while (item) {
    if (item->FLow <= anchor->FHigh + 1) {
      TKxSliceTreeItem* next = item->FNextSibling;
      if (!next || next->FLow > anchor->FHigh + 1) {
        if (!saved && !next)
          anchor->ShrinkHighMax(item->FHighMax);
        else if (!saved)
          anchor->FHighMax = std::max(anchor->FHigh, item->FHighMax);
        item->FNextSibling = saved;
      }
      item->FParent = anchor;
      item = next;
      continue;
    }
    TKxSliceTreeItem* up = anchor->FParent;
    if (!up) {
      while (item) {
        TKxSliceTreeItem* next = item->FNextSibling;
        item->MakeRoot();
        item->GiveSubtreeNewLock();
        item = next;
      }
      break;
    }
    saved = anchor->FNextSibling;
    if (item->FLow <= up->FHigh + 1)
      anchor->FNextSibling = item;
    else
      up->FHighMax = std::max(up->FHigh, anchor->FHighMax);
    anchor = up;
  }
  FFirstChild = nullptr;
}
