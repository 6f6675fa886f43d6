// SPDX-License-Identifier: GPL-3.0-or-later
// The tool dialogs' view of a graph, over a real graph and after the graph is gone.
#include "graph/coupled_scale.h"
#include "graph/custom_scale.h"
#include "graph/dx_tool_graph.h"
#include "graph/scale_container.h"
#include "graph/sink_line.h"
#include "graph/tests/shown_graph_fixture.h"

#include <QPointer>

namespace {

struct ToolGraph : graph_test::ShownGraph {};

QList<int32_t> RowsOf(IValueCollection* table) {
  QList<int32_t> rows;
  for (int32_t row = 0; row < table->GetMeasurementCount(); ++row) rows.append(table->GetMeasurement(row).nStdNum);
  return rows;
}

TEST_F(ToolGraph, PlacesTracesSwitchesTheTimeAxisAndSetsTheValueRows) {
  TDXToolGraph tool([this] { return &graph; });
  // Only a left alignment keeps the scale on the left, as the graph's own Add does.
  const struct {
    TMyAlign align;
    TAlign side;
  } placements[] = {{alRight, TAlign::alRight}, {alLeft, TAlign::alLeft}, {alNone, TAlign::alRight}};
  for (const auto& [align, side] : placements) {
    SCOPED_TRACE(int(align));
    const int32_t before = graph.LineCount();
    tool.Add(Source().get(), align);
    ASSERT_EQ(graph.LineCount(), before + 1);
    const QWidget* container = graph.GetLine(before)->GetScale(0)->parentWidget();
    EXPECT_EQ(container, side == TAlign::alLeft ? &graph.LeftScales() : &graph.RightScales());
  }

  ASSERT_GT(tool.BottomScaleCount(), 0);
  EXPECT_EQ(tool.BottomScaleCount(), graph.BottomScales().ScaleCount());
  tool.SetBottomScaleTextFormat(tfDegrees);
  EXPECT_EQ(graph.BottomScales().Scales(0)->TextFormat(), tfDegrees);
  EXPECT_EQ(tool.BottomScaleTextFormat(), tfDegrees);
  SwitchBottomScale(&tool, tfDegrees, tfTime);
  EXPECT_EQ(graph.BottomScales().Scales(0)->TextFormat(), tfTime);

  tool.SetShowVCursors(true);
  EXPECT_TRUE(graph.ShowVCursors());
  EXPECT_FALSE(tool.GetShowValueWindow());
  tool.SetShowValueWindow(true);
  EXPECT_TRUE(tool.GetShowValueWindow());
  EXPECT_TRUE(graph.ShowValueWindow());
  IValueCollection* table = graph.ValueCollection();
  ASSERT_TRUE(table);
  // Rows there before go, and the given ones come in the given order, each time.
  table->Add(smMax);
  tool.SetMeasurements({smRight, smLeft});
  EXPECT_EQ(RowsOf(table), (QList<int32_t>{smRight, smLeft}));
  tool.SetMeasurements({smLeft, smRight});
  EXPECT_EQ(RowsOf(table), (QList<int32_t>{smLeft, smRight}));
}

TEST_F(ToolGraph, DoesNothingOnceItsGraphIsGone) {
  QPointer<TDXGraph> other = view.CreateEmptyGraph(-1);
  TDXToolGraph tool([&other] { return other.data(); });
  view.DeleteGraph(other);
  ASSERT_FALSE(other);

  const auto source = Source();
  tool.Add(source.get(), alRight);
  tool.SetBottomScaleTextFormat(tfDegrees);
  tool.SetShowVCursors(true);
  tool.SetShowValueWindow(true);
  tool.SetMeasurements({smLeft, smRight});
  EXPECT_EQ(tool.BottomScaleCount(), 0);
  EXPECT_EQ(tool.BottomScaleTextFormat(), TTextFormat{});
  EXPECT_FALSE(tool.GetShowValueWindow());
  // The graph that stays is left as it was.
  EXPECT_EQ(graph.LineCount(), 0);
  EXPECT_FALSE(graph.ShowVCursors());
  EXPECT_FALSE(graph.ShowValueWindow());
}

}  // namespace
