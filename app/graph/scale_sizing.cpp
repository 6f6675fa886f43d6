// SPDX-License-Identifier: GPL-3.0-or-later
// How a scale sizes itself across its length, keeps space at its ends, blinks and takes children.

#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QMenu>
#include <QTimer>

#include "core/objects/exception.h"
#include "coregui/resources/small_controls.h"
#include "coregui/uibase/app_status.h"
#include "graph/custom_scale.h"
#include "objectmodel/values/units.h"

// Thickness across the axis. A vertical scale takes the wider of its labels and its unit text:
// labels of 40 pixels and a unit of 52 give 57.
int TCustomScale::CalcRequiredSize(const QFontMetrics& metrics) const {
  if (Orientation() == ooHorizontal) return metrics.height() + 5;
  int size = MaxLabelWidth(metrics) + 5;
  if (ShowUnit()) size = std::max(size, metrics.horizontalAdvance(UnitToUIString(GetUnit())) + 5);
  return size;
}

// A label centred on the very end of the axis reaches half its size beyond it. The horizontal case
// measures a fixed sample text plus the unit, so the space does not change with the range.
int TCustomScale::RequiredBeginSpace(const QFontMetrics& metrics) const {
  if (Orientation() == ooVertical) return metrics.height() / 2 + 2;
  return metrics.horizontalAdvance(QStringLiteral("200.000 Ma") + UnitToUIString(GetUnit())) / 2;
}

// Besides answering, this registers one deferred layout when asked during a load;
// FLayOutAfterLoading keeps repeated calls from registering more.
bool TCustomScale::CanLayOut() {
  if (!parentWidget()) return false;
  if (AppStatusStack().Status() != asLoading) return true;
  // The range, unit and grid that arrive during a load must still be measured when it ends, or
  // the scale keeps a thickness its labels no longer fit.
  if (!FLayOutAfterLoading) {
    FLayOutAfterLoading = true;
    AppStatusStack().AfterLoading(this, [this] { LayOutAfterLoading(); });
  }
  return false;
}

void TCustomScale::LayOutAfterLoading() {
  // Cleared before anything can return or throw, so that a later load can register again.
  FLayOutAfterLoading = false;
  if (!parentWidget()) return;
  // Runs where the load ends; a label that cannot be written keeps the previous layout.
  try {
    CalcLabelPositions(fontMetrics(), ScaleLength());
    SizeChanged();
  } catch (const std::exception&) {
  }
}

// Across the axis the draw area takes the required size, which may differ from the widget's actual
// thickness.
void TCustomScale::CalcDrawArea() {
  FDrawArea = {0, 0, width(), height()};
  (Orientation() == ooVertical ? FDrawArea.Right : FDrawArea.Bottom) = CalcRequiredSize(fontMetrics());
}

void TCustomScale::SetThickness(int value) {
  if (Orientation() == ooVertical)
    resize(value, height());
  else
    resize(width(), value);
}

void TCustomScale::Change() {
  TCustomMinMax::Change();
  if (!CanLayOut()) return;
  const QFontMetrics metrics = fontMetrics();
  CalcLabelPositions(metrics, ScaleLength());
  const int drawAreaThickness =
      Orientation() == ooVertical ? FDrawArea.Right - FDrawArea.Left : FDrawArea.Bottom - FDrawArea.Top;
  if (drawAreaThickness < CalcRequiredSize(metrics)) CalcDrawArea();
  const int size = RequiredSize(metrics);
  const int thickness = GetThickness();
  // The slack of 5 pixels stops the scale from resizing at every small change of label width: with
  // a required size of 50, a thickness of 50 to 55 stays, while 49 or 56 is set to 50.
  if (thickness < size || thickness > size + 5)
    SetThickness(size);
  else
    update();
}

// Unlike Change, this allows no slack and sets the exact required size.
void TCustomScale::SizeChanged() {
  if (!CanLayOut()) return;
  CalcDrawArea();
  const int size = RequiredSize(fontMetrics());
  if (size == GetThickness())
    update();
  else
    SetThickness(size);
}

void TCustomScale::resizeEvent(QResizeEvent*) {
  const bool acrossChanged = Orientation() == ooVertical ? width() != nOldWidth : height() != nOldHeight;
  // Stored before the code that may throw, so the next resize compares with the real previous
  // size.
  nOldWidth = width();
  nOldHeight = height();
  // A label that cannot be written (a range that is no number) keeps the previous layout.
  try {
    if (acrossChanged) DoSizeChanged();
    CalcDrawArea();
    CalcLabelPositions(fontMetrics(), ScaleLength());
  } catch (const std::exception&) {
  }
}

// CanLayOut refuses a scale without a parent, so the layout is made up for here once it gets one.
void TCustomScale::changeEvent(QEvent* event) {
  TCustomMinMax::changeEvent(event);
  if (event->type() != QEvent::ParentChange) return;
  try {
    SizeChanged();
  } catch (const std::exception&) {
  }
}

// The spaces are stored even without a parent. Setting both in one call places the labels once
// rather than twice.
void TCustomScale::SetSpaces(int32_t nBeginSpace, int32_t nEndSpace) {
  const bool changed = nBeginSpace != FBeginSpace || nEndSpace != FEndSpace;
  FBeginSpace = nBeginSpace;
  FEndSpace = nEndSpace;
  if (!changed || !parentWidget()) return;
  CalcLabelPositions(fontMetrics(), ScaleLength());
  update();
  SpacesChanged();
}

void TCustomScale::SetBeginSpace(int32_t value) {
  if (value != FBeginSpace) SetSpaces(value, FEndSpace);
}

void TCustomScale::SetEndSpace(int32_t value) {
  if (value != FEndSpace) SetSpaces(FBeginSpace, value);
}

void TCustomScale::SetColor(TColor value) {
  // Remembered as the normal colour too, so that the end of blinking restores this colour and not
  // an older one.
  FNormalColor = value;
  FSettings->SetBackGndColor(value);
}

void TCustomScale::SetBlinking(bool value) {
  if (value == FBlinking) return;
  FBlinking = value;
  if (value) {
    FNormalColor = FSettings->BackGndColor();
    // Starts in the normal phase, so the blink colour first shows after 500 ms and a full cycle
    // takes one second.
    FBlinkOn = false;
    FBlinkTimer = new QTimer(this);
    FBlinkTimer->setInterval(500);
    connect(FBlinkTimer, &QTimer::timeout, this, &TCustomScale::BlinkTick);
    FBlinkTimer->start();
  } else {
    delete FBlinkTimer;
    FBlinkTimer = nullptr;
    FSettings->SetBackGndColor(FNormalColor);
  }
}

void TCustomScale::BlinkTick() {
  FBlinkOn = !FBlinkOn;
  // Going through the setter repaints the scale and fires OnChange whenever the two colours
  // differ.
  FSettings->SetBackGndColor(FBlinkOn ? FBlinkColor : FNormalColor);
}

// Builds the menu once from the scale's existing actions. Until this has run, contextMenuEvent
// shows nothing.
void TCustomScale::FillPopupMenu() {
  if (FPopupMenu) return;
  FPopupMenu = new QMenu(this);
  FPopupMenu->addActions({acSetMinMax, acSetMinMaxVal, actRangeFixed});
}

void TCustomScale::contextMenuEvent(QContextMenuEvent* event) {
  if (FPopupMenu) FPopupMenu->popup(event->globalPos());
}
