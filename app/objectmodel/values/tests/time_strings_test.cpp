#include "objectmodel/values/time_strings.h"

#include <gtest/gtest.h>

#include "core/objects/exception.h"
#include "objectmodel/values/unit_constants.h"

namespace {

TEST(TimeStringToSeconds, ReadsClockFormsAndEngineeringTexts) {
  InitUnitTexts();
  const std::pair<const char*, double> cases[] = {
      {"1:05", 65},           {"1:00:00.5", 3600.5}, {"2 1:00:00", 2 * 86400 + 3600}, {"-0:30", -30},
      {"200 ms", 0.2},        {"1.5", 1.5},          {" 12:00 ", 720},               {"3 s", 3},
  };
  for (auto [text, seconds] : cases) EXPECT_DOUBLE_EQ(TimeStringToSeconds(QString::fromUtf8(text)), seconds) << text;
  for (const char* bad : {"", "x", "1:60", "5 V", "1:2:3:4", "2 5:00", "a:00"})
    EXPECT_THROW(TimeStringToSeconds(QString::fromUtf8(bad)), EConvertError) << bad;
}

TEST(SecondsStringToValue, ReadsMomentsRelativeToADate) {
  const double date = 45000.5;  // 2023-03-15 12:00:00
  EXPECT_DOUBLE_EQ(SecondsStringToValue(QStringLiteral("2023-03-15 12:01:05"), date), 65);
  EXPECT_DOUBLE_EQ(SecondsStringToValue(QStringLiteral("2023-03-15 11:59:59.25"), date), -0.75);
  EXPECT_THROW(SecondsStringToValue(QStringLiteral("yesterday"), date), EConvertError);
}

}  // namespace
