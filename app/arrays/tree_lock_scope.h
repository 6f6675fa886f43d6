#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Holds a slice tree's read or write lock for a scope, releasing the very lock object that was
// acquired (the tree may get another lock meanwhile when its root dies).

#include "arrays/slice_tree.h"

class TKxTreeReadScope {
 public:
  explicit TKxTreeReadScope(const TKxSliceTreeItem& node) : lock_(node.BeginReadTree()) {}
  ~TKxTreeReadScope() { lock_->EndRead(); }
  TKxTreeReadScope(const TKxTreeReadScope&) = delete;
  TKxTreeReadScope& operator=(const TKxTreeReadScope&) = delete;

 private:
  TKxLockRef lock_;
};

class TKxTreeWriteScope {
 public:
  explicit TKxTreeWriteScope(const TKxSliceTreeItem& node) : lock_(node.BeginWriteTree()) {}
  ~TKxTreeWriteScope() { lock_->EndWrite(); }
  TKxTreeWriteScope(const TKxTreeWriteScope&) = delete;
  TKxTreeWriteScope& operator=(const TKxTreeWriteScope&) = delete;

 private:
  TKxLockRef lock_;
};
