/*
 * Checks the C UUID functions on 16-byte arrays by calling them and comparing the results with
 * fixed patterns. Parsing and unparsing are tested separately and then chained: a generated UUID
 * goes to text and back and must come out equal. Failed parses start from a filled array, so that
 * a stray write shows. The remaining tests cover ordering, overlapping copies and null pointers.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "libkorvex-core.h"

namespace {

using Uuid = std::array<uint8_t, 16>;

const Uuid kSample = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff};
// A pattern unlike both zeros and kSample, so a rejected parse that cleared or partly wrote its
// output would be noticed.
const Uuid kFilled = [] {
  Uuid u;
  u.fill(0x5A);
  return u;
}();

std::string unparse(const Uuid& u) {
  char text[37];
  // 36 characters and the terminator fill the 37 bytes exactly. Without a terminator, strnlen
  // stops at 37 and the extra 'x' makes the comparison fail, with no read past the array.
  std::memset(text, 'x', sizeof text);
  korvex_core_uuid_unparse(u.data(), text);
  return std::string(text, strnlen(text, sizeof text));
}

TEST(Uuid, ParsesTheAcceptedForms) {
  for (const char* text : {"{00112233-4455-6677-8899-AABBCCDDEEFF}", "00112233-4455-6677-8899-aabbccddeeff",
                           "00112233445566778899aabbccddeeff", "{00112233445566778899AaBbCcDdEeFf}"}) {
    Uuid u{};
    EXPECT_TRUE(korvex_core_uuid_parse(text, u.data())) << text;
    EXPECT_EQ(u, kSample) << text;
  }
}

TEST(Uuid, RejectsMalformedTextsAndLeavesTheOutputAlone) {
  const char* const invalid[] = {
      "",
      "00112233-44556677-8899-aabbccddeeff",    // first hyphen without the second
      "00112233-4455-6677-8899aabbccddeeff",    // last hyphen missing
      "001122334455-6677-8899-aabbccddeeff",    // hyphen without the first one
      "00112233445566778899aabbccddeef",        // 31 digits
      "00112233445566778899aabbccddeeff0",      // 33 digits
      "{00112233-4455-6677-8899-aabbccddeeff",  // brace not closed
      "00112233-4455-6677-8899-aabbccddeeff}",  // brace not opened
      "00112233-4455-6677-8899-aabbccddeeff ",  // trailing blank
      " 00112233-4455-6677-8899-aabbccddeeff",  // leading blank
      "0011223g-4455-6677-8899-aabbccddeeff",   // not a hex digit
      "(00112233-4455-6677-8899-aabbccddeeff)",
  };
  for (const char* text : invalid) {
    // Refilled for each text, so one bad write cannot carry over into the next check.
    Uuid u = kFilled;
    EXPECT_FALSE(korvex_core_uuid_parse(text, u.data())) << text;
    EXPECT_EQ(u, kFilled) << text;
  }
}

TEST(Uuid, Parse2TakesExactlyTheGivenLength) {
  const std::string buffer = "00112233-4455-6677-8899-aabbccddeeff-and-more";
  Uuid u = kFilled;
  // 35 cuts off the last digit, 37 takes in the hyphen that follows the UUID, and 0 leaves no text
  // at all.
  EXPECT_FALSE(korvex_core_uuid_parse2(buffer.data(), 35, u.data()));
  EXPECT_FALSE(korvex_core_uuid_parse2(buffer.data(), 37, u.data()));
  EXPECT_FALSE(korvex_core_uuid_parse2(buffer.data(), 0, u.data()));
  EXPECT_EQ(u, kFilled);
  // The character after the 36th is a hyphen, not a terminator, so success shows that the length
  // alone ends the text.
  EXPECT_TRUE(korvex_core_uuid_parse2(buffer.data(), 36, u.data()));
  EXPECT_EQ(u, kSample);
}

TEST(Uuid, UnparsesLowerCaseWithHyphens) {
  EXPECT_EQ(unparse(kSample), "00112233-4455-6677-8899-aabbccddeeff");
  EXPECT_EQ(unparse(Uuid{}), "00000000-0000-0000-0000-000000000000");
}

TEST(Uuid, RandomUuidsAreDistinctVersion4RfcVariant) {
  Uuid a{}, b{};
  korvex_core_uuid_generate_random(a.data());
  korvex_core_uuid_generate_random(b.data());
  EXPECT_NE(a, b);
  for (const Uuid& u : {a, b}) {
    // The version is the high half of byte 6 (0x40 to 0x4F); the variant is the top two bits of
    // byte 8, binary 10 (0x80 to 0xBF).
    EXPECT_EQ(u[6] >> 4, 4);
    EXPECT_EQ(u[8] >> 6, 2);
    Uuid back{};
    EXPECT_TRUE(korvex_core_uuid_parse(unparse(u).c_str(), back.data()));
    EXPECT_EQ(back, u);
  }
}

TEST(Uuid, ComparesBytesAsUnsignedNumbers) {
  Uuid low{}, high{};
  low[15] = 0x01;
  // Read as a signed char, 0xff would be -1 and sort below 0x01.
  high[15] = 0xff;
  EXPECT_TRUE(korvex_core_uuid_compare_lt(low.data(), high.data()));
  EXPECT_FALSE(korvex_core_uuid_compare_gt(low.data(), high.data()));
  EXPECT_TRUE(korvex_core_uuid_compare_gt(high.data(), low.data()));
  EXPECT_FALSE(korvex_core_uuid_compare_eq(low.data(), high.data()));
  EXPECT_TRUE(korvex_core_uuid_compare_eq(low.data(), low.data()));
  EXPECT_FALSE(korvex_core_uuid_compare_lt(low.data(), low.data()));

  // Byte 0 is the most significant.
  Uuid first{}, last{};
  first[0] = 0x80;
  last[15] = 0xff;
  EXPECT_TRUE(korvex_core_uuid_compare_gt(first.data(), last.data()));
}

TEST(Uuid, CopyClearAndIsNull) {
  Uuid u = kSample;
  EXPECT_FALSE(korvex_core_uuid_is_null(u.data()));
  Uuid copy{};
  korvex_core_uuid_copy(copy.data(), u.data());
  EXPECT_EQ(copy, kSample);
  korvex_core_uuid_clear(u.data());
  EXPECT_TRUE(korvex_core_uuid_is_null(u.data()));

  // Overlapping areas copy as if through a temporary.
  uint8_t bytes[20];
  for (int i = 0; i < 20; ++i) bytes[i] = static_cast<uint8_t>(i);
  // Source and destination share 14 bytes. A plain forward byte loop would overwrite bytes 2 and 3
  // before reading them and repeat 0, 1 all the way.
  korvex_core_uuid_copy(bytes + 2, bytes);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(bytes[i + 2], i);
}

TEST(Uuid, NullPointersGiveFalseOrDoNothing) {
  Uuid u = kSample;
  EXPECT_FALSE(korvex_core_uuid_parse(nullptr, u.data()));
  EXPECT_FALSE(korvex_core_uuid_parse2(nullptr, 36, u.data()));
  EXPECT_FALSE(korvex_core_uuid_parse("00112233445566778899aabbccddeeff", nullptr));
  // A null pointer is not the null UUID, and two null pointers do not compare equal either.
  EXPECT_FALSE(korvex_core_uuid_is_null(nullptr));
  EXPECT_FALSE(korvex_core_uuid_compare_eq(nullptr, nullptr));
  EXPECT_FALSE(korvex_core_uuid_compare_lt(nullptr, u.data()));
  EXPECT_FALSE(korvex_core_uuid_compare_gt(u.data(), nullptr));
  korvex_core_uuid_clear(nullptr);
  korvex_core_uuid_copy(nullptr, u.data());
  korvex_core_uuid_copy(u.data(), nullptr);
  korvex_core_uuid_generate_random(nullptr);
  korvex_core_uuid_unparse(nullptr, nullptr);
  // The valid pointer passed beside a null one must not have been written to.
  EXPECT_EQ(u, kSample);
}

}  // namespace
