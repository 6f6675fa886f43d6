// SPDX-License-Identifier: GPL-3.0-or-later
// Readers verify values while other threads slice, append, materialise and drop roots; a
// watchdog stops the run when a thread stops making progress (a deadlock in the locking).
#include "array_test_helpers.h"
#include "arrays/gain_offset_view.h"
#include "arrays/implicit_array_kinds.h"
#include "arrays/string_view.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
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

// Runs the threads for two seconds and until each has made progress, then stops and joins them;
// aborts the run when the threads stop making progress for half a minute or do not stop within
// one. A loaded machine (the sanitizers, the whole suite beside) can leave a thread unscheduled for
// a while; only a deadlock lasts that long.
template <size_t N>
void RunWatched(std::vector<std::function<void()>> bodies, std::atomic<bool>& stop,
                std::array<std::atomic<int64_t>, N>& progress) {
  std::vector<std::thread> threads;
  for (auto& body : bodies) threads.emplace_back(body);
  std::array<int64_t, N> last{};
  std::array<bool, N> moved{};
  bool everyMoved = false;
  auto stalled = 0ms;
  for (auto elapsed = 0ms; elapsed < 2000ms || !everyMoved; elapsed += 100ms) {
    std::this_thread::sleep_for(100ms);
    bool allMoved = true;
    everyMoved = true;
    for (size_t i = 0; i < threads.size(); ++i) {
      moved[i] = moved[i] || progress[i] != last[i];
      allMoved = allMoved && progress[i] != last[i];
      everyMoved = everyMoved && moved[i];
      last[i] = progress[i];
    }
    stalled = allMoved ? 0ms : stalled + 100ms;
    if (stalled >= 30000ms) Deadlocked("a thread made no progress for 30 s");
  }
  stop = true;
  std::atomic<bool> joined{false};
  std::thread watchdog([&] {
    for (auto waited = 0ms; !joined; waited += 10ms) {
      if (waited >= 60000ms) Deadlocked("the threads did not stop within a minute");
      std::this_thread::sleep_for(10ms);
    }
  });
  for (auto& t : threads) t.join();
  joined = true;
  watchdog.join();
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

  RunWatched({rootChanger, [&] { slicer(1); }, [&] { slicer(2); }, [&] { reader(3); }, [&] { reader(4); }}, stop,
             progress);
  shared.Clear();
  EXPECT_EQ(wrongValues, 0);
  for (const auto& p : progress) EXPECT_GT(p.load(), 0);
}

}  // namespace

namespace {

using DoubleRef = ComPtr<IArrayNewT<double>>;

// The items of every view in the view test: gain 2 and offset 1 over the raw values, or the
// same values as a linear array.
double ViewValueAt(int64_t index) { return 2.0 * ValueAt(index) + 1; }
DoubleRef LinearLikeTheViews(int64_t length) { return DoubleRef(new TArrayLinearFloat64(3, 14, int32_t(length), 0)); }

class SharedViews {
 public:
  void Put(size_t slot, DoubleRef view) {
    std::lock_guard lock(mutex_);
    std::swap(views_[slot % views_.size()], view);
  }  // the old view may die here, outside the guard
  DoubleRef Take(size_t slot) {
    std::lock_guard lock(mutex_);
    return views_[slot % views_.size()];
  }
  void Clear() {
    std::array<DoubleRef, 16> dropped;
    std::lock_guard lock(mutex_);
    std::swap(dropped, views_);
  }

 private:
  std::mutex mutex_;
  std::array<DoubleRef, 16> views_;
};

// Views and implicit arrays are sliced, appended and materialised by several threads at once
// while their roots (and the raw roots under the views) are replaced and dropped.
TEST(ArrayStress, ViewsMaterialiseWhileTheirTreesChange) {
  constexpr int64_t kLength = 256;
  SharedArrays raw;
  raw.SetRoot(NewRoot(0, kLength));
  SharedViews views;
  std::atomic<bool> stop{false};
  std::atomic<int64_t> wrongValues{0};
  std::array<std::atomic<int64_t>, 7> progress{};

  auto viewMaker = [&] {
    for (int64_t n = 0; !stop; ++n) {
      if (n % 4 == 0) raw.SetRoot(NewRoot(0, kLength));
      views.Put(size_t(n), n % 2 ? LinearLikeTheViews(kLength) : GainOffsetToFloat64(raw.Root().get(), 2, 1));
      ++progress[0];
      std::this_thread::sleep_for(200us);
    }
  };
  auto slicer = [&](int id) {
    std::mt19937 rng(id);
    while (!stop) {
      DoubleRef view = views.Take(rng());
      if (!view || view->GetLength() == 0) continue;
      const int64_t low = view->GetLow() + int64_t(rng() % uint32_t(view->GetLength()));
      const int64_t high = low + int64_t(rng() % uint32_t(view->GetHigh() - low + 1));
      DoubleRef slice = view->SliceFromToT(low, high);
      if (rng() % 2 && high < view->GetHigh()) {
        const int64_t end = high + 1 + int64_t(rng() % uint32_t(view->GetHigh() - high));
        DoubleRef next = slice->SliceKinFromToT(high + 1, end);
        if (rng() % 2) next->GetAccessor();  // materialise the later slice first, sometimes
        // A slice that is the whole of a root cannot be appended to.
        ComPtr<IArrayNew> joined;
        if (slice->TryAppend(next.get(), joined)) {
          slice = TypedArray<double>(joined);
          if (slice->GetLow() != low || slice->GetHigh() != end) ++wrongValues;
        }
      }
      views.Put(rng(), slice);
      ++progress[id];
    }
  };
  auto materialiser = [&](int id) {
    std::mt19937 rng(id);
    while (!stop) {
      DoubleRef view = views.Take(rng());
      if (!view || view->GetLength() == 0) continue;
      const int64_t low = view->GetLow();
      const int64_t index = low + int64_t(rng() % uint32_t(view->GetLength()));
      if (view->GetItem(index) != ViewValueAt(index)) ++wrongValues;
      ComPtr<IArrayNewAccessor> accessor = view->GetAccessor();
      const auto* items = static_cast<const double*>(accessor->GetDataPointer());
      for (int64_t i : {low, index, view->GetHigh()})
        if (items[i - low] != ViewValueAt(i)) ++wrongValues;
      view.reset();  // may be the last reference of a node
      ++progress[id];
    }
  };

  // Text views stacked over the shared views: the text view's tree is locked before its source's.
  auto textReader = [&](int id) {
    std::mt19937 rng(id);
    while (!stop) {
      DoubleRef view = views.Take(rng());
      if (!view || view->GetLength() == 0) continue;
      const ComPtr<IArrayNewT<TKxText>> texts = CastArrayToString(view.get());
      const int64_t low = view->GetLow() + int64_t(rng() % uint32_t(view->GetLength()));
      const ComPtr<IArrayNewT<TKxText>> part = texts->SliceFromToT(low, view->GetHigh());
      ComPtr<IArrayNewAccessor> accessor = part->GetAccessor();
      const auto* items = static_cast<const TKxText*>(accessor->GetDataPointer());
      if (items[0].ToString() != QString::number(ViewValueAt(low))) ++wrongValues;
      ++progress[id];
    }
  };

  RunWatched({viewMaker, [&] { slicer(1); }, [&] { slicer(2); }, [&] { materialiser(3); }, [&] { materialiser(4); },
              [&] { materialiser(5); }, [&] { textReader(6); }},
             stop, progress);
  views.Clear();
  raw.Clear();
  EXPECT_EQ(wrongValues, 0);
  for (const auto& p : progress) EXPECT_GT(p.load(), 0);
}

}  // namespace
