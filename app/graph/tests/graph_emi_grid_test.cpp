// SPDX-License-Identifier: GPL-3.0-or-later
// A graph that shows the result of an EMI block reads it against ten vertical grid divisions, and
// goes back to eight when no such trace is left.
#include "graph/grid.h"
#include "graph/sink_line.h"
#include "graph/tests/shown_graph_fixture.h"
#include "signals/processing_class_guids.h"

namespace {

using graph_test::ShownGraph;

// Stands in for the EMI block, which is known to the graph by its class only.
class TEMIBlockStandIn : public TCustomMIMO {
 public:
  static constexpr QUuid kClassGUID = class_guids::IOEMI;
  static constexpr const char* kClassName = "TEMIBlockStandIn";
  explicit TEMIBlockStandIn(IInterface* controller) : TCustomMIMO(controller) {
    SetMaxSourceCount(1);
    AddOutput(dtInt16);
  }
  const TSignalClass& SignalClass() const override { return SignalClassOf<TEMIBlockStandIn>(); }
};

struct EMIGrid : ShownGraph {
  ComPtr<ISource> EMIOutput() {
    const auto block = hide(ComPtr<TEMIBlockStandIn>(NewObject<TEMIBlockStandIn>(nullptr)));
    const ComPtr<ISource> output = block->GetOutput(0);
    return output;
  }
};

TEST_F(EMIGrid, TracesOfAnEMIBlockTakeTenVerticalDivisionsWhileTheyLast) {
  TSinkLine* plain = graph.Add(Source().get(), TAlign::alLeft);
  ASSERT_TRUE(plain);
  EXPECT_EQ(graph.Grid().nVerDivs(), 8);

  const ComPtr<ISource> first = EMIOutput(), second = EMIOutput();
  ASSERT_TRUE(QueryAs<IControlledObject>(first->GetContainer().get()));
  TSinkLine* a = graph.Add(first.get(), TAlign::alLeft);
  TSinkLine* b = graph.Add(second.get(), TAlign::alRight);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(graph.Grid().nVerDivs(), 10);

  a->HideNotify();
  EXPECT_EQ(graph.Grid().nVerDivs(), 10) << "another EMI trace is left";
  b->HideNotify();
  EXPECT_EQ(graph.Grid().nVerDivs(), 8);
  plain->HideNotify();
  EXPECT_EQ(graph.Grid().nVerDivs(), 8);
}

TEST_F(EMIGrid, APlainSourceLeavingChangesNoDivisions) {
  TSinkLine* emi = graph.Add(EMIOutput().get(), TAlign::alLeft);
  TSinkLine* plain = graph.Add(Source().get(), TAlign::alRight);
  ASSERT_TRUE(emi && plain);
  plain->HideNotify();
  EXPECT_EQ(graph.Grid().nVerDivs(), 10);
}

}  // namespace
