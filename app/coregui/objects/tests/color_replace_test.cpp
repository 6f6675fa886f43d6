#include "coregui/objects/color_replace.h"

#include <gtest/gtest.h>

namespace {

QByteArray Bytes(std::initializer_list<uint8_t> bytes) {
  QByteArray out;
  for (uint8_t b : bytes) out.append(char(b));
  return out;
}

TEST(ColorReplace, FindsOnlyWholeTripletsFromTheStart) {
  const QByteArray stream = Bytes({0x00, 0x4B, 0x6F, 0x72, 0x4B, 0x6F, 0x72, 0x4B, 0x6F});
  EXPECT_EQ(FindRGB(stream, PlaceholderTriplet, 0), 1);
  EXPECT_EQ(FindRGB(stream, PlaceholderTriplet, 2), 4);
  // the last occurrence straddles the end of the stream
  EXPECT_EQ(FindRGB(stream, PlaceholderTriplet, 5), -1);
  EXPECT_EQ(FindRGB(QByteArray(), PlaceholderTriplet, 0), -1);
  EXPECT_EQ(FindRGB(stream, PlaceholderTriplet, -7), 1);
}

TEST(ColorReplace, ReplacesEveryOccurrenceWithTheColourBytesRedFirst) {
  QByteArray stream = Bytes({0x4B, 0x6F, 0x72, 0x01, 0x4B, 0x6F, 0x72});
  EXPECT_TRUE(ReplaceColor(stream, PlaceholderTriplet, 0x00332211));
  EXPECT_EQ(stream, Bytes({0x11, 0x22, 0x33, 0x01, 0x11, 0x22, 0x33}));

  QByteArray untouched = Bytes({0x4B, 0x6F, 0x71});
  EXPECT_FALSE(ReplaceColor(untouched, PlaceholderTriplet, 0));
  EXPECT_EQ(untouched, Bytes({0x4B, 0x6F, 0x71}));

  QByteArray shortStream = Bytes({1, 2});
  WriteRGB(shortStream, 0, 0xFFFFFF);  // no room: nothing written
  EXPECT_EQ(shortStream, Bytes({1, 2}));
}

TEST(ColorReplace, ALaterPairSeesTheBytesAnEarlierOneWrote) {
  QByteArray stream = Bytes({0x4B, 0x6F, 0x72});
  ReplaceColor(stream, PlaceholderTriplet, 0x00030201);
  EXPECT_TRUE(ReplaceColor(stream, {1, 2, 3}, 0x00060504));
  EXPECT_EQ(stream, Bytes({4, 5, 6}));
}

TEST(ColorReplace, SvgTextNamesThePlaceholderInAnyCase) {
  QByteArray svg = "<path fill=\"#4b6f72\"/><path stroke=\"#4B6F72\"/><path fill=\"#4B6F73\"/>";
  EXPECT_TRUE(ReplaceSvgColor(svg, PlaceholderTriplet, 0x00FF8000));  // blue FF, green 80, red 00
  EXPECT_EQ(svg, QByteArray("<path fill=\"#0080FF\"/><path stroke=\"#0080FF\"/><path fill=\"#4B6F73\"/>"));
  EXPECT_FALSE(ReplaceSvgColor(svg, PlaceholderTriplet, 0));
}

}  // namespace
