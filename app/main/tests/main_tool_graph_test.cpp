// SPDX-License-Identifier: GPL-3.0-or-later
// The tool dialogs of the processing blocks reach the window's first graph while the window lives.
#include "main/tests/loading_fixture.h"

#include "graph/coupled_scale.h"
#include "graph/dx_graph.h"
#include "graph/dx_view.h"
#include "graph/scale_container.h"
#include "graph/sink_line.h"
#include "graph/tool_graph.h"

namespace {

using MainToolGraphTest = LoadingTest;

TEST_F(MainToolGraphTest, ATraceAddedByAToolLandsInTheFirstGraphUntilTheWindowGoes) {
  IToolGraph* tool = MainToolGraph();
  ASSERT_TRUE(tool);
  const ComPtr<IInstrument> scope = CreateDemoScope(2);
  const ComPtr<ISource> channel = QueryAs<ISource>(scope->GetChannel(0).get());
  tool->Add(channel.get(), alRight);
  TDXGraph* first = form->View()->GetGraph(0);
  ASSERT_EQ(first->LineCount(), 1);
  EXPECT_TRUE(SameObject(first->GetLine(0)->GetSource(0).get(), channel.get()));
  EXPECT_EQ(first->GetLine(0)->GetScale(0)->parentWidget(), &first->RightScales());

  form.reset();
  EXPECT_FALSE(MainToolGraph());
}

}  // namespace
