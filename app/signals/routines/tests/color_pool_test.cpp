/*
 * Checks a pool that hands out its colours in turn for Get(-1), reads them by position for other
 * arguments, and converts them from and to text. The fixture attaches a counter to the pool's
 * change event, so that edits can be told from mere reading.
 */
#include "signals/routines/color_pool.h"

#include <gtest/gtest.h>

#include "core/objects/exception.h"

namespace {

struct ChangeCounter {
  int count = 0;
  void Changed(TColorPool*) { ++count; }
};

struct ColorPoolTest : testing::Test {
  ColorPoolTest() { pool.ChangeEvent.Add(&counter, &ChangeCounter::Changed); }
  // Detached while both members still exist; counter is declared last and so is destroyed before
  // pool.
  ~ColorPoolTest() override { pool.ChangeEvent.Remove(&counter, &ChangeCounter::Changed); }
  TColorPool pool;
  ChangeCounter counter;
};

TEST_F(ColorPoolTest, HandsOutColoursInTurnAndTakesReturnedOnesBack) {
  pool.SetColorsString("$00FF00;$FFFF00;$0000FF");
  EXPECT_EQ(pool.Get(-1), 0x00FF00);
  EXPECT_EQ(pool.Get(-1), 0xFFFF00);
  EXPECT_EQ(pool.Get(-1), 0x0000FF);
  EXPECT_EQ(pool.Get(-1), 0x00FF00);
  // The colour handed out last is returned, so the turn steps back and the same colour comes
  // again.
  pool.Return(0x00FF00);
  EXPECT_EQ(pool.Get(-1), 0x00FF00);
  pool.Reset();
  pool.Get(-1);
  pool.Get(-1);
  pool.Return(0x00FF00);  // not the last one handed out
  EXPECT_EQ(pool.Get(-1), 0x0000FF);
  pool.Return(0x0000FF);  // after the wrap-around nothing steps back
  EXPECT_EQ(pool.Get(-1), 0x00FF00);
}

TEST_F(ColorPoolTest, ReadsByPositionAndAnEmptyPoolGivesGreenOrAnIndexError) {
  EXPECT_EQ(pool.Get(7), 0x00FF00);
  EXPECT_THROW(pool.Get(-1), EListError);
  pool.SetColorsString("$00FF00;$FFFF00;$0000FF");
  EXPECT_EQ(pool.Get(1), 0xFFFF00);
  // Positions wrap around: 5 modulo 3 is 2, the third colour. Position -4 gives the first colour,
  // not one counted from the end.
  EXPECT_EQ(pool.Get(5), 0x0000FF);
  EXPECT_EQ(pool.Get(-4), 0x00FF00);
}

TEST_F(ColorPoolTest, ColoursStringKeepsTheOldColoursWhenRefused) {
  // A bad entry leaves existing colours alone, but an empty pool keeps what was read before it.
  // Numbers without $ are decimal: 16 becomes $000010.
  const struct {
    const char* before;
    const char* text;
    const char* after;
  } cases[] = {
      {"$00FF00;$FFFF00", "", "$00FF00;$FFFF00"}, {"", "$FF0000;bad", "$FF0000"},
      {"$00FF00", "$FF0000;", "$00FF00"},         {"", "$FF0000;", "$FF0000"},
      {"", "$0000ff;255", "$0000FF;$0000FF"},     {"$00FF00", "$80000005;16", "$80000005;$000010"},
  };
  for (const auto& c : cases) {
    TColorPool pool;
    pool.SetColorsString(c.before);
    pool.SetColorsString(c.text);
    EXPECT_EQ(pool.ColorsString(), c.after) << c.before << " <- " << c.text;
  }
}

TEST_F(ColorPoolTest, EditsNotifyOnceInsideAHold) {
  pool.SetColorsString("$000001;$000002;$000003");
  EXPECT_EQ(counter.count, 1);
  pool.HoldChanges();
  pool.HoldChanges();
  // The list goes 1,2,3,4, then 4,1,2,3, then 4,2,3. Holds nest, so only the second release
  // notifies, once for all three edits.
  pool.Add({4});
  pool.Move(3, 0);
  pool.Delete(1);
  pool.ReleaseChanges();
  EXPECT_EQ(counter.count, 1);
  pool.ReleaseChanges();
  EXPECT_EQ(counter.count, 2);
  EXPECT_EQ(pool.ColorsString(), "$000004;$000002;$000003");
  // The colour comes first, then the position; with three colours, position 3 is just past the
  // end.
  pool.Replace(9, 3);  // outside: ignored
  pool.Get(-1);
  pool.Reset();
  EXPECT_EQ(counter.count, 2);
  pool.Replace(9, 2);
  EXPECT_EQ(counter.count, 3);
  EXPECT_THROW(pool.Delete(3), EListError);
  EXPECT_THROW(pool.Move(0, 3), EListError);
  pool.Clear();
  EXPECT_EQ(pool.Count(), 0);
}

}  // namespace
