#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The node of a slice tree, which every array is. The root owns the storage; slices name
// sub-ranges (or, as kin slices, neighbouring ranges) of it and are found or created on demand,
// so asking twice for one range gives one node. Parent, sibling and child links keep nothing
// alive: any node may die while others live, and its death re-links the tree under the tree's
// write lock. When a root dies each child becomes a root and takes over its values (BecomeRoot);
// split-off trees get locks of their own.

#include "arrays/rw_lock.h"

#include <QString>

#include <atomic>
#include <cstdint>

class TKxSliceTreeItem : public virtual IInterface {
 public:
  HRESULT QueryInterface(const QUuid& iid, void** obj) override;
  int32_t _AddRef() override { return ++FRefCount; }
  int32_t _Release() override;

  int32_t RefCount() const { return FRefCount.load(); }
  // The class name that error messages show.
  virtual QString ClassName() const = 0;

  // The topmost ancestor. Parents are not kept alive by children: call under the tree's lock.
  TKxSliceTreeItem* GetRoot();
  bool IsRoot() const { return FParent == nullptr; }
  TKxSliceTreeItem* Parent() const { return FParent; }
  TKxSliceTreeItem* FirstChild() const { return FFirstChild; }
  TKxSliceTreeItem* NextSibling() const { return FNextSibling; }
  int64_t HighMax() const { return FHighMax; }

  // Takes a reference on behalf of a finder that reached the node under the tree's lock; a node
  // whose last reference was just dropped (its releaser waits for the write lock) gets one more,
  // which the pending release consumes, so the node survives with the finder's reference.
  void Revive();

  // The tree's lock as it is now (it may be replaced when the tree splits); a lone root makes
  // it on first use.
  TKxLockRef Lock() const;
  // Read- or write-locks the tree; end the lock on the returned object.
  TKxLockRef BeginReadTree() const;
  TKxLockRef BeginWriteTree() const;

 protected:
  // A new root with a lock of its own, or, with a relative, a further node of its tree.
  explicit TKxSliceTreeItem(const TKxSliceTreeItem* relative);
  virtual ~TKxSliceTreeItem() = default;
  // Counts the one reference of the maker of a node no other thread can reach yet, without the
  // cost of a counted increment: the maker takes it over (ComPtr::Adopt).
  void CountForItsMaker() { FRefCount.store(1, std::memory_order_relaxed); }

  // The node of this tree with exactly nLow..nHigh, which must lie within this node's range;
  // counted for the caller. An empty range (nLow = nHigh + 1) is allowed.
  TKxSliceTreeItem* SliceNodeFromTo(int64_t nLow, int64_t nHigh);
  // The same for any range within the covered range of the tree's root.
  TKxSliceTreeItem* SliceKinNodeFromTo(int64_t nLow, int64_t nHigh);

  // Called on a node just inserted into a tree.
  virtual void SliceInserted() {}
  // Called on a child before it becomes a root, while its parent (the dying node) is intact.
  virtual void BecomeRoot() {}
  // The virtual constructor: a new, uncounted node of the same class in this node's tree.
  virtual TKxSliceTreeItem* CreateRelative() const = 0;
  // The interfaces of the concrete class; answer iid with a counted reference or return false.
  virtual bool GetOwnInterface(const QUuid& iid, void** obj);

  int64_t FLow = 0;
  int64_t FHigh = 0;
  int64_t FHighMax = 0;

 private:
  TKxSliceTreeItem* FindOrCreateSlice(int64_t nLow, int64_t nHigh);
  void AdoptTouchingSiblings(TKxSliceTreeItem* x, TKxSliceTreeItem* s, TKxSliceTreeItem**& childEnd, int64_t nHigh);
  void ShrinkHighMax(int64_t value);
  bool HasLock() const;
  void SetLock(TKxLockRef lock);
  void GiveSubtreeNewLock();
  void SetSubtreeLock(const TKxLockRef& lock);
  void MakeRoot();  // BecomeRoot, then cut loose from the dying parent
  void Unlink();    // re-links the tree around this dying node
  void UnlinkFromParent();
  void MoveChildrenUp(TKxSliceTreeItem** link);

  std::atomic<int32_t> FRefCount{0};
  mutable std::atomic<bool> FLockGuard{false};  // guards FLock against replacement while read
  mutable TKxLockRef FLock;
  // Read without the tree's lock to tell a root (which stays a root) from a slice; a slice
  // becomes a root only after taking its values, so the store publishes them.
  std::atomic<TKxSliceTreeItem*> FParent{nullptr};
  TKxSliceTreeItem* FNextSibling = nullptr;
  TKxSliceTreeItem* FFirstChild = nullptr;
};
