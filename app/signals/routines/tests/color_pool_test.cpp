#include "signals/routines/color_pool.h"

#include <gtest/gtest.h>

namespace {

struct ChangeCounter {
  int count = 0;
  void Changed(TColorPool*) { ++count; }
};

TEST(ColorPoolTest, HandsOutColoursInTurnOrByIndex) {
  TColorPool pool;
  pool.SetColorsString("$00FF00;$FFFF00;$0000FF");
  ASSERT_EQ(pool.Count(), 3);
  EXPECT_EQ(pool.Get(-1), 0x00FF00);
  EXPECT_EQ(pool.Get(-1), 0xFFFF00);
  EXPECT_EQ(pool.Get(-1), 0x0000FF);
  EXPECT_EQ(pool.Get(-1), 0x00FF00);
  EXPECT_EQ(pool.Get(1), 0xFFFF00);
  EXPECT_EQ(pool.Get(5), 0x0000FF);  // modulo the count
}

TEST(ColorPoolTest, EmptyPoolGivesGreenAndUnreadableEntriesAreLeftOut) {
  TColorPool pool;
  EXPECT_EQ(pool.Get(-1), 0x00FF00);
  EXPECT_EQ(pool.Get(7), 0x00FF00);
  pool.SetColorsString("$12;red;$C0C0C0;$GGGGGG");
  ASSERT_EQ(pool.Count(), 1);
  EXPECT_EQ(pool.Get(0), 0xC0C0C0);
}

TEST(ColorPoolTest, ChangeEventFiresOnlyWhenTheColoursChange) {
  TColorPool pool;
  ChangeCounter counter;
  pool.ChangeEvent.Add(&counter, &ChangeCounter::Changed);
  pool.SetColorsString("$00FF00;$FFFF00");
  pool.SetColorsString("$00FF00;$FFFF00");
  EXPECT_EQ(counter.count, 1);
  pool.SetColorsString("$00FF00");
  EXPECT_EQ(counter.count, 2);
  pool.ChangeEvent.Remove(&counter, &ChangeCounter::Changed);
}

TEST(ColorPoolTest, AReturnedColourComesBackOnlyWhenHandedOutLast) {
  TColorPool pool;
  pool.SetColorsString("$FF00FF;$FF8000;$008000");
  EXPECT_EQ(pool.ColorsString(), "$FF00FF;$FF8000;$008000");
  const TColor first = pool.Get(-1), second = pool.Get(-1);
  pool.Return(first);  // not the last one: ignored
  EXPECT_EQ(pool.Get(-1), 0x008000);
  pool.Return(0x008000);
  EXPECT_EQ(pool.Get(-1), 0x008000);
  EXPECT_EQ(second, 0xFF8000);
}

}  // namespace
