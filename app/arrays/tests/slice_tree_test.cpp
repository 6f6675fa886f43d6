/*
 * Checks the tree formed by the slices of one array: equal ranges share a node, ranges nest or
 * stand side by side, and the tree is rearranged when the last reference to a node goes. Describe
 * prints a node as low..high, then ^ with the furthest index its subtree reaches if that lies past
 * high, then its children in braces. CountingRoot takes a first index and a length and fills
 * elements with their own index, so a slice is right when element i reads i, however the tree has
 * changed. Nodes of one tree share a lock.
 */
#include "array_test_helpers.h"

#include <gtest/gtest.h>

#include <random>
#include <thread>

namespace {

using namespace std::chrono_literals;

TEST(SliceTree, SameRangeGivesTheSameCountedNode) {
  auto root = CountingRoot(0, 100);
  IntArrayRef a = root->SliceFromToT(10, 19);
  // Taken before the second request, which must add exactly one reference to the existing node.
  const int32_t count = Node(a)->RefCount();
  IntArrayRef b = root->SliceFromToT(10, 19);
  EXPECT_EQ(a, b);
  EXPECT_EQ(Node(a)->RefCount(), count + 1);
  EXPECT_EQ(Node(a)->Lock(), Node(root)->Lock());
}

TEST(SliceTree, InsertionCases) {
  struct Case {
    const char* name;
    std::vector<std::pair<int64_t, int64_t>> slices;
    const char* tree;
  };
  // Slices are requested in the order listed, and the shape depends on it. In the first case
  // 15..35 starts inside 10..19 and goes below it; 30..39 starts inside 15..35 and moves below
  // that, so both ancestors now reach 39. In the second, 20 is 19 + 1, and merely touching is
  // enough to become a child.
  const Case kCases[] = {
      {"a range starting inside a slice descends and adopts later siblings",
       {{10, 19}, {30, 39}, {15, 35}},
       "0..99{10..19^39{15..35^39{30..39}}}"},
      {"a range right after a slice becomes its child", {{10, 19}, {20, 29}}, "0..99{10..19^29{20..29}}"},
      {"same start with a larger end becomes the parent", {{10, 19}, {10, 29}}, "0..99{10..29{10..19}}"},
      {"separate ranges are ordered siblings", {{50, 59}, {10, 19}, {30, 39}}, "0..99{10..19 30..39 50..59}"},
      {"an empty range is a node too", {{5, 4}}, "0..99{5..4}"},
  };
  for (const Case& c : kCases) {
    auto root = CountingRoot(0, 100);
    // Keeps the slices alive until the tree is described, since a released slice leaves the tree.
    std::vector<IntArrayRef> held;
    for (auto [low, high] : c.slices) held.push_back(root->SliceFromToT(low, high));
    EXPECT_EQ(Describe(root), QLatin1String(c.tree)) << c.name;
  }
}

TEST(SliceTree, OutOfBoundsRequestsRaiseAndChangeNothing) {
  auto root = CountingRoot(0, 10);
  try {
    root->SliceFromToT(0, 10);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QLatin1String("TArrayNew<Integer>.SliceFromTo : Slice ([0..10]) out of bounds ([0..9])!"));
  }
  IntArrayRef slice = root->SliceFromToT(2, 5);
  EXPECT_THROW(slice->SliceFromToT(1, 3), Exception);  // within the root, but not the slice
  try {
    // Kin slices are measured against the root, so the message names 0..9 and not the slice's own
    // 2..5.
    slice->SliceKinFromToT(8, 12);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(),
              QLatin1String("TArrayNew<Integer>.SliceKinFromTo : Slice ([8..12]) out of bounds ([0..9])!"));
  }
  EXPECT_EQ(Describe(root), QLatin1String("0..9{2..5}"));
  EXPECT_EQ(Node(root)->Lock()->TryBeginWrite(), true);  // no lock left held
  Node(root)->Lock()->EndWrite();
}

TEST(SliceTree, KinSlicesReachNeighbouringRanges) {
  auto root = CountingRoot(0, 100);
  IntArrayRef a = root->SliceFromToT(10, 19);
  // The range lies outside a, so the request is served from the root and the new node becomes a
  // sibling of a, not its child.
  IntArrayRef kin = a->SliceKinFromToT(40, 49);
  EXPECT_EQ(kin->GetItem(45), 45);
  EXPECT_EQ(Describe(root), QLatin1String("0..99{10..19 40..49}"));
}

TEST(SliceTree, RootDeathMakesChildrenRootsWithTheirValues) {
  auto root = CountingRoot(0, 100);
  IntArrayRef a = root->SliceFromToT(10, 19);
  IntArrayRef b = root->SliceFromToT(50, 59);
  IntArrayRef inner = root->SliceFromToT(52, 53);
  const TKxLockRef oldLock = Node(root)->Lock();
  // The root's two children become separate trees. The first keeps the old lock and the second
  // gets another; inner lies below the second and must change locks with it.
  root.reset();
  EXPECT_TRUE(Node(a)->IsRoot());
  EXPECT_TRUE(Node(b)->IsRoot());
  EXPECT_EQ(Node(a)->Lock(), oldLock);
  EXPECT_NE(Node(b)->Lock(), oldLock);
  EXPECT_EQ(Node(inner)->Lock(), Node(b)->Lock());
  EXPECT_EQ(Describe(b), QLatin1String("50..59{52..53}"));
  for (int64_t i = 10; i <= 19; ++i) EXPECT_EQ(a->GetItem(i), i);
  EXPECT_EQ(inner->GetItem(53), 53);
}

TEST(SliceTree, ChildPastEveryAncestorBecomesARootWithItsValues) {
  auto root = CountingRoot(0, 100);
  IntArrayRef a = root->SliceFromToT(10, 19);
  IntArrayRef b = root->SliceFromToT(15, 30);  // under 10..19, reaching past it
  IntArrayRef c = root->SliceFromToT(25, 28);
  root.reset();  // 10..19 becomes a root holding 10..30
  // 15..30 starts inside 10..19 and stays below it, so the new root has to hold values past its
  // own end, up to 30.
  EXPECT_EQ(Describe(a), QLatin1String("10..19^30{15..30{25..28}}"));
  b.reset();  // 25..28 lies past 10..19 + 1: it becomes a root of its own
  EXPECT_TRUE(Node(c)->IsRoot());
  EXPECT_NE(Node(c)->Lock(), Node(a)->Lock());
  // Nothing below reaches past 19 any more, so the ^30 mark is gone.
  EXPECT_EQ(Describe(a), QLatin1String("10..19"));
  for (int64_t i = 25; i <= 28; ++i) EXPECT_EQ(c->GetItem(i), i);
}

TEST(SliceTree, MiddleNodeDeathSplicesItsChildren) {
  auto root = CountingRoot(0, 100);
  IntArrayRef outer = root->SliceFromToT(10, 40);
  IntArrayRef x = root->SliceFromToT(20, 30);
  IntArrayRef c1 = root->SliceFromToT(21, 22);
  IntArrayRef c2 = root->SliceFromToT(25, 26);
  IntArrayRef after = root->SliceFromToT(35, 36);
  EXPECT_EQ(Describe(root), QLatin1String("0..99{10..40{20..30{21..22 25..26} 35..36}}"));
  // The children take the place of 20..30 among its siblings. They come before 35..36, which keeps
  // the list ordered by first index.
  x.reset();
  EXPECT_EQ(Describe(root), QLatin1String("0..99{10..40{21..22 25..26 35..36}}"));
}

TEST(SliceTree, NodeReachingPastItsParentMovesChildrenUp) {
  auto root = CountingRoot(0, 100);
  IntArrayRef p = root->SliceFromToT(10, 19);
  IntArrayRef x = root->SliceFromToT(15, 40);
  IntArrayRef c1 = root->SliceFromToT(18, 25);
  IntArrayRef c2 = root->SliceFromToT(30, 35);
  EXPECT_EQ(Describe(root), QLatin1String("0..99{10..19^40{15..40{18..25 30..35}}}"));
  // The children part ways by where they start: 18 lies inside 10..19, so 18..25 stays there and
  // sets the reach to 25, while 30 lies beyond 19 + 1, so 30..35 moves up to the root.
  x.reset();
  EXPECT_EQ(Describe(root), QLatin1String("0..99{10..19^25{18..25} 30..35}"));
}

TEST(SliceTree, DyingLastLeafShrinksItsParentToItsOwnEnd) {
  // Parent -100..-50 whose last child reaches to -40: after the child's death the parent ends
  // at its own end, -50.
  auto root = CountingRoot(-200, 201);  // -200..0
  IntArrayRef p = root->SliceFromToT(-100, -50);
  // This sibling remains after the leaf dies but ends at -80, before the parent's own end. The
  // reach is the larger of -80 and -50, and with negative indexes a maximum started from 0 would
  // be wrong.
  IntArrayRef first = root->SliceFromToT(-90, -80);
  IntArrayRef leaf = root->SliceFromToT(-55, -40);
  EXPECT_EQ(Node(p)->HighMax(), -40);
  leaf.reset();
  EXPECT_EQ(Node(p)->HighMax(), -50);
  EXPECT_EQ(Describe(root), QLatin1String("-200..0{-100..-50{-90..-80}}"));
  // Without an earlier sibling the parent also ends at its own end.
  IntArrayRef q = root->SliceFromToT(-30, -20);
  // Starts at -21, inside -30..-20, so it hangs below q and stretches its reach to -5 until it is
  // released.
  IntArrayRef qLeaf = root->SliceFromToT(-21, -5);
  qLeaf.reset();
  EXPECT_EQ(Node(q)->HighMax(), -20);
}

// A root makes its lock on first use: threads slicing a fresh root at once share one lock and
// find one node.
TEST(SliceTree, FirstSlicesOfAFreshRootFromSeveralThreadsShareItsLock) {
  // A race does not show in every run, and a root makes its lock only once, hence many rounds with
  // a fresh root each.
  for (int round = 0; round < 200; ++round) {
    auto root = CountingRoot(0, 100);
    std::vector<IntArrayRef> slices(4);
    std::vector<std::thread> threads;
    // Each thread writes to its own element of a vector that already has its full size, so the
    // threads share nothing but the root.
    for (IntArrayRef& slice : slices) threads.emplace_back([&root, &slice] { slice = root->SliceFromToT(10, 19); });
    for (std::thread& t : threads) t.join();
    for (const IntArrayRef& slice : slices) {
      ASSERT_EQ(slice, slices[0]) << "round " << round;
      ASSERT_EQ(Node(slice)->Lock(), Node(root)->Lock()) << "round " << round;
    }
    EXPECT_EQ(Describe(root), QLatin1String("0..99{10..19}"));
  }
}

TEST(SliceTree, ReleasedSliceFoundAgainUnderTheWriteLockSurvives) {
  auto root = CountingRoot(0, 100);
  IntArrayRef slice = root->SliceFromToT(10, 19);
  // A plain pointer, so watching the node does not keep its count above 0.
  TKxSliceTreeItem* node = Node(slice);
  const TKxLockRef lock = Node(root)->Lock();
  lock->BeginWrite();
  std::thread releaser([&] { slice.reset(); });  // waits for the write lock to destroy
  while (node->RefCount() != 0) std::this_thread::sleep_for(1ms);
  // The node is at count 0 but still in the tree, because its destruction waits for the lock held
  // here. Finding it raises the count to 1 again.
  IntArrayRef found = root->SliceFromToT(10, 19);  // nested write level on this thread
  EXPECT_EQ(Node(found), node);
  // The releaser now gets the lock and must look at the count again. Destroying the node on the
  // strength of the earlier 0 would leave found pointing to freed memory.
  lock->EndWrite();
  releaser.join();
  EXPECT_EQ(node->RefCount(), 1);
  EXPECT_EQ(found->GetItem(12), 12);
  EXPECT_EQ(Describe(root), QLatin1String("0..99{10..19}"));
}

}  // namespace

namespace {

// Random slicing, kin slicing and dropping (roots included) on one thread: every live slice
// keeps reading the values of its indexes.
TEST(SliceTree, RandomChangesKeepEveryValue) {
  for (unsigned seed = 1; seed <= 200; ++seed) {
    // The seed fixes the whole sequence, so the seed and step in a failure message are enough to
    // repeat it.
    std::mt19937 rng(seed);
    ComPtr<IntArray> root = CountingRoot(0, 64);
    std::vector<IntArrayRef> pool(8);
    for (int step = 0; step < 60; ++step) {
      // 0 to 4 slice the root, 5 to 7 slice the kin of a held slice, 8 drops a slice and 9 drops
      // the root. Without a root, 0 to 4 do kin slicing if the slot is filled; 5 to 7 on an empty
      // slot drop the root.
      const unsigned op = rng() % 10;
      IntArrayRef& slot = pool[rng() % pool.size()];
      if (op < 5 && root) {
        // The end runs from low - 1, an empty range, to 63. With low = 60 the remainder is 0 to 4,
        // giving 59 to 63.
        const int64_t low = rng() % 64, high = low - 1 + int64_t(rng() % (65 - low));
        slot = root->SliceFromToT(low, high);
      } else if (op < 8 && slot) {
        IntArray* any = dynamic_cast<IntArray*>(slot.get());
        // A slice that became a root may hold values past its own end for its children, so the
        // limit is its reach and not GetHigh.
        const int64_t reach = Node(slot)->GetRoot()->HighMax();
        const int64_t rootLow = dynamic_cast<IArrayNew*>(Node(slot)->GetRoot())->GetLow();
        if (reach < rootLow) continue;  // an empty tree has no kin range
        const int64_t low = rootLow + int64_t(rng() % uint64_t(reach - rootLow + 1));
        // Again from empty to the limit: with reach 30 and low 25 the remainder is 0 to 6, giving
        // 24 to 30.
        const int64_t high = low - 1 + int64_t(rng() % uint64_t(reach - low + 2));
        // The target may be the very slot that any came from. The new slice is complete before the
        // assignment releases the old one.
        pool[rng() % pool.size()] = any->SliceKinFromToT(low, high);

      } else if (op == 8) {
        slot.reset();
      } else {
        root.reset();
      }
      // Checked after each step, so a failure points to the change that caused it. An empty slice
      // ends at low - 1 and its loop does not run.
      for (const IntArrayRef& s : pool) {
        if (!s) continue;
        for (int64_t i = s->GetLow(); i <= s->GetHigh(); ++i)
          ASSERT_EQ(s->GetItem(i), i) << "seed " << seed << " step " << step;
        // The root above a slice must hold data at least up to the slice's end.
        ASSERT_GE(Node(s)->GetRoot()->HighMax(), s->GetHigh()) << "seed " << seed << " step " << step;
      }
    }
  }
}

}  // namespace
