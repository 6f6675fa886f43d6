/*
 * Exercises the list in which an object keeps its own items: registration by published name,
 * lookup, categories, change reports and items forwarded from another list. Change reports can be
 * held in nested brackets; the outermost release then fires one event per reported property, in
 * registration order. The fixture's log records those events through one sink per watched
 * property. The last test turns to a container that counts repeated adds and hides its items on
 * Clear when it owns them.
 */
#include "objectmodel/items/item_list_object.h"

#include "objectmodel/items/action_object.h"
#include "objectmodel/items/item_names.h"
#include "objectmodel/items/tests/item_test_objects.h"

#include <gtest/gtest.h>

namespace {

class ItemListObject : public ::testing::Test {
 protected:
  ComPtr<TTestTarget> target = MakeTarget();
  // Declared after target because members are built in declaration order and this one reads
  // target. It is a plain pointer: the target frees the list in its destructor.
  TKxInterfaceItemListObjectForward* items = target->items;
  // Declared last and so destroyed first, which ends the sinks while the watched items still
  // exist.
  TChangeLog log;

  // Registers with category -1, which several items may share, so registration order alone
  // matters. Actions are registered too, but only items that answer as properties get a sink in
  // the log.
  void RegisterAndWatch(const QStringList& names) {
    for (const QString& name : names) {
      items->RegisterInterfaceItem(target.get(), name, QString(), TUICategory(-1));
      ComPtr<IKxInterfaceItem> item = items->InterfaceItemOf(name);
      if (QueryAs<IKxProperty>(item.get())) log.Watch(item.get(), name);
    }
  }
};

}  // namespace

TEST_F(ItemListObject, RegistersPropertiesAndActionsByTheLastNameElement) {
  TKxInterfaceItemObject* first = items->RegisterInterfaceItem(target.get(), "Frequency", "Frequency", 0);
  ASSERT_NE(first, nullptr);
  // A name already in the list gives null and leaves the first item as it was, including its
  // display name.
  EXPECT_EQ(items->RegisterInterfaceItem(target.get(), "Frequency", "again", 0), nullptr);
  EXPECT_EQ(items->Count(), 1);
  EXPECT_EQ(items->InterfaceItemObjectOf("Frequency"), first);

  // Published names are matched without regard to case; the item keeps its full dotted name.
  items->RegisterInterfaceItem(target.get(), "Settings.range", QString(), 1);
  ComPtr<IKxProperty> range = QueryAs<IKxProperty>(items->InterfaceItemOf("Settings.range").get());
  ASSERT_TRUE(range);
  EXPECT_EQ(range->GetItemName(), "Settings.range");
  // 1.0 is the initial value of the target's range field, so the name was matched to the published
  // Range.
  EXPECT_EQ(range->GetValue().toDouble(), 1.0);

  items->RegisterInterfaceItem(target.get(), "Menu.Run.Start", QString(), 2);
  ComPtr<IKxInterfaceItem> start = items->InterfaceItemOf("Menu.Run.Start");
  EXPECT_TRUE(QueryAs<IKxAction>(start.get()));
  EXPECT_FALSE(QueryAs<IKxProperty>(start.get()));

  // Lookups compare exactly.
  EXPECT_FALSE(items->InterfaceItemOf("frequency"));
  // Index 1, because the refused second Frequency took no place.
  EXPECT_EQ(IndexOfInterfaceItem(items, "Settings.range"), 1);
}

TEST_F(ItemListObject, UnpublishedNamesAndMissingTargetsRaiseAndAddNothing) {
  try {
    // Only the last element, ShowHelp, is searched for and named in the message. FAIL returns from
    // the test, so a missing exception also skips the checks after it.
    items->RegisterInterfaceItem(target.get(), "Group.ShowHelp", QString(), 0);
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "TKxActionObject: Routine ShowHelp not found in target object TTestTarget.");
  }
  try {
    items->RegisterInterfaceItem(nullptr, "Frequency", QString(), 0);
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "TKxActionObject: TargetObject must be set.");
  }
  // Neither failure may leave a half-made item behind in the list.
  EXPECT_EQ(items->Count(), 0);
}

TEST_F(ItemListObject, KeepsCategoriesOfZeroOrMoreUnique) {
  struct Case {
    QList<TUICategory> requested;
    QList<TUICategory> expected;
  };
  // A category of zero or more that is taken gives way to the next lower free one. For {5, 4, 5}
  // the third item finds 5 and 4 taken and gets 3. A second 0 moves down to -1, and negative
  // categories may repeat, as {-1, -1} shows.
  const Case cases[] = {
      {{100, 100, 100}, {100, 99, 98}},
      {{-1, -1}, {-1, -1}},
      {{5, 4, 5}, {5, 4, 3}},
      {{0, 0}, {0, -1}},
  };
  // One name per requested category, so a case can ask for at most three.
  const QStringList names = {"Frequency", "Level", "Small"};
  for (const Case& c : cases) {
    // Without this the names of the case before would be refused as duplicates and its categories
    // would still count as taken.
    items->Clear();
    for (int i = 0; i < c.requested.size(); ++i)
      items->RegisterInterfaceItem(target.get(), names[i], QString(), c.requested[i]);
    QList<TUICategory> got;
    for (int32_t i = 0; i < items->Count(); ++i) got << items->GetInterfaceItem(i)->GetCategory();
    EXPECT_EQ(got, c.expected) << c.requested.size();
  }
}

TEST_F(ItemListObject, HeldChangesComeOncePerPropertyInRegistrationOrder) {
  RegisterAndWatch({"Frequency", "Level"});
  items->HoldChanges();
  items->Changed("Level");
  items->Changed("Frequency");
  // The second report of Level inside the bracket adds no second event. Reported were Level,
  // Frequency, Level; fired are Frequency, Level, the order in which they were registered.
  items->Changed("Level");
  EXPECT_TRUE(log.events.isEmpty());
  items->ReleaseChanges();
  EXPECT_EQ(log.events, QStringList({"Frequency", "Level"}));

  // Outside a bracket each report fires at once.
  log.events.clear();
  items->Changed("Level");
  items->Changed("Level");
  EXPECT_EQ(log.events, QStringList({"Level", "Level"}));
}

TEST_F(ItemListObject, NestedHoldsFireOnlyAtTheOutermostRelease) {
  RegisterAndWatch({"Frequency", "Level"});
  items->HoldChanges();
  items->HoldChanges();
  items->Changed("Frequency");
  // Closes the inner bracket only, so the report of Frequency keeps waiting.
  items->ReleaseChanges();
  EXPECT_TRUE(log.events.isEmpty());
  // Joins the report made in the inner bracket: two reports before the outermost release still
  // make one event.
  items->Changed("Frequency");
  items->ReleaseChanges();
  EXPECT_EQ(log.events, QStringList({"Frequency"}));

  // A bracket without a report fires nothing.
  items->HoldChanges();
  items->ReleaseChanges();
  EXPECT_EQ(log.events.size(), 1);
}

TEST_F(ItemListObject, AReleaseWithoutAHoldIsIgnored) {
  RegisterAndWatch({"Frequency"});
  // If this release were counted as -1, the next hold would only bring the count back to zero and
  // the change after it would fire at once.
  items->ReleaseChanges();
  items->Changed("Frequency");
  EXPECT_EQ(log.events, QStringList({"Frequency"}));
  // Brackets after it still hold and release as before.
  items->HoldChanges();
  items->Changed("Frequency");
  EXPECT_EQ(log.events.size(), 1);
  items->ReleaseChanges();
  EXPECT_EQ(log.events, QStringList({"Frequency", "Frequency"}));
}

TEST_F(ItemListObject, UnknownNamesAndActionsAreIgnored) {
  RegisterAndWatch({"Frequency", "Start"});
  items->Changed("Nothing");
  items->Changed("Start");
  // The same names again inside a bracket: an ignored report must not leave anything behind for
  // the release to fire.
  items->HoldChanges();
  items->Changed("Nothing");
  items->Changed("Start");
  items->ReleaseChanges();
  EXPECT_TRUE(log.events.isEmpty());
  items->UnRegisterInterfaceItem("Nothing");
  // The unknown name stands first on purpose of the check: it must not stop the call before
  // Frequency gets its new state.
  items->SetEnabled(QStringList{"Nothing", "Frequency"}, false);
  items->SetVisible(QStringList{"Nothing", "Frequency"}, false);
  items->SetAdvanced(QStringList{"Nothing", "Frequency"}, true);
  ComPtr<IKxInterfaceItem> frequency = items->InterfaceItemOf("Frequency");
  EXPECT_FALSE(frequency->GetEnabled());
  EXPECT_FALSE(frequency->GetVisible());
  EXPECT_TRUE(frequency->GetAdvanced());
  EXPECT_EQ(items->Count(), 2);
}

TEST_F(ItemListObject, APropertyRegisteredInsideABracketFiresAgainAfterIt) {
  RegisterAndWatch({"Frequency"});
  items->HoldChanges();
  // Level joins while the bracket is already open. It has to be released along with the older
  // items; a hold that stayed on it would keep back the report made after the bracket.
  RegisterAndWatch({"Level"});
  items->Changed("Level");
  items->ReleaseChanges();
  EXPECT_EQ(log.events, QStringList({"Level"}));
  items->Changed("Level");
  items->Changed("Frequency");
  EXPECT_EQ(log.events, QStringList({"Level", "Level", "Frequency"}));
}

TEST_F(ItemListObject, AttributeChangesAreNotHeld) {
  items->RegisterInterfaceItem(target.get(), "Range", QString(), 0);
  TChangeLog attributeLog;
  ComPtr<IKxAttributeList> attributes = QueryAs<IKxAttributeList>(items->InterfaceItemOf("Range").get());
  ComPtr<IKxAttribute> rangeMin;
  // The attribute is searched by name, so the test does not depend on its place in the list.
  for (int32_t i = 0; i < attributes->GetCount(); ++i)
    if (attributes->GetAttribute(i)->GetItemName() == "RangeMin") rangeMin = attributes->GetAttribute(i);
  ASSERT_TRUE(rangeMin);
  attributeLog.Watch(rangeMin.get(), "RangeMin");
  items->HoldChanges();
  items->AttributeChanged("Range", "Min");  // found as the companion RangeMin
  // Checked before the release: the attribute's event has already fired although the list is
  // holding changes.
  EXPECT_EQ(attributeLog.events, QStringList({"RangeMin"}));
  items->ReleaseChanges();
  // The release must not fire the attribute a second time.
  EXPECT_EQ(attributeLog.events.size(), 1);
}

TEST_F(ItemListObject, InterfaceItemsOfFollowsTheNames) {
  RegisterAndWatch({"Frequency", "Level"});
  // The result follows the requested names, not the list: Level comes first and appears twice, and
  // Nothing is left out, so four names give three items.
  ComPtr<IKxInterfaceItemList> list = items->InterfaceItemsOf({"Level", "Nothing", "Frequency", "Level"});
  EXPECT_EQ(NamesOf(list.get()), QStringList({"Level", "Frequency", "Level"}));
  EXPECT_EQ(items->InterfaceItemsOf({})->GetCount(), 0);
}

TEST_F(ItemListObject, IndexErrorsRaise) {
  // The list is still empty, so index 0 is already out of range.
  EXPECT_THROW(items->GetInterfaceItem(0), EListError);
  EXPECT_THROW(items->GetInterfaceItemObject(-1), EListError);
}

TEST_F(ItemListObject, NewItemHandlerSeesEveryRegistration) {
  QStringList seen;
  // The handler can read the item's name, so it runs after the name is set. It is called for
  // actions as well as for properties.
  items->OnNewItem = [&](TKxInterfaceItemListObject*, TKxInterfaceItemObject* item) { seen << item->ItemName(); };
  RegisterAndWatch({"Frequency", "Start"});
  EXPECT_EQ(seen, QStringList({"Frequency", "Start"}));
}

TEST_F(ItemListObject, ForwardedItemsFollowTheOwnItemsAndNothingElse) {
  ComPtr<TTestTarget> other = MakeTarget();
  for (const char* name : {"Frequency", "Level", "Small"})
    items->RegisterInterfaceItem(target.get(), name, QString(), -1);
  for (const char* name : {"Count", "Steps"}) other->items->RegisterInterfaceItem(other.get(), name, QString(), -1);
  items->RegisterForwardInterfaceItems(other->items);
  EXPECT_EQ(items->GetCount(), 5);
  // The own items take the indexes 0 to 2, so 3 is the first forwarded one.
  EXPECT_EQ(items->GetInterfaceItem(3)->GetItemName(), "Count");
  // Lookup by name through the list itself covers own items only, even though Count can be reached
  // by index.
  EXPECT_FALSE(items->InterfaceItemOf("Count"));
  EXPECT_EQ(NamesOf(items), QStringList({"Frequency", "Level", "Small", "Count", "Steps"}));

  // An item that goes away leaves the forwarded ones by itself.
  other->items->UnRegisterInterfaceItem("Count");
  EXPECT_EQ(NamesOf(items), QStringList({"Frequency", "Level", "Small", "Steps"}));
  // A null list is ignored: the three own items and Steps remain.
  items->UnRegisterForwardInterfaceItems(nullptr);
  EXPECT_EQ(items->GetCount(), 4);
  items->UnRegisterForwardInterfaceItems(other->items);
  EXPECT_EQ(items->GetCount(), 3);
}

TEST(ItemContainer, CountsRepeatedAddsAndHidesOwnedItemsOnClear) {
  ComPtr<TTestTarget> target = MakeTarget();
  target->items->RegisterInterfaceItem(target.get(), "Frequency", QString(), -1);
  target->items->RegisterInterfaceItem(target.get(), "Level", QString(), -1);
  ComPtr<IKxInterfaceItem> frequency = target->items->InterfaceItemOf("Frequency");
  ComPtr<IKxInterfaceItem> level = target->items->InterfaceItemOf("Level");

  ComPtr<TKxInterfaceItemContainer> container(NewObject<TKxInterfaceItemContainer>(nullptr));
  // Adds are counted: two adds and one remove leave frequency in the container, while level below
  // is gone after one add and one remove.
  container->Add(frequency.get());
  container->Add(frequency.get());
  container->Remove(frequency.get());
  EXPECT_EQ(container->Count(), 1);
  container->Add(level.get());
  container->Remove(level.get());
  EXPECT_EQ(container->Count(), 1);

  // Hiding an item tells its holders to let go: a merged view of it drops it too.
  QStringList hidden;
  TObjectReferences watcher;
  watcher.OnObjectHiding = [&](TObjectReferences*, IInterface* o) {
    // The item can still be asked for its name while it reports its hiding.
    hidden << QueryAs<IKxInterfaceItem>(o)->GetItemName();
  };
  watcher.Add(frequency.get());
  container->Add(level.get());
  watcher.Add(level.get());
  // Owning is what makes Clear hide the items it holds, and the watcher hears of each once.
  container->SetOwnsItems(true);
  container->Clear();
  EXPECT_EQ(container->Count(), 0);
  EXPECT_EQ(hidden, QStringList({"Frequency", "Level"}));
}
