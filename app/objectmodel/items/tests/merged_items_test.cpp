/*
 * Exercises merged items, which present the same-named items of several objects as one, and the
 * merged list, which keeps the names common to the lists added to it. A merged item listens to its
 * sub-items: it is enabled and visible only while they all are, and it hides when the last one
 * leaves. The list gets its merged items from a method that a subclass has to supply.
 */
#include "objectmodel/items/merged_items.h"

#include "objectmodel/items/action_object.h"
#include "objectmodel/items/item_exceptions.h"
#include "objectmodel/items/tests/item_test_objects.h"

#include <gtest/gtest.h>

namespace {

// Merges every item into a plain merged item.
class TTestListMerged : public TKxInterfaceItemListMerged {
 protected:
  // The new item is returned empty whatever item is passed in; the list adds the sub-items itself.
  TCustomKxInterfaceItemMerged* CreateMergedItemOf(IKxInterfaceItem*) override {
    return NewObject<TKxInterfaceItemMerged>();
  }
};

class MergedItem : public ::testing::Test {
 protected:
  // Two targets are needed because one list refuses a second item of the same name.
  ComPtr<TTestTarget> a = MakeTarget();
  ComPtr<TTestTarget> b = MakeTarget();
  ComPtr<TKxInterfaceItemMerged> merged{NewObject<TKxInterfaceItemMerged>()};

  static TKxInterfaceItemObject* Item(TTestTarget* t, const QString& name) {
    t->items->RegisterInterfaceItem(t, name, QString(), -1);
    return t->items->InterfaceItemObjectOf(name);
  }
  bool Add(TKxInterfaceItemObject* item) { return merged->Add(static_cast<IKxInterfaceItem*>(item)); }
};

}  // namespace

TEST_F(MergedItem, FollowsTheEnabledStatesOfItsSubItems) {
  TKxInterfaceItemObject* itemA = Item(a.get(), "Frequency");
  TKxInterfaceItemObject* itemB = Item(b.get(), "Frequency");
  // Disabled before it is added, so the merged item has to take in the state on Add and cannot
  // rely on an event.
  itemB->SetEnabled(false);
  ASSERT_TRUE(Add(itemA));
  ASSERT_TRUE(Add(itemB));
  EXPECT_FALSE(merged->GetEnabled());
  itemB->SetEnabled(true);
  EXPECT_TRUE(merged->GetEnabled());
  // Now the other sub-item is the disabled one: the result must not depend on the order of adding.
  itemA->SetEnabled(false);
  EXPECT_FALSE(merged->GetEnabled());
  // A sub-item that becomes enabled enables the merged item only when all the others are enabled.
  itemB->SetEnabled(false);
  itemB->SetEnabled(true);
  EXPECT_FALSE(merged->GetEnabled());
  itemA->SetEnabled(true);
  EXPECT_TRUE(merged->GetEnabled());

  itemA->SetVisible(false);
  EXPECT_FALSE(merged->GetVisible());
  itemA->SetVisible(true);
  EXPECT_TRUE(merged->GetVisible());
}

TEST_F(MergedItem, RemovingADisabledSubItemEnablesTheRest) {
  TKxInterfaceItemObject* itemA = Item(a.get(), "Frequency");
  TKxInterfaceItemObject* itemB = Item(b.get(), "Frequency");
  itemA->SetEnabled(false);
  Add(itemA);
  Add(itemB);
  EXPECT_FALSE(merged->GetEnabled());
  // No event comes from itemB here, so the removal itself has to work out the state again from
  // what is left.
  merged->Remove(static_cast<IKxInterfaceItem*>(itemA));
  EXPECT_TRUE(merged->GetEnabled());
  EXPECT_EQ(merged->SubItemCount(), 1);
  // No longer listening to the removed item.
  itemA->SetEnabled(true);
  itemB->SetEnabled(false);
  itemA->SetEnabled(false);
  EXPECT_FALSE(merged->GetEnabled());
  itemB->SetEnabled(true);
  // itemA was disabled last and still is. Were it still heard, the merged item could not be
  // enabled now.
  EXPECT_TRUE(merged->GetEnabled());
}

TEST_F(MergedItem, AcceptsOnlySameNamedGroupableItemsOnce) {
  TKxInterfaceItemObject* itemA = Item(a.get(), "Frequency");
  EXPECT_TRUE(Add(itemA));
  // Adding the same item again succeeds but does not add a second sub-item.
  EXPECT_TRUE(Add(itemA));
  EXPECT_EQ(merged->SubItemCount(), 1);
  // Refused for its name: the first sub-item set it to Frequency.
  EXPECT_FALSE(Add(Item(b.get(), "Level")));
  TKxInterfaceItemObject* itemB = Item(b.get(), "Frequency");
  // Set before Add, since it decides whether the item is accepted; the name alone would fit.
  itemB->SetGroupable(false);
  EXPECT_FALSE(Add(itemB));
  EXPECT_EQ(merged->SubItemCount(), 1);
  EXPECT_EQ(merged->GetItemName(), "Frequency");
}

TEST_F(MergedItem, HidesWhenItsLastSubItemLeaves) {
  Add(Item(a.get(), "Frequency"));
  Add(Item(b.get(), "Frequency"));
  QStringList hidden;
  TObjectReferences watcher;
  watcher.OnObjectHiding = [&](auto*, IInterface*) { hidden << "merged"; };
  watcher.Add(merged->OwnUnknown());
  a->items->UnRegisterInterfaceItem("Frequency");  // the object drops its item
  EXPECT_EQ(merged->SubItemCount(), 1);
  EXPECT_TRUE(hidden.isEmpty());
  // The last sub-item goes, and only now does the merged item report its own hiding.
  b->items->UnRegisterInterfaceItem("Frequency");
  EXPECT_EQ(merged->SubItemCount(), 0);
  EXPECT_EQ(hidden, QStringList({"merged"}));
}

TEST_F(MergedItem, ClearHidesAndResets) {
  Add(Item(a.get(), "Frequency"));
  int hides = 0;
  TObjectReferences watcher;
  watcher.OnObjectHiding = [&](auto*, IInterface*) { ++hides; };
  watcher.Add(merged->OwnUnknown());
  merged->Clear();
  EXPECT_EQ(hides, 1);
  // Without sub-items the merged item is disabled but visible, and its name is empty again.
  EXPECT_FALSE(merged->GetEnabled());
  EXPECT_TRUE(merged->GetVisible());
  EXPECT_EQ(merged->GetItemName(), "");
}

TEST(MergedList, IntersectsTheListsOfAllObjects) {
  ComPtr<TTestTarget> a = MakeTarget();
  ComPtr<TTestTarget> b = MakeTarget();
  ComPtr<TTestTarget> empty = MakeTarget();
  for (const char* n : {"Frequency", "Level", "Small"}) a->items->RegisterInterfaceItem(a.get(), n, QString(), -1);
  for (const char* n : {"Level", "Small", "Count"}) b->items->RegisterInterfaceItem(b.get(), n, QString(), -1);
  ComPtr<TTestListMerged> merged(NewObject<TTestListMerged>());
  merged->Add(empty->items);  // a first list without items: the next one counts as the first
  merged->Add(a->items);
  EXPECT_EQ(NamesOf(merged.get()), QStringList({"Frequency", "Level", "Small"}));
  merged->Add(b->items);
  // {Frequency, Level, Small} and {Level, Small, Count} have Level and Small in common; Count is
  // not added, because the first filled list sets the choice.
  EXPECT_EQ(NamesOf(merged.get()), QStringList({"Level", "Small"}));

  b->items->SetGroupable("Small", false);
  // The same list is added again. Level is already merged and stays, while Small is no longer
  // groupable and drops out.
  merged->Add(b->items);
  EXPECT_EQ(NamesOf(merged.get()), QStringList({"Level"}));

  // An object that drops its item takes the merged item with it once no sub-item is left.
  ComPtr<IKxInterfaceItem> level = merged->GetInterfaceItem(0);
  a->items->UnRegisterInterfaceItem("Level");
  b->items->UnRegisterInterfaceItem("Level");
  EXPECT_EQ(merged->GetCount(), 0);
}

TEST(MergedList, TheBaseClassCannotMakeMergedItems) {
  ComPtr<TTestTarget> a = MakeTarget();
  a->items->RegisterInterfaceItem(a.get(), "Frequency", QString(), -1);
  ComPtr<TKxInterfaceItemListMerged> merged(NewObject<TKxInterfaceItemListMerged>());
  // Frequency gives the list something to merge, which leads to the method the base class does not
  // supply.
  EXPECT_THROW(merged->Add(a->items), EAbstractError);
}
