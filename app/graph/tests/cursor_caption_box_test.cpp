/*
 * Checks that 41 by 15 becomes a box of 45 by 17, which starts at the anchor for alignments 0, 1
 * and 4, is centred for 2 (45 / 2 = 22) and ends there for 3.
 */
#include "graph/cursor_caption_box.h"

#include <gtest/gtest.h>

namespace {

TEST(CursorCaptionBox, AlignsTheBoxAroundItsAnchor) {
  const struct {
    int hAlign, vAlign, left, top;
  } cases[] = {
      {0, 0, 100, 50},           {1, 1, 100, 50},
      {4, 4, 100, 50},           {2, 2, 100 - 22, 50 - 8},  // 45 and 17 pixels centred
      {3, 3, 100 - 45, 50 - 17},
  };
  for (const auto& c : cases) {
    const QRect box = CursorCaptionBox(41, 15, 100, 50, c.hAlign, c.vAlign);
    EXPECT_EQ(box.left(), c.left) << c.hAlign;
    EXPECT_EQ(box.top(), c.top) << c.vAlign;
    EXPECT_EQ(box.width(), 45);
    EXPECT_EQ(box.height(), 17);
  }
}

}  // namespace
