/*
 * Runs expression texts through TExpressionEvaluator and through the free Evaluate functions, and
 * compares value, result type, error position and message. The first tests are driven by tables,
 * so a new rule of the grammar is usually one more row; limits, unit splitting and integer
 * conversion have tests of their own. An evaluator is given its text with SetExpression, then
 * Calculate either returns a QVariant or raises. The decimal separator and the UIStrings table are
 * process-wide, so a test that changes one puts it back before it ends.
 */
#include "objectmodel/values/expression_evaluator.h"
#include "objectmodel/values/expression_front_ends.h"
#include "objectmodel/values/math_errors.h"
#include "objectmodel/values/number_format.h"

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The kinds stand for the QVariant types LongLong, Int and Double. They are told apart because 6
// as an integer and 6.0 as a double compare equal by value.
enum Kind { kInt, kInt32, kDouble };

struct ValueCase {
  const char* text;
  Kind kind;
  double value;
  // True for a single literal, also with signs, parentheses or a prefix, as in "(-3)" or "4k7". An
  // operator, a function or a named constant makes it false.
  bool isNumber;
};

// Powers group from the left: "2^3^2" is (2^3)^2 = 64, not 2^9 = 512. Division gives a double even
// for 6/3. Integer sums and products stay 64-bit until they overflow and then turn into doubles,
// as 9223372036854775807 + 1 does. Sixteen hexadecimal digits fill all 64 bits, so
// $FFFFFFFFFFFFFFFF is -1. A prefix may stand in place of the decimal separator: "4k7" is 4700. A
// decimal prefix that leaves a whole number gives an integer (1.5k), while 1.5Ki stays a double.
// round takes halves to the even neighbour: 2.5 gives 2, 3.5 gives 4.
const ValueCase kValueCases[] = {
    {"=2*3", kInt, 6, false},
    {"2 * 3", kInt, 6, false},
    {"  = 2*3", kInt, 6, false},
    {"$10 + 1", kInt, 17, false},
    {"1+2*3", kInt, 7, false},
    {"(1+2)*3", kInt, 9, false},
    {"10-4-3", kInt, 3, false},
    {"7/2", kDouble, 3.5, false},
    {"6/3", kDouble, 2, false},
    {"2^3^2", kDouble, 64, false},
    {"-3", kInt, -3, true},
    {"(-3)", kInt, -3, true},
    {"+-+3", kInt, -3, true},
    {"1.5", kDouble, 1.5, true},
    {"0.0", kDouble, 0, true},
    {".5", kDouble, 0.5, true},
    {"1e3", kInt, 1000, true},
    {"1.5k", kInt, 1500, true},
    {"10m", kDouble, 0.01, true},
    {"4k7", kInt, 4700, true},
    {"2M2", kInt, 2200000, true},
    {"1Mi", kInt, 1048576, true},
    {"1.5Ki", kDouble, 1536, true},
    {"3u", kDouble, 3e-6, true},
    {"3\u00B5", kDouble, 3e-6, true},
    {"1f", kDouble, 1e-15, true},
    {"2 G", kInt, 2e9, true},
    {"1.25e-3", kDouble, 1.25e-3, true},
    {"0x1F", kInt, 31, true},
    {"$ff", kInt, 255, true},
    {"$FFFFFFFFFFFFFFFF", kInt, -1, true},
    {"5*0", kInt, 0, false},
    {"9223372036854775807 + 1", kDouble, 9223372036854775808.0, false},
    {"-9223372036854775807 - 1", kInt, -9223372036854775807.0 - 1, false},
    {"4294967296*4294967296", kDouble, 18446744073709551616.0, false},
    {"9223372036854775807", kInt, 9223372036854775807.0, true},
    {"1000000000000000000", kInt, 1e18, true},
    {"sin(30)", kDouble, 0.5, false},
    {"SIN(30)", kDouble, 0.5, false},
    {"cos(60)", kDouble, 0.5, false},
    {"arctanxy(0, 1)", kDouble, 90, false},
    {"arcsin(1)", kDouble, 90, false},
    {"logn(2, 8)", kDouble, 3, false},
    {"log10(1000)", kDouble, 3, false},
    {"log2(8)", kDouble, 3, false},
    {"ln(en)", kDouble, 1, false},
    {"pi * 2", kDouble, 2 * M_PI, false},
    {"eulersnumber", kDouble, M_E, false},
    {"sqr(3)", kDouble, 9, false},
    {"sqrt(16)", kDouble, 4, false},
    {"power(-2, 3)", kDouble, -8, false},
    {"degtorad(180)", kDouble, M_PI, false},
    {"radtodeg(pi)", kDouble, 180, false},
    {"exp(0)", kDouble, 1, false},
    {"ceil(1.2)", kInt32, 2, false},
    {"floor(-1.2)", kInt32, -2, false},
    {"round(2.5)", kInt, 2, false},
    {"round(3.5)", kInt, 4, false},
    {"trunc(-2.7)", kInt, -2, false},
    {"mod(7, 3)", kInt, 1, false},
    {"mod(-7, 3)", kInt, -1, false},
    {"div(7, 2)", kInt, 3, false},
    {"div(-9223372036854775807-1, -1)", kDouble, 9223372036854775808.0, false},
};

TEST(ExpressionEvaluator, EvaluatesPrecedencePrefixesFunctionsAndConstants) {
  for (const auto& c : kValueCases) {
    TExpressionEvaluator e;
    e.SetExpression(QString::fromUtf8(c.text));
    const QVariant v = e.Calculate();
    const QMetaType::Type expected = c.kind == kInt     ? QMetaType::LongLong
                                     : c.kind == kInt32 ? QMetaType::Int
                                                        : QMetaType::Double;
    EXPECT_EQ(v.typeId(), expected) << c.text;
    // The tolerance is relative, about 3e-20 for 3e-6. For an expected 0 it is 0 as well, so those
    // rows must match exactly.
    EXPECT_NEAR(v.toDouble(), c.value, std::abs(c.value) * 1e-14) << c.text;
    EXPECT_EQ(e.IsNumber(), c.isNumber) << c.text;
  }
}

TEST(ExpressionEvaluator, PowerGoesThroughTheLogarithm) {
  // e^(3·ln 2) is not exactly 8; callers that need exact powers use power().
  EXPECT_NE(EvaluateToFloat("2^3"), 8.0);
  EXPECT_NEAR(EvaluateToFloat("2^3"), 8.0, 1e-14);
  EXPECT_EQ(EvaluateToFloat("power(2, 3)"), 8.0);
}

// Positions count from 1 and name the character at which reading failed. In "5 kg" the k is taken
// as a prefix of the number, so the unexpected text is the g at 4. A number that is too large is
// reported at the digit that overflows it, a result too large for ceil or floor at the start of
// the function name.
struct ErrorCase {
  const char* text;
  uint32_t id;       // message ID of the expected error (0: a floating-point error)
  int32_t position;  // 0: an unpositioned error
  const char* message;
};

const ErrorCase kErrorCases[] = {
    {"0X1F", KXID_EXPR_TEXT_AFTER_EXPRESSION, 2, "Unexpected text after the expression"},
    {"5 kg", KXID_EXPR_TEXT_AFTER_EXPRESSION, 4, "Unexpected text after the expression"},
    {"$", KXID_EXPR_HEX_DIGIT_EXPECTED, 2, "Hexadecimal digit expected instead of \"\""},
    {"0xg", KXID_EXPR_HEX_DIGIT_EXPECTED, 3, "Hexadecimal digit expected instead of \"g\""},
    {"pi()", KXID_EXPR_OPERAND_EXPECTED, 4, "Operand expected instead of \")\""},
    {"2+*3", KXID_EXPR_OPERAND_EXPECTED, 3, "Operand expected instead of \"*\""},
    {"", KXID_EXPR_OPERAND_EXPECTED, 1, "Operand expected instead of \"\""},
    {"(1+2", KXID_EXPR_CLOSING_PARENTHESIS_EXPECTED, 5, "\")\" expected instead of \"\""},
    {"sin(1;", KXID_EXPR_CLOSING_PARENTHESIS_EXPECTED, 6, "\")\" expected instead of \";\""},
    {"1e", KXID_EXPR_EXPONENT_DIGIT_EXPECTED, 3, "Digit expected in exponent instead of \"\""},
    {"1e+x", KXID_EXPR_EXPONENT_DIGIT_EXPECTED, 4, "Digit expected in exponent instead of \"x\""},
    {"9223372036854775808", KXID_EXPR_NUMBER_TOO_LARGE, 19, "Number too large"},
    {"9999999999999999999", KXID_EXPR_NUMBER_TOO_LARGE, 19, "Number too large"},
    {"12345678901234567890", KXID_EXPR_NUMBER_TOO_LARGE, 20, "Number too large"},
    {"$12345678901234567", KXID_EXPR_NUMBER_TOO_LARGE, 18, "Number too large"},
    {"1e99999999999", KXID_EXPR_NUMBER_TOO_LARGE, 12, "Number too large"},
    {"ceil(1e10)", KXID_EXPR_NUMBER_TOO_LARGE, 1, "Number too large"},
    {"2 + floor(-2147483649)", KXID_EXPR_NUMBER_TOO_LARGE, 5, "Number too large"},
    {"sin", KXID_EXPR_WRONG_ARGUMENT_COUNT, 0, "Function \"sin\": 0 arguments given, 1 expected"},
    {"LOGN(2)", KXID_EXPR_WRONG_ARGUMENT_COUNT, 0, "Function \"logn\": 1 arguments given, 2 expected"},
    {"PI(1)", KXID_EXPR_NO_ARGUMENTS_ALLOWED, 0, "Function \"pi\" takes no arguments"},
    {"Foo(1)", KXID_EXPR_UNKNOWN_FUNCTION, 0, "Unknown function \"Foo\""},
    {"Foo + 1", KXID_EXPR_UNKNOWN_NAME, 0, "Unknown name \"Foo\""},
};

TEST(ExpressionEvaluator, RaisesPositionedErrorsWithTheirMessages) {
  for (const auto& c : kErrorCases) {
    TExpressionEvaluator e;
    e.SetExpression(QString::fromUtf8(c.text));
    // EExpressionErrorPos is a kind of EExpressionError, so its handler has to come first. In the
    // other order the positioned rows would land in the general handler and fail its check for
    // position 0.
    try {
      e.Calculate();
      ADD_FAILURE() << c.text << " evaluated";
    } catch (const EExpressionErrorPos& err) {
      EXPECT_EQ(err.FPos, c.position) << c.text;
      EXPECT_EQ(err.Message(), QString::fromUtf8(c.message)) << c.text;
    } catch (const EExpressionError& err) {
      EXPECT_EQ(c.position, 0) << c.text;
      EXPECT_EQ(err.Message(), QString::fromUtf8(c.message)) << c.text;
    }
    // After a failed Calculate the evaluator holds no result, so an invalid QVariant tells failure
    // from a value.
    EXPECT_FALSE(e.ResultValue().isValid()) << c.text;
  }
}

// The nesting limit lies somewhere between the 150 levels that are read and the 5000 that are
// refused. It keeps a hostile or mistyped text from exhausting the stack of a recursive reader.
TEST(ExpressionEvaluator, DeepNestingIsRefusedAndLongSignRunsAreRead) {
  TExpressionEvaluator e;
  e.SetExpression(QString(150, u'(') + QStringLiteral("7") + QString(150, u')'));
  EXPECT_EQ(e.Calculate().toLongLong(), 7);
  // Neither text is ever closed, yet the depth is what gets reported: the limit is met before the
  // end of the text, where the closing parenthesis would be missed.
  for (const QString& deep : {QString(10000, u'(') + QStringLiteral("1"), QStringLiteral("sin(").repeated(5000)}) {
    e.SetExpression(deep);
    try {
      e.Calculate();
      ADD_FAILURE() << "evaluated";
    } catch (const EExpressionErrorPos& err) {
      EXPECT_EQ(err.Message(), QStringLiteral("Expression nested too deeply"));
    }
  }
  // Signs do not count as nesting. An odd number of minus signs leaves the value negative, so
  // 50001 of them turn 3 into -3.
  e.SetExpression(QStringLiteral("-").repeated(50001) + QStringLiteral("3"));
  EXPECT_EQ(e.Calculate().toLongLong(), -3);
  e.SetExpression(QStringLiteral("- + -4"));
  EXPECT_EQ(e.Calculate().toLongLong(), 4);
}

TEST(ExpressionEvaluator, TakesMessagesFromTheTextTable) {
  // The table is global. It is dropped again at the end of the test, or later tests would read
  // these messages instead of the built-in ones.
  UIStrings = std::make_unique<TKXIDWideStrings>();
  UIStrings->AddItem(KXID_EXPR_WRONG_ARGUMENT_COUNT, "%s braucht %d statt %d Argumente (100%%)");
  UIStrings->AddItem(KXID_EXPR_OPERAND_EXPECTED, "Operand fehlt bei '%s'");
  // Catching the base class covers errors with and without a position. A text that evaluates gives
  // an empty string, which then fails the comparison.
  const auto messageOf = [](const char* text) {
    try {
      EvaluateToFloat(text);
    } catch (const EExpressionError& e) {
      return e.Message();
    }
    return QString();
  };
  // The arguments fill the placeholders in order: name, count given, count expected. The name
  // appears in lower case although the text has LOGN, and %% comes out as a single percent sign.
  EXPECT_EQ(messageOf("LOGN(1)"), "logn braucht 1 statt 2 Argumente (100%)");
  EXPECT_EQ(messageOf("1+"), "Operand fehlt bei ''");
  EXPECT_EQ(messageOf("1+)"), "Operand fehlt bei ')'");
  UIStrings.reset();
}

// A division by zero, an invalid operation and an overflow have exception classes of their own, so
// a caller can tell 1/0 from 0/0.
TEST(ExpressionEvaluator, RaisesFloatingPointErrorsThatTheProcessorDoesNot) {
  EXPECT_THROW(EvaluateToFloat("1/0"), EZeroDivide);
  EXPECT_THROW(EvaluateToFloat("0/0"), EInvalidOp);
  // The sign binds more tightly than the power: the base is -2, which has no real logarithm. Read
  // as -(2^2) the text would give -4 without an error.
  EXPECT_THROW(EvaluateToFloat("-2^2"), EInvalidOp);
  // The power is computed as e^(2·ln 0), so it fails in the same way as ln(0) instead of giving 0.
  EXPECT_THROW(EvaluateToFloat("0^2"), EZeroDivide);
  EXPECT_THROW(EvaluateToFloat("ln(0)"), EZeroDivide);
  EXPECT_THROW(EvaluateToFloat("log10(-1)"), EInvalidOp);
  EXPECT_THROW(EvaluateToFloat("sqrt(-1)"), EInvalidOp);
  EXPECT_THROW(EvaluateToFloat("arcsin(2)"), EInvalidOp);
  // The base 1 has the logarithm 0, by which ln 8 would be divided.
  EXPECT_THROW(EvaluateToFloat("logn(1, 8)"), EZeroDivide);
  EXPECT_THROW(EvaluateToFloat("exp(1000)"), EOverflow);
  EXPECT_THROW(EvaluateToFloat("1e400"), EOverflow);
  // mod works on integers, and its zero divisor raises EDivByZero rather than the floating-point
  // EZeroDivide.
  EXPECT_THROW(EvaluateToFloat("mod(1, 0)"), EDivByZero);
  // ceil and floor give 32-bit integers: a larger result is a number error at the function.
  EXPECT_THROW(EvaluateToFloat("ceil(1e10)"), EExpressionErrorPos);
  // The smallest 32-bit integer still fits; one less, -2147483649, is refused in the table of
  // errors.
  EXPECT_EQ(EvaluateToFloat("floor(-2147483648)"), -2147483648.0);
  // The quotient 9223372036854775808 does not fit into 64 bits, and a plain machine division can
  // trap on it. The remainder is still 0.
  EXPECT_EQ(EvaluateToInt64("mod(-9223372036854775807-1, -1)"), 0);
}

TEST(ExpressionEvaluator, SplitsAUnitOffWhenAllowed) {
  struct Case {
    const char* text;
    double value;
    const char* unit;
    const char* valueText;
  };
  // In "10 mV" the m goes to the number, giving 0.01 and "V", but "kg" stays whole, so 5 kg is not
  // 5000 g. Blanks around the unit are dropped, and the value text keeps its prefix.
  const Case cases[] = {
      {"10 mV", 0.01, "V", "10 m"},        {"5 kg", 5, "kg", "5"}, {"2*3 V/s ", 6, "V/s", "2*3"}, {"7", 7, "", "7"},
      {"1k \u2126", 1000, "\u2126", "1k"},
  };
  for (const auto& c : cases) {
    double value = 0;
    // The outputs start with a text, so an empty unit, as for "7", shows that they are written and
    // not merely left alone.
    QString unit = "x", valueText = "x";
    EvaluateWithUnit(QString::fromUtf8(c.text), value, unit, valueText);
    EXPECT_DOUBLE_EQ(value, c.value) << c.text;
    EXPECT_EQ(unit, QString::fromUtf8(c.unit)) << c.text;
    EXPECT_EQ(valueText, QString::fromUtf8(c.valueText)) << c.text;
  }
  double value = 0;
  QString unit = "x", valueText = "x";
  // A unit that starts with a parenthesis is not split off. The error leaves both texts empty, not
  // half filled.
  EXPECT_THROW(EvaluateWithUnit("2 (V)", value, unit, valueText), EExpressionErrorPos);
  EXPECT_TRUE(unit.isEmpty());
  EXPECT_TRUE(valueText.isEmpty());
}

TEST(ExpressionFrontEnds, ConvertToIntegersWithTheirOwnRules) {
  // A literal with a fraction is refused, but the fractional result of a calculation is rounded,
  // with halves going to the even neighbour: 1.5 and 2.5 both give 2, 3.5 gives 4.
  EXPECT_THROW(EvaluateToInt("1.5"), EConvertError);
  EXPECT_EQ(EvaluateToInt("3/2"), 2);
  EXPECT_EQ(EvaluateToInt("5/2"), 2);
  EXPECT_EQ(EvaluateToInt("7/2"), 4);
  EXPECT_EQ(EvaluateToInt("1e3"), 1000);
  EXPECT_EQ(EvaluateToInt("$100000001"), 1);  // the low 32 bits
  EXPECT_EQ(EvaluateToInt64("2.0"), 2);
  EXPECT_THROW(EvaluateToInt64("1e20"), EConvertError);
  // An error of the evaluator reaches the caller as an EConvertError that quotes the whole text,
  // not as an EExpressionError.
  try {
    EvaluateToInt("2+");
    ADD_FAILURE();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "'2+' is not a valid integer value");
  }
  // The Try functions report failure by their result and leave the variable as it was, so a caller
  // may preset a default.
  double f = -1;
  EXPECT_FALSE(TryEvaluateToFloat("1/0", f));
  EXPECT_EQ(f, -1);
  EXPECT_TRUE(TryEvaluateToFloat("1/4", f));
  EXPECT_EQ(f, 0.25);
  int32_t i = -1;
  EXPECT_FALSE(TryEvaluateToInt("1.5", i));
  EXPECT_EQ(i, -1);
  int64_t i64 = 0;
  EXPECT_TRUE(TryEvaluateToInt64("1Gi", i64));
  EXPECT_EQ(i64, int64_t(1) << 30);
  int64_t withUnit = 0;
  QString unit, valueText;
  EvaluateToInt64WithUnit("4k7 Sa", withUnit, unit, valueText);
  EXPECT_EQ(withUnit, 4700);
  EXPECT_EQ(unit, "Sa");
}

// A text that cannot be evaluated, such as "1+", counts as no number; the question itself does not
// raise.
TEST(ExpressionFrontEnds, TellPlainNumbersFromExpressions) {
  EXPECT_TRUE(IsNumberExpression("1.5"));
  EXPECT_TRUE(IsNumberExpression("-(2k)"));
  EXPECT_FALSE(IsNumberExpression("1+1"));
  EXPECT_FALSE(IsNumberExpression("pi"));
  EXPECT_FALSE(IsNumberExpression("1+"));
}

TEST(ExpressionFrontEnds, UseTheProcessWideDecimalSeparator) {
  SetDecimalSeparator(u',');
  // With a decimal comma "2,5" is a single number, so power gets one argument instead of two. A
  // blank before the comma ends the number, and the comma then separates the arguments: 2^5 = 32.
  EXPECT_THROW(EvaluateToFloat("power(2,5)"), EExpressionError);
  EXPECT_EQ(EvaluateToFloat("power(2 ,5)"), 32);
  EXPECT_EQ(EvaluateToFloat("2,5"), 2.5);
  EXPECT_THROW(EvaluateToFloat("2.5"), EExpressionErrorPos);
  // Later tests expect the point, and the setting outlives this test.
  SetDecimalSeparator(u'.');
}

TEST(ExpressionFrontEnds, MarkTheErrorAndNegateTexts) {
  try {
    EvaluateToFloat("2+*3");
    ADD_FAILURE();
  } catch (const EExpressionError& e) {
    // The error has position 3, so the combining low line U+0332 goes in after the third character
    // and underlines the "*". An error without a position leaves the text unchanged.
    EXPECT_EQ(ExpressionErrorText("2+*3", e), QString("2+*") + QChar(0x0332) + "3");
  }
  EXPECT_EQ(ExpressionErrorText("sin", EExpressionError("x")), "sin");
  // Leading blanks are dropped first. A leading minus is then removed, a plain number gets one,
  // and other texts are multiplied by -1. Blank texts stay empty instead of becoming a lone minus.
  const struct {
    const char* text;
    const char* negated;
  } cases[] = {{"  -5", "5"}, {"5", "-5"}, {"", ""}, {"   ", ""}, {"pi", "-1 * pi"}, {"(1)", "-1 * (1)"}};
  for (const auto& c : cases) EXPECT_EQ(NegateExpressionText(c.text), c.negated) << c.text;
}

}  // namespace
