/*
 * Checks arrays whose elements are whole records: which class, element size and record description
 * an array reports, whether slices and factory-made arrays keep that class, and how the reference
 * counts of interface fields move as elements are written, read, overwritten and dropped.
 * TCountedObject shows the counts through its refs field, so an expected number is the number of
 * counted holders at that moment. The last test goes from a record type to its array class and
 * creates an array through the entry it finds.
 */
#include "arrays/kx_array.h"
#include "arrays/record_arrays.h"
#include "counted_object.h"

#include <gtest/gtest.h>

namespace {

TEST(RecordArrays, NamedClassesReportTheirRecord) {
  const ComPtr<TKXArrayCanMessage> can(new TKXArrayCanMessage(4, 0));
  EXPECT_EQ(can->GetElementType(), vtRecord);
  EXPECT_EQ(can->GetElementSize(), 32);
  EXPECT_EQ(can->GetElementTypeInfo(), TypeInfoOf<TCANMessage>());
  ASSERT_TRUE(can->GetRecordInfo());
  EXPECT_EQ(can->GetRecordInfo()->GetName(), QStringLiteral("TCANMessage"));
  EXPECT_EQ(can->ClassName(), QStringLiteral("TKXArrayCanMessage"));

  const ComPtr<TKXArraySection32> sections(new TKXArraySection32(2, 0));
  const ComPtr<IArrayNew> generic = TKXArray::Create(vtSection32, 2, 0);
  // The cast gives both list entries one pointer type, which a braced list in a range loop needs.
  // The named class and the factory's array must look alike here: sections have an element type of
  // their own, so neither array reports a record.
  for (IArrayNew* array : {static_cast<IArrayNew*>(sections.get()), generic.get()}) {
    EXPECT_EQ(array->GetElementType(), vtSection32);
    EXPECT_EQ(array->GetElementSize(), 8);
    EXPECT_EQ(array->GetRecordInfo(), nullptr);
  }
}

TEST(RecordArrays, SlicesKeepTheClassAndItsName) {
  const ComPtr<TKXArrayI2CMessage> root(new TKXArrayI2CMessage(10, 0));
  const ComPtr<IArrayNew> slice = root->SliceFromTo(2, 5);
  auto* named = dynamic_cast<TKXArrayI2CMessage*>(slice.get());
  ASSERT_TRUE(named);
  EXPECT_EQ(slice->GetElementSize(), 36);
  EXPECT_EQ(slice->GetRecordInfo(), root->GetRecordInfo());
  // The root has indexes 0 to 9, so 8 to 12 must throw. ADD_FAILURE notes a missing exception
  // without leaving the test, and the factory checks below still run.
  try {
    root->SliceFromTo(8, 12);
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_TRUE(e.Message().startsWith(QStringLiteral("TKXArrayI2CMessage.SliceFromTo"))) << e.what();
  }
  // The factory makes bus-message arrays of their named class, and copies keep it.
  const ComPtr<IArrayNew> made = TKXArray::CreateEx(vtRecord, TypeInfoOf<TFlexRayMessage>()->record, 1, 0);
  EXPECT_TRUE(dynamic_cast<TKXArrayFlexRayMessage*>(made.get()));
  // A length of 0 must not matter: the class comes from the model array, not from its elements.
  EXPECT_TRUE(dynamic_cast<TKXArrayI2CMessage*>(TKXArray::CreateAs(slice.get(), 0).get()));
}

TEST(RecordArrays, InterfaceFieldsAreCountedOnEveryCopy) {
  TCountedObject data, ack, other;
  {
    const ComPtr<TKXArrayI2CMessage> array(new TKXArrayI2CMessage(2, 0));
    TI2CMessage m{};
    // Assigning to a field counts nothing. After SetItem the count is 1 for the array's copy,
    // although m points to the object too.
    m.Data = &data;
    m.Ack = &ack;
    array->SetItem(0, m);
    EXPECT_EQ(data.refs, 1);
    {
      // GetItem returns a record whose interface fields are already counted: one reference for the
      // array, one for read. The record does not give its reference back by itself, hence the
      // explicit Release.
      TI2CMessage read = array->GetItem(0);
      EXPECT_EQ(data.refs, 2);
      TKxElementRefs<TI2CMessage>::Release(&read, 1);  // dropping the copy
    }
    EXPECT_EQ(data.refs, 1);
    EXPECT_EQ(ack.refs, 1);
    // A buffer holding another message gives up that message's references.
    TI2CMessage buffer{};
    buffer.Data = &other;
    // The buffer must own the reference that GetItemRaw is going to release, so it is added by
    // hand: other goes from 1 to 0 while data goes from 1 to 2.
    other._AddRef();
    array->GetItemRaw(0, &buffer);
    EXPECT_EQ(other.refs, 0);
    EXPECT_EQ(buffer.Data, &data);
    EXPECT_EQ(data.refs, 2);
    TKxElementRefs<TI2CMessage>::Release(&buffer, 1);
    array->SetItem(0, TI2CMessage{});  // overwriting releases the old fields
    EXPECT_EQ(data.refs, 0);
    EXPECT_EQ(ack.refs, 0);
  }
}

TEST(RecordArrays, GrowingGivesZeroRecords) {
  TCountedObject slotList;
  const ComPtr<TKXArrayDMX512Message> array(new TKXArrayDMX512Message(1, 0));
  // Element 0 gets non-zero fields, so a new element filled from its neighbour instead of with
  // zeros would be noticed.
  array->SetItem(0, TDMX512Message{&slotList, 7, 1});
  array->SetLength(3);
  const TDMX512Message grown = array->GetItem(2);
  EXPECT_EQ(grown.Slots, nullptr);
  EXPECT_EQ(grown.dwFlags, 0u);
  EXPECT_EQ(grown.byStartCode, 0);
  // Shrinking drops element 0 without overwriting it, and its reference must be given back all the
  // same.
  array->SetLength(0);
  EXPECT_EQ(slotList.refs, 0);
}

TEST(RecordArrays, RecordTypeToArrayClass) {
  // A null name marks the types that must lead to no class: records that are not bus messages, and
  // a null type.
  const std::pair<const TKxElementTypeInfo*, const char*> cases[] = {
      // Files and messages keep these names.
      {TypeInfoOf<TCANMessage>(), "TKXArrayCanMessage"},
      {TypeInfoOf<TI2CMessage>(), "TKXArrayI2CMessage"},
      {TypeInfoOf<TProfibusMessage>(), "TKXArrayProfibusMessage"},
      {TypeInfoOf<TSPIMessage>(), "TKXArraySPIMessage"},
      {TypeInfoOf<TUARTMessage>(), "TKXArrayUARTMessage"},
      {TypeInfoOf<TLINMessage>(), "TKXArrayLINMessage"},
      {TypeInfoOf<TDMX512Message>(), "TKXArrayDMX512Message"},
      {TypeInfoOf<TSENTMessage>(), "TKXArraySENTMessage"},
      {TypeInfoOf<TFlexRayMessage>(), "TKXArrayFlexRayMessage"},
      {TypeInfoOf<TIndex32>(), nullptr},
      {TypeInfoOf<TSectionFloat64>(), nullptr},
      {nullptr, nullptr},
  };
  for (const auto& [typeInfo, name] : cases) {
    const TKxRecordArrayClass* cls = RecordTypeToArrayClass(typeInfo);
    if (!name) {
      EXPECT_EQ(cls, nullptr);
      continue;
    }
    ASSERT_TRUE(cls) << name;
    EXPECT_STREQ(cls->name, name);
    // Creating through the entry ties its function to its name, since ClassName is asked of the
    // new object. The arguments are length 2 and first index 5.
    const ComPtr<IArrayNew> made = cls->create(2, 5);
    EXPECT_EQ(made->GetElementTypeInfo(), typeInfo);
    EXPECT_EQ(made->GetLow(), 5);
    EXPECT_EQ(dynamic_cast<TKxSliceTreeItem*>(made.get())->ClassName(), QLatin1String(name));
  }
}

}  // namespace
