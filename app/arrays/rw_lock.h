#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The reader/writer lock that one slice tree of arrays shares. One 32-bit counter holds the
// write levels (units of 65536) and the read locks; fast paths are single atomic operations, and
// a thread that finds the lock taken retries briefly before it sleeps on one of two events. The
// write holder may take reads and nested writes; a reader becomes a writer only through
// TryBeginWriteWithReadLock. Readers are not held back by waiting writers: a steady stream of
// readers can starve a writer, which the arrays accept because their readers hold the lock only
// for one item or one accessor creation.

#include "core/objects/interfaces.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

class IKxMultiReadExclusiveWriteSynchronizer : public virtual IInterface {
 public:
  static constexpr QUuid IID = KxGuid("{1C3B3B12-7D49-47B6-BD88-36FD2D0CF8BA}");
  virtual void BeginRead() = 0;
  // Interface of this area; no caller in the program yet.
  virtual bool TryBeginRead() = 0;
  virtual void EndRead() = 0;
  virtual void BeginWrite() = 0;
  // Interface of this area; no caller in the program yet.
  virtual bool TryBeginWrite() = 0;
  virtual bool TryBeginWriteWithReadLock(int32_t nReadLockCount) = 0;
  virtual void EndWrite() = 0;

 protected:
  ~IKxMultiReadExclusiveWriteSynchronizer() = default;
};
using TKxLockRef = ComPtr<IKxMultiReadExclusiveWriteSynchronizer>;

// A kernel-style event: manual-reset events stay set until reset, auto-reset events release one
// waiter per set. Set takes the mutex only while a thread waits and Reset never does, as every
// lock and unlock of an array's lock sets or resets one.
class TKxEvent {
 public:
  explicit TKxEvent(bool manualReset) : manualReset_(manualReset) {}
  void Set();
  void Reset() { set_.store(false); }
  void Wait();

 private:
  std::mutex mutex_;
  std::condition_variable signalled_;
  std::atomic<int32_t> waiters_{0};
  std::atomic<bool> set_{false};
  bool manualReset_;
};

class TKxMultiReadExclusiveWriteSynchronizer final : public IKxMultiReadExclusiveWriteSynchronizer {
 public:
  static constexpr int32_t kWriteLevel = 0x10000;

  HRESULT QueryInterface(const QUuid& iid, void** obj) override;
  int32_t _AddRef() override { return ++FRefCount; }
  int32_t _Release() override;

  void BeginRead() override;
  bool TryBeginRead() override;
  void EndRead() override;
  void BeginWrite() override;
  bool TryBeginWrite() override;
  bool TryBeginWriteWithReadLock(int32_t nReadLockCount) override;
  void EndWrite() override;

  // The counter: write levels times 65536 plus read locks.
  int32_t Sentinel() const { return FSentinel.load(); }

 private:
  ~TKxMultiReadExclusiveWriteSynchronizer();
  bool InterlockedIncrementIfBelow(int32_t limit);
  bool TakeFirstWriteLevel(int32_t expected, uint32_t threadId);
  bool IsWriter(uint32_t threadId) const { return FWriteThreadID.load(std::memory_order_relaxed) == threadId; }
  void UnblockReaders();
  void UnblockOneWriter() { FWriteSignal.Set(); }

  std::atomic<int32_t> FRefCount{0};
  std::atomic<int32_t> FSentinel{0};
  std::atomic<uint32_t> FWriteThreadID{0};
  // Threads still inside EndRead/EndWrite: they may touch the signals after
  // the counter already lets the destructor in.
  std::atomic<int32_t> FEnding{0};
  TKxEvent FReadSignal{true};
  TKxEvent FWriteSignal{false};
};

// A new lock object, counted for the caller.
TKxLockRef NewArrayLock();

// Locks the lock that a variable holds when the call returns, and returns that lock: the
// variable may be given another lock while this thread waits (a slice tree splits when its root
// dies). current() reads the variable; end the lock on the returned object.
template <class CurrentLock>
TKxLockRef BeginWriteCurrent(CurrentLock current) {
  TKxLockRef lock = current();
  lock->BeginWrite();
  for (TKxLockRef now = current(); now != lock; now = current()) {
    lock->EndWrite();
    lock = std::move(now);
    lock->BeginWrite();
  }
  return lock;
}
template <class CurrentLock>
TKxLockRef BeginReadCurrent(CurrentLock current) {
  TKxLockRef lock = current();
  lock->BeginRead();
  for (TKxLockRef now = current(); now != lock; now = current()) {
    lock->EndRead();
    lock = std::move(now);
    lock->BeginRead();
  }
  return lock;
}

// A small number that identifies the calling thread; never 0.
uint32_t CurrentThreadID();
