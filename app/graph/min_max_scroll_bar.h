#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The scroll bar along the bottom of a graph: its track is the whole record, its slider the
// visible part (Min..Max, fractions 0..1). It scrolls, zooms, marks the cursors, carries the
// pre-trigger marker and offers the record's sampling menus.

#include "coregui/routines/colour_routines.h"
#include "coregui/uibase/custom_min_max.h"
#include "graph/scroll_bar_geometry.h"
#include "graph/shift_state.h"

#include <array>
#include <functional>

class IInstrument;
class QMenu;
class QPainter;
class QTimer;
class TPreTrigger;

class TMinMaxScrollBar : public TCustomMinMax {
  Q_OBJECT

 public:
  using TButtonClick = std::function<void(TMinMaxScrollBar* Sender, TWhichButton AButton, TShiftState Shift)>;
  using TBarNotify = std::function<void(TMinMaxScrollBar* Sender)>;

  explicit TMinMaxScrollBar(QWidget* AOwner = nullptr);
  ~TMinMaxScrollBar() override;

  // Interface of this area; no caller in the program yet.
  TPreTrigger* PreTrigger() const { return FPreTrigger; }
  // Creates the marker when the instrument's next trigger settings can set the pre-samples.
  void ConnectPreTrigger(IInstrument* AInstrument);
  void KillPreTrigger();

  using TCustomMinMax::SetMinMax;
  // The window it holds counts as unchanged also when an end is NaN, so that the bar and the
  // base scale, which notify each other, stop on any value.
  void SetMinMax(double dMin, double dMax) override;

  void DoButtonPressed(TWhichButton AButtonPressed, TShiftState Shift);
  void Move(double rStep);
  void MoveLeftEdge(double rStep);
  void MoveRightEdge(double rStep);

  // Interface of this area; no caller in the program yet.
  double GetCursorPosition(int n) const { return FCursorPositions[n & 1]; }
  void SetCursorPosition(int n, double r);
  double GetPhaseCursorPosition(int n) const { return FPhaseCursorPositions[n & 1]; }
  void SetPhaseCursorPosition(int n, double r);
  bool ShowVCursors() const { return FShowVCursors; }
  void SetShowVCursors(bool value);
  // Interface of this area; no caller in the program yet.
  bool ShowPhaseCursors() const { return FShowPhaseCursors; }
  void SetShowPhaseCursors(bool value);
  // Interface of this area; no caller in the program yet.
  bool EndButtons() const { return FEndButtons; }
  // Interface of this area; no caller in the program yet.
  void SetEndButtons(bool value);
  bool Vertical() const { return FVertical; }
  void SetVertical(bool value) { FVertical = value; }
  bool NoSizeChangingOnPosChanging() const { return FNoSizeChangingOnPosChanging; }
  void SetNoSizeChangingOnPosChanging(bool value) { FNoSizeChangingOnPosChanging = value; }
  bool ExtendedSliderMidSection() const { return FExtendedSliderMidSection; }
  void SetExtendedSliderMidSection(bool value) { FExtendedSliderMidSection = value; }
  TColor SliderColor() const { return FSliderColor; }
  bool IsUserManipulating() const;

  double FineStep = 0.05;
  double MediumStep = 0.5;
  double CoarseStep = 1.0;
  double EndButtonZoomFactor = 0.5;

  TScrollBarLayout Layout() const;
  const TRect& SliderRect() const { return FSliderRect; }
  TWhichButton ButtonPressed() const { return FButtonPressed; }
  QTimer* ScrollTimer() const { return FScrollTimer; }
  // The auto-repeat timer's tick: from the sixth on, the pressed part acts again.
  void ScrollTimerTick();
  QMenu* PopupMenu() const { return FPopupMenu; }

  // Height reserved when printing.
  int RequiredSize(QPainter& ACanvas) const;
  void PrintTo(QPainter& ACanvas, const TRect& ARect, TColor ABackgroundColor, TColor ABorderColor, TColor AFillColor);

  // Modifier keys at this moment; tests put their own.
  std::function<TShiftState()> KeyShiftState = GetKeyShiftState;

  TBarNotify OnSizeChanged;
  TBarNotify OnPreTriggerPopup;
  TButtonClick OnButtonClick;

 protected:
  void Change() override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  friend class TPreTrigger;
  void UpdateSlider();
  // An edge or the slider, or the pre-trigger marker, is being dragged.
  bool Dragging() const;
  void UpdateCursor(int X, int Y);
  void MouseDown(Qt::MouseButton Button, TShiftState Shift, int X, int Y);
  void MouseMove(int X, int Y);
  void MouseUp();
  void ShowRightClickMenu(int X, int Y);
  // Writes Min and Max during a drag: repaints at once and fires only OnChanged.
  void SetDragBounds(double rMin, double rMax);
  double ValueAtPixel(int x) const;
  void PaintButton(QPainter& p, const TRect& r, bool bPressed, TWhichButton which);

  TPreTrigger* FPreTrigger = nullptr;
  bool FVertical = false;
  int FOldWidth = 0, FOldHeight = 0;
  bool FNoSizeChangingOnPosChanging = false;
  TRect FSliderRect;
  TColor FSliderColor;
  bool FEndButtons = false;
  int FOffsetX = 0;
  bool FLeftSizing = false, FSizeChanging = false, FPosChanging = false;
  int FTimerCount = 0;
  QTimer* FScrollTimer;
  TWhichButton FButtonPressed = wbNone;
  std::array<double, 2> FCursorPositions{0, 1};
  std::array<double, 2> FPhaseCursorPositions{0, 0};
  bool FShowVCursors = false, FShowPhaseCursors = false;
  bool FExtendedSliderMidSection = false;
  bool FDestroying = false;
  QMenu* FPopupMenu;
};
