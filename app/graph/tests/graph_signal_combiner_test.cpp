/*
 * Checks that a signal combiner hands out the sink proxy of the graph it was given, through its
 * getter, its interface and its published property, and gives null once that graph is deleted.
 */
#include "graph/graph_signal_combiner.h"

#include "graph/dx_view.h"
#include "objectmodel/items/published_class.h"
#include "signals/tests/graph_test_objects.h"

#include <gtest/gtest.h>

namespace {

TEST(GraphSignalCombiner, LinksTheGraphsProxyUntilTheProxyGoes) {
  QWidget window;
  TDXView& view = *new TDXView(&window);
  TDXGraph* graph = view.CreateEmptyGraph(-1);
  const ComPtr<TGraphSignalCombiner> combiner(NewObject<TGraphSignalCombiner>(nullptr));
  EXPECT_EQ(combiner->GetGraphSinkProxy().get(), nullptr);
  combiner->SetGraphSinkProxy(graph->SinkProxy());
  const ComPtr<IGraphSignals> graphSignals = QueryAs<IGraphSignals>(combiner.get());
  ASSERT_TRUE(graphSignals);
  EXPECT_TRUE(SameObject(graphSignals->GetGraphSinkProxy().get(), graph->SinkProxy()));
  const TPublishedProperty* published = FindPublishedProperty(combiner.get(), "GraphSinkProxy");
  ASSERT_NE(published, nullptr);
  EXPECT_TRUE(published->Get(*combiner).isValid());
  delete graph;  // hides its proxy
  EXPECT_EQ(combiner->GetGraphSinkProxy().get(), nullptr);
  // Hiding the combiner after its proxy has gone must work too, with no link left to undo.
  combiner->HideNotify();
}

}  // namespace
