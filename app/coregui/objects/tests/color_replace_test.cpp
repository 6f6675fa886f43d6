/*
 * Checks that ReplaceSvgColor finds the placeholder in either letter case, leaves the near miss
 * #4B6F73 alone and returns false once nothing matches.
 */
#include "coregui/objects/color_replace.h"

#include <gtest/gtest.h>

namespace {

TEST(ColorReplace, SvgTextNamesThePlaceholderInAnyCase) {
  QByteArray svg = "<path fill=\"#4b6f72\"/><path stroke=\"#4B6F72\"/><path fill=\"#4B6F73\"/>";
  EXPECT_TRUE(ReplaceSvgColor(svg, PlaceholderTriplet, 0x00FF8000));  // blue FF, green 80, red 00
  EXPECT_EQ(svg, QByteArray("<path fill=\"#0080FF\"/><path stroke=\"#0080FF\"/><path fill=\"#4B6F73\"/>"));
  EXPECT_FALSE(ReplaceSvgColor(svg, PlaceholderTriplet, 0));
}

}  // namespace
