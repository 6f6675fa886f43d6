/*
 * Checks the numbered inputs through which a sink is connected, the container that lists sinks,
 * the drag that turns objects into sources, and the dialogs that disconnect chosen partners. An
 * input is a view of one position: it reads and changes the source list of its sink, so the tests
 * alter one side and look at the other. The number given to Sink is its limit of sources, with 0
 * for no limit. The dialogs get their answer from a selection form installed for the whole
 * process, which TFakeSelection replaces for the length of a block.
 */
#include "signals/object_drag.h"
#include "signals/object_selection.h"
#include "signals/sink_container.h"
#include "signals/sink_input.h"
#include "signals/tests/graph_test_objects.h"

#include <gtest/gtest.h>

using namespace graph_test;

namespace {

using SinkInputs = GraphTest;
using SinkContainer = GraphTest;
using ObjectDrag = GraphTest;
using DisconnectDialogs = GraphTest;

// The raw pointer is for comparison only: it holds no reference, so something else, here the sink,
// must keep the source.
ISource* SourceAt(ISinkInput* input) { return input->GetSource().get(); }

TEST_F(SinkInputs, FollowTheConnectablePositions) {
  auto sink = Sink(1);
  EXPECT_EQ(sink->GetInputCount(), 1);
  // With a limit the number of inputs is the limit itself, however few sources are connected.
  sink->SetMaxSourceCount(3);
  EXPECT_EQ(sink->GetInputCount(), 3);
  sink->SetMaxSourceCount(0);  // unlimited: always one free position
  EXPECT_EQ(sink->GetInputCount(), 1);
  auto a = Source(), b = Source();
  sink->ConnectSource(a.get());
  sink->ConnectSource(b.get());
  // Two sources and one free position make three inputs, so the last valid index is 2 and 3 gives
  // null.
  EXPECT_EQ(sink->GetInputCount(), 3);
  EXPECT_EQ(sink->GetInput(3), nullptr);
  sink->DisconnectSource(a.get());
  EXPECT_EQ(sink->GetInputCount(), 2);
  // Inputs are counted without gaps: when a leaves position 0, b moves there from 1.
  EXPECT_EQ(SourceAt(sink->GetInput(0).get()), static_cast<ISource*>(b.get()));
}

TEST_F(SinkInputs, ConnectReplaceAndDisconnectByPosition) {
  auto sink = Sink(0);
  auto a = Source(), b = Source(), c = Source(), d = Source();
  a->SetColor(5);
  sink->ConnectSource(a.get());
  sink->ConnectSource(b.get());
  // Index 2 is the free position behind the two sources. The input is kept and used for connecting
  // further down.
  ComPtr<ISinkInput> free = sink->GetInput(2);
  EXPECT_EQ(free->GetSource(), nullptr);
  EXPECT_EQ(free->GetColor(), -1);
  EXPECT_EQ(sink->GetInput(0)->GetColor(), 5);
  auto* published = dynamic_cast<TPublishedObject*>(sink->GetInput(0).get());
  ASSERT_NE(published, nullptr);
  EXPECT_EQ(GetPublishedPropertyValue(published, "Color").toInt(), 5);
  // One object can have a different address for each interface, so both sides are brought to
  // IInterface before they are compared.
  EXPECT_EQ(VarToInterface(GetPublishedPropertyValue(published, "Source")).get(), QueryAs<IInterface>(a.get()).get());
  EXPECT_EQ(sink->GetInput(1)->GetName(2, 0), "In 1/2");

  free->ConnectSource(c.get());  // a free position appends
  ASSERT_EQ(sink->GetSourceCount(), 3);
  EXPECT_EQ(sink->GetSource(2).get(), static_cast<ISource*>(c.get()));
  // The list goes from a, b, c to d, b, c. The replaced source must also lose its sink, which the
  // count of a checks.
  sink->GetInput(0)->ConnectSource(d.get());  // an occupied one replaces, the others keep their places
  ASSERT_EQ(sink->GetSourceCount(), 3);
  EXPECT_EQ(sink->GetSource(0).get(), static_cast<ISource*>(d.get()));
  EXPECT_EQ(sink->GetSource(1).get(), static_cast<ISource*>(b.get()));
  EXPECT_EQ(sink->GetSource(2).get(), static_cast<ISource*>(c.get()));
  EXPECT_EQ(a->GetSinkCount(), 0);

  // Removing b leaves d, c, so c moves from 2 to 1 and position 2 becomes the free one used below.
  sink->GetInput(1)->Disconnect();
  ASSERT_EQ(sink->GetSourceCount(), 2);
  EXPECT_EQ(sink->GetSource(1).get(), static_cast<ISource*>(c.get()));
  sink->GetInput(2)->Disconnect();  // no source there: nothing happens
  EXPECT_EQ(sink->GetSourceCount(), 2);
}

TEST_F(SinkInputs, ClearedWhenPositionsShrinkOrTheSinkGoes) {
  auto sink = Sink(2);
  auto a = Source();
  sink->ConnectSource(a.get());
  // Both inputs are held across the changes, since only a held input can show that it was cleared.
  ComPtr<ISinkInput> second = sink->GetInput(1);
  ComPtr<ISinkInput> first = sink->GetInput(0);
  // Position 1 goes and its input loses sink and index. Position 0 with its source stays.
  sink->SetMaxSourceCount(1);
  auto* cleared = dynamic_cast<TCustomSinkInput*>(second.get());
  ASSERT_NE(cleared, nullptr);
  EXPECT_EQ(cleared->GetInputIndex(), -1);
  EXPECT_EQ(cleared->GetSink(), nullptr);
  EXPECT_EQ(second->GetSource(), nullptr);
  second->ConnectSource(a.get());  // an input without sink does nothing
  second->Disconnect();

  // The test still holds the sink, so the inputs have to be cleared by Delete itself and not by
  // the sink's destruction.
  sink->Delete();
  EXPECT_EQ(first->GetSource(), nullptr);
  EXPECT_EQ(sink->GetInputCount(), 0);
  EXPECT_EQ(first->GetName(0, 0), "");
}

TEST_F(SinkInputs, AnInputHeldByTheInterfaceDoesNotKeepItsSinkAlive) {
  ComPtr<ISinkInput> input;
  {
    // The qualified name picks the function of the namespace whatever the fixture declares. The
    // block keeps the only reference this test takes, so a counted reference from the input back
    // to the sink would show below as a sink that is still set.
    auto sink = graph_test::Sink(2);
    input = sink->GetInput(1);
  }
  auto* held = dynamic_cast<TCustomSinkInput*>(input.get());
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(held->GetSink(), nullptr);  // the sink went and cleared its inputs
  EXPECT_EQ(held->GetInputIndex(), -1);
  EXPECT_EQ(input->GetColor(), -1);
}

TEST_F(SinkInputs, OfferTheirDisconnectItem) {
  auto sink = Sink(1);
  auto a = Source();
  sink->ConnectSource(a.get());
  ComPtr<IKxInterfaceItemList> items = QueryAs<IKxInterfaceItemList>(sink->GetInput(0).get());
  ASSERT_NE(items, nullptr);
  ASSERT_EQ(items->GetCount(), 1);
  ComPtr<IKxInterfaceItem> item = items->GetInterfaceItem(0);
  EXPECT_EQ(item->GetItemName(), "Disconnect");
  // The item is asked for its action interface; running it has the effect of Disconnect on input
  // 0.
  QueryAs<IKxAction>(item.get())->Execute();
  EXPECT_EQ(sink->GetSourceCount(), 0);
}

TEST_F(SinkContainer, ListsEachSinkOnce) {
  ComPtr<TCustomSinkContainer> container(NewObject<TCustomSinkContainer>(nullptr));
  auto a = Sink(), b = Sink(), c = Sink();
  container->Add(a.get());
  container->Add(b.get());
  // Neither a sink already listed nor a null adds an entry, so four calls leave a at 0 and b at 1.
  container->Add(a.get());
  container->Add(nullptr);
  EXPECT_EQ(container->GetSinkCount(), 2);
  EXPECT_EQ(container->IndexOfSink(b.get()), 1);
  EXPECT_EQ(container->IndexOfSink(c.get()), -1);
  EXPECT_EQ(container->GetSink(1).get(), static_cast<ISink*>(b.get()));
  EXPECT_EQ(container->GetSink(2), nullptr);
  // Starts from the plain IInterface pointer so that the container has to answer the query itself.
  ComPtr<ISinkContainer> asContainer = QueryAs<ISinkContainer>(static_cast<IInterface*>(container.get()));
  EXPECT_EQ(asContainer.get(), static_cast<ISinkContainer*>(container.get()));
}

TEST_F(ObjectDrag, HandsOverSourcesWithContainersExpanded) {
  auto block = Block(2);
  auto channel = Source();
  auto sink = Sink();
  TObjectDrag drag(nullptr);
  drag.AddObject(static_cast<ISignal*>(block.get()));
  drag.AddObject(nullptr);
  // Objects keep the order in which they were added: block, channel, sink. The null before them is
  // not counted.
  drag.AddObjects({Unknown(static_cast<ISource*>(channel.get())), Unknown(static_cast<ISink*>(sink.get()))});
  drag.AddObjects({});
  EXPECT_EQ(drag.GetObjectCount(), 3);
  EXPECT_EQ(drag.GetObject(3), nullptr);
  EXPECT_EQ(drag.GetObject(-1), nullptr);

  // The list is not empty on purpose: GetSources must append. The block then gives its two
  // outputs, the channel gives itself although it is already listed, and the sink gives nothing,
  // which makes four entries.
  TInterfaceList sources{Unknown(static_cast<ISource*>(channel.get()))};
  drag.GetSources(sources);
  const TInterfaceList expected{Unknown(static_cast<ISource*>(channel.get())), Unknown(block->GetOutput(0).get()),
                                Unknown(block->GetOutput(1).get()), Unknown(static_cast<ISource*>(channel.get()))};
  EXPECT_EQ(sources, expected);
  drag.Clear();
  EXPECT_EQ(drag.GetObjectCount(), 0);
}

// Installs a selection form that ticks the entries at the given positions and records what it
// was shown.
struct TFakeSelection {
  QString caption;
  // Stays -1 as long as no dialog has asked the form.
  int shown = -1;
  explicit TFakeSelection(std::vector<int> ticks) {
    // The installed function refers to this object, so the destructor has to take it out. Each
    // tick must be a valid position in the offered list.
    SetObjectSelectionForm([this, ticks](const QString& title, const TInterfaceList& objects) {
      caption = title;
      shown = int(objects.size());
      TInterfaceList ticked;
      for (int i : ticks) ticked.append(objects[i]);
      return ticked;
    });
  }
  ~TFakeSelection() { SetObjectSelectionForm(nullptr); }
};

TEST_F(DisconnectDialogs, DisconnectTheTickedPartners) {
  auto sink = Sink(0);
  auto a = Source(), b = Source(), c = Source();
  for (auto* s : {a.get(), b.get(), c.get()}) sink->ConnectSource(s);
  sink->SetName("Graph");
  {
    // Ticks a and c, which leaves b alone at position 0.
    TFakeSelection form({0, 2});
    sink->DisconnectSourcesDialog();
    EXPECT_EQ(form.shown, 3);
    EXPECT_TRUE(form.caption.startsWith("Graph")) << form.caption.toStdString();
    EXPECT_TRUE(form.caption.contains(" ; ")) << form.caption.toStdString();
  }
  ASSERT_EQ(sink->GetSourceCount(), 1);
  EXPECT_EQ(sink->GetSource(0).get(), static_cast<ISource*>(b.get()));

  auto other = Sink(0);
  other->ConnectSource(b.get());
  {
    // b now feeds sink and other, in that order, so tick 1 means other.
    TFakeSelection form({1});
    b->DisconnectSinksDialog();
    EXPECT_EQ(form.shown, 2);
  }
  EXPECT_EQ(b->GetSinkCount(), 1);
  EXPECT_EQ(other->GetSourceCount(), 0);

  sink->DisconnectSourcesDialog();  // no form installed: nothing offered, nothing changes
  EXPECT_EQ(sink->GetSourceCount(), 1);
}

TEST_F(DisconnectDialogs, ItemStatesFollowTheConnections) {
  auto single = Sink(1);
  auto many = Sink(0);
  // The item is fetched once and read after each change, so its state has to be kept up to date on
  // the same object.
  TKxInterfaceItemObject* singleItem = single->InterfaceItems()->InterfaceItemObjectOf("DisconnectSourcesDialog");
  TKxInterfaceItemObject* manyItem = many->InterfaceItems()->InterfaceItemObjectOf("DisconnectSourcesDialog");
  ASSERT_NE(singleItem, nullptr);
  ASSERT_NE(manyItem, nullptr);
  // A sink limited to one source hides the item; it appears when the limit is raised to 2 below.
  EXPECT_FALSE(singleItem->GetVisible());
  EXPECT_TRUE(manyItem->GetVisible());
  EXPECT_FALSE(manyItem->GetGroupable());
  auto a = Source(), b = Source();
  many->ConnectSource(a.get());
  // The item is enabled from two sources on: one leaves it off, the second turns it on.
  EXPECT_FALSE(manyItem->GetEnabled());
  many->ConnectSource(b.get());
  EXPECT_TRUE(manyItem->GetEnabled());
  single->SetMaxSourceCount(2);
  EXPECT_TRUE(singleItem->GetVisible());

  TKxInterfaceItemObject* sinksItem = a->InterfaceItems()->InterfaceItemObjectOf("DisconnectSinksDialog");
  ASSERT_NE(sinksItem, nullptr);
  // The same rule holds on the source's side: a feeds one sink here, two after the next connection
  // and one again at the end.
  EXPECT_FALSE(sinksItem->GetEnabled());
  single->ConnectSource(a.get());
  EXPECT_TRUE(sinksItem->GetEnabled());
  many->DisconnectSource(a.get());
  EXPECT_FALSE(sinksItem->GetEnabled());
}

}  // namespace
