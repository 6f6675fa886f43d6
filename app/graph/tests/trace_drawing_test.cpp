/*
 * Paints trace columns, line markers, warning symbols and clip marks onto small images in memory.
 * Columns and markers are compared with a picture computed from the draw array or with the blank
 * canvas; symbols are found through the hint regions that the drawing registers. Most tests paint
 * with an exclusive-or pen, so drawing the same thing twice must give the background back. A
 * column's index is its x position, and row 0 is at the top.
 */
#include "graph/trace_clip_marks.h"
#include "graph/trace_drawing.h"

#include "coregui/routines/canvas_text.h"
#include "graph/draw_shape.h"
#include "graph/region_list.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

constexpr TColor kBack = 0x202020, kTrace = 0x00C040;

QImage Canvas(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(ToQColor(kBack));
  return image;
}

// The pen a direct-drawing graph draws its traces with.
void XorPen(QPainter& p) {
  p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  // The pen holds trace xor background, so that background pixels turn into the trace colour:
  // 0x00C040 xor 0x202020 is 0x20E060, and that xor 0x202020 is 0x00C040 again.
  p.setPen(QPen(ToQColor(kTrace ^ kBack), 1));
}

// What the columns show in the trace colour, computed from the draw array alone.
QImage ModelOf(const TDrawArray& columns, int w, int h, bool smooth) {
  QImage image = Canvas(w, h);
  for (int i = 0; i < columns.size(); ++i) {
    const TMinMax m = columns[i];
    // Smoothing leaves out the last row of a column taller than one row: {5, 9} fills rows 5 to 8,
    // while {7, 7} keeps its only row.
    const int last = smooth && m.Min != m.Max ? m.Max - 1 : m.Max;
    // Rows outside the image are skipped, so without smoothing {-3, 2} fills rows 0 to 2. A column
    // with Max below Min fills none.
    for (int y = std::max<int>(m.Min, 0); y <= last && y < h; ++y) image.setPixelColor(i, y, ToQColor(kTrace));
  }
  return image;
}

TDrawList ListOf(const TDrawArray& newColumns, const TDrawArray& oldColumns = {}) {
  TDrawList list;
  list.New = newColumns;
  list.Old = oldColumns;
  // The clip flags run parallel to New, one for each column, and start unset.
  list.NewMinClipped.fill(false, newColumns.size());
  list.NewMaxClipped.fill(false, newColumns.size());
  return list;
}

}  // namespace

TEST(DrawMinMaxSegments, ColumnsCoverTheirRowsWithAndWithoutSmoothing) {
  // An ordinary column, a single row, an empty column, one of the full 12 rows and one that starts
  // above the image.
  const TDrawArray columns{{5, 9}, {7, 7}, kEmptyColumn, {0, 11}, {-3, 2}};
  for (bool smooth : {false, true}) {
    QImage image = Canvas(5, 12);
    {
      // The painter ends with this block, so its drawing is complete before the image is compared.
      QPainter p(&image);
      XorPen(p);
      DrawMinMaxSegments(p, ListOf(columns), false, true, smooth);
    }
    EXPECT_EQ(image, ModelOf(columns, 5, 12, smooth)) << smooth;
  }
}

TEST(DrawMinMaxSegments, ExclusiveOrErasesTheOldPictureAndRestoresTheBackground) {
  const TDrawArray first{{2, 6}, {3, 3}, {0, 9}, kEmptyColumn};
  const TDrawArray second{{4, 8}, kEmptyColumn, {1, 2}, {5, 5}};
  QImage image = Canvas(4, 10);
  QPainter p(&image);
  XorPen(p);
  DrawMinMaxSegments(p, ListOf(first), false, true, false);
  // New data: the old columns are drawn again, the new ones for the first time.
  DrawMinMaxSegments(p, ListOf(second, first), true, true, false);
  p.end();
  EXPECT_EQ(image, ModelOf(second, 4, 10, false));
  // Hiding draws New once more.
  p.begin(&image);
  // Beginning again resets the painter's mode and pen but keeps the image's pixels, so the
  // exclusive-or pen has to be set once more.
  XorPen(p);
  DrawMinMaxSegments(p, ListOf(second), false, true, false);
  p.end();
  EXPECT_EQ(image, Canvas(4, 10));
}

TEST(DrawMarkers, MarkersAreSpacedEvenlyAndStaggeredPerTrace) {
  // e 9 on 400 columns: f 391, four markers 97.75 apart; the second trace's sit 49 further.
  EXPECT_EQ(LineMarkerColumns(400, 9, 1, 2), (std::vector<int32_t>{4, 102, 200, 297}));
  EXPECT_EQ(LineMarkerColumns(400, 9, 2, 2), (std::vector<int32_t>{53, 151, 249, 346}));
  // 98 columns less 9 leave 89, too few for a marker. A size of 0 gives none either.
  EXPECT_TRUE(LineMarkerColumns(98, 9, 1, 1).empty());
  EXPECT_TRUE(LineMarkerColumns(400, 0, 1, 1).empty());
}

TEST(DrawMarkers, SixteenMarkersRepeatFromTrace17) {
  struct Case {
    int number;
    TPointSymbol symbol;
  };
  // The cases sit at the ends of the runs: 1 and 9 unfilled, 10 and 16 filled. After 16 the row
  // starts over, so 17 looks like 1, and 26 less 16 looks like 10.
  const Case cases[] = {{1, {1, false}}, {9, {9, false}},  {10, {1, true}},
                        {16, {7, true}}, {17, {1, false}}, {26, {1, true}}};
  for (const Case& c : cases) {
    EXPECT_EQ(LineMarkerSymbol(c.number).Kind, c.symbol.Kind) << c.number;
    EXPECT_EQ(LineMarkerSymbol(c.number).Filled, c.symbol.Filled) << c.number;
  }
}

TEST(DrawMarkers, ExclusiveOrMarkersDisappearWhenDrawnAgain) {
  TDrawArray columns(400, TMinMax{20, 30});
  columns[4] = kEmptyColumn;  // a marker column without data gets no marker
  QImage image = Canvas(400, 60);
  QPainter p(&image);
  XorPen(p);
  DrawMarkers(p, ListOf(columns), false, true, 1, 1);
  p.end();
  // Without this check, a drawing that paints nothing would pass the comparison with the blank
  // canvas below.
  EXPECT_NE(image, Canvas(400, 60));
  p.begin(&image);
  XorPen(p);
  DrawMarkers(p, ListOf(columns), false, true, 1, 1);
  p.end();
  EXPECT_EQ(image, Canvas(400, 60));
}

namespace {

// The square a warning symbol beside (x, y) occupies, by the placement rule.
struct TSymbolPlace {
  int l, t;
};

// The size follows the text height in the painter's font, which differs between systems, so the
// tests work out the expected places from it and not from fixed pixels.
int SymbolSize(QPainter& p) { return int(std::nearbyint(1.7 * CanvasTextHeightW(p, QStringLiteral("A")))); }

QRect RegionOfSymbolAt(QPainter& p, int l, int t) {
  return CreateWarningSymbolRegion(l, t, SymbolSize(p), true).boundingRect();
}

}  // namespace

TEST(DrawWarningSymbolAt, StaysBesideItsPointAndInsideTheRectangle) {
  QImage image = Canvas(300, 200);
  QPainter p(&image);
  const TRect r{0, 0, 299, 199};
  // h is the gap between symbol and point, a fifth of the size in whole pixels. For g = 20 it is
  // 4, and the symbol left of x = 150 starts at 150 - 20 - 4 = 126.
  const int g = SymbolSize(p), h = g / 5;
  ASSERT_GT(g, 5);
  struct Case {
    int x, y;
    bool below;
    TSymbolPlace place;
  };
  // At y = 198 a symbol below the point would leave the rectangle, so its top moves up to 199 - g.
  // At x = 298 the left side has room, and the usual place holds.
  const Case cases[] = {
      {150, 100, true, {150 - g - h, 100 + h}},  // left of and below the point
      {150, 100, false, {150 - g - h, 100 - g - h}},
      {2, 100, true, {2 + h, 100 + h}},   // near the left edge: to the right of the point
      {150, 1, false, {150 - g - h, 0}},  // near the top: pushed down into the rectangle
      {150, 198, true, {150 - g - h, 199 - g}},
      {298, 100, true, {298 - g - h, 100 + h}},
  };
  for (const Case& c : cases) {
    TRegionList regions;
    DrawWarningSymbolAt(p, c.x, c.y, c.below, r, 0x0064FF, kBack, {&regions, {10, 20}, QStringLiteral("hint")});
    ASSERT_EQ(regions.Count(), 1);
    QVariant tag;
    // The {10, 20} passed with the hint shifts its region, so the expected corner moves by the
    // same amount.
    const QRect expected = RegionOfSymbolAt(p, c.place.l + 10, c.place.t + 20);
    EXPECT_TRUE(regions.SearchRegion(expected.center().x(), expected.center().y(), tag)) << c.x << "," << c.y;
    EXPECT_EQ(tag.toString(), "hint");
    // A point well to the right of the symbol must miss, which rules out a region that covers too
    // much.
    EXPECT_FALSE(regions.SearchRegion(expected.center().x() + g + 8, expected.center().y(), tag));
  }
  TRegionList regions;
  DrawWarningSymbolAt(p, 150, 100, true, r, 0x0064FF, kBack, {&regions, {}, QString()});
  EXPECT_EQ(regions.Count(), 0);  // no hint text, no hint region
}

TEST(DrawClipMarks, ClippedEndsShowInTheWarningColourAndTheSymbolFindsItsPlace) {
  // Columns 0 empty, 2 and 80 clipped low, 60 clipped high; the symbols sit by 2 and 60.
  TDrawList list = ListOf(TDrawArray(100, TMinMax{25, 35}));
  list.New[0] = kEmptyColumn;
  list.New[2] = {30, 59};
  list.New[80] = {5, 59};
  list.New[60] = {0, 20};
  // Empty column 0 is flagged too, to show that a column without data gets no mark although its
  // flag is set.
  list.NewMaxClipped[0] = list.NewMaxClipped[2] = list.NewMaxClipped[80] = true;
  list.NewMinClipped[60] = true;
  const TRect r{0, 0, 99, 59};
  const TColor warning = 0x0064FF;
  QImage image = Canvas(100, 60);
  QPainter p(&image);
  XorPen(p);
  TRegionList regions;
  // 0x18 joins 0x08 and 0x10, which the next test passes one at a time; each asks for one symbol,
  // hence the two regions expected below.
  DrawClipMarks(p, list, 0x18, r, warning, kBack, {&regions, {}, QStringLiteral("clipped")});
  // The painter keeps its exclusive-or mode for the trace's next segments.
  EXPECT_EQ(p.compositionMode(), QPainter::RasterOp_SourceXorDestination);
  p.end();
  EXPECT_EQ(image.pixelColor(80, 59), ToQColor(warning));
  EXPECT_EQ(image.pixelColor(60, 0), ToQColor(warning));
  EXPECT_NE(image.pixelColor(0, 59), ToQColor(warning));
  // Column 90 has data but no clip flag, so its end at row 35 stays unmarked.
  EXPECT_NE(image.pixelColor(90, 35), ToQColor(warning));
  EXPECT_EQ(regions.Count(), 2);
}

TEST(DrawClipMarks, WithoutADrawnColumnTheSymbolsGoToTheLeftCorners) {
  TDrawList list = ListOf(TDrawArray(50, kEmptyColumn));
  const TRect r{0, 0, 99, 59};
  QImage image = Canvas(100, 60);
  QPainter p(&image);
  const int g = SymbolSize(p), h = g / 5;
  // Each flag alone puts its symbol h from the left edge: 0x08 at the bottom, 0x10 at h below the
  // top and 0x20 at the very top.
  for (const auto& [flags, top] : {std::pair{0x08u, 59 - g}, std::pair{0x10u, h}, std::pair{0x20u, 0}}) {
    TRegionList regions;
    DrawClipMarks(p, list, flags, r, 0x0064FF, kBack, {&regions, {}, QStringLiteral("x")});
    ASSERT_EQ(regions.Count(), 1) << flags;
    const QRect expected = RegionOfSymbolAt(p, h, top);
    QVariant tag;
    EXPECT_TRUE(regions.SearchRegion(expected.center().x(), expected.center().y(), tag)) << flags;
  }
}
