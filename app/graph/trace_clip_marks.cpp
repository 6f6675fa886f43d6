/*
 * Marks clipped columns and places one warning symbol for each warning flag that is set.
 * DrawClipMarks gathers the flagged column ends, fills them in one call and picks the column for
 * the symbol; DrawWarningSymbolAt then fits the symbol into the rectangle and registers its hint
 * region. Rows grow downwards, so a column's Max is its lower end on screen, and low clipping is
 * read from the Max flags.
 */
#include "graph/trace_clip_marks.h"

#include "coregui/routines/canvas_text.h"
#include "graph/draw_shape.h"
#include "graph/region_list.h"

#include <QPainter>

#include <cmath>
#include <optional>

namespace {

constexpr uint32_t kWarnLow = 0x08, kWarnHigh = 0x10;

bool Drawn(const TMinMax& m) { return m.Max >= m.Min; }

// A column with Max below Min is empty and never reaches. The top row of the rectangle counts as
// inside, the bottom row does not.
bool ReachesInto(const TMinMax& m, const TRect& r) { return Drawn(m) && m.Max >= r.Top && m.Min < r.Bottom; }

std::optional<int32_t> FirstReachingColumn(const TDrawArray& columns, const TRect& r) {
  for (qsizetype i = 0; i < columns.size(); ++i)
    if (ReachesInto(columns[i], r)) return int32_t(i);
  return {};
}

// One-pixel rectangles filled as a fill of each would, in one call.
void FillPixels(QPainter& ACanvas, const QList<QRect>& APixels, const QColor& AColour) {
  if (APixels.isEmpty()) return;
  ACanvas.save();
  // A pen would outline each rectangle and make it larger than one pixel.
  ACanvas.setPen(Qt::NoPen);
  ACanvas.setBrush(AColour);
  ACanvas.drawRects(APixels);
  ACanvas.restore();
}

}  // namespace

void DrawWarningSymbolAt(QPainter& ACanvas, int32_t X, int32_t Y, bool bBelow, const TRect& ARect, TColor ASymbolColor,
                         TColor AOutlineColor, const TWarningHint& AHint) {
  const int32_t g = int32_t(std::nearbyint(1.7 * CanvasTextHeightW(ACanvas, QStringLiteral("A"))));
  const int32_t h = g / 5;
  // With a text height of 10 the symbol is 17 pixels and the gap 17 / 5 = 3: for X = 100 it starts
  // at 80, or at 103 if 80 lies left of the rectangle.
  int32_t l = X - g - h;
  if (l < ARect.Left) l = X + h;
  if (l + g > ARect.Right) l = ARect.Right - g;
  int32_t t = bBelow ? Y + h : Y - g - h;
  if (t < ARect.Top) t = ARect.Top;
  // The bottom limit is applied after the top one, so it wins when the rectangle is lower than the
  // symbol.
  if (t + g >= ARect.Bottom) t = ARect.Bottom - g;
  DrawWarningSymbol(ACanvas, l, t, g, ASymbolColor, AOutlineColor, true);
  if (AHint.Regions && !AHint.Text.isEmpty())
    AHint.Regions->AddRegion(CreateWarningSymbolRegion(l + AHint.Origin.X, t + AHint.Origin.Y, g, true), AHint.Text);
}

void DrawClipMarks(QPainter& ACanvas, const TDrawList& AList, uint32_t AFlags, const TRect& ARect, TColor AWarningColor,
                   TColor ABackGndColor, const TWarningHint& AHint) {
  ACanvas.save();
  ACanvas.setCompositionMode(QPainter::CompositionMode_SourceOver);
  const QColor warning = ToQColor(AWarningColor);
  const TDrawArray& columns = AList.New;
  const auto symbol = [&](int32_t x, int32_t y, bool below) {
    DrawWarningSymbolAt(ACanvas, x, y, below, ARect, AWarningColor, ABackGndColor, AHint);
  };
  // Low clipping shows at the lower end of a column, high clipping at its upper end.
  const auto clipped = [&](const TBooleanArray& flags, bool low) {
    std::optional<int32_t> first;
    QList<QRect> pixels;
    // The flags may be fewer than the columns; columns beyond them count as not clipped.
    for (qsizetype i = 0; i < columns.size() && i < flags.size(); ++i) {
      if (!Drawn(columns[i]) || !flags[i]) continue;
      pixels.append(QRect(int(i), low ? columns[i].Max : columns[i].Min, 1, 1));
      if (!first) first = int32_t(i);
    }
    FillPixels(ACanvas, pixels, warning);
    // Without a clipped column the symbol still appears, at the first column that reaches into the
    // rectangle.
    if (!first) first = FirstReachingColumn(columns, ARect);
    if (first) {
      const TMinMax& m = columns[*first];
      symbol(*first, low ? m.Max : m.Min, low);
    } else {
      // With no column to point at, the symbol goes to the left, and the side is reversed: above
      // the bottom edge for low clipping, below row 0 for high, so that it falls inside.
      symbol(0, low ? ARect.Bottom : 0, !low);
    }
  };
  if (AFlags & kWarnLow) clipped(AList.NewMaxClipped, true);
  if (AFlags & kWarnHigh) clipped(AList.NewMinClipped, false);
  if (AFlags & kWarnUpstreamClipped) {
    if (const std::optional<int32_t> i = FirstReachingColumn(columns, ARect))
      symbol(*i, columns[*i].Min, false);
    else
      symbol(0, 0, false);
  }
  ACanvas.restore();
}
