/*
 * Checks how time texts become seconds, both clock forms and numbers with units, and how dates
 * become seconds relative to a given date. The reader of digit runs is tested by itself. The unit
 * texts are filled in before durations are read.
 */
#include "objectmodel/values/time_strings.h"

#include <gtest/gtest.h>

#include "core/objects/exception.h"
#include "objectmodel/values/unit_constants.h"

namespace {

TEST(TimeStringToSeconds, ReadsClockFormsNumbersAndEngineeringTexts) {
  InitUnitTexts();
  // Days, hours and minutes are weighted and added: "2d 1:00:00" is 2 · 86400 + 3600 = 176400. A
  // field may exceed 59, so "1:60" is 120.
  const std::pair<const char*, double> cases[] = {
      {"1:30", 90},
      {"1:30.5", 90.5},
      {"1:00:00", 3600},
      {"2d 1:00:00", 176400},
      {"-1:30", -90},
      {"1:3a", 63},
      {"1:", 1},
      {"1:00:00.5", 3600.5},
      {"3d1:02:03.25", 3 * 86400 + 3723.25},
      {"200 ms", 0.2},
      {"1.5", 1.5},
      {" 12:00 ", 720},
      {"3 s", 3},
      {"1:60", 120},
      // Products beyond 32 bits must not wrap.
      {"30000d 0:00:00", 30000.0 * 86400},
      {"600000:00:00", 600000.0 * 3600},
      {"40000000:00", 40000000.0 * 60},
  };
  for (auto [text, seconds] : cases) EXPECT_DOUBLE_EQ(TimeStringToSeconds(QString::fromUtf8(text)), seconds) << text;
}

TEST(TimeStringToSeconds, RefusesOtherFormsAndOverflowingFields) {
  InitUnitTexts();
  // A day count needs all three clock fields after it. The last rows overflow 64 bits, some in the
  // digits and some only in the product: 106751991167301 · 86400 is just above 2^63.
  const char* const bad[] = {"",
                             "x",
                             "-",
                             "1:x0",
                             "2d 1:00",
                             "5 V",
                             "1:2:3:4",
                             "2 5:00",
                             "a:00",
                             "1:30:x0",
                             "99999999999999999999:00",
                             "1:99999999999999999999",
                             "106751991167301d 0:00:00",
                             "9223372036854775807:00:00"};
  for (const char* text : bad) {
    try {
      TimeStringToSeconds(QString::fromUtf8(text));
      ADD_FAILURE() << "accepted " << text;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), QStringLiteral("Invalid format")) << text;
    }
  }
}

TEST(ReadDigits, ReadsARunOfDigitsThatFitsIntoSixtyFourBits) {
  // Reading starts at the given position and leaves it behind the last digit: 19 digits from 1 end
  // at 20, on the "b". Without a digit the result is false and the value 0.
  qsizetype position = 1;
  int64_t value = -1;
  EXPECT_TRUE(ReadDigits(QStringLiteral("a9223372036854775807b"), position, value));
  EXPECT_EQ(value, INT64_MAX);
  EXPECT_EQ(position, 20);
  position = 0;
  EXPECT_FALSE(ReadDigits(QStringLiteral("9223372036854775808"), position, value));
  position = 0;
  EXPECT_FALSE(ReadDigits(QStringLiteral("x1"), position, value));
  EXPECT_EQ(value, 0);
}

TEST(SecondsStringToValue, ReadsMomentsRelativeToADate) {
  // The date counts in days, with .5 for noon, but the result is in seconds, negative for a moment
  // before the date.
  const double date = 45000.5;  // 2023-03-15 12:00:00
  EXPECT_DOUBLE_EQ(SecondsStringToValue(QStringLiteral("2023-03-15 12:01:05"), date), 65);
  EXPECT_DOUBLE_EQ(SecondsStringToValue(QStringLiteral("2023-03-15 11:59:59.25"), date), -0.75);
  EXPECT_THROW(SecondsStringToValue(QStringLiteral("yesterday"), date), EConvertError);
}

}  // namespace
