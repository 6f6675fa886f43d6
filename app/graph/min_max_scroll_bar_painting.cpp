/*
 * Draws the scroll bar in two ways: on screen from the cached slider rectangle and the pixel
 * layout, and on paper from the Min and Max fractions scaled to a given rectangle. Both draw the
 * cursor marks and the pre-trigger marker over the track. The screen version also shows which
 * button is held down, while the printed one replaces the buttons with plain boxes.
 */
#include "coregui/routines/colour_routines.h"
#include "graph/min_max_scroll_bar.h"
#include "graph/pre_trigger.h"
#include "graph/system_colours.h"

#include <QFontMetrics>
#include <QPainter>
#include <cmath>

namespace {

// TRect excludes its right and bottom edge but a QRect built from two points includes them, hence
// the -1: {0, 0, 10, 5} covers 10 by 5 pixels.
QRect ToQRect(const TRect& r) { return QRect(QPoint(r.Left, r.Top), QPoint(r.Right - 1, r.Bottom - 1)); }

// A one-pixel frame: top and left in one colour, bottom and right in the other.
void Frame3D(QPainter& p, const QRect& r, const QColor& topLeft, const QColor& bottomRight) {
  p.setPen(topLeft);
  p.drawLine(r.topLeft(), r.topRight());
  p.drawLine(r.topLeft(), r.bottomLeft());
  p.setPen(bottomRight);
  p.drawLine(r.bottomLeft(), r.bottomRight());
  p.drawLine(r.topRight(), r.bottomRight());
}

}  // namespace

void TMinMaxScrollBar::PaintButton(QPainter& p, const TRect& r, bool bPressed, TWhichButton which) {
  const QRect q = ToQRect(r);
  // A button without area is skipped, as its frame lines would run outside it.
  if (q.width() <= 0 || q.height() <= 0) return;
  p.fillRect(q, ToQColor(clBtnFace));
  const QRect inner = q.adjusted(1, 1, -1, -1);
  if (bPressed) {
    Frame3D(p, q, Qt::black, Qt::black);
    p.setPen(ToQColor(clBtnShadow));
    p.drawLine(inner.topLeft(), inner.topRight());
    p.drawLine(inner.topLeft(), inner.bottomLeft());
  } else {
    Frame3D(p, q, ToQColor(clBtnHighlight), Qt::black);
    p.setPen(ToQColor(clBtnShadow));
    p.drawLine(inner.bottomLeft(), inner.bottomRight());
    p.drawLine(inner.topRight(), inner.bottomRight());
  }
  const TScrollBarLayout l = Layout();
  // A pressed button's symbol moves one pixel right and down with the sunken frame.
  const int B = l.B, E = l.E, H = l.H, shift = bPressed ? 1 : 0;
  p.setPen(Qt::black);
  p.setBrush(Qt::black);
  auto triangle = [&](int tipX, int baseX) {
    const QPoint pts[3] = {{tipX + shift, H / 2 - 1 + shift},
                           {baseX + shift, H / 3 - 1 + shift},
                           {baseX + shift, (2 * H) / 3 - 1 + shift}};
    p.drawPolygon(pts, 3);
  };
  // The tip lies left of the base here and right of it on the other arrow. With E = 0 and B = 15
  // the tip is at x = 4 and the base at x = 9.
  if (which == wbLeftBtn) triangle(E + B / 3 - 1, E + (2 * B) / 3 - 1);
  if (which == wbRightBtn) triangle(l.TR + (2 * B) / 3, l.TR + B / 3);
  if (which == wbLeftEndBtn || which == wbRightEndBtn) {
    // Both end buttons share one bar shape; the right one is moved to begin at CW - E.
    const int offset = which == wbRightEndBtn ? l.CW - E : 0;
    p.fillRect(
        QRect(QPoint(offset + E / 3 + shift, 3 + shift), QPoint(offset + (2 * E) / 3 - 1 + shift, H - 5 + shift)),
        Qt::black);
  }
  // Restored so that later shapes are not filled black.
  p.setBrush(Qt::NoBrush);
}

void TMinMaxScrollBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const TScrollBarLayout l = Layout();
  const TRect s = FSliderRect;
  // Only the track on either side of the slider is filled; slider and buttons paint their own
  // areas.
  p.fillRect(ToQRect({l.TL, 0, s.Left, l.H}), palette().color(backgroundRole()));
  p.fillRect(ToQRect({s.Right, 0, l.TR, l.H}), palette().color(backgroundRole()));
  const QRect slider = ToQRect(s);
  if (slider.width() > 0) {
    p.fillRect(slider, ToQColor(FSliderColor));
    Frame3D(p, slider, ToQColor(clBtnHighlight), Qt::black);
    const QRect inner = slider.adjusted(1, 1, -1, -1);
    p.setPen(ToQColor(clBtnShadow));
    p.drawLine(inner.bottomLeft(), inner.bottomRight());
    p.drawLine(inner.topRight(), inner.bottomRight());
  }
  PaintButton(p, {l.E, 0, l.TL, l.H}, FButtonPressed == wbLeftBtn, wbLeftBtn);
  PaintButton(p, {l.TR, 0, l.CW - l.E, l.H}, FButtonPressed == wbRightBtn, wbRightBtn);
  if (FEndButtons) {
    PaintButton(p, {0, 0, l.E, l.H}, FButtonPressed == wbLeftEndBtn, wbLeftEndBtn);
    PaintButton(p, {l.CW - l.E, 0, l.CW, l.H}, FButtonPressed == wbRightEndBtn, wbRightEndBtn);
  }
  auto marks = [&](const std::array<double, 2>& positions, Qt::PenStyle style) {
    p.setPen(QPen(Qt::red, 1, style));
    for (double r : positions) {
      // Scaled by T - 1 so that 1.0 falls on the last track pixel: with TL = 16 and T = 201, 0.5
      // gives x = 116 and 1.0 gives 216.
      const int x = l.TL + int(std::lrint(r * (l.T - 1)));
      p.drawLine(x, 2, x, l.H - 3);
    }
  };
  if (FShowVCursors) marks(FCursorPositions, Qt::SolidLine);
  if (FShowPhaseCursors) marks(FPhaseCursorPositions, Qt::DotLine);
  // Drawn last, so it lies over slider and cursor marks.
  if (FPreTrigger) FPreTrigger->Draw(p);
}

int TMinMaxScrollBar::RequiredSize(QPainter& ACanvas) const {
  // Follows the painter's font: a letter 10 units high reserves 12.
  return int(std::lrint(QFontMetrics(ACanvas.font()).boundingRect(QStringLiteral("A")).height() * 1.2));
}

void TMinMaxScrollBar::PrintTo(QPainter& ACanvas, const TRect& ARect, TColor ABackgroundColor, TColor ABorderColor,
                               TColor AFillColor) {
  // The painter belongs to the caller, so its pen and brush are restored at the end.
  ACanvas.save();
  const QColor background = ToQColor(ABackgroundColor), border = ToQColor(ABorderColor);
  ACanvas.fillRect(ToQRect(ARect), background);
  // A tenth is left blank above and below: of a height of 20, 2 go on each side and 16 remain for
  // the bar.
  const int cut = int(std::lrint((ARect.Bottom - ARect.Top) * 0.1));
  const TRect R{ARect.Left, ARect.Top + cut, ARect.Right, ARect.Bottom - cut};
  ACanvas.fillRect(ToQRect(R), ToQColor(AFillColor));
  // The end boxes are half the bar's height wide, so 8 for a bar of 16.
  const int c = int(std::lrint((R.Bottom - R.Top) / 2.0));
  ACanvas.setPen(border);
  ACanvas.setBrush(background);
  ACanvas.drawRect(ToQRect({R.Left, R.Top, R.Left + c, R.Bottom}));
  ACanvas.drawRect(ToQRect({R.Right - c, R.Top, R.Right, R.Bottom}));
  const int middle = (R.Top + R.Bottom) / 2;
  ACanvas.drawLine(R.Left + c, middle, R.Right - c, middle);
  const int m = R.Right - R.Left - 2 * c;
  // Maps a fraction onto the stretch between the end boxes: with c = 8 and m = 200, 0.25 lies 58
  // to the right of R.Left.
  auto at = [&](double f) { return R.Left + c + int(std::lrint(f * m)); };
  ACanvas.setBrush(Qt::NoBrush);
  // Uses Min and Max, because FSliderRect is in screen pixels and has no meaning on the printed
  // page.
  ACanvas.drawRect(ToQRect({at(Min()), R.Top, at(Max()), R.Bottom}));
  auto marks = [&](const std::array<double, 2>& positions, Qt::PenStyle style) {
    ACanvas.setPen(QPen(border, 1, style));
    for (double r : positions) ACanvas.drawLine(at(r), R.Top, at(r), R.Bottom - 1);
  };
  if (FShowVCursors) marks(FCursorPositions, Qt::SolidLine);
  if (FShowPhaseCursors) marks(FPhaseCursorPositions, Qt::DotLine);
  if (FPreTrigger) {
    const int x = at(FPreTrigger->PreSamplesFraction());
    // A triangle with its tip on the bar's upper edge at the pre-sample fraction, widening
    // downwards by c to each side.
    const QPoint pts[3] = {{x, R.Top}, {x + c, R.Top + c}, {x - c, R.Top + c}};
    ACanvas.setPen(border);
    ACanvas.setBrush(background);
    ACanvas.drawPolygon(pts, 3);
  }
  ACanvas.restore();
}
