/*
 * Checks arrays that hold their elements in memory, from construction and item access to slices,
 * lifetime and appending. A slice reads and writes the storage of its root; when the root is
 * released first, the slice copies the values it needs and becomes a root itself. Accessors keep
 * the storage alive and are counted at the root, even when they come from a slice. Bounds are
 * inclusive, so an empty array has High = Low - 1. Element types that hold references must be
 * counted through all of these steps.
 */
#include "array_test_helpers.h"
#include "counted_object.h"

#include <gtest/gtest.h>

namespace {

TEST(ExplicitArray, ConstructionForms) {
  ComPtr<IntArray> empty(new IntArray(TKxValues<int32_t>(), 5));
  EXPECT_EQ(empty->GetLow(), 5);
  EXPECT_EQ(empty->GetHigh(), 4);
  EXPECT_EQ(empty->GetLength(), 0);
  // There is no data to point to, but the access is counted all the same and has to be paired with
  // UnAccess.
  EXPECT_EQ(empty->Access(), nullptr);
  EXPECT_EQ(empty->AccessCount(), 1);
  empty->UnAccess();
  EXPECT_EQ(empty->GetAccessor()->GetDataPointer(), nullptr);

  TKxValues<int32_t> block{1, 2, 3, 4, 5};
  ComPtr<IntArray> shared(new IntArray(block, 100));
  // Five elements from 100 end at 100 + 5 - 1 = 104.
  EXPECT_EQ(shared->GetHigh(), 104);
  EXPECT_EQ(Node(shared)->HighMax(), 104);
  EXPECT_EQ(shared->GetItem(100), 1);
  shared->SetItem(102, 42);
  EXPECT_EQ(block[2], 42);  // the caller's block is shared, not copied

  ComPtr<IntArray> zeros(new IntArray(4, -2));
  for (int64_t i = -2; i <= 1; ++i) EXPECT_EQ(zeros->GetItem(i), 0);

  ComPtr<IntArray> bare(new IntArray());
  // Without arguments the bounds are 0 and 0, not the Low - 1 form of an empty array. The range is
  // therefore set before use: low 7 with length 2 gives 7..8, and the last item is index 8.
  EXPECT_EQ(bare->GetLow(), 0);
  EXPECT_EQ(bare->GetHigh(), 0);
  bare->SetLow(7);
  bare->SetLength(2);
  bare->SetLast(9);
  EXPECT_EQ(bare->GetItem(8), 9);
}

// Arrays over disjoint ranges of one block: each reads and writes its own range only, a slice
// that outlives its array copies that range, and resizing takes the range as a block of its own.
TEST(ExplicitArray, RangesOfOneSharedBlock) {
  TKxValues<int32_t> block{10, 11, 12, 13, 14, 15};
  // The arguments are the block, the first element used, the count and the low bound. The second
  // array maps its items 7..9 to block elements 2..4, so item 8 is block element 8 - 7 + 2 = 3.
  ComPtr<IntArray> first(new IntArray(block, 0, 2, 0)), second(new IntArray(block, 2, 3, 7));
  EXPECT_EQ(first->GetHigh(), 1);
  EXPECT_EQ(second->GetLow(), 7);
  EXPECT_EQ(second->GetHigh(), 9);
  EXPECT_EQ(second->GetItem(7), 12);
  EXPECT_EQ(static_cast<int32_t*>(second->GetDataPointer())[2], 14);
  EXPECT_EQ(static_cast<int32_t*>(second->GetAccessor()->GetDataPointer())[0], 12);
  EXPECT_THROW(second->GetItem(10), EKXDIndexOutOfBounds);  // element 5 of the block is no item of it
  second->SetItem(8, 42);
  EXPECT_EQ(block[3], 42);
  EXPECT_EQ(first->GetItem(1), 11);

  IntArrayRef slice = second->SliceFromToT(8, 9);
  EXPECT_EQ(slice->GetItem(9), 14);
  EXPECT_EQ(static_cast<int32_t*>(slice->GetAccessor()->GetDataPointer())[0], 42);
  // The slice loses its root here and must take over its values, including the 42 written through
  // the former root.
  second.reset();
  EXPECT_EQ(slice->GetItem(8), 42);
  EXPECT_EQ(slice->GetItem(9), 14);
  block[4] = 0;
  EXPECT_EQ(slice->GetItem(9), 14);  // the slice holds a copy of its range now

  // Growing in place would run into block element 2, which belongs to the other array's range.
  // After the move to a block of its own, the new element is 0 and later writes no longer reach
  // the shared block.
  first->SetLength(3);
  EXPECT_EQ(first->GetItem(1), 11);
  EXPECT_EQ(first->GetItem(2), 0);
  first->SetItem(0, 7);
  EXPECT_EQ(block[0], 10);
  EXPECT_EQ(block[2], 12);

  // Starting right behind the last of the six elements is allowed as long as the count is 0.
  ComPtr<IntArray> empty(new IntArray(block, 6, 0, 3));
  EXPECT_EQ(empty->GetLength(), 0);
  EXPECT_EQ(empty->GetDataPointer(), nullptr);
  // Elements 5 and 6 are asked for, but the block ends at 5.
  EXPECT_THROW(IntArray(block, 5, 2, 0), EKXDIndexOutOfBounds);
  EXPECT_THROW(IntArray(block, -1, 1, 0), EKXDIndexOutOfBounds);
  EXPECT_THROW(IntArray(block, 0, -1, 0), EKXDNegativeLength);
}

TEST(ExplicitArray, ItemAccessThroughInterfacesIsBoundsChecked) {
  auto root = CountingRoot(0, 10);
  IntArrayRef slice = root->SliceFromToT(3, 5);
  // A slice checks against its own bounds: 2 and 6 are refused by 3..5 although the root has items
  // there.
  const std::tuple<IArrayNewT<int32_t>*, int64_t, const char*> kCases[] = {
      {root.get(), -1, "Index (-1) out of bounds ([0..9])."},
      {root.get(), 10, "Index (10) out of bounds ([0..9])."},
      {slice.get(), 2, "Index (2) out of bounds ([3..5])."},
      {slice.get(), 6, "Index (6) out of bounds ([3..5])."},
  };
  for (auto [array, index, message] : kCases) {
    // The message is compared too, so the exception is caught by hand. A missing exception is
    // recorded without leaving the loop, and the remaining cases still run.
    try {
      array->GetItem(index);
      ADD_FAILURE() << message;
    } catch (const EKXDIndexOutOfBounds& e) {
      EXPECT_EQ(e.Message(), QLatin1String(message));
    }
    int32_t raw = 0;
    EXPECT_THROW(array->GetItemRaw(index, &raw), EKXDIndexOutOfBounds) << message;
  }
  EXPECT_THROW(root->SetItem(10, 1), EKXDIndexOutOfBounds);
  ComPtr<IntArray> empty(new IntArray(0, 0));
  // An empty array has no first or last item, so both calls end in the bounds check instead of
  // reading a null block.
  EXPECT_THROW(empty->GetFirst(), EKXDIndexOutOfBounds);
  EXPECT_THROW(empty->GetLast(), EKXDIndexOutOfBounds);
}

TEST(ExplicitArray, SlicesShareTheRootsStorage) {
  ComPtr<TArrayNew<double>> root(new TArrayNew<double>(100, 100));
  for (int64_t i = 100; i < 200; ++i) root->SetItem(i, double(i));
  // The cast gives access to the class behind the interface. The temporary returned by the slice
  // call lives until the end of the statement, by which time the new pointer holds its own
  // reference.
  auto slice = ComPtr<TArrayNew<double>>(dynamic_cast<TArrayNew<double>*>(root->SliceFromToT(110, 119).get()));
  EXPECT_EQ(slice->GetItem(110), 110.0);
  slice->SetFirst(-1);
  slice->SetLast(-2);
  EXPECT_EQ(root->GetItem(110), -1.0);
  EXPECT_EQ(root->GetItem(119), -2.0);
  {
    ComPtr<IArrayNewAccessor> accessor = slice->GetAccessor();
    // The slice starts 10 elements into the root, and 10 * 8 bytes = 80.
    EXPECT_EQ(accessor->GetDataPointer(), static_cast<char*>(root->GetDataPointer()) + 80);
    // The access is counted where the data lives, so the slice's own counter stays at 0.
    EXPECT_EQ(root->AccessCount(), 1);
    EXPECT_EQ(slice->AccessCount(), 0);
  }
  EXPECT_EQ(root->AccessCount(), 0);
  try {
    // A slice holds no data of its own, so direct access on it is refused and must not change the
    // root's count either. An accessor is the way to reach the data from a slice.
    slice->Access();
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(),
              QLatin1String("TArrayNew<Double>.Access can only be called on the root item holding the data!"));
  }
  EXPECT_EQ(root->AccessCount(), 0);
}

TEST(ExplicitArray, SlicesOutliveTheirRootWithCopiedValues) {
  TKxValues<int32_t> block(20);
  ComPtr<IntArray> root(new IntArray(block, 0));
  for (int64_t i = 0; i < 20; ++i) root->SetItem(i, int32_t(i));
  IntArrayRef slice = root->SliceFromToT(5, 9);
  IntArrayRef reaching = slice->SliceKinFromToT(10, 12);       // a kin slice past the slice's High
  ComPtr<IArrayNew> sliceOfSlice = root->SliceFromToT(6, 12);  // reaches past 5..9: raises HighMax
  // The slice that takes over must copy up to index 12, not just to its own High of 9, or the kin
  // slice reaching to 12 would lose its data.
  root.reset();
  EXPECT_TRUE(Node(slice)->IsRoot());
  block[6] = 99;  // the former root's block no longer reaches the slice
  EXPECT_EQ(slice->GetItem(6), 6);
  EXPECT_EQ(reaching->GetItem(12), 12);
}

TEST(ExplicitArray, AccessorKeepsTheRootAlive) {
  auto root = CountingRoot(0, 10);
  IntArrayRef slice = root->SliceFromToT(4, 6);
  ComPtr<IArrayNewAccessor> accessor = slice->GetAccessor();
  // This plain pointer holds no reference. It stays valid after both resets only because the
  // accessor still keeps the root alive.
  IntArray* raw = root.get();
  root.reset();
  slice.reset();
  EXPECT_EQ(static_cast<int32_t*>(accessor->GetDataPointer())[0], 4);
  EXPECT_EQ(raw->AccessCount(), 1);
  accessor.reset();  // the root dies now
}

TEST(ExplicitArray, SetLength) {
  auto root = CountingRoot(0, 10);
  // Shrinking drops the elements past the new end for good: after growing again, item 5 reads 0
  // and not its old value 5.
  root->SetLength(3);
  EXPECT_EQ(root->GetHigh(), 2);
  EXPECT_EQ(root->GetItem(2), 2);
  root->SetLength(6);
  EXPECT_EQ(root->GetItem(2), 2);
  EXPECT_EQ(root->GetItem(5), 0);
  IntArrayRef slice = root->SliceFromToT(1, 4);
  // On a slice this moves its own end, 1 + 2 - 1 = 2, and leaves the root and its storage as they
  // are.
  dynamic_cast<IntArray*>(slice.get())->SetLength(2);
  EXPECT_EQ(slice->GetHigh(), 2);
  EXPECT_EQ(root->GetHigh(), 5);
  // The check comes before any change, so the bounds are the same after the failure.
  EXPECT_THROW(root->SetLength(-1), EKXDNegativeLength);
  EXPECT_EQ(root->GetHigh(), 5);
  root->SetLength(0);
  EXPECT_EQ(root->GetHigh(), -1);
  EXPECT_EQ(root->GetDataPointer(), nullptr);
}

TEST(ExplicitArray, BooleansKeepTheWrittenValue) {
  ComPtr<TArrayNew<TByteBool>> flags(new TArrayNew<TByteBool>(2, 0));
  // Neither 255 nor 2 is the usual 1 for true; both must come back unchanged.
  flags->SetItem(0, TByteBool{255});
  flags->SetItem(1, TByteBool{2});
  EXPECT_EQ(flags->GetItem(0).value, 255);
  EXPECT_EQ(flags->GetItem(1).value, 2);
  EXPECT_EQ(flags->GetElementType(), vtBool8);
  EXPECT_EQ(flags->GetElementSize(), 1);
}

TEST(ExplicitArray, ReferenceElementsAreCounted) {
  TCountedObject a, b;
  {
    ComPtr<TArrayNew<ComPtr<IInterface>>> refs(new TArrayNew<ComPtr<IInterface>>(4, 0));
    refs->SetItem(1, ComPtr<IInterface>(&a));
    EXPECT_EQ(a.refs, 1);
    // Overwriting an element releases the old object and takes a reference to the new one.
    refs->SetItem(1, ComPtr<IInterface>(&b));
    EXPECT_EQ(a.refs, 0);
    EXPECT_EQ(b.refs, 1);
    {
      ComPtr<IInterface> got = refs->GetItem(1);
      EXPECT_EQ(b.refs, 2);
    }
    ComPtr<IArrayNewT<ComPtr<IInterface>>> slice = refs->SliceFromToT(1, 2);
    refs.reset();  // the slice copies its values and takes its own references
    EXPECT_EQ(b.refs, 1);
    EXPECT_EQ(slice->GetItem(1).get(), &b);
  }
  EXPECT_EQ(b.refs, 0);
}

TEST(ExplicitArray, RecordElementsCountTheirInterfaceFields) {
  TCountedObject data;
  {
    ComPtr<TArrayNew<TI2CMessage>> messages(new TArrayNew<TI2CMessage>(3, 0));
    EXPECT_EQ(messages->GetElementType(), vtRecord);
    EXPECT_EQ(messages->GetRecordInfo(), TypeInfoOf<TI2CMessage>()->record);
    EXPECT_EQ(messages->GetElementSize(), 36);
    TI2CMessage m{};
    // A plain pointer assignment that does not count. The reference checked below is taken when
    // the array stores the record.
    m.Data = &data;
    m.wAddress = 0x50;
    messages->SetItem(2, m);
    EXPECT_EQ(data.refs, 1);
    TI2CMessage got = messages->GetItem(2);  // the copy owns a reference
    EXPECT_EQ(data.refs, 2);
    EXPECT_EQ(got.wAddress, 0x50);
    // The record does not release its fields when it goes out of scope, so the reference that came
    // with the copy has to be given back by hand.
    TypeInfoOf<TI2CMessage>()->record->ClearRecords(&got, 1);
    EXPECT_EQ(data.refs, 1);
  }
  EXPECT_EQ(data.refs, 0);
}

TEST(BaseArray, AppendOfTouchingSlices) {
  auto root = CountingRoot(0, 100);
  IntArrayRef a = root->SliceFromToT(0, 9);
  IntArrayRef b = root->SliceFromToT(10, 19);
  ComPtr<IArrayNew> joined = a->Append(b.get());
  EXPECT_EQ(joined->GetLow(), 0);
  EXPECT_EQ(joined->GetHigh(), 19);
  // Appending the same slices again finds the existing node for 0..19 instead of making a second
  // one.
  EXPECT_EQ(a->Append(b.get()), joined);
  // Order matters: b ends at 19 and a starts at 0, so in this direction they do not touch.
  EXPECT_THROW(b->Append(a.get()), EKXACannotAppendNonTouching);
  // A root cannot be joined with one of its own slices, and this is reported as different roots.
  EXPECT_THROW(root->Append(b.get()), EKXACannotAppendDifferentRoots);
  ComPtr<IArrayNew> result;
  // TryAppend answers false in the cases where Append throws.
  EXPECT_FALSE(root->TryAppend(b.get(), result));
  EXPECT_FALSE(b->TryAppend(a.get(), result));
  EXPECT_TRUE(a->TryAppend(b.get(), result));
  EXPECT_EQ(result, joined);

  auto other = CountingRoot(0, 100);
  IntArrayRef foreign = other->SliceFromToT(10, 19);
  EXPECT_THROW(a->Append(foreign.get()), EKXACannotAppendDifferentRoots);
  ComPtr<IArrayNew> shifted = root->SliceFromToT(20, 29)->Shift(10);  // 10..19, not a node
  EXPECT_THROW(a->Append(shifted.get()), EKXACannotAppendDifferentRoots);
  IntArrayRef emptyB = root->SliceFromToT(10, 9);
  // Appending an empty slice adds nothing, so a itself comes back.
  EXPECT_EQ(a->Append(emptyB.get()), ComPtr<IArrayNew>(a));
}

TEST(BaseArray, RangeLengthAndEnumeration) {
  auto root = CountingRoot(-3, 6);
  std::vector<int32_t> seen;
  auto e = root->GetEnumerator();
  while (e->MoveNext()) seen.push_back(e->GetCurrent());
  EXPECT_EQ(seen, (std::vector<int32_t>{-3, -2, -1, 0, 1, 2}));
  // Once past the end, further steps keep answering false.
  EXPECT_FALSE(e->MoveNext());
  auto empty = ComPtr<IntArray>(new IntArray(0, 7));
  EXPECT_FALSE(empty->GetEnumerator()->MoveNext());
  EXPECT_EQ(root->SliceT(0, 0)->GetLength(), 0);
  // The arguments are start and length: four items from 0 would end at 3, but the array ends at 2.
  EXPECT_THROW(root->SliceT(0, 4), Exception);
  ComPtr<IntArray> huge(new IntArray());
  huge->SetLow(0);
  // The qualified name bypasses virtual dispatch and runs the base class version. The range then
  // spans 2^32 indexes, whose low 32 bits are 0.
  static_cast<TCustomArrayNew*>(huge.get())->TCustomArrayNew::SetLength(4294967296LL);
  EXPECT_EQ(huge->GetLength(), 0);  // the count wraps in 32 bits
  root->SetLow(0);
  // Moving the low bound leaves High at 2, so the length drops from 6 to 3.
  EXPECT_EQ(root->GetHigh(), 2);
  EXPECT_EQ(root->GetLength(), 3);
  EXPECT_EQ(ComPtr<TArrayNew<double>>(new TArrayNew<double>(1, 0))->GetElementTypeInfo(), TypeInfoOf<double>());
  // Asking for another element type gives null instead of a converted array.
  EXPECT_EQ(TypedArray<float>(static_cast<IArrayNew*>(root.get())), nullptr);
  EXPECT_NE(TypedArray<int32_t>(static_cast<IArrayNew*>(root.get())), nullptr);
}

}  // namespace
