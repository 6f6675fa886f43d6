#include "ui/value_segment_display.h"

#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "ui/segment_value_text.h"
#include "ui/up_down_segment_display.h"

namespace {

TEST(SegmentValueText, FixedNotationWithTheDigitCountAsPrecision) {
  struct Case {
    double value;
    int32_t precision, digits;
    const char* text;
  };
  const Case cases[] = {
      {3.14159, 8, 3, "3.142"},
      {-2.5, 8, 2, "-2.50"},
      {0.125, 8, 2, "0.13"},
      {2.675, 8, 2, "2.67"},  // an exact half rounds up; 2.675 lies below one
      {0, 8, 3, "0.000"},
      {-0.0001, 8, 2, "0.00"},         // no sign on a zero
      {1.23456789, 4, 6, "1.235000"},  // rounded to four significant digits, then padded
      {0.000123456, 3, 8, "0.00012300"},
      {12345678, 8, 0, "12345678"},
      {123456789, 8, 0, "1.2345679E8"},  // more integer digits than the precision
      {999.7, 3, 0, "1E3"},
      {-5e20, 4, 2, "-5E20"},
      {0.1, 20, 20, "0.100000000000000000"},  // precision and decimals kept in their ranges
      {INFINITY, 8, 2, "INF"},
      {-INFINITY, 8, 2, "-INF"},
  };
  for (const auto& c : cases) EXPECT_EQ(FixedPrecisionText(c.value, c.precision, c.digits), c.text) << c.value;
}

TEST(SegmentValueText, ValuePowerMovesThePoint) {
  struct Case {
    double value;
    int32_t digitCount, decimalCount;
    int8_t valuePower;
    const char* text;
  };
  const Case cases[] = {
      {0.012345, 8, 3, -3, "12.345"},  // "0.012345" with the point three places right
      {-0.012345, 8, 3, -3, "-12.345"},
      {0.5, 8, 1, -3, "500.0"},
      {1234.5, 8, 3, 3, "1235"},  // no shift: fewer decimals, the drawn point scales
      {12.5, 8, -1, 0, "1"},      // "13" without its last character
      {12.345, 8, -9, 0, ""},
      {NAN, 4, 0, 0, "----"},
      {1, INT_MAX, INT_MAX, -128, "1000000000000000000"},  // the point moved past the end
  };
  for (const auto& c : cases)
    EXPECT_EQ(SegmentValueText(c.value, c.digitCount, c.decimalCount, c.valuePower), c.text) << c.value;
}

TEST(ValueSegmentDisplay, ShowsItsValueOnceAfterABracket) {
  TMeterSegmentDisplay display;
  display.SetDigitCount(8);
  display.SetDecimalCount(3);
  display.SetValuePower(-3);
  display.SetValue(0.012345);
  EXPECT_EQ(display.Text(), "   12345");
  display.BeginUpdateValueText();
  display.BeginUpdateValueText();
  display.SetValue(2);
  display.EndUpdateValueText();
  EXPECT_EQ(display.Text(), "   12345");
  display.EndUpdateValueText();
  EXPECT_EQ(display.Text(), " 2000000");
  display.EndUpdateValueText();  // unmatched: nothing
  display.SetValue(NAN);
  EXPECT_EQ(display.Text(), "--------");
}

// Steps an 8-digit display at 100 pixels by 30: each digit 10 wide with no spaces.
class UpDownSegmentDisplay : public ::testing::Test {
 protected:
  void SetUp() override {
    display.resize(80, 30);
    display.SetSpace(0);
    display.SetDigitCount(8);
    display.SetDecimalCount(2);
    display.SetValue(5);
    display.OnValueUpdateRequest = [this](TUpDownSegmentDisplay*, double v) { requests << v; };
    display.OnUpDownClicked = [this](TUpDownSegmentDisplay*, int32_t i, TUpDownButton b) { clicks << qMakePair(i, b); };
  }
  // Digit i from the right at the given height.
  void Click(int32_t i, int y) { QTest::mouseClick(&display, Qt::LeftButton, {}, QPoint(75 - 10 * i, y)); }
  void Wheel(int32_t i, int delta) {
    QWheelEvent event(QPointF(75 - 10 * i, 15), display.mapToGlobal(QPointF(75 - 10 * i, 15)), {}, {0, delta},
                      Qt::NoButton, {}, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&display, &event);
  }
  TUpDownSegmentDisplay display;
  QList<double> requests;
  QList<QPair<int32_t, TUpDownButton>> clicks;
};

TEST_F(UpDownSegmentDisplay, UpperAndLowerThirdsStepTheDigit) {
  Click(1, 2);
  Click(1, 28);
  Click(1, 15);  // the middle third does nothing
  Click(3, 2);
  ASSERT_EQ(requests.size(), 3);
  // The step is single precision: 10^-1 as a float.
  EXPECT_EQ(requests[0], 5 + double(0.1f));
  EXPECT_EQ(requests[1], 5 - double(0.1f));
  EXPECT_EQ(requests[2], 15);
  EXPECT_EQ(clicks, (QList<QPair<int32_t, TUpDownButton>>{{1, udbUp}, {1, udbDown}, {3, udbUp}}));
  EXPECT_EQ(display.Value(), 5);  // the owner sets the value, not the control

  display.OnValueIsInRange = [](TValueSegmentDisplay*, double v, bool& ok) { ok = v < 6; };
  Click(2, 2);
  Click(2, 28);
  EXPECT_EQ(requests.size(), 4);
  EXPECT_EQ(requests.last(), 4);

  display.OnValueIsInRange = nullptr;
  display.SetValuePower(3);
  Click(0, 2);
  EXPECT_EQ(requests.last(), 5 + 10);
}

TEST_F(UpDownSegmentDisplay, WheelStepsTheDigitUnderThePointerAtAnyHeight) {
  Wheel(0, 120);
  Wheel(4, -120);
  ASSERT_EQ(requests.size(), 2);
  EXPECT_EQ(requests[0], 5 + double(0.01f));
  EXPECT_EQ(requests[1], 5 - 100);
  display.setEnabled(false);
  Wheel(0, 120);
  Click(0, 2);
  EXPECT_EQ(requests.size(), 2);
}

}  // namespace
