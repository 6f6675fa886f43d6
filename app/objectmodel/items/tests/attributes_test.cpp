#include "objectmodel/items/attributes.h"

#include "core/routines/variant_array.h"
#include "objectmodel/items/attribute_routines.h"
#include "objectmodel/items/tests/item_test_objects.h"

#include <gtest/gtest.h>

namespace {

ComPtr<TKxAttributeListWritable> MakeWritableList() {
  return ComPtr<TKxAttributeListWritable>(NewObject<TKxAttributeListWritable>());
}

void AddConstant(TKxAttributeListWritable* list, TKxCustomAttribute* attribute) {
  ComPtr<IKxAttribute> hold(attribute);
  list->Add(hold.get());
}

}  // namespace

TEST(AttributeLookup, FindsTheFirstAttributeWhoseNameEndsWithTheRequest) {
  ComPtr<TKxAttributeListWritable> list = MakeWritableList();
  AddConstant(list.get(), NewObject<TKxConstantAttributeFloat>("NativeMin", -10.0));
  AddConstant(list.get(), NewObject<TKxConstantAttributeFloat>("Min", -1.0));
  AddConstant(list.get(), NewObject<TKxConstantAttributeWideStringArray>("EnumValueUIStrings_", QStringList{"a"}));
  AddConstant(list.get(), NewObject<TKxConstantAttributeCardinalArray>("Ranges", QList<uint32_t>{1, 2}));
  struct Case {
    const char* request;
    const char* found;  // nullptr: none
  };
  const Case cases[] = {
      {"Min", "NativeMin"}, {"NativeMin", "NativeMin"}, {"s", "Ranges"},
      {"min", nullptr},     {"Max", nullptr},           {"UIStrings", nullptr},
  };
  for (const Case& c : cases) {
    ComPtr<IKxAttribute> a = FindAttribute(list.get(), c.request);
    if (c.found)
      EXPECT_EQ(a ? a->GetItemName() : QString(), c.found) << c.request;
    else
      EXPECT_FALSE(a) << c.request;
  }
  EXPECT_EQ(IndexOfAttribute(list.get(), "Min"), 0);
}

TEST(AttributeLookup, TheItemsOwnListComparesNamesExactly) {
  TKxAttributeList list;
  list.Add(NewObject<TKxConstantAttributeFloat>("NativeMin", -10.0));
  list.Add(NewObject<TKxConstantAttributeFloat>("Min", -1.0));
  EXPECT_EQ(list.IndexOf("Min"), 1);
  EXPECT_EQ(list.IndexOf("min"), -1);
  EXPECT_EQ(list.AttributeObjectOf("Max"), nullptr);
  EXPECT_THROW(list.GetAttribute(2), EListError);
}

TEST(AttributeRoutines, TypeDefaultsAndPerObjectNames) {
  struct Case {
    PTypeInfo kind;
    const char* name;
    bool hasDefault;
  };
  const Case cases[] = {
      {TypeInfoPercentage(), "Unit", true},    {TypeInfoDouble(), "Unit", false},
      {TypeInfoDataSize(), "SizeUnit", true},  {TypeInfoTestMode(), "Ranges", true},
      {TypeInfoBoolean(), "Ranges", false},    {TypeInfoInt64(), "RangeMin", true},
      {TypeInfoUnicodeString(), "Max", false}, {TypeInfoUnicodeString(), "Gain", true},
      {TypeInfoDouble(), "IsStored", false},
  };
  for (const Case& c : cases) EXPECT_EQ(AttributeHasTypeDefault(c.kind, c.name), c.hasDefault) << c.name;
  EXPECT_TRUE(IsPerObjectAttribute("LevelUserInputUnit"));
  EXPECT_TRUE(IsPerObjectAttribute("Default"));
  EXPECT_FALSE(IsPerObjectAttribute("Unit"));
}

TEST(ChangeableAttribute, EverySetFiresAndHoldBracketsCollect) {
  ComPtr<TKxAttributeVariant> attribute(NewObject<TKxAttributeVariant>("UserInput"));
  TChangeLog log;
  log.Watch(attribute->OwnUnknown(), "UserInput");
  attribute->SetValue(5);
  attribute->SetValue(5);
  EXPECT_EQ(log.events.size(), 2);
  attribute->HoldChanges();
  attribute->HoldChanges();
  attribute->SetValue(6);
  attribute->SetValue(7);
  attribute->ReleaseChanges();
  EXPECT_EQ(log.events.size(), 2);
  attribute->ReleaseChanges();
  EXPECT_EQ(log.events.size(), 3);
  attribute->HoldChanges();
  attribute->ReleaseChanges();
  EXPECT_EQ(log.events.size(), 3);
  EXPECT_EQ(attribute->GetValue().toInt(), 7);
  EXPECT_EQ(attribute->GetKind(), TypeInfoVariant());
}

TEST(ChangeableAttribute, SetAttributeValueAddsOnceAndRefusesConstants) {
  ComPtr<TKxAttributeListWritable> list = MakeWritableList();
  SetAttributeValue(list.get(), "UserInput", "12 mV");
  SetAttributeValue(list.get(), "UserInput", "13 mV");
  EXPECT_EQ(list->GetCount(), 1);
  EXPECT_EQ(list->GetAttribute(0)->GetValue().toString(), "13 mV");
  AddConstant(list.get(), NewObject<TKxConstantAttributeBool>("IsStored", true));
  try {
    SetAttributeValue(list.get(), "IsStored", false);
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Readonly");
  }
  EXPECT_EQ(list->GetAttribute(1)->GetValue(), QVariant(true));
}

TEST(ConstantAttribute, ArraysKeepTheirElementKindAndType) {
  ComPtr<TKxConstantAttributeIntArray> empty(NewObject<TKxConstantAttributeIntArray>("s", QList<int32_t>{}));
  EXPECT_EQ(VarArrayHighBound(empty->GetValue(), 1), -1);
  EXPECT_EQ(empty->GetKind(), TypeInfoInteger());
  ComPtr<TKxConstantAttributeBoolArray> flags(
      NewObject<TKxConstantAttributeBoolArray>("Flags", QList<bool>{true, false}));
  EXPECT_EQ(flags->GetKind(), TypeInfoBoolean());
  EXPECT_EQ(VarArrayHighBound(flags->GetValue(), 1), 1);
  EXPECT_EQ(VarArrayRef(flags->GetValue()).Get({0}), QVariant(true));
  EXPECT_EQ(VarArrayRef(flags->GetValue()).Get({1}), QVariant(false));
  ComPtr<TKxConstantAttributeInt64Array> wide(
      NewObject<TKxConstantAttributeInt64Array>("Sizes", QList<int64_t>{INT64_MIN, int64_t(1) << 40}));
  EXPECT_EQ(wide->GetKind(), TypeInfoInt64());
  EXPECT_EQ(VarArrayRef(wide->GetValue()).Get({0}).toLongLong(), INT64_MIN);
  EXPECT_EQ(VarArrayRef(wide->GetValue()).Get({1}).typeId(), QMetaType::LongLong);
  ComPtr<TKxConstantAttributeBoolArray> none(NewObject<TKxConstantAttributeBoolArray>("None", QList<bool>{}));
  EXPECT_EQ(VarArrayHighBound(none->GetValue(), 1), -1);
  ComPtr<TKxConstantAttributeInt> n(NewObject<TKxConstantAttributeInt>("DecimalCount", int64_t(3)));
  EXPECT_EQ(n->GetValue().typeId(), QMetaType::LongLong);
  EXPECT_TRUE(n->IsReadOnly());
}

TEST(AttributeObject, ReadsTheCompanionPropertyOrRefusesToExist) {
  ComPtr<TTestTarget> target = MakeTarget();
  ComPtr<TKxAttributeObject> masks(NewObject<TKxAttributeObject>(target.get(), "Masks", nullptr));
  const QVariant v = masks->GetValue();
  EXPECT_EQ(VarArrayRef(v).Get({0}).toUInt(), 4000000000u);
  EXPECT_EQ(masks->GetKind(), TypeInfoCardinalArray());
  EXPECT_THROW(masks->SetValue(1), Exception);

  const struct {
    TPublishedObject* target;
    const char* message;
  } failures[] = {
      {nullptr, "TKxAttributeObject: TargetObject must be set."},
      {target.get(), "TKxAttributeObject: Property Nothing not found in target object TTestTarget."},
  };
  for (const auto& f : failures) {
    try {
      NewObject<TKxAttributeObject>(f.target, "Nothing", nullptr);
      ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), f.message);
    }
  }
}

TEST(AttributeLists, ACloneIsASnapshotOfTheSource) {
  ComPtr<TKxAttributeListWritable> source = MakeWritableList();
  AddConstant(source.get(), NewObject<TKxConstantAttributeFloat>("Gain", 2.0));
  ComPtr<TKxAttributeReferenceList> clone(TKxAttributeReferenceList::CreateAsClone(source.get()));
  AddConstant(source.get(), NewObject<TKxConstantAttributeFloat>("Offset", 1.0));
  EXPECT_EQ(clone->GetCount(), 1);
  EXPECT_EQ(clone->GetAttribute(0)->GetItemName(), "Gain");
  EXPECT_FALSE(QueryAs<IKxAttributeListWritable>(static_cast<IKxAttributeList*>(clone.get())));
  EXPECT_TRUE(QueryAs<IKxAttributeListWritable>(static_cast<IKxAttributeList*>(source.get())));
  ComPtr<TKxAttributeReferenceList> none(TKxAttributeReferenceList::CreateAsClone(nullptr));
  EXPECT_EQ(none->GetCount(), 0);
}
