/*
 * Exercises forwarders, which stand in for a contained item under a prefixed name. Queries and new
 * values pass through to the contained item, and its events come back with the forwarder as their
 * sender. The later tests follow lifetimes: target holds the contained item, outer is the
 * controller whose list takes the forwarder, and unregistering the contained item ends the
 * forwarder and its list entry. Event sinks are connected before events are raised and
 * disconnected before the forwarder is released.
 */
#include "objectmodel/items/item_forwarders.h"

#include "core/objects/object_references.h"
#include "objectmodel/items/property_object.h"
#include "objectmodel/items/tests/item_test_objects.h"

#include <gtest/gtest.h>

namespace {

// Records the events a forwarder raises, with their senders.
struct TForwardedEvents {
  TKxChangedEventSinkMulti changed;
  TKxInterfaceItemEventsSinkMulti states;
  QList<IInterface*> changedSenders;
  QList<std::pair<IInterface*, bool>> enabled, visible;
  // The handlers capture this, so a recorder has to stay where it was built; a copy's handlers
  // would still write into the first one. They are set before Connect, so no event can arrive
  // without a handler.
  explicit TForwardedEvents(IInterface* forwarder) {
    changed.OnChangedHandler = [this](auto*, IInterface* o) { changedSenders << o; };
    states.OnInterfaceItemEnabledChanged = [this](auto*, IInterface* o, bool b) { enabled.append({o, b}); };
    states.OnInterfaceItemVisibleChanged = [this](auto*, IInterface* o, bool b) { visible.append({o, b}); };
    changed.Connect(forwarder);
    states.Connect(forwarder);
  }
};

class ItemForwarder : public ::testing::Test {
 protected:
  ComPtr<TTestTarget> target = MakeTarget();

  // Looks the item up by name instead of using the result of the registration. A second call with
  // the same name therefore finds the item registered before. An action such as Start gives null,
  // since the cast fails.
  TKxPropertyObject* Property(const QString& name) {
    target->items->RegisterInterfaceItem(target.get(), name, QString(), -1);
    return dynamic_cast<TKxPropertyObject*>(target->items->InterfaceItemObjectOf(name));
  }
  // Senders are compared by their IInterface pointer, which is one and the same for an object
  // whichever interface it was reached by. The counted pointer ends inside this call, so the
  // caller must keep the object alive.
  static IInterface* Identity(IInterface* obj) { return QueryAs<IInterface>(obj).get(); }
};

TEST_F(ItemForwarder, PassesQueriesToTheContainedProperty) {
  TKxPropertyObject* frequency = Property("Frequency");
  frequency->SetItemDisplayName("Sample rate");
  ComPtr<IKxProperty> forwarder = CreatePropertyForwarder(frequency, nullptr, "Ch1.");
  ASSERT_TRUE(forwarder);
  EXPECT_EQ(forwarder->GetItemName(), "Ch1.Frequency");
  EXPECT_EQ(forwarder->GetItemDisplayName(), "Sample rate");
  EXPECT_EQ(forwarder->GetValue().toDouble(), 1000);
  // The value travels through the forwarder and the property's setter into the target's field,
  // which the next line reads directly.
  forwarder->SetValue(250.0);
  EXPECT_EQ(target->frequency, 250);
  EXPECT_EQ(forwarder->GetKind(), frequency->GetKind());
  EXPECT_EQ(forwarder->IsReadOnly(), frequency->IsReadOnly());
  // Equal pointers show that the forwarder hands out the contained property's own attribute list,
  // not a list of its own.
  EXPECT_EQ(QueryAs<IKxAttributeList>(forwarder.get()).get(), QueryAs<IKxAttributeList>(frequency->OwnUnknown()).get());
  EXPECT_EQ(CreatePropertyForwarder(Property("Level"), nullptr, "")->GetItemName(), "Level");
  // No contained object, or one that is not an item, such as the target itself, gives a null
  // forwarder and no exception.
  EXPECT_FALSE(CreatePropertyForwarder(nullptr, nullptr, "x"));
  EXPECT_FALSE(CreateItemForwarder(target->OwnUnknown(), nullptr, "x"));
}

TEST_F(ItemForwarder, RaisesTheContainedEventsAsItsOwn) {
  TKxPropertyObject* frequency = Property("Frequency");
  ComPtr<IKxProperty> forwarder = CreatePropertyForwarder(frequency, nullptr, "Ch1.");
  IInterface* self = Identity(forwarder.get());
  TForwardedEvents events(forwarder.get());
  frequency->Changed();
  // An event passed on unchanged would carry the identity of frequency here, not that of the
  // forwarder.
  EXPECT_EQ(events.changedSenders, QList<IInterface*>{self});
  frequency->SetEnabled(false);
  ASSERT_EQ(events.enabled.size(), 1);
  EXPECT_EQ(events.enabled[0], std::make_pair(self, false));
  EXPECT_FALSE(forwarder->GetEnabled());
  frequency->SetVisible(false);
  ASSERT_EQ(events.visible.size(), 1);
  EXPECT_EQ(events.visible[0], std::make_pair(self, false));
  events.changed.DisconnectAll();
  events.states.DisconnectAll();
}

TEST_F(ItemForwarder, ANewItemTakesEveryConnection) {
  TKxPropertyObject* frequency = Property("Frequency");
  TKxPropertyObject* level = Property("Level");
  ComPtr<IKxProperty> forwarder = CreatePropertyForwarder(frequency, nullptr, "");
  // SetContainedPublishedItem is called on the class, so the interface pointer has to be cast back
  // first.
  auto* object = dynamic_cast<TKxPropertyForwarder*>(forwarder.get());
  ASSERT_TRUE(object);
  TForwardedEvents events(forwarder.get());
  // The sinks are already connected at this point: the swap has to move their connections from
  // frequency to level.
  object->SetContainedPublishedItem(level);
  frequency->Changed();
  frequency->SetEnabled(false);
  EXPECT_TRUE(events.changedSenders.isEmpty());
  EXPECT_TRUE(events.enabled.isEmpty());
  level->Changed();
  level->SetVisible(false);
  EXPECT_EQ(events.changedSenders.size(), 1);
  EXPECT_EQ(events.visible.size(), 1);
  // The old item going away leaves the forwarder alone; the new one takes it along.
  bool gone = false;
  // The watch reports the hiding but does not keep the forwarder alive, or releasing the last
  // pointer below could not end it.
  TObjectRef watch(object->OwnUnknown());
  watch.OnObjectHiding = [&](TObjectRef*) { gone = true; };
  target->items->UnRegisterInterfaceItem("Frequency");
  EXPECT_FALSE(gone);
  EXPECT_EQ(forwarder->GetItemName(), "Level");
  events.changed.DisconnectAll();
  events.states.DisconnectAll();
  forwarder = nullptr;  // the forwarder without controller lives on its own count
  EXPECT_TRUE(gone);
}

TEST_F(ItemForwarder, GoesAwayWithItsItemAndLeavesItsList) {
  ComPtr<TTestTarget> outer = MakeTarget();
  ComPtr<IKxInterfaceItem> forwarder =
      CreateItemForwarder(Property("Frequency")->OwnUnknown(), outer->OwnUnknown(), "Ch2.");
  ASSERT_TRUE(forwarder);
  outer->items->RegisterForwardInterfaceItem(forwarder.get());
  ASSERT_EQ(outer->items->GetCount(), 1);
  EXPECT_EQ(outer->items->GetInterfaceItem(0)->GetItemName(), "Ch2.Frequency");
  bool gone = false;
  TObjectRef watch(forwarder.get());
  watch.OnObjectHiding = [&](TObjectRef*) { gone = true; };
  forwarder = nullptr;  // counted by its controller: the item decides its life
  EXPECT_FALSE(gone);
  target->items->UnRegisterInterfaceItem("Frequency");
  EXPECT_TRUE(gone);
  EXPECT_EQ(outer->items->GetCount(), 0);
}

TEST_F(ItemForwarder, AForwardedActionIsListedAndGoesWithItsAction) {
  ComPtr<TTestTarget> outer = MakeTarget();
  target->items->RegisterInterfaceItem(target.get(), "Start", QString(), -1);
  TKxInterfaceItemObject* start = target->items->InterfaceItemObjectOf("Start");
  ComPtr<IKxInterfaceItem> forwarder = CreateItemForwarder(start->OwnUnknown(), outer->OwnUnknown(), "Ch1.");
  ASSERT_TRUE(forwarder);
  EXPECT_EQ(forwarder->GetItemName(), "Ch1.Start");
  ComPtr<IKxAction> action = QueryAs<IKxAction>(forwarder.get());
  ASSERT_TRUE(action);
  action->Execute();
  EXPECT_EQ(target->starts, 1);
  // The local pointers are given up before the action is unregistered, so they play no part in
  // what ends the forwarder.
  action = nullptr;
  outer->items->RegisterForwardInterfaceItem(forwarder.get());
  forwarder = nullptr;
  ASSERT_EQ(outer->items->GetCount(), 1);
  target->items->UnRegisterInterfaceItem("Start");
  EXPECT_EQ(outer->items->GetCount(), 0);
}

}  // namespace
