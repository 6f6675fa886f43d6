/*
 * Paints legends on a small black picture and checks them by the size DrawLegend returns and by
 * searching bands of pixels for a trace or text colour. The bands are placed with LegendRowOffset,
 * whose value for row 2 is itself checked.
 */
#include "graph/graph_legend.h"

#include "coregui/routines/canvas_text.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

QImage Blank() {
  QImage image(300, 200, QImage::Format_RGB32);
  image.fill(Qt::black);
  return image;
}

// Row bottom and column right are left out. Rows are clipped to the picture but columns are not,
// so left and right must lie within its width.
bool RowHasColor(const QImage& image, int top, int bottom, int left, int right, const QColor& color) {
  for (int y = std::max(top, 0); y < bottom && y < image.height(); ++y)
    for (int x = left; x < right; ++x)
      if (image.pixelColor(x, y) == color) return true;
  return false;
}

}  // namespace

TEST(DrawLegend, AHiddenTraceLeavesItsRowEmpty) {
  const std::vector<TLegendRow> rows{
      {QStringLiteral("one"), QStringLiteral("one"), true, 0x0000FF, 1},
      {QStringLiteral("two"), QStringLiteral("two"), false, 0x00FF00, 2},
      {QStringLiteral("three"), QStringLiteral("three"), true, 0xFF0000, 3},
  };
  QImage image = Blank();
  QPainter p(&image);
  const int h = CanvasTextHeightW(p, QStringLiteral("A"));
  const QSize size = DrawLegend(p, QPoint(4, 5), rows, {0x808080, false, 0, false, false});
  p.end();
  // With a text height of 16, row 2 starts at 40 and the legend is 48 + 8 = 56 high, so row 2 ends
  // at its bottom.
  EXPECT_EQ(LegendRowOffset(h, false, 2), int(std::nearbyint(2.5 * h)));
  EXPECT_EQ(size.height(), 3 * h + int(std::nearbyint(0.5 * h)));
  const auto rowTop = [&](int i) { return 5 + LegendRowOffset(h, false, i); };
  EXPECT_TRUE(RowHasColor(image, rowTop(0), rowTop(0) + h, 4, 4 + h, QColor(Qt::red)));
  EXPECT_FALSE(RowHasColor(image, rowTop(1), rowTop(1) + h, 0, 300, QColor(Qt::green)));
  EXPECT_FALSE(RowHasColor(image, rowTop(1) + 2, rowTop(1) + h - 2, 0, 300, QColor(0x80, 0x80, 0x80)));
  EXPECT_TRUE(RowHasColor(image, rowTop(2), rowTop(2) + h, 4, 4 + h, QColor(Qt::blue)));
  EXPECT_TRUE(RowHasColor(image, rowTop(2), rowTop(2) + h, 4 + h, 300, QColor(0x80, 0x80, 0x80)));
}

TEST(DrawLegend, SizedOnTheSinkCaptions) {
  QImage image = Blank();
  QPainter p(&image);
  const int h = CanvasTextHeightW(p, QStringLiteral("A"));
  const std::vector<TLegendRow> rows{{QStringLiteral("a much longer sink caption"), QStringLiteral("x"), true, 0, 1}};
  const QSize size = DrawLegend(p, QPoint(0, 0), rows, {0x808080, false, 0, true, true});
  // A text height of 16 adds 36 pixels to the width of the sink caption.
  EXPECT_EQ(size.width(), CanvasTextWidthW(p, rows[0].SinkCaption) + int(std::nearbyint(h * 2.25)));
}
