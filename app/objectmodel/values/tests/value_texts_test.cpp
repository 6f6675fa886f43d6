/*
 * Pins down how version, GUID, address, integer, time and list texts are read and written, using
 * literal inputs with hand-worked results. The tests share no variables, so their order does not
 * matter. Malformed input is checked as closely as good input, because the converters report it in
 * different ways: a zero result, a false return with untouched outputs, or an exception.
 */
#include "objectmodel/values/value_texts.h"

#include "core/objects/exception.h"
#include "objectmodel/values/expression_evaluator.h"
#include "objectmodel/values/number_lists.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Puts the major number in the top 16 bits: Version(1, 2, 3, 4) is 0x0001000200030004. The parts
// are not masked, so one above 65535 would spill into its neighbour.
uint64_t Version(uint64_t a, uint64_t b, uint64_t c, uint64_t d) { return a << 48 | b << 32 | c << 16 | d; }

TEST(VersionTexts, ParseAndFormat) {
  const struct {
    const char* text;
    uint64_t version;
  } cases[] = {
      {"1.49.1", Version(1, 49, 1, 0)},
      {"1.2.3.4-beta", Version(1, 2, 3, 4)},
      {"9999.0.65", Version(9999, 0, 65, 0)},
      {"7", Version(7, 0, 0, 0)},
      {"1.2.3.4.5", 0},
      {"", 0},
      {"1.23456", 0},
      {"1.2-", 0},
      {" 1.2", 0},
      {"1.2-rc 1", 0},
      {"1.", 0},
      {"1..2", 0},
      {".1", 0},
      {"12345", 0},
      {"1.2.3.45678", 0},
      {"1-", 0},
      {"1-\xc2\xa0", Version(1, 0, 0, 0)},  // only ASCII white space ends the suffix
      {"1.2-rc\t", 0},
      {"1.2\n", Version(1, 2, 0, 0)},  // one final line break is allowed
      {"1.2-rc\n", Version(1, 2, 0, 0)},
      {"1.2\n\n", 0},
      {"1.2\r\n", 0},
      {"\xd9\xa1.2", 0},  // an Arabic-Indic digit is no digit here
      {"0001.0002", Version(1, 2, 0, 0)},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseVersionString(QString::fromUtf8(c.text)), c.version) << c.text;
  EXPECT_EQ(VersionToString(Version(1, 49, 1, 65535)), "1.49.1.65535");
  EXPECT_EQ(VersionToString3(Version(1, 49, 1, 7)), "1.49.1");
  EXPECT_EQ(VersionRecordToString(TVersionRecord{{2, 0, 10, 3}}), "2.0.10.3");
  // The lowest word is the major number.
  EXPECT_EQ(VersionRecordToString(UInt64ToVersionRecord(0x0004000300020001ull)), "1.2.3.4");
  EXPECT_EQ(VersionRecordToString(UInt64ToVersionRecord(0xFFFF000000000006ull)), "6.0.0.65535");
}

TEST(ValueTexts, FormatGuidsAddressesAndIntegers) {
  const QUuid guid(0x0000ABCD, 0x0001, 0x00F0, 0x00, 0x05, 0x10, 0x00, 0xFF, 0x0A, 0x00, 0x01);
  // The last six bytes 10 00 FF 0A 00 01 lose their leading zeros and join as 10, 0, FF, A, 0, 1,
  // so the text cannot be split back into bytes.
  EXPECT_EQ(GUIDToHexString(guid), "ABCD-01-F0-05-100FFA01");
  EXPECT_EQ(DottedQuadToInt(" 1.2.3.4 "), 0x01020304u);
  // An unreadable part counts as 0, and the parts around it keep their places.
  EXPECT_EQ(DottedQuadToInt("192.168.x.1"), 0xC0A80001u);
  EXPECT_EQ(DottedQuadToInt("258"), 258u);
  EXPECT_EQ(DottedQuadToInt(""), 0u);
  EXPECT_EQ(DottedQuadToInt("10.1"), 0x0A000001u);  // the last part always unshifted
  EXPECT_EQ(IntToStrZeroPad(42, 5), "00042");
  EXPECT_EQ(IntToStrZeroPad(123456, 3), "123456");
  EXPECT_EQ(Int64ToString(INT64_MIN), "-9223372036854775808");
  EXPECT_EQ(Int64ToString(INT64_MAX), "9223372036854775807");
  EXPECT_EQ(Int64ToString(0), "0");
}

TEST(ValueTexts, ReciprocalOfAnUncertainValue) {
  double r = -1, u = -1;
  // The range value ± uncertainty must stay clear of zero: 1 - 1 touches it and -1 + 2 passes it.
  EXPECT_FALSE(ReciprocalWithUncertainty(0, 0, r, u));
  EXPECT_FALSE(ReciprocalWithUncertainty(1, 1, r, u));
  EXPECT_FALSE(ReciprocalWithUncertainty(-1, 2, r, u));
  EXPECT_EQ(r, -1);
  ASSERT_TRUE(ReciprocalWithUncertainty(-2, 1, r, u));
  EXPECT_EQ(r, -0.5);
  EXPECT_EQ(u, 0.5);  // 1/(2-1) - 1/2
}

TEST(TimeStamps, ConvertBetweenDaysAndNanoseconds) {
  // Day 0 and day 25569 (1970-01-01) both give 0 nanoseconds, but 0 reads back as day 0, so the
  // epoch itself does not survive a round trip.
  EXPECT_EQ(DateTimeToUnixNanoseconds(0), 0);
  EXPECT_EQ(UnixNanosecondsToDateTime(0), 0);
  EXPECT_EQ(DateTimeToUnixNanoseconds(25569), 0);
  EXPECT_EQ(DateTimeToUnixNanoseconds(25570.5), 129600000000000);
  EXPECT_EQ(UnixNanosecondsToDateTime(86400000000000), 25570);
  EXPECT_EQ(DateTimeToUnixNanoseconds(1e12), INT64_MAX);  // saturates instead of wrapping
  EXPECT_DOUBLE_EQ(AddSecondsToDateTime(25569, 43200), 25569.5);
  EXPECT_DOUBLE_EQ(AddSecondsToDateTime(1, -86400 * 2), -1);
}

TEST(TimeStamps, IsoTextKeepsMillisecondsAndReadsTextsWithout) {
  constexpr double kMillisecond = 1.0 / 86400000;
  const double stamp = 46000.25 + 123 * kMillisecond;  // 06:00:00.123
  const QByteArray text = DateTimeToIsoText(stamp);
  EXPECT_TRUE(text.contains(".123")) << text.constData();
  const std::optional<double> back = IsoTextToDateTime(text);
  ASSERT_TRUE(back);
  EXPECT_NEAR(*back, stamp, kMillisecond / 10);
  // Texts of whole seconds, as older files hold them, still read.
  const std::optional<double> whole = IsoTextToDateTime("2025-12-09T06:00:00+01:00");
  ASSERT_TRUE(whole);
  // Looks at seconds and milliseconds alone, so the zone used for writing does not matter.
  EXPECT_TRUE(DateTimeToIsoText(*whole).contains(":00.000")) << DateTimeToIsoText(*whole).constData();
}

TEST(NumberLists, SplitAndConvertEachPart) {
  EXPECT_EQ(BoolArrayToString({true, false, true}, ";"), "1;0;1");
  EXPECT_EQ(ByteArrayToString({0, 255}, ", "), "0, 255");
  EXPECT_EQ(BoolArrayToString({}, ";"), "");
  EXPECT_EQ(ByteArrayToString({7}, ";"), "7");
  EXPECT_EQ(StringToBoolArray("TRUE;false;0;2", u';'), (QList<bool>{true, false, false, true}));
  // An empty text is an empty list, but an empty part between separators is an error.
  EXPECT_TRUE(StringToBoolArray("", u';').isEmpty());
  EXPECT_THROW(StringToBoolArray("1;;0", u';'), EConvertError);
  // The last argument is added to each part and the sum wraps at 256: $FF + 1 gives 0 and 2*3 + 1
  // gives 7.
  EXPECT_EQ(StringToByteArray("1;$FF;2*3", u';', 1), (QList<uint8_t>{2, 0, 7}));
  EXPECT_EQ(StringToByteArrays("1,2|3", u'|', 0), (QList<QList<uint8_t>>{{1, 2}, {3}}));
  EXPECT_THROW(StringToByteArray("1;1.5", u';', 0), EConvertError);
  EXPECT_EQ(StringToFloatArray("1.5;1k;pi", u';'), (QList<double>{1.5, 1000, M_PI}));
  EXPECT_THROW(StringToFloatArray("1;", u';'), EExpressionError);
  // Three fraction bits scale by 8: 0.5 becomes 4 and -0.375 becomes -3, while 0.0625 gives half a
  // step and ends as 0.
  EXPECT_EQ(StringToFixedPointArray("0.5;0.25;-0.375;0.0625", u';', 3), (QList<int64_t>{4, 2, -3, 0}));
  EXPECT_EQ(StringToFixedPointArrays("1,2;0.5", u';', 1), (QList<QList<int64_t>>{{2, 4}, {1}}));
}

}  // namespace
