// Simulated QV4 and PD3 instruments found, opened and measured through the
// library's public header.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include "drivers/tests/fx2_scope_fixture.h"
#include "drivers/tests/pd3_info_tree.h"
#include "drivers/tests/qv4_eeprom_tree.h"
#include "libkorvex-hw.h"

namespace korvex::hw::usb_testing {
namespace {

constexpr const char* kQv4Path = "2-1";
constexpr const char* kPd3Path = "2-2";

bool eventually(const std::function<bool()>& done) {
  for (int i = 0; i < 400 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return done();
}

std::string nameOf(korvex_hw_handle item) {
  char buffer[64] = {};
  korvex_hw_devicelistitem_get_name_shortest(item, buffer, sizeof buffer);
  return buffer;
}

class Fx2ScopePublicTest : public ::testing::Test {
 protected:
  void SetUp() override {
    korvex_usb_sim_reset();
    previousSleep = setHardwareSleep(&recordSleep);
    for (const char* name : {kImageQV4FpgaInternalClock, kImagePD3Fpga}) {
      placeholders.push_back(packImage(std::vector<uint8_t>(64, 0x11)));
      installImage(name, placeholders.back().descriptor());
    }
  }

  void TearDown() override {
    while (korvex_hw_is_initialized()) korvex_hw_fini();
    korvex_usb_sim_reset();
    for (const char* name : {kImageQV4FpgaInternalClock, kImagePD3Fpga}) removeImage(name);
    setHardwareSleep(previousSleep);
  }

  void prepare(const char* path, const std::vector<uint8_t>& eeprom, uint32_t address) {
    ASSERT_EQ(korvex_usb_sim_controller_attach(path, KORVEX_USB_SIM_CONTROLLER_FX2, 2, 2, 39, 0), 0);
    korvex_usb_sim_controller_write(path, KORVEX_USB_SIM_SPACE_EEPROM, address, eeprom.data(), eeprom.size());
  }

  void plug(const char* path, uint16_t product) {
    const korvex_usb_sim_device device = simInstrument(path, product);
    ASSERT_EQ(korvex_usb_sim_plug(&device), 0);
  }

  // Initialises the library with the prepared instruments plugged; the item of each.
  void start(uint32_t expected) {
    korvex_hw_init();
    ASSERT_TRUE(korvex_hw_is_initialized());
    korvex_hw_devicelist_update();
    ASSERT_TRUE(eventually([&] { return korvex_hw_devicelist_get_count() >= expected; }))
        << korvex_hw_devicelist_get_count();
  }

  korvex_hw_handle itemNamed(const std::string& name) {
    for (uint32_t i = 0; i < korvex_hw_devicelist_get_count(); ++i) {
      const korvex_hw_handle item = korvex_hw_devicelist_get_item_by_index(i);
      if (nameOf(item) == name) return item;
      korvex_hw_object_close(item);
    }
    return 0;
  }

  // One block with a rising edge on channel 1; the ring holds the record
  // from address 0.
  void measure(korvex_hw_handle scope, const char* path, const std::vector<uint8_t>& ring,
               const std::vector<float>& expected) {
    const uint8_t events[] = {6, 4};
    korvex_usb_sim_controller_write(path, KORVEX_USB_SIM_SPACE_START_EVENTS, 0, events, sizeof events);
    korvex_usb_sim_controller_write(path, KORVEX_USB_SIM_SPACE_RING(0), 0, ring.data(), ring.size());
    korvex_hw_oscilloscope_set_measure_mode(scope, KORVEX_HW_MEASURE_MODE_BLOCK);
    korvex_hw_oscilloscope_set_record_length(scope, expected.size());
    korvex_hw_oscilloscope_set_sample_rate(scope, 1e6);
    korvex_hw_oscilloscope_set_pre_sample_ratio(scope, 0);
    korvex_hw_oscilloscope_channel_set_enabled(scope, 0, true);
    korvex_hw_oscilloscope_channel_trigger_set_enabled(scope, 0, true);
    korvex_hw_oscilloscope_channel_trigger_set_kind(scope, 0, KORVEX_HW_TRIGGER_KIND_RISING);
    korvex_hw_oscilloscope_channel_trigger_set_level(scope, 0, 0, 0.5);
    korvex_hw_oscilloscope_trigger_set_timeout(scope, -1);
    ASSERT_TRUE(korvex_hw_oscilloscope_start(scope)) << korvex_hw_get_last_status();
    ASSERT_TRUE(eventually([&] { return korvex_hw_oscilloscope_is_data_ready(scope); }));
    const uint16_t channels = korvex_hw_oscilloscope_get_channel_count(scope);
    std::vector<float> samples(expected.size(), -99);
    std::vector<float*> buffers(channels, nullptr);
    buffers[0] = samples.data();
    ASSERT_EQ(korvex_hw_oscilloscope_get_data(scope, buffers.data(), channels, 0, expected.size()), expected.size());
    const double range = korvex_hw_oscilloscope_channel_get_range(scope, 0);
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(samples[i], expected[i] * range, 0.002 * range) << i;
  }

  HardwareSleep previousSleep = nullptr;
  std::vector<PackedImage> placeholders;
};

TEST_F(Fx2ScopePublicTest, Qv4AndPd3AreListedOpenedAndMeasure) {
  prepare(kQv4Path, storedQv4Root(standardChunks()), 9);
  korvex_usb_sim_controller_download_register(kQv4Path, 12, 0x5A);
  prepare(kPd3Path, storedInfoBlock(newerTree()), 9);
  korvex_usb_sim_controller_i2c_device(kPd3Path, 0x20, 8, 1);  // the front end's port expander
  plug(kQv4Path, kUsbQv4);
  plug(kPd3Path, 65);
  start(2);

  const korvex_hw_handle qv4Item = itemNamed("QV4");
  ASSERT_NE(qv4Item, 0u);
  const korvex_hw_handle qv4 = korvex_hw_devicelistitem_open_oscilloscope(qv4Item);
  ASSERT_NE(qv4, 0u) << korvex_hw_get_last_status();
  // 16-bit words holding 12 bits: zero, full scale, zero, half scale.
  std::vector<uint8_t> ring;
  for (uint16_t word : {0x8000, 0xFFF0, 0x8000, 0xC000}) putLe(ring, ring.size(), word, 2);
  measure(qv4, kQv4Path, ring, {0, 1, 0, 0.5});

  const korvex_hw_handle pd3Item = itemNamed("PD3");
  ASSERT_NE(pd3Item, 0u);
  const korvex_hw_handle pd3 = korvex_hw_devicelistitem_open_oscilloscope(pd3Item);
  ASSERT_NE(pd3, 0u) << korvex_hw_get_last_status();
  ring.clear();
  for (uint16_t word : {512, 1023, 512, 768}) putLe(ring, ring.size(), word, 2);
  measure(pd3, kPd3Path, ring, {0, 1, 0, 0.5});
  for (korvex_hw_handle handle : {qv4, qv4Item, pd3, pd3Item}) korvex_hw_object_close(handle);
}

TEST_F(Fx2ScopePublicTest, CreationFailuresShowAsOpenStatuses) {
  struct Case {
    const char* path;
    uint16_t product;
    int32_t status;
  };
  // An erased EEPROM; no FPGA image; an event pipe that cannot be enabled; no magic value.
  const Case cases[] = {{"3-1", kUsbQv4, KORVEX_HW_STATUS_INVALID_EEPROM},
                        {"3-2", 65, -10001},
                        {"3-3", kUsbQv4, -10005},
                        {"3-4", kUsbQv4, -10006}};
  prepare("3-1", std::vector<uint8_t>(4096, 0xFF), 0);
  korvex_usb_sim_controller_download_register("3-1", 12, 0x5A);
  prepare("3-2", storedInfoBlock(newerTree()), 9);
  prepare("3-3", storedQv4Root(standardChunks()), 9);
  korvex_usb_sim_controller_download_register("3-3", 12, 0x5A);
  korvex_usb_sim_controller_fail("3-3", 0x31, 1, 1);
  prepare("3-4", storedQv4Root(standardChunks()), 9);
  removeImage(kImagePD3Fpga);
  for (const Case& c : cases) plug(c.path, c.product);
  start(4);
  // Items that could not be built tell why whenever they are asked.
  std::vector<int32_t> statuses;
  for (uint32_t i = 0; i < korvex_hw_devicelist_get_count(); ++i) {
    const korvex_hw_handle item = korvex_hw_devicelist_get_item_by_index(i);
    korvex_hw_devicelistitem_get_serial_number(item);
    statuses.push_back(korvex_hw_get_last_status());
    korvex_hw_object_close(item);
  }
  std::vector<int32_t> expected;
  for (const Case& c : cases) expected.push_back(c.status);
  std::sort(statuses.begin(), statuses.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(statuses, expected);
}

}  // namespace
}  // namespace korvex::hw::usb_testing
