/*
 * Checks the wrappers that start and stop the library and turn its buffers, packed dates and
 * version records into Qt values. The start test needs a library that nobody else is using,
 * whereas the tests on RoutinesTest leave that to their fixture. Text and list wrappers are tested
 * by replacing their entry in the LibKorvex() table, either with a made-up answer or with a
 * counter in front of the real function.
 */
#include "binding/libkorvex_routines.h"

#include "binding/tests/libkorvex_fixture.h"
#include "core/objects/exception.h"

#include <cstring>
#include <string>

namespace {
using RoutinesTest = LibKorvexTest;

TEST(LibKorvexInit, InitialisesOnceAndFinalisesWithTheLastUse) {
  // The test only means something if no other use of the library is alive at this point.
  ASSERT_FALSE(korvex_hw_is_initialized());
  {
    TLibKorvexHwUse outer;
    EXPECT_TRUE(korvex_hw_is_initialized());
    { TLibKorvexHwUse inner; }
    // Uses are counted: the inner one raised the count to two and back to one, so the library must
    // stay up until the outer one ends.
    EXPECT_TRUE(korvex_hw_is_initialized());
  }
  EXPECT_FALSE(korvex_hw_is_initialized());
  FinalizeLibKorvexHw();  // an unmatched stop does nothing
  EXPECT_FALSE(korvex_hw_is_initialized());
}

TEST_F(RoutinesTest, ReadsTheNameOfADemoDevice) {
  const korvex_hw_handle device = OpenDemoScope(korvex_hw_devicelist_get_demo_device_info()[0].product_id);
  // Called without a buffer, the library returns the length without the terminator. One byte is
  // added for it here and removed again after the name is read.
  std::string expected(korvex_hw_device_get_name(device, nullptr, 0) + 1, '\0');
  korvex_hw_device_get_name(device, expected.data(), uint32_t(expected.size()));
  expected.pop_back();
  EXPECT_FALSE(expected.empty());
  EXPECT_EQ(KorvexHwDeviceGetName(device), QString::fromUtf8(expected));
  EXPECT_EQ(KorvexHwDeviceGetName(0), QString());
}

// Library answers stand in for texts the demo devices do not have.
const char* gText = "";
uint32_t gTextCalls = 0;
// Follows the library's convention of returning the full length even if the copy is cut. A text of
// 5 characters and a length of 4 give 3 characters, a terminator and the answer 5.
uint32_t FakeName(korvex_hw_handle, char* buffer, uint32_t length) {
  ++gTextCalls;
  const uint32_t size = uint32_t(std::strlen(gText));
  if (buffer && length > 0) {
    const uint32_t n = std::min(size, length - 1);
    std::memcpy(buffer, gText, n);
    buffer[n] = '\0';
  }
  return size;
}

TEST(LibKorvexTexts, DecodesUtf8AndToleratesBadText) {
  TLibKorvexApiOverride o(LibKorvex().device_get_name, &FakeName);
  struct Case {
    const char* text;
    QString expected;
  };
  // The second text has 9 bytes but 6 characters, so a mix-up of the two lengths would be noticed.
  // Bytes that are not valid UTF-8 must not raise and come out as QString::fromUtf8 decodes them.
  const Case cases[] = {
      {"", QString()},
      {"Sc\xC3\xB6p \xE2\x82\xAC", QStringLiteral(u"Sc\u00F6p \u20AC")},
      {"bad \xFF\xFE", QString::fromUtf8("bad \xFF\xFE")},
  };
  for (const Case& c : cases) {
    gText = c.text;
    EXPECT_EQ(KorvexHwDeviceGetName(1), c.expected) << c.text;
  }
}

uint32_t gContainedCalls = 0;
uint32_t CountContained(korvex_hw_handle h, uint32_t* buffer, uint32_t length) {
  ++gContainedCalls;
  // Uses the library function itself, since the table entry points to this counter during the
  // test.
  return korvex_hw_devicelistitem_get_contained_serial_numbers(h, buffer, length);
}

TEST_F(RoutinesTest, AnItemWithoutContainedInstrumentsIsAskedOnce) {
  TLibKorvexApiOverride o(LibKorvex().devicelistitem_get_contained_serial_numbers, &CountContained);
  const uint32_t serial = CreateDemo(korvex_hw_devicelist_get_demo_device_info()[0].product_id);
  const korvex_hw_handle item = korvex_hw_devicelist_get_item_by_serial_number(serial);
  EXPECT_TRUE(KorvexHwDeviceListItemGetContainedSerialNumbers(item).isEmpty());
  // The first call asks for the count. With a count of 0 there is no list to fetch, so a second
  // call would be wasted.
  EXPECT_EQ(gContainedCalls, 1u);
  korvex_hw_object_close(item);
}

TEST_F(RoutinesTest, ReadsTheConfigurationRecord) { EXPECT_EQ(KorvexHwGetConfig().size(), KORVEX_HW_CONFIG_SIZE); }

// The year takes the low 16 bits, then 8 bits each for month and day: 15 March 2024 is 0x0F0307E8.
uint32_t Packed(uint32_t year, uint32_t month, uint32_t day) { return year | month << 16 | day << 24; }

TEST(LibKorvexDates, PackedDatesAreMidnightOfTheirDay) {
  EXPECT_EQ(KorvexHwDateToDateTime(Packed(2024, 3, 15)), QDateTime(QDate(2024, 3, 15), QTime(0, 0)));
  // A zero in any part means that no date is set, which gives a null value and no error.
  for (const uint32_t packed : {Packed(2024, 3, 0), Packed(2024, 0, 15), Packed(0, 3, 15), 0u})
    EXPECT_TRUE(KorvexHwDateToDateTime(packed).isNull()) << packed;
  // Parts that are all set but form no real date raise instead: there is no month 13, and 2023 has
  // no 29 February.
  EXPECT_THROW(KorvexHwDateToDateTime(Packed(2024, 13, 1)), EConvertError);
  EXPECT_THROW(KorvexHwDateToDateTime(Packed(2023, 2, 29)), EConvertError);
}

TEST(LibKorvexVersion, IsSetByNumberOrExtraText) {
  EXPECT_FALSE(KorvexHwVersionIsSet({0, 0, 0, 0, ""}));
  // The extra text may be a null pointer, which counts the same as an empty one.
  EXPECT_FALSE(KorvexHwVersionIsSet({0, 0, 0, 0, nullptr}));
  EXPECT_TRUE(KorvexHwVersionIsSet({0, 0, 0, 0, "beta"}));
  EXPECT_TRUE(KorvexHwVersionIsSet({0, 0, 0, 1, ""}));
}
}  // namespace
