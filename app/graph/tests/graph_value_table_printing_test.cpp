// SPDX-License-Identifier: GPL-3.0-or-later
// Printing a graph's value tables: the embedded table at the plot's text origin with the legend
// below it, the XY window's table above the plot, each against the picture the table itself
// paints; and both into a printer's PDF file.

#include "coregui/resources/small_controls.h"
#include "graph/cursor_view.h"
#include "graph/cursor_window_xy.h"
#include "graph/graph_legend.h"
#include "graph/graph_schemes.h"
#include "graph/graph_settings.h"
#include "graph/grid.h"
#include "graph/line_captions.h"
#include "graph/scale_settings.h"
#include "graph/sink_line.h"
#include "graph/source_captions.h"
#include "graph/tests/shown_graph_fixture.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>

namespace {

using graph_test::ShownGraph;

constexpr QSize kPage(500, 320);

// Prints the graph into an image for comparison pixel by pixel. Legend, markers, grid lines and
// controls are switched off, so that what remains in the plot comes from the value table and the
// expected picture can be painted by hand.
struct TablePrinting : ShownGraph {
  TGraphSettings looks{nullptr};

  void SetUp() override {
    ShownGraph::SetUp();
    // Starts from the black and white print scheme; the changes after it are made to the fixture's
    // own settings object.
    looks.Assign(*GraphSchemePrintBW);
    looks.SetShowLegend(false);
    looks.SetShowMarkers(false);
    graph.Grid().Visible = false;
    graph.SetShowControls(false);
  }
  // A time trace along the bottom row, away from the tables at the top.
  TSinkLine* BottomTrace() {
    auto source = Source(1000, 100);
    std::fill(source->samples.begin(), source->samples.end(), int16_t(-32768));
    return graph.Add(source.get(), TAlign::alLeft);
  }
  QImage Print(const TGraphSettings* appearance) {
    QImage image(kPage, QImage::Format_RGB32);
    // Magenta is foreign to the print scheme, so an area the print leaves unpainted shows up as a
    // difference.
    image.fill(Qt::magenta);
    QPainter canvas(&image);
    graph.PrintTo(canvas, {0, 0, kPage.width(), kPage.height()}, appearance);
    return image;
  }
  // The plot's inside without controls and without a table above it.
  static QRect Inside() { return QRect(1, 1, kPage.width() - 2, kPage.height() - 2); }
  static int TextWidthOfA(QPainter& canvas) {
    return QFontMetrics(canvas.font(), canvas.device()).horizontalAdvance("a");
  }
  // Counts the pixels that differ in the first rows of two images. The second image must be at
  // least as large as the compared part of the first, because its pixels are read at the same
  // positions.
  static int Differing(const QImage& a, const QImage& b, int rows) {
    int n = 0;
    for (int y = 0; y < rows; ++y)
      for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
    return n;
  }
};

TEST_F(TablePrinting, TheEmbeddedTableStandsAtTheTextOriginWithTheLegendBelowIt) {
  // A source the table measures, without samples to draw.
  auto source = Source(0, 100);
  source->SetDataTypeSI(dtFloat64);
  source->SetName("Ch1");
  ASSERT_TRUE(graph.Add(source.get(), TAlign::alLeft));
  graph.SetEmbeddedCursorView(true);
  graph.SetShowValueWindow(true);
  TCursorView* view = graph.CursorView();
  ASSERT_TRUE(view);
  const QRect inside = Inside();

  for (const bool legend : {false, true}) {
    looks.SetShowLegend(legend);
    // The flag starts at the opposite of what the print has to leave, so the check after printing
    // fails if printing does not touch it.
    view->LegendReplacesSourceCol = !legend;
    // Cut to the plot's inside, so that position 0, 0 means the same point in the print and in the
    // model.
    const QImage printed = Print(&looks).copy(inside);
    EXPECT_EQ(view->LegendReplacesSourceCol, legend) << "printing with a legend leaves the names to it";

    QImage model(inside.size(), QImage::Format_RGB32);
    model.fill(ToQColor(looks.BackGndColor()));
    {
      QPainter canvas(&model);
      const int w = TextWidthOfA(canvas);
      // The table starts one width of the letter a from the left and from the top, measured with
      // the painter's own font.
      view->PrintTo(canvas, QRect(QPoint(w, w), inside.size()), &looks.ScaleSettings());
      if (legend) {
        TSinkLine* line = graph.GetLine(0);
        const TScaleSettings& scales = looks.ScaleSettings();
        DrawLegend(
            canvas, QPoint(w, w + CursorViewLegendOffset(canvas)),
            {{GetSinkCaption(line), GetLineCaption(line), true, line->Color(), 1}},
            {looks.GridSettings().Color(), scales.AlwaysUseDefaultColor(), scales.DefaultTextColor(), false, true});
      }
    }
    const int rows = inside.height();
    EXPECT_EQ(Differing(printed, model, rows), 0) << "legend " << legend;
    // Two blank pictures would also be equal. Counting the pixels that are not background proves
    // that the model contains a table.
    int texts = 0;
    for (int y = 0; y < rows; ++y)
      for (int x = 0; x < model.width(); ++x) texts += model.pixelColor(x, y) != ToQColor(looks.BackGndColor());
    EXPECT_GT(texts, 50) << "the model shows the table";
  }
}

TEST_F(TablePrinting, TheXYTableIsPrintedAboveThePlot) {
  auto y = Source(100), x = Source(100);
  y->SetMinMaxVal(0, 100, true);
  x->SetMinMaxVal(-10, 10, true);
  ASSERT_TRUE(graph.Add(y.get(), x.get(), TAlign::alLeft));
  graph.SetShowValueWindow(true);
  TCursorWindowXY* window = graph.CursorWindowXY();
  ASSERT_TRUE(window);
  const QImage printed = Print(&looks);

  QImage model(kPage, QImage::Format_RGB32);
  model.fill(Qt::magenta);
  int tableHeight = 0, gap = 0;
  {
    QPainter canvas(&model);
    // The height depends on the painter's font, so it is measured on the model's canvas before the
    // table is painted there.
    tableHeight = window->RequiredSize(canvas).height();
    gap = QFontMetrics(canvas.font(), canvas.device()).boundingRect("a").height() / 2;
    const QColor page = ToQColor(looks.ScaleSettings().BackGndColor());
    canvas.fillRect(model.rect(), page);
    window->PrintTo(canvas, QRect(0, 0, kPage.width(), tableHeight), ToQColor(looks.BackGndColor()), page,
                    ToQColor(looks.ScaleSettings().DefaultTextColor()));
  }
  ASSERT_GT(tableHeight, 20);
  // Below the table's rows the print shows the plot, which the model lacks, so the comparison ends
  // at tableHeight.
  EXPECT_EQ(Differing(printed, model, tableHeight), 0);
  // The plot's frame starts half a line below the table.
  const int frameTop = tableHeight + gap;
  // Two neighbouring rows fix the frame's place to the pixel: the grid colour at frameTop and
  // still the page colour just above it.
  EXPECT_EQ(printed.pixelColor(kPage.width() / 2, frameTop), ToQColor(looks.GridSettings().Color()));
  EXPECT_EQ(printed.pixelColor(kPage.width() / 2, frameTop - 1), ToQColor(looks.ScaleSettings().BackGndColor()));
}

TEST_F(TablePrinting, APrinterGetsBothTables) {
  ASSERT_TRUE(BottomTrace());
  graph.SetEmbeddedCursorView(true);
  graph.SetShowValueWindow(true);
  QTemporaryDir dir;
  for (const char* name : {"embedded.pdf", "xy.pdf"}) {
    // The second pass turns the graph into an XY graph: the old window closes, the traces go, and
    // the added pair of sources brings the new type. The window is then opened again as the XY
    // one.
    if (QByteArray(name) == "xy.pdf") {
      graph.SetShowValueWindow(false);
      graph.DeleteLines();
      ASSERT_TRUE(graph.Add(Source(100).get(), Source(100).get(), TAlign::alLeft));
      graph.SetShowValueWindow(true);
      ASSERT_TRUE(graph.CursorWindowXY());
    }
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setResolution(150);
    printer.setOutputFileName(dir.filePath(name));
    {
      // The painter lives in its own block because the PDF is finished when painting ends; the
      // size read after the block would otherwise be that of an incomplete file.
      QPainter canvas(&printer);
      // The page's printable area in pixels at 150 dots per inch, the unit in which the graph lays
      // itself out on this painter.
      const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
      graph.PrintTo(canvas, {0, 0, page.width(), page.height()}, &looks);
    }
    EXPECT_GT(QFileInfo(dir.filePath(name)).size(), 1000) << name;
  }
}

}  // namespace
