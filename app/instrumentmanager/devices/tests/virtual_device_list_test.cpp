// SPDX-License-Identifier: GPL-3.0-or-later
// The virtual list: a combined instrument and its members as one entry, splitting when the
// combined entry goes, member locations, opening all members, and plain instruments that join
// the entry of the combined instrument containing them.

#include "instrumentmanager/devices/virtual_device_list.h"

#include "binding/device_list_searcher.h"
#include "binding/libkorvex_routines.h"
#include "instrumentmanager/devices/tests/device_list_fakes.h"

#include <gtest/gtest.h>

#include <QMap>

#include <string>
#include <vector>

namespace {

constexpr uint32_t kCombinedNumber = 900;

// Feeds fake items into a parent list and watches the virtual list built on it. The contained
// numbers come from a map instead of a device or the hardware library, and additions and removals
// are recorded as texts so that their order can be compared.
class VirtualDeviceListTest : public ::testing::Test {
 protected:
  VirtualDeviceListTest() {
    contained[kCombinedNumber] = {11, 12};
    list.OnItemAdded.Add(this, &VirtualDeviceListTest::Added);
    list.OnItemRemoved.Add(this, &VirtualDeviceListTest::Removed);
  }
  // The handlers must go here: events is declared after list and so is destroyed before it, and
  // the list's own destructor still clears its items.
  ~VirtualDeviceListTest() override {
    list.OnItemAdded.Remove(this, &VirtualDeviceListTest::Added);
    list.OnItemRemoved.Remove(this, &VirtualDeviceListTest::Removed);
  }
  void Added(TCustomDeviceList*, TCustomDeviceListItem* item) { events.push_back("added " + item->Name.toStdString()); }
  void Removed(TCustomDeviceList*, TCustomDeviceListItem* item) {
    events.push_back("removed " + item->Name.toStdString());
  }

  TFakeDeviceListItem* AddScope(const char* name, uint32_t number,
                                ComPtr<IDeviceLocation> location = DeviceLocationLocal()) {
    return parent.Add(new TFakeDeviceListItem(name, number, 1, std::move(location)));
  }
  TFakeDeviceListItem* AddCombined() {
    auto* item = new TFakeDeviceListItem("Combi", kCombinedNumber, TVirtualDeviceList::kCombinedProductID,
                                         DeviceLocationLocal());
    // Differs from the scope kind of the other fakes, so that merged kinds can be told from copied
    // ones.
    item->Kinds = DeviceKindBit(dkGenerator);
    return parent.Add(item);
  }
  int32_t Count() { return list.Items().Count(); }

  // Declared before the list, whose lookup reads it at each call. A test may therefore change the
  // contents after the list is built.
  QMap<uint32_t, QList<uint32_t>> contained;
  TFakeDeviceList parent;
  TVirtualDeviceList list{&parent, [this](TCustomDeviceListItem* item) { return contained.value(item->Number); }};
  std::vector<std::string> events;
};

// The combined entry starts with its own item and then takes A and B in the order of the contained
// numbers, hence combi, a, b. Their separate entries leave the list before the combined one is
// added, which gives the order of events.
TEST_F(VirtualDeviceListTest, TwoInstrumentsAndTheirCombinedInstrumentAreOneEntry) {
  TFakeDeviceListItem* a = AddScope("A", 11);
  TFakeDeviceListItem* b = AddScope("B", 12);
  b->Kinds = DeviceKindBit(dkScope);
  TFakeDeviceListItem* combi = AddCombined();
  ASSERT_EQ(Count(), 1);
  TVirtualDeviceListItem* item = list.VirtualItem(0);
  EXPECT_EQ(item->ID, TVirtualDeviceList::kCombinedProductID);
  EXPECT_EQ(item->Name, "Combi");
  EXPECT_EQ(item->Number, kCombinedNumber);
  EXPECT_EQ(item->Kinds, DeviceKindBit(dkScope) | DeviceKindBit(dkGenerator));
  EXPECT_EQ(item->Items(), (std::vector<TCustomDeviceListItem*>{combi, a, b}));
  EXPECT_EQ(events, (std::vector<std::string>{"added A", "added B", "removed A", "removed B", "added Combi"}));
}

// Without its combined member the entry is dissolved, and A and B are added anew as entries of
// their own. Removing A then empties its entry, which goes with it.
TEST_F(VirtualDeviceListTest, RemovingTheCombinedEntrySplitsTheEntryAndTheLastMemberTakesItAway) {
  TFakeDeviceListItem* a = AddScope("A", 11);
  AddScope("B", 12);
  TFakeDeviceListItem* combi = AddCombined();
  events.clear();
  parent.Items().Remove(combi);
  ASSERT_EQ(Count(), 2);
  EXPECT_EQ(list.VirtualItem(0)->Name, "A");
  EXPECT_EQ(list.VirtualItem(1)->Name, "B");
  EXPECT_EQ(list.VirtualItem(0)->Items().size(), 1u);
  // The entry leaves after the combined member, so it bears the name of its first member then.
  EXPECT_EQ(events, (std::vector<std::string>{"removed A", "added A", "added B"}));
  parent.Items().Remove(a);
  ASSERT_EQ(Count(), 1);
  EXPECT_EQ(list.FindByNumber(11), nullptr);
  EXPECT_EQ(list.FindByNumber(12)->Name, "B");
}

// Number and location must both match for plain instruments to share an entry: the two at "lab"
// do, the one at "other" stands apart.
TEST_F(VirtualDeviceListTest, OneInstrumentAtOneLocationIsOneEntryAndMixedLocationsLeaveNone) {
  const ComPtr<IDeviceLocation> server = FakeNetworkLocation("lab");
  AddScope("A", 11, server);
  AddScope("A", 11, server);
  AddScope("A", 11, FakeNetworkLocation("other"));
  ASSERT_EQ(Count(), 2);
  EXPECT_EQ(list.VirtualItem(0)->Items().size(), 2u);
  EXPECT_TRUE(SameObject(list.VirtualItem(0)->Location.get(), server.get()));

  AddScope("B", 12, server);
  // Combi is local while the members it takes are at "lab", and one difference is enough to leave
  // the entry without a location.
  AddCombined();
  TVirtualDeviceListItem* combined = list.FindByNumber(kCombinedNumber);
  ASSERT_NE(combined, nullptr);
  EXPECT_EQ(combined->Location, nullptr);
}

TEST_F(VirtualDeviceListTest, OpenOpensEveryMemberAndOneThatJoinsLaterButNoFailedOneAgain) {
  TFakeDeviceListItem* a = AddScope("A", 11);
  TFakeDeviceListItem* b = AddScope("B", 12);
  // The member's open attempt fails, which must not keep the others from opening.
  b->FailOpen = true;
  AddCombined();
  TVirtualDeviceListItem* item = list.VirtualItem(0);
  int32_t opened = 0;
  struct Counter {
    int32_t* count;
    void Opened(TCustomDeviceList*, TCustomDeviceListItem*) { ++*count; }
  } counter{&opened};
  list.OnDeviceOpened.Add(&counter, &Counter::Opened);
  item->Open();
  EXPECT_TRUE(a->IsOpen());
  EXPECT_FALSE(b->IsOpen());
  EXPECT_TRUE(item->IsOpen());
  EXPECT_EQ(opened, 2);  // the combined entry and A

  // Coming back as available starts no second try, even though opening would succeed now.
  b->FailOpen = false;
  b->SetAvailable(false);
  b->SetAvailable(true);
  EXPECT_FALSE(b->IsOpen());

  // 13 is not yet a contained number, so C gets its own entry. The numbers are consulted when an
  // item arrives, so after the map changes C has to be removed and added again to join. As the
  // entry was opened, C is then opened too, and the members are Combi, A, B and C.
  TFakeDeviceListItem* late = AddScope("C", 13);
  contained[kCombinedNumber] << 13;
  parent.Items().Remove(late);
  late = AddScope("C", 13);
  EXPECT_TRUE(late->IsOpen());
  EXPECT_EQ(item->Items().size(), 4u);
  list.OnDeviceOpened.Remove(&counter, &Counter::Opened);

  item->Close();
  EXPECT_FALSE(item->IsOpen());
}

// One member that can open is enough: with Combi and A unavailable B still carries the entry, and
// only when B goes too does CanOpen turn false.
TEST_F(VirtualDeviceListTest, CanOpenAndOpenedByComeFromTheMembers) {
  TFakeDeviceListItem* a = AddScope("A", 11);
  TFakeDeviceListItem* b = AddScope("B", 12);
  AddCombined()->SetAvailable(false);
  TVirtualDeviceListItem* item = list.VirtualItem(0);
  a->SetAvailable(false);
  EXPECT_TRUE(item->CanOpen());
  b->SetAvailable(false);
  EXPECT_FALSE(item->CanOpen());
  EXPECT_EQ(item->OpenedBy(), "");
}

// Added while the combined instrument's entry exists, a contained instrument joins that entry
// rather than standing apart; an instrument the combination does not contain stands apart.
TEST_F(VirtualDeviceListTest, AContainedInstrumentAddedLaterJoinsItsCombinedEntry) {
  struct Case {
    uint32_t number;
    int32_t entries;
  };
  for (const Case& c : {Case{11, 1}, Case{12, 1}, Case{77, 2}}) {
    SCOPED_TRACE(c.number);
    TFakeDeviceList localParent;
    TVirtualDeviceList local(&localParent,
                             [this](TCustomDeviceListItem* item) { return contained.value(item->Number); });
    localParent.Add(new TFakeDeviceListItem("Combi", kCombinedNumber, TVirtualDeviceList::kCombinedProductID));
    // Its number differs from 900, so the match by number and location fails and the contained
    // numbers alone decide: 11 and 12 join, 77 does not.
    localParent.Add(new TFakeDeviceListItem("X", c.number));
    EXPECT_EQ(local.Items().Count(), c.entries);
    if (c.entries == 1) {
      EXPECT_EQ(local.VirtualItem(0)->Items().size(), 2u);
    }
  }
}

// With no numbers to gather, A keeps its own entry beside the combined one. The plain fake is
// neither a combined device nor a library item, so the real lookup also returns an empty list for
// it.
TEST_F(VirtualDeviceListTest, ACombinedEntryWithoutContainedNumbersHoldsOnlyItself) {
  contained.clear();
  AddScope("A", 11);
  AddCombined();
  EXPECT_EQ(Count(), 2);
  EXPECT_TRUE(GetContainedSerialNumbers(parent.Items().Item(0)).isEmpty());
}

// The hardware library knows the entry no longer: no serial numbers, no error.
TEST_F(VirtualDeviceListTest, ACombinedLibraryEntryThatHasGoneContainsNothing) {
  TLibKorvexHwUse use;
  TDeviceListItemLibKorvex gone(nullptr, QStringLiteral("/LibKorvex/Scp4242424"));
  gone.Number = 4242424;
  gone.ID = TVirtualDeviceList::kCombinedProductID;
  EXPECT_TRUE(GetContainedSerialNumbers(&gone).isEmpty());
}

// The constructor passes existing items through the same path as later ones: A and B first get
// entries, then Combi takes both over, making three members.
TEST_F(VirtualDeviceListTest, ItemsAlreadyInTheParentAreTakenAtCreation) {
  TFakeDeviceList localParent;
  localParent.Add(new TFakeDeviceListItem("A", 11));
  localParent.Add(new TFakeDeviceListItem("B", 12));
  localParent.Add(new TFakeDeviceListItem("Combi", kCombinedNumber, TVirtualDeviceList::kCombinedProductID));
  TVirtualDeviceList local(&localParent, [this](TCustomDeviceListItem* item) { return contained.value(item->Number); });
  ASSERT_EQ(local.Items().Count(), 1);
  EXPECT_EQ(local.VirtualItem(0)->Items().size(), 3u);
}

}  // namespace
