#include "arrays/rw_lock.h"

#include <thread>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace {

// A holder keeps an array's lock for one slice or one accessor, well under a microsecond: a
// thread that finds it taken retries this many times before it sleeps, since sleeping and being
// woken cost far more than the wait itself.
constexpr int32_t kRetriesBeforeSleep = 200;

// True, after a pause, while the waiting thread has retries left.
bool RetryFirst(int32_t& retries) {
  if (retries >= kRetriesBeforeSleep) return false;
  ++retries;
#if defined(__x86_64__) || defined(__i386__)
  _mm_pause();
#endif
  return true;
}

// Counts a thread as ending a lock level until it has left the call entirely.
class TEndingScope {
 public:
  explicit TEndingScope(std::atomic<int32_t>& count) : count_(count) { count_.fetch_add(1); }
  ~TEndingScope() { count_.fetch_sub(1); }

 private:
  std::atomic<int32_t>& count_;
};

}  // namespace

// The setter stores the flag before it counts the waiters and a waiter counts itself before it
// reads the flag (both sequentially consistent), so at least one sees the other. A waiter that
// is counted but not yet asleep holds the mutex, which the setter takes before it notifies.
void TKxEvent::Set() {
  set_.store(true);
  if (waiters_.load() == 0) return;
  { const std::lock_guard lock(mutex_); }
  if (manualReset_)
    signalled_.notify_all();
  else
    signalled_.notify_one();
}

void TKxEvent::Wait() {
  std::unique_lock lock(mutex_);
  waiters_.fetch_add(1);
  signalled_.wait(lock, [this] { return manualReset_ ? set_.load() : set_.exchange(false); });
  waiters_.fetch_sub(1);
}

uint32_t CurrentThreadID() {
  static std::atomic<uint32_t> next{1};
  thread_local const uint32_t id = next.fetch_add(1);
  return id;
}

TKxLockRef NewArrayLock() { return TKxLockRef(new TKxMultiReadExclusiveWriteSynchronizer); }

HRESULT TKxMultiReadExclusiveWriteSynchronizer::QueryInterface(const QUuid& iid, void** obj) {
  if (iid == IInterface::IID || iid == IKxMultiReadExclusiveWriteSynchronizer::IID) {
    *obj = static_cast<IKxMultiReadExclusiveWriteSynchronizer*>(this);
    _AddRef();
    return S_OK;
  }
  *obj = nullptr;
  return E_NOINTERFACE;
}

int32_t TKxMultiReadExclusiveWriteSynchronizer::_Release() {
  const int32_t count = --FRefCount;
  if (count == 0) delete this;
  return count;
}

// Waits until no other thread holds the lock; on the write holder's thread this is one more
// nested level that nobody ends. A thread that freed the lock may still be signalling the
// next holder, so the signals live until it has left its End call.
TKxMultiReadExclusiveWriteSynchronizer::~TKxMultiReadExclusiveWriteSynchronizer() {
  BeginWrite();
  while (FEnding.load() != 0) std::this_thread::yield();
}

bool TKxMultiReadExclusiveWriteSynchronizer::InterlockedIncrementIfBelow(int32_t limit) {
  int32_t value = FSentinel.load();
  while (value < limit)
    if (FSentinel.compare_exchange_weak(value, value + 1)) return true;
  return false;
}

bool TKxMultiReadExclusiveWriteSynchronizer::TakeFirstWriteLevel(int32_t expected, uint32_t threadId) {
  if (!FSentinel.compare_exchange_strong(expected, expected + kWriteLevel)) return false;
  FWriteThreadID.store(threadId, std::memory_order_relaxed);
  FReadSignal.Reset();
  return true;
}

void TKxMultiReadExclusiveWriteSynchronizer::BeginRead() {
  const uint32_t self = CurrentThreadID();
  for (int32_t retries = 0;;) {
    if (InterlockedIncrementIfBelow(kWriteLevel)) return;
    if (IsWriter(self)) {
      // Only the write holder changes the counter while a write level is held.
      FSentinel.fetch_add(1);
      return;
    }
    if (RetryFirst(retries)) continue;
    FReadSignal.Wait();
  }
}

bool TKxMultiReadExclusiveWriteSynchronizer::TryBeginRead() { return InterlockedIncrementIfBelow(kWriteLevel); }

void TKxMultiReadExclusiveWriteSynchronizer::EndRead() {
  const TEndingScope ending(FEnding);
  if (FSentinel.fetch_sub(1) - 1 == 0) UnblockOneWriter();
}

void TKxMultiReadExclusiveWriteSynchronizer::BeginWrite() {
  const uint32_t self = CurrentThreadID();
  for (int32_t retries = 0;;) {
    if (TakeFirstWriteLevel(0, self)) return;
    if (IsWriter(self)) {
      FSentinel.fetch_add(kWriteLevel);
      return;
    }
    if (RetryFirst(retries)) continue;
    FWriteSignal.Wait();
  }
}

bool TKxMultiReadExclusiveWriteSynchronizer::TryBeginWrite() { return TryBeginWriteWithReadLock(0); }

bool TKxMultiReadExclusiveWriteSynchronizer::TryBeginWriteWithReadLock(int32_t nReadLockCount) {
  const uint32_t self = CurrentThreadID();
  if (TakeFirstWriteLevel(nReadLockCount, self)) return true;
  if (IsWriter(self)) {
    FSentinel.fetch_add(kWriteLevel);
    return true;
  }
  return false;
}

void TKxMultiReadExclusiveWriteSynchronizer::EndWrite() {
  const TEndingScope ending(FEnding);
  FWriteThreadID.store(0, std::memory_order_relaxed);
  const int32_t old = FSentinel.fetch_sub(kWriteLevel);
  if (old == kWriteLevel) {
    UnblockOneWriter();
    UnblockReaders();
  } else if (old < 2 * kWriteLevel) {
    // The holder's own reads remain: the EndRead that frees the lock releases the next writer.
    UnblockReaders();
  } else {
    FWriteThreadID.store(CurrentThreadID(), std::memory_order_relaxed);
  }
}

void TKxMultiReadExclusiveWriteSynchronizer::UnblockReaders() {
  // A temporary read hold keeps writers out while the gate opens; if a writer got in first,
  // the gate stays closed.
  if (!InterlockedIncrementIfBelow(kWriteLevel)) return;
  FReadSignal.Set();
  EndRead();
}
