/*
 * Tests arrays that compute their items from the index and a few parameters instead of storing
 * them: constant, alternating and linear ones. Helpers build such arrays, list their items and
 * fetch the explicit copy, so that computed items can be compared with memory. The copy is made on
 * first demand and kept, and a slice takes its copy from the nearest ancestor that already has
 * one. The order in which copies are requested therefore decides which arrays share memory, and
 * several tests depend on it.
 */
#include "array_test_helpers.h"
#include "arrays/implicit_array_kinds.h"
#include "arrays/kx_array.h"

#include <gtest/gtest.h>

namespace {

using BoolRef = ComPtr<IArrayNewT<TWordBool>>;
using DoubleRef = ComPtr<IArrayNewT<double>>;
constexpr TWordBool kTrue{1};
constexpr TWordBool kFalse{0};

BoolRef Constant(TWordBool value, int32_t length, int32_t low) {
  return BoolRef(new TArrayConstant<TWordBool>(value, length, low));
}
// An item is start + delta * index with the absolute index, so start is the value at index 0, not
// at low.
DoubleRef Linear(double start, double delta, int32_t length, int32_t low) {
  return DoubleRef(new TArrayLinearFloat64(start, delta, length, low));
}
template <class T>
ComPtr<IArrayNewT<T>> ExplicitOf(const ComPtr<IArrayNewT<T>>& array) {
  return QueryAs<IArrayNewImplicitT<T>>(array)->GetExplicitT();
}
template <class T>
std::vector<T> ItemsOf(const ComPtr<IArrayNewT<T>>& array) {
  std::vector<T> items;
  for (int64_t i = array->GetLow(); i <= array->GetHigh(); ++i) items.push_back(array->GetItem(i));
  return items;
}
// Points at the item at Low. On an implicit array the call also makes the explicit copy if there
// is none yet, which later sharing depends on.
template <class T>
const T* Memory(const ComPtr<IArrayNewT<T>>& array) {
  return static_cast<const T*>(array->GetDataPointer());
}

TEST(ImplicitArray, KindsComputeTheirItemsByAbsoluteIndex) {
  BoolRef constant = Constant(kTrue, 5, 0);
  EXPECT_EQ(ItemsOf(constant), std::vector<TWordBool>(5, kTrue));
  BoolRef part = constant->SliceFromToT(1, 2);
  EXPECT_EQ(ItemsOf(part), std::vector<TWordBool>(2, kTrue));
  EXPECT_EQ(ItemsOf(ExplicitOf(part)), std::vector<TWordBool>(2, kTrue));
  EXPECT_EQ(constant->GetElementType(), vtBool16);
  EXPECT_TRUE(QueryAs<IArrayNewConstant>(constant));

  // Even indices give the first value and odd ones the second. Low is 3, so the sequence begins
  // with the second value.
  BoolRef alternating(new TArrayAlternating<TWordBool>(kFalse, kTrue, 4, 3));
  EXPECT_EQ(ItemsOf(alternating), (std::vector<TWordBool>{kTrue, kFalse, kTrue, kFalse}));
  EXPECT_EQ(ItemsOf(ExplicitOf(alternating)), ItemsOf(alternating));
  // Parity has to hold below zero too: in C++ -1 % 2 is -1, so a test for a remainder of 1 would
  // miss this index.
  BoolRef negative(new TArrayAlternating<TWordBool>(kFalse, kTrue, 3, -1));
  EXPECT_EQ(negative->GetItem(-1), kTrue);  // bit 0 of -1 is set
  EXPECT_EQ(ItemsOf(ExplicitOf(negative)), (std::vector<TWordBool>{kTrue, kFalse, kTrue}));
  EXPECT_TRUE(QueryAs<IArrayNewAlternating>(alternating));

  // Index -2 gives 10 + 0.5 * -2 = 9.
  DoubleRef linear = Linear(10, 0.5, 6, -2);
  EXPECT_EQ(linear->GetItem(-2), 9.0);
  EXPECT_EQ(linear->GetItem(0), 10.0);
  DoubleRef tail = linear->SliceFromToT(0, 3);
  EXPECT_EQ(tail->GetFirst(), 10.0);
  // The memory of the slice begins at its own Low, index 0, so the first element is 10 and not the
  // 9 the root begins with.
  EXPECT_EQ(Memory(tail)[0], 10.0);
  auto parameters = QueryAs<IArrayNewLinear>(tail);
  EXPECT_EQ(parameters->GetStart(), 10.0);
  EXPECT_EQ(parameters->GetDelta(), 0.5);
  EXPECT_EQ(tail->GetElementType(), vtFloat64);
}

TEST(ImplicitArray, ItemAccessIsBoundsChecked) {
  // Four items from 10 occupy 10..13, so 9 and 14 are the nearest indices outside.
  DoubleRef linear = Linear(0, 1, 4, 10);
  EXPECT_THROW(linear->GetItem(9), EKXDIndexOutOfBounds);
  EXPECT_THROW(linear->GetItem(14), EKXDIndexOutOfBounds);
  // With length 0, High is Low - 1 and even the first item is out of range. The copy still keeps
  // Low.
  BoolRef empty = Constant(kTrue, 0, 3);
  EXPECT_THROW(empty->GetFirst(), EKXDIndexOutOfBounds);
  BoolRef copy = ExplicitOf(empty);
  EXPECT_EQ(copy->GetLow(), 3);
  EXPECT_EQ(copy->GetLength(), 0);
}

TEST(ImplicitArray, TheExplicitCopyIsMadeOnceAndKept) {
  DoubleRef linear = Linear(0, 1, 100, 0);
  DoubleRef first = ExplicitOf(linear);
  EXPECT_EQ(first, ExplicitOf(linear));
  EXPECT_EQ(first->GetLow(), 0);
  EXPECT_EQ(first->GetHigh(), 99);
  EXPECT_EQ(linear->GetDataPointer(), linear->GetDataPointer());
  // The untyped and the typed getter have to deliver the same object, not two copies.
  EXPECT_EQ(QueryAs<IArrayNewImplicit>(linear)->GetExplicit().get(), static_cast<IArrayNew*>(first.get()));

  // Writing into the copy is not prevented; items are still computed.
  dynamic_cast<TArrayNew<double>*>(first.get())->SetItem(5, -1);
  EXPECT_EQ(ExplicitOf(linear)->GetItem(5), -1);
  EXPECT_EQ(linear->GetItem(5), 5);
}

TEST(ImplicitArray, SlicesShareTheNearestAncestorsCopy) {
  DoubleRef linear = Linear(0, 1, 100, 0);
  DoubleRef early = linear->SliceFromToT(10, 19);
  DoubleRef earlyCopy = ExplicitOf(early);  // before the root: a copy of its own
  // The plain pointer stays valid although the temporary reference ends here, because the root
  // array holds on to its copy.
  auto* rootCopy = dynamic_cast<TArrayNew<double>*>(ExplicitOf(linear).get());
  DoubleRef laterCopy = ExplicitOf(early);
  EXPECT_NE(laterCopy, earlyCopy);  // now a slice of the root's copy
  rootCopy->SetItem(12, 1234);
  EXPECT_EQ(laterCopy->GetItem(12), 1234);
  // The slice starts at 10 and the root at 0, so its memory begins ten elements into the copy of
  // the root.
  EXPECT_EQ(Memory(laterCopy), Memory(DoubleRef(rootCopy)) + 10);

  DoubleRef other = linear->SliceFromToT(40, 49);
  EXPECT_EQ(ExplicitOf(other)->GetItem(41), 41);
  EXPECT_EQ(Memory(ExplicitOf(other)), Memory(DoubleRef(rootCopy)) + 40);
}

// A slice that took over a touching later slice reaches past its own High: its copy covers
// that range with computed items, so the later slice's copy derived from it reads right.
TEST(ImplicitArray, CopiesCoverTheWholeExtentOfANode) {
  DoubleRef linear = Linear(0, 2, 100, 0);
  DoubleRef first = linear->SliceFromToT(10, 19);
  DoubleRef next = linear->SliceFromToT(20, 29);  // becomes a child of 10..19
  EXPECT_EQ(Describe(linear), QLatin1String("0..99{10..19^29{20..29}}"));
  DoubleRef firstCopy = ExplicitOf(first);
  // The copy reports only the range of its node, although its storage extends to 29.
  EXPECT_EQ(firstCopy->GetHigh(), 19);
  DoubleRef nextCopy = ExplicitOf(next);
  EXPECT_EQ(ItemsOf(nextCopy), ItemsOf(next));
  EXPECT_EQ(Memory(nextCopy), Memory(firstCopy) + 10);  // derived from the first copy
}

TEST(ImplicitArray, ExtentBeyondThirtyTwoBitsCannotBeMaterialised) {
  // Sets the bounds directly to get a range no 32-bit length can express, 2^41 + 1 items. FHigh
  // and FHighMax are set together because the extent of a node must not end before its High.
  class Wide : public TArrayLinearFloat64 {
   public:
    Wide() {
      FLow = -(int64_t(1) << 40);
      FHigh = FHighMax = int64_t(1) << 40;
    }
  };
  DoubleRef wide(new Wide);
  EXPECT_EQ(wide->GetItem(int64_t(1) << 40), 0);
  EXPECT_THROW(ExplicitOf(wide), EKXDIndexOutOfBounds);
  // A short slice can still be materialised: the root has no copy to share, so the slice makes one
  // of its own.
  DoubleRef part = wide->SliceFromToT(1000, 1009);
  EXPECT_EQ(ExplicitOf(part)->GetItem(1009), 0);
}

TEST(ImplicitArray, FactoryMakesExplicitArraysOfTheirElementType) {
  DoubleRef linear = Linear(1, 1, 8, 4);
  const ComPtr<IArrayNew> made = TKXArray::CreateAs(linear.get(), kCreateAsAll);
  EXPECT_NE(dynamic_cast<TArrayNew<double>*>(made.get()), nullptr);
  EXPECT_EQ(made->GetLow(), 4);
  EXPECT_EQ(made->GetLength(), 8);
  EXPECT_EQ(TypedArray<double>(made)->GetItem(11), 0.0);
  // The implicit array keeps the copy it made on the way.
  DoubleRef copy = ExplicitOf(linear);
  // 1 + 1 * 11 = 12: the kept copy holds the computed items, while the new array made from it is
  // zero-filled.
  EXPECT_EQ(copy->GetItem(11), 12.0);
  EXPECT_EQ(copy.get(), ExplicitOf(linear).get());

  BoolRef flags = Constant(kTrue, 3, 0);
  // The other form of CreateAs gives an explicit array here as well, so nothing of the constant
  // value is carried over.
  const ComPtr<IArrayNew> plain = TKXArray::CreateAs(flags.get(), 2, 1, 0);
  EXPECT_NE(dynamic_cast<TArrayNew<TWordBool>*>(plain.get()), nullptr);
  EXPECT_EQ(plain->GetElementType(), vtBool16);
}

}  // namespace
