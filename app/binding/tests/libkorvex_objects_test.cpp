/*
 * Checks the helpers that turn library values into texts, types, exceptions and handles, and the
 * opening of a device by its serial number. Tests that need a chosen library answer put their own
 * functions into the LibKorvex() table. Those functions are plain pointers, so they share their
 * state with the test through globals that have to be set before the call. Tests based on
 * ObjectsTest work with the real library and its demo devices, while the ini tests use the
 * application environment fixture instead.
 */
#include "binding/libkorvex_objects.h"

#include "binding/tests/libkorvex_fixture.h"
#include "core/objects/interfaced_object.h"
#include "core/resources/app_ini.h"
#include "core/resources/tests/app_environment.h"
#include "signals/signal_interfaces.h"

namespace {
using ObjectsTest = LibKorvexTest;

TEST(LibKorvexTexts, VersionWordsAndBcdVersions) {
  EXPECT_EQ(VersionWordToBuildStr(0), "-");
  // The upper 16 bits are the version and the lower 16 the build. A build of 0 is left out, and
  // only a word that is 0 as a whole becomes a dash.
  EXPECT_EQ(VersionWordToBuildStr(3u << 16 | 7), "v3 (build 7)");
  EXPECT_EQ(VersionWordToBuildStr(3u << 16), "v3");
  EXPECT_EQ(VersionWordToBuildStr(7), "v0 (build 7)");
  EXPECT_EQ(VersionWordsToStr(0), "-");
  EXPECT_EQ(VersionWordsToStr(1u << 16 | 2), "1.2");
  EXPECT_EQ(VersionWordsToStr(65535u << 16 | 65535), "65535.65535");
  struct Case {
    uint16_t word;
    const char* text;
  };
  // The high byte is the major number and the two low hex digits are the minor and the patch
  // number, so 0x0321 reads 3.2.1. A patch of 0 is dropped, but a minor of 0 stays. 0x1000 gives
  // an empty text just as 0 does.
  for (const Case& c : {Case{0x0200, "2.0"}, Case{0x0321, "3.2.1"}, Case{0x0100, "1.0"}, Case{0x1000, ""},
                        Case{0x0000, ""}, Case{0x0001, "0.0.1"}})
    EXPECT_EQ(BcdVersionToStr(c.word), c.text) << c.word;
  EXPECT_EQ(BytesToHexStr(QByteArray()), "");
  // The length is given explicitly because the first byte is 0 and would otherwise end the string
  // at once.
  EXPECT_EQ(BytesToHexStr(QByteArray("\x00\xAB\x0f", 3)), "00AB0F");
  EXPECT_EQ(DeviceTypeToStr(1), "Oscilloscope");
  EXPECT_EQ(DeviceTypeToStr(2), "Generator");
  EXPECT_EQ(DeviceTypeToStr(3), "?");
}

TEST(LibKorvexTexts, RawDataTypesToElementTypes) {
  struct Case {
    uint32_t raw;
    TKXVarType type;
  };
  // Each raw type is a single bit. Combined bits such as 3, and bits above 512, have no element
  // type.
  const Case cases[] = {{1, vtInt8},         {2, vtInt16},
                        {4, vtInt32},        {8, vtInt64},
                        {16, vtUInt8},       {32, vtUInt16},
                        {64, vtUInt32},      {128, vtUInt64},
                        {256, vtFloat32},    {512, vtFloat64},
                        {0, vtUndefined},    {3, vtUndefined},
                        {1024, vtUndefined}, {0x80000000u, vtUndefined}};
  for (const Case& c : cases) EXPECT_EQ(RawDataTypeToVarType(c.raw), c.type) << c.raw;
}

TEST(LibKorvexTexts, VersionRecordsPackFieldByField) {
  const korvex_hw_version version{1, 5, 6, 3, "x"};
  // Each of the four fields takes 16 bits with the major number on top, so comparing the numbers
  // compares the versions. The extra text does not enter the number.
  EXPECT_EQ(VersionRecordToNumber(version), 0x0001000500060003ull);
  EXPECT_LT(VersionRecordToNumber({1, 5, 6, 3, ""}), VersionRecordToNumber({1, 6, 0, 0, ""}));
  EXPECT_EQ(GetLibKorvexVersionStr(), "1.5.6.3" + QString::fromUtf8(korvex_hw_get_version()->extra));
}

korvex_hw_status gStatus = 0;
const char* gStatusText = "";
korvex_hw_status FakeStatus() { return gStatus; }
const char* FakeStatusText() { return gStatusText; }

// Positive statuses are warnings or information and must pass silently. Negative ones raise an
// exception carrying both the library's text and the code.
TEST(LibKorvexStatus, OnlyNegativeStatusesRaise) {
  TLibKorvexApiOverride s(LibKorvex().get_last_status, &FakeStatus);
  TLibKorvexApiOverride t(LibKorvex().get_last_status_str, &FakeStatusText);
  for (const korvex_hw_status status : {0, 1, 2, 0x10000}) {
    gStatus = status;
    EXPECT_NO_THROW(CheckLibKorvexLastStatus()) << status;
  }
  struct Case {
    korvex_hw_status status;
    const char* text;
  };
  for (const Case& c : {Case{-1, "UNSUCCESSFUL"}, Case{-10003, "INITIALIZATION FAILED"}}) {
    gStatus = c.status;
    gStatusText = c.text;
    try {
      CheckLibKorvexLastStatus();
      ADD_FAILURE() << c.status;
    } catch (const ELibKorvexError& e) {
      EXPECT_EQ(e.Message(), c.text);
      EXPECT_EQ(e.ErrorCode(), c.status);
    }
  }
  // Taken as a signed 16-bit value, 0xFFFF is -1 and thus an error, while 0x7FFF is the largest
  // positive value.
  EXPECT_TRUE(IsLibKorvexError(0xFFFF));
  EXPECT_FALSE(IsLibKorvexError(0x7FFF));
}

TEST_F(ObjectsTest, TheRealLibraryStatusRaisesWithItsText) {
  // Closing a handle that does not exist is a simple way to make the real library record an error.
  korvex_hw_object_close(0xFFFFFF);
  // Fetched before the check, while the status of the failed close is still the last one.
  const QString expected = QString::fromUtf8(korvex_hw_get_last_status_str());
  try {
    CheckLibKorvexLastStatus();
    ADD_FAILURE();
  } catch (const ELibKorvexError& e) {
    EXPECT_EQ(e.ErrorCode(), KORVEX_HW_STATUS_INVALID_HANDLE);
    EXPECT_FALSE(expected.isEmpty());
    EXPECT_EQ(e.Message(), expected);
  }
}

// The smallest object that offers the library interface, with a fixed handle of 42 for the lookup
// to find.
class TLibObject : public TOwnInterfacedObject, public virtual ILibKorvexObject {
 public:
  TLibObject() : TOwnInterfacedObject(nullptr) {}
  uint32_t Handle() override { return 42; }

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    // Answers for its own interface and passes every other request to the base class, which keeps
    // the inherited interfaces reachable.
    if (iid == ILibKorvexObject::IID) return Provide<ILibKorvexObject>(this, obj);
    return TOwnInterfacedObject::GetOwnInterface(iid, obj);
  }
};

TEST(LibKorvexHandles, TypeTestGivesTheHandle) {
  const ComPtr<TLibObject> object = NewObject<TLibObject>();
  uint32_t handle = 7;
  EXPECT_TRUE(TryGetLibKorvexHandle(object.get(), handle));
  EXPECT_EQ(handle, 42u);
  const ComPtr<TOwnInterfacedObject> plain = NewObject<TOwnInterfacedObject>(nullptr);
  // The 7 is a marker: a failed lookup, including one on a null object, has to leave the caller's
  // variable untouched.
  handle = 7;
  EXPECT_FALSE(TryGetLibKorvexHandle(plain.get(), handle));
  EXPECT_FALSE(TryGetLibKorvexHandle(nullptr, handle));
  EXPECT_EQ(handle, 7u);
}

int gOpenItems = 0;
korvex_hw_handle CountingItemBySerial(uint32_t serial) {
  // Calls the library function directly. Going through the table would lead back into this
  // function and never end.
  const korvex_hw_handle item = korvex_hw_devicelist_get_item_by_serial_number(serial);
  // A handle of 0 means that no item was found, so there is nothing to close later and nothing to
  // count.
  if (item) ++gOpenItems;
  return item;
}
void CountingClose(korvex_hw_handle handle) {
  --gOpenItems;
  korvex_hw_object_close(handle);
}

TEST_F(ObjectsTest, OpensByTheSerialNumberAndLeavesNoItemOpen) {
  TLibKorvexApiOverride g(LibKorvex().devicelist_get_item_by_serial_number, &CountingItemBySerial);
  TLibKorvexApiOverride c(LibKorvex().object_close, &CountingClose);
  const uint32_t serial = CreateDemo(korvex_hw_devicelist_get_demo_device_info()[0].product_id);
  const uint32_t device = OpenLibKorvexDevice(serial, KORVEX_HW_DEVICETYPE_OSCILLOSCOPE);
  EXPECT_NE(device, 0u);
  EXPECT_EQ(korvex_hw_device_get_serial_number(device), serial);
  EXPECT_EQ(gOpenItems, 0);
  // Closed through the library function and not through the table, so the counter stays at 0 for
  // the check at the end.
  korvex_hw_object_close(device);

  try {
    // No device has this serial number. The failure has to arrive as the general Exception with
    // its own text, so the handler for the more specific ELibKorvexError comes first and reports a
    // failure.
    OpenLibKorvexDevice(4000000, KORVEX_HW_DEVICETYPE_OSCILLOSCOPE);
    ADD_FAILURE();
  } catch (const ELibKorvexError&) {
    ADD_FAILURE() << "the plain exception is expected";
  } catch (const Exception& e) {
    EXPECT_TRUE(e.Message().startsWith("Could not open Oscilloscope 0 from LibKorvex. (LastStatus: ")) << e.what();
    // The status text depends on the library, so the test only asks that there is one.
    EXPECT_FALSE(e.Message().endsWith("(LastStatus: )")) << e.what();
  }
  // The failed attempt must not leave an item open either.
  EXPECT_EQ(gOpenItems, 0);
}

using LibKorvexSettings = AppEnvironmentTest;

TEST_F(LibKorvexSettings, ReadsTheSwitchesOfTheLibKorvexSection) {
  // Nothing has been written yet, so each call returns the default it was given.
  EXPECT_TRUE(ReadLibKorvexSetting(kLibKorvexAsynchronousDataDownload, true));
  EXPECT_FALSE(ReadLibKorvexSetting(kLibKorvexHwDebugForm, false));
  {
    // The access object lives only in this block, so the values are written and the ini is
    // released before they are read back.
    TAppIniAccess ini;
    ini->WriteString("LibKorvex", kLibKorvexHwDebugForm, "1");
    ini->WriteString("LibKorvex", kLibKorvexAsynchronousDataDownload, "no number");
    ini->WriteString("LibKorvex", kLibKorvexForceFanOn, "0");
    ini->UpdateFile();
  }
  EXPECT_TRUE(ReadLibKorvexSetting(kLibKorvexHwDebugForm, false));
  // Text that is not a number counts as missing, and the default of true applies.
  EXPECT_TRUE(ReadLibKorvexSetting(kLibKorvexAsynchronousDataDownload, true));
  // A stored 0 wins over the default of true.
  EXPECT_FALSE(ReadLibKorvexSetting(kLibKorvexForceFanOn, true));
}
}  // namespace
