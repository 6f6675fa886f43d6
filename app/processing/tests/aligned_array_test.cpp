#include "processing/fourier/aligned_array.h"

#include "core/objects/exception.h"

#include <gtest/gtest.h>

namespace {

TEST(AlignedArray, StartLiesOnTheBoundaryAndTheViewFollowsTheLength) {
  TAlignedArrayDouble empty(0, 16);
  EXPECT_EQ(empty.DataStart(), nullptr);
  EXPECT_TRUE(empty.Data().empty());

  TAlignedArrayDouble a(10, 16);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(a.DataStart()) % 16, 0u);
  EXPECT_EQ(a.Data().size(), 10u);
  EXPECT_EQ(static_cast<void*>(a.Data().data()), a.DataStart());
  for (uint32_t alignment : {1u, 64u, 4096u}) {
    TAlignedArrayDouble b(3, alignment);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(b.DataStart()) % alignment, 0u) << alignment;
  }

  a.SetLength(1000);
  EXPECT_EQ(a.Data().size(), 1000u);
  EXPECT_EQ(static_cast<void*>(a.Data().data()), a.DataStart());
  a.Data()[999] = 1;  // the whole view is writable
  a.SetLength(0);
  EXPECT_TRUE(a.Data().empty());
  EXPECT_EQ(a.DataStart(), nullptr);
}

TEST(AlignedArray, RefusesAnAlignmentThatIsNoPowerOfTwo) {
  for (uint32_t alignment : {0u, 24u, 3u}) {
    try {
      TAlignedArrayDouble a(10, alignment);
      ADD_FAILURE() << alignment;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), "TAlignedArrayDouble: alignment must by a power of 2!");
    }
  }
}

}  // namespace
