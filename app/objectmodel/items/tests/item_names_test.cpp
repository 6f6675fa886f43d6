/*
 * Exercises the helpers for dotted item names: splitting a name, building one from a path, and
 * finding an item in a list by its full name. Splitting and building run on tables of texts; the
 * lookups need lists with registered items.
 */
#include "objectmodel/items/item_names.h"

#include "objectmodel/items/interface_item_list.h"
#include "objectmodel/items/tests/item_test_objects.h"

#include <gtest/gtest.h>

TEST(ItemNames, SplitsDottedNames) {
  struct Case {
    const char* name;
    const char* property;
    const char* element0;
    const char* element1;
  };
  const Case cases[] = {
      {"Trigger.Level.Value", "Value", "Trigger", "Level"},
      {"A.B.C", "C", "A", "B"},
      {"Value", "Value", "", ""},
      {"", "", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PropertyNameOfItemName(c.name), c.property) << c.name;
    EXPECT_EQ(ItemPathElement(c.name, 0), c.element0) << c.name;
    EXPECT_EQ(ItemPathElement(c.name, 1), c.element1) << c.name;
  }
  // The last element is the property name and no part of the path, so index 2 of A.B.C gives an
  // empty text, not C.
  EXPECT_EQ(ItemPathElement("A.B.C", 2), "");
}

TEST(ItemNames, BuildsPathsFromTextsAnd32BitNumbers) {
  struct Case {
    const char* source;
    QVariantList path;
    const char* expected;
  };
  // Only texts and 32-bit numbers become elements: the qlonglong 2 and the 1.5 are left out, which
  // gives Trigger.Level. An empty source still keeps the dot after the path.
  const Case cases[] = {
      {"Level", {"Trigger", 2}, "Trigger.2.Level"},
      {"", {"Trigger", 2}, "Trigger.2."},
      {"Level", {"Trigger", qlonglong(2), 1.5}, "Trigger.Level"},
      {"Level", {}, "Level"},
  };
  for (const Case& c : cases) EXPECT_EQ(ItemPathToString(c.source, c.path), c.expected) << c.expected;
}

TEST(ItemNames, LookupsCompareExactlyAndTakeTheFirst) {
  ComPtr<TTestTarget> a = MakeTarget();
  ComPtr<TTestTarget> b = MakeTarget();
  a->items->RegisterInterfaceItem(a.get(), "Frequency", "first", -1);
  a->items->RegisterInterfaceItem(a.get(), "Level", QString(), -1);
  b->items->RegisterInterfaceItem(b.get(), "Frequency", "second", -1);
  a->items->RegisterForwardInterfaceItems(b->items);  // a second item named Frequency
  // The own items of a come before the forwarded one, so the Frequency of b stands at index 2 and
  // is not reached.
  EXPECT_EQ(IndexOfInterfaceItem(a->items, "Frequency"), 0);
  EXPECT_EQ(ItemDisplayNameOf(FindInterfaceItem(a->items, "Frequency").get()), "first");
  EXPECT_EQ(IndexOfInterfaceItem(a->items, "frequency"), -1);
  EXPECT_FALSE(FindInterfaceItem(a->items, "Nothing"));
}

TEST(ItemNames, LookupsSkipEmptyEntries) {
  ComPtr<TTestTarget> a = MakeTarget();
  a->items->RegisterInterfaceItem(a.get(), "Frequency", QString(), -1);
  ComPtr<TKxInterfaceItemList> list(NewObject<TKxInterfaceItemList>());
  list->Add(nullptr);
  list->Add(a->items->InterfaceItemOf("Frequency").get());
  // The empty entry is skipped in the comparison but still counts as index 0.
  EXPECT_EQ(IndexOfInterfaceItem(list.get(), "Frequency"), 1);
  EXPECT_TRUE(FindInterfaceItem(list.get(), "Frequency"));
  EXPECT_EQ(IndexOfInterfaceItem(list.get(), "Level"), -1);
}
