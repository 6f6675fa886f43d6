/*
 * Checks the lock for many readers or one writer through its single counter, Sentinel: a write
 * level adds W, a read adds 1, and 0 means free. Helper threads show what others may do while the
 * test thread holds a level. The tests then cover upgrading a read, waking waiting threads, steady
 * contention, releasing the last reference to a held lock, and BeginWriteCurrent, which follows a
 * lock variable that is replaced during the wait. A lost wake-up shows as a join that does not
 * return.
 */
#include "arrays/rw_lock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
// Reads are counted in units and writes in multiples of this value, so one number tells both: W +
// 1 is one write level with one read.
constexpr int32_t W = TKxMultiReadExclusiveWriteSynchronizer::kWriteLevel;

template <class F>
auto OnOtherThread(F f) {
  // The result is created before the thread runs, so its type needs a default value. The join
  // comes before the return, which makes reading it free of races. A lock level that f takes and
  // does not end outlives its thread.
  decltype(f()) result{};
  std::thread([&] { result = f(); }).join();
  return result;
}

// Waits (bounded) until a condition holds; other threads need a moment to reach their waits.
template <class F>
bool Eventually(F condition) {
  // Allows at least two seconds: 2000 tries with a pause of 1 ms. The check after the loop catches
  // a condition that came true during the last pause.
  for (int i = 0; i < 2000; ++i) {
    if (condition()) return true;
    std::this_thread::sleep_for(1ms);
  }
  return condition();
}

class LockTest : public ::testing::Test {
 protected:
  ComPtr<TKxMultiReadExclusiveWriteSynchronizer> lock{new TKxMultiReadExclusiveWriteSynchronizer};
};

TEST_F(LockTest, CounterHoldsWriteLevelsAndReads) {
  lock->BeginRead();
  lock->BeginRead();
  EXPECT_EQ(lock->Sentinel(), 2);
  lock->EndRead();
  lock->EndRead();
  lock->BeginWrite();
  lock->BeginWrite();
  // A successful try counts as a full level even when nested, so three EndWrite calls are needed
  // below.
  EXPECT_TRUE(lock->TryBeginWrite());
  EXPECT_EQ(lock->Sentinel(), 3 * W);
  for (int i = 0; i < 3; ++i) lock->EndWrite();
  EXPECT_EQ(lock->Sentinel(), 0);
}

TEST_F(LockTest, WriterMayReadAndOthersReadAfterItsLastWrite) {
  lock->BeginWrite();
  lock->BeginRead();
  EXPECT_EQ(lock->Sentinel(), W + 1);
  EXPECT_FALSE(lock->TryBeginRead());  // no exemption for the writer
  EXPECT_FALSE(OnOtherThread([&] { return lock->TryBeginRead(); }));
  // Takes W off W + 1 and leaves the read standing. The former writer is now an ordinary reader:
  // others may read beside it but not write.
  lock->EndWrite();
  EXPECT_EQ(lock->Sentinel(), 1);
  EXPECT_TRUE(OnOtherThread([&] {
    const bool ok = lock->TryBeginRead();
    if (ok) lock->EndRead();
    return ok;
  }));
  EXPECT_FALSE(OnOtherThread([&] { return lock->TryBeginWrite(); }));
  lock->EndRead();
  EXPECT_EQ(lock->Sentinel(), 0);
}

TEST_F(LockTest, UpgradeOnlyWhenAloneWithOwnReads) {
  lock->BeginRead();
  // The argument is the number of reads the caller itself holds. The upgrade succeeds only if the
  // counter shows no more than those: 1 against 1 here, but 2 against 1 once the other thread
  // reads as well.
  EXPECT_TRUE(lock->TryBeginWriteWithReadLock(1));
  EXPECT_EQ(lock->Sentinel(), W + 1);
  lock->EndWrite();
  EXPECT_EQ(lock->Sentinel(), 1);
  // A second reader blocks the upgrade and nothing changes.
  std::atomic<bool> release{false}, reading{false};
  std::thread other([&] {
    lock->BeginRead();
    reading = true;
    while (!release) std::this_thread::sleep_for(1ms);
    lock->EndRead();
  });
  // The flag is set after BeginRead, so from here on the counter is certain to include the second
  // reader.
  ASSERT_TRUE(Eventually([&] { return reading.load(); }));
  EXPECT_FALSE(lock->TryBeginWriteWithReadLock(1));
  EXPECT_EQ(lock->Sentinel(), 2);
  release = true;
  other.join();
  lock->EndRead();
  EXPECT_EQ(lock->Sentinel(), 0);
}

TEST_F(LockTest, LastReadReleasesAWaitingWriter) {
  lock->BeginRead();
  std::atomic<bool> written{false};
  std::thread writer([&] {
    lock->BeginWrite();
    written = true;
    lock->EndWrite();
  });
  std::this_thread::sleep_for(20ms);
  // If the writer thread is slow to start, this passes too: the pause makes the check meaningful
  // but cannot make it fail wrongly.
  EXPECT_FALSE(written);
  // Not fair to writers: new readers still enter while the writer waits.
  EXPECT_TRUE(OnOtherThread([&] {
    const bool ok = lock->TryBeginRead();
    if (ok) lock->EndRead();
    return ok;
  }));
  // Brings the counter to 0, which has to wake the sleeping writer; otherwise the join below would
  // hang.
  lock->EndRead();
  writer.join();
  EXPECT_TRUE(written);
  EXPECT_EQ(lock->Sentinel(), 0);
}

TEST_F(LockTest, EachEndWriteReleasesOneWaitingWriter) {
  lock->BeginWrite();
  std::atomic<int> inside{0}, maxInside{0}, done{0};
  std::vector<std::thread> writers;
  for (int i = 0; i < 3; ++i)
    writers.emplace_back([&] {
      lock->BeginWrite();
      const int now = ++inside;
      int seen = maxInside.load();
      // Keeps the highest number seen. A failed exchange reloads seen, so the loop ends once this
      // thread has stored its value or another has stored one at least as high.
      while (now > seen && !maxInside.compare_exchange_weak(seen, now)) {
      }
      std::this_thread::sleep_for(5ms);
      --inside;
      ++done;
      lock->EndWrite();
    });
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(done, 0);
  // Lets one writer in. The other two depend on the EndWrite of the writer before them.
  lock->EndWrite();
  for (auto& t : writers) t.join();
  EXPECT_EQ(done, 3);
  EXPECT_EQ(maxInside, 1);
  EXPECT_EQ(lock->Sentinel(), 0);
}

// Unlocking touches the signals only while somebody waits: under steady contention every
// sleeper must still be woken, a writer must find nobody else inside and a reader no writer.
TEST_F(LockTest, ContendedWritersAndReadersAllGetThrough) {
  constexpr int kThreads = 3, kRounds = 20000;
  int64_t written = 0;  // guarded by the lock
  std::atomic<bool> overlap{false};
  std::atomic<int> readers{0}, writers{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&] {
      for (int r = 0; r < kRounds; ++r) {
        lock->BeginWrite();
        // The counters are atomic, so they stay meaningful even if two threads were inside at
        // once.
        if (++writers != 1 || readers.load() != 0) overlap = true;
        ++written;
        --writers;
        lock->EndWrite();
      }
    });
    threads.emplace_back([&] {
      int64_t last = 0;
      for (int r = 0; r < kRounds; ++r) {
        lock->BeginRead();
        ++readers;
        // The total only grows, so a reader that finds less than it saw last time has read an old
        // value. It is a plain integer: the lock must also make one thread's writes visible to the
        // next.
        if (writers.load() != 0 || written < last) overlap = true;
        last = written;
        --readers;
        lock->EndRead();
      }
    });
  }
  for (auto& t : threads) t.join();
  // 3 writers with 20000 rounds each give 60000; a lost increment would leave less.
  EXPECT_EQ(written, int64_t(kThreads) * kRounds);
  EXPECT_FALSE(overlap);
  EXPECT_EQ(lock->Sentinel(), 0);
}

TEST_F(LockTest, ReadersWaitForTheWriter) {
  lock->BeginWrite();
  std::atomic<bool> read{false};
  std::thread reader([&] {
    lock->BeginRead();
    read = true;
    lock->EndRead();
  });
  std::this_thread::sleep_for(20ms);
  EXPECT_FALSE(read);
  lock->EndWrite();
  reader.join();
  EXPECT_TRUE(read);
}

TEST(LockLifetime, LastReleaseOnAnotherThreadWaitsForTheHolder) {
  auto* raw = new TKxMultiReadExclusiveWriteSynchronizer;
  // The only reference, which makes the _Release on the other thread the last one.
  raw->_AddRef();
  raw->BeginWrite();
  std::atomic<bool> destroyed{false};
  std::thread releaser([&] {
    raw->_Release();
    destroyed = true;
  });
  std::this_thread::sleep_for(20ms);
  EXPECT_FALSE(destroyed);
  // Destruction may finish as soon as this level ends, so raw must not be used after this line.
  raw->EndWrite();
  releaser.join();
  EXPECT_TRUE(destroyed);
}

TEST(LockLifetime, LastReleaseOnTheHoldingThreadPassesAtOnce) {
  auto* raw = new TKxMultiReadExclusiveWriteSynchronizer;
  raw->_AddRef();
  raw->BeginWrite();
  raw->_Release();  // one more nested level that nobody ends: must not wait for itself
  SUCCEED();
}

TEST(LockCurrent, BeginWriteCurrentFollowsAReplacedLock) {
  TKxLockRef first = NewArrayLock(), second = NewArrayLock();
  std::mutex guard;
  TKxLockRef variable = first;
  first->BeginWrite();
  TKxLockRef acquired;
  std::thread waiter([&] {
    // The callable fetches the current lock anew whenever it is asked, under guard because the
    // test thread replaces the variable. Having waited for a lock, BeginWriteCurrent must ask
    // again: it waits for first, finds second in the variable, lets first go and takes second.
    acquired = BeginWriteCurrent([&] {
      std::lock_guard g(guard);
      return variable;
    });
  });
  std::this_thread::sleep_for(20ms);
  {
    std::lock_guard g(guard);
    variable = second;
  }
  // Must come after the replacement. Ended earlier, first could be acquired while it was still the
  // current lock, and the test would prove nothing.
  first->EndWrite();
  waiter.join();
  EXPECT_EQ(acquired, second);
  EXPECT_TRUE(OnOtherThread([&] { return first->TryBeginWrite(); }));  // the old one was let go
  // The finished waiter thread still holds its write level on second, so another thread cannot
  // read.
  EXPECT_FALSE(OnOtherThread([&] { return second->TryBeginRead(); }));
  first->EndWrite();
  second->EndWrite();
}

}  // namespace
