/*
 * Drives one needle meter through its setters and reads the result back through getters or from
 * pictures rendered into a QImage. The tests go from arc geometry through value handling and
 * labels to painting. The value and the range decide Pos(), Pos() decides the needle's angle and
 * its NeedleRegion(), and PaintArea() redraws a given region. The last two tests check that this
 * chain holds together, so a change to the drawn needle must keep NeedleRegion() in step.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cmath>
#include <limits>
#include <numbers>

#include "objectmodel/values/number_texts.h"
#include "sinks/meters/needle_meter.h"

namespace {

constexpr double kPi = std::numbers::pi;

struct NeedleMeterTest : ::testing::Test {
  TAnameter meter;
};

TEST_F(NeedleMeterTest, DefaultArcGivesTheDocumentedMinimumAndPivot) {
  EXPECT_DOUBLE_EQ(meter.StartAngle(), -kPi / 4);
  EXPECT_DOUBLE_EQ(meter.MeterAngle(), 3 * kPi / 2);
  // These numbers fit a circle of radius 75 around the pivot: 2 * 75 = 150 wide, and 75 above the
  // pivot plus 75 * sin(pi / 4) = 53 below it, which gives a height of 128.
  EXPECT_EQ(meter.MinWidth(), 150);
  EXPECT_EQ(meter.MinHeight(), 128);
  EXPECT_DOUBLE_EQ(meter.BasePointXscale(), 0.5);
  EXPECT_DOUBLE_EQ(meter.BasePointYscale(), 75.0 / 128.0);
  EXPECT_DOUBLE_EQ(meter.ValueUnitPlace(), kPi / 2);
  EXPECT_EQ(meter.ValueUnit(), QStringLiteral("V"));
}

TEST_F(NeedleMeterTest, ArcArgumentsOutOfRangeFallBack) {
  // Arguments out of range are replaced by fixed values, neither clamped nor wrapped: -2 wrapped
  // by a full turn would be about 4.28, but the start becomes 3 * pi / 2, about 4.71.
  meter.SetStartMeterAngle(-2, 10);
  EXPECT_DOUBLE_EQ(meter.StartAngle(), 3 * kPi / 2);
  EXPECT_DOUBLE_EQ(meter.MeterAngle(), kPi / 2);
  // A full circle is still a valid sweep; it needs as much room below the pivot as above, so the
  // meter is square with its pivot in the centre.
  meter.SetStartMeterAngle(0, 2 * kPi);
  EXPECT_EQ(meter.MinWidth(), meter.MinHeight());
  EXPECT_DOUBLE_EQ(meter.BasePointXscale(), 0.5);
  EXPECT_DOUBLE_EQ(meter.BasePointYscale(), 0.5);
  meter.SetValueUnitPlace(7);
  EXPECT_DOUBLE_EQ(meter.ValueUnitPlace(), kPi);
}

TEST_F(NeedleMeterTest, NeedleMovesOnlyBeyondThreeThousandths) {
  meter.SetValue(0.5);
  EXPECT_DOUBLE_EQ(meter.Pos(), 0.5);
  meter.SetValue(0.502);
  EXPECT_DOUBLE_EQ(meter.Pos(), 0.5);
  // The distance counts from the position shown, not from the last value set: 0.504 is only 0.002
  // from 0.502 but 0.004 from the needle at 0.5. Small steps therefore add up until the needle
  // moves.
  meter.SetValue(0.504);
  EXPECT_DOUBLE_EQ(meter.Pos(), 0.504);
}

TEST_F(NeedleMeterTest, NaNAndOutOfRangeValuesPinTheNeedle) {
  meter.SetMinMaxValue(0, 2);
  meter.SetMinMaxValue(0, 1);
  const double first = meter.NeedleAngle(0), last = meter.NeedleAngle(1);
  EXPECT_DOUBLE_EQ(first, meter.LabelAngles().front());
  // With five labels the first and last sit half a step, a tenth of the sweep, inside the ends of
  // the arc. On the default arc the needle thus runs from -45 + 27 = -18 to -45 + 243 = 198
  // degrees.
  EXPECT_DOUBLE_EQ(last, meter.StartAngle() + meter.MeterAngle() * 0.9);
  meter.SetValue(5);
  EXPECT_DOUBLE_EQ(meter.Pos(), 1);
  // NaN goes to the start of the scale, not to the last position; the needle stood at 1 just
  // before, so a skipped update would show.
  meter.SetValue(std::numeric_limits<double>::quiet_NaN());
  EXPECT_DOUBLE_EQ(meter.Pos(), 0);
  meter.SetValue(-3);
  EXPECT_DOUBLE_EQ(meter.Pos(), 0);
}

TEST_F(NeedleMeterTest, EmptyRangePutsTheNeedleOnTheFirstLabel) {
  meter.SetValue(0.7);
  meter.SetMinMaxValue(2, 2);
  EXPECT_DOUBLE_EQ(meter.Pos(), 0);
  // The value equals both ends here, and with a width of 0 there is no fraction to compute; the
  // position stays 0.
  meter.SetValue(2);
  EXPECT_DOUBLE_EQ(meter.Pos(), 0);
}

struct LabelCase {
  double min, max;
  QStringList labels;
  QString prefix;
};

TEST_F(NeedleMeterTest, AutoLabelsShareOnePrefixWhenTheEndsAgree) {
  // A prefix is used only if both ends suit it: 0 to 5000 is divided by 1000, while 500 and 2000
  // fall into different groups and stay as they are. An end of 0 does not stand in the way.
  const LabelCase cases[] = {
      {-1, 1, {"-1", "-0.5", "0", "0.5", "1"}, {}},
      {0, 5000, {"0", "1.25", "2.5", "3.75", "5"}, SIPrefixForExponentGroup(1)},
      {500, 2000, {"500", "875", "1250", "1625", "2000"}, {}},
  };
  for (const LabelCase& c : cases) {
    meter.SetMinMaxValue(c.min, c.max);
    EXPECT_EQ(meter.LabelStrings(), c.labels);
    EXPECT_EQ(meter.ValueUnitPrefix(), c.prefix);
  }
  // The default arc has a step of 270 / 5 = 54 degrees, which puts the first label at -18, the
  // first medium tick at 9 and the first small ticks at -4.5 and 22.5 degrees. Each gap between
  // labels holds one medium and two small ticks.
  ASSERT_EQ(meter.LabelAngles().size(), 5);
  ASSERT_EQ(meter.MediumTickAngles().size(), 4);
  ASSERT_EQ(meter.SmallTickAngles().size(), 8);
  const double step = meter.MeterAngle() / 5;
  EXPECT_DOUBLE_EQ(meter.LabelAngles()[0], meter.StartAngle() + step / 2);
  EXPECT_DOUBLE_EQ(meter.MediumTickAngles()[0], meter.LabelAngles()[0] + step / 2);
  EXPECT_DOUBLE_EQ(meter.SmallTickAngles()[0], meter.LabelAngles()[0] + step / 4);
  EXPECT_DOUBLE_EQ(meter.SmallTickAngles()[1], meter.MediumTickAngles()[0] + step / 4);
}

TEST_F(NeedleMeterTest, TheSharedPrefixCanBeSwitchedOffAndRebuildsTheLabels) {
  meter.SetMinMaxValue(0, 5000);
  ASSERT_TRUE(meter.AutoPrefixUnit());
  meter.SetAutoPrefix(false);
  meter.SetAutoPrefixUnit(false);
  EXPECT_FALSE(meter.AutoPrefixUnit());
  EXPECT_EQ(meter.LabelStrings(), (QStringList{"0", "1250", "2500", "3750", "5000"}));
  EXPECT_TRUE(meter.ValueUnitPrefix().isEmpty());
  // The range is not set again, so the setter itself has to rebuild the labels. The shared prefix
  // works although SetAutoPrefix() is still off.
  meter.SetAutoPrefixUnit(true);
  EXPECT_EQ(meter.LabelStrings(), (QStringList{"0", "1.25", "2.5", "3.75", "5"}));
  EXPECT_EQ(meter.ValueUnitPrefix(), SIPrefixForExponentGroup(1));
}

TEST_F(NeedleMeterTest, FontSizesFollowTheScaleReference) {
  ASSERT_EQ(meter.ScaleReference(), 150);
  meter.SetLabels({"1", "2", "3"});
  EXPECT_EQ(meter.LabelFontPoints(), 8);
  EXPECT_EQ(meter.WrittenLabelIndexes(), (QList<int>{0, 1, 2}));
  meter.SetLabels({"1000", "2000", "3000"});
  EXPECT_EQ(meter.LabelFontPoints(), 6);
  EXPECT_EQ(meter.ValueUnitFontPoints("V"), 18);
  // Six labels on a quarter circle are too crowded to write all of them; the first and the last
  // are kept and some between them left out.
  meter.SetStartMeterAngle(kPi / 4, kPi / 2);
  meter.SetLabels({"a", "b", "c", "d", "e", "f"});
  EXPECT_EQ(meter.LabelFontPoints(), 6);
  EXPECT_EQ(meter.WrittenLabelIndexes(), (QList<int>{0, 2, 5}));
}

TEST_F(NeedleMeterTest, ResizedMeterMovesPivotAndScaleReference) {
  meter.resize(300, 256);
  QImage image(meter.size(), QImage::Format_RGB32);
  meter.render(&image);
  EXPECT_EQ(meter.BasePoint(), QPoint(150, 150));
  EXPECT_EQ(meter.ScaleReference(), 300);
  // The hub is painted in the grey shades at the pivot; the background stays black at a corner.
  EXPECT_EQ(image.pixelColor(0, 255), QColor(0, 0, 0));
  const QColor hub = image.pixelColor(150, 150);
  EXPECT_NE(hub, QColor(0, 0, 0));
  meter.SetPointerColor(RGBColor(255, 0, 0));
  // The shades run from half brightness at index 0, where 255 becomes 128, to the full colour at
  // index 6.
  EXPECT_EQ(meter.PointerColors()[0], RGBColor(128, 0, 0));
  EXPECT_EQ(meter.PointerColors()[6], RGBColor(255, 0, 0));
}

TEST_F(NeedleMeterTest, NeedleMoveRepaintsOnlyTheNeedleAreas) {
  meter.resize(300, 256);
  meter.CreateWnd();
  QImage before(meter.size(), QImage::Format_RGB32);
  meter.render(&before);
  meter.SetValue(1);
  QImage after(meter.size(), QImage::Format_RGB32);
  meter.render(&after);
  // Both pictures are full paints, so this checks that the two regions cover all pixels that
  // differ between the positions. A pixel changed outside them would be left stale by a partial
  // repaint.
  const QRegion areas = meter.NeedleRegion(0) | meter.NeedleRegion(1);
  int changedOutside = 0, changedInside = 0;
  for (int y = 0; y < before.height(); ++y)
    for (int x = 0; x < before.width(); ++x)
      if (before.pixel(x, y) != after.pixel(x, y)) ++(areas.contains(QPoint(x, y)) ? changedInside : changedOutside);
  EXPECT_EQ(changedOutside, 0);
  // Without this the test would also pass if the needle never moved.
  EXPECT_GT(changedInside, 0);
}

// Painting only the areas a move asks for over the previous picture gives exactly the picture a
// full paint gives at the new value, for moves in both directions over the whole arc.
TEST_F(NeedleMeterTest, MovedNeedleMatchesAFullPaintPixelForPixel) {
  meter.resize(300, 256);
  meter.BGColors = {RGBColor(255, 0, 0), RGBColor(0, 128, 0), RGBColor(255, 0, 0)};
  QImage moved(meter.size(), QImage::Format_RGB32), full(meter.size(), QImage::Format_RGB32);
  meter.render(&moved);
  for (const double value : {0.5, 0.9, 0.1, 1.0, 0.0, 0.37, 0.62, 0.002, 0.999}) {
    // Must be read before SetValue(), because the old needle can only be erased where it stood.
    const QRegion before = meter.NeedleRegion(meter.Pos());
    meter.SetValue(value);
    {
      QPainter painter(&moved);
      meter.PaintArea(painter, before | meter.NeedleRegion(meter.Pos()));
    }
    // The moved picture is never painted afresh, so a remnant of any earlier move would still show
    // up in a later comparison.
    meter.render(&full);
    EXPECT_EQ(moved, full) << value;
  }
}

}  // namespace
