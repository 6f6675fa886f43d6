/*
 * Checks the drawing routines by the pixels they leave on small offscreen images. Most tests hand
 * a lambda to Painted, which runs it on a fresh white picture and returns the coordinates that
 * changed, then compare that set with one built by Span and Union or probe it for single pixels.
 * The gate and the colour replacement are judged by colour, so they read their own pictures.
 */
#include "coregui/routines/canvas_drawing.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <functional>
#include <limits>
#include <set>
#include <utility>

#include "coregui/routines/range_error.h"

namespace {

using Pixel = std::pair<int, int>;

// Paints on a white offscreen image with a black one-pixel pen and gives the black pixels.
std::set<Pixel> Painted(const std::function<void(QPainter&)>& draw, QColor pen = Qt::black) {
  QImage image(64, 64, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    painter.setPen(QPen(pen, 0));  // cosmetic: one pixel wide, ends included
    draw(painter);
  }
  // Whatever is not exactly white counts, so a pen of another colour shows up too, but a white one
  // would give an empty set.
  std::set<Pixel> result;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) != qRgb(255, 255, 255)) result.insert({x, y});
  return result;
}

std::set<Pixel> Span(Pixel from, Pixel to) {  // inclusive, horizontal, vertical or diagonal
  std::set<Pixel> s;
  // The step is the sign of the distance: from (5, 5) to (9, 9) it is (1, 1). The loop ends only
  // on meeting the end point, so both must share a row, column or diagonal.
  const int dx = (to.first > from.first) - (to.first < from.first);
  const int dy = (to.second > from.second) - (to.second < from.second);
  for (Pixel p = from;; p = {p.first + dx, p.second + dy}) {
    s.insert(p);
    if (p == to) break;
  }
  return s;
}

std::set<Pixel> Union(std::initializer_list<std::set<Pixel>> sets) {
  std::set<Pixel> u;
  for (const auto& s : sets) u.insert(s.begin(), s.end());
  return u;
}

// The start is kept whichever way the line runs: 5 to 10 covers 5 to 9, and 10 to 5 covers 10 to
// 6. Equal ends therefore draw nothing.
TEST(CanvasLine, LeavesTheLastPixelUndrawn) {
  const struct {
    QPoint from, to;
    std::set<Pixel> pixels;
  } cases[] = {
      {{5, 5}, {10, 5}, Span({5, 5}, {9, 5})},
      {{10, 5}, {5, 5}, Span({10, 5}, {6, 5})},
      {{5, 5}, {5, 1}, Span({5, 5}, {5, 2})},
      {{5, 5}, {9, 9}, Span({5, 5}, {8, 8})},
      {{5, 5}, {6, 5}, {{5, 5}}},
      {{5, 5}, {5, 5}, {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Painted([&](QPainter& p) { CanvasLine(p, c.from, c.to); }), c.pixels) << c.from.x() << "," << c.to.x();
}

// A size of 9 about 30 reaches 9 / 2 = 4 pixels each way, so the square covers 26 to 34 with both
// edges included.
TEST(DrawPointSymbol, SquaresCrossesAndNothing) {
  std::set<Pixel> square;
  for (int y = 26; y <= 34; ++y)
    for (int x = 26; x <= 34; ++x) square.insert({x, y});
  EXPECT_EQ(Painted([](QPainter& p) { DrawPointSymbol({7, true}, p, {30, 30}, 9); }), square);
  std::set<Pixel> outline;
  for (const Pixel& px : square)
    if (px.first == 26 || px.first == 34 || px.second == 26 || px.second == 34) outline.insert(px);
  EXPECT_EQ(Painted([](QPainter& p) { DrawPointSymbol({7, false}, p, {30, 30}, 9); }), outline);

  // Kind 9 is the upright cross and kind 8 below the diagonal one; a size of 4 gives arms of 2
  // pixels, so 10 spans 8 to 12.
  EXPECT_EQ(Painted([](QPainter& p) {
              DrawPointSymbol({9, false}, p, {10, 10}, 4);
            }),
            Union({Span({10, 8}, {10, 12}), Span({8, 10}, {12, 10})}));
  EXPECT_EQ(Painted([](QPainter& p) {
              DrawPointSymbol({8, false}, p, {20, 20}, 4);
            }),
            Union({Span({18, 18}, {22, 22}), Span({22, 18}, {18, 22})}));
  // Kinds on either side of 1 to 9 draw nothing, even with filling on.
  for (int kind : {0, -1, 10})
    EXPECT_TRUE(Painted([&](QPainter& p) { DrawPointSymbol({kind, true}, p, {20, 20}, 8); }).empty()) << kind;
}

TEST(DrawPointSymbol, FilledOutlinesAndCircles) {
  // The centre tells filled from open, since an outline passes around it; a size of 20 allows 10
  // pixels each way.
  for (int kind : {1, 2, 3, 4, 5, 6}) {
    const auto filled = Painted([&](QPainter& p) { DrawPointSymbol({kind, true}, p, {30, 30}, 20); });
    const auto open = Painted([&](QPainter& p) { DrawPointSymbol({kind, false}, p, {30, 30}, 20); });
    EXPECT_TRUE(filled.count({30, 30})) << kind;
    EXPECT_FALSE(open.count({30, 30})) << kind;
    EXPECT_GT(filled.size(), open.size()) << kind;
    for (const Pixel& px : filled) {  // everything inside the symbol's square
      EXPECT_LE(std::abs(px.first - 30), 10) << kind;
      EXPECT_LE(std::abs(px.second - 30), 10) << kind;
    }
  }
  // Triangles point the way their name says: the tip row is narrow.
  const auto up = Painted([](QPainter& p) { DrawPointSymbol({1, true}, p, {30, 30}, 20); });
  // Row 21 is painted at the middle but not at x 22, while row 38 near the base is painted there,
  // so kind 1 points up.
  EXPECT_TRUE(up.count({30, 21}));
  EXPECT_FALSE(up.count({22, 21}));
  EXPECT_TRUE(up.count({22, 38}));
  const auto circle = Painted([](QPainter& p) { DrawPointSymbol({5, false}, p, {30, 30}, 20); });
  EXPECT_TRUE(circle.count({30, 20}));
  EXPECT_TRUE(circle.count({20, 30}));
}

TEST(DrawArrowLine, ShaftAndHeads) {
  // A head of size 4 ending at x 30 has its base at 30 - 4 = 26, with corners 2 pixels above and
  // below the shaft.
  const auto arrow = Painted([](QPainter& p) {
    p.setBrush(Qt::black);
    DrawArrowLine(p, {20, 30}, {30, 30}, 4, false);
  });
  for (const Pixel& px : Span({20, 30}, {30, 30})) EXPECT_TRUE(arrow.count(px)) << px.first;
  for (const Pixel& px : {Pixel{26, 32}, Pixel{26, 28}, Pixel{28, 30}}) EXPECT_TRUE(arrow.count(px)) << px.first;
  EXPECT_FALSE(arrow.count({31, 30}));
  EXPECT_FALSE(arrow.count({19, 30}));
  EXPECT_FALSE(arrow.count({25, 32}));  // the head begins at the base corners

  const auto both = Painted([](QPainter& p) {
    p.setBrush(Qt::black);
    DrawArrowLine(p, {20, 30}, {30, 30}, 4, true);
  });
  // The second head mirrors the first: its tip is at 20 and its base at 20 + 4 = 24.
  for (const Pixel& px : {Pixel{20, 30}, Pixel{24, 32}, Pixel{24, 28}, Pixel{26, 32}, Pixel{30, 30}})
    EXPECT_TRUE(both.count(px)) << px.first;
  // A dashed pen still gives solid heads.
  const auto dashed = Painted([](QPainter& p) {
    p.setBrush(Qt::black);
    p.setPen(QPen(Qt::black, 1, Qt::DotLine));
    DrawArrowLine(p, {10, 10}, {50, 10}, 6, false);
    EXPECT_EQ(p.pen().style(), Qt::DotLine);
  });
  EXPECT_TRUE(dashed.count({44, 7}) && dashed.count({47, 10}));
  EXPECT_TRUE(Painted([](QPainter& p) { DrawArrowLine(p, {5, 5}, {5, 5}, 4, true); }).empty());
  QImage image(8, 8, QImage::Format_RGB32);
  QPainter painter(&image);
  EXPECT_THROW(DrawArrowLine(painter, {0, 0}, {10, 10}, std::numeric_limits<int32_t>::max(), false), ERangeError);
}

TEST(DrawPointerShape, FillsARoundedPointer) {
  const auto shape = Painted([](QPainter& p) {
    p.setBrush(Qt::black);
    // The rectangle covers x 10 to 49 and y 10 to 29; the white probes at (48, 11) and (48, 29)
    // show it narrowing toward the point.
    DrawPointerShape(p, QRect(10, 10, 40, 20));
  });
  EXPECT_TRUE(shape.count({30, 20}));
  EXPECT_TRUE(shape.count({49, 20}));  // the point at the middle of the right edge
  EXPECT_TRUE(shape.count({11, 11}));  // the almost straight left edge
  EXPECT_FALSE(shape.count({48, 11}));
  EXPECT_FALSE(shape.count({48, 29}));
  EXPECT_FALSE(shape.count({52, 20}));
}

TEST(DrawOrGate, FillsTheGateAndOutlinesItWithThePen) {
  // Left 10, top 10, right 80, bottom 50: the left edge bows in to x 17.5 at mid-height.
  QImage image(100, 60, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter p(&image);
    p.setPen(QColor(0, 0, 255));
    p.setBrush(QColor(255, 0, 0));
    // The outline reaches 10 + 70 = 80 and 10 + 40 = 50, one past the rectangle's last column and
    // row.
    DrawOrGate(p, QRect(10, 10, 70, 40));
  }
  const auto at = [&](int x, int y) { return image.pixel(x, y) & 0xFFFFFF; };
  EXPECT_EQ(at(40, 30), 0xFF0000u);  // inside: the brush
  EXPECT_EQ(at(14, 30), 0xFFFFFFu);  // in front of the curved inputs side
  EXPECT_EQ(at(20, 30), 0xFF0000u);
  EXPECT_EQ(at(80, 30), 0x0000FFu);                                 // the output point, on the outline
  EXPECT_EQ(at(40, 10), 0x0000FFu);                                 // top edge
  EXPECT_TRUE(at(40, 49) == 0x0000FFu || at(40, 50) == 0x0000FFu);  // bottom edge, on the last row or below
  EXPECT_EQ(at(76, 14), 0xFFFFFFu);                                 // the rounded back
  EXPECT_EQ(at(10, 10), 0x0000FFu);  // the corners where the inputs side meets top and bottom
  EXPECT_EQ(at(10, 50), 0x0000FFu);
}

TEST(ReplaceBitmapColor, ReplacesOnlyTheOldColour) {
  QImage image(4, 1, QImage::Format_RGB32);
  // The last pixel differs from the old colour by one step of red, so a match with any tolerance
  // would change it.
  const QRgb pixels[] = {qRgb(255, 0, 0), qRgb(0, 0, 255), qRgb(255, 0, 0), qRgb(254, 0, 0)};
  for (int x = 0; x < 4; ++x) image.setPixel(x, 0, pixels[x]);
  ReplaceBitmapColor(image, RGBColor(255, 0, 0), RGBColor(0, 255, 0));
  EXPECT_EQ(image.pixel(0, 0), qRgb(0, 255, 0));
  EXPECT_EQ(image.pixel(1, 0), qRgb(0, 0, 255));
  EXPECT_EQ(image.pixel(2, 0), qRgb(0, 255, 0));
  EXPECT_EQ(image.pixel(3, 0), qRgb(254, 0, 0));
  QPixmap pixmap = QPixmap::fromImage(image);
  // The pixmap still holds the green of the first replacement, so its pixel 0 shows that the
  // second leaves other colours alone.
  ReplaceBitmapHandleColor(pixmap, RGBColor(0, 0, 255), RGBColor(9, 9, 9));
  EXPECT_EQ(pixmap.toImage().pixel(1, 0), qRgb(9, 9, 9));
  EXPECT_EQ(pixmap.toImage().pixel(0, 0), qRgb(0, 255, 0));
  QImage none;
  ReplaceBitmapColor(none, RGBColor(0, 0, 0), RGBColor(1, 1, 1));
  EXPECT_TRUE(none.isNull());
  QPixmap nothing;
  ReplaceBitmapHandleColor(nothing, RGBColor(0, 0, 0), RGBColor(1, 1, 1));
  EXPECT_TRUE(nothing.isNull());
}

}  // namespace
