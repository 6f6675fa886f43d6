#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A value display whose digits the user steps: a click on the upper or lower third of a digit,
// or the mouse wheel over it, asks the owner for the value one unit of that digit higher or
// lower. The control never changes its own value; the owner answers OnValueUpdateRequest.

#include "ui/value_segment_display.h"

enum TUpDownButton : uint8_t { udbNone, udbUp, udbDown };

class TUpDownSegmentDisplay : public TValueSegmentDisplay {
  Q_OBJECT

 public:
  using TUpDownClickEvent =
      std::function<void(TUpDownSegmentDisplay* Sender, int32_t nDigitIndex, TUpDownButton Button)>;
  using TNotifyDouble = std::function<void(TUpDownSegmentDisplay* Sender, double value)>;

  explicit TUpDownSegmentDisplay(QWidget* AOwner = nullptr);

  TUpDownClickEvent OnUpDownClicked;
  TNotifyDouble OnValueUpdateRequest;

  // The digit (counted from the right) and third under a point; udbNone over the middle third
  // and outside the digits.
  TUpDownButton DigitHitTest(int X, int Y, int32_t& digit) const;
  // Asks for the value one unit of digit i higher (udbUp) or lower (udbDown).
  void StepDigit(int32_t i, TUpDownButton button);

 protected:
  virtual void DoUpDownClicked(int32_t digit, TUpDownButton button);
  virtual void DoValueUpdateRequest(double value);
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
};
