/*
 * Checks arrays whose elements are not plain numbers: booleans, interface references, nested
 * arrays and shared texts. Most of the work is reference counting, where objects with a visible
 * count show who holds a reference after a read, an overwrite, a copy or the release of an array.
 * The counted objects live on the stack and must outlive the arrays that point to them, which is
 * why the arrays sit in inner blocks. Final counts of zero prove that references were neither
 * leaked nor released twice.
 */
#include "array_test_helpers.h"
#include "arrays/array_routines.h"
#include "arrays/kx_array.h"
#include "arrays/text_array.h"
#include "counted_object.h"

#include <gtest/gtest.h>

namespace {

// A measured data set that shows how many references the arrays hold.
class TCountedData final : public IKXData {
 public:
  // Answers for the base interface alone; another id gets a null pointer and leaves the count
  // untouched. The cast comes before the conversion to void*, because the caller reads the pointer
  // back as an IInterface. The added reference belongs to the caller.
  HRESULT QueryInterface(const QUuid& iid, void** obj) override {
    *obj = iid == IInterface::IID ? static_cast<IInterface*>(this) : nullptr;
    if (*obj) _AddRef();
    return *obj ? S_OK : E_NOINTERFACE;
  }
  int32_t _AddRef() override { return ++refs; }
  int32_t _Release() override { return --refs; }  // lives on the test's stack
  std::atomic<int32_t> refs{0};
};

// The returned pointer holds the sole reference to the new array, so resetting it releases the
// root.
template <class T>
ComPtr<TArrayNew<T>> Root(int64_t length, int64_t low = 0) {
  return ComPtr<TArrayNew<T>>(new TArrayNew<T>(length, low));
}

// Compares what an array of T reports with the expected values, tagging failures with the type
// name because the calling line alone is not printed. None of the kinds passed in is a record,
// hence the null record description.
template <class T>
void ExpectKind(TKXVarType code, int32_t size, const char* name) {
  const ComPtr<TArrayNew<T>> array = Root<T>(2);
  EXPECT_EQ(array->GetElementType(), code) << name;
  EXPECT_EQ(array->GetElementSize(), size) << name;
  EXPECT_STREQ(array->GetElementTypeInfo()->name, name);
  EXPECT_EQ(array->GetRecordInfo(), nullptr) << name;
}

TEST(ElementKindArrays, ReportTheirElementType) {
  ExpectKind<TByteBool>(vtBool8, 1, "ByteBool");
  ExpectKind<TWordBool>(vtBool16, 2, "WordBool");
  ExpectKind<ComPtr<IKXData>>(vtIKXData, 8, "IKXData");
  ExpectKind<ComPtr<IArrayNew>>(vtIKXArray, 8, "IArrayNew");
  ExpectKind<ComPtr<IInterface>>(vtIUnknown, 8, "IInterface");
  // Texts have no type code of their own, so they report vtUndefined and can be told apart by the
  // type name.
  ExpectKind<TKxText>(vtUndefined, 8, "string");
}

TEST(ElementKindArrays, BooleansKeepTheValueWritten) {
  const auto bytes = Root<TByteBool>(2);
  // 2 counts as true but is not the usual 1, so a conversion through bool on the way in or out
  // would show.
  bytes->SetItem(1, TByteBool{2});
  EXPECT_EQ(bytes->GetItem(1).value, 2);
  uint8_t raw = 0;
  bytes->GetItemRaw(1, &raw);
  EXPECT_EQ(raw, 2);
  auto walk = bytes->GetEnumerator();
  // The enumerator starts before the first element, so two steps are needed to stand on index 1.
  ASSERT_TRUE(walk->MoveNext() && walk->MoveNext());
  EXPECT_EQ(walk->GetCurrent().value, 2);
  const auto words = Root<TWordBool>(1);
  words->SetItem(0, TWordBool{uint16_t(-1)});
  EXPECT_EQ(words->GetItem(0).value, 0xFFFF);
  // The text form shows the truth value, not the stored bits: 0xFFFF is printed as 1.
  EXPECT_EQ(ArrayToDecimalText(words.get()), QStringLiteral("1"));
}

TEST(ElementKindArrays, ReadsHandOutReferencesOfTheirOwn) {
  TCountedData data, other;
  {
    const auto array = Root<ComPtr<IKXData>>(3);
    array->SetItem(0, &data);
    EXPECT_EQ(data.refs, 1);
    {
      const ComPtr<IKXData> item = array->GetItem(0);
      EXPECT_EQ(data.refs, 2);
      EXPECT_FALSE(array->GetItem(1));
    }
    EXPECT_EQ(data.refs, 1);
    // The slot receives the element and gives up the reference it held.
    ComPtr<IKXData> slot(&other);
    array->GetItemRaw(0, &slot);
    EXPECT_EQ(other.refs, 0);
    EXPECT_EQ(data.refs, 2);
    array->GetItemRaw(0, &slot);  // the same element again changes nothing
    EXPECT_EQ(data.refs, 2);
    const ComPtr<IKXData> kept = array->GetFirst();
    // Three holders now: the array element, slot and kept.
    EXPECT_EQ(data.refs, 3);
    slot.reset();
    array->SetItem(0, &other);  // overwriting releases the old element
    // The array and slot have both let go of data, so kept holds the last reference.
    EXPECT_EQ(data.refs, 1);
    EXPECT_EQ(other.refs, 1);
  }
  EXPECT_EQ(data.refs, 0);
  EXPECT_EQ(other.refs, 0);
}

TEST(ElementKindArrays, ASliceOfNestedArraysOutlivesItsRoot) {
  std::vector<ComPtr<IntArray>> items;
  for (int i = 0; i < 100; ++i) items.push_back(CountingRoot(0, 1));
  auto root = Root<ComPtr<IArrayNew>>(100);
  for (int i = 0; i < 100; ++i) root->SetItem(i, items[size_t(i)].get());
  const ComPtr<IArrayNewT<ComPtr<IArrayNew>>> slice = root->SliceFromToT(5, 9);
  // One reference is held by the items vector and one by the root's element.
  EXPECT_EQ(items[5]->RefCount(), 2);
  // The slice takes over 5..9 with references of its own, and the other 95 nested arrays drop back
  // to the one held by items.
  root.reset();
  for (int i = 0; i < 100; ++i) EXPECT_EQ(items[size_t(i)]->RefCount(), i >= 5 && i <= 9 ? 2 : 1) << i;
  EXPECT_EQ(slice->GetItem(7).get(), static_cast<IArrayNew*>(items[7].get()));
}

TEST(ElementKindArrays, TextsAreSharedAndCountedByCopies) {
  auto texts = Root<TKxText>(3, 10);
  texts->SetItem(10, QStringLiteral("alpha"));
  texts->SetItem(12, QStringLiteral("gamma"));
  EXPECT_TRUE(texts->GetItem(11).IsEmpty());
  EXPECT_EQ(texts->GetItem(12).ToString(), QStringLiteral("gamma"));
  TKxText slot(QStringLiteral("old"));
  texts->GetItemRaw(10, &slot);
  EXPECT_EQ(slot.ToString(), QStringLiteral("alpha"));

  // Raw copies take one reference per text, so each array releases only its own.
  ComPtr<IArrayNew> copy = CopyArray(texts.get(), 1);
  ComPtr<IArrayNew> part = TKXArray::Create(vtUInt8, 1, 0);  // other size: not copied
  CopyArrayElements(texts.get(), 0, part.get(), 0, 1);
  ComPtr<IArrayNew> target = TKXArray::CreateAs(texts.get(), 2, 0, 0);
  // Positions count from the start of the array, not from its low bound: position 1 is index 11
  // and position 2 is index 12, so gamma lands at target position 1.
  CopyArrayElements(texts.get(), 1, target.get(), 0, 2);
  EXPECT_STREQ(copy->GetElementTypeInfo()->name, "string");
  // The second argument of CopyArray asks for one spare element: 3 + 1 = 4.
  EXPECT_EQ(copy->GetLength(), 4);
  EXPECT_EQ(CompareArrays(copy.get(), texts.get()), 1);  // texts have no order: lengths decide
  // With the source gone, the reads below succeed only if the copies hold references of their own.
  texts.reset();
  const auto typedCopy = TypedArray<TKxText>(copy);
  const auto typedTarget = TypedArray<TKxText>(target);
  ASSERT_TRUE(typedCopy && typedTarget);
  EXPECT_EQ(typedCopy->GetItem(10).ToString(), QStringLiteral("alpha"));
  EXPECT_EQ(typedCopy->GetItem(12).ToString(), QStringLiteral("gamma"));
  EXPECT_EQ(typedTarget->GetItem(1).ToString(), QStringLiteral("gamma"));
  copy.reset();
  EXPECT_EQ(typedTarget->GetItem(1).ToString(), QStringLiteral("gamma"));
  EXPECT_EQ(slot.ToString(), QStringLiteral("alpha"));
}

TEST(ElementKindArrays, FactoryCopiesOfRawReferencesAreCounted) {
  TCountedData data;
  {
    const auto source = Root<ComPtr<IKXData>>(2);
    source->SetItem(1, &data);
    const ComPtr<IArrayNew> copy = TKXArray::CreateOfRaw(vtIKXData, source->GetDataPointer(), 2, 0);
    // One reference for the source element and one for the copy. Had the raw copy not been
    // counted, both arrays would still release it and the final count would be -1.
    EXPECT_EQ(data.refs, 2);
    EXPECT_EQ(TypedArray<ComPtr<IKXData>>(copy)->GetItem(1).get(), static_cast<IKXData*>(&data));
  }
  EXPECT_EQ(data.refs, 0);
}

}  // namespace
