/*
 * Tests a scroll bar that shows a visible range between 0 and 1 and can carry a marker for the
 * instrument's pre-samples. Free functions work out the layout, the slider and the part under a
 * point; the widget turns presses, drags, the wheel and timer ticks into a new Min and Max. The
 * marker follows the reported pre-samples and writes a new fraction when it is dragged. Time,
 * modifier keys and input events are supplied by the tests, so the steps do not depend on a real
 * mouse, keyboard or clock. Most positions assume a bar 232 pixels wide with a track from 16 to
 * 216.
 */
#include "graph/min_max_scroll_bar.h"

#include "graph/pre_trigger.h"
#include "graph/scroll_bar_geometry.h"
#include "graph/tests/pre_trigger_instrument.h"
#include "graph/tests/synthetic_input.h"

#include <QCursor>
#include <QEnterEvent>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QTimer>

#include <gtest/gtest.h>

using namespace synthetic;

TEST(ScrollBarGeometry, SliderIsAtLeastSevenPixelsAndStaysOnTheTrack) {
  const TScrollBarLayout l = TScrollBarLayout::Of(232, 16, false);  // track 16 .. 216
  EXPECT_EQ(l.TL, 16);
  EXPECT_EQ(l.TR, 216);
  EXPECT_EQ(l.T, 200);
  struct Case {
    double min, max;
    int left, right;
  };
  // 0.25 to 0.5 maps to 16 + 50 = 66 and 16 + 100 = 116. An empty range at 0.5 is widened around
  // 116 to 112..119. Near an end the seven pixels are pushed back onto the track, giving 16..23
  // and 209..216.
  const Case cases[] = {
      {0, 1, 16, 216},    {0.25, 0.5, 66, 116}, {0.5, 0.51, 113, 120},  // widened around 100..102
      {0, 0.001, 16, 23}, {0.999, 1, 209, 216}, {0.5, 0.5, 112, 119},
  };
  for (const Case& c : cases) {
    const TRect r = SliderRectFor(l, c.min, c.max);
    EXPECT_EQ(r.Left, c.left) << c.min << ".." << c.max;
    EXPECT_EQ(r.Right, c.right) << c.min << ".." << c.max;
    EXPECT_EQ(r.Bottom, 16);
  }
}

TEST(ScrollBarGeometry, HitTestTakesTheFirstMatchingPart) {
  const TScrollBarLayout l = TScrollBarLayout::Of(232, 16, true);  // E 8, arrows to 24, track 24 .. 208
  const TRect slider{100, 0, 160, 16};
  const TRect marker{60, 1, 72, 8};
  struct Case {
    int x, y;
    bool extended;
    TWhichButton part;
  };
  // (66, 4) lies on the left bar too, but the marker is tested first. The slider's edge zones are
  // 8 pixels wide, so 107 is still the left edge and 108 the middle. With extended set, the edge
  // answers at y = 8 but no longer at y = 2.
  const Case cases[] = {
      {-1, 5, false, wbNone},
      {233, 5, false, wbNone},
      {232, 16, false, wbRightEndBtn},
      {66, 4, false, wbPreTrigger},
      {3, 5, false, wbLeftEndBtn},
      {225, 5, false, wbRightEndBtn},
      {10, 5, false, wbLeftBtn},
      {220, 5, false, wbRightBtn},
      {50, 12, false, wbLeftBar},
      {180, 5, false, wbRightBar},
      {100, 8, false, wbSliderLeftEdge},
      {107, 8, false, wbSliderLeftEdge},
      {108, 8, false, wbSliderMidSection},
      {153, 8, false, wbSliderRightEdge},
      {101, 2, true, wbSliderMidSection},
      {101, 8, true, wbSliderLeftEdge},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ScrollBarHitTest(l, slider, &marker, c.extended, c.x, c.y), c.part) << c.x << "," << c.y;
}

class ScrollBar : public ::testing::Test {
 protected:
  void SetUp() override {
    bar.resize(232, 16);
    // The modifier keys come from a member, so the state of the real keyboard has no influence.
    bar.KeyShiftState = [this] { return keys; };
    bar.OnButtonClick = [this](TMinMaxScrollBar*, TWhichButton b, TShiftState) { clicks.push_back(b); };
  }
  TMinMaxScrollBar bar;
  TShiftState keys = 0;
  std::vector<TWhichButton> clicks;
};

TEST_F(ScrollBar, PartsStepByTheirShareOfTheVisibleWidth) {
  struct Case {
    TWhichButton part;
    TShiftState shift;
    double min, max;
  };
  // The visible width is 0.2. An arrow moves by a twentieth of it, 0.01, the bar beside the slider
  // by half, 0.1, and by the full width with Ctrl. End buttons jump to the end and keep the width.
  // A plain press on the slider moves nothing, and a double click on it shows everything.
  const Case cases[] = {
      {wbRightBtn, 0, 0.41, 0.61},       {wbLeftBtn, 0, 0.39, 0.59},           {wbRightBar, 0, 0.5, 0.7},
      {wbLeftBar, ssCtrl, 0.2, 0.4},     {wbRightBar, ssCtrl, 0.6, 0.8},       {wbLeftBar, 0, 0.3, 0.5},
      {wbSliderMidSection, 0, 0.4, 0.6}, {wbSliderMidSection, ssDouble, 0, 1}, {wbLeftEndBtn, 0, 0, 0.2},
      {wbRightEndBtn, 0, 0.8, 1},        {wbSliderLeftEdge, 0, 0.4, 0.6},
  };
  for (const Case& c : cases) {
    bar.SetMinMax(0.4, 0.6);
    bar.DoButtonPressed(c.part, c.shift);
    EXPECT_NEAR(bar.Min(), c.min, 1e-12) << int(c.part) << " " << c.shift;
    EXPECT_NEAR(bar.Max(), c.max, 1e-12) << int(c.part) << " " << c.shift;
  }
}

// The pointer takes the sizing shape over a slider edge. A pointer off the bar is not looked up
// at each change of the range; one that enters takes the shape of the part it enters over.
TEST_F(ScrollBar, PointerShapeFollowsTheSliderEdgesWhereThePointerIs) {
  bar.SetMinMax(0.4, 0.6);
  // The point is taken while the range is 0.4 to 0.6, so it lies one pixel inside the slider's
  // left edge, at 97. With 0.1 to 0.3 the slider spans 36 to 76 and the same point is on the bare
  // track.
  const QPoint edge(bar.SliderRect().Left + 1, bar.height() / 2);
  bar.SetMinMax(0.1, 0.3);
  QCursor::setPos(bar.mapToGlobal(edge));
  bar.SetMinMax(0.4, 0.6);
  EXPECT_EQ(bar.cursor().shape(), Qt::ArrowCursor);  // off the bar as far as it knows

  QEnterEvent enter(QPointF(edge), QPointF(bar.mapToGlobal(edge)), QPointF(bar.mapToGlobal(edge)));
  QCoreApplication::sendEvent(&bar, &enter);
  EXPECT_EQ(bar.cursor().shape(), Qt::SizeHorCursor);

  // The attribute marks the pointer as over the bar, so from here on a change of the range does
  // look up the part beneath it.
  bar.setAttribute(Qt::WA_UnderMouse, true);
  bar.SetMinMax(0.1, 0.3);
  EXPECT_EQ(bar.cursor().shape(), Qt::ArrowCursor);
  bar.SetMinMax(0.4, 0.6);
  EXPECT_EQ(bar.cursor().shape(), Qt::SizeHorCursor);
}

TEST_F(ScrollBar, SwitchingTheEndButtonsLaysTheSliderOutAgain) {
  bar.SetMinMax(0, 1);
  const bool shown = bar.EndButtons();
  // At this size the track runs from 16 to 216 without end buttons and from 24 to 208 with them,
  // so a slider over the full range has to change.
  const TRect before = SliderRectFor(bar.Layout(), 0, 1);
  bar.SetEndButtons(!shown);
  EXPECT_EQ(bar.EndButtons(), !shown);
  EXPECT_EQ(bar.SliderRect(), SliderRectFor(bar.Layout(), 0, 1));
  EXPECT_NE(bar.SliderRect(), before) << "the end buttons take room from the slider's track";
  bar.SetEndButtons(shown);
  EXPECT_EQ(bar.SliderRect(), before);
}

TEST_F(ScrollBar, EndButtonsJumpThenZoomAtTheirEnd) {
  bar.SetMinMax(0.5, 0.7);
  bar.DoButtonPressed(wbLeftEndBtn, 0);
  EXPECT_NEAR(bar.Max(), 0.2, 1e-12);
  // The range already stands at the left end, so the second press halves the width from 0.2 to
  // 0.1. With Ctrl the width doubles instead: 0.2, 0.4, 0.8, and then 1 rather than 1.6.
  bar.DoButtonPressed(wbLeftEndBtn, 0);
  EXPECT_NEAR(bar.Max(), 0.1, 1e-12);
  bar.DoButtonPressed(wbLeftEndBtn, ssCtrl);
  bar.DoButtonPressed(wbLeftEndBtn, ssCtrl);
  bar.DoButtonPressed(wbLeftEndBtn, ssCtrl);
  bar.DoButtonPressed(wbLeftEndBtn, ssCtrl);
  EXPECT_EQ(bar.Min(), 0);
  EXPECT_EQ(bar.Max(), 1);  // at most the whole range
  bar.SetMinMax(0.6, 1);
  bar.DoButtonPressed(wbRightEndBtn, 0);
  EXPECT_NEAR(bar.Min(), 0.8, 1e-12);
}

TEST_F(ScrollBar, HeldArrowStepsAtOnceRepeatsFromTheSixthTickAndStopsAtTheEnd) {
  bar.SetMinMax(0.0, 0.5);
  Press(&bar, QPoint(224, 8));  // right arrow
  EXPECT_EQ(bar.ButtonPressed(), wbRightBtn);
  // The step is a twentieth of the visible width 0.5, which is 0.025, and the press itself makes
  // the first one.
  EXPECT_NEAR(bar.Min(), 0.025, 1e-12);
  EXPECT_TRUE(bar.ScrollTimer()->isActive());
  EXPECT_EQ(bar.ScrollTimer()->interval(), 100);
  // The ticks are called directly, without waiting. At 100 ms per tick the first five form the
  // delay before repeating, and the sixth makes the second step.
  for (int tick = 1; tick <= 5; ++tick) bar.ScrollTimerTick();
  EXPECT_NEAR(bar.Min(), 0.025, 1e-12);
  bar.ScrollTimerTick();
  EXPECT_NEAR(bar.Min(), 0.05, 1e-12);
  // From 0.05 the range needs 18 more steps to reach 0.5 to 1. The limit of 30 keeps the test
  // finite should the timer not stop.
  for (int tick = 0; tick < 30 && bar.ScrollTimer()->isActive(); ++tick) bar.ScrollTimerTick();
  EXPECT_FALSE(bar.ScrollTimer()->isActive());
  EXPECT_EQ(bar.Max(), 1);
  Release(&bar, QPoint(224, 8));
  EXPECT_EQ(bar.ButtonPressed(), wbNone);
}

TEST_F(ScrollBar, WheelScrollsByEightTrackPixelsPerNotchAndShiftMovesTheRightEdge) {
  bar.SetMinMax(0.2, 0.4);
  Wheel(&bar, QPoint(100, 8), 120);
  // One notch moves by 8/199 of the visible width, about 0.008 here; 199 is the track's 200 pixels
  // less one.
  EXPECT_NEAR(bar.Min(), 0.2 + 8.0 / 199 * 0.2, 1e-12);
  EXPECT_NEAR(bar.Max() - bar.Min(), 0.2, 1e-12);
  bar.SetMinMax(0.2, 0.4);
  Wheel(&bar, QPoint(100, 8), -120, Qt::ShiftModifier);
  EXPECT_NEAR(bar.Min(), 0.2, 1e-12);
  EXPECT_NEAR(bar.Max(), 0.4 - 8.0 / 199 * 0.2, 1e-12);
}

TEST_F(ScrollBar, DraggingTheLeftEdgeStopsSevenPixelsBeforeTheRightOne) {
  bar.SetMinMax(0.25, 0.5);  // slider 66 .. 116
  int changes = 0, ends = 0;
  bar.OnChanged = [&](TCustomMinMax*) { ++changes; };
  bar.OnEndChanged = [&](TCustomMinMax*) { ++ends; };
  Press(&bar, QPoint(67, 8));
  // One press on the edge reports its part twice, so a handler of OnButtonClick has to cope with
  // the repetition.
  EXPECT_EQ(clicks, (std::vector<TWhichButton>{wbSliderLeftEdge, wbSliderLeftEdge}));
  EXPECT_TRUE(bar.IsUserManipulating());
  MoveTo(&bar, QPoint(200, 8));
  // The right edge is at 116, so the left one stops at 116 − 7 = 109 although the pointer is at
  // 200.
  EXPECT_NEAR(bar.Min(), (109 - 16) / 200.0, 1e-12);
  EXPECT_EQ(bar.Max(), 0.5);
  MoveTo(&bar, QPoint(0, 8));
  EXPECT_EQ(bar.Min(), 0);
  Release(&bar, QPoint(0, 8));
  // The two moves each count as a change and the press does not; the end is reported once, at the
  // release.
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(bar.IsUserManipulating());
}

TEST_F(ScrollBar, DraggingTheSliderAgainstTheEndKeepsItsWidthWhenAsked) {
  bar.SetNoSizeChangingOnPosChanging(true);
  bar.SetMinMax(0.25, 0.5);
  Press(&bar, QPoint(90, 8));
  // The pointer goes far past the track. Max stops at 1, and Min follows at 1 − 0.25 instead of
  // moving on and shrinking the slider.
  MoveTo(&bar, QPoint(300, 8));
  EXPECT_EQ(bar.Max(), 1);
  EXPECT_NEAR(bar.Min(), 0.75, 1e-12);
  Release(&bar, QPoint(300, 8));
}

TEST_F(ScrollBar, DoubleClickOnTheSliderShowsEverything) {
  bar.SetMinMax(0.25, 0.5);
  DoubleClick(&bar, QPoint(90, 8));
  EXPECT_EQ(bar.Min(), 0);
  EXPECT_EQ(bar.Max(), 1);
}

TEST_F(ScrollBar, TrackWithoutWidthMovesNothing) {
  bar.resize(30, 16);  // narrower than its two arrows
  bar.SetMinMax(0.25, 0.5);
  // A wheel step is a share of the track, which here has no width, so both the plain step and the
  // one with Shift must leave the range alone.
  Wheel(&bar, QPoint(16, 8), 120);
  Wheel(&bar, QPoint(16, 8), 120, Qt::ShiftModifier);
  EXPECT_EQ(bar.Min(), 0.25);
  EXPECT_EQ(bar.Max(), 0.5);
}

class ScrollBarWithMarker : public graph_test::PreTriggerInstrument {
 protected:
  void SetUp() override {
    PreTriggerInstrument::SetUp();
    bar.resize(232, 16);  // track 200 pixels from x 16
    // The fraction is reported before connecting, so the marker starts at 0.5. Reports count as
    // writes, hence the reset before the test begins.
    ReportPreSamples(0.5);
    writes = 0;
    bar.ConnectPreTrigger(hw.get());
    ASSERT_TRUE(bar.PreTrigger());
    bar.PreTrigger()->Clock = [this] { return now; };
  }
  void TearDown() override {
    // The marker is removed while the instrument still exists, before the base class takes it
    // down.
    bar.KillPreTrigger();
    PreTriggerInstrument::TearDown();
  }
  TMinMaxScrollBar bar;
  double now = 100;
};

TEST_F(ScrollBarWithMarker, ApexStandsAtThePreSamplesFractionOfTheTrack) {
  TPreTrigger* marker = bar.PreTrigger();
  // The apex is at 16 + 0.5 × 200 = 116, and the marker reaches 6 pixels to either side. At 0.25
  // it moves to 66.
  EXPECT_EQ(marker->Pos(), 116);
  EXPECT_EQ(marker->Top(), 1);
  EXPECT_EQ(marker->Height(), 7);
  EXPECT_EQ(marker->BoundsRect(), (TRect{110, 1, 122, 8}));
  ReportPreSamples(0.25);
  EXPECT_EQ(marker->Pos(), 66);
  EXPECT_EQ(writes, 1);  // the report only
}

TEST_F(ScrollBarWithMarker, DragWritesAtMostEveryFifthOfASecondAndOnceMoreAtRelease) {
  Press(&bar, QPoint(116, 4));
  // Dragging the marker changes the instrument's setting and not the visible range, so it does not
  // count as manipulating the bar.
  EXPECT_FALSE(bar.IsUserManipulating());
  MoveTo(&bar, QPoint(100, 4));
  EXPECT_EQ(writes, 1);  // the first move writes at once
  EXPECT_DOUBLE_EQ(PreSamples(), 84 / 200.0);
  for (int x = 99; x > 61; --x) {
    now += 0.15;
    MoveTo(&bar, QPoint(x, 4));
  }
  // 38 moves 0.15 s apart: every second one is more than 0.2 s after the last write.
  EXPECT_EQ(writes, 1 + 19);
  MoveTo(&bar, QPoint(0, 4));  // clamped to the track's left end
  Release(&bar, QPoint(0, 4));
  EXPECT_EQ(PreSamples(), 0);
  // The clock stands still during the second drag, so that drag costs a single write in all. The
  // fraction is clamped to 1, although the pointer ends far to the right of the track.
  const int afterRelease = writes;
  Press(&bar, QPoint(16, 4));
  MoveTo(&bar, QPoint(400, 4));
  Release(&bar, QPoint(400, 4));
  EXPECT_EQ(PreSamples(), 1);
  EXPECT_EQ(writes, afterRelease + 1);
}

TEST_F(ScrollBarWithMarker, ReleaseWithoutDragWritesNothing) {
  // The first press lands beside the slider and the second on the marker; neither may write
  // without a move in between.
  Press(&bar, QPoint(180, 8));
  Release(&bar, QPoint(180, 8));
  Press(&bar, QPoint(116, 4));
  Release(&bar, QPoint(116, 4));
  EXPECT_EQ(writes, 0);
}

TEST_F(ScrollBarWithMarker, TrackWithoutWidthWritesNoPreSamples) {
  bar.resize(30, 16);
  Press(&bar, QPoint(bar.PreTrigger()->Pos(), 4));
  MoveTo(&bar, QPoint(2, 4));
  // Without a width no fraction can be derived from a position, so even the release leaves the
  // pre-samples at 0.5.
  Release(&bar, QPoint(2, 4));
  EXPECT_EQ(writes, 0);
  EXPECT_EQ(PreSamples(), 0.5);
}

TEST_F(ScrollBarWithMarker, MarkerVanishesWhenPreSamplesCannotBeSetOrTheInstrumentGoes) {
  DropPreSamples();
  EXPECT_EQ(bar.PreTrigger(), nullptr);
  writes = 0;
  // The PreSamples bit must be back in the table and reported before ConnectPreTrigger can make a
  // marker again. Neither connecting nor losing the instrument writes a value.
  hw->TriggerTable(sgNext, -1)[1] |= int64_t(SettingBit(trigger_setting::PreSamples));
  hw->ReportTrigger(sgNext, -1, 1, hw->TriggerTable(sgNext, -1)[1]);
  bar.ConnectPreTrigger(hw.get());
  ASSERT_TRUE(bar.PreTrigger());
  hw->HideNotify();
  EXPECT_EQ(bar.PreTrigger(), nullptr);
  EXPECT_EQ(writes, 0);
}

TEST_F(ScrollBarWithMarker, RightClickOffersTheRecordMenusAndThePreTriggerItems) {
  int popups = 0;
  bar.OnPreTriggerPopup = [&](TMinMaxScrollBar*) { ++popups; };
  Press(&bar, QPoint(116, 4), Qt::RightButton);
  EXPECT_EQ(popups, 1);
  EXPECT_EQ(bar.ButtonPressed(), wbNone);  // a right press does not drag
  bar.PopupMenu()->hide();
  Press(&bar, QPoint(180, 8), Qt::RightButton);
  // The second right click is away from the marker, so the count stays at 1 while the general menu
  // still opens.
  EXPECT_EQ(popups, 1);
  QStringList submenus;
  for (QAction* action : bar.PopupMenu()->actions())
    if (action->menu()) submenus << action->text();
  EXPECT_EQ(submenus.join('|').toStdString(), "SampleFrequency|DataSize|PreSamples");
  bar.PopupMenu()->hide();
}

TEST_F(ScrollBarWithMarker, PaintsAndPrintsTheSliderMarksAndMarker) {
  bar.SetMinMax(0.25, 0.5);
  bar.SetShowVCursors(true);
  bar.SetCursorPosition(0, 0.9);
  QImage screen(bar.size(), QImage::Format_RGB32);
  screen.fill(Qt::white);
  bar.render(&screen);
  EXPECT_EQ(screen.pixelColor(116, 3), QColor(Qt::black));  // the marker below its apex
  // Cursors use the track's 200 pixels less one: 0.9 × 199 = 179.1 rounds to 179, which puts the
  // red line at x = 195.
  EXPECT_EQ(screen.pixelColor(16 + int(std::lrint(0.9 * 199)), 8), QColor(Qt::red));
  QImage paper(300, 40, QImage::Format_RGB32);
  paper.fill(Qt::white);
  QPainter p(&paper);
  EXPECT_GT(bar.RequiredSize(p), 0);
  bar.PrintTo(p, {0, 0, 300, 40}, RGBColor(255, 255, 255), RGBColor(0, 0, 0), RGBColor(200, 200, 200));
  p.end();
  EXPECT_EQ(paper.pixelColor(150, 2), QColor(255, 255, 255));   // background above the bar
  EXPECT_EQ(paper.pixelColor(100, 10), QColor(200, 200, 200));  // the filled track
}
