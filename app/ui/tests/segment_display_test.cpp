#include "ui/segment_display.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <climits>

#include "ui/segment_shapes.h"

namespace {

// The pixel in the middle of segment s of digit i, as the control drew it.
QRgb SegmentPixel(const TSegmentDisplay& display, int32_t i, int s) {
  const QRect box = display.Segment7Points()[size_t(s)].boundingRect();
  return display.Canvas().pixel(display.DigitLeft(i) + box.center().x(), box.center().y());
}

QRgb Rgb(TColor c) { return ToQColor(c).rgb(); }

TEST(SegmentShapes, TableLightsTheDocumentedSegments) {
  const std::pair<char, uint8_t> cases[] = {{'-', 0x40}, {'0', 0x3F}, {'O', 0x3F}, {'1', 0x06}, {'l', 0x06},
                                            {'8', 0x7F}, {'7', 0x07}, {'c', 0x58}, {'r', 0x50}, {'u', 0x1C},
                                            {'i', 0x04}, {'x', 0},    {' ', 0},    {'\xFF', 0}, {'\0', 0}};
  for (auto [ch, mask] : cases) EXPECT_EQ(SegmentMask(uint8_t(ch)), mask) << ch;
}

TEST(SegmentShapes, PolygonsFollowTheIntegerFormulas) {
  // W 20, H 40, r 0.15: g = 0 -> 1, d = 1, t = min(3, 3) = 3, s = 3, k = 1, k2 = 1, m = 20,
  // p = 2, q = 2, yT = 19, yB = 21, yU = 17, yL = 23, m2 = 20.
  const TSegment7Points p = SegmentPolygons(20, 40, 0.15);
  EXPECT_EQ(p[0], QPolygon({{1, 0}, {18, 0}, {16, 2}, {3, 2}}));
  EXPECT_EQ(p[1], QPolygon({{19, 1}, {19, 19}, {17, 17}, {17, 17}, {17, 3}}));
  EXPECT_EQ(p[6], QPolygon({{1, 20}, {2, 19}, {17, 19}, {18, 20}, {18, 20}, {17, 21}, {2, 21}, {1, 20}}));
  // Degenerate sizes give polygons, not failures.
  for (auto [w, h] : {std::pair{0, 0}, {-50, 3}, {1000000000, 16000000}})
    EXPECT_EQ(SegmentPolygons(w, h, 0.15).size(), 7u);
}

TEST(SegmentDisplay, DigitCountCutsOrPadsTheTextAtTheLeft) {
  TSegmentDisplay display;
  int changes = 0;
  display.OnDigitCountChanged = [&](TSegmentDisplay*) { ++changes; };
  display.SetDigitCount(4);
  display.SetText("1234");
  display.SetDigitCount(2);
  EXPECT_EQ(display.Text(), "34");
  display.SetDigitCount(4);
  EXPECT_EQ(display.Text(), "  34");
  for (int32_t ignored : {0, -5, INT_MIN, 4}) display.SetDigitCount(ignored);
  EXPECT_EQ(display.DigitCount(), 4);
  EXPECT_EQ(changes, 3);
  display.SetDigitCount(INT_MAX);  // taken up to the most a text holds
  EXPECT_EQ(display.Text().size(), display.DigitCount());
  display.resize(200, 30);
  display.UpdateCanvas();
}

TEST(SegmentDisplay, TextDropsTheDecimalSeparatorAndFitsTheDigits) {
  TSegmentDisplay display;
  display.SetDigitCount(4);
  display.SetText("12.5");
  EXPECT_EQ(display.Text(), " 125");
  display.SetText("98765");
  EXPECT_EQ(display.Text(), "8765");
  display.SetText("");
  EXPECT_EQ(display.Text(), "    ");
}

TEST(SegmentDisplay, GroupGapsFallEveryThreeDigitsFromThePoint) {
  TSegmentDisplay display;
  display.resize(6 * 20 + 5 * 10 + 8, 40);
  display.SetDigitCount(6);
  display.SetGroupSpace(8);
  // The digits i that a group gap separates from digit i - 1.
  auto gaps = [&] {
    QList<int> at;
    for (int32_t i = 1; i < 6; ++i)
      if (display.DigitLeft(i - 1) - display.DigitLeft(i) > display.DigitWidth() + display.Space() + 4) at << i;
    return at;
  };
  EXPECT_DOUBLE_EQ(display.DigitWidth(), 20);
  EXPECT_EQ(display.DigitLeft(0), 158);
  EXPECT_EQ(display.DigitLeft(3), 60);
  EXPECT_EQ(gaps(), QList<int>{3});
  display.SetDecimalCount(2);
  EXPECT_EQ(gaps(), (QList<int>{2, 5}));
  // Callers' extreme spaces and counts keep the positions inside the int range.
  display.SetSpace(INT_MAX);
  display.SetGroupSpace(INT_MIN);
  display.SetDecimalCount(INT_MIN);
  EXPECT_GE(display.DigitLeft(5), -1000000000);
  display.UpdateCanvas();
}

TEST(SegmentDisplay, PaintsLitAndUnlitSegmentsAndThePoint) {
  TSegmentDisplay display;
  display.resize(4 * 20 + 3 * 10, 40);
  display.SetDigitCount(4);
  display.SetDecimalCount(1);
  display.SetText("1x-8");
  display.UpdateCanvas();
  const QRgb on = Rgb(display.OnColor()), off = Rgb(display.OffColor());
  // "8" lit everywhere, "-" only g, "x" blank, "1" b and c.
  for (int s = 0; s < 7; ++s) {
    EXPECT_EQ(SegmentPixel(display, 0, s), on) << s;
    EXPECT_EQ(SegmentPixel(display, 1, s), s == 6 ? on : off) << s;
    EXPECT_EQ(SegmentPixel(display, 2, s), off) << s;
    EXPECT_EQ(SegmentPixel(display, 3, s), s == 1 || s == 2 ? on : off) << s;
  }
  // The point sits in the space before the last digit: D = 10 - 2 * 2 = 6.
  const int xP = display.width() + 0 + 1 + 1 - 30;
  EXPECT_EQ(display.Canvas().pixel(xP + 3, display.height() - 3), on);
  EXPECT_EQ(display.Canvas().pixel(xP + 3, display.height() / 2), Rgb(display.Color()));

  // A text change redraws only the changed segments into the cached image.
  display.SetText("1x-0");
  EXPECT_EQ(SegmentPixel(display, 0, 6), off);
  EXPECT_EQ(SegmentPixel(display, 0, 0), on);
  QImage full(display.size(), QImage::Format_RGB32);
  QPainter painter(&full);
  display.PaintAll(painter);
  painter.end();
  EXPECT_EQ(display.Canvas(), full);

  display.setEnabled(false);
  display.UpdateCanvas();
  EXPECT_EQ(SegmentPixel(display, 0, 0), Rgb(display.HalfColor()));
}

}  // namespace
