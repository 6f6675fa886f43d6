// SPDX-License-Identifier: GPL-3.0-or-later
// Simulated QV6-family instruments listed and opened through the library's
// public header.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "drivers/tests/eventually.h"
#include "drivers/tests/qv6_driver_fixture.h"
#include "libkorvex-hw.h"

namespace korvex::hw::usb_testing {
namespace {

// Plugs simulated boards, lets the library list them and checks what the public functions report
// about the list items and the opened scope. A board's EEPROM image is prepared before the board
// is plugged, and the list is polled until enough items have appeared. One test follows a working
// instrument from its item to its capabilities; the other plugs four boards that cannot be brought
// up and collects their statuses. Handles are closed by whoever obtained them, and the library is
// shut down after each test.
class Qv6PublicTest : public Qv6BoardTest {
 protected:
  // Calls to fini are repeated until the library reports itself uninitialized, so no
  // initialization carries over into the next test. This comes before the base fixture's own
  // clean-up.
  void TearDown() override {
    while (korvex_hw_is_initialized()) korvex_hw_fini();
    Qv6BoardTest::TearDown();
  }

  // Boards must be plugged before this call. A failed ASSERT in here ends only this helper, not
  // the test that called it, so callers still check the handles they get.
  void start(uint32_t expected) {
    korvex_hw_init();
    ASSERT_TRUE(korvex_hw_is_initialized());
    korvex_hw_devicelist_update();
    // The items may appear after the update call has returned, so the count is polled. More items
    // than expected are accepted.
    ASSERT_TRUE(eventually([&] { return korvex_hw_devicelist_get_count() >= expected; }));
  }

  // Hands over an open handle that the caller must close, or 0 when no item matches. The items
  // passed over are closed on the way.
  korvex_hw_handle itemWithSerial(uint32_t serial) {
    for (uint32_t i = 0; i < korvex_hw_devicelist_get_count(); ++i) {
      const korvex_hw_handle item = korvex_hw_devicelist_get_item_by_index(i);
      if (korvex_hw_devicelistitem_get_serial_number(item) == serial) return item;
      korvex_hw_object_close(item);
    }
    return 0;
  }
};

TEST_F(Qv6PublicTest, AQv6DiffIsListedAndOpenedWithItsCapabilities) {
  std::unique_ptr<IffChunk> tree = qv6InfoTree();
  setChunk(*tree, "PCBV", bytesOf<uint32_t>({0x00010002}));
  IffChunk& last = channelOf(*tree, 3);
  last.removeChunk(qv6Id("EOHM"));
  setChunk(last, "EOH2", ohmRecordBytes());  // without "ECHO": no resistance on channel 4
  prepareBoard(qv6Eeprom(*tree), "3-1");
  plugBoard(kUsbQv6D, "3-1");
  start(1);

  const korvex_hw_handle item = itemWithSerial(kQv6Serial);
  ASSERT_NE(item, 0u);
  char name[64] = {};
  korvex_hw_devicelistitem_get_name(item, name, sizeof name);
  EXPECT_STREQ(name, "Tavrin QV6 DIFF");
  // The date is packed with the day in the top byte, the month in the next and the year in the low
  // 16 bits.
  EXPECT_EQ(korvex_hw_devicelistitem_get_calibration_date(item), 17u << 24 | 12u << 16 | 2025u);
  const korvex_hw_handle scope = korvex_hw_devicelistitem_open_oscilloscope(item);
  ASSERT_NE(scope, 0u) << korvex_hw_get_last_status();
  EXPECT_EQ(korvex_hw_device_get_serial_number(scope), kQv6Serial);

  // Code 0x40003 tells how many versions there are and 0x40004 fills an array of that many 64-bit
  // values, here 5 * 8 = 40 bytes.
  uint32_t count = 0;
  uint32_t size = sizeof count;
  ASSERT_TRUE(korvex_hw_object_io(scope, 0x40003, nullptr, 0, &count, &size));
  EXPECT_EQ(count, 5u);
  uint64_t versions[5] = {};
  size = sizeof versions;
  ASSERT_TRUE(korvex_hw_object_io(scope, 0x40004, nullptr, 0, versions, &size));
  EXPECT_EQ(versions[0], Version(2, 0, 2, 0).toUInt64());
  EXPECT_EQ(versions[4], Version(1, 0, 1, 0).toUInt64());
  // One byte short of the 4-byte count, so the call is refused.
  size = 3;
  EXPECT_FALSE(korvex_hw_object_io(scope, 0x40003, nullptr, 0, &count, &size));
  EXPECT_FALSE(korvex_hw_object_io(scope, 0x40004, nullptr, 0, nullptr, nullptr));

  uint8_t resolutions[8] = {};
  ASSERT_EQ(korvex_hw_oscilloscope_get_resolutions(scope, resolutions, 8), 4u);
  EXPECT_EQ(std::vector<uint8_t>(resolutions, resolutions + 4), (std::vector<uint8_t>{8, 12, 14, 16}));
  // Set before the maximum rate is asked for, because the limit checked next is the one at 12
  // bits.
  korvex_hw_oscilloscope_set_resolution(scope, 12);
  EXPECT_LE(korvex_hw_oscilloscope_get_sample_rate_max(scope), 4e8);
  // Channel 1 keeps its resistance coupling, which shows that the changed records of channel 4
  // affect that channel alone.
  EXPECT_EQ(korvex_hw_oscilloscope_channel_get_couplings(scope, 0) & KORVEX_HW_COUPLING_OHM,
            uint64_t{KORVEX_HW_COUPLING_OHM});
  EXPECT_EQ(korvex_hw_oscilloscope_channel_get_couplings(scope, 3) & KORVEX_HW_COUPLING_OHM, 0u);
  double bandwidths[4] = {};
  ASSERT_EQ(korvex_hw_oscilloscope_channel_get_bandwidths(scope, 1, bandwidths, 4), 4u);
  EXPECT_EQ(std::vector<double>(bandwidths, bandwidths + 4), (std::vector<double>{2e7F + 1, 5e7, 1e8, 2e8}));
  korvex_hw_object_close(scope);
  korvex_hw_object_close(item);
}

TEST_F(Qv6PublicTest, AFailedBringUpIsListedAndOpeningItReportsWhy) {
  struct Board {
    const char* path;
    uint32_t serial;
    // Runs after the EEPROM image has been made, so a change to the tree would come too late here.
    // It is meant for faults set on the simulated controller.
    std::function<void(Qv6PublicTest&, IffChunk&)> damage;
    int32_t status;
  };
  // The last two boards have an empty damage function: their faults lie in the info block and are
  // put in by the loop below, chosen by the expected status.
  const Board boards[] = {
      {"3-2", 1002,
       [](Qv6PublicTest&, IffChunk&) {
         korvex_usb_sim_controller_fail("3-2", KORVEX_USB_SIM_FX3_FAIL_RECORD(0x66), 1, 1);
       },
       -10002},
      {"3-3", 1003,
       [](Qv6PublicTest& t, IffChunk&) {
         t.setVersion(2, versionWord(2, 0, 0, 0), "3-3");
         korvex_usb_sim_controller_busybee("3-3", 2, 0x30, versionWord(1, 9, 9, 9));
       },
       -10007},
      {"3-4", 1004, [](Qv6PublicTest&, IffChunk&) {}, -10003},
      {"3-5", 1005, [](Qv6PublicTest&, IffChunk&) {}, KORVEX_HW_STATUS_UNSUCCESSFUL},
  };
  // The order matters: the tree is changed, the image made from it, the controller fault set, and
  // only then is the board plugged.
  for (const Board& board : boards) {
    std::unique_ptr<IffChunk> tree = qv6InfoTree();
    setChunk(*tree, "ESN ", bytesOf<uint32_t>({board.serial}));
    if (board.status == -10003) setChunk(*tree, "PCBV", bytesOf<uint32_t>({1}));
    if (board.status == KORVEX_HW_STATUS_UNSUCCESSFUL) setChunk(scopeOf(*tree), "AMFM", std::vector<uint8_t>(47));
    prepareBoard(qv6Eeprom(*tree), board.path);
    board.damage(*this, *tree);
    plugBoard(kUsbQv6D, board.path);
  }
  korvex_hw_init();
  korvex_hw_devicelist_update();
  ASSERT_TRUE(eventually([] { return korvex_hw_devicelist_get_count() >= 4; }));
  // A failed item has no serial number to tell it by, and tells why whenever
  // it is asked: the statuses are compared as a set.
  std::vector<int32_t> statuses;
  for (uint32_t i = 0; i < korvex_hw_devicelist_get_count(); ++i) {
    const korvex_hw_handle item = korvex_hw_devicelist_get_item_by_index(i);
    EXPECT_EQ(korvex_hw_devicelistitem_get_serial_number(item), 0u);
    // Read before the open call below, which may set a status of its own.
    statuses.push_back(korvex_hw_get_last_status());
    EXPECT_EQ(korvex_hw_devicelistitem_open_oscilloscope(item), 0u);  // nothing half-built is offered
    korvex_hw_object_close(item);
  }
  std::vector<int32_t> expected;
  for (const Board& board : boards) expected.push_back(board.status);
  // Both lists are sorted because the items may be listed in another order than the boards were
  // plugged.
  std::sort(statuses.begin(), statuses.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(statuses, expected);
}

}  // namespace
}  // namespace korvex::hw::usb_testing
