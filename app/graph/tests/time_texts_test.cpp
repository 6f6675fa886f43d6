#include "graph/time_texts.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "objectmodel/values/time_strings.h"

namespace {

TEST(TimeSpanToString, ClockFormsFromOneSecondOn) {
  struct Case {
    double seconds, resolution;
    const char* text;
  };
  const Case cases[] = {
      {65, 1, "1:05"},
      {3661.5, 0.1, "1:01:01.5"},
      {90061, 1, "1d 01:01:01"},
      {-65, 1, "-1:05"},
      {59.999, 0.01, "1:00.00"},
      {200, 2, "3:20"},
      // Decimal fractions that binary numbers hold only just below themselves.
      {22.15, 1e-4, "22.1500"},
      {22.4, 1e-4, "22.4000"},
      {7.1, 0.1, "7.1"},
      {59.99996, 1e-4, "1:00.0000"},
      {59.9996, 0.001, "1:00.000"},
      {-3725, 1, "-1:02:05"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TimeSpanToString(c.seconds, c.resolution, 3, 0), QString::fromUtf8(c.text)) << c.seconds;
  // Below one second: engineering notation, with the seconds unit on request.
  EXPECT_TRUE(TimeSpanToString(0.2, 0.001, 3, kTimeSpanWithUnit).endsWith(u's'));
  EXPECT_DOUBLE_EQ(TimeStringToSeconds(TimeSpanToString(0.2, 0.001, 3, kTimeSpanWithUnit)), 0.2);
  // Clipboard columns: a tab between the number and the prefixed unit.
  EXPECT_EQ(TimeSpanToString(0.008, 1, 3, kTimeSpanWithUnit | kTimeSpanTabSeparator), QStringLiteral("8\tms"));
  EXPECT_EQ(TimeSpanToString(0.008, 1, 3, kTimeSpanWithUnit), QStringLiteral("8 ms"));
  // Below a minute the seconds alone, which take the unit; clock forms take none.
  EXPECT_EQ(TimeSpanToString(22.15, 0.01, 3, kTimeSpanWithUnit), QStringLiteral("22.15 s"));
  EXPECT_EQ(TimeSpanToString(-22.15, 0.01, 3, kTimeSpanWithUnit | kTimeSpanTabSeparator), QStringLiteral("-22.15\ts"));
  EXPECT_EQ(TimeSpanToString(65, 1, 3, kTimeSpanWithUnit), QStringLiteral("1:05"));
  // Spans past what whole seconds can count, as a damaged record may give, are no clock form.
  for (const double seconds : {4e300, -4e300, 1e19}) {
    const QString text = TimeSpanToString(seconds, 1, 3, kTimeSpanWithUnit);
    EXPECT_FALSE(text.contains(u':')) << text.toStdString();
    EXPECT_EQ(text.startsWith(u'-'), seconds < 0) << text.toStdString();
  }
}

TEST(AbsoluteTimeToString, WritesTheMomentAndReadsBack) {
  const double date = 45000.5;  // 2023-03-15 12:00:00
  EXPECT_EQ(AbsoluteTimeToString(date, 65.25, 0.01), QStringLiteral("2023-03-15 12:01:05.25"));
  // The fraction is the value's at the resolution, carried into the seconds when it rounds up.
  EXPECT_EQ(AbsoluteTimeToString(date, 22.15, 1e-4), QStringLiteral("2023-03-15 12:00:22.1500"));
  EXPECT_EQ(AbsoluteTimeToString(date, 59.99996, 1e-4), QStringLiteral("2023-03-15 12:01:00.0000"));
  EXPECT_EQ(AbsoluteTimeToString(date, -0.25, 0.01), QStringLiteral("2023-03-15 11:59:59.75"));
  EXPECT_DOUBLE_EQ(SecondsStringToValue(AbsoluteTimeToString(date, 3725.5, 0.1), date), 3725.5);
}

// What the scales write, their range dialogs read back: at every resolution a user meets, from
// whole seconds to nanoseconds, the text holds the value to half its last digit.
TEST(TimeTexts, ReadBackWithinHalfTheirLastDigit) {
  const double date = 45000.5;
  for (const double resolution : {1.0, 0.1, 1e-3, 1e-4, 1e-6, 1e-9})
    for (const double seconds : {1.0, 7.1, 22.15, 59.99996, 3599.9999999, 86461.25, 1e6 + 0.123456789}) {
      const double half = std::max(resolution / 2, 1e-9) * (1 + 1e-6);
      const QString span = TimeSpanToString(seconds, resolution, 3, 0);
      EXPECT_NEAR(TimeStringToSeconds(span), seconds, half)
          << seconds << " at " << resolution << ": " << span.toStdString();
      const QString moment = AbsoluteTimeToString(date, seconds, resolution);
      EXPECT_NEAR(SecondsStringToValue(moment, date), seconds, half)
          << seconds << " at " << resolution << ": " << moment.toStdString();
    }
}

}  // namespace
