// SPDX-License-Identifier: GPL-3.0-or-later
// Arrays made side by side in a slab behave as arrays of their own: each holds its range of the
// block, lives as long as its references in any order and on any thread, outlives the slab, and
// can be sliced and resized; beyond the slab's room they are made on the heap.

#include "arrays/array_slab.h"
#include "arrays/records.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace {

std::vector<int> SlabItems(IArrayNew* AArray) {
  std::vector<int> items;
  for (int64_t i = AArray->GetLow(); i <= AArray->GetHigh(); ++i) {
    uint8_t item = 0;
    AArray->GetItemRaw(i, &item);
    items.push_back(item);
  }
  return items;
}

TEST(ArraySlab, ArraysHoldTheirRangesAndOutliveTheSlabInAnyOrder) {
  const TKxValues<uint8_t> block{10, 11, 12, 13, 14, 15};
  std::vector<ComPtr<IArrayNew>> arrays;
  {
    TArraySlab slab(3);
    for (const auto& [first, length] : {std::pair{0, 2}, std::pair{2, 0}, std::pair{2, 4}}) {
      arrays.push_back(slab.Range(block, first, length));
      // A range beyond the block is refused, and its slot given back.
      if (length == 0) {
        EXPECT_ANY_THROW(slab.Range(block, 5, 3));
      }
    }
    arrays.push_back(slab.Range(block, 5, 1));
  }
  ASSERT_EQ(arrays.size(), 4u);
  EXPECT_EQ(SlabItems(arrays[0].get()), (std::vector<int>{10, 11}));
  EXPECT_EQ(SlabItems(arrays[1].get()), (std::vector<int>{}));
  EXPECT_EQ(arrays[1]->GetLow(), 0);
  EXPECT_EQ(arrays[1]->GetHigh(), -1);
  EXPECT_EQ(arrays[1]->GetDataPointer(), nullptr);  // an empty one holds no block
  EXPECT_EQ(SlabItems(arrays[2].get()), (std::vector<int>{12, 13, 14, 15}));
  EXPECT_EQ(SlabItems(arrays[3].get()), (std::vector<int>{15}));  // beyond the room
  for (const ComPtr<IArrayNew>& a : arrays) {
    EXPECT_EQ(a->GetElementType(), vtUInt8);
    EXPECT_NE(dynamic_cast<TArrayNew<uint8_t>*>(a.get()), nullptr);
  }
  // Counted as arrays of their own: a reference taken and dropped keeps the array.
  IArrayNew* const raw = arrays[2].get();
  raw->_AddRef();
  arrays[2].reset();
  EXPECT_EQ(SlabItems(raw).size(), 4u);
  raw->_Release();
  // A slice outlives its array; a resize takes the range as a block of its own.
  const ComPtr<IArrayNew> slice = arrays[0]->Slice(1, 1);
  arrays[0].reset();
  EXPECT_EQ(SlabItems(slice.get()), (std::vector<int>{11}));
  const ComPtr<TArrayNew<uint8_t>> grown(dynamic_cast<TArrayNew<uint8_t>*>(arrays[3].get()));
  ASSERT_TRUE(grown);
  arrays[3].reset();
  grown->SetLength(3);
  EXPECT_EQ(SlabItems(grown.get()), (std::vector<int>{15, 0, 0}));
  EXPECT_EQ(block[5], 15);
}

// A slab's arrays let go of on other threads than the one that made them, all at once: the block
// goes when the last does, whichever thread that is (the thread sanitizer watches the counts).
TEST(ArraySlab, ArraysGoOnOtherThreads) {
  constexpr int kThreads = 4, kEach = 200;
  const TKxValues<TWordBool> block = TKxValues<TWordBool>::Unset(kThreads * kEach);
  std::vector<std::vector<ComPtr<IArrayNew>>> handed(kThreads);
  {
    TArraySlab slab(kThreads * kEach);
    for (int k = 0; k < kThreads * kEach; ++k) handed[size_t(k % kThreads)].push_back(slab.Range(block, k, 1));
  }
  std::vector<std::thread> threads;
  for (std::vector<ComPtr<IArrayNew>>& arrays : handed)
    threads.emplace_back([&arrays] {
      for (ComPtr<IArrayNew>& a : arrays) {
        EXPECT_EQ(a->GetHigh() - a->GetLow(), 0);
        a.reset();
      }
    });
  for (std::thread& t : threads) t.join();
}

}  // namespace
