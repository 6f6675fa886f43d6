/*
 * Pins the colour arithmetic to worked values: scaling by a factor with range errors, luminance
 * limits for a wanted contrast, conversion between RGB and a hue, lightness and saturation scale
 * that runs to 240, and the contrast correction built on these. The correction is judged mostly by
 * lightness, read back through the conversion.
 */
#include "coregui/routines/colour_routines.h"

#include <gtest/gtest.h>

#include "coregui/routines/range_error.h"

namespace {

int Lightness(TColor c) {
  int h, l, s;
  ColorRGBToHLS(c, h, l, s);
  return l;
}

TEST(ScaleColor, ScalesEachComponentAndChecksTheRange) {
  EXPECT_EQ(ScaleColor(RGBColor(100, 50, 20), 2.0), RGBColor(200, 100, 40));
  // The products are 12.5, 37.5 and 0.5.
  EXPECT_EQ(ScaleColor(RGBColor(25, 75, 1), 0.5), RGBColor(12, 38, 0));  // halves to even
  // 200 * 1.5 is 300, past 255; one component out of range is enough to throw.
  EXPECT_THROW(ScaleColor(RGBColor(200, 0, 0), 1.5), ERangeError);
  EXPECT_THROW(ScaleColor(RGBColor(0, 0, 1), -1.0), ERangeError);
  // Halving gives 50, 5 and 20; the last two are raised to their own minimum, 20 and 30.
  EXPECT_EQ(ScaleColorMin(RGBColor(100, 10, 40), 0.5, RGBColor(10, 20, 30)), RGBColor(50, 20, 30));
  EXPECT_THROW(ScaleColorMin(RGBColor(0, 255, 0), 1.1, 0), ERangeError);
}

TEST(Luminance, RatiosAndTargets) {
  EXPECT_DOUBLE_EQ(ContrastRatio(1.0, 0.0), 21.0);
  // The ratio adds 0.05 to both luminances, so 1.05 / 3 - 0.05 gives 0.3.
  EXPECT_DOUBLE_EQ(DarkerLuminanceFor(1.0, 3), 0.3);
  EXPECT_DOUBLE_EQ(LighterLuminanceFor(0.1, 3), 0.4);
  // 0.1 / 3 - 0.05 is negative and stops at 0; the next line's 1.6 stops at 1.
  EXPECT_EQ(DarkerLuminanceFor(0.05, 3), 0.0);
  EXPECT_EQ(LighterLuminanceFor(0.5, 3), 1.0);
}

TEST(HLS, MatchesTheSystemScale) {
  const struct {
    TColor color;
    int h, l, s;
  } cases[] = {
      {RGBColor(255, 0, 0), 0, 120, 240},     {RGBColor(0, 255, 0), 80, 120, 240},
      {RGBColor(0, 0, 255), 160, 120, 240},   {RGBColor(255, 255, 255), 160, 240, 0},
      {RGBColor(204, 204, 204), 160, 192, 0}, {RGBColor(0, 0, 0), 160, 0, 0},
  };
  for (const auto& c : cases) {
    int h, l, s;
    ColorRGBToHLS(c.color, h, l, s);
    EXPECT_EQ(h, c.h) << c.color;
    EXPECT_EQ(l, c.l) << c.color;
    EXPECT_EQ(s, c.s) << c.color;
    EXPECT_EQ(ColorHLSToRGB(h, l, s), c.color) << c.color;
  }
}

TEST(EnsureContrastColor, KeepsReadableColoursAndMovesTheRest) {
  const TColor white = RGBColor(255, 255, 255), black = 0;
  EXPECT_EQ(EnsureContrastColor(white, black), black);
  const TColor grey = ColorHLSToRGB(160, 192, 0);
  ASSERT_EQ(Lightness(grey), 192);
  // White allows a luminance of 0.3 at a ratio of 3, and 0.3 * 240 is 72.
  EXPECT_EQ(Lightness(EnsureContrastColor(white, grey)), 72);
  EXPECT_EQ(EnsureContrastColor(white, RGBColor(255, 0, 0)), RGBColor(255, 0, 0));  // colourful enough
  // Yellow on white and two dark colours get another lightness with their own hue.
  const TColor yellow = RGBColor(230, 230, 0);
  const TColor onWhite = EnsureContrastColor(white, yellow);
  EXPECT_LT(Lightness(onWhite), Lightness(yellow));
  EXPECT_GT(ContrastRatio(Lightness(white) / 240.0, Lightness(onWhite) / 240.0), 2.9);
  const TColor darkBlue = RGBColor(0, 0, 80);
  EXPECT_GT(Lightness(EnsureContrastColor(RGBColor(10, 10, 10), darkBlue)), Lightness(darkBlue));
}

}  // namespace
