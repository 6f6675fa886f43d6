#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A control with two thumbs on one groove that select a low and a high position out of an
// integer range, with the range ends' captions above the groove and the positions' captions
// under the thumbs. Min <= Low <= High <= Max holds after every setter.

#include <QRect>
#include <QWidget>

#include <cstdint>
#include <functional>

class QPainter;

// The left edges of the captions under the thumbs (xLow, xHigh of the thumbs, wL, wH the text
// widths, 0 for a caption not drawn) in a control w pixels wide: centred under their thumbs,
// kept inside, and pushed apart by half the overlap each when they would overlap.
void PlaceLowerCaptions(int xLow, int xHigh, int wL, int wH, int w, int& xL, int& xH);

enum TRangeSliderMouseAction : uint8_t {
  RangeSliderMouseAction_None,
  RangeSliderMouseAction_SliderLowPressed,
  RangeSliderMouseAction_SliderHighPressed,
  RangeSliderMouseAction_SliderLowOrHighPressed,
  RangeSliderMouseAction_GroovePressed,
  RangeSliderMouseAction_GrooveHighlightPressed,
};

class TRangeSlider : public QWidget {
 public:
  explicit TRangeSlider(QWidget* owner = nullptr);

  int32_t Min() const { return FMin; }
  int32_t Low() const { return FLow; }
  int32_t High() const { return FHigh; }
  int32_t Max() const { return FMax; }
  void SetMin(int32_t value);
  void SetLow(int32_t value);
  void SetHigh(int32_t value);
  void SetMax(int32_t value);
  // Sets both without letting them cross on the way.
  void SetLowHigh(int32_t ALow, int32_t AHigh);

  // Interface of this area; no caller in the program yet.
  QString CaptionMin() const { return FCaptionMin; }
  // Interface of this area; no caller in the program yet.
  QString CaptionLow() const { return FCaptionLow; }
  // Interface of this area; no caller in the program yet.
  QString CaptionHigh() const { return FCaptionHigh; }
  // Interface of this area; no caller in the program yet.
  QString CaptionMax() const { return FCaptionMax; }
  void SetCaptionMin(const QString& value) { SetCaption(FCaptionMin, value); }
  void SetCaptionLow(const QString& value) { SetCaption(FCaptionLow, value); }
  void SetCaptionHigh(const QString& value) { SetCaption(FCaptionHigh, value); }
  void SetCaptionMax(const QString& value) { SetCaption(FCaptionMax, value); }

  // The x of a position: the groove runs from 9 pixels after the left edge to 9 pixels before the
  // right edge. A groove of no length, or a range of one position, puts every position at its
  // left end.
  int PositionX(int32_t p) const;
  QRect SliderLowRect() const { return FSliderLowRect; }
  QRect SliderHighRect() const { return FSliderHighRect; }
  TRangeSliderMouseAction MouseAction() const { return FMouseAction; }
  // Draws the whole control; the thumb rectangles are kept for the mouse.
  void Paint(QPainter& painter);

  std::function<void(TRangeSlider* sender)> OnLowChanged;
  std::function<void(TRangeSlider* sender)> OnHighChanged;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void SetCaption(QString& field, const QString& value);
  void UpdateSliderRects();
  // Positions per pixel move of the mouse; false when the groove or the range has no length.
  bool GrooveSpan(double& pixelsPerPosition) const;

  int32_t FMin = 0;
  int32_t FLow = 10;
  int32_t FHigh = 90;
  int32_t FMax = 100;
  QString FCaptionMin = QStringLiteral("Min");
  QString FCaptionLow = QStringLiteral("Low");
  QString FCaptionHigh = QStringLiteral("High");
  QString FCaptionMax = QStringLiteral("Max");
  QRect FSliderLowRect;
  QRect FSliderHighRect;
  TRangeSliderMouseAction FMouseAction = RangeSliderMouseAction_None;
  int FMousePressX = 0;
  int32_t FMousePressLow = 0;
  int32_t FMousePressHigh = 0;
};
