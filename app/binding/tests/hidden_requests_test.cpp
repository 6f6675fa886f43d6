/*
 * Checks the typed functions built on the library's numbered object_io requests: the bytes they
 * send, how they unpack the answer, and what they return when refused. Some tests ask the real
 * library, with a demo scope or a handle it does not know. The others install TFakeRequests, a
 * table from request code to handler, where the size goes in as the buffer's capacity and comes
 * back as the answer's length. A refusal mostly ends in a neutral value, but reading a single
 * debug value throws.
 */
#include "binding/hidden_requests.h"

#include "binding/libkorvex_objects.h"
#include "binding/tests/libkorvex_fixture.h"

#include <cmath>
#include <cstring>

namespace {
using HiddenRequestsTest = LibKorvexTest;

// The library's own answer to a word request, 0 when it refuses.
uint32_t DirectWord(korvex_hw_handle device, uint32_t code) {
  // Asks the library without the functions under test, so the expected values come by a separate
  // path. The size goes in as 4, the room for one word.
  uint32_t value = 0, size = 4;
  return korvex_hw_object_io(device, code, nullptr, 0, &value, &size) ? value : 0;
}

TEST_F(HiddenRequestsTest, TheLibraryAnswersVersionWordsAndComponents) {
  const korvex_hw_handle device = OpenDemoScope(korvex_hw_devicelist_get_demo_device_info()[0].product_id);
  EXPECT_EQ(HiddenGetFirmwareVersion(device), DirectWord(device, 20));
  EXPECT_EQ(HiddenGetPCBVersion(device), DirectWord(device, 21));
  const uint32_t count = DirectWord(device, 0x40003);
  const QList<uint64_t> versions = HiddenGetComponentVersions(device);
  ASSERT_EQ(versions.size(), qsizetype(count));
  if (count > 0) {
    QList<uint64_t> expected(count);
    // The size is in bytes and each version takes 8, so three components need 24.
    uint32_t size = 8 * count;
    ASSERT_TRUE(korvex_hw_object_io(device, 0x40004, nullptr, 0, expected.data(), &size));
    EXPECT_EQ(versions, expected);
  }
  // An unlisted handle is refused: neutral values.
  EXPECT_EQ(HiddenGetFirmwareVersion(0xFFFFFF), 0u);
  EXPECT_TRUE(HiddenGetComponentVersions(0xFFFFFF).isEmpty());
  EXPECT_EQ(HiddenGetDebugValueCount(0xFFFFFF), 0u);
}

TEST_F(HiddenRequestsTest, DebugValuesSendTheirExactLayoutsAndRaiseWhenRefused) {
  QByteArray setInput;
  TFakeRequests fake({
      {14,
       [](auto, const void*, uint32_t, void* out, uint32_t* size) {
         // The name buffer holds 100 bytes. Filled without a terminator, it must give exactly 100
         // characters and no read beyond the end.
         EXPECT_EQ(*size, 100u);
         std::memset(out, 'A', 100);  // no zero byte at all
         return true;
       }},
      {16,
       [&](auto, const void* in, uint32_t inSize, void* out, uint32_t* size) {
         setInput = QByteArray(static_cast<const char*>(in), inSize);
         return TFakeRequests::Deliver(int64_t(-5), out, size);
       }},
      {15, [](auto, const void*, uint32_t, void*, uint32_t*) { return TFakeRequests::Refuse(); }},
  });
  EXPECT_EQ(HiddenGetDebugValueName(1, 0), QString(100, 'A'));
  EXPECT_EQ(HiddenSetDebugValue(1, 3, 0x0102030405060708), -5);
  // The input is packed: a 4-byte index, then the 8-byte value, both with the low byte first. A
  // plain struct of the two would usually be padded to 16 bytes, which this comparison would
  // catch.
  const char expected[12] = {3, 0, 0, 0, 8, 7, 6, 5, 4, 3, 2, 1};
  EXPECT_EQ(setInput, QByteArray(expected, 12));
  EXPECT_THROW(HiddenGetDebugValue(1, 0), ELibKorvexError);
}

// 0x20000000 versions of 8 bytes make 0x100000000 bytes, which wraps to 0 in a 32-bit size. The
// count therefore has to be turned down before the versions are requested, and valuesAsked shows
// that it was.
TEST_F(HiddenRequestsTest, AComponentCountBeyondOneRequestGivesAnEmptyList) {
  bool valuesAsked = false;
  TFakeRequests fake({
      {0x40003, [](auto, const void*, uint32_t, void* out,
                   uint32_t* size) { return TFakeRequests::Deliver(uint32_t(0x20000000), out, size); }},
      {0x40004, [&](auto, const void*, uint32_t, void*, uint32_t*) { return valuesAsked = true; }},
  });
  EXPECT_TRUE(HiddenGetComponentVersions(1).isEmpty());
  EXPECT_FALSE(valuesAsked);
}

TEST_F(HiddenRequestsTest, AccessPointListsCountWholeRecords) {
  uint32_t deliver = 0;
  TFakeRequests fake({
      // The count written back may claim more than the buffer holds.
      {0x90006,
       [&](auto, const void*, uint32_t, void* out, uint32_t* size) {
         // Room for 64 records of 84 bytes: 64 * 84 = 5376.
         EXPECT_EQ(*size, 5376u);
         // Writes no more than the buffer holds, while the size reported back is the full claim,
         // so the caller has to limit it itself.
         std::memset(out, 'n', std::min(deliver, *size));
         *size = deliver;
         return true;
       }},
      {0x90007,
       [&](auto, const void*, uint32_t, void* out, uint32_t* size) {
         std::memset(out, 'n', std::min(deliver, *size));
         *size = deliver;
         return true;
       }},
  });
  struct Case {
    uint32_t bytes;
    qsizetype count;
    bool single;
  };
  // Only whole records count: 168 bytes give 2, 100 give 1 with 16 left over, 83 give none, and
  // the largest claim is cut to the 64 that fit. The connected access point is stricter and
  // accepts exactly 84 bytes, so 168 and 100 fail there too.
  for (const Case& c : {Case{168, 2, false}, Case{100, 1, false}, Case{0, 0, false}, Case{84, 1, true},
                        Case{83, 0, false}, Case{0xFFFFFFFF, 64, false}}) {
    deliver = c.bytes;
    TLibKorvexSrvWiFiAccessPointArray list;
    EXPECT_TRUE(HiddenServerGetWiFiAccessPoints(1, list));
    EXPECT_EQ(list.size(), c.count) << c.bytes;
    TLibKorvexSrvWiFiAccessPoint point;
    EXPECT_EQ(HiddenServerGetWiFiConnectedAccessPoint(1, point), c.single) << c.bytes;
  }
}

TEST_F(HiddenRequestsTest, RefusedAccessPointListIsEmpty) {
  // Starts with three entries, so that the refusal has something to clear.
  TLibKorvexSrvWiFiAccessPointArray list(3);
  EXPECT_FALSE(HiddenServerGetWiFiAccessPoints(0xFFFFFF, list));
  EXPECT_TRUE(list.isEmpty());
  TLibKorvexSrvWiFiAccessPoint point;
  // A name may fill all 32 bytes with no zero after it; the text must then end at the field's end.
  std::memset(point.SSID, 'x', 32);
  EXPECT_EQ(AccessPointText(point.SSID), QString(32, 'x'));
}

// The input is two 64-bit pointers, name first and password second, 16 bytes in all. The texts are
// copied inside the handler because the pointers need only be valid during the request. An empty
// password goes out as a null pointer, not as a pointer to an empty text.
TEST_F(HiddenRequestsTest, WiFiConnectPassesTwoTextPointers) {
  QList<QByteArray> texts;
  TFakeRequests fake({{0x90005, [&](auto, const void* in, uint32_t inSize, void* out, uint32_t* size) {
                         EXPECT_EQ(inSize, 16u);
                         uint64_t pointers[2];
                         std::memcpy(pointers, in, 16);
                         for (const uint64_t p : pointers) {
                           const auto* text = reinterpret_cast<const char*>(uintptr_t(p));
                           texts << (text ? QByteArray(text) : QByteArray("<null>"));
                         }
                         return TFakeRequests::Deliver(uint8_t(1), out, size);
                       }}});
  EXPECT_EQ(HiddenServerWiFiConnect(1, "home", "secret"), 1);
  EXPECT_EQ(HiddenServerWiFiConnect(1, "open", ""), 1);
  EXPECT_EQ(texts, (QList<QByteArray>{"home", "secret", "open", "<null>"}));
}

TEST_F(HiddenRequestsTest, RefusedRequestsGiveNeutralValues) {
  const korvex_hw_handle gone = 0xFFFFFF;
  EXPECT_TRUE(std::isnan(HiddenGetRSSI(gone, 5)));
  EXPECT_FALSE(HiddenIsClockSynchronized(gone));
  EXPECT_FALSE(HiddenChannelHasEMI(gone, 0));
  EXPECT_FALSE(HiddenHasADCSpurCompensation(gone));
  EXPECT_EQ(HiddenGetADCOffsetBranchCount(gone), 0);
  // Starts as true, the opposite of a cleared flag, to show that a refusal leaves the caller's
  // variable untouched.
  bool forced = true;
  EXPECT_FALSE(HiddenGetForceFanOn(gone, forced));
  EXPECT_TRUE(forced);
  const korvex_hw_version v = HiddenServerGetLibKorvexVersion(gone);
  EXPECT_EQ(VersionRecordToNumber(v), 0u);
  EXPECT_EQ(HiddenServerGetLibKorvexVersionExtra(gone), QString());
  EXPECT_FALSE(HiddenServerHasWiFi(gone));
  EXPECT_EQ(HiddenServerWiFiConnect(gone, "a", "b"), 0);
}

TEST_F(HiddenRequestsTest, ServerAnswersAreUnpacked) {
  uint32_t extraSize = 4;
  TFakeRequests fake({
      {0x90001, [](auto, const void*, uint32_t, void* out,
                   uint32_t* size) { return TFakeRequests::Deliver(uint64_t(0x0002000300040005), out, size); }},
      {0x90002,
       [&](auto, const void*, uint32_t, void* out, uint32_t* size) {
         // Copies 9 bytes: the text, a zero and four bytes that must not appear in the result. The
         // size written back sets the length, so 4 gives "-rc1".
         std::memcpy(out, "-rc1\0junk", 9);
         *size = extraSize;
         return true;
       }},
      {0x1080001,
       [](auto, const void* in, uint32_t, void* out, uint32_t* size) {
         // The request's input begins with the serial. Serial 7 gets a value, and any other is
         // refused, which has to come out as NaN.
         uint32_t serial;
         std::memcpy(&serial, in, 4);
         if (serial != 7) return TFakeRequests::Refuse();
         return TFakeRequests::Deliver(-42.5, out, size);
       }},
  });
  // The four 16-bit parts 2, 3, 4 and 5 must survive the way into the record and back. This answer
  // carries no text, so extra stays empty; the text has a request of its own.
  EXPECT_EQ(VersionRecordToNumber(HiddenServerGetLibKorvexVersion(1)), 0x0002000300040005u);
  EXPECT_STREQ(HiddenServerGetLibKorvexVersion(1).extra, "");
  EXPECT_EQ(HiddenServerGetLibKorvexVersionExtra(1), "-rc1");
  extraSize = 1000;  // more than the buffer: the text stops at its end
  // The length is cut from 1000 to the buffer's 100. The zero byte after "-rc1" does not end the
  // text here, as the size alone decides.
  EXPECT_EQ(HiddenServerGetLibKorvexVersionExtra(1).size(), 100);
  EXPECT_EQ(HiddenGetRSSI(1, 7), -42.5);
  EXPECT_TRUE(std::isnan(HiddenGetRSSI(1, 8)));
}
}  // namespace
