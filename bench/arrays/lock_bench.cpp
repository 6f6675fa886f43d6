// SPDX-License-Identifier: GPL-3.0-or-later
// The slice-tree lock against std::shared_mutex: uncontended acquire and release, and readers
// on several threads at once.
#include "arrays/rw_lock.h"

#include <benchmark/benchmark.h>

#include <shared_mutex>

namespace {

// Every benchmark repeats an acquire and release with nothing in between, so the time is that of
// the lock alone. Each kind of lock is one function-local static, created on first use and shared
// by all threads and benchmarks that use it; this sharing is what makes the two-thread runs
// contend.
TKxMultiReadExclusiveWriteSynchronizer* SharedArrayLock() {
  static const TKxLockRef lock = NewArrayLock();
  return static_cast<TKxMultiReadExclusiveWriteSynchronizer*>(lock.get());
}

std::shared_mutex& SharedMutex() {
  static std::shared_mutex mutex;
  return mutex;
}

void ArrayLockRead(benchmark::State& state) {
  IKxMultiReadExclusiveWriteSynchronizer* lock = SharedArrayLock();
  for (auto _ : state) {
    lock->BeginRead();
    lock->EndRead();
  }
}

void SharedMutexRead(benchmark::State& state) {
  std::shared_mutex& mutex = SharedMutex();
  for (auto _ : state) {
    mutex.lock_shared();
    mutex.unlock_shared();
  }
}

void ArrayLockWrite(benchmark::State& state) {
  IKxMultiReadExclusiveWriteSynchronizer* lock = SharedArrayLock();
  for (auto _ : state) {
    lock->BeginWrite();
    lock->EndWrite();
  }
}

void SharedMutexWrite(benchmark::State& state) {
  std::shared_mutex& mutex = SharedMutex();
  for (auto _ : state) {
    mutex.lock();
    mutex.unlock();
  }
}

BENCHMARK(ArrayLockRead);
BENCHMARK(SharedMutexRead);
// Wall-clock time is used with threads because CPU time would leave out the time a thread spends
// blocked.
BENCHMARK(ArrayLockRead)->Threads(2)->UseRealTime();
BENCHMARK(SharedMutexRead)->Threads(2)->UseRealTime();
BENCHMARK(ArrayLockWrite);
BENCHMARK(SharedMutexWrite);
BENCHMARK(ArrayLockWrite)->Threads(2)->UseRealTime();
BENCHMARK(SharedMutexWrite)->Threads(2)->UseRealTime();

}  // namespace
