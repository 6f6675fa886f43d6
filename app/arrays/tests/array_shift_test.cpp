/*
 * Checks shifted views of an array, which renumber the items without copying them: shifting by n
 * makes index i read source index i + n. Slices, writes and accessors are followed through to the
 * source, whose slice tree records what the views asked for.
 */
#include "array_test_helpers.h"
#include "arrays/array_shift.h"

#include <gtest/gtest.h>

namespace {

TEST(ArrayShift, MovesTheRangeAndReadsTheSource) {
  auto source = CountingRoot(0, 10);
  IntArrayRef view = source->ShiftT(5);
  // The offset is subtracted from the bounds: 0 - 5 = -5 and 9 - 5 = 4.
  EXPECT_EQ(view->GetLow(), -5);
  EXPECT_EQ(view->GetHigh(), 4);
  EXPECT_EQ(view->GetItem(-5), 0);
  EXPECT_EQ(view->GetItem(4), 9);
  EXPECT_EQ(view->GetFirst(), source->GetFirst());
  EXPECT_EQ(view->GetLength(), source->GetLength());
  EXPECT_EQ(view->GetDataPointer(), source->GetDataPointer());
  EXPECT_EQ(view->GetElementType(), vtInt32);
  EXPECT_THROW(view->GetItem(5), EKXDIndexOutOfBounds);

  auto other = CountingRoot(10, 10);
  IntArrayRef down = other->ShiftT(-3);
  // 10 - (-3) = 13, so a negative shift moves the range up.
  EXPECT_EQ(down->GetLow(), 13);
  EXPECT_EQ(down->GetItem(13), 10);
  EXPECT_EQ(down->GetItem(22), 19);

  IntArrayRef twice = view->ShiftT(2);  // offsets add up through both views
  EXPECT_EQ(twice->GetLow(), -7);
  EXPECT_EQ(twice->GetItem(-7), 0);
  IntArrayRef none = view->ShiftT(0);
  EXPECT_NE(none, view);  // a new view all the same
}

TEST(ArrayShift, SlicesAreShiftedSlicesOfTheSource) {
  auto source = CountingRoot(0, 10);
  IntArrayRef view = source->ShiftT(5);
  IntArrayRef head = view->SliceT(-5, 3);
  EXPECT_EQ(head->GetLow(), -5);
  EXPECT_EQ(head->GetHigh(), -3);
  EXPECT_EQ(head->GetItem(-3), 2);
  IntArrayRef tail = view->SliceFromToT(0, 4);
  EXPECT_EQ(tail->GetLow(), 0);
  EXPECT_EQ(tail->GetItem(0), 5);
  try {
    // 3 + 5 = 8 and 6 + 5 = 11: the message names the source's indexes, not the view's.
    view->SliceFromToT(3, 6);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QLatin1String("TArrayNew<Integer>.SliceFromTo : Slice ([8..11]) out of bounds ([0..9])!"));
  }
  source->SetItem(1, 77);  // the slice behind the slice view shares the source's storage
  EXPECT_EQ(head->GetItem(-4), 77);
  // The two slices made through the view are nodes of the source; the refused one left none
  // behind.
  EXPECT_EQ(Describe(source), QLatin1String("0..9{0..2 5..9}"));
  // A kin slice may leave the range of head: -1..0 is 4..5 in the source.
  IntArrayRef kin = head->SliceKinFromToT(-1, 0);
  EXPECT_EQ(kin->GetItem(0), 5);
  EXPECT_EQ(Node(view)->FirstChild(), nullptr);  // a view never has slices of its own
}

TEST(ArrayShift, ViewsAreRootsAndCannotBeAppended) {
  auto source = CountingRoot(0, 10);
  IntArrayRef view = source->ShiftT(5);
  IntArrayRef a = view->SliceFromToT(-5, -1);
  IntArrayRef b = view->SliceFromToT(0, 4);
  // The ranges touch, but each view is a root of its own, which rules out joining.
  EXPECT_THROW(a->Append(b.get()), EKXACannotAppendDifferentRoots);
  ComPtr<IArrayNew> result;
  EXPECT_FALSE(a->TryAppend(b.get(), result));
}

TEST(ArrayShift, ExtremeOffsetsAndEmptySources) {
  auto source = CountingRoot(0, 3);
  IntArrayRef up = source->ShiftT(INT32_MIN);
  // Negating INT32_MIN gives 2147483648, which does not fit in 32 bits.
  EXPECT_EQ(up->GetLow(), 2147483648LL);
  EXPECT_EQ(up->GetItem(2147483650LL), 2);
  ComPtr<IntArray> empty(new IntArray(0, 4));
  IntArrayRef emptyView = empty->ShiftT(2);
  EXPECT_EQ(emptyView->GetLow(), 2);
  EXPECT_EQ(emptyView->GetHigh(), 1);
  EXPECT_EQ(emptyView->GetLength(), 0);
}

TEST(ArrayShift, AccessorIsTheSourcesAndKeepsItAlive) {
  auto source = CountingRoot(0, 4);
  IntArrayRef view = source->ShiftT(-100);
  ComPtr<IArrayNewAccessor> accessor = view->GetAccessor();
  source.reset();
  view.reset();
  // Position 3 counts from the first item, not from the view's low index of 100.
  EXPECT_EQ(static_cast<int32_t*>(accessor->GetDataPointer())[3], 3);
}

}  // namespace
