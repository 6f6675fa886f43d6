/*
 * Checks how the items, attributes and lists of several objects act as one. A typical test
 * registers the same property on up to three targets, puts attributes on the items, adds the items
 * to a merge and then reads limits, values and usability back from the merge alone. Writes go the
 * other way, from the merge to each target's field. The later tests build merged attributes, item
 * lists and writable attribute lists without the fixture, and follow what happens when a member is
 * removed or destroyed.
 */
#include "objectmodel/items/merged_properties.h"

#include "core/routines/variant_array.h"
#include "objectmodel/items/attribute_routines.h"
#include "objectmodel/items/control_state.h"
#include "objectmodel/items/interface_item_list.h"
#include "objectmodel/items/item_exceptions.h"
#include "objectmodel/items/property_attributes.h"
#include "objectmodel/items/property_scaling.h"
#include "objectmodel/items/tests/property_fixture.h"

namespace {

// Three targets and one merge that starts empty; the first target comes from the base fixture.
// Tests that loop over cases replace all four, so that no attribute or member of one case reaches
// the next.
class MergedProperties : public PropertyFixture {
 protected:
  ComPtr<TPropsTarget> b{NewObject<TPropsTarget>()};
  ComPtr<TPropsTarget> c{NewObject<TPropsTarget>()};
  ComPtr<TKxPropertyMerged> merged{NewObject<TKxPropertyMerged>()};

  // The property of that name on the three targets.
  std::array<TKxPropertyObject*, 3> Items(const QString& name) {
    // The pointers are raw and keep neither items nor targets alive. Call this after replacing a
    // target, not before, or the array still points to items of the old one.
    return {Item(target.get(), name), Item(b.get(), name), Item(c.get(), name)};
  }
  bool Add(TKxPropertyObject* item) { return merged->Add(static_cast<IKxInterfaceItem*>(item)); }
  // ASSERT_TRUE returns from this helper only. After a refused item the calling test still runs
  // on, with fewer members in the merge than it expects.
  void AddAll(const std::array<TKxPropertyObject*, 3>& items) {
    for (TKxPropertyObject* item : items) ASSERT_TRUE(Add(item));
  }
  QVariant MergedAttribute(const QString& name) {
    ComPtr<IKxAttribute> a = FindAttribute(static_cast<IKxAttributeList*>(merged.get()), name);
    return a ? a->GetValue() : QVariant();
  }
  // False as soon as one of the two flags is off. Tests that need both flags off check them one by
  // one.
  bool Usable() { return merged->GetEnabled() && merged->GetVisible(); }
};

// Counterpart of the fixture's MergedAttribute for tests that hold just an IKxProperty, so the
// attribute list has to be queried from the interface first.
QVariant MergedAttributeValue(IKxProperty* merged, const QString& name) {
  ComPtr<IKxAttribute> a = FindAttribute(QueryAs<IKxAttributeList>(merged).get(), name);
  return a ? a->GetValue() : QVariant();
}

}  // namespace

// A value must suit all three objects, so the merged minimum is the largest minimum and the merged
// maximum the smallest maximum. Minima 1, 3, 2 give 3, while maxima 10, 30, 20 give 10. The native
// limits follow the same rule.
TEST_F(MergedProperties, LimitsHoldForEveryObject) {
  struct Case {
    double min[3], max[3];
    double mergedMin, mergedMax;
  };
  // The second case narrows to 3..3: a range with a single value left still counts as usable. In
  // the third the first object alone sets both ends.
  const Case cases[] = {
      {{1, 3, 2}, {9, 9, 9}, 3, 9},
      {{1, 2, 3}, {5, 4, 3}, 3, 3},
      {{0, -5, -9}, {10, 30, 20}, 0, 10},
  };
  for (const Case& k : cases) {
    merged = NewObject<TKxPropertyMerged>();
    b = NewObject<TPropsTarget>();
    c = NewObject<TPropsTarget>();
    target = NewObject<TPropsTarget>();
    // Fetched after the targets were replaced, and given their attributes before they join the
    // merge.
    const auto items = Items("Voltage");
    for (int i = 0; i < 3; ++i) {
      items[i]->AddAttributeFloatMin(k.min[i]);
      items[i]->AddAttributeFloatMax(k.max[i]);
      items[i]->AddAttributeFloatNativeMin(k.min[i]);
      items[i]->AddAttributeFloatNativeMax(k.max[i]);
    }
    AddAll(items);
    EXPECT_EQ(PropertyMin(merged.get()).toDouble(), k.mergedMin) << k.min[0] << k.min[1] << k.min[2];
    EXPECT_EQ(PropertyMax(merged.get()).toDouble(), k.mergedMax) << k.max[0] << k.max[1] << k.max[2];
    EXPECT_EQ(MergedAttribute("NativeMin").toDouble(), k.mergedMin);
    EXPECT_EQ(MergedAttribute("NativeMax").toDouble(), k.mergedMax);
    EXPECT_TRUE(Usable());
  }
}

// The largest count sits in the middle, so neither "first wins" nor "last wins" would give 4.
TEST_F(MergedProperties, DecimalCountIsTheLargestOfAll) {
  const auto items = Items("Voltage");
  items[0]->AddAttributeIntDecimalCount(2);
  items[1]->AddAttributeIntDecimalCount(4);
  items[2]->AddAttributeIntDecimalCount(3);
  AddAll(items);
  int32_t count = 0;
  ASSERT_TRUE(TryGetPropertyDecimalCount(merged.get(), count));
  EXPECT_EQ(count, 4);
}

TEST_F(MergedProperties, RangesThatOnlyOverlapPairwiseAreUnusable) {
  // Each neighbour overlaps, but no value lies in all three ranges.
  const auto items = Items("Voltage");
  const double mins[] = {0, 5, 12}, maxs[] = {10, 20, 30};
  for (int i = 0; i < 3; ++i) {
    items[i]->AddAttributeFloatMin(mins[i]);
    items[i]->AddAttributeFloatMax(maxs[i]);
  }
  // The first two ranges, 0..10 and 5..20, leave 5..10. The third raises the minimum to 12, above
  // the maximum of 10, and the merge turns unusable although Add still accepts the item.
  ASSERT_TRUE(Add(items[0]));
  ASSERT_TRUE(Add(items[1]));
  EXPECT_TRUE(Usable());
  ASSERT_TRUE(Add(items[2]));
  EXPECT_FALSE(merged->GetEnabled());
  EXPECT_FALSE(merged->GetVisible());
}

// An incompatible object is not refused: AddAll expects each Add to return true, and the conflict
// shows in the enabled and visible flags. The third object agrees with the first, which must not
// make the merge usable again.
TEST_F(MergedProperties, AnIncompatibleObjectKeepsTheMergeUnusable) {
  // Units of the three objects; an empty text means no "Unit" attribute at all.
  const char* const cases[][3] = {{"V", "A", "V"}, {"V", "", "V"}};
  for (const auto& units : cases) {
    merged = NewObject<TKxPropertyMerged>();
    b = NewObject<TPropsTarget>();
    c = NewObject<TPropsTarget>();
    target = NewObject<TPropsTarget>();
    const auto items = Items("Voltage");
    for (int i = 0; i < 3; ++i)
      if (*units[i]) items[i]->AddAttributeKxUnit(units[i]);
    AddAll(items);
    EXPECT_FALSE(merged->GetEnabled()) << units[1];
    EXPECT_FALSE(merged->GetVisible()) << units[1];
  }
}

TEST_F(MergedProperties, AnIncompatibleMergeStaysDisabledWhenAnObjectEnablesItsItem) {
  const auto items = Items("Voltage");
  items[0]->AddAttributeKxUnit("V");
  items[1]->AddAttributeKxUnit("A");
  ASSERT_TRUE(Add(items[0]));
  ASSERT_TRUE(Add(items[1]));
  ASSERT_FALSE(merged->GetEnabled());
  // Switching off first makes the second call a real change, since setting a flag to the value it
  // has fires no event. Afterwards both items are enabled, so the merge must remember the unit
  // conflict apart from the flags of its members.
  items[1]->SetEnabled(false);
  items[1]->SetEnabled(true);
  EXPECT_FALSE(merged->GetEnabled());
}

// Whether a missing attribute spoils the merge depends on the type. A float property has a default
// for "Min", so one object may lack it, but there is none for "Unit".
TEST_F(MergedProperties, AttributesWithoutTypeDefaultMustBeShared) {
  const auto items = Items("Voltage");
  items[0]->AddAttributeFloatMin(1);
  items[0]->AddAttributeKxUnit("V");
  items[1]->AddAttributeFloatMin(2);
  ASSERT_TRUE(Add(items[0]));
  ASSERT_TRUE(Add(items[1]));
  EXPECT_FALSE(Usable());  // the text attribute "Unit" has no type default

  // A new merge, because the conflict with the second item would stick to the old one. The first
  // item is reused with its "Min" of 1 and its unit; the third has the unit alone.
  merged = NewObject<TKxPropertyMerged>();
  items[2]->AddAttributeKxUnit("V");
  ASSERT_TRUE(Add(items[0]));
  ASSERT_TRUE(Add(items[2]));
  EXPECT_TRUE(Usable());  // the missing "Min" is supplied by the float type
  EXPECT_EQ(MergedAttribute("Unit"), QVariant("V"));
}

// A permission holds when all objects grant it: true, true, false gives false. Of the arrays the
// common values stay: 1, 2, 3 and 2, 3, 4 share 2 and 3, and the third array contains both. They
// come out as 2, 3 although that array lists 3 first.
TEST_F(MergedProperties, BooleanAndArrayAttributes) {
  const auto items = Items("Voltage");
  items[0]->AddAttributeUnitPrefixAllowed(true);
  items[1]->AddAttributeUnitPrefixAllowed(true);
  items[2]->AddAttributeUnitPrefixAllowed(false);
  items[0]->AddAttributeUserDefinedAllowed(false);
  items[1]->AddAttributeUserDefinedAllowed(false);
  items[2]->AddAttributeUserDefinedAllowed(false);
  items[0]->AddAttributeAllowedSet(QList<double>{1, 2, 3});
  items[1]->AddAttributeAllowedSet(QList<double>{2, 3, 4});
  items[2]->AddAttributeAllowedSet(QList<double>{5, 3, 2, 1});
  AddAll(items);
  EXPECT_EQ(MergedAttribute("UnitPrefixAllowed"), QVariant(false));
  EXPECT_EQ(MergedAttribute("UserDefinedAllowed"), QVariant(false));
  EXPECT_EQ(PropertyAllowedValues(merged.get()), QVariantList({2.0, 3.0}));
}

TEST_F(MergedProperties, AllowedSetMasksAreIntersected) {
  // Mode has the published set property Modes as its allowed set.
  target->modes = 0b111;
  b->modes = 0b110;
  c->modes = 0b011;
  AddAll(Items("Mode"));
  // 111 & 110 & 011 = 010, so ordinal 1 is the one mode left that all three objects allow.
  ComPtr<ISet> allowed = PropertyAllowedSet(merged.get());
  EXPECT_FALSE(allowed->InSet(0));
  EXPECT_TRUE(allowed->InSet(1));
  EXPECT_FALSE(allowed->InSet(2));
}

TEST_F(MergedProperties, ValueIsSharedOrEmpty) {
  const auto items = Items("Voltage");
  target->voltage = 5;
  b->voltage = 5;
  c->voltage = 6;
  ASSERT_TRUE(Add(items[0]));
  ASSERT_TRUE(Add(items[1]));
  EXPECT_EQ(merged->GetValue(), QVariant(5.0));
  QStringList events;
  // Attached after the first two items, so that the log holds just what the third one causes. Its
  // value 6 against 5 empties the merged value, which is one change and one event.
  TKxChangedEventSinkSingle sink(static_cast<IKxProperty*>(merged.get()));
  sink.OnChangedHandler = [&](auto*) { events << "changed"; };
  ASSERT_TRUE(Add(items[2]));
  EXPECT_TRUE(VarIsEmpty(merged->GetValue()));
  // Differing values do not make the merge read-only; the user can still write one value to all
  // objects.
  EXPECT_FALSE(merged->IsReadOnly());
  EXPECT_EQ(events, QStringList({"changed"}));

  // The objects agree again once the third one follows.
  c->voltage = 5;
  // The field was written directly, which notifies nobody. This call reports the change, and the
  // merge then compares its members again.
  c->items->Changed("Voltage");
  EXPECT_EQ(merged->GetValue(), QVariant(5.0));
  EXPECT_EQ(events.size(), 2);
}

// "Samples" is a 32-bit integer and "Voltage" a double, so the kinds differ. "Start" is an action;
// it is registered by hand because Item() would return null for it. Neither refusal may leave a
// trace in the count.
TEST_F(MergedProperties, RefusesOtherKindsAndNonProperties) {
  ASSERT_TRUE(Add(Item(target.get(), "Voltage")));
  EXPECT_FALSE(Add(Item(b.get(), "Samples")));
  b->items->RegisterInterfaceItem(b.get(), "Start", QString(), -1);
  EXPECT_FALSE(merged->Add(b->items->InterfaceItemOf("Start").get()));
  EXPECT_EQ(merged->SubItemCount(), 1);
}

// The merge writes in the order the items were added: target, b, c. A conversion error in b ends
// the loop, so target already has 3 while c keeps its initial 1; nothing is rolled back.
TEST_F(MergedProperties, SettingStopsAtAConversionError) {
  const auto items = Items("Voltage");
  AddAll(items);
  b->failVoltage = 1;
  EXPECT_THROW(merged->SetValue(3.0), EKxInterfaceItem);
  EXPECT_EQ(target->voltage, 3);
  EXPECT_EQ(c->voltage, 1);

  // Other failures are skipped and the rest still get the value.
  b->failVoltage = 2;
  // The runtime_error from b does not reach the caller. b keeps 1 because its setter throws before
  // it assigns.
  merged->SetValue(4.0);
  EXPECT_EQ(target->voltage, 4);
  EXPECT_EQ(b->voltage, 1);
  EXPECT_EQ(c->voltage, 4);
}

TEST_F(MergedProperties, ControlStatesAreWrittenIntoEveryObject) {
  AddAll(Items("Voltage"));
  SetControlStateValue(static_cast<IKxProperty*>(merged.get()), "UserInput", "1.5k");
  for (TPropsTarget* t : {target.get(), b.get(), c.get()}) {
    QVariant v;
    // Read through each target's own item, not through the merge, to show that the state really
    // arrived there.
    ASSERT_TRUE(TryGetControlStateValue(t->items->InterfaceItemOf("Voltage").get(), "UserInput", v));
    EXPECT_EQ(v, QVariant("1.5k"));
  }
}

TEST(MergedAttribute, AddsOnlyTheSameNameAndKind) {
  ComPtr<TKxAttributeMerged> merged(NewObject<TKxAttributeMerged>());
  ComPtr<TKxAttributeVariant> unitA(NewObject<TKxAttributeVariant>("Unit"));
  ComPtr<TKxAttributeVariant> unitB(NewObject<TKxAttributeVariant>("Unit"));
  ComPtr<TKxAttributeVariant> other(NewObject<TKxAttributeVariant>("Units"));
  // Same name and same text as unitA, so its refusal below can only come from the different
  // attribute kind.
  ComPtr<TKxConstantAttributeWideString> text(NewObject<TKxConstantAttributeWideString>("Unit", "V"));
  unitA->SetValue("V");
  unitB->SetValue("A");
  ASSERT_TRUE(merged->Add(unitA.get()));
  EXPECT_EQ(merged->GetValue(), QVariant("V"));
  EXPECT_FALSE(merged->Add(other.get()));
  EXPECT_FALSE(merged->Add(text.get()));
  ASSERT_TRUE(merged->Add(unitB.get()));
  EXPECT_TRUE(VarIsEmpty(merged->GetValue()));  // two different units

  bool hidden = false;
  TObjectRef watch(static_cast<IKxAttribute*>(merged.get()));
  // Hiding tells holders of a reference that the merged attribute has no members left. Removing
  // one of two must not fire it; the remaining unit just becomes the value again.
  watch.OnObjectHiding = [&](TObjectRef*) { hidden = true; };
  merged->Remove(unitB.get());
  EXPECT_EQ(merged->GetValue(), QVariant("V"));
  EXPECT_FALSE(hidden);
  merged->Remove(unitA.get());
  EXPECT_TRUE(hidden);
}

// With one object there is nothing to merge and the object's own list is returned, the same
// instance. Two objects give a new list, in which the property and the action keep their positions
// 0 and 1.
TEST(MergedItemList, OneObjectKeepsItsOwnList) {
  ComPtr<TPropsTarget> a(NewObject<TPropsTarget>());
  ComPtr<TPropsTarget> b(NewObject<TPropsTarget>());
  for (TPropsTarget* t : {a.get(), b.get()}) {
    t->items->RegisterInterfaceItem(t, "Voltage", QString(), 0);
    t->items->RegisterInterfaceItem(t, "Start", QString(), 1);
  }
  ComPtr<IKxInterfaceItemList> own = MergedInterfaceItemListOf({ComPtr<IInterface>(a->OwnUnknown())});
  EXPECT_TRUE(SameObject(own.get(), a->items->OwnUnknown()));

  ComPtr<IKxInterfaceItemList> both =
      MergedInterfaceItemListOf({ComPtr<IInterface>(a->OwnUnknown()), ComPtr<IInterface>(b->OwnUnknown())});
  ASSERT_EQ(both->GetCount(), 2);
  EXPECT_TRUE(QueryAs<IKxProperty>(both->GetInterfaceItem(0).get()));
  EXPECT_TRUE(QueryAs<IKxAction>(both->GetInterfaceItem(1).get()));
  EXPECT_FALSE(SameObject(both.get(), a->items->OwnUnknown()));

  // An item that is neither property nor action is left out.
  ComPtr<TKxInterfaceItemList> mixed(NewObject<TKxInterfaceItemList>());
  ComPtr<TCustomKxInterfaceItem> plain(NewObject<TCustomKxInterfaceItem>(nullptr));
  plain->SetItemName("Plain");
  mixed->Add(static_cast<IKxInterfaceItem*>(plain.get()));
  mixed->Add(a->items->InterfaceItemOf("Voltage").get());
  ComPtr<TKxAllInterfaceItemListMerged> list(NewObject<TKxAllInterfaceItemListMerged>());
  list->Add(mixed.get());
  // Two items went into the mixed list and one comes out, so positions in a merged list need not
  // match those in its source.
  ASSERT_EQ(list->GetCount(), 1);
  EXPECT_EQ(list->GetInterfaceItem(0)->GetItemName(), "Voltage");
}

TEST(MergedItemList, TheSelectionKeepsNoObjectAlive) {
  InitUnitTexts();
  bool destroyedA = false, destroyedB = false;
  ComPtr<TPropsTarget> a(NewObject<TPropsTarget>());
  ComPtr<TPropsTarget> b(NewObject<TPropsTarget>());
  a->destroyed = &destroyedA;
  b->destroyed = &destroyedB;
  for (TPropsTarget* t : {a.get(), b.get()}) {
    t->items->RegisterInterfaceItem(t, "Voltage", QString(), 0);
    auto* voltage = dynamic_cast<TKxPropertyObject*>(t->items->InterfaceItemObjectOf("Voltage"));
    voltage->AddAttributeKxUnit("V");  // merged attributes listen to the objects' attributes
    voltage->AddAttributeFloatMin(0);
    t->items->RegisterInterfaceItem(t, "Start", QString(), 1);
  }
  // The ComPtr arguments are temporaries that end with this statement. From here on, a and b are
  // the owning references this test holds.
  ComPtr<IKxInterfaceItemList> merged =
      MergedInterfaceItemListOf({ComPtr<IInterface>(a->OwnUnknown()), ComPtr<IInterface>(b->OwnUnknown())});
  ASSERT_EQ(merged->GetCount(), 2);
  ComPtr<IKxProperty> voltage = QueryAs<IKxProperty>(merged->GetInterfaceItem(0).get());
  ASSERT_TRUE(voltage);

  // Destruction at this point proves that neither the merged list nor the voltage reference held
  // above owns the object.
  a.reset();  // the owner lets the first object go
  EXPECT_TRUE(destroyedA);
  ASSERT_EQ(merged->GetCount(), 2);
  voltage->SetValue(7.0);  // reaches only the object that is left
  EXPECT_EQ(b->voltage, 7.0);
  EXPECT_EQ(MergedAttributeValue(voltage.get(), "Unit"), QVariant("V"));

  b.reset();
  EXPECT_TRUE(destroyedB);
  // The test still holds a reference to the merged property, yet the list is empty: an item leaves
  // because it hides, not because its last reference goes.
  EXPECT_EQ(merged->GetCount(), 0);  // the merged items hid with their last objects
}

TEST_F(MergedProperties, RemovingAnObjectRecomputesTheValue) {
  const auto items = Items("Voltage");
  target->voltage = 5;
  b->voltage = 6;
  ASSERT_TRUE(Add(items[0]));
  ASSERT_TRUE(Add(items[1]));
  ASSERT_TRUE(VarIsEmpty(merged->GetValue()));
  QStringList events;
  TKxChangedEventSinkSingle sink(static_cast<IKxProperty*>(merged.get()));
  sink.OnChangedHandler = [&](auto*) { events << "changed"; };
  // With 6 gone, the remaining 5 is the shared value again. The step from empty to 5 must give
  // exactly one event.
  merged->Remove(static_cast<IKxInterfaceItem*>(items[1]));
  EXPECT_EQ(merged->GetValue(), QVariant(5.0));
  EXPECT_EQ(events, QStringList({"changed"}));
  // The removed object no longer reaches the merged property.
  b->voltage = 7;
  // If b were still a member, 5 against 7 would empty the merged value.
  b->items->Changed("Voltage");
  EXPECT_EQ(merged->GetValue(), QVariant(5.0));
}

// Names spread both ways: the second list receives "UserInput" from the first, and the first,
// though added earlier, receives "UserInputUnit" from the second.
TEST(MergedAttributeList, EverySubListGetsEveryName) {
  ComPtr<TKxAttributeListWritable> first(NewObject<TKxAttributeListWritable>());
  ComPtr<TKxAttributeListWritable> second(NewObject<TKxAttributeListWritable>());
  SetAttributeValue(first.get(), "UserInput", "1k");
  SetAttributeValue(second.get(), "UserInputUnit", "V");
  ComPtr<TKxAttributeListWritableMerged> merged(NewObject<TKxAttributeListWritableMerged>());
  merged->AddList(first.get());
  merged->AddList(second.get());
  for (TKxAttributeListWritable* list : {first.get(), second.get()}) {
    EXPECT_TRUE(FindAttribute(list, "UserInput"));
    EXPECT_TRUE(FindAttribute(list, "UserInputUnit"));
  }
  // The two objects disagree on the typed text, so the merged value is empty; writing it reaches both.
  ComPtr<IKxAttribute> input = FindAttribute(merged.get(), "UserInput");
  ASSERT_TRUE(input);
  EXPECT_TRUE(VarIsEmpty(input->GetValue()));
  // Writing makes the members agree, so the merged value is no longer empty.
  input->SetValue("2k");
  EXPECT_EQ(FindAttribute(first.get(), "UserInput")->GetValue(), QVariant("2k"));
  EXPECT_EQ(FindAttribute(second.get(), "UserInput")->GetValue(), QVariant("2k"));
  EXPECT_EQ(input->GetValue(), QVariant("2k"));

  // A list taken out gets no attribute of a name merged later; the merged attributes keep the
  // sub-attributes they have.
  merged->RemoveList(second.get());
  // A null list is accepted and changes nothing that the checks below rely on.
  merged->RemoveList(nullptr);
  ComPtr<TKxAttributeListWritable> third(NewObject<TKxAttributeListWritable>());
  SetAttributeValue(third.get(), "Gain", 2.0);
  merged->AddList(third.get());
  EXPECT_TRUE(FindAttribute(first.get(), "Gain"));
  EXPECT_FALSE(FindAttribute(second.get(), "Gain"));
  // The merged attribute was obtained before the removal and still has the second list's attribute
  // as a member, so the write arrives there too.
  input->SetValue("3k");
  EXPECT_EQ(FindAttribute(second.get(), "UserInput")->GetValue(), QVariant("3k"));
}
