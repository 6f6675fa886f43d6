/*
 * Tests the conversion of short arithmetic texts to double, signed and unsigned 64-bit values.
 * Tables of texts and expected results cover SI and binary prefixes, operators, blanks and line
 * breaks. The integer tests add truncation and saturation. Failure is reported by a false return
 * and must leave the output as it was, so the tests preset outputs with a marker value. The last
 * test bounds how deep or long an expression may be.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "libkorvex-core.h"

namespace {

// When ok is false, value is not compared and the output must stay unchanged.
struct Case {
  const char* text;
  bool ok;
  double value;
};

// Digits after a prefix letter act as the fraction: "4k7" is 4.7 * 1000 and "1k05" is 1.05 * 1000.
// Power binds tighter than a leading minus and groups from the right, so "-2^2" is -4 and "2^3^2"
// is 2^9 = 512. The remainder takes the sign of the left side. The first line that is not blank
// gives the result, but later lines must still be valid: "1\n2" gives 1 while "1\n2+" fails. A
// carriage return counts as a blank, not as a line end.
const Case kF64Cases[] = {
    // Prefixes and fractions after the prefix letter.
    {"4k7", true, 4700},
    {"1k05", true, 1050},
    {"1k", true, 1000},
    {"1k000", true, 1000},
    {"1.5M", true, 1.5e6},
    {"2.2u", true, 2.2 * 1e-6},
    {"1da5", true, 15},
    {"1d", true, 0.1},
    {"1d5", true, 0.15},
    {"1.5da", true, 15},
    {"1.5d", true, 1.5 * 1e-1},
    {"3p", true, 3e-12},
    {"3n", true, 3 * 1e-9},
    {"2c", true, 2 * 1e-2},
    {"5h", true, 500},
    {"1G", true, 1e9},
    {"2T5", true, 2.5e12},
    {"7m", true, 7 * 1e-3},
    // Binary multiples.
    {"10Ki", true, 10240},
    {"1Mi", true, 1048576},
    {"1Gi", true, 1073741824.0},
    {"1Ti", true, 1099511627776.0},
    // Plain numbers.
    {"42", true, 42},
    {"1.", true, 1},
    {"1.25", true, 1.25},
    {"1e3", true, 1000},
    {"1e+3", true, 1000},
    {"25e-1", true, 2.5},
    {"1.5e2", true, 150},
    {"007", true, 7},
    // Operators, precedence and grouping.
    {"2*(1k5+300)/3", true, 1200},
    {"-2^2", true, -4},
    {"2^3^2", true, 512},
    {"-7 % 3", true, -1},
    {"7 % 3", true, 1},
    {"2*-3", true, -6},
    {"2--3", true, 5},
    {"2^(-1)", true, 0.5},
    {"+5", true, 5},
    {"1+2*3", true, 7},
    {"10-4-3", true, 3},
    {"64/4/2", true, 8},
    {"(((2)))", true, 2},
    // Blanks and lines.
    {" 3 ", true, 3},
    {"\t1 +\r2", true, 3},
    {"1\n2", true, 1},
    {"\n\n5\n", true, 5},
    {"5\n\n", true, 5},
    {"9223372036854775808", true, 9223372036854775808.0},
    // Integer literals beyond 64 bits keep their magnitude.
    {"100000000000000000000", true, 1e20},
    {"20000000000000000000Ki", true, 2e19 * 1024},
    // Invalid texts.
    {"1K", false, 0},
    {"1E3", false, 0},
    {".5", false, 0},
    {"1.e5", false, 0},
    {"1da", false, 0},
    {"1.k", false, 0},
    {"4e", false, 0},
    {"--2", false, 0},
    {"+-2", false, 0},
    {"2^-1", false, 0},
    {"2(3)", false, 0},
    {"3 4", false, 0},
    {"1 k", false, 0},
    {"1.5 k", false, 0},
    {"$", false, 0},
    {"1+$", false, 0},
    {"1\n2+", false, 0},
    {"1\n$", false, 0},
    {"\xc3\xa9", false, 0},
    {"1+\x80", false, 0},
    {"", false, 0},
    {"   ", false, 0},
    {"\n \n", false, 0},
    {"(1", false, 0},
    {"1)", false, 0},
    {"()", false, 0},
    {"1Mi5", false, 0},
    {"1.5k7", false, 0},
    {"k", false, 0},
};

TEST(StrToNum, EvaluatesTheDocumentedForms) {
  for (const Case& c : kF64Cases) {
    // A marker that no row expects, so a write on failure or a missing write on success shows up.
    double value = -12345;
    EXPECT_EQ(korvex_core_str_to_f64(c.text, &value), c.ok) << '"' << c.text << '"';
    if (c.ok) {
      // Allows a few units in the last place, since the scaled values are rounded products.
      EXPECT_DOUBLE_EQ(value, c.value) << '"' << c.text << '"';
    } else {
      EXPECT_EQ(value, -12345) << '"' << c.text << '"';
    }
  }
}

// Success means that the text was well formed, not that the result is finite. "1/0" and the too
// large "1e999" give infinity, and a remainder by zero gives NaN.
TEST(StrToNum, DivisionByZeroAndNaNStillSucceed) {
  double value = 0;
  EXPECT_TRUE(korvex_core_str_to_f64("1/0", &value));
  EXPECT_EQ(value, std::numeric_limits<double>::infinity());
  EXPECT_TRUE(korvex_core_str_to_f64("5 % 0", &value));
  EXPECT_TRUE(std::isnan(value));
  EXPECT_TRUE(korvex_core_str_to_f64("1e999", &value));
  EXPECT_EQ(value, std::numeric_limits<double>::infinity());
}

// Has no success flag because each text in its table must convert.
struct I64Case {
  const char* text;
  int64_t value;
};

// The text is evaluated as a double and then converted. 9223372036854775808 is 2^63, one more than
// the largest signed value, so it becomes the maximum, while its negative fits exactly. Infinities
// saturate in the same way and NaN becomes 0.
TEST(StrToNum, SignedResultsTruncateTowardZeroAndSaturate) {
  const I64Case cases[] = {
      {"0.57h", 56},  // 0.57 * 100 is just below 57 in double precision
      {"2.9", 2},
      {"-2.9", -2},
      {"10Ki", 10240},
      {"-9223372036854775808", std::numeric_limits<int64_t>::min()},
      {"9223372036854775808", std::numeric_limits<int64_t>::max()},
      {"1e30", std::numeric_limits<int64_t>::max()},
      {"-1e30", std::numeric_limits<int64_t>::min()},
      {"1/0", std::numeric_limits<int64_t>::max()},
      {"-1/0", std::numeric_limits<int64_t>::min()},
      {"0/0", 0},
  };
  for (const I64Case& c : cases) {
    // Starts at a value that no row expects, so a call that returned true without storing a result
    // would fail the next check.
    int64_t value = -1;
    EXPECT_TRUE(korvex_core_str_to_i64(c.text, &value)) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
  }
}

struct U64Case {
  const char* text;
  uint64_t value;
};

// "15Ti*1Mi" is 15 * 2^40 * 2^20 = 15 * 2^60, which lies above the signed range and so needs the
// full unsigned one. Negative results become 0 instead of wrapping round.
TEST(StrToNum, UnsignedResultsCoverTheUpperHalfAndSaturate) {
  const U64Case cases[] = {
      {"2.9", 2},
      {"9223372036854775808", 9223372036854775808u},
      {"15Ti*1Mi", 15ull << 60},
      {"18446744073709551615", std::numeric_limits<uint64_t>::max()},  // rounds to 2^64 in double
      {"1e30", std::numeric_limits<uint64_t>::max()},
      {"-1", 0},
      {"-0.5", 0},
      {"0/0", 0},
  };
  for (const U64Case& c : cases) {
    uint64_t value = 7;
    EXPECT_TRUE(korvex_core_str_to_u64(c.text, &value)) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
  }
}

// "1 2" fails because two numbers stand on one line without an operator.
TEST(StrToNum, InvalidTextsLeaveTheIntegerUntouched) {
  int64_t i = 99;
  uint64_t u = 99;
  EXPECT_FALSE(korvex_core_str_to_i64("1 2", &i));
  EXPECT_FALSE(korvex_core_str_to_u64("", &u));
  EXPECT_EQ(i, 99);
  EXPECT_EQ(u, 99u);
}

// Text and output pointer are tested separately, with the other argument valid, so each null must
// be refused by itself.
TEST(StrToNum, NullPointersGiveFalse) {
  double d = 1;
  int64_t i = 1;
  uint64_t u = 1;
  EXPECT_FALSE(korvex_core_str_to_f64(nullptr, &d));
  EXPECT_FALSE(korvex_core_str_to_i64(nullptr, &i));
  EXPECT_FALSE(korvex_core_str_to_u64(nullptr, &u));
  EXPECT_FALSE(korvex_core_str_to_f64("1", nullptr));
  EXPECT_FALSE(korvex_core_str_to_i64("1", nullptr));
  EXPECT_FALSE(korvex_core_str_to_u64("1", nullptr));
}

// Deep nesting is refused instead of exhausting the stack; ordinary depths work.
TEST(StrToNum, DeepTextsFailCleanly) {
  double value = 0;
  EXPECT_TRUE(korvex_core_str_to_f64((std::string(100, '(') + "1" + std::string(100, ')')).c_str(), &value));
  EXPECT_EQ(value, 1);
  std::string sum = "1";
  // 500 additions to the initial 1 give 501, so a long but ordinary sum must still be evaluated.
  for (int i = 0; i < 500; ++i) sum += "+1";
  EXPECT_TRUE(korvex_core_str_to_f64(sum.c_str(), &value));
  EXPECT_EQ(value, 501);

  // Balanced and otherwise valid, so only the nesting depth can make it fail.
  const std::string deep_parens = std::string(100000, '(') + "1" + std::string(100000, ')');
  EXPECT_FALSE(korvex_core_str_to_f64(deep_parens.c_str(), &value));
  std::string long_sum = "1";
  // The sum would be just 100001, so the refusal comes from the length of the chain and not from
  // the size of the result.
  for (int i = 0; i < 100000; ++i) long_sum += "+1";
  EXPECT_FALSE(korvex_core_str_to_f64(long_sum.c_str(), &value));
  // Every power of 1 is 1, so overflow plays no part here. This covers the operator that groups
  // from the right, as the sum covers one that groups from the left.
  std::string tower = "1";
  for (int i = 0; i < 100000; ++i) tower += "^1";
  EXPECT_FALSE(korvex_core_str_to_f64(tower.c_str(), &value));
}

}  // namespace
