/*
 * Exercises the free functions that filter, extend and sort an item list or turn it into a tree of
 * groups sharing name elements. The fixture makes bare items from a name, a category and a group,
 * with no published object behind them, and turns results into names or bracketed text for
 * comparison. The read-only and menu-only filters depend on real properties, actions and
 * attributes, so their test registers items on a target instead.
 */
#include "objectmodel/items/item_list_routines.h"

#include "objectmodel/items/interface_item_list.h"
#include "objectmodel/items/item_tree.h"
#include "objectmodel/items/tests/property_fixture.h"

namespace {

// An aggregate, so that tests can write an item as {"g1", 2, 5}. Group 0 stands for no group: such
// items are not gathered when sorting.
struct Spec {
  const char* name;
  TUICategory category;
  uint32_t group;
};

class ItemListRoutines : public ::testing::Test {
 protected:
  // Keeps a reference to each item until the test ends. Names depends on it, because it takes
  // items out of one-item lists that are gone at the end of the statement.
  QList<ComPtr<TCustomKxInterfaceItem>> owned;

  ComPtr<IKxInterfaceItemList> List(std::initializer_list<Spec> specs) {
    ComPtr<TKxInterfaceItemList> list(NewObject<TKxInterfaceItemList>());
    for (const Spec& s : specs) {
      ComPtr<TCustomKxInterfaceItem> item(NewObject<TCustomKxInterfaceItem>(nullptr));
      item->SetItemName(s.name);
      item->SetCategory(s.category);
      item->SetGroupID(s.group);
      owned.append(item);
      list->Add(static_cast<IKxInterfaceItem*>(item.get()));
    }
    return ComPtr<IKxInterfaceItemList>(list.get());
  }
  ComPtr<IKxInterfaceItemList> Names(std::initializer_list<const char*> names) {
    ComPtr<TKxInterfaceItemList> list(NewObject<TKxInterfaceItemList>());
    for (const char* n : names) list->Add(List({{n, 0, 0}})->GetInterfaceItem(0).get());
    return ComPtr<IKxInterfaceItemList>(list.get());
  }
  static QStringList NamesOf(const ComPtr<IKxInterfaceItemList>& list) {
    QStringList names;
    for (int32_t i = 0; i < list->GetCount(); ++i) names << list->GetInterfaceItem(i)->GetItemName();
    return names;
  }
  // Writes a node as text. An entry without an item is a sub-node and is described in parentheses
  // by the same function, so a group of A.X and A.Y next to C reads "(A.X A.Y) C".
  static QString Describe(TKxItemTreeNode* node) {
    QStringList parts;
    for (int32_t i = 0; i < node->Count(); ++i)
      parts << (node->Item(i) ? node->Item(i)->GetItemName() : "(" + Describe(node->SubNode(i).get()) + ")");
    return parts.join(' ');
  }
};

}  // namespace

TEST_F(ItemListRoutines, PathFiltersMatchWholeElements) {
  ComPtr<IKxInterfaceItemList> list = Names({"Trigger.2.Level", "Trigger.20.Level", "Level"});
  const QVariantList path{QStringLiteral("Trigger"), 2};
  // Trigger.20.Level begins with the text Trigger.2 too; comparing whole elements keeps it out.
  // The path may mix texts and numbers.
  EXPECT_EQ(NamesOf(InterfaceItemListByPath(list.get(), path)), QStringList({"Trigger.2.Level"}));
  EXPECT_EQ(NamesOf(InterfaceItemListWithoutPath(list.get(), path)), QStringList({"Trigger.20.Level", "Level"}));
  // An empty path matches no item, so the first filter keeps nothing and its counterpart keeps all
  // three.
  EXPECT_EQ(InterfaceItemListByPath(list.get(), {})->GetCount(), 0);
  EXPECT_EQ(InterfaceItemListWithoutPath(list.get(), {})->GetCount(), 3);
}

TEST_F(ItemListRoutines, NameFilters) {
  ComPtr<IKxInterfaceItemList> list = Names({"A", "B", "C"});
  EXPECT_EQ(NamesOf(InterfaceItemListWithout(list.get(), "B")), QStringList({"A", "C"}));
  EXPECT_EQ(NamesOf(InterfaceItemListWithoutItemsOf(list.get(), Names({"C", "A"}).get())), QStringList({"B"}));
  EXPECT_EQ(NamesOf(InterfaceItemListWithoutItemsOf(list.get(), nullptr)), QStringList({"A", "B", "C"}));
  EXPECT_EQ(NamesOf(InterfaceItemListWithoutItemsOf(list.get(), Names({"X"}).get())), QStringList({"A", "B", "C"}));
  // The result keeps the order of the list, but an item comes once for each time its name is asked
  // for: C, X, A, C gives A, then C twice, and X finds nothing.
  EXPECT_EQ(NamesOf(InterfaceItemListOfNames(list.get(), {"C", "X", "A", "C"})), QStringList({"A", "C", "C"}));
  // With nothing to append the given list itself comes back, not a copy.
  EXPECT_EQ(InterfaceItemListAppend(list.get(), nullptr).get(), list.get());
  ComPtr<IKxInterfaceItemList> appended = InterfaceItemListAppend(list.get(), list->GetInterfaceItem(0).get());
  EXPECT_EQ(NamesOf(appended), QStringList({"A", "B", "C", "A"}));
  // Appending an item made a new list; the given one still has three entries.
  EXPECT_EQ(list->GetCount(), 3);
}

TEST_F(ItemListRoutines, EmptyEntriesAreSkipped) {
  ComPtr<TKxInterfaceItemList> list(NewObject<TKxInterfaceItemList>());
  list->Add(Names({"B"})->GetInterfaceItem(0).get());
  list->Add(nullptr);
  list->Add(Names({"A"})->GetInterfaceItem(0).get());
  // Both items have category 0, so B stays ahead of A and only the empty entry is dropped.
  EXPECT_EQ(NamesOf(SortInterfaceItemList(list.get(), false)), QStringList({"B", "A"}));
  EXPECT_EQ(InterfaceItemTree(list.get())->Count(), 2);
}

TEST_F(ItemListRoutines, CategoryFilterIsInclusive) {
  ComPtr<IKxInterfaceItemList> list = List({{"a", -1, 0}, {"b", 5, 0}, {"c", 10, 0}, {"d", 11, 0}});
  // Both bounds belong to the range: 5 and 10 stay, -1 and 11 go.
  EXPECT_EQ(NamesOf(InterfaceItemListByCategory(list.get(), 5, 10)), QStringList({"b", "c"}));
}

TEST_F(ItemListRoutines, SortsStablyByCategoryAndGathersGroups) {
  ComPtr<IKxInterfaceItemList> list = List({{"x30", 30, 0}, {"a10", 10, 0}, {"y20", 20, 0}, {"b10", 10, 0}});
  EXPECT_EQ(NamesOf(SortInterfaceItemList(list.get(), false)), QStringList({"a10", "b10", "y20", "x30"}));
  // The second order is the exact reverse of the first, so b10 now stands before a10 though their
  // categories are equal.
  EXPECT_EQ(NamesOf(SortInterfaceItemList(list.get(), true)), QStringList({"x30", "y20", "b10", "a10"}));

  ComPtr<IKxInterfaceItemList> grouped = List({{"p", 1, 0}, {"g1", 2, 5}, {"q", 3, 0}, {"g2", 4, 5}, {"h", 5, 7}});
  // g1 and g2 share group 5, so g2 with category 4 moves up behind g1 and passes q with category
  // 3. The group takes the place of its first item; h is alone in group 7 and stays last.
  EXPECT_EQ(NamesOf(SortInterfaceItemList(grouped.get(), false)), QStringList({"p", "g1", "g2", "q", "h"}));
  EXPECT_EQ(SortInterfaceItemList(List({}).get(), true)->GetCount(), 0);
}

TEST_F(ItemListRoutines, ReadOnlyAndMenuOnlyFilters) {
  ComPtr<TPropsTarget> target(NewObject<TPropsTarget>());
  target->items->RegisterInterfaceItem(target.get(), "Frequency", QString(), 0);
  target->items->RegisterInterfaceItem(target.get(), "Serial", QString(), 1);
  target->items->RegisterInterfaceItem(target.get(), "Level", QString(), 2);
  target->items->RegisterInterfaceItem(target.get(), "Start", QString(), 3);
  // Level has a setter and counts as read-only through this attribute alone, while Serial has no
  // setter at all. Both are filtered out.
  dynamic_cast<TKxPropertyObject*>(target->items->InterfaceItemObjectOf("Level"))->AddAttributeUserReadOnly(true);
  target->items->InterfaceItemObjectOf("Start")->AddAttributeMenuOnly(true);
  // The attribute is there but false, so Frequency must survive the menu-only filter.
  target->items->InterfaceItemObjectOf("Frequency")->AddAttributeMenuOnly(false);
  IKxInterfaceItemList* list = target->items;
  EXPECT_EQ(NamesOf(InterfaceItemListWithoutReadOnly(list)), QStringList({"Frequency", "Start"}));
  EXPECT_EQ(NamesOf(InterfaceItemListWithoutMenuOnly(list)), QStringList({"Frequency", "Serial", "Level"}));
  target->items->InterfaceItemObjectOf("Start")->AddAttributeControlId(cidActionButtons);
  EXPECT_EQ(InterfaceItemControlId(target->items->InterfaceItemOf("Start").get()), int32_t(cidActionButtons));
  // Level was given no control id, which reads as 0.
  EXPECT_EQ(InterfaceItemControlId(target->items->InterfaceItemOf("Level").get()), 0);
}

TEST_F(ItemListRoutines, TreeGroupsSharedNameElements) {
  ComPtr<IKxInterfaceItemList> list = List({{"C", 1, 0}, {"B.Z", 2, 0}, {"a.Y", 9, 0}, {"A.X", 3, 0}});
  ComPtr<TKxItemTreeNode> tree = InterfaceItemTree(list.get());
  // A and a differ exactly, so they form no group although they sort together.
  EXPECT_EQ(Describe(tree.get()), "C B.Z A.X a.Y");

  ComPtr<TKxItemTreeNode> grouped = InterfaceItemTree(
      List({{"C", 5, 0}, {"A.Y", 2, 0}, {"B.Z", 0, 0}, {"A.X", 1, 0}, {"A.S.T", 9, 0}, {"A.S.U", 9, 0}}).get());
  // The group A (average category (1 + 2 + 9) / 3 = 4) sorts between B.Z and C.
  EXPECT_EQ(Describe(grouped.get()), "B.Z (A.X A.Y (A.S.T A.S.U)) C");
  // The sub-group S counts once with its own average of 9. Counting its two items singly would
  // give (1 + 2 + 9 + 9) / 4 = 5.
  EXPECT_EQ(AverageCategory(grouped->SubNode(1).get()), 4);
  EXPECT_EQ(TreeNodeGroupName(grouped->SubNode(1).get(), 0), "A");
  // The second argument is the depth of the name element: the items below this node share A at 0
  // and S at 1.
  EXPECT_EQ(TreeNodeGroupName(grouped->SubNode(1)->SubNode(2).get(), 1), "S");
  EXPECT_EQ(InterfaceItemTree(List({}).get())->Count(), 0);
}

TEST_F(ItemListRoutines, AverageCategoryTruncates) {
  ComPtr<TKxItemTreeNode> node = InterfaceItemTree(List({{"X.a", 1, 0}, {"X.b", 2, 0}}).get());
  // (1 + 2) / 2 = 1.5 is cut to 1.
  EXPECT_EQ(AverageCategory(node->SubNode(0).get()), 1);
  ComPtr<TKxItemTreeNode> empty(NewObject<TKxItemTreeNode>());
  // A node without entries has average 0, so there is no division by its count, and its group name
  // is empty.
  EXPECT_EQ(AverageCategory(empty.get()), 0);
  EXPECT_EQ(TreeNodeGroupName(empty.get(), 0), "");
}
