/*
 * Checks which interface items are offered for an object, for a block's outputs and for a
 * selection, and how registered providers change that list. Lists are compared by name, order
 * included, where the content matters, and by pointer where the object's own list has to come
 * back. Several tests first move an item to a hidden category, then read the names the signal
 * holds and derive from them what may still be offered.
 */
#include "signals/routines/app_ui_items.h"

#include <gtest/gtest.h>

#include <QObject>

#include "objectmodel/items/interface_item_list.h"
#include "objectmodel/items/item_list_object.h"
#include "objectmodel/items/item_names.h"
#include "signals/outputs.h"
#include "signals/tests/graph_test_objects.h"

using namespace graph_test;

namespace {

// Items in this category stay in the signal's own list and are left out when the list is filtered
// for offering.
constexpr TUICategory kNeverOffered = TUICategory(65535);

// A null list gives no names, so a missing list shows up as a failed comparison and not as a
// crash.
QStringList Names(IKxInterfaceItemList* list) {
  QStringList names;
  if (list)
    for (int32_t i = 0; i < list->GetCount(); ++i) names << list->GetInterfaceItem(i)->GetItemName();
  return names;
}

// The signal's "Delete" command is moved to the category that is never offered.
void HideDelete(TCustomSignal* signal) {
  // The old registration goes first, so that the name stands in the list once, with the new
  // category.
  signal->InterfaceItems()->UnRegisterInterfaceItem(QStringLiteral("Delete"));
  signal->InterfaceItems()->RegisterInterfaceItem(signal, QStringLiteral("Delete"), QString(), kNeverOffered);
}

// Gives a block's outputs an item that the block lacks.
void AddOutputItem(TBlock* block, int output) {
  // The output must be a TCustomSignal. Its index becomes part of the item name (Out0.Delete,
  // Out1.Delete), which keeps the items of two outputs apart.
  auto* source = dynamic_cast<TCustomSignal*>(block->GetOutputObj(output));
  source->InterfaceItems()->RegisterInterfaceItem(source, QStringLiteral("Out%1.Delete").arg(output), QString(), 0);
}

// The list an object answers for its items.
ComPtr<IKxInterfaceItemList> OwnList(IInterface* object) { return QueryAs<IKxInterfaceItemList>(object); }

using UIItems = GraphTest;

TEST(SimpleMIMO, OnlyBlocksWithOneInputAndNamedOutputsAreSimple) {
  EXPECT_TRUE(IsSimpleMIMO(nullptr));
  THideAtEnd made;
  // The number given to Block is its count of outputs; the last two blocks are limited to one
  // source below.
  ComPtr<TBlock> one = made(Block(1)), two = made(Block(2)), single = made(Block(2)), singleOne = made(Block(1));
  single->SetMaxSourceCount(1);
  singleOne->SetMaxSourceCount(1);
  EXPECT_FALSE(IsSimpleMIMO(one.get()));  // any number of inputs
  EXPECT_FALSE(IsSimpleMIMO(two.get()));
  EXPECT_TRUE(IsSimpleMIMO(single.get()));      // one input, outputs with names of their own
  EXPECT_FALSE(IsSimpleMIMO(singleOne.get()));  // one input, one unnamed output
}

TEST_F(UIItems, NeverOfferedItemsAreLeftOutAndTheRestKeepsItsOrder) {
  ComPtr<TSource> source = Source();
  const QStringList all = Names(source->InterfaceItems());
  EXPECT_EQ(GetObjectUIInterfaceItems(source->OwnUnknown()).get(),
            OwnList(source->OwnUnknown()).get());  // nothing to leave out
  HideDelete(source.get());
  // Read after the item was registered again, so the expected order holds wherever the list now
  // puts it.
  QStringList expected = Names(source->InterfaceItems());
  expected.removeAll(QStringLiteral("Delete"));
  EXPECT_EQ(Names(GetObjectUIInterfaceItems(source->OwnUnknown()).get()), expected);
  EXPECT_EQ(GetObjectUIInterfaceItems(nullptr).get(), nullptr);
}

TEST_F(UIItems, AnOutputOfABlockSpeaksForTheBlockWithTheItemsItLacks) {
  ComPtr<TBlock> block = Block(2);
  AddOutputItem(block.get(), 0);
  AddOutputItem(block.get(), 1);
  HideDelete(block.get());
  QStringList blockItems = Names(block->InterfaceItems());
  blockItems.removeAll(QStringLiteral("Delete"));
  // Items of the outputs come first, the first occurrence of a name winning; names the block
  // has are not taken from its outputs.
  QStringList fromOutputs;
  // Names are looked up in the block's unfiltered list, which still holds the hidden "Delete". An
  // output's own "Delete" is therefore skipped too.
  for (int output : {0, 1})
    for (const QString& name : Names(QueryAs<IKxInterfaceItemList>(block->GetOutput(output).get()).get()))
      if (!fromOutputs.contains(name) && IndexOfInterfaceItem(block->InterfaceItems(), name) < 0) fromOutputs << name;
  // Without this check the comparison could pass with nothing taken from the outputs.
  ASSERT_TRUE(fromOutputs.contains("Out0.Delete") && fromOutputs.contains("Out1.Delete"));
  // The hidden block command does not come back from an output either.
  const QStringList expected = fromOutputs + blockItems;
  EXPECT_EQ(Names(GetObjectUIInterfaceItems(block->OwnUnknown()).get()), expected);
  // Asking through either the block or one of its outputs gives the same names.
  EXPECT_EQ(Names(GetObjectUIInterfaceItems(block->GetOutput(1).get()).get()), expected);
}

TEST_F(UIItems, ASourceOfASimpleContainerOffersItsOwnListUnfiltered) {
  ComPtr<TBlock> block = Block(2);
  // One source and two outputs make the block simple, so its output answers for itself and not for
  // the block.
  block->SetMaxSourceCount(1);
  auto* output = dynamic_cast<TCustomSignal*>(block->GetOutputObj(0));
  HideDelete(output);
  const ComPtr<IKxInterfaceItemList> items = GetObjectUIInterfaceItems(block->GetOutput(0).get());
  // The same pointer comes back although "Delete" is in the hidden category: no filtering takes
  // place on this path.
  EXPECT_EQ(items.get(), OwnList(output->OwnUnknown()).get());
  EXPECT_TRUE(Names(items.get()).contains("Delete"));
}

// Handlers for the registry. Each one writes its own number to calls, which makes the order and
// the absence of a call visible.
struct TProviders {
  ComPtr<TSource> extra;
  QList<int> calls;
  TAppUIItems* registry = nullptr;
  void AppendExtra(QObject*, const TInterfaceList& objects, ComPtr<IKxInterfaceItemList>& items) {
    calls << 1;
    EXPECT_EQ(objects.size(), 1);
    // A new list takes the place of the one passed in, which is left as it was. The incoming list
    // may be null; the loop then copies nothing.
    ComPtr<TKxInterfaceItemList> list(NewObject<TKxInterfaceItemList>());
    for (int32_t i = 0; items && i < items->GetCount(); ++i) list->Add(items->GetInterfaceItem(i).get());
    list->Add(extra->InterfaceItems()->InterfaceItemOf(QStringLiteral("Duplicate")).get());
    items = ComPtr<IKxInterfaceItemList>(list.get());
  }
  void Raise(QObject*, const TInterfaceList&, ComPtr<IKxInterfaceItemList>&) {
    calls << 2;
    throw std::runtime_error("provider failed");
  }
  void RemoveLater(QObject*, const TInterfaceList&, ComPtr<IKxInterfaceItemList>&) {
    calls << 3;
    // Changes the registry while it is going through its handlers.
    registry->Remove(this, &TProviders::Later);
  }
  void Later(QObject*, const TInterfaceList&, ComPtr<IKxInterfaceItemList>&) { calls << 4; }
};

TEST_F(UIItems, ProvidersExtendTheItemsAndOneThatFailsOrIsRemovedDoesNotStopTheOthers) {
  TAppUIItems registry;
  TProviders providers{Source(), {}, &registry};
  registry.Add(&providers, &TProviders::Raise);
  registry.Add(&providers, &TProviders::RemoveLater);
  registry.Add(&providers, &TProviders::Later);
  registry.Add(&providers, &TProviders::AppendExtra);
  ComPtr<TSource> source = Source();
  QObject sender;
  const ComPtr<IKxInterfaceItemList> items = registry.GetUIItemsFor(source->OwnUnknown(), &sender);
  // Raise (2) throws and the exception stays inside the registry; RemoveLater (3) takes Later (4)
  // out before its turn; AppendExtra (1) still runs.
  EXPECT_EQ(providers.calls, (QList<int>{2, 3, 1}));
  QStringList expected = Names(source->InterfaceItems());
  expected << "Duplicate";
  // Only the leading names are compared, so items behind "Duplicate" would not matter here.
  EXPECT_EQ(Names(items.get()).mid(0, expected.size()), expected);
  registry.Remove(&providers, &TProviders::AppendExtra);
  // Raise and RemoveLater are still registered but leave the items alone, so the source's own list
  // comes back.
  EXPECT_EQ(registry.GetUIItemsFor(source->OwnUnknown(), &sender).get(), OwnList(source->OwnUnknown()).get());
}

TEST_F(UIItems, ASelectionOfOneKeepsItsListAndSeveralAreMerged) {
  ComPtr<TSource> a = Source(), b = Source();
  QObject sender;
  TAppUIItems registry;
  const TInterfaceList one{Unknown(a->OwnUnknown())};
  EXPECT_EQ(registry.GetUIItemsFor(one, &sender).get(), OwnList(a->OwnUnknown()).get());
  const TInterfaceList both{Unknown(a->OwnUnknown()), Unknown(b->OwnUnknown())};
  const ComPtr<IKxInterfaceItemList> merged = registry.GetUIItemsFor(both, &sender);
  ASSERT_TRUE(merged);
  // Merging has to give a list of its own, not the first object's list with additions.
  EXPECT_NE(merged.get(), OwnList(a->OwnUnknown()).get());
  EXPECT_TRUE(Names(merged.get()).contains("Alias"));
  // Results keep the positions of the objects: the null object leaves a null entry at index 1.
  const TInterfaceList lists = GetObjectsUIInterfaceItems({Unknown(a->OwnUnknown()), nullptr});
  ASSERT_EQ(lists.size(), 2);
  EXPECT_TRUE(lists[0]);
  EXPECT_FALSE(lists[1]);
  // Each call has to give the same shared registry.
  EXPECT_EQ(&AppUIItems(), &AppUIItems());
}

}  // namespace
