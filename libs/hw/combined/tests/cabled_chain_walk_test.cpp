// Simulated QV6 and QV5 instruments cabled into a chain, found through the
// library's public header and gone again when their cable is pulled.
#include <gtest/gtest.h>

#include <vector>

#include "drivers/tests/eventually.h"
#include "drivers/tests/qv5_generator_fixture.h"
#include "drivers/tests/qv6_board_fixture.h"
#include "drivers/tests/qv6_info_tree.h"
#include "libkorvex-hw.h"
#include "usb/image_lookup.h"
#include "usb/info_block.h"

namespace korvex::hw::usb_testing {
namespace {

class CabledChainWalk : public Qv6BoardTest {
 protected:
  void SetUp() override {
    Qv6BoardTest::SetUp();
    qv5Fpga = packImage(std::vector<uint8_t>(64, 0x5A));
    installImage(kImageQV5Fpga, qv5Fpga.descriptor());
  }
  void TearDown() override {
    while (korvex_hw_is_initialized()) korvex_hw_fini();
    removeImage(kImageQV5Fpga);
    Qv6BoardTest::TearDown();
  }
  void plugQv5(const char* path, uint32_t serial) {
    Qv5TreeParts parts;
    parts.identity = qv5Identity(serial);
    parts.root.push_back(riffList("EGEN", qv5GeneratorChunks()));
    ASSERT_EQ(korvex_usb_sim_controller_attach(path, KORVEX_USB_SIM_CONTROLLER_FX2, 2, 2, 39, 0), 0);
    const std::vector<uint8_t> eeprom = storedInfoBlock(qv5Tree(parts));
    korvex_usb_sim_controller_write(path, KORVEX_USB_SIM_SPACE_EEPROM, kInfoBlockAddress, eeprom.data(), eeprom.size());
    korvex_usb_sim_controller_qv5_board(path);
    const korvex_usb_sim_device device = simInstrument(path, kUsbQv5);
    ASSERT_EQ(korvex_usb_sim_plug(&device), 0);
  }
  static uint16_t channelsOf(uint32_t serial) {
    const korvex_hw_handle item = korvex_hw_devicelist_get_item_by_serial_number(serial);
    const korvex_hw_handle scope = korvex_hw_devicelistitem_open_oscilloscope(item);
    const uint16_t channels = korvex_hw_oscilloscope_get_channel_count(scope);
    korvex_hw_object_close(scope);
    korvex_hw_object_close(item);
    return channels;
  }
  void plug(const char* path, uint32_t serial) {
    std::unique_ptr<IffChunk> tree = qv6InfoTree();
    setChunk(*tree, "ESN ", bytesOf<uint32_t>({serial}));
    prepareBoard(qv6Eeprom(*tree), path);
    plugBoard(kUsbQv6D, path);
  }
  PackedImage qv5Fpga;

  static bool canOpen(uint32_t serial) {
    const korvex_hw_handle item = korvex_hw_devicelist_get_item_by_serial_number(serial);
    const bool free = korvex_hw_devicelistitem_can_open(item, KORVEX_HW_DEVICETYPE_OSCILLOSCOPE);
    korvex_hw_object_close(item);
    return free;
  }
};

TEST_F(CabledChainWalk, ThreeCabledInstrumentsBecomeOneEntryUntilTheCableIsPulled) {
  plug("3-1", 30000);
  plug("3-2", 10000);
  plug("3-3", 20000);
  ASSERT_EQ(korvex_usb_sim_controller_cable("3-1", 1, "3-2", 0), 0);
  ASSERT_EQ(korvex_usb_sim_controller_cable("3-2", 1, "3-3", 0), 0);
  korvex_hw_init();
  korvex_hw_devicelist_update();
  ASSERT_TRUE(eventually([] { return korvex_hw_devicelist_get_count() == 4; }));
  korvex_hw_devicelist_update();
  EXPECT_EQ(korvex_hw_devicelist_get_count(), 4u) << "one entry for the chain, however often it is looked for";

  static constexpr uint32_t combinedSerial = 10'010'000;
  const korvex_hw_handle entry = korvex_hw_devicelist_get_item_by_serial_number(combinedSerial);
  ASSERT_NE(entry, 0u);
  uint32_t serials[3] = {};
  EXPECT_EQ(korvex_hw_devicelistitem_get_contained_serial_numbers(entry, serials, 3), 3u);
  EXPECT_EQ(std::vector<uint32_t>(serials, serials + 3), (std::vector<uint32_t>{20000, 10000, 30000}))
      << "from the end with the smaller serial number";
  for (const uint32_t member : {10000u, 20000u, 30000u}) EXPECT_FALSE(canOpen(member));
  const korvex_hw_handle scope = korvex_hw_devicelistitem_open_oscilloscope(entry);
  ASSERT_NE(scope, 0u) << korvex_hw_get_last_status();
  EXPECT_EQ(korvex_hw_oscilloscope_get_channel_count(scope), 12u);
  korvex_hw_object_close(scope);
  korvex_hw_object_close(entry);

  // Pulling the cable to C leaves A and B cabled: their chain is listed anew.
  korvex_usb_sim_controller_cable_unplug("3-2", 1);
  korvex_hw_devicelist_update();
  EXPECT_TRUE(eventually([] { return canOpen(20000); }));
  ASSERT_TRUE(eventually([] {
    const korvex_hw_handle pair = korvex_hw_devicelist_get_item_by_serial_number(combinedSerial);
    const uint32_t count = korvex_hw_devicelistitem_get_contained_serial_numbers(pair, nullptr, 0);
    korvex_hw_object_close(pair);
    return count == 2;
  }));

  korvex_usb_sim_controller_cable_unplug("3-1", 1);
  korvex_hw_devicelist_update();
  EXPECT_TRUE(eventually([] { return korvex_hw_devicelist_get_count() == 3; }));
  EXPECT_EQ(korvex_hw_devicelist_get_item_by_serial_number(combinedSerial), 0u);
  for (const uint32_t member : {10000u, 20000u, 30000u}) EXPECT_TRUE(canOpen(member)) << member;
}

// A QV5 cabled to a QV6 once both were listed: the next update finds the pair.
TEST_F(CabledChainWalk, AQv6AndAQv5CabledLaterBecomeOneEntry) {
  plug("3-1", 30000);
  plugQv5("3-2", 10000);
  korvex_hw_init();
  korvex_hw_devicelist_update();
  ASSERT_TRUE(eventually([] { return korvex_hw_devicelist_get_count() == 2; }));
  const uint16_t qv6Channels = channelsOf(30000);
  const uint16_t qv5Channels = channelsOf(10000);
  ASSERT_GT(qv6Channels, 0u) << korvex_hw_get_last_status();
  ASSERT_GT(qv5Channels, 0u) << korvex_hw_get_last_status();

  ASSERT_EQ(korvex_usb_sim_controller_cable("3-1", 1, "3-2", 0), 0);
  korvex_hw_devicelist_update();
  ASSERT_TRUE(eventually([] { return korvex_hw_devicelist_get_count() == 3; }));
  korvex_hw_handle entry = 0;
  for (uint32_t i = 0; i < korvex_hw_devicelist_get_count() && !entry; ++i) {
    const korvex_hw_handle item = korvex_hw_devicelist_get_item_by_index(i);
    if (korvex_hw_devicelistitem_get_contained_serial_numbers(item, nullptr, 0) == 2) entry = item;
    else korvex_hw_object_close(item);
  }
  ASSERT_NE(entry, 0u);
  uint32_t serials[2] = {};
  korvex_hw_devicelistitem_get_contained_serial_numbers(entry, serials, 2);
  EXPECT_EQ(std::vector<uint32_t>(serials, serials + 2), (std::vector<uint32_t>{10000, 30000}))
      << "from the end with the smaller serial number";
  EXPECT_FALSE(canOpen(10000));
  EXPECT_FALSE(canOpen(30000));
  const korvex_hw_handle scope = korvex_hw_devicelistitem_open_oscilloscope(entry);
  ASSERT_NE(scope, 0u) << korvex_hw_get_last_status();
  EXPECT_EQ(korvex_hw_oscilloscope_get_channel_count(scope), qv6Channels + qv5Channels);
  korvex_hw_object_close(scope);
  korvex_hw_object_close(entry);

  korvex_usb_sim_controller_cable_unplug("3-1", 1);
  korvex_hw_devicelist_update();
  EXPECT_TRUE(eventually([] { return korvex_hw_devicelist_get_count() == 2; }));
  EXPECT_TRUE(eventually([] { return canOpen(10000) && canOpen(30000); }));
}

TEST_F(CabledChainWalk, UncabledInstrumentsStaySingle) {
  plug("3-1", 30000);
  plug("3-2", 10000);
  korvex_hw_init();
  korvex_hw_devicelist_update();
  ASSERT_TRUE(eventually([] { return korvex_hw_devicelist_get_count() == 2; }));
  korvex_hw_devicelist_update();
  EXPECT_EQ(korvex_hw_devicelist_get_count(), 2u);
  EXPECT_TRUE(canOpen(30000));
}

}  // namespace
}  // namespace korvex::hw::usb_testing
