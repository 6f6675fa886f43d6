/*
 * Checks image size scaling as plain arithmetic, from 96 DPI up to a given density and back down
 * again, and the scaling from a design DPI to the screen that runs the test.
 */
#include "coregui/uibase/dpi_scaling.h"

#include <gtest/gtest.h>

namespace {

struct TScaleCase {
  int32_t size, ppi, expected;
};

TEST(ImageSizeScaling, StandardSizesSnapToTheNearestTargetOthersScale) {
  // 20 at 120 scales plainly to 20 * 120 / 96 = 25, while 48 gives 60 and snaps to 64.
  const TScaleCase cases[] = {
      {16, 96, 16},  {16, 120, 24}, {16, 144, 24}, {16, 192, 32}, {16, 72, 24},
      {20, 120, 25}, {32, 120, 48}, {48, 120, 64}, {96, 192, 96}, {24, 120, 32},
  };
  for (const auto& c : cases) EXPECT_EQ(ScaleImageSize(c.size, c.ppi), c.expected) << c.size << " at " << c.ppi;
}

TEST(ImageSizeScaling, UnscaleGivesTheSmallestSizeThatScalesUpToIt) {
  EXPECT_EQ(UnscaleImageSize(25, 120), 20);
  // 26 * 96 / 120 is 20.8, so the result rounds up to 21.
  EXPECT_EQ(UnscaleImageSize(26, 120), 21);
  EXPECT_EQ(UnscaleImageSize(16, 96), 16);
}

TEST(ImageSizeScaling, ScaleFromDpiScalesFromTheDesignDpiToTheScreen) {
  const int32_t ppi = ScreenPixelsPerInch();
  EXPECT_EQ(ScaleFromDpi(250, ppi), 250);
  EXPECT_EQ(ScaleFromDpi(96, 0), ScaleForDpi(96)) << "no design DPI counts as 96";
  EXPECT_EQ(ScaleFromDpi(2 * ppi, 2 * ppi), ppi);
}

}  // namespace
