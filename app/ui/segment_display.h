#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A row of seven-segment digits in the look of an LCD: a fixed digit count, optional gaps
// between groups of three digits counted from the decimal point, and a decimal point drawn by
// position. The control draws into a cached image; a text change redraws only the segments that
// change state and updates only those digits' rectangles.

#include <QByteArray>
#include <QImage>
#include <QWidget>

#include <cstdint>
#include <functional>

#include "coregui/routines/colour_routines.h"
#include "ui/segment_shapes.h"

class QPainter;

enum TCharStyle : uint8_t { csAll, csNumbersOnly };

class TSegmentDisplay : public QWidget {
  Q_OBJECT

 public:
  using TNotifyEvent = std::function<void(TSegmentDisplay* Sender)>;
  // Digit counts above this are taken as this many: the text holds one byte per digit.
  static constexpr int32_t kMaxDigitCount = 4096;

  explicit TSegmentDisplay(QWidget* AOwner = nullptr);

  int32_t DigitCount() const { return FDigitCount; }
  virtual void SetDigitCount(int32_t value);
  int32_t DecimalCount() const { return FDecimalCount; }
  virtual void SetDecimalCount(int32_t value);
  int32_t Space() const { return FSpace; }
  virtual void SetSpace(int32_t value);
  int32_t GroupSpace() const { return FGroupSpace; }
  virtual void SetGroupSpace(int32_t value);

  TColor OnColor() const { return FOnColor; }
  void SetOnColor(TColor value);
  // Interface of this area; no caller in the program yet.
  TColor OffColor() const { return FOffColor; }
  void SetOffColor(TColor value);
  TColor HalfColor() const { return FHalfColor; }
  void SetHalfColor(TColor value);
  TColor Color() const { return FColor; }
  void SetColor(TColor value);
  bool Blinking() const { return FBlinking; }
  void SetBlinking(bool value) { FBlinking = value; }

  // One byte per digit, exactly DigitCount bytes.
  const QByteArray& Text() const { return FText; }
  // Removes the first decimal separator, cuts at the left or pads with blanks on the left.
  void SetText(const QByteArray& Value);
  TCharStyle Style() const { return FStyle; }
  // Takes effect at the next size calculation.
  void SetStyle(TCharStyle value) { FStyle = value; }

  TNotifyEvent OnDigitCountChanged;

  // Digit width and segment polygons for the current size; runs on every size change.
  void CalculateSizes();
  double DigitWidth() const { return FDigitWidth; }
  const TSegment7Points& Segment7Points() const { return FSegment7Points; }
  // Left edge of digit i counted from the right (0 is the last character).
  int DigitLeft(int32_t i) const;
  // Draws the whole control: background, every digit and the decimal point.
  void PaintAll(QPainter& painter) const;
  // Brings the cached image the control shows up to date (a full redraw only when it is stale).
  void UpdateCanvas();
  const QImage& Canvas() const { return FCanvas; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  // The colour of lit segments: OnColor while enabled, HalfColor while disabled.
  TColor LitColor() const;
  // Redraws the whole cached image at the next paint.
  void Repaint();

 private:
  void DrawSegments(QPainter& painter, uint8_t onMask, uint8_t offMask, int x, TColor onColour, TColor offColour) const;
  void DrawDecimalPoint(QPainter& painter) const;
  QByteArray Fitted(const QByteArray& text) const;

  TSegment7Points FSegment7Points;
  int32_t FDigitCount = 1;
  double FDigitWidth = 0;
  int32_t FSpace = 10;
  int32_t FGroupSpace = 0;
  int32_t FDecimalCount = 0;
  QByteArray FText = "0";
  TCharStyle FStyle = csNumbersOnly;
  TColor FOnColor = RGBColor(0xD0, 0xD0, 0x00);
  TColor FOffColor = RGBColor(0x20, 0x20, 0x00);
  TColor FHalfColor = RGBColor(0x20, 0x20, 0x00);
  TColor FColor = RGBColor(0, 0, 0);
  bool FBlinking = false;
  QImage FCanvas;
  bool FCanvasValid = false;
};
