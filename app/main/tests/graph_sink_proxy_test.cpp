// SPDX-License-Identifier: GPL-3.0-or-later
// The graph as a sink of the signal graph: sources from its traces, inputs, the connection
// commands and their result codes, and what it reports.

#include "main/graph_sink_proxy.h"

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "graph/dx_graph.h"
#include "graph/dx_view.h"
#include "graph/sink_line.h"
#include "graph/tests/mem_hold_block.h"
#include "signals/sink_input.h"
#include "signals/tests/graph_test_objects.h"

#include <gtest/gtest.h>

namespace {

using graph_test::TMemHoldBlock;

// The members are destroyed in reverse order, so the proxy reference is released before the
// window, which takes the view with it as its child. The graph pointer owns nothing.
struct GraphSinkProxy : ::testing::Test {
  // This runs when the fixture is constructed, before SetUp installs the factory under test, so it
  // holds the factory that TearDown has to put back.
  TSinkDXGraphProxyFactory saved = SetSinkDXGraphProxyFactory(nullptr);
  QWidget window;
  TDXView* view = nullptr;
  TDXGraph* graph = nullptr;
  ComPtr<ISink> proxy;
  THideAtEnd hide;

  void SetUp() override {
    // The factory must be in place before the graph is asked for its proxy below.
    InstallGraphSinkProxy();
    view = new TDXView(&window);
    view->resize(600, 400);
    graph = view->GetGraph(0);
    proxy = graph->SinkProxy();
  }
  void TearDown() override { SetSinkDXGraphProxyFactory(saved); }

  ComPtr<graph_test::TSource> Source() {
    auto source = hide(graph_test::Source());
    source->SetDataTypeSI(0x80000);
    return source;
  }
  TSinkLine* LineOn(ISource* source) {
    TSinkLine* line = graph->NewLine();
    line->ConnectSource(source);
    return line;
  }
  // A processing object of the graph's own, fed by the sources.
  ComPtr<graph_test::TBlock> OwnBlock(std::initializer_list<ISource*> sources) {
    auto block = hide(graph_test::Block());
    dynamic_cast<TCustomSource*>(block->GetOutput(0).get())->SetDataTypeSI(0x80000);
    // The list order becomes the input order of the block: the first source is input 0. The block
    // joins the graph only after its inputs are connected.
    for (ISource* source : sources) block->ConnectSource(source);
    graph->AddSubObject(block.get());
    return block;
  }
  // A line on the output of a hold block that, unlike those of OwnBlock, is not added to the
  // graph. The tests expect the proxy to leave such a line out of its sources and out of every
  // disconnection.
  TSinkLine* ReferenceLine() {
    auto hold = hide(ComPtr<TMemHoldBlock>(NewObject<TMemHoldBlock>(nullptr)));
    dynamic_cast<TCustomSource*>(hold->GetOutput(0).get())->SetDataTypeSI(0x80000);
    return LineOn(hold->GetOutput(0).get());
  }
  // The change flags the proxy reports while the work runs.
  template <class F>
  uint32_t ChangesOf(F work) {
    // Changes are collected from here on. They have to be read before ReleaseChanges, while they
    // are still pending.
    proxy->HoldChanges(false);
    work();
    const uint32_t changes = proxy->GetPendingChanges();
    proxy->ReleaseChanges();
    return changes;
  }
};

TEST_F(GraphSinkProxy, ReferenceLinesAreNoSourcesAndTheInputAfterTheSourcesIsFree) {
  auto source = Source();
  LineOn(source.get());
  ReferenceLine();
  EXPECT_EQ(proxy->GetSourceCount(), 1);
  EXPECT_EQ(proxy->GetSource(0).get(), static_cast<ISource*>(source.get()));
  EXPECT_EQ(proxy->GetSource(1), nullptr);
  EXPECT_EQ(proxy->GetSource(-1), nullptr);
  // One source and one free input make two. The free input's index equals the number of sources,
  // here 1, and an index outside the range gives null.
  ASSERT_EQ(proxy->GetInputCount(), 2);
  EXPECT_EQ(proxy->GetInput(0)->GetSource().get(), static_cast<ISource*>(source.get()));
  const ComPtr<ISinkInput> free = proxy->GetInput(1);
  auto* input = dynamic_cast<TCustomSinkInput*>(free.get());
  ASSERT_TRUE(input);
  EXPECT_EQ(input->GetInputIndex(), 1);
  EXPECT_EQ(input->GetSink().get(), proxy.get());
  EXPECT_EQ(proxy->GetInput(2), nullptr);
  EXPECT_EQ(proxy->GetInput(-1), nullptr);
}

TEST_F(GraphSinkProxy, TheGraphsOwnProcessingObjectsShowTheirSourcesInTheirPlace) {
  auto a = Source(), b = Source(), c = Source();
  LineOn(a.get());
  auto inner = OwnBlock({b.get()});
  auto outer = OwnBlock({inner->GetOutput(0).get(), c.get()});
  LineOn(outer->GetOutput(0).get());
  // The walk goes depth first. The first line gives a; the second leads to outer, whose first
  // input leads on to inner and gives b, and whose second input gives c. The indices are therefore
  // a = 0, b = 1, c = 2.
  ASSERT_EQ(proxy->GetSourceCount(), 3);
  EXPECT_EQ(proxy->GetSource(1).get(), static_cast<ISource*>(b.get()));
  EXPECT_EQ(proxy->GetSource(2).get(), static_cast<ISource*>(c.get()));
  EXPECT_TRUE(proxy->IsInput(c.get(), false));

  // Reconnecting through the own objects replaces the innermost first input.
  auto d = Source();
  // Index 1 is b, which enters at input 0 of inner, so the new source goes there and the graph's
  // own lines stay as they are.
  EXPECT_EQ(proxy->ReconnectSource(1, d.get()), 0u);
  EXPECT_EQ(inner->GetSource(0).get(), static_cast<ISource*>(d.get()));
  // With three sources, index 3 is the free input. There is nothing to reconnect, so the call
  // returns 5 and changes nothing.
  EXPECT_EQ(proxy->ReconnectSource(3, a.get()), 5u);
  EXPECT_EQ(proxy->GetSourceCount(), 3);
}

TEST_F(GraphSinkProxy, DisconnectingFreesTheLinesAndKeepsTheReferences) {
  auto a = Source(), b = Source(), c = Source();
  LineOn(a.get());
  LineOn(b.get());
  ReferenceLine();
  LineOn(a.get());
  LineOn(c.get());
  EXPECT_EQ(proxy->DisconnectSource(nullptr), 2u);
  // The five lines are a, b, reference, a, c. Both lines on a go at once, which leaves three lines
  // and two sources.
  EXPECT_EQ(proxy->DisconnectSource(a.get()), 0u);
  EXPECT_EQ(graph->LineCount(), 3);
  EXPECT_EQ(proxy->GetSourceCount(), 2);
  EXPECT_EQ(proxy->DisconnectSourceByIndex(2), 2u);
  // The index counts sources, not lines: with b, reference, c left, source 1 is c although it is
  // the third line.
  EXPECT_EQ(proxy->DisconnectSourceByIndex(1), 0u);
  EXPECT_EQ(proxy->GetSource(0).get(), static_cast<ISource*>(b.get()));
  EXPECT_EQ(proxy->DisconnectSources(), 0u);
  // The one line left is the reference line, which disconnecting all sources does not touch.
  EXPECT_EQ(graph->LineCount(), 1);
  EXPECT_EQ(proxy->GetSourceCount(), 0);
}

TEST_F(GraphSinkProxy, ConnectingAddsATraceAndTheGraphTypeShowsInTheImage) {
  EXPECT_EQ(QueryAs<IKXObject>(proxy)->GetImageIndex(), 190);
  EXPECT_EQ(proxy->ConnectSource(Source().get()), 0u);
  EXPECT_EQ(graph->LineCount(), 1);
  EXPECT_FALSE(proxy->GetDeleteOnNoSources());
  proxy->SetDeleteOnNoSources(true);
  // The proxy does not take the setting: after it was set to true it still reads false.
  EXPECT_FALSE(proxy->GetDeleteOnNoSources());
  proxy->DisconnectSources();
  const uint32_t changes = ChangesOf([this] { graph->SetGraphType(gtXY); });
  EXPECT_EQ(graph->GraphType(), gtXY);
  EXPECT_TRUE(changes & TGraphSinkProxy::kGraphTypeChanged);
  EXPECT_EQ(QueryAs<IKXObject>(proxy)->GetImageIndex(), 189);
}

TEST_F(GraphSinkProxy, NewTracesAreReportedAsSourceChanges) {
  auto a = Source();
  const uint32_t changes = ChangesOf([&] { proxy->ConnectSource(a.get()); });
  EXPECT_TRUE(changes & TGraphSinkProxy::kSourcesChanged);
}

TEST_F(GraphSinkProxy, WithoutItsGraphTheProxyIsEmpty) {
  EXPECT_EQ(QueryAs<IKXObject>(proxy)->GetName(0, TNameFlags(0)), UIString(KXID_GRAPH) + " 1");
  LineOn(Source().get());
  // The fixture still holds the proxy here, so the proxy outlives its graph. From this line on the
  // graph pointer is dangling, and of the fixture's helpers only Source may be used, as it does
  // not touch the graph.
  delete graph;
  EXPECT_EQ(QueryAs<IKXObject>(proxy)->GetName(0, TNameFlags(0)), QString());
  EXPECT_EQ(proxy->GetSourceCount(), 0);
  // No sources and the one free input, by the same count as with a graph.
  EXPECT_EQ(proxy->GetInputCount(), 1);
  EXPECT_FALSE(proxy->Compatible(Source().get()));
  // Connecting fails with 1, while the disconnecting calls below return 0, as there is nothing
  // left to disconnect.
  EXPECT_EQ(proxy->ConnectSource(Source().get()), 1u);
  EXPECT_EQ(proxy->DisconnectSources(), 0u);
  EXPECT_EQ(proxy->DisconnectSource(Source().get()), 0u);
}

}  // namespace
