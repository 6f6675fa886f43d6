/*
 * Checks how graph cursors are placed and painted, using small images instead of a window. A
 * position is first turned into a pixel, with negative values standing for off the plot, and the
 * drawing then skips those. Painting a line or caption also sets the cursor's hit region, while
 * erasing has to bring the background back.
 */
#include "graph/graph_cursor_drawing.h"

#include "coregui/routines/canvas_text.h"
#include "graph/graph_cursors.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <limits>

TEST(GraphCursorScreenPos, InsideTheRangeAPixelOutsideItBeforeOrAfter) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Halfway through the range, 0.5 gives pixel 50 both ways. Rows run downwards, so the upper
  // bound 0.75 is row 0 but column 100. Below the range the result is -10, above it -20, and NaN
  // is treated like above.
  const TBounds range{0.25, 0.75};
  struct Case {
    double position;
    int32_t row, column;
  };
  // Height 102: rows 0..100 from the top; width 101: columns 0..100 from the left.
  const Case cases[] = {
      {0.25, 100, 0}, {0.75, 0, 100}, {0.5, 50, 50}, {0.2, -10, -10}, {0.8, -20, -20}, {nan, -20, -20},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HorizontalCursorScreenPos(c.position, range, 102), c.row) << c.position;
    EXPECT_EQ(VerticalCursorScreenPos(c.position, &range, 101), c.column) << c.position;
  }
  // A visible range without width shows no cursor.
  EXPECT_EQ(HorizontalCursorScreenPos(0.5, {0.5, 0.5}, 102), -10);
  const TBounds empty{0.5, 0.5};
  EXPECT_EQ(VerticalCursorScreenPos(0.6, &empty, 101), -20);
  // Without a scroll bar the position is a fraction of the width.
  EXPECT_EQ(VerticalCursorScreenPos(0.5, nullptr, 101), 50);
  EXPECT_EQ(VerticalCursorScreenPos(nan, nullptr, 101), -20);
}

namespace {

constexpr TCursorColors kColors{0xFFFFFF, 0x000000};

// The fill matches the background colour passed to the drawing calls, so a fully erased image
// equals a fresh one.
QImage Blank() {
  QImage image(120, 80, QImage::Format_RGB32);
  image.fill(Qt::black);
  return image;
}

}  // namespace

TEST(DrawGraphCursor, ALineDrawnTwiceLeavesTheBackgroundAndGetsItsHitBand) {
  TGraphCursor cursor;
  cursor.SetStyle(csLong);
  cursor.Orientation = ooVertical;
  cursor.nScreenPos = 30;
  QImage image = Blank();
  QPainter p(&image);
  p.translate(5, 7);  // the plotting area's corner in the window
  // Repeats the painter's translation, because the hit region is kept in window coordinates: the
  // cursor at 30 is found at 35.
  const TCursorColors colors{0xFFFFFF, 0x000000, {5, 7}};
  DrawGraphCursor(p, cursor, colors, 100, 60, cdmUnderlay);
  EXPECT_EQ(image.pixelColor(35, 7), QColor(Qt::white));
  EXPECT_EQ(image.pixelColor(35, 7 + 58), QColor(Qt::white));
  EXPECT_NE(image.pixelColor(35, 7 + 59), QColor(Qt::white));  // the last row stays free
  // The band reaches from 3 pixels left of the line to 2 right of it, here columns 32 to 37.
  EXPECT_TRUE(cursor.HitRegion().contains(QPoint(35 - 3, 20)));
  EXPECT_TRUE(cursor.HitRegion().contains(QPoint(35 + 2, 20)));
  EXPECT_FALSE(cursor.HitRegion().contains(QPoint(35 + 3, 20)));
  const QRegion hit = cursor.HitRegion();
  DrawGraphCursor(p, cursor, colors, 100, 60, cdmErase);
  p.end();
  EXPECT_EQ(image, Blank());
  EXPECT_EQ(cursor.HitRegion(), hit);  // erasing keeps the region
}

TEST(DrawGraphCursor, OnlyLongCursorsOnScreenAreDrawn) {
  // A short cursor stays undrawn even at a visible position, and a long one at either off-plot
  // value.
  for (auto [style, pos] : {std::pair{csShort, 10}, std::pair{csLong, -10}, std::pair{csLong, -20}}) {
    TGraphHorizontalCursor cursor;
    cursor.SetStyle(style);
    cursor.nScreenPos = pos;
    QImage image = Blank();
    QPainter p(&image);
    DrawGraphCursor(p, cursor, kColors, 100, 60, cdmMoved);
    p.end();
    EXPECT_EQ(image, Blank());
    EXPECT_TRUE(cursor.HitRegion().isEmpty());
  }
}

TEST(DrawCursorCaption, TheBoxCentresOnItsPointAndJoinsTheHitRegion) {
  TGraphCursor cursor;
  cursor.SetCaption(QStringLiteral("t1 = 2 ms"));
  QImage image = Blank();
  QPainter p(&image);
  const QSize text = CanvasTextExtentW(p, cursor.Caption());
  DrawCursorCaption(p, cursor, kColors, 60, 70, 2, 3, cdmUnderlay);
  EXPECT_TRUE(cursor.HitRegion().isEmpty());  // the underlay draws no caption
  DrawCursorCaption(p, cursor, kColors, 60, 70, 2, 3, cdmCaption);
  const QRect box = cursor.HitRegion().boundingRect();
  // A text 50 wide gives a box of 54, with 2 pixels added on each side, and a left edge at 60 - 27
  // = 33.
  EXPECT_EQ(box.left(), 60 - (text.width() + 4) / 2);
  // QRect::bottom() is the last row inside the box, so the box ends just above the given 70.
  EXPECT_EQ(box.bottom(), 69);
  EXPECT_EQ(box.width(), text.width() + 4);
  EXPECT_EQ(image.pixelColor(box.center().x(), box.top()), QColor(Qt::white));
  // Erasing paints the box over in the background.
  DrawCursorCaption(p, cursor, kColors, 60, 70, 2, 3, cdmErase);
  p.end();
  EXPECT_EQ(image, Blank());
}
