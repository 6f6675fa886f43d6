/*
 * Keeps the digits in an off-screen image and copies the exposed parts of it to the widget. Layout
 * setters call CalculateSizes and then Repaint, which marks the image stale; the next paintEvent
 * rebuilds it through UpdateCanvas and PaintAll. SetText patches a valid image in place instead.
 * Both paths need FText to hold exactly FDigitCount bytes, which Fitted ensures.
 */
#include "ui/segment_display.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "objectmodel/values/number_format.h"

namespace {

constexpr double kRelativeThickness = 0.15;

// Positions are worked out in 64 bits and doubles so that callers' huge spaces and counts
// cannot overflow; the pixel result is kept inside the int range.
int ToPixel(double x) { return int(std::clamp(x, -1e9, 1e9)); }
int64_t RoundHalfEven(double x) { return int64_t(std::clamp(std::nearbyint(x), -1e15, 1e15)); }
// Rounds towards minus infinity where plain division truncates: -3 by 8 gives -1, not 0.
int64_t FloorDiv(int64_t x, int64_t y) { return x / y - (x % y != 0 && (x < 0) != (y < 0)); }

}  // namespace

TSegmentDisplay::TSegmentDisplay(QWidget* AOwner) : QWidget(AOwner) {
  // Qt need not erase the background first, because the image covers the whole widget.
  setAttribute(Qt::WA_OpaquePaintEvent);
  CalculateSizes();
}

void TSegmentDisplay::SetDigitCount(int32_t value) {
  value = std::min(value, kMaxDigitCount);
  // At least one digit must remain, since CalculateSizes divides by the count.
  if (value < 1 || value == FDigitCount) return;
  FDigitCount = value;
  // Refitted before the handler runs, so the handler sees a text as long as the new count. The
  // digit width is still the old one at that point.
  FText = Fitted(FText);
  if (OnDigitCountChanged) OnDigitCountChanged(this);
  CalculateSizes();
  Repaint();
}

void TSegmentDisplay::SetDecimalCount(int32_t value) {
  if (value == FDecimalCount) return;
  FDecimalCount = value;
  CalculateSizes();
  Repaint();
}

void TSegmentDisplay::SetSpace(int32_t value) {
  if (value == FSpace) return;
  FSpace = value;
  CalculateSizes();
  Repaint();
}

void TSegmentDisplay::SetGroupSpace(int32_t value) {
  if (value == FGroupSpace) return;
  FGroupSpace = value;
  CalculateSizes();
  Repaint();
}

// Colours do not affect the geometry, so the colour setters redraw without CalculateSizes.
void TSegmentDisplay::SetOnColor(TColor value) {
  if (value == FOnColor) return;
  FOnColor = value;
  Repaint();
}

void TSegmentDisplay::SetOffColor(TColor value) {
  if (value == FOffColor) return;
  FOffColor = value;
  Repaint();
}

void TSegmentDisplay::SetHalfColor(TColor value) {
  if (value == FHalfColor) return;
  FHalfColor = value;
  Repaint();
}

void TSegmentDisplay::SetColor(TColor value) {
  if (value == FColor) return;
  FColor = value;
  Repaint();
}

// With five digits, "123" becomes two blanks and "123", and "123456" becomes "23456".
QByteArray TSegmentDisplay::Fitted(const QByteArray& text) const {
  if (text.size() >= FDigitCount) return text.right(FDigitCount);
  return QByteArray(FDigitCount - text.size(), ' ') + text;
}

void TSegmentDisplay::SetText(const QByteArray& Value) {
  QByteArray text = Value;
  // The point is drawn by position, not as a character.
  if (const char separator = DecimalSeparator().toLatin1(); separator != 0)
    if (const qsizetype at = text.indexOf(separator); at >= 0) text.remove(at, 1);
  text = Fitted(text);
  if (text == FText) return;
  // A stale image is not patched; the next full paint draws the new text. FText must keep the old
  // text until the loop ends, as it tells which segments to switch off.
  if (FCanvasValid) {
    QPainter painter(&FCanvas);
    const TColor lit = LitColor();
    const int width = int(std::ceil(std::max(0.0, FDigitWidth))) + 1;
    for (int32_t i = 0; i < FDigitCount; ++i) {
      const qsizetype at = FDigitCount - 1 - i;
      if (text[at] == FText[at]) continue;
      const int x = DigitLeft(i);
      DrawSegments(painter, SegmentMask(uint8_t(text[at])), SegmentMask(uint8_t(FText[at])), x, lit, FOffColor);
      update(x, 0, width, height());
    }
  }
  FText = text;
}

// Shares out the width left after all gaps. Seven digits with two decimals have (7-2-1)/3 = 1 gap
// among the integer digits and (2-1)/3+1 = 1 at the point, so a width of 200 with Space 10 and
// GroupSpace 5 leaves (200-60-10)/7, about 18.57 pixels a digit. The polygons use the rounded
// width, the positions the fraction.
void TSegmentDisplay::CalculateSizes() {
  int64_t groups = 0;
  if (FStyle == csNumbersOnly && FGroupSpace > 0) {
    groups = (int64_t{FDigitCount} - FDecimalCount - 1) / 3;
    if (FDecimalCount > 0) groups += (int64_t{FDecimalCount} - 1) / 3 + 1;
  }
  FDigitWidth = (double(width()) - double(FDigitCount - 1) * FSpace - double(groups) * FGroupSpace) / FDigitCount;
  FSegment7Points = SegmentPolygons(ToPixel(double(RoundHalfEven(FDigitWidth))), height(), kRelativeThickness);
}

// Rounds the summed offset, not each digit, so rounding errors do not pile up along the row. With
// two decimals the remainder is 1, so digits 0 and 1 have no group gap to their right and digit 2,
// the first before the point, has one.
int TSegmentDisplay::DigitLeft(int32_t i) const {
  const int64_t groupsBefore = ((300 - int64_t{FDecimalCount}) % 3 + i) / 3;
  return ToPixel(double(width()) - double(RoundHalfEven((i + 1) * FDigitWidth + double(i) * FSpace)) -
                 double(groupsBefore) * FGroupSpace);
}

TColor TSegmentDisplay::LitColor() const { return isEnabled() ? FOnColor : FHalfColor; }

// Paints only segments set in one mask and not the other. Going from '0' to '8' the masks differ
// in the middle segment alone, so just that one is filled.
void TSegmentDisplay::DrawSegments(QPainter& painter, uint8_t onMask, uint8_t offMask, int x, TColor onColour,
                                   TColor offColour) const {
  auto fill = [&](uint8_t mask, TColor colour) {
    if (!mask) return;
    const QColor c = ToQColor(colour);
    painter.setPen(c);
    painter.setBrush(c);
    for (int s = 0; s < 7; ++s)
      if (mask & (1u << s)) painter.drawPolygon(FSegment7Points[size_t(s)].translated(x, 0));
  };
  fill(onMask & ~offMask, onColour);
  fill(offMask & ~onMask, offColour);
}

// Fits the point into the gap right of the last integer digit. With width 100, Space 5, digit
// width 30, one decimal and no group space, that gap starts at 65 and the point is 3 pixels wide
// from 66. A Space of 2 or less leaves no room, and nothing is drawn.
void TSegmentDisplay::DrawDecimalPoint(QPainter& painter) const {
  const int64_t eighth = FloorDiv(FSpace, 8);
  const int64_t diameter = int64_t{FSpace} - 2 * (eighth + 1);
  if (diameter <= 0) return;
  const int64_t groups =
      FStyle == csNumbersOnly && FGroupSpace > 0 && FDecimalCount > 0 ? (int64_t{FDecimalCount} - 1) / 3 + 1 : 0;
  const double x = double(width()) + FGroupSpace / 2 + double(eighth) + 1 -
                   double(RoundHalfEven(FDecimalCount * (FDigitWidth + FSpace))) - double(groups) * FGroupSpace;
  const QColor c = ToQColor(LitColor());
  painter.setPen(Qt::NoPen);
  painter.setBrush(c);
  const int d = ToPixel(double(diameter));
  painter.drawEllipse(QRect(ToPixel(x), height() - d, d, d));
}

void TSegmentDisplay::PaintAll(QPainter& painter) const {
  painter.fillRect(rect(), ToQColor(FColor));
  const TColor lit = LitColor();
  for (int32_t i = 0; i < FDigitCount; ++i) {
    const uint8_t mask = SegmentMask(uint8_t(FText[FDigitCount - 1 - i]));
    // Passing the complement as the off mask makes DrawSegments fill all seven segments, lit or
    // not.
    DrawSegments(painter, mask, uint8_t(~mask & 0x7F), DigitLeft(i), lit, FOffColor);
  }
  if (FDecimalCount >= 1) DrawDecimalPoint(painter);
}

void TSegmentDisplay::UpdateCanvas() {
  if (FCanvasValid && FCanvas.size() == size()) return;
  // Stays false for an empty widget, which makes paintEvent return without drawing.
  FCanvasValid = false;
  if (size().isEmpty()) return;
  FCanvas = QImage(size(), QImage::Format_RGB32);
  QPainter painter(&FCanvas);
  PaintAll(painter);
  FCanvasValid = true;
}

void TSegmentDisplay::Repaint() {
  FCanvasValid = false;
  update();
}

void TSegmentDisplay::paintEvent(QPaintEvent* event) {
  UpdateCanvas();
  if (!FCanvasValid) return;
  QPainter painter(this);
  painter.drawImage(event->rect(), FCanvas, event->rect());
}

void TSegmentDisplay::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  CalculateSizes();
  Repaint();
}

void TSegmentDisplay::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // Enabling or disabling changes what LitColor returns, so the whole image is stale.
  if (event->type() == QEvent::EnabledChange) Repaint();
}
