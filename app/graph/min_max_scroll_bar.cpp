/*
 * Turns mouse, wheel and timer input into changes of a visible window Min..Max inside
 * AbsMin..AbsMax. A press is hit-tested once and the part found is remembered: buttons and track
 * act at once and repeat by timer, while edges, slider and pre-trigger marker start a drag that
 * mouse moves carry on and the release ends. Steps go through SetMinMax, and Change then
 * recomputes the slider rectangle; drags write the bounds directly and recompute it themselves.
 * The Qt handlers wrap this work in ReportExceptions, so that no exception reaches Qt's event
 * loop.
 */
#include "graph/min_max_scroll_bar.h"

#include "coregui/uibase/keyboard_on_open.h"
#include "graph/event_guard.h"
#include "graph/pre_trigger.h"
#include "graph/settings_menu_hooks.h"
#include "graph/system_colours.h"
#include "instruments/trigger_settings.h"
#include "signals/settings/instrument_interfaces.h"
#include "signals/settings/trigger_interfaces.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

TMinMaxScrollBar::TMinMaxScrollBar(QWidget* AOwner)
    : TCustomMinMax(AOwner), FSliderColor(clBtnFace), FScrollTimer(new QTimer(this)), FPopupMenu(new QMenu(this)) {
  resize(100, 16);
  FScrollTimer->setInterval(100);
  connect(FScrollTimer, &QTimer::timeout, this, [this] { ReportExceptions([this] { ScrollTimerTick(); }); });
  // Without tracking, Qt sends moves only while a button is down, and the edge cursor and marker
  // highlight would not follow the pointer.
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  UpdateSlider();
}

TMinMaxScrollBar::~TMinMaxScrollBar() {
  FDestroying = true;
  // Deleted in the body, while the bar's own members still exist.
  delete FPreTrigger;
}

TScrollBarLayout TMinMaxScrollBar::Layout() const { return TScrollBarLayout::Of(width(), height(), FEndButtons); }

void TMinMaxScrollBar::ConnectPreTrigger(IInstrument* AInstrument) {
  // An existing marker stays, even for another instrument; call KillPreTrigger first to change it.
  if (FPreTrigger) return;
  const auto trigger = QueryAs<IInstrumentTrigger>(AInstrument);
  const auto next = trigger ? trigger->GetNext() : nullptr;
  // The supported settings are a 64-bit set, so the 1 must be widened before the shift.
  if (!next || !(next->GetSupportsSet() & (uint64_t(1) << trigger_setting::PreSamples))) return;
  FPreTrigger = new TPreTrigger(this, AInstrument);
  FPreTrigger->SetTop(1);
  FPreTrigger->SetHeight(height() / 2 - 1);
  update();
}

void TMinMaxScrollBar::KillPreTrigger() {
  delete FPreTrigger;  // clears FPreTrigger
  update();
}

// The index is masked to 0 or 1 and the position clamped to 0..1. A hidden cursor is stored
// without a repaint and appears in place once cursors are shown.
void TMinMaxScrollBar::SetCursorPosition(int n, double r) {
  r = std::clamp(r, 0.0, 1.0);
  if (r == FCursorPositions[n & 1]) return;
  FCursorPositions[n & 1] = r;
  if (FShowVCursors) update();
}

void TMinMaxScrollBar::SetPhaseCursorPosition(int n, double r) {
  r = std::clamp(r, 0.0, 1.0);
  if (r == FPhaseCursorPositions[n & 1]) return;
  FPhaseCursorPositions[n & 1] = r;
  if (FShowPhaseCursors) update();
}

void TMinMaxScrollBar::SetShowVCursors(bool value) {
  if (value == FShowVCursors) return;
  FShowVCursors = value;
  update();
}

void TMinMaxScrollBar::SetShowPhaseCursors(bool value) {
  if (value == FShowPhaseCursors) return;
  FShowPhaseCursors = value;
  update();
}

void TMinMaxScrollBar::SetEndButtons(bool value) {
  if (value == FEndButtons) return;
  FEndButtons = value;
  UpdateSlider();
}

bool TMinMaxScrollBar::IsUserManipulating() const {
  // Dragging the pre-trigger marker does not count, as it leaves the visible window alone.
  return !((FButtonPressed == wbNone || FButtonPressed == wbPreTrigger) && !FSizeChanging && !FPosChanging);
}

namespace {
// NaN == NaN is false, hence the second test.
bool SameBarEnd(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }
}  // namespace

void TMinMaxScrollBar::SetMinMax(double dMin, double dMax) {
  if (SameBarEnd(dMin, Min()) && SameBarEnd(dMax, Max())) return;
  TCustomMinMax::SetMinMax(dMin, dMax);
}

void TMinMaxScrollBar::Change() {
  TCustomMinMax::Change();
  UpdateSlider();
}

void TMinMaxScrollBar::UpdateSlider() {
  // The rectangle is cached for painting and hit tests, so anything that alters layout or range
  // must come through here or through SetDragBounds.
  FSliderRect = SliderRectFor(Layout(), Min(), Max());
  // Only a pointer over the bar shows the shape, and one that enters gets it then: a pointer
  // elsewhere is not looked up, which on X11 waits for the server at every change of the range.
  if (underMouse() && !Dragging()) {
    const QPoint p = mapFromGlobal(QCursor::pos());
    UpdateCursor(p.x(), p.y());
  }
  update();
}

bool TMinMaxScrollBar::Dragging() const {
  return FSizeChanging || FPosChanging || (FPreTrigger && FPreTrigger->Dragging());
}

void TMinMaxScrollBar::UpdateCursor(int X, int Y) {
  const TRect marker = FPreTrigger ? FPreTrigger->BoundsRect() : TRect{};
  const TWhichButton part =
      ScrollBarHitTest(Layout(), FSliderRect, FPreTrigger ? &marker : nullptr, FExtendedSliderMidSection, X, Y);
  setCursor(part == wbSliderLeftEdge || part == wbSliderRightEdge ? Qt::SizeHorCursor : Qt::ArrowCursor);
}

// Runs once on the press and again on each repeating timer tick. Steps are fractions of the
// visible width: with the default factors and a window of 0.2..0.6, an arrow moves by 0.02, the
// track by 0.2, and either by 0.4 with Ctrl.
void TMinMaxScrollBar::DoButtonPressed(TWhichButton AButtonPressed, TShiftState Shift) {
  if (OnButtonClick) OnButtonClick(this, AButtonPressed, Shift);
  const bool arrow = AButtonPressed == wbLeftBtn || AButtonPressed == wbRightBtn;
  const double W = Max() - Min();
  const double step = ((Shift & ssCtrl) ? CoarseStep : arrow ? FineStep : MediumStep) * W;
  auto zoomedWidth = [&] {
    // With the default factor of 0.5 a width of 0.4 becomes 0.2, or 0.8 with Ctrl; the clamp stops
    // zooming out at the full record.
    return std::clamp((Shift & ssCtrl) ? W / EndButtonZoomFactor : W * EndButtonZoomFactor, 0.0, 1.0);
  };
  switch (AButtonPressed) {
    case wbLeftBtn:
    case wbLeftBar: Move(-step); break;
    case wbRightBtn:
    case wbRightBar: Move(step); break;
    case wbSliderMidSection:
      if (Shift & ssDouble) SetMinMax(0, 1);
      break;
    // The first press jumps to the start with the width kept, and zooming begins only once the
    // window is there: 0.2..0.6 becomes 0..0.4, then 0..0.2. The right end button mirrors this.
    case wbLeftEndBtn: SetMinMax(0, Min() == 0 ? zoomedWidth() : W); break;
    case wbRightEndBtn: SetMinMax(1 - (Max() == 1 ? zoomedWidth() : W), 1); break;
    default: break;
  }
}

// Keeps the width when a step would pass an end: 0.7..0.9 moved by 0.2 within 0..1 stops at
// 0.8..1. The timer is stopped there, since repeating could move no further.
void TMinMaxScrollBar::Move(double rStep) {
  const double width = Max() - Min();
  if (Max() + rStep > AbsMax()) {
    FScrollTimer->stop();
    SetMinMax(AbsMax() - width, AbsMax());
  } else if (Min() + rStep < AbsMin()) {
    FScrollTimer->stop();
    SetMinMax(AbsMin(), AbsMin() + width);
  } else {
    SetMinMax(Min() + rStep, Max() + rStep);
  }
}

// The moved edge stops at the other one, so Min cannot pass Max.
void TMinMaxScrollBar::MoveLeftEdge(double rStep) { SetMinMax(std::min(Min() + rStep, Max()), Max()); }

void TMinMaxScrollBar::MoveRightEdge(double rStep) { SetMinMax(Min(), std::max(Max() + rStep, Min())); }

void TMinMaxScrollBar::ScrollTimerTick() {
  // At 100 ms a tick, a held button repeats after about 600 ms and then ten times a second.
  if (++FTimerCount >= 6) DoButtonPressed(FButtonPressed, KeyShiftState());
}

// Inverse of the slider's placement: with TL 16, T 200 and a range of 0..1, pixel 66 gives 0.25. T
// must not be zero; MouseMove returns early in that case.
double TMinMaxScrollBar::ValueAtPixel(int x) const {
  const TScrollBarLayout l = Layout();
  return AbsMin() + (AbsMax() - AbsMin()) * (x - l.TL) / l.T;
}

void TMinMaxScrollBar::SetDragBounds(double rMin, double rMax) {
  if (rMin == Min() && rMax == Max()) return;
  // Bypasses SetMinMax and Change, so the slider rectangle has to be refreshed here.
  SetBoundsDirect(rMin, rMax);
  FSliderRect = SliderRectFor(Layout(), Min(), Max());
  repaint();
  if (OnChanged) OnChanged(this);
}

void TMinMaxScrollBar::MouseDown(Qt::MouseButton Button, TShiftState Shift, int X, int Y) {
  // A double click strictly inside the slider shows the whole range and returns before a drag
  // could begin.
  if ((Shift & ssDouble) && X > FSliderRect.Left && X < FSliderRect.Right && Y > FSliderRect.Top &&
      Y < FSliderRect.Bottom) {
    DoButtonPressed(wbSliderMidSection, Shift);
    return;
  }
  if (Button == Qt::LeftButton) {
    FTimerCount = 0;
    // Remembers where the slider was gripped, so it does not jump to the pointer on the first
    // move.
    FOffsetX = X - FSliderRect.Left;
    const TRect marker = FPreTrigger ? FPreTrigger->BoundsRect() : TRect{};
    FButtonPressed =
        ScrollBarHitTest(Layout(), FSliderRect, FPreTrigger ? &marker : nullptr, FExtendedSliderMidSection, X, Y);
    switch (FButtonPressed) {
      case wbSliderLeftEdge:
      case wbSliderRightEdge:
        if (OnButtonClick) OnButtonClick(this, FButtonPressed, Shift);
        FSizeChanging = true;
        FLeftSizing = FButtonPressed == wbSliderLeftEdge;
        break;
      case wbSliderMidSection:
        if (OnButtonClick) OnButtonClick(this, FButtonPressed, Shift);
        FPosChanging = true;
        break;
      case wbPreTrigger:
        if (OnButtonClick) OnButtonClick(this, FButtonPressed, Shift);
        FPreTrigger->StartDrag(TPoint{X, Y});
        break;
      case wbNone: break;
      // Arrows, end buttons and track repeat while held; the first action comes from
      // DoButtonPressed below.
      default: FScrollTimer->start(); break;
    }
    update();
    // Sent before the first step, while the range still has its old value.
    if (OnStartChanged) OnStartChanged(this);
    DoButtonPressed(FButtonPressed, KeyShiftState());
  } else if (Button == Qt::RightButton && FPreTrigger) {
    ShowRightClickMenu(X, Y);
  }
}

// Needs a marker, which the caller has checked, as it supplies the instrument. The menu is emptied
// and rebuilt on each call.
void TMinMaxScrollBar::ShowRightClickMenu(int X, int Y) {
  if (FPreTrigger->Dragging()) FPreTrigger->StopDrag();
  FPreTrigger->SetHighLighted(false);
  FPopupMenu->clear();
  const ComPtr<IInstrument> instrument = FPreTrigger->Instrument();
  const auto trigger = QueryAs<ITrigger>(instrument);
  if (!trigger) return;
  const TScrollBarLayout l = Layout();
  // The marker is tested first because it lies over the track, whose menu would otherwise win.
  if (PointInRectXY(X, Y, FPreTrigger->BoundsRect())) {
    BuildTriggerMenu(FPopupMenu, trigger.get(), 1, false);
    if (OnPreTriggerPopup) OnPreTriggerPopup(this);
  } else if (X > l.TL && X < l.TR && Y > 0 && Y < l.H) {
    BuildInstrumentMenu(FPopupMenu, instrument.get(), 3, true);
    BuildInstrumentMenu(FPopupMenu, instrument.get(), 4, true);
    BuildTriggerMenu(FPopupMenu, trigger.get(), 1, true);
  } else {
    return;
  }
  if (!FPopupMenu->isEmpty()) FPopupMenu->popup(mapToGlobal(QPoint(X, Y)));
}

void TMinMaxScrollBar::MouseMove(int X, int Y) {
  const TScrollBarLayout l = Layout();
  if (Dragging() && l.T <= 0) return;  // a track without width stands for no values
  if (FSizeChanging && FLeftSizing) {
    // The edge stays on the track and at least kMinSliderWidth pixels from the opposite edge, so
    // the slider can still be gripped.
    const int left = X < l.TL ? l.TL : std::min(X, FSliderRect.Right - kMinSliderWidth);
    SetDragBounds(ValueAtPixel(left), Max());
  } else if (FSizeChanging) {
    const int right = X > l.TR ? l.TR : std::max(X, FSliderRect.Left + kMinSliderWidth);
    SetDragBounds(Min(), ValueAtPixel(right));
  } else if (FPosChanging) {
    const int pixelWidth = FSliderRect.Right - FSliderRect.Left;
    // std::clamp is undefined if its upper limit is below the lower one; the inner max prevents
    // that when the slider is wider than the track.
    const int left = std::clamp(X - FOffsetX, l.TL, std::max(l.TL, l.TR - pixelWidth));
    if (FNoSizeChangingOnPosChanging) {
      // A slider drawn at its minimum width may be wider than its range deserves. Its left edge
      // then travels only T - kMinSliderWidth pixels, and scaling by that distance lets it still
      // reach the end of the record.
      const int track = pixelWidth == kMinSliderWidth ? l.T - kMinSliderWidth : l.T;
      if (track <= 0) return;
      const double width = Max() - Min();
      double rMin = AbsMin() + (AbsMax() - AbsMin()) * (left - l.TL) / track;
      double rMax = rMin + width;
      // Slides the window back from the end instead of cutting it, so the width survives.
      if (rMax > AbsMax()) {
        rMax = AbsMax();
        rMin = std::max(AbsMax() - width, AbsMin());
      }
      SetDragBounds(rMin, rMax);
    } else {
      // Both ends are derived from pixels here, so the width may change by rounding during the
      // drag.
      SetDragBounds(ValueAtPixel(left), ValueAtPixel(left + pixelWidth));
    }
  } else if (FPreTrigger && FPreTrigger->Dragging()) {
    FPreTrigger->SetPos(std::clamp(X - FPreTrigger->PressOffset().X, l.TL, std::max(l.TL, l.TR)));
  } else {
    const TRect marker = FPreTrigger ? FPreTrigger->BoundsRect() : TRect{};
    const TWhichButton part =
        ScrollBarHitTest(l, FSliderRect, FPreTrigger ? &marker : nullptr, FExtendedSliderMidSection, X, Y);
    if (FPreTrigger) FPreTrigger->SetHighLighted(part == wbPreTrigger);
    setCursor(part == wbSliderLeftEdge || part == wbSliderRightEdge ? Qt::SizeHorCursor : Qt::ArrowCursor);
  }
}

void TMinMaxScrollBar::MouseUp() {
  FButtonPressed = wbNone;
  repaint();
  FScrollTimer->stop();
  // Cleared before OnEndChanged, so IsUserManipulating is already false in the handler.
  FSizeChanging = FPosChanging = FLeftSizing = false;
  if (OnEndChanged) OnEndChanged(this);
  if (FPreTrigger) {
    FPreTrigger->StopDrag();
    // Tested again because the pointer may be cleared during StopDrag.
    if (FPreTrigger) FPreTrigger->SetHighLighted(false);
  }
}

void TMinMaxScrollBar::mousePressEvent(QMouseEvent* event) {
  ReportExceptions([&] {
    MouseDown(event->button(), ShiftStateOf(event->modifiers(), event->buttons()), event->position().toPoint().x(),
              event->position().toPoint().y());
  });
}

void TMinMaxScrollBar::mouseDoubleClickEvent(QMouseEvent* event) {
  ReportExceptions([&] {
    // Qt sends a double click in place of the second press, so it takes the same path with the
    // double flag set.
    MouseDown(event->button(), ShiftStateOf(event->modifiers(), event->buttons(), true),
              event->position().toPoint().x(), event->position().toPoint().y());
  });
}

void TMinMaxScrollBar::mouseMoveEvent(QMouseEvent* event) {
  ReportExceptions([&] { MouseMove(event->position().toPoint().x(), event->position().toPoint().y()); });
}

void TMinMaxScrollBar::mouseReleaseEvent(QMouseEvent*) {
  ReportExceptions([&] { MouseUp(); });
}

void TMinMaxScrollBar::wheelEvent(QWheelEvent* event) {
  // Accepted even if nothing moves, so the wheel does not go on to the parent.
  event->accept();
  ReportExceptions([&] {
    const int T = Layout().T;
    if (T <= 1) return;  // no track to scroll along
    // A usual wheel notch reports 120, giving q = 8. With T = 201 and a visible width of 0.4 the
    // step is 8 / 200 * 0.4 = 0.016, so scrolling gets finer as the view is zoomed in.
    const int q = event->angleDelta().y() / 15;
    const double step = double(q) / (T - 1) * (Max() - Min());
    if (event->modifiers() & Qt::ShiftModifier)
      MoveRightEdge(step);
    else
      Move(step);
  });
}

void TMinMaxScrollBar::enterEvent(QEnterEvent* event) {
  TCustomMinMax::enterEvent(event);
  if (!Dragging()) {
    const QPoint p = event->position().toPoint();
    UpdateCursor(p.x(), p.y());
  }
  const auto* combo = qobject_cast<QComboBox*>(QApplication::focusWidget());
  // Focus is not taken while a combo box has its list open, as that would disturb the choice being
  // made.
  const bool listDropped = combo && combo->view() && combo->view()->isVisible();
  if (!listDropped && WindowHasTheKeyboard(*this)) setFocus();
}

void TMinMaxScrollBar::leaveEvent(QEvent* event) {
  TCustomMinMax::leaveEvent(event);
  // Passes on only a focus the bar really has, so leaving does not steal it from another widget.
  if (hasFocus() && WindowHasTheKeyboard(*this) && parentWidget()) parentWidget()->setFocus();
  if (FPreTrigger && !FPreTrigger->Dragging()) FPreTrigger->SetHighLighted(false);
}

void TMinMaxScrollBar::resizeEvent(QResizeEvent* event) {
  TCustomMinMax::resizeEvent(event);
  ReportExceptions([&] {
    // For a height of 16 the minimum width is 34.
    setMinimumWidth(2 * height() + 2);
    UpdateSlider();
    const bool widthMatters = FVertical;
    // Only a change across the bar is reported: the height of a horizontal bar, the width of a
    // vertical one. The old sizes must be stored after this comparison.
    if (widthMatters ? width() != FOldWidth : height() != FOldHeight) {
      if (OnSizeChanged) OnSizeChanged(this);
    }
    FOldWidth = width();
    FOldHeight = height();
    if (FPreTrigger) {
      // The marker's pixel position depends on the track, so it is recomputed from the settings.
      FPreTrigger->SetPos(FPreTrigger->PosFromSettings());
      FPreTrigger->SetHeight(height() / 2 - FPreTrigger->Top());
    }
  });
}
