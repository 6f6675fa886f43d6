#include "ui/editrows/range_slider.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

namespace {

void Mouse(QWidget* widget, QEvent::Type type, int x, int y, Qt::MouseButton button = Qt::LeftButton) {
  const QPointF at(x, y);
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
  QMouseEvent event(type, at, widget->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : button, held,
                    Qt::NoModifier);
  QCoreApplication::sendEvent(widget, &event);
}

// A drag from x0 to x1 at the groove's height.
void Drag(TRangeSlider& slider, int x0, int x1) {
  const int y = slider.height() / 2;
  Mouse(&slider, QEvent::MouseButtonPress, x0, y);
  Mouse(&slider, QEvent::MouseMove, x1, y);
  Mouse(&slider, QEvent::MouseButtonRelease, x1, y);
}

struct SliderFixture : ::testing::Test {
  void SetUp() override {
    // A groove of 200 pixels: two pixels per position from 0 to 100.
    slider.resize(218, 60);
    slider.OnLowChanged = [this](TRangeSlider*) { ++lowChanges; };
    slider.OnHighChanged = [this](TRangeSlider*) { ++highChanges; };
  }
  TRangeSlider slider;
  int lowChanges = 0, highChanges = 0;
};

TEST_F(SliderFixture, StartsWithItsDefaultsAndKeepsTheOrderOfItsPositions) {
  EXPECT_EQ(slider.Min(), 0);
  EXPECT_EQ(slider.Low(), 10);
  EXPECT_EQ(slider.High(), 90);
  EXPECT_EQ(slider.Max(), 100);
  EXPECT_EQ(slider.CaptionMin(), "Min");
  EXPECT_EQ(slider.CaptionLow(), "Low");
  EXPECT_EQ(slider.CaptionHigh(), "High");
  EXPECT_EQ(slider.CaptionMax(), "Max");
  EXPECT_EQ(slider.minimumHeight(), 2 * slider.fontMetrics().height() + 22);

  slider.SetMin(95);
  EXPECT_EQ(slider.Low(), 95);
  EXPECT_EQ(slider.High(), 95);
  EXPECT_EQ(lowChanges, 1);
  EXPECT_EQ(highChanges, 1);
  slider.SetMin(0);
  slider.SetMax(50);
  EXPECT_EQ(slider.Max(), 50);
  EXPECT_EQ(slider.High(), 50);
  EXPECT_EQ(slider.Low(), 50);
  EXPECT_EQ(highChanges, 2);
  slider.SetMax(-5);  // raised to Min
  EXPECT_EQ(slider.Max(), 0);
  EXPECT_EQ(slider.Low(), 0);

  slider.SetMax(100);
  slider.SetLowHigh(70, 80);
  EXPECT_EQ(slider.Low(), 70);
  EXPECT_EQ(slider.High(), 80);
  // Moving the pair below the old low sets Low first, so High is never pulled along.
  slider.SetLowHigh(10, 20);
  EXPECT_EQ(slider.Low(), 10);
  EXPECT_EQ(slider.High(), 20);
  slider.SetLowHigh(-10, 500);
  EXPECT_EQ(slider.Low(), 0);
  EXPECT_EQ(slider.High(), 100);
}

TEST_F(SliderFixture, PlacesPositionsAndThumbsOnTheGroove) {
  EXPECT_EQ(slider.PositionX(0), 9);
  EXPECT_EQ(slider.PositionX(50), 109);
  EXPECT_EQ(slider.PositionX(100), 209);
  QImage image(slider.size(), QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&image);
  slider.Paint(painter);
  EXPECT_EQ(slider.SliderLowRect(), QRect(29 - 9, 21, 18, 18));
  EXPECT_EQ(slider.SliderHighRect(), QRect(189 - 9, 21, 18, 18));
}

TEST_F(SliderFixture, ADegenerateGrooveOrRangePutsEveryPositionAtTheLeftEnd) {
  slider.resize(18, 60);
  EXPECT_EQ(slider.PositionX(90), 9);
  Drag(slider, 9, 15);
  Drag(slider, 2, 3);
  EXPECT_EQ(slider.Low(), 10);
  EXPECT_EQ(slider.High(), 90);

  slider.resize(218, 60);
  slider.SetMax(0);
  EXPECT_EQ(slider.PositionX(0), 9);
  Drag(slider, 9, 100);
  Drag(slider, 150, 151);
  EXPECT_EQ(slider.Low(), 0);
  EXPECT_EQ(slider.High(), 0);
}

TEST_F(SliderFixture, DragsMoveTheThumbsAndAClickOnTheGrooveMovesTheNearerSide) {
  Drag(slider, 29, 69);  // the low thumb, 20 positions right
  EXPECT_EQ(slider.Low(), 30);
  EXPECT_EQ(slider.High(), 90);
  Drag(slider, 189, 169);  // the high thumb, 10 left
  EXPECT_EQ(slider.High(), 80);
  Drag(slider, 120, 100);  // the highlight between the thumbs moves both
  EXPECT_EQ(slider.Low(), 20);
  EXPECT_EQ(slider.High(), 70);
  Drag(slider, 200, 230);  // a drag on the groove does nothing
  EXPECT_EQ(slider.Low(), 20);
  EXPECT_EQ(slider.High(), 70);
  Drag(slider, 19, 21);  // a click left of the low thumb
  EXPECT_EQ(slider.Low(), 6);
  Drag(slider, 199, 199);  // and right of the high one
  EXPECT_EQ(slider.High(), 95);
  // A press above or below the thumbs starts nothing; other buttons are ignored.
  Mouse(&slider, QEvent::MouseButtonPress, 21, 5);
  EXPECT_EQ(slider.MouseAction(), RangeSliderMouseAction_None);
  Mouse(&slider, QEvent::MouseButtonPress, 21, 30, Qt::RightButton);
  EXPECT_EQ(slider.MouseAction(), RangeSliderMouseAction_None);
}

TEST_F(SliderFixture, ThumbsOnTopOfEachOtherFollowTheDirectionOfTheDrag) {
  slider.SetLowHigh(50, 50);
  Mouse(&slider, QEvent::MouseButtonPress, 109, 30);
  EXPECT_EQ(slider.MouseAction(), RangeSliderMouseAction_SliderLowOrHighPressed);
  Mouse(&slider, QEvent::MouseMove, 99, 30);
  EXPECT_EQ(slider.Low(), 45);
  EXPECT_EQ(slider.High(), 50);
  Mouse(&slider, QEvent::MouseMove, 119, 30);
  EXPECT_EQ(slider.Low(), 50);
  EXPECT_EQ(slider.High(), 55);
  Mouse(&slider, QEvent::MouseButtonRelease, 119, 30);
  EXPECT_EQ(slider.MouseAction(), RangeSliderMouseAction_None);
}

struct CaptionCase {
  int xLow, xHigh, wL, wH, w;
  int xL, xH;
};
const CaptionCase kCaptions[] = {
    {50, 150, 20, 20, 200, 40, 140},    // apart
    {100, 110, 20, 20, 200, 85, 105},   // overlap of 10: pushed 5 each
    {5, 12, 20, 20, 200, 0, 20},        // pushed out on the left: kept inside
    {195, 198, 20, 20, 200, 160, 180},  // and on the right
    {100, 100, 20, 0, 200, 90, 100},    // the high caption is not drawn
};

TEST(RangeSliderCaptions, StayCentredInsideAndApart) {
  for (const CaptionCase& c : kCaptions) {
    int xL = -1, xH = -1;
    PlaceLowerCaptions(c.xLow, c.xHigh, c.wL, c.wH, c.w, xL, xH);
    EXPECT_EQ(xL, c.xL) << c.xLow << " " << c.xHigh;
    EXPECT_EQ(xH, c.xH) << c.xLow << " " << c.xHigh;
  }
}

}  // namespace
