// A simulated QV6 measuring through the library's public header: a block
// whose data arrives from the position the instrument reports.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <thread>

#include "drivers/tests/qv6_driver_fixture.h"
#include "libkorvex-hw.h"

namespace korvex::hw::usb_testing {
namespace {

bool eventually(const std::function<bool()>& done) {
  for (int i = 0; i < 2000 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return done();
}

class Qv6PublicMeasurementTest : public Qv6BoardTest {
 protected:
  void TearDown() override {
    if (scope != 0) korvex_hw_object_close(scope);
    if (item != 0) korvex_hw_object_close(item);
    while (korvex_hw_is_initialized()) korvex_hw_fini();
    Qv6BoardTest::TearDown();
  }

  void open() {
    std::unique_ptr<IffChunk> tree = qv6InfoTree();
    std::vector<uint8_t> spans(QV6InfoBlock::kHalfSpansSize, 0);
    for (size_t at = 2304; at + 1 < spans.size(); at += 2) spans[at] = 0xD0, spans[at + 1] = 0x07;
    setChunk(scopeOf(*tree), "EDRA", spans);
    prepareBoard(qv6Eeprom(*tree));
    plugBoard(0x20);
    korvex_hw_init();
    korvex_hw_devicelist_update();
    ASSERT_TRUE(eventually([] { return korvex_hw_devicelist_get_count() >= 1; }));
    item = korvex_hw_devicelist_get_item_by_index(0);
    scope = korvex_hw_devicelistitem_open_oscilloscope(item);
    ASSERT_NE(scope, 0u) << korvex_hw_get_last_status();
  }

  // What reads of the register answer, whatever the driver writes there.
  void scriptRead(uint8_t address, uint32_t value) {
    const uint8_t data[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                             static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    const uint8_t marks[4] = {1, 1, 1, 1};
    korvex_usb_sim_controller_write(kPath, KORVEX_USB_SIM_SPACE_READ_VALUES, address, data, 4);
    korvex_usb_sim_controller_write(kPath, KORVEX_USB_SIM_SPACE_READ_VALUES, 256u + address, marks, 4);
  }

  korvex_hw_handle item = 0;
  korvex_hw_handle scope = 0;
};

TEST_F(Qv6PublicMeasurementTest, ABlockArrivesFromTheReportedPosition) {
  open();
  korvex_hw_oscilloscope_set_measure_mode(scope, KORVEX_HW_MEASURE_MODE_BLOCK);
  korvex_hw_oscilloscope_set_resolution(scope, 12);
  korvex_hw_oscilloscope_set_sample_rate(scope, 1e6);
  ASSERT_EQ(korvex_hw_oscilloscope_set_record_length(scope, 1000), 1000u);
  korvex_hw_oscilloscope_trigger_set_timeout(scope, 0);
  korvex_hw_oscilloscope_set_pre_sample_ratio(scope, 0);
  for (uint16_t ch = 1; ch < 4; ++ch) korvex_hw_oscilloscope_channel_set_enabled(scope, ch, false);
  korvex_hw_oscilloscope_channel_set_enabled(scope, 0, true);

  // Low and high in turns of 100 samples, 12-bit samples left-aligned.
  std::vector<uint8_t> ring(8192 * 2);
  for (size_t k = 0; k < 8192; ++k) {
    const auto sample = static_cast<uint16_t>(((k / 100) % 2 == 0 ? 1548 : 2548) << 4);
    std::memcpy(ring.data() + 2 * k, &sample, 2);
  }
  korvex_usb_sim_controller_write(kPath, KORVEX_USB_SIM_SPACE_RING(0), 0, ring.data(), static_cast<uint32_t>(ring.size()));
  scriptRead(9, 14 + 105);  // the record ends at sample 840
  korvex_usb_sim_controller_option(kPath, KORVEX_USB_SIM_OPTION_QV6_STATUS, 0x04);
  const uint8_t events[] = {1};
  korvex_usb_sim_controller_write(kPath, KORVEX_USB_SIM_SPACE_START_EVENTS, 0, events, sizeof events);

  ASSERT_TRUE(korvex_hw_oscilloscope_start(scope)) << korvex_hw_get_last_status();
  ASSERT_TRUE(eventually([&] { return korvex_hw_oscilloscope_is_data_ready(scope); }));
  std::vector<float> volts(1000);
  float* buffers[4] = {volts.data(), nullptr, nullptr, nullptr};
  ASSERT_EQ(korvex_hw_oscilloscope_get_data(scope, buffers, 4, 0, 1000), 1000u);
  EXPECT_LT(volts[0], 0.0F);
  EXPECT_LT(volts[59], 0.0F);
  EXPECT_GT(volts[60], 0.0F) << "sample 900 of the memory";
  EXPECT_GT(volts[159], 0.0F);
  EXPECT_LT(volts[160], 0.0F);
}

}  // namespace
}  // namespace korvex::hw::usb_testing
