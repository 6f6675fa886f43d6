/*
 * Checks the clock text of a duration and the UTC text of a Unix time, where a zero count, and for
 * durations a negative one, shows as a dash.
 */
#include "objectmodel/values/time_of_day_text.h"

#include <gtest/gtest.h>

TEST(DurationToClockString, ShowsTheTimeOfDayWithTheAskedDecimals) {
  struct Case {
    int64_t ns;
    int32_t decimals;
    const char* text;
  };
  // 37 hours: the whole day is dropped and 13 remains.
  const int64_t dayAndABit = ((24 + 13) * 3600 + 4 * 60 + 5) * 1000000000LL + 12345678;
  // Negative decimals shorten the text from the right, cutting without rounding: -1 cuts seconds
  // to tens (42 shows 40), -2 drops them, -3 cuts minutes to tens, -4 and below leave the hour.
  const Case cases[] = {
      {0, 3, "-"},
      {-5, 0, "-"},
      {1, 0, "00:00:00"},
      {dayAndABit, 0, "13:04:05"},
      {dayAndABit, 3, "13:04:05.012"},
      {dayAndABit, 9, "13:04:05.012345678"},
      {dayAndABit, 12, "13:04:05.012345678"},
      {dayAndABit, -1, "13:04:00"},
      {dayAndABit + 37 * 1000000000LL, -1, "13:04:40"},
      {dayAndABit, -2, "13:04"},
      {dayAndABit + 9 * 60 * 1000000000LL, -3, "13:10"},
      {dayAndABit, -4, "13"},
      {dayAndABit, -100, "13"},
  };
  for (const Case& c : cases) EXPECT_EQ(DurationToClockString(c.ns, c.decimals), QString::fromLatin1(c.text)) << c.ns;
}

TEST(UnixNanosecondsToString, ShowsTheUtcDateAndTheTimeWithNineDecimals) {
  EXPECT_EQ(UnixNanosecondsToString(0), "-");
  EXPECT_EQ(UnixNanosecondsToString(1700000000123456789LL), "2023-11-14 22:13:20.123456789");
}
