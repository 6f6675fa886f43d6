// Readers verify values while other threads slice, append and drop roots; a watchdog stops the
// run when a thread stops making progress (a deadlock in the tree's locking).
#include "array_test_helpers.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <random>
#include <thread>

namespace {

using namespace std::chrono_literals;

// A deadlock cannot be joined: stop the whole run with a message instead of hanging it.
[[noreturn]] void Deadlocked(const char* what) {
  std::fprintf(stderr, "array stress test: %s\n", what);
  std::abort();
}

int32_t ValueAt(int64_t index) { return int32_t(index * 7 + 1); }

ComPtr<IntArray> NewRoot(int64_t low, int64_t length) {
  ComPtr<IntArray> root(new IntArray(length, low));
  for (int64_t i = low; i < low + length; ++i) root->SetItem(i, ValueAt(i));
  return root;
}

class SharedArrays {
 public:
  void SetRoot(ComPtr<IntArray> root) {
    std::lock_guard lock(mutex_);
    std::swap(root_, root);
  }  // the old root may die here, outside the guard
  ComPtr<IntArray> Root() {
    std::lock_guard lock(mutex_);
    return root_;
  }
  void Put(size_t slot, IntArrayRef slice) {
    std::lock_guard lock(mutex_);
    std::swap(slices_[slot % slices_.size()], slice);
  }
  IntArrayRef Take(size_t slot) {
    std::lock_guard lock(mutex_);
    return slices_[slot % slices_.size()];
  }
  void Clear() {
    std::array<IntArrayRef, 16> dropped;
    ComPtr<IntArray> root;
    {
      std::lock_guard lock(mutex_);
      std::swap(dropped, slices_);
      std::swap(root, root_);
    }
  }

 private:
  std::mutex mutex_;
  ComPtr<IntArray> root_;
  std::array<IntArrayRef, 16> slices_;
};

TEST(ArrayStress, ReadersSeeTheValuesWhileTheTreeChanges) {
  constexpr int64_t kLength = 256;
  SharedArrays shared;
  shared.SetRoot(NewRoot(0, kLength));
  std::atomic<bool> stop{false};
  std::atomic<int64_t> wrongValues{0};
  std::array<std::atomic<int64_t>, 5> progress{};

  auto rootChanger = [&] {
    for (int64_t n = 0; !stop; ++n) {
      shared.SetRoot(NewRoot(0, kLength));
      ++progress[0];
      std::this_thread::sleep_for(200us);
    }
  };
  auto slicer = [&](int id) {
    std::mt19937 rng(id);
    for (size_t n = 0; !stop; ++n) {
      ComPtr<IntArray> root = shared.Root();
      const int64_t low = rng() % kLength;
      const int64_t high = low + int64_t(rng() % (kLength - low));
      IntArrayRef slice = root->SliceFromToT(low, high);
      if (high + 1 < kLength) {
        const int64_t end = high + 1 + int64_t(rng() % (kLength - high - 1));
        IntArrayRef next = slice->SliceKinFromToT(high + 1, end);
        ComPtr<IArrayNew> joined = slice->Append(next.get());
        if (joined->GetLow() != low || joined->GetHigh() != end) ++wrongValues;
        slice = TypedArray<int32_t>(joined);
      }
      shared.Put(rng(), slice);
      ++progress[id];
    }
  };
  auto reader = [&](int id) {
    std::mt19937 rng(id);
    while (!stop) {
      IntArrayRef slice = shared.Take(rng());
      if (!slice || slice->GetLength() == 0) continue;
      const int64_t index = slice->GetLow() + int64_t(rng() % uint32_t(slice->GetLength()));
      if (slice->GetItem(index) != ValueAt(index)) ++wrongValues;
      ComPtr<IArrayNewAccessor> accessor = slice->GetAccessor();
      const auto* items = static_cast<const int32_t*>(accessor->GetDataPointer());
      if (items[index - slice->GetLow()] != ValueAt(index)) ++wrongValues;
      slice.reset();  // may be the last reference of a node
      ++progress[id];
    }
  };

  std::vector<std::thread> threads;
  threads.emplace_back(rootChanger);
  threads.emplace_back(slicer, 1);
  threads.emplace_back(slicer, 2);
  threads.emplace_back(reader, 3);
  threads.emplace_back(reader, 4);

  std::array<int64_t, 5> last{};
  auto stalled = 0ms;
  for (auto elapsed = 0ms; elapsed < 2000ms; elapsed += 100ms) {
    std::this_thread::sleep_for(100ms);
    bool allMoved = true;
    for (size_t i = 0; i < progress.size(); ++i) {
      allMoved = allMoved && progress[i] != last[i];
      last[i] = progress[i];
    }
    stalled = allMoved ? 0ms : stalled + 100ms;
    if (stalled >= 1000ms) Deadlocked("a thread made no progress for 1 s");
  }
  stop = true;
  std::atomic<bool> joined{false};
  std::thread watchdog([&] {
    for (auto waited = 0ms; !joined; waited += 10ms) {
      if (waited >= 5000ms) Deadlocked("the threads did not stop within 5 s");
      std::this_thread::sleep_for(10ms);
    }
  });
  for (auto& t : threads) t.join();
  joined = true;
  watchdog.join();
  shared.Clear();
  EXPECT_EQ(wrongValues, 0);
  for (const auto& p : progress) EXPECT_GT(p.load(), 0);
}

}  // namespace
