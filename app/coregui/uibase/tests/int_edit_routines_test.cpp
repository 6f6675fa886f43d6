/*
 * Types text into a line edit, clamps or steps it, and checks that the returned number and the
 * text written back agree. Input that doesn't evaluate has to throw from both routines and stay in
 * the edit as typed.
 */
#include "coregui/uibase/int_edit_routines.h"

#include <QLineEdit>

#include <gtest/gtest.h>

#include <limits>

namespace {

struct TIntEditCase {
  const char* typed;
  int step;  // 0 clamps, 1 steps up, -1 steps down
  int64_t min, max, expected;
};

TEST(IntEditRoutines, EvaluateClampAndWriteBack) {
  constexpr int64_t big = std::numeric_limits<int64_t>::max();
  // The text is evaluated before the limits apply, so "2*3" gives 6. 5000000000 needs more than 32
  // bits and must not wrap on its way to the limit. In the last row the value already equals the
  // largest int64_t, so adding one before comparing with max would overflow.
  const TIntEditCase cases[] = {
      {"2*3", 0, 0, 10, 6},
      {"42", 0, 0, 10, 10},
      {"-5", 0, 0, 10, 0},
      {"10", 1, 0, 10, 10},
      {"0", -1, 0, 10, 0},
      {"4", 1, 0, 10, 5},
      {"4", -1, 0, 10, 3},
      {"5000000000", 0, 0, 100, 100},
      {"9223372036854775807", 1, 0, big, big},
  };
  for (const auto& c : cases) {
    QLineEdit edit(c.typed);
    const int64_t value =
        c.step == 0 ? ClampIntValue(&edit, c.min, c.max) : StepIntValue(&edit, c.step > 0, c.min, c.max);
    EXPECT_EQ(value, c.expected) << c.typed;
    EXPECT_EQ(edit.text(), QString::number(c.expected)) << c.typed;
  }
}

TEST(IntEditRoutines, TextThatIsNoIntegerRaisesAndStays) {
  for (const char* typed : {"abc", "", "1+"}) {
    QLineEdit edit(typed);
    EXPECT_ANY_THROW(ClampIntValue(&edit, 0, 10)) << typed;
    EXPECT_ANY_THROW(StepIntValue(&edit, true, 0, 10)) << typed;
    EXPECT_EQ(edit.text(), typed);
  }
}

}  // namespace
