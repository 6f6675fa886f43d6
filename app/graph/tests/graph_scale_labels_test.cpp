// SPDX-License-Identifier: GPL-3.0-or-later
// The labels of a shown graph's scales: the value scale and the time scale under the plot take
// the grid's divisions as label positions and write their values where the model puts them.

#include "coregui/uibase/app_status.h"
#include "graph/graph_settings.h"
#include "graph/grid.h"
#include "graph/scale_container.h"
#include "graph/scale_settings.h"
#include "graph/tests/scale_label_boxes.h"
#include "graph/tests/shown_graph_fixture.h"

#include <QCoreApplication>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>

namespace {

using graph_test::ExpectLabelsInTheirBoxes;
using graph_test::InnerLabelBoxes;
using graph_test::ShownGraph;

struct ShownScaleLabels : ShownGraph {
  void SetUp() override {
    ShownGraph::SetUp();
    view.resize(700, 600);
    graph.Add(Source(1000).get(), TAlign::alLeft);
    QCoreApplication::processEvents();
  }
  static QString WithoutSpaces(QString text) {
    text.removeIf([](QChar c) { return c.isSpace(); });
    return text;
  }
};

TEST_F(ShownScaleLabels, TheValueScaleWritesTheGridsDivisionsOfItsRange) {
  ASSERT_EQ(graph.LeftScales().ScaleCount(), 1);
  TCustomScale& scale = *graph.LeftScales().Scales(0);
  ASSERT_EQ(scale.GridPos(), &graph.Grid().rYLabel());
  // Eight divisions of -1 .. 1: the window's ends and the seven inner lines.
  const QList<double> expected{0, 0.125, 0.25, 0.375, 0.5, 0.625, 0.75, 0.875, 1};
  ASSERT_EQ(scale.LabelPos(), expected);
  EXPECT_EQ(scale.LabelText(0), "-1.00000");
  EXPECT_EQ(scale.LabelText(0.25), "-0.50000");
  EXPECT_EQ(scale.LabelText(0.5), "0.00000");
  EXPECT_EQ(scale.LabelText(1), "1.00000");

  const QImage shown = scale.grab().toImage().convertToFormat(QImage::Format_RGB32);
  const auto boxes = InnerLabelBoxes(scale, scale.LabelPos(), scale.fontMetrics(),
                                     {0, 0, scale.width(), scale.height()}, scale.ClientGridRect());
  ASSERT_EQ(boxes.size(), 7);
  ExpectLabelsInTheirBoxes(shown, boxes, ToQColor(scale.Settings()->BackGndColor()), true);
}

TEST_F(ShownScaleLabels, TheTimeScaleUnderThePlotWritesItsDivisionsInSeconds) {
  ASSERT_EQ(graph.BottomScales().ScaleCount(), 1);
  TCustomScale& scale = *graph.BottomScales().Scales(0);
  EXPECT_EQ(graph.Grid().ScaleX(), &scale);
  ASSERT_EQ(scale.GridPos(), &graph.Grid().rXLabel());
  const QList<double>& labels = scale.LabelPos();
  ASSERT_GE(labels.size(), 4);
  EXPECT_EQ(labels.first(), 0);
  EXPECT_EQ(labels.last(), 1);
  for (qsizetype i = 1; i + 1 < labels.size(); ++i) {
    EXPECT_TRUE(graph.Grid().rXLabel().contains(labels[i])) << labels[i];
    // 1000 samples at 1 kHz span one second.
    EXPECT_EQ(WithoutSpaces(scale.LabelText(labels[i])), QString::number(labels[i] * 1000, 'f', 1) + "ms");
  }

  const QImage shown = scale.grab().toImage().convertToFormat(QImage::Format_RGB32);
  const auto boxes = InnerLabelBoxes(scale, labels, scale.fontMetrics(), {0, 0, scale.width(), scale.height()},
                                     scale.ClientGridRect());
  ExpectLabelsInTheirBoxes(shown, boxes, ToQColor(scale.Settings()->BackGndColor()), false);
}

// The time axis under the plot covers the plot only: however many value scales stand beside it,
// each label of the shown graph is centred on its vertical grid line.
TEST_F(ShownScaleLabels, TheTimeAxisLabelsStandOnTheirGridLinesBesideAnyValueScales) {
  struct Sides {
    int left, right;
  };
  // One left scale comes from the fixture.
  const Sides kSides[] = {{1, 0}, {1, 1}, {3, 1}, {3, 2}};
  int left = 1, right = 0;
  for (const Sides& sides : kSides) {
    for (; left < sides.left; ++left) graph.Add(Source(1000).get(), TAlign::alLeft);
    for (; right < sides.right; ++right) graph.Add(Source(1000).get(), TAlign::alRight);
    QCoreApplication::processEvents();
    const std::string context = std::to_string(left) + " left, " + std::to_string(right) + " right";
    ASSERT_EQ(graph.LeftScales().ScaleCount(), left) << context;
    ASSERT_EQ(graph.RightScales().ScaleCount(), right) << context;
    ASSERT_EQ(graph.BottomScales().ScaleCount(), 1);
    const TCustomScale& scale = *graph.BottomScales().Scales(0);
    const TGrid& grid = graph.Grid();
    ASSERT_EQ(grid.rXLabel().size(), grid.nXLabel().size());

    const QImage shown = graph.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QColor background = ToQColor(scale.Settings()->BackGndColor());
    const QRect band(scale.mapTo(&graph, QPoint(0, 0)), scale.size());
    const QList<double>& labels = scale.LabelPos();
    ASSERT_GE(labels.size(), 4) << context;
    for (qsizetype i = 1; i + 1 < labels.size(); ++i) {
      const qsizetype line = grid.rXLabel().indexOf(labels[i]);
      ASSERT_GE(line, 0) << context << ": " << labels[i];
      const int lineX = graph.DrawRect().Left + grid.nXLabel()[line];
      const QString text = scale.LabelText(labels[i]);
      const int half = scale.fontMetrics().horizontalAdvance(text) / 2 + 2;
      // The text's ink around the grid line, across the whole height of the axis.
      int from = INT_MAX, to = INT_MIN;
      for (int x = std::max(lineX - half, band.left()); x <= std::min(lineX + half, band.right()); ++x)
        for (int y = band.top(); y <= band.bottom(); ++y)
          if (shown.pixelColor(x, y) != background) {
            from = std::min(from, x);
            to = std::max(to, x);
          }
      ASSERT_LE(from, to) << context << ": no text near the line of " << text.toStdString();
      EXPECT_LE(std::abs((from + to) / 2 - lineX), 2)
          << context << ": " << text.toStdString() << " centred at " << (from + to) / 2 << ", its line at " << lineX;
    }
  }
}

TEST_F(ShownScaleLabels, ANewScaleTakesTheGraphsScaleColours) {
  TScaleSettings& colours = graph.Settings().ScaleSettings();
  colours.SetBackGndColor(0x203040);
  colours.SetDefaultTextColor(0x00C0FF);
  graph.Add(Source(1000).get(), TAlign::alRight);
  ASSERT_EQ(graph.RightScales().ScaleCount(), 1);
  const TScaleSettings& made = *graph.RightScales().Scales(0)->Settings();
  EXPECT_EQ(made.BackGndColor(), TColor(0x203040));
  EXPECT_EQ(made.DefaultTextColor(), TColor(0x00C0FF));
}

// A new graph beside or under a shown one must leave the shown graph's value scales as wide as
// their labels: its side containers once kept a width from the moment of the split, when the
// graph was narrower than they are, and the plot then covered the labels.
TEST_F(ShownScaleLabels, AGraphSplitOffLeavesTheValueScalesTheirWidth) {
  graph.Add(Source(1000).get(), TAlign::alRight);
  struct Split {
    int width, height;
  };
  for (const Split split : {Split{1600, 900}, Split{900, 1600}}) {
    view.resize(split.width, split.height);
    QCoreApplication::processEvents();
    const int left = graph.LeftScales().width(), right = graph.RightScales().width();
    const TCustomScale& scale = *graph.LeftScales().Scales(0);
    ASSERT_GE(left, scale.width());
    TDXGraph* added = view.CreateEmptyGraph(-1);
    ASSERT_NE(added, nullptr);
    QCoreApplication::processEvents();
    const std::string context = std::to_string(split.width) + " x " + std::to_string(split.height);
    EXPECT_EQ(graph.LeftScales().width(), left) << context;
    EXPECT_EQ(graph.RightScales().width(), right) << context;
    EXPECT_EQ(graph.DrawRect().Left, left) << context;
    view.DeleteGraph(added);
  }
}

// The same for a window made narrower than its two value scales for a while.
TEST_F(ShownScaleLabels, AGraphNarrowedForAWhileGetsItsValueScalesBack) {
  graph.Add(Source(1000).get(), TAlign::alRight);
  QCoreApplication::processEvents();
  const int left = graph.LeftScales().width(), right = graph.RightScales().width();
  view.resize(left, 80);
  QCoreApplication::processEvents();
  view.resize(700, 600);
  QCoreApplication::processEvents();
  EXPECT_EQ(graph.LeftScales().width(), left);
  EXPECT_EQ(graph.RightScales().width(), right);
  EXPECT_EQ(graph.DrawRect().Left, left);
}

// A range that arrives while a desktop loads must still size the value scale when the load ends:
// a desktop loaded over an open one once kept the scale as wide as the labels of the range before
// the load, and the wider labels of the loaded range were cut at the left.
TEST_F(ShownScaleLabels, AValueScaleFitsTheLabelsOfARangeSetWhileLoading) {
  struct Range {
    double low, high;
  };
  struct Case {
    const char* what;
    Range before, loaded;
  };
  const Case kCases[] = {
      {"a spectrum's levels after whole numbers", {0, 12345.6}, {-105, 15}},
      {"negative values after positive ones", {0, 1}, {-1, 1}},
      {"narrower labels than before", {-1, 1}, {0, 12345.6}},
  };
  TCustomScale& scale = *graph.LeftScales().Scales(0);
  for (const Case& c : kCases) {
    scale.SetMinMaxVal(c.before.low, c.before.high);
    QCoreApplication::processEvents();
    AppStatusStack().Push(asLoading);
    scale.SetMinMaxVal(c.loaded.low, c.loaded.high);
    AppStatusStack().Pop();
    QCoreApplication::processEvents();
    const int widestLabel = scale.MaxLabelWidth(scale.fontMetrics());
    EXPECT_GE(scale.width(), widestLabel + 5) << c.what << ": " << scale.LabelText(0).toStdString();
    EXPECT_LE(scale.width(), widestLabel + 10) << c.what;
    EXPECT_GE(graph.LeftScales().width(), scale.width()) << c.what;
    EXPECT_GE(graph.DrawRect().Left, graph.LeftScales().width()) << c.what;
  }
}

// A scale made while loading (a graph's trace of a loaded desktop) is measured when the load ends.
TEST_F(ShownScaleLabels, AValueScaleMadeWhileLoadingFitsItsLabels) {
  AppStatusStack().Push(asLoading);
  graph.Add(Source(1000).get(), TAlign::alRight);
  ASSERT_EQ(graph.RightScales().ScaleCount(), 1);
  TCustomScale& scale = *graph.RightScales().Scales(0);
  scale.SetMinMaxVal(-2.5e6, 2.5e6);
  AppStatusStack().Pop();
  QCoreApplication::processEvents();
  const int widestLabel = scale.MaxLabelWidth(scale.fontMetrics());
  EXPECT_GE(scale.width(), widestLabel + 5) << scale.LabelText(0).toStdString();
  EXPECT_GE(graph.RightScales().width(), scale.width());
}

}  // namespace
