#include "objectmodel/routines/time_stamp_text.h"

#include <gtest/gtest.h>

TEST(TimeStampToText, DateTimeAndNanoseconds) {
  struct Case {
    int64_t nanoseconds;
    const char* text;
  };
  const Case cases[] = {
      {0, "-"},
      {1, "1970-01-01 00:00:00.000000001"},
      {1700000000123456789LL, "2023-11-14 22:13:20.123456789"},
      {-1, "1969-12-31 23:59:59.999999999"},
      {86400LL * 1000000000LL * 366 + 3723000000000LL, "1971-01-02 01:02:03.000000000"},
  };
  for (const Case& c : cases) EXPECT_EQ(TimeStampToText(c.nanoseconds), QString::fromLatin1(c.text)) << c.nanoseconds;
}
