/*
 * Draws a slider with two thumbs and four captions and turns left-button drags and clicks into
 * changes of two integer positions. A press refreshes the thumb rectangles, picks a mouse action
 * from them and stores the press point with both values. Moves derive new values from that stored
 * state, and the release handles a click on the bare groove and ends the action. Position changes
 * go through SetLow and SetHigh, which keep the order, call the change handlers and request a
 * repaint. Painting and mouse handling rely on the same groove inset, so they must change
 * together.
 */
#include "ui/editrows/range_slider.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int kGrooveInset = 9;  // half a thumb
constexpr int kThumbSize = 18;
constexpr int kGrooveHeight = 6;
constexpr int kClickDistance = 5;

// Rectangles as the drawing routines take them: right and bottom edges lie outside.
QRect RectFromEdges(int left, int top, int right, int bottom) { return {left, top, right - left, bottom - top}; }
// QRect::right() and bottom() name the last pixel inside, so the outer edges are computed here: x
// = 10 and width 18 give 28, not 27.
int RightEdge(const QRect& r) { return r.x() + r.width(); }
int BottomEdge(const QRect& r) { return r.y() + r.height(); }

// Takes 64 bits so that a sum beyond the 32-bit range is bounded before it is narrowed.
int32_t Clamp(int64_t v, int32_t low, int32_t high) { return int32_t(std::clamp<int64_t>(v, low, high)); }

// The rounding of positions: halves go to the even neighbour.
int64_t RoundPosition(double v) { return std::llrint(v); }

}  // namespace

void PlaceLowerCaptions(int xLow, int xHigh, int wL, int wH, int w, int& xL, int& xH) {
  // Text wider than the control makes w - textWidth negative; the outer max then puts it at 0.
  // std::clamp would not do, as it needs its bounds in order.
  const auto clampX = [w](int x, int textWidth) { return std::max(0, std::min(x, w - textWidth)); };
  xL = clampX(xLow - wL / 2, wL);
  xH = clampX(xHigh - wH / 2, wH);
  if (wL <= 0 || wH <= 0) return;
  const int d = (xL + wL / 2) - (xH - wH / 2);
  if (d <= 0) return;
  // Rounded up so that both shifts together cover an odd d: 5 gives 3, which moves the captions 6
  // pixels apart.
  const int s = (d + 1) / 2;
  xL -= s;
  xH += s;
  // At an edge one caption is pinned and the other placed directly beside it. With both widths 40
  // and thumbs at 20 and 24, xL = -18 becomes 0 and xH becomes 40.
  if (xL < 0) {
    xL = 0;
    xH = wL;
  } else if (xH > w - wH) {
    xH = w - wH;
    xL = xH - wL;
  }
}

TRangeSlider::TRangeSlider(QWidget* owner) : QWidget(owner) {
  // Every pixel is painted: nothing is erased first, so dragging does not flicker.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // The 22 pixels are the thumb's 18 plus the gap of 2 that Paint leaves on either side of it;
  // each text line adds one font height.
  setMinimumHeight(2 * fontMetrics().height() + 22);
}

// FMin is stored before SetLow runs because SetLow clamps to it. With Low 10 and High 90, a new
// minimum of 95 lifts both to 95.
void TRangeSlider::SetMin(int32_t value) {
  value = std::min(value, FMax);
  if (value == FMin) return;
  FMin = value;
  if (FLow < value) SetLow(value);
  update();
}

void TRangeSlider::SetMax(int32_t value) {
  value = std::max(value, FMin);
  if (value == FMax) return;
  FMax = value;
  if (value < FHigh) SetHigh(value);
  update();
}

// FLow is stored before High is pushed, so SetHigh finds the order restored and does not call
// back. When High is pushed, OnHighChanged runs before OnLowChanged.
void TRangeSlider::SetLow(int32_t value) {
  value = std::clamp(value, FMin, FMax);
  if (value == FLow) return;
  FLow = value;
  if (FHigh < value) SetHigh(value);
  if (OnLowChanged) OnLowChanged(this);
  update();
}

void TRangeSlider::SetHigh(int32_t value) {
  value = std::clamp(value, FMin, FMax);
  if (value == FHigh) return;
  FHigh = value;
  if (value < FLow) SetLow(value);
  if (OnHighChanged) OnHighChanged(this);
  update();
}

void TRangeSlider::SetLowHigh(int32_t ALow, int32_t AHigh) {
  ALow = std::clamp(ALow, FMin, FMax);
  AHigh = std::clamp(AHigh, FMin, FMax);
  // Going from 10 and 20 to 30 and 40, Low first would drag High to 30 and report that
  // intermediate value, so High leads when the new Low lies beyond it.
  if (FHigh < ALow) {
    SetHigh(AHigh);
    SetLow(ALow);
  } else {
    SetLow(ALow);
    SetHigh(AHigh);
  }
}

void TRangeSlider::SetCaption(QString& field, const QString& value) {
  if (field == value) return;
  field = value;
  update();
}

int TRangeSlider::PositionX(int32_t p) const {
  const int groove = width() - 2 * kGrooveInset;
  const int64_t span = int64_t(FMax) - FMin;
  if (groove <= 0 || span == 0) return kGrooveInset;
  // In a control 200 pixels wide the groove has 182; position 25 of 0 to 100 gives 45.5, rounded
  // to 46, so x is 55.
  return int(RoundPosition(double(int64_t(p) - FMin) / double(span) * groove)) + kGrooveInset;
}

bool TRangeSlider::GrooveSpan(double& pixelsPerPosition) const {
  const int groove = width() - 2 * kGrooveInset;
  const int64_t span = int64_t(FMax) - FMin;
  if (groove <= 0 || span == 0) return false;
  pixelsPerPosition = double(groove) / double(span);
  return true;
}

// Runs before painting and again on a press, so the hit test matches the current size and values
// even if no repaint has happened since they changed.
void TRangeSlider::UpdateSliderRects() {
  const int h = height();
  const int xLow = PositionX(FLow);
  FSliderLowRect =
      RectFromEdges(xLow - kThumbSize / 2, (h - kThumbSize) / 2, xLow + kThumbSize / 2, (h + kThumbSize) / 2);
  FSliderHighRect = FSliderLowRect.translated(PositionX(FHigh) - xLow, 0);
}

void TRangeSlider::Paint(QPainter& painter) {
  const int w = width(), h = height();
  const QPalette& colours = palette();
  UpdateSliderRects();
  const int xLow = PositionX(FLow), xHigh = PositionX(FHigh);
  painter.fillRect(rect(), colours.color(QPalette::Button));
  painter.fillRect(RectFromEdges(kGrooveInset, (h - kGrooveHeight) / 2, w - kGrooveInset, (h + kGrooveHeight) / 2),
                   colours.color(QPalette::Midlight));
  if (isEnabled())
    painter.fillRect(RectFromEdges(xLow, (h - kGrooveHeight) / 2, xHigh, (h + kGrooveHeight) / 2),
                     colours.color(QPalette::Highlight));
  painter.setPen(colours.color(QPalette::Dark));
  painter.setBrush(colours.color(QPalette::Button));
  // The outline lies inside the rectangle, as the thumbs' hit test takes it.
  const auto thumb = [&](const QRect& r) { painter.drawRect(r.adjusted(0, 0, -1, -1)); };
  thumb(FSliderLowRect);
  // Thumbs at the same x are drawn once; the second would cover the first exactly.
  if (xLow < xHigh) thumb(FSliderHighRect);

  const QFontMetrics metrics = fontMetrics();
  const int textHeight = metrics.height();
  const auto drawText = [&](int x, int y, const QString& text) {
    const QRect box(x, y, metrics.horizontalAdvance(text) + 1, textHeight);
    if (isEnabled()) {
      painter.setPen(colours.color(QPalette::Active, QPalette::WindowText));
      painter.drawText(box, Qt::AlignLeft | Qt::AlignTop, text);
      return;
    }
    // The embossed look of disabled text.
    painter.setPen(colours.color(QPalette::Light));
    painter.drawText(box.translated(1, 1), Qt::AlignLeft | Qt::AlignTop, text);
    painter.setPen(colours.color(QPalette::Dark));
    painter.drawText(box, Qt::AlignLeft | Qt::AlignTop, text);
  };
  const int upperY = FSliderLowRect.y() - textHeight - 2;
  if (!FCaptionMin.isEmpty()) drawText(0, upperY, FCaptionMin);
  if (!FCaptionMax.isEmpty()) drawText(w - metrics.horizontalAdvance(FCaptionMax), upperY, FCaptionMax);

  const int lowerY = BottomEdge(FSliderLowRect) + 2;
  const int wL = metrics.horizontalAdvance(FCaptionLow);
  // Equal positions share one caption, and width 0 also keeps PlaceLowerCaptions from pushing the
  // low one aside.
  const int wH = FLow == FHigh ? 0 : metrics.horizontalAdvance(FCaptionHigh);
  int xL = 0, xH = 0;
  PlaceLowerCaptions(xLow, xHigh, wL, wH, w, xL, xH);
  if (wL > 0) drawText(xL, lowerY, FCaptionLow);
  if (wH > 0) drawText(xH, lowerY, FCaptionHigh);
}

void TRangeSlider::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  Paint(painter);
}

void TRangeSlider::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::EnabledChange) update();
}

void TRangeSlider::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QWidget::mousePressEvent(event);
    return;
  }
  UpdateSliderRects();
  const QPoint at = event->position().toPoint();
  if (at.y() < FSliderLowRect.y() || at.y() > BottomEdge(FSliderLowRect)) return;
  const bool inLow = FSliderLowRect.contains(at), inHigh = FSliderHighRect.contains(at);
  if (inLow && inHigh)
    FMouseAction = RangeSliderMouseAction_SliderLowOrHighPressed;
  else if (inLow)
    FMouseAction = RangeSliderMouseAction_SliderLowPressed;
  else if (inHigh)
    FMouseAction = RangeSliderMouseAction_SliderHighPressed;
  else if (at.x() >= RightEdge(FSliderLowRect) && at.x() <= FSliderHighRect.x())
    FMouseAction = RangeSliderMouseAction_GrooveHighlightPressed;
  else
    FMouseAction = RangeSliderMouseAction_GroovePressed;
  // Moves are measured from this snapshot and not from the previous move, so rounding errors do
  // not add up during a drag.
  FMousePressX = at.x();
  FMousePressLow = FLow;
  FMousePressHigh = FHigh;
}

void TRangeSlider::mouseMoveEvent(QMouseEvent* event) {
  double pixelsPerPosition = 0;
  if (FMouseAction == RangeSliderMouseAction_None || !GrooveSpan(pixelsPerPosition)) return;
  // With 182 groove pixels for 100 positions, a move of 20 pixels is 20 / 1.82, rounded to 11
  // positions.
  const int64_t delta = RoundPosition(double(event->position().toPoint().x() - FMousePressX) / pixelsPerPosition);
  const auto moved = [delta](int32_t from) { return Clamp(int64_t(from) + delta, INT32_MIN, INT32_MAX); };
  switch (FMouseAction) {
    case RangeSliderMouseAction_SliderLowPressed: SetLow(moved(FMousePressLow)); break;
    case RangeSliderMouseAction_SliderHighPressed: SetHigh(moved(FMousePressHigh)); break;
    // Both values are passed on every move, so when the drag reverses, the thumb moved first
    // returns to its press position.
    case RangeSliderMouseAction_SliderLowOrHighPressed:
      // Thumbs on top of each other: the direction of the drag picks the thumb.
      if (delta < 0)
        SetLowHigh(moved(FMousePressLow), FMousePressHigh);
      else
        SetLowHigh(FMousePressLow, moved(FMousePressHigh));
      break;
    // Each end is clamped separately: 10 and 90 dragged by 20 become 30 and 100, and dragging back
    // restores the distance from the snapshot.
    case RangeSliderMouseAction_GrooveHighlightPressed:
      SetLowHigh(moved(FMousePressLow), moved(FMousePressHigh));
      break;
    default: break;
  }
}

void TRangeSlider::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QWidget::mouseReleaseEvent(event);
    return;
  }
  const int x = event->position().toPoint().x();
  const int groove = width() - 2 * kGrooveInset;
  if (FMouseAction == RangeSliderMouseAction_GroovePressed && std::abs(x - FMousePressX) < kClickDistance &&
      groove > 0) {
    // A click, not a drag: the nearer side moves to the position under the pointer.
    const int32_t v =
        Clamp(RoundPosition(double(int64_t(FMax) - FMin) * (x - kGrooveInset) / groove) + FMin, FMin, FMax);
    // A position between Low and High changes nothing.
    if (v < FLow)
      SetLow(v);
    else if (v > FHigh)
      SetHigh(v);
  }
  FMouseAction = RangeSliderMouseAction_None;
}
