/*
 * Replaces entries of the library's function table with fakes and checks that GetCombinedMembers,
 * once the lookup is registered, turns a combined device list entry into its members. The fakes
 * find an entry by serial number, list the serials it contains and give names and channel counts
 * for each. Opening and closing share one counter, which must be back at zero at the end.
 */
#include "binding/combined_members_lookup.h"

#include "binding/libkorvex_api.h"
#include "signals/combined_members.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// A device list with one combined entry (serial 900) of members 11 and 12, and one single (800).
constexpr korvex_hw_handle kCombined = 77, kSingle = 78;
int gOpenItems = 0;

korvex_hw_handle ItemBySerial(uint32_t serial) {
  if (serial != 900 && serial != 800) return 0;
  ++gOpenItems;
  return serial == 900 ? kCombined : kSingle;
}

void Close(korvex_hw_handle) { --gOpenItems; }

// Returns the full count even without a buffer, so a caller can ask for the size first and fetch
// the serials in a second call.
uint32_t Contained(korvex_hw_handle item, uint32_t* buffer, uint32_t length) {
  const uint32_t members[] = {11, 12};
  if (item != kCombined) return 0;
  for (uint32_t i = 0; buffer && i < std::min<uint32_t>(length, 2); ++i) buffer[i] = members[i];
  return 2;
}

// Returns the whole length without the terminator, even when the text is cut: "S11" with a length
// of 3 writes "S1" and returns 3.
uint32_t Text(const std::string& text, char* buffer, uint32_t length) {
  if (buffer && length > 0) {
    const uint32_t n = std::min<uint32_t>(uint32_t(text.size()), length - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
  }
  return uint32_t(text.size());
}

uint32_t Name(korvex_hw_handle, uint32_t serial, char* buffer, uint32_t length) {
  return Text("Scope " + std::to_string(serial), buffer, length);
}
uint32_t NameShort(korvex_hw_handle, uint32_t serial, char* buffer, uint32_t length) {
  return Text("S" + std::to_string(serial), buffer, length);
}
uint16_t Channels(korvex_hw_handle, uint32_t serial) { return serial == 11 ? 2 : 4; }

TEST(CombinedMembersLookup, AsksTheDeviceListAndClosesTheEntry) {
  TLibKorvexApiOverride a(LibKorvex().devicelist_get_item_by_serial_number, &ItemBySerial);
  TLibKorvexApiOverride b(LibKorvex().object_close, &Close);
  TLibKorvexApiOverride c(LibKorvex().devicelistitem_get_contained_serial_numbers, &Contained);
  TLibKorvexApiOverride d(LibKorvex().devicelistitemcombined_get_name, &Name);
  TLibKorvexApiOverride e(LibKorvex().devicelistitemcombined_get_name_short, &NameShort);
  TLibKorvexApiOverride f(LibKorvex().devicelistitemcombined_get_oscilloscope_channel_count, &Channels);
  RegisterCombinedMembersLookup();
  const QList<TCombinedMember> members = GetCombinedMembers(900);
  ASSERT_EQ(members.size(), 2);
  EXPECT_EQ(members[0].SerialNumber, 11u);
  EXPECT_EQ(members[0].Name, "Scope 11");
  EXPECT_EQ(members[1].NameShort, "S12");
  EXPECT_EQ(members[0].OscilloscopeChannelCount, 2u);
  EXPECT_EQ(members[1].OscilloscopeChannelCount, 4u);
  EXPECT_TRUE(GetCombinedMembers(800).isEmpty());
  // No entry is opened for serial 5, so closing the zero handle would push the counter below zero.
  EXPECT_TRUE(GetCombinedMembers(5).isEmpty());
  EXPECT_EQ(gOpenItems, 0);
  // The registered lookup outlives this test unless it is cleared.
  SetCombinedMembersLookup({});
}

}  // namespace
