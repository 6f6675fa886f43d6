/*
 * Checks the conversions between colours and hue, saturation and lightness, all as fractions of 1,
 * and the blending and shifting built on such fractions.
 */
#include "signals/routines/color_utils.h"

#include <gtest/gtest.h>

namespace {

constexpr TColor kRed = RGBColor(255, 0, 0);
constexpr TColor kWhite = RGBColor(255, 255, 255);
constexpr TColor kBlack = RGBColor(0, 0, 0);

TEST(ColorUtils, HslOfPureAndGreyColours) {
  const THSL red = ColorToHSL(kRed);
  EXPECT_FLOAT_EQ(red.H, 0);
  EXPECT_FLOAT_EQ(red.S, 1);
  EXPECT_FLOAT_EQ(red.L, 0.5f);
  const THSL grey = ColorToHSL(RGBColor(128, 128, 128));
  EXPECT_FLOAT_EQ(grey.S, 0);
  EXPECT_NEAR(grey.L, 128.0 / 255, 1e-6);
  // Without saturation the hue has no effect; 0.5 * 255 = 127.5 rounds to 128.
  EXPECT_EQ(HSLToColor({0.7f, 0, 0.5f}), RGBColor(128, 128, 128));
  EXPECT_EQ(HSLToColor({0, 1, 0.5f}), kRed);
}

TEST(ColorUtils, RoundTripsThroughHsl) {
  for (TColor c : {RGBColor(12, 200, 99), RGBColor(250, 3, 180), RGBColor(0, 0, 255), RGBColor(1, 2, 3)})
    EXPECT_EQ(HSLToColor(ColorToHSL(c)), c);
}

TEST(ColorUtils, RoundingHalvesGoToEven) {
  // Values outside 0..1 are limited first: 1.2 gives 255 and -0.1 gives 0.
  EXPECT_EQ(RGBFromFloats(1.2f, -0.1f, 0.5f), RGBColor(255, 0, 128));
  EXPECT_EQ(BlendColors(kRed, kWhite, 0.5f), RGBColor(255, 128, 128));
  EXPECT_EQ(BlendColors(kRed, kWhite, 0), kRed);
  EXPECT_EQ(BlendColors(kRed, kWhite, 1), kWhite);
}

TEST(ColorUtils, ContrastShiftMovesAwayFromTheColoursOwnSide) {
  EXPECT_TRUE(IsLightColor(kWhite));
  EXPECT_FALSE(IsLightColor(kBlack));
  // White darkens to 0.75 * 255 = 191.25, so 191; black lightens to 0.25 * 255 = 63.75, so 64.
  EXPECT_EQ(ContrastShiftColor(kWhite, 0.25f), RGBColor(191, 191, 191));
  EXPECT_EQ(ContrastShiftColor(kBlack, 0.25f), RGBColor(64, 64, 64));
  EXPECT_EQ(LightenColor(kBlack, 0.25f), DarkenColor(kBlack, -0.25f));
}

}  // namespace
