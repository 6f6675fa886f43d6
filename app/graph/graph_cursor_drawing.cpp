/*
 * Converts cursor positions to pixels and draws the cursor's line and caption box. The two
 * position functions yield a pixel or one of the negative off-screen values, and DrawGraphCursor
 * skips a cursor whose nScreenPos is negative. It draws the line by exclusive-or, then has
 * DrawCursorCaption paint the box opaquely. The hit region is built in the same order: the line
 * replaces it, and the caption box is added to it.
 */
#include "graph/graph_cursor_drawing.h"

#include "coregui/routines/canvas_drawing.h"
#include "coregui/routines/canvas_text.h"
#include "graph/cursor_caption_box.h"
#include "graph/graph_cursors.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

constexpr double kCaptionCornerRadius = 5;  // corner ellipses of 10 x 10

// For a range of 2 to 10, position 1 gives kCursorBeforeRange and 11 gives kCursorAfterRange. A
// NaN position fails every comparison and so ends as kCursorAfterRange.
int32_t PositionInRange(double APosition, const TBounds& ARange, double AFraction, int32_t APixels) {
  // A range without width (or with a NaN bound) holds no cursor.
  if (ARange.rHigh > ARange.rLow && APosition >= ARange.rLow && APosition <= ARange.rHigh)
    return int32_t(std::nearbyint(AFraction * APixels));
  return APosition <= ARange.rLow ? kCursorBeforeRange : kCursorAfterRange;
}

}  // namespace

int32_t HorizontalCursorScreenPos(double APosition, const TBounds& ARange, int32_t AHeight) {
  // Rows count downwards, hence the 1 minus. With range 0 to 10 and height 102, position 10 gives
  // row 0, 2.5 gives 75 and 0 gives 100. A range without width makes this fraction useless, but
  // PositionInRange rejects the range before using it.
  const double fraction = 1 - (APosition - ARange.rLow) / (ARange.rHigh - ARange.rLow);
  return PositionInRange(APosition, ARange, fraction, AHeight - 2);
}

int32_t VerticalCursorScreenPos(double APosition, const TBounds* ARange, int32_t AWidth) {
  if (!ARange) {
    const double column = APosition * (AWidth - 1);
    // Converting a NaN or a value too large for int32_t is undefined in C++, so both are caught
    // first. Position 0.25 at width 201 gives column 50.
    return std::isfinite(column) && std::fabs(column) < 2e9 ? int32_t(std::nearbyint(column)) : kCursorAfterRange;
  }
  const double fraction = (APosition - ARange->rLow) / (ARange->rHigh - ARange->rLow);
  return PositionInRange(APosition, *ARange, fraction, AWidth - 1);
}

void DrawCursorCaption(QPainter& ACanvas, TCustomGraphCursor& ACursor, const TCursorColors& AColors, int32_t X,
                       int32_t Y, int32_t HAlign, int32_t VAlign, TCursorDrawMode AMode) {
  if (ACursor.Caption().isEmpty() || AMode == cdmUnderlay) return;
  const QSize text = CanvasTextExtentW(ACanvas, ACursor.Caption());
  const QRect box = CursorCaptionBox(text.width(), text.height(), X, Y, HAlign, VAlign);
  ACanvas.save();
  ACanvas.setCompositionMode(QPainter::CompositionMode_SourceOver);
  // When erasing, pen and brush are both the background colour, so the box vanishes; no text is
  // written and the hit region stays as it was.
  ACanvas.setPen(QPen(ToQColor(AMode == cdmErase ? AColors.BackGndColor : AColors.CursorColor), 1));
  ACanvas.setBrush(ToQColor(AColors.BackGndColor));
  // The outline lies on the box's last row and column, as the box is w + 4 by h + 2 pixels.
  ACanvas.drawRoundedRect(box.adjusted(0, 0, -1, -1), kCaptionCornerRadius, kCaptionCornerRadius);
  if (AMode != cdmErase) {
    QPainterPath outline;
    outline.addRoundedRect(QRectF(box), kCaptionCornerRadius, kCaptionCornerRadius);
    QRegion region(outline.toFillPolygon().toPolygon());
    // The region is kept in window coordinates, where the mouse looks for it.
    region.translate(AColors.Origin);
    // United rather than set, so the line's strip stored just before by DrawGraphCursor still
    // answers the mouse.
    ACursor.SetHitRegion(ACursor.HitRegion().united(region));
    ACanvas.setPen(ToQColor(AColors.CursorColor));
    ACanvas.setBrush(Qt::NoBrush);
    CanvasTextOutW(ACanvas, box.left() + 2, box.top() + 1, ACursor.Caption());
  }
  ACanvas.restore();
}

void DrawGraphCursor(QPainter& ACanvas, TCustomGraphCursor& ACursor, const TCursorColors& AColors, int32_t AWidth,
                     int32_t AHeight, TCursorDrawMode AMode) {
  const int32_t p = ACursor.nScreenPos;
  if (p < 0 || (AMode == cdmCaption && ACursor.Caption().isEmpty())) return;
  if (ACursor.Style() != csLong) return;
  ACanvas.save();
  ACanvas.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  // The pen holds the difference of both colours: cursor 0xFF0000 on background 0xFFFFFF gives
  // 0x00FFFF. Over the background this shows 0xFF0000, and a second pass brings back 0xFFFFFF. The
  // second pass must use the same colours, position and pen style.
  ACanvas.setPen(QPen(ToQColor(AColors.CursorColor ^ AColors.BackGndColor), 1, ACursor.PenStyle()));
  ACanvas.setBrush(Qt::NoBrush);
  const int32_t right = AWidth - 1, bottom = AHeight - 1;
  const bool horizontal = ACursor.Orientation == ooHorizontal;
  if (AMode != cdmCaption)
    CanvasLine(ACanvas, horizontal ? QPoint(0, p) : QPoint(p, 0), horizontal ? QPoint(right, p) : QPoint(p, bottom));
  if (AMode != cdmErase) {
    // The strip is six pixels across, as both corners of the QRect count: a line at 50 answers
    // from 47 to 52. It is set for cdmCaption too, which drops an earlier caption's box from the
    // region.
    QRect hit = horizontal ? QRect(QPoint(0, p - 3), QPoint(right - 1, p + 2))
                           : QRect(QPoint(p - 3, 0), QPoint(p + 2, bottom - 1));
    ACursor.SetHitRegion(QRegion(hit.translated(AColors.Origin)));
  }
  // Exclusive-or mode ends before the caption, which needs opaque painting.
  ACanvas.restore();
  if (horizontal)
    DrawCursorCaption(ACanvas, ACursor, AColors, 0, p, 1, 2, AMode);
  else
    DrawCursorCaption(ACanvas, ACursor, AColors, p, bottom, 2, 3, AMode);
}
