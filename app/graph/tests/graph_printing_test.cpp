// SPDX-License-Identifier: GPL-3.0-or-later
// Printing a graph into any painter: the plot against a picture computed from the trace's draw
// arrays, the scales' labels where their model puts them, the appearance used, the plot filling
// the rectangle without controls, no plot when it is too small, a print preview's scaled pages,
// and a printer's PDF file, which cannot combine by exclusive or.

#include "graph/comment.h"
#include "graph/graph_cursor_drawing.h"
#include "graph/graph_cursors.h"
#include "graph/graph_schemes.h"
#include "graph/graph_settings.h"
#include "graph/grid.h"
#include "graph/min_max_scroll_bar.h"
#include "graph/scale_container.h"
#include "graph/scale_settings.h"
#include "graph/sink_line.h"
#include "graph/graph_source_data.h"
#include "graph/tests/scale_label_boxes.h"
#include "graph/tests/shown_graph_fixture.h"
#include "signals/custom_source.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPainter>
#include <QPicture>
#include <QPrinter>
#include <QTemporaryDir>

namespace {

using graph_test::ExpectLabelsInTheirBoxes;
using graph_test::InnerLabelBoxes;
using graph_test::ShownGraph;

// Print fills the image with this before painting, so a pixel that PrintTo leaves alone keeps a
// recognisable colour.
constexpr QRgb kPageColour = 0xFF123456;

// Holds one graph with a flat trace of samples at 8000 on a left scale. Tests adjust looks, the
// fixture's own settings object, and pass it to Print instead of changing the shared scheme.
struct Printing : ShownGraph {
  TGraphSettings looks{nullptr};
  TSinkLine* line = nullptr;

  void SetUp() override {
    ShownGraph::SetUp();
    looks.Assign(*GraphSchemePrintBW);
    looks.SetShowLegend(false);
    looks.SetShowMarkers(false);
    // With the grid, legend and markers off, the plot's inside holds just background and trace,
    // which is all that ModelPlot draws.
    graph.Grid().Visible = false;
    auto source = Source(1000);
    std::fill(source->samples.begin(), source->samples.end(), int16_t(8000));
    line = graph.Add(source.get(), TAlign::alLeft);
    // The line gets a colour of its own while ModelPlot uses the default text colour, so comparing
    // the two also covers which colour the print takes.
    line->SetColor(0x0000FF);
    QCoreApplication::processEvents();
  }
  QImage Print(const TGraphSettings* appearance, QSize size = {500, 320}) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(kPageColour);
    QPainter canvas(&image);
    graph.PrintTo(canvas, {0, 0, size.width(), size.height()}, appearance);
    return image;
  }
  // The plot's frame as printing reserves the scale areas for this painter.
  TRect ExpectedFrame(QSize size) {
    // Nothing is drawn here. The probe has the size and format of Print's image so that its font
    // metrics, and thus the reserved spaces, match those of the print.
    QImage probe(size, QImage::Format_RGB32);
    QPainter canvas(&probe);
    const QFontMetrics metrics(canvas.font(), &probe);
    TRect plot{0, 0, size.width(), size.height()};
    // A vertical scale and the overhang of the bottom scale's labels share one strip, so the
    // larger counts, not the sum: needs of 60 and 20 move the edge by 60, not 80.
    plot.Left += std::max(graph.LeftScales().RequiredSize(metrics), graph.BottomScales().RequiredBeginSpace(metrics));
    plot.Right -= std::max(graph.RightScales().RequiredSize(metrics), graph.BottomScales().RequiredEndSpace(metrics));
    // This strip lies between the plot and the bottom scales. Overhanging labels of the side
    // scales and the scroll bar share it, so again the largest need decides, and it is added to
    // the bottom scales' height.
    const int scroll =
        std::max({graph.LeftScales().RequiredBeginSpace(metrics), graph.RightScales().RequiredBeginSpace(metrics),
                  graph.ScrollBar().RequiredSize(canvas)});
    plot.Bottom -= graph.BottomScales().RequiredSize(metrics) + scroll;
    // The 0 keeps the plot's top from moving above the rectangle should both spaces be negative.
    plot.Top +=
        std::max({graph.LeftScales().RequiredEndSpace(metrics), graph.RightScales().RequiredEndSpace(metrics), 0});
    return plot;
  }
  // The plot's inside from the model: the background, and the trace's rows from its draw array
  // in the default text colour.
  QImage ModelPlot(const TRect& inside) {
    const int w = inside.Right - inside.Left, h = inside.Bottom - inside.Top;
    QImage model(w, h, QImage::Format_RGB32);
    model.fill(ToQColor(looks.BackGndColor()));
    TDrawList list;
    // Filling with a size also resizes, so each list gets one entry per plot column before
    // CalcDrawMinMax works on them.
    list.Old.fill(kEmptyColumn, w);
    list.New.fill(kEmptyColumn, w);
    list.NewMinClipped.fill(false, w);
    list.NewMaxClipped.fill(false, w);
    TSourceData data;
    GetSourceData(dynamic_cast<TCustomSource*>(line->GetSource(0).get()), 0, data, true);
    // The rows come from the line's own calculation, so the model checks how columns reach the
    // painter, not how samples become rows.
    line->CalcDrawMinMax(list, h, data);
    // Min and Max are both included: 3 and 5 paint three pixels. Rows outside the plot are
    // skipped, as they have no pixel in the image.
    for (int x = 0; x < w; ++x)
      for (int y = list.New[x].Min; y <= list.New[x].Max; ++y)
        if (y >= 0 && y < h) model.setPixelColor(x, y, ToQColor(looks.ScaleSettings().DefaultTextColor()));
    return model;
  }
};

TEST_F(Printing, ThePlotEqualsThePictureComputedFromTheModel) {
  const QSize size(500, 320);
  const QImage printed = Print(&looks, size);
  const TRect frame = ExpectedFrame(size);
  ASSERT_GT(frame.Right - frame.Left, 50);
  const QColor grid = ToQColor(looks.GridSettings().Color());
  EXPECT_EQ(printed.pixelColor(frame.Left, frame.Top), grid);
  // Right and Bottom lie one past the last pixel, hence the -1 here and for the inside rectangle
  // below.
  EXPECT_EQ(printed.pixelColor(frame.Right - 1, frame.Bottom - 1), grid);
  EXPECT_EQ(printed.pixelColor(frame.Left - 1, frame.Top - 1), ToQColor(looks.ScaleSettings().BackGndColor()))
      << "the page around the plot";
  const TRect inside{frame.Left + 1, frame.Top + 1, frame.Right - 1, frame.Bottom - 1};
  const QImage model = ModelPlot(inside);
  const QImage plot = printed.copy(inside.Left, inside.Top, model.width(), model.height());
  int differing = 0;
  for (int y = 0; y < model.height(); ++y)
    for (int x = 0; x < model.width(); ++x) differing += plot.pixel(x, y) != model.pixel(x, y);
  EXPECT_EQ(differing, 0);
  // Two empty pictures would be equal too, so the middle column must hold a pixel unlike the
  // corner, which stands for the background.
  int traced = 0;
  for (int y = 0; y < model.height(); ++y) traced += model.pixel(model.width() / 2, y) != model.pixel(0, 0) ? 1 : 0;
  EXPECT_GE(traced, 1) << "the model has a trace to compare";
}

TEST_F(Printing, TheScalesPrintTheirLabelsBesideThePlot) {
  const QSize size(500, 320);
  const QImage printed = Print(&looks, size);
  const TRect plot = ExpectedFrame(size);
  QImage probe(size, QImage::Format_RGB32);
  QPainter canvas(&probe);
  const QFontMetrics metrics(canvas.font(), &probe);
  const QColor background = ToQColor(looks.ScaleSettings().BackGndColor());

  TCustomScale& left = *graph.LeftScales().Scales(0);
  QList<double> leftLabels = left.LabelPos();
  // The length counts both edges, hence the +1. The list passed in is a copy, worked out anew for
  // the printed height instead of the one on screen.
  left.CalcLabelPositions(metrics, plot.Bottom - plot.Top + 1, leftLabels);
  ASSERT_EQ(leftLabels.size(), 9) << "the ends and the grid's seven inner divisions";
  const auto leftBoxes =
      InnerLabelBoxes(left, leftLabels, metrics, {0, 0, left.RequiredSize(metrics), size.height()}, plot);
  // Index 3 is the middle of the seven inner labels, 0 to 6.
  EXPECT_EQ(leftBoxes[3].Text, "0.00000");
  ExpectLabelsInTheirBoxes(printed, leftBoxes, background, true);

  TCustomScale& bottom = *graph.BottomScales().Scales(0);
  QList<double> bottomLabels = bottom.LabelPos();
  bottom.CalcLabelPositions(metrics, plot.Right - plot.Left + 1, bottomLabels);
  ASSERT_GE(bottomLabels.size(), 4);
  // The bottom scales take the lowest strip of the page, so their top is measured from the page's
  // end, not from the plot.
  const int top = size.height() - graph.BottomScales().RequiredSize(metrics);
  const auto bottomBoxes =
      InnerLabelBoxes(bottom, bottomLabels, metrics, {0, top, size.width(), top + bottom.RequiredSize(metrics)}, plot);
  ExpectLabelsInTheirBoxes(printed, bottomBoxes, background, false);
}

// The preview records a printer's page as a picture and shows it scaled to its zoom.
TEST_F(Printing, APreviewShowsThePrintedTracesWithoutGaps) {
  // Without controls the plot's frame runs along the page's border, so the column scan below can
  // skip it with a fixed margin.
  graph.SetShowControls(false);
  auto* source = dynamic_cast<graph_test::TSampleSource*>(line->GetSource(0).get());
  ASSERT_TRUE(source);
  // Levels change every 100 samples: sample 50 gives -20000, sample 150 gives 20000 and sample 250
  // gives -20000 again.
  for (size_t i = 0; i < source->samples.size(); ++i) source->samples[i] = (i / 100) % 2 ? 20000 : -20000;
  const QSize page(3000, 2000);
  QPicture picture;
  {
    // The inner block ends the painter, which completes the recording before the picture is
    // replayed.
    QPainter canvas(&picture);
    graph.PrintTo(canvas, {0, 0, page.width(), page.height()}, &looks);
  }
  const QColor background = ToQColor(looks.BackGndColor());
  // At a third, the 3000 by 2000 page shrinks to 1000 by 667, so a line one page pixel wide covers
  // a third of a pixel and could vanish.
  for (const double zoom : {1.0, 0.5, 1 / 3.0}) {
    const QSize shownSize = (QSizeF(page) * zoom).toSize();
    QImage shown(shownSize, QImage::Format_RGB32);
    shown.fill(background);
    {
      QPainter canvas(&shown);
      canvas.scale(zoom, zoom);
      canvas.drawPicture(0, 0, picture);
    }
    // Inside the plot's frame, every column from the first sample's to the last one's shows the
    // square wave: a level or an edge.
    QList<int> traced;
    for (int x = 2; x < shown.width() - 2; ++x)
      if (graph_test::HasPixelsOtherThan(shown, QRect(x, 2, 1, shown.height() - 4), background)) traced.append(x);
    ASSERT_FALSE(traced.isEmpty()) << "zoom " << zoom;
    // A short run of columns would have no gaps either, so the trace must span over nine tenths of
    // the width: more than 1350 of 1500 columns at zoom 0.5.
    EXPECT_GT(traced.last() - traced.first(), shown.width() * 9 / 10) << "zoom " << zoom;
    // Columns 10 to 20 with ten of them traced give 20 - 10 + 1 - 10 = 1 gap.
    const qsizetype gaps = traced.last() - traced.first() + 1 - traced.size();
    EXPECT_EQ(gaps, 0) << "zoom " << zoom;
  }
}

TEST_F(Printing, WithoutAppearanceThePrintAppearanceIsUsed) {
  const QImage withNone = Print(nullptr);
  EXPECT_EQ(withNone, Print(GraphPrintAppearance));
  // The graph's own settings must print differently, or the equality above would prove nothing
  // about which appearance was chosen.
  EXPECT_NE(withNone, Print(&graph.Settings()));
}

TEST_F(Printing, WithoutControlsThePlotFillsTheRectangle) {
  graph.SetShowControls(false);
  const QSize size(300, 200);
  const QImage printed = Print(&looks, size);
  const QColor grid = ToQColor(looks.GridSettings().Color()), background = ToQColor(looks.BackGndColor());
  EXPECT_EQ(printed.pixelColor(0, 0), grid);
  EXPECT_EQ(printed.pixelColor(299, 199), grid);
  EXPECT_EQ(printed.pixelColor(1, 1), background);
  const QImage model = ModelPlot({1, 1, 299, 199});
  EXPECT_EQ(printed.copy(1, 1, 298, 198), model);
}

// Sizes count both edges: the rectangle (0, 0, 4, 4) is 5 pixels wide and high.
TEST_F(Printing, ATinyPlotPrintsOnlyThePage) {
  graph.SetShowControls(false);
  const QImage printed = Print(&looks, {4, 4});
  const QColor page = ToQColor(looks.ScaleSettings().BackGndColor());
  // The expected colour is the appearance's, not kPageColour, so the page must be painted even
  // when the plot is left out.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(printed.pixelColor(x, y), page) << x << "," << y;
  // One pixel more each way brings the frame back, which pins the limit from both sides.
  const QImage larger = Print(&looks, {5, 5});
  EXPECT_EQ(larger.pixelColor(0, 0), ToQColor(looks.GridSettings().Color()));
}

TEST_F(Printing, CommentsAndTheirArrowsArePrintedInTheAppearancesColours) {
  graph.SetShowControls(false);
  TCustomComment* comment = graph.AddComment("note");
  comment->rX = 0.25;
  comment->rY = 0.5;
  graph.AddCommentLine(comment, 0.75, 0.5);
  // Pure green reads the same in red-first and blue-first colour values, so it can be compared
  // with QColor(0, 255, 0) directly.
  looks.CommentSettings().SetBackGndColor(0x00FF00);
  const QImage printed = Print(&looks, {400, 200});
  const TPoint start = graph.RelToScreen(0.25, 0.5, {1, 1, 399, 199});
  EXPECT_EQ(printed.pixelColor(start.X + 1, start.Y + 1), QColor(0, 255, 0)) << "the box at its centre";
  const TPoint end = graph.RelToScreen(0.75, 0.5, {1, 1, 399, 199});
  // Both ends have the height 0.5, so the shaft is level. Twenty pixels before the end keeps the
  // sample off the arrow's tip.
  EXPECT_EQ(printed.pixelColor(end.X - 20, end.Y + 1), ToQColor(looks.CursorColor())) << "the arrow's shaft";
}

TEST_F(Printing, CursorsArePrintedAtTheirColumnsInTheCursorColour) {
  graph.SetShowControls(false);
  graph.SetShowVCursors(true);
  graph.SetShowHCursors(true);
  looks.SetCursorColor(0x00FF00);
  const QImage printed = Print(&looks, {400, 200});
  const TRect inside{1, 1, 399, 199};
  const TBounds visible{graph.ScrollBar().Min(), graph.ScrollBar().Max()};
  for (int i = 0; i < 2; ++i) {
    // The position is relative to the plot's inside, so inside.Left is added for the page. A
    // negative result stops the test before a wrong pixel is read.
    const int x = VerticalCursorScreenPos(graph.VCursors()[i]->Position(), &visible, RectWidthIncl(inside));
    ASSERT_GE(x, 0);
    EXPECT_EQ(printed.pixelColor(inside.Left + x, 10), QColor(0, 255, 0)) << i;
    const int y =
        HorizontalCursorScreenPos(graph.HCursors()[i]->Position(), graph.VerticalRange(), RectHeightIncl(inside));
    ASSERT_GE(y, 0);
    EXPECT_EQ(printed.pixelColor(5, inside.Top + y), QColor(0, 255, 0)) << i;
  }
}

TEST_F(Printing, APrinterGetsThePlotThroughAnImage) {
  QTemporaryDir dir;
  QPrinter printer;
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setResolution(150);
  printer.setOutputFileName(dir.filePath("graph.pdf"));
  {
    QPainter canvas(&printer);
    // Only the size is used, since the painter's origin is already the corner of the printable
    // area. The resolution must be set before this, as the pixel counts depend on it.
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    // Coloured traces combined by exclusive or, which only an image can do.
    graph.SetDrawXOR(true);
    graph.PrintTo(canvas, {0, 0, page.width(), page.height()}, &graph.Settings());
  }
  // The painter's block has ended, so the PDF is written out by now. The size shows that content
  // arrived, not what it looks like.
  EXPECT_GT(QFileInfo(dir.filePath("graph.pdf")).size(), 1000);
}

}  // namespace
