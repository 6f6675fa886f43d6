// SPDX-License-Identifier: GPL-3.0-or-later
// The value controls: clamping and the order of the range events, dragging, wheel steps and the
// left click that opens the context menu, the knob's hint text and hint window, and what the knob
// draws (pointer angle, highlight, disabled face) checked on pixels.
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "toolbars/value_controls.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Delivers the event at once, before the call returns. The button is the one that caused the
// event, the held set is what is down afterwards: a press includes its button, a release does not,
// and a move has no causing button.
void SendKnobMouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
  QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
  QApplication::sendEvent(widget, &event);
}

// The turn goes in as the vertical angle, 120 for one notch, with the pixel distance left empty.
void SendKnobWheel(QWidget* widget, int delta) {
  QWheelEvent event(QPointF(12, 12), widget->mapToGlobal(QPointF(12, 12)), QPoint(), QPoint(0, delta), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(widget, &event);
}

// Records the events of a control in the order they come.
struct TKnobEventLog {
  std::vector<std::string> events;

  // Takes over the three handlers of the control. They keep the address of this log, so the
  // control must raise none of these events after the log is gone.
  void Follow(TCustomValueControl& control) {
    control.OnValueChanged = [this](TCustomValueControl*) { events.push_back("value"); };
    control.OnMinValueChanged = [this](TCustomValueControl*) { events.push_back("min"); };
    control.OnMaxValueChanged = [this](TCustomValueControl*) { events.push_back("max"); };
  }
};

// Each row starts from a known range, makes one call and compares the limits, the value and the
// exact list of events. A call that changes nothing must stay silent, also when the value only
// clamps to what it was: 7 in a range up to 1 that already stands at 1.
TEST(ValueControlRange, SettingsClampAndReportInOrder) {
  struct Case {
    const char* name;
    double min, max, value;  // before
    char which;              // 'v' value, 'n' minimum, 'x' maximum
    double set;
    double expectMin, expectMax, expectValue;
    std::vector<std::string> expectEvents;
  };
  // Whatever has to give way reports before the limit that was set. Raising the minimum of 0 .. 1
  // to 2 pushes the maximum to 2, then the value to 2, and the minimum reports last.
  const std::vector<Case> cases = {
      {"value inside", 0, 1, 0.5, 'v', 0.75, 0, 1, 0.75, {"value"}},
      {"value above", 0, 1, 0.5, 'v', 3, 0, 1, 1, {"value"}},
      {"value below", 0, 1, 0.5, 'v', -3, 0, 1, 0, {"value"}},
      {"same value", 0, 1, 0.5, 'v', 0.5, 0, 1, 0.5, {}},
      {"same clamped value", 0, 1, 1, 'v', 7, 0, 1, 1, {}},
      {"min below value", 0, 1, 0.5, 'n', 0.25, 0.25, 1, 0.5, {"min"}},
      {"min above value", 0, 1, 0.5, 'n', 0.75, 0.75, 1, 0.75, {"value", "min"}},
      {"min above max", 0, 1, 0.5, 'n', 2, 2, 2, 2, {"max", "value", "min"}},
      {"same min", 0, 1, 0.5, 'n', 0, 0, 1, 0.5, {}},
      {"max above value", 0, 1, 0.5, 'x', 0.75, 0, 0.75, 0.5, {"max"}},
      {"max below value", 0, 1, 0.5, 'x', 0.25, 0, 0.25, 0.25, {"value", "max"}},
      {"max below min", 0, 1, 0.5, 'x', -1, -1, -1, -1, {"min", "value", "max"}},
      {"same max", 0, 1, 0.5, 'x', 1, 0, 1, 0.5, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TCustomValueControl control;
    control.SetMaxValue(c.max);
    control.SetMinValue(c.min);
    control.SetValue(c.value);
    TKnobEventLog log;
    // Attached after the starting values are in place, so that only the call under test is
    // recorded.
    log.Follow(control);
    if (c.which == 'v') control.SetValue(c.set);
    if (c.which == 'n') control.SetMinValue(c.set);
    if (c.which == 'x') control.SetMaxValue(c.set);
    EXPECT_DOUBLE_EQ(control.MinValue(), c.expectMin);
    EXPECT_DOUBLE_EQ(control.MaxValue(), c.expectMax);
    EXPECT_DOUBLE_EQ(control.Value(), c.expectValue);
    EXPECT_EQ(log.events, c.expectEvents);
  }
}

TEST(ValueControlRange, StartsAtTheMiddleOfZeroToOneAndNeverTakesTheFocus) {
  TSpinButton knob;
  EXPECT_DOUBLE_EQ(knob.Value(), 0.5);
  EXPECT_DOUBLE_EQ(knob.MinValue(), 0);
  EXPECT_DOUBLE_EQ(knob.MaxValue(), 1);
  EXPECT_EQ(knob.size(), QSize(24, 24));
  EXPECT_EQ(knob.focusPolicy(), Qt::NoFocus);
}

TEST(ValueControlMouse, DraggingMovesTheValueByOneHundredthPerPixel) {
  struct Case {
    int toY;
    double expect;
  };
  // The press is at height 12, and upwards counts as more. Ending at 2 is 10 pixels up, so 0.5
  // becomes 0.6. Ending at 112 would give -0.5 and is clamped to 0. Ending at 12 leaves 0.5.
  const std::vector<Case> cases = {{2, 0.6}, {22, 0.4}, {-38, 1.0}, {112, 0.0}, {12, 0.5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.toY);
    TSpinButton knob;
    SendKnobMouse(&knob, QEvent::MouseButtonPress, {12, 12}, Qt::LeftButton, Qt::LeftButton);
    EXPECT_TRUE(knob.Manipulating());
    // The pointer also goes 18 pixels to the right, which must not count.
    SendKnobMouse(&knob, QEvent::MouseMove, {30, c.toY}, Qt::NoButton, Qt::LeftButton);
    EXPECT_NEAR(knob.Value(), c.expect, 1e-12);
    SendKnobMouse(&knob, QEvent::MouseButtonRelease, {30, c.toY}, Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(knob.Manipulating());
  }
}

TEST(ValueControlMouse, MovingWithoutTheLeftButtonChangesNothing) {
  TSpinButton knob;
  SendKnobMouse(&knob, QEvent::MouseButtonPress, {12, 12}, Qt::RightButton, Qt::RightButton);
  // The same 10 pixels up would make 0.6 if the right button could drag.
  SendKnobMouse(&knob, QEvent::MouseMove, {12, 2}, Qt::NoButton, Qt::RightButton);
  EXPECT_DOUBLE_EQ(knob.Value(), 0.5);
}

TEST(ValueControlMouse, OnlyALeftClickWithoutMovementOpensTheContextMenu) {
  struct Case {
    const char* name;
    Qt::MouseButton button;
    QPoint release;
    bool expectPopup;
  };
  // One pixel between press and release is already a drag and opens no menu.
  const std::vector<Case> cases = {
      {"left click", Qt::LeftButton, {12, 12}, true},
      {"right click", Qt::RightButton, {12, 12}, false},
      {"left drag", Qt::LeftButton, {12, 13}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TSpinButton knob;
    bool popup = false;
    // The handler receives the release point in the knob's own coordinates, and a flag that must
    // arrive as false.
    knob.OnContextPopup = [&](TCustomMouseValueControl*, QPoint at, bool& handled) {
      popup = true;
      EXPECT_EQ(at, c.release);
      EXPECT_FALSE(handled);
    };
    SendKnobMouse(&knob, QEvent::MouseButtonPress, {12, 12}, c.button, c.button);
    SendKnobMouse(&knob, QEvent::MouseButtonRelease, c.release, c.button, Qt::NoButton);
    EXPECT_EQ(popup, c.expectPopup);
    EXPECT_DOUBLE_EQ(knob.Value(), c.expectPopup ? 0.5 : knob.Value());
  }
}

TEST(ValueControlMouse, AWheelNotchStepsByTwoHundredthsAndShowsTheHintMeanwhile) {
  TSpinButton knob;
  bool manipulatingInStep = false;
  // Noted inside the event, because the knob counts as manipulated only during the step and is at
  // rest again when the wheel call returns.
  knob.OnValueChanged = [&](TCustomValueControl*) { manipulatingInStep = knob.Manipulating(); };
  SendKnobWheel(&knob, 120);
  EXPECT_NEAR(knob.Value(), 0.52, 1e-12);
  EXPECT_TRUE(manipulatingInStep);
  EXPECT_FALSE(knob.Manipulating());
  EXPECT_TRUE(knob.HintWindow()->isVisible());
  EXPECT_EQ(knob.HintWindow()->text(), QStringLiteral("52.00%"));
  // Two notches back in one event: 0.52 less 0.04 is 0.48.
  SendKnobWheel(&knob, -240);
  EXPECT_NEAR(knob.Value(), 0.48, 1e-12);
}

TEST(SpinButtonHint, ShowsAsTheModeSays) {
  struct Case {
    THintMode mode;
    bool byUser;
    bool expectShown;
  };
  // In the user mode the origin of the change decides, so that mode appears with both origins.
  const std::vector<Case> cases = {
      {THintMode::hmNone, true, false},
      {THintMode::hmUser, true, true},
      {THintMode::hmUser, false, false},
      {THintMode::hmAllways, false, true},
  };
  for (const Case& c : cases) {
    // The number names the row on failure: the mode doubled, plus one for a change by the user.
    SCOPED_TRACE(int(c.mode) * 2 + c.byUser);
    TSpinButton knob;
    knob.SetHintMode(c.mode);
    // The wheel stands for the user; SetValue is a change made by the program.
    if (c.byUser)
      SendKnobWheel(&knob, 120);
    else
      knob.SetValue(0.9);
    EXPECT_EQ(knob.HintWindow()->isVisible(), c.expectShown);
  }
}

// The knob's usage text in the text table while a test runs; the loaded table comes back after.
struct TKnobUsageText {
  // The loaded table is moved out before the body runs. Assigning the new table first would delete
  // the loaded one.
  explicit TKnobUsageText(const QString& text) : saved(std::move(UIStrings)) {
    UIStrings = std::make_unique<TKXIDWideStrings>();
    UIStrings->AddItem(KXID_DRAG_UP_OR_DOWN_TO_CHANGE_IT, text);
  }
  ~TKnobUsageText() { UIStrings = std::move(saved); }
  std::unique_ptr<TKXIDWideStrings> saved;
};

TEST(SpinButtonHint, TextIsTheShareOfTheRangeAndTheUsage) {
  const TKnobUsageText usage(QStringLiteral("Turn it."));
  struct Case {
    double min, max, value;
    const char* expectShort;
  };
  // The share is the distance from the minimum over the width of the range: -1 in -2 .. 2 is 1 of
  // 4, so 25.00%. The range 5 .. 5 has no width and shows 0.00% where a division would have no
  // result.
  const std::vector<Case> cases = {{0, 1, 0.25, "25.00%"}, {0, 1, 1, "100.00%"}, {-2, 2, -1, "25.00%"},
                                   {0, 3, 1, "33.33%"},    {0, 1, 0, "0.00%"},   {5, 5, 5, "0.00%"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expectShort);
    TSpinButton knob;
    knob.SetMaxValue(c.max);
    knob.SetMinValue(c.min);
    // The value comes last, after both limits: -1 set while the range is still 0 .. 1 would be
    // clamped to 0.
    knob.SetValue(c.value);
    QString hint;
    knob.GetHintText(hint);
    // The bar parts the short text from the usage text. The hint window shows the part before it,
    // while the tool tip keeps both.
    EXPECT_EQ(hint, QString::fromLatin1(c.expectShort) + QStringLiteral("|Turn it."));
  }
}

TEST(SpinButtonHint, WithoutAUsageTextTheHintIsTheShareAlone) {
  const TKnobUsageText usage(QString{});
  TSpinButton knob;
  QString hint;
  knob.GetHintText(hint);
  // The starting value of 0.5 gives the share, and no bar may be left behind it.
  EXPECT_EQ(hint, QStringLiteral("50.00%"));
}

TEST(SpinButtonHint, FillHintReplacesTheTextAndTheWindowStandsAboveAndHides) {
  const TKnobUsageText usage(QStringLiteral("Turn it."));
  TSpinButton knob;
  // The handler gets the finished text and changes it in place. Words put in front land before the
  // bar, so they show in the hint window and in the tool tip.
  knob.OnFillHint = [](TSpinButton*, QString& hint) { hint = QStringLiteral("pre-samples ") + hint; };
  // Away from the screen's top edge, so that the hint window has room above the knob.
  knob.move(100, 100);
  knob.show();
  // A short time, so that the wait for hiding at the end of the test is brief.
  knob.SetHintTime(30);
  EXPECT_EQ(knob.HintTime(), 30);
  SendKnobWheel(&knob, 120);
  QLabel* hint = knob.HintWindow();
  ASSERT_TRUE(hint->isVisible());
  EXPECT_EQ(hint->text(), QStringLiteral("pre-samples 52.00%"));
  EXPECT_EQ(knob.toolTip(), QStringLiteral("pre-samples 52.00%|Turn it."));
  const QPoint knobTop = knob.mapToGlobal(QPoint(0, 0));
  EXPECT_EQ(hint->geometry().left(), knobTop.x());
  // With a window 20 pixels high and the knob's top at 100, the window's top must be at 100 - 21 -
  // 5 = 74.
  EXPECT_EQ(hint->geometry().top(), knobTop.y() - (hint->height() + 1) - 5);
  EXPECT_LE(hint->width(), 200);
  // Hiding runs on a timer, so the event loop has to turn. The wait ends as soon as the window is
  // gone and fails after two seconds.
  QTRY_VERIFY_WITH_TIMEOUT(!hint->isVisible(), 2000);
}

TEST(SpinButtonHint, EnteringAndLeavingHighlights) {
  TSpinButton knob;
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
  QApplication::sendEvent(&knob, &enter);
  EXPECT_TRUE(knob.Highlight());
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(&knob, &leave);
  EXPECT_FALSE(knob.Highlight());
}

// A 96-pixel knob: radius 48, body radius 33.6, lines 4 pixels wide.
QImage RenderKnob(TSpinButton& knob) {
  knob.resize(96, 96);
  // Grabbing paints the knob without showing it. The format without alpha makes pixels comparable
  // as plain colours.
  return knob.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Angles start straight down and run clockwise on the screen: at radius 20, 0 degrees is (48, 68),
// 90 degrees is (28, 48) to the left, and 180 degrees is (48, 28) at the top.
QPoint KnobPixelAt(double degrees, double radius) {
  const double radians = degrees * M_PI / 180;
  return {int(std::lround(48 - radius * std::sin(radians))), int(std::lround(48 + radius * std::cos(radians)))};
}

TEST(SpinButtonPainting, ThePointerPointsAtTheValuesAngle) {
  const QColor ink(0, 64, 192);
  struct Case {
    double value;
    double degrees;
  };
  // The scale covers 270 degrees from 45 on, so a value of 0.25 points at 45 + 67.5 = 112.5
  // degrees.
  const std::vector<Case> cases = {{0, 45}, {0.5, 180}, {1, 315}, {0.25, 112.5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    TSpinButton knob;
    knob.SetValue(c.value);
    const QImage image = RenderKnob(knob);
    // Radius 20 lies well inside the body of 33.6, on the pointer's line. The tick further down is
    // looked for at 44, between the body and the knob's edge at 48.
    EXPECT_EQ(QColor(image.pixel(KnobPixelAt(c.degrees, 20))), ink);
    // Beside the pointer the body shows.
    EXPECT_EQ(QColor(image.pixel(KnobPixelAt(c.degrees + 40, 20))), QColor(0, 221, 221));
    // A tick at the far end of every scale mark.
    EXPECT_EQ(QColor(image.pixel(KnobPixelAt(45 + 54 * 2, 44))), ink);
  }
}

TEST(SpinButtonPainting, HighlightAndDisabledFaces) {
  TSpinButton knob;
  knob.SetValue(0.5);
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
  QApplication::sendEvent(&knob, &enter);
  // With the pointer at 180 degrees, the point at 90 degrees shows the plain body, here in its
  // highlighted colour.
  EXPECT_EQ(QColor(RenderKnob(knob).pixel(KnobPixelAt(90, 20))), QColor(229, 243, 255));

  // No leave event is sent before this, so the disabled look has to win over a highlight that was
  // switched on.
  knob.setEnabled(false);
  const QImage disabled = RenderKnob(knob);
  EXPECT_EQ(QColor(disabled.pixel(KnobPixelAt(180, 20))), QColor(192, 192, 192));
  // The scale marks are 54 degrees apart, so this is the second one; it turns grey together with
  // the pointer.
  EXPECT_EQ(QColor(disabled.pixel(KnobPixelAt(45 + 54, 44))), QColor(192, 192, 192));
  // No body: inside the outline the background shows, as in a corner.
  EXPECT_EQ(disabled.pixel(KnobPixelAt(90, 20)), disabled.pixel(2, 2));
}

}  // namespace
