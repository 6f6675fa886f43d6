// SPDX-License-Identifier: GPL-3.0-or-later
// A simulated KX450 found, opened and measured through the library's public
// header: a stream, and a block of the emulated block mode on that stream.
#include <gtest/gtest.h>

#include <vector>

#include "drivers/tests/fx2_scope_public_fixture.h"
#include "drivers/tests/kx450_info_tree.h"

namespace korvex::hw::usb_testing {
namespace {

constexpr const char* kKx450Path = "2-3";
constexpr uint16_t kUsbKx450 = 0x0040;
// 250 kHz / 20; the emulated block mode streams chunks of a tenth of a second.
constexpr double kRate = 12500;
constexpr size_t kChunk = 1250;

class Kx450PublicTest : public Fx2ScopePublicTest {
 protected:
  void SetUp() override {
    Fx2ScopePublicTest::SetUp();
    prepare(kKx450Path, storedInfoBlock(kx450Tree()), 9);
    plug(kKx450Path, kUsbKx450);
    start(1);
    item = itemNamed("KX450");
    ASSERT_NE(item, 0u);
    scope = korvex_hw_devicelistitem_open_oscilloscope(item);
    ASSERT_NE(scope, 0u) << korvex_hw_get_last_status();
    korvex_hw_oscilloscope_set_sample_rate(scope, kRate);
    korvex_hw_oscilloscope_channel_set_enabled(scope, 0, true);
    // 450 V: the whole calibrated span of group 1, -20000..20000.
    korvex_hw_oscilloscope_channel_set_range(scope, 0, 450);
  }

  void TearDown() override {
    for (korvex_hw_handle handle : {scope, item})
      if (handle != 0) korvex_hw_object_close(handle);
    Fx2ScopePublicTest::TearDown();
  }

  // The stream reads whole packets, so each read takes the next 2560 bytes.
  static void send(const std::vector<int16_t>& samples) {
    constexpr size_t kRead = 2560;
    std::vector<uint8_t> bytes;
    for (int16_t sample : samples) putLe(bytes, bytes.size(), static_cast<uint16_t>(sample), 2);
    bytes.resize((bytes.size() + kRead - 1) / kRead * kRead);
    for (size_t at = 0; at < bytes.size(); at += kRead)
      korvex_usb_sim_endpoint_data(kKx450Path, 0x86, bytes.data() + at, kRead);
  }

  std::vector<float> read(size_t count) {
    std::vector<float> samples(count, -99);
    float* buffers[] = {samples.data()};
    EXPECT_EQ(korvex_hw_oscilloscope_get_data(scope, buffers, 1, 0, count), count);
    return samples;
  }

  korvex_hw_handle item = 0;
  korvex_hw_handle scope = 0;
};

TEST_F(Kx450PublicTest, Streams) {
  EXPECT_EQ(korvex_hw_oscilloscope_get_measure_modes(scope),
            KORVEX_HW_MEASURE_MODE_STREAM | KORVEX_HW_MEASURE_MODE_BLOCK);
  korvex_hw_oscilloscope_set_measure_mode(scope, KORVEX_HW_MEASURE_MODE_STREAM);
  korvex_hw_oscilloscope_set_record_length(scope, kChunk);
  ASSERT_TRUE(korvex_hw_oscilloscope_start(scope)) << korvex_hw_get_last_status();
  std::vector<int16_t> samples(kChunk, 0);
  samples[1] = 10000;
  samples[2] = -20000;
  samples[3] = 30000;  // beyond the calibration: clamped
  send(samples);
  ASSERT_TRUE(eventually([&] { return korvex_hw_oscilloscope_is_data_ready(scope); }));
  const std::vector<float> values = read(kChunk);
  EXPECT_NEAR(values[0], 0, 0.1);
  EXPECT_NEAR(values[1], 225, 0.1);
  EXPECT_NEAR(values[2], -450, 0.1);
  EXPECT_NEAR(values[3], 450, 0.1);
  EXPECT_TRUE(korvex_hw_oscilloscope_stop(scope));
}

TEST_F(Kx450PublicTest, EmulatedBlockModeDeliversABlock) {
  korvex_hw_oscilloscope_set_measure_mode(scope, KORVEX_HW_MEASURE_MODE_BLOCK);
  korvex_hw_oscilloscope_set_record_length(scope, 100);
  korvex_hw_oscilloscope_set_pre_sample_ratio(scope, 0);
  korvex_hw_oscilloscope_channel_trigger_set_enabled(scope, 0, true);
  korvex_hw_oscilloscope_channel_trigger_set_kind(scope, 0, KORVEX_HW_TRIGGER_KIND_RISING);
  korvex_hw_oscilloscope_channel_trigger_set_level(scope, 0, 0, 0.75);
  korvex_hw_oscilloscope_trigger_set_timeout(scope, -1);
  ASSERT_TRUE(korvex_hw_oscilloscope_start(scope)) << korvex_hw_get_last_status();
  // Low, then a ramp that crosses 225 V, then high.
  std::vector<int16_t> samples(kChunk, -10000);
  for (size_t i = 600; i < kChunk; ++i) samples[i] = static_cast<int16_t>(std::min<size_t>(20000, (i - 600) * 100));
  samples.resize(3 * kChunk, 20000);
  send(samples);
  ASSERT_TRUE(eventually([&] { return korvex_hw_oscilloscope_is_data_ready(scope); }));
  const std::vector<float> values = read(100);
  // The record starts at the trigger point, 225 V, and follows the ramp of
  // 2.25 V a sample.
  for (size_t i = 0; i < values.size(); ++i) EXPECT_NEAR(values[i], 2.25 * (100 + i), 0.01) << i;
}

TEST_F(Kx450PublicTest, StartParametersReachTheStartCommand) {
  uint8_t parameters[37] = {};
  parameters[16] = 9;  // mode
  uint32_t size = 4;
  EXPECT_FALSE(korvex_hw_object_io(scope, 0x1060002, parameters, 35, nullptr, nullptr));
  EXPECT_FALSE(korvex_hw_object_io(scope, 0x1060002, parameters, 37, nullptr, nullptr));
  EXPECT_FALSE(korvex_hw_object_io(scope, 0x1060002, parameters, 36, parameters, &size));
  ASSERT_TRUE(korvex_hw_object_io(scope, 0x1060002, parameters, 36, nullptr, nullptr));
  korvex_hw_oscilloscope_set_measure_mode(scope, KORVEX_HW_MEASURE_MODE_STREAM);
  korvex_hw_oscilloscope_set_record_length(scope, kChunk);
  ASSERT_TRUE(korvex_hw_oscilloscope_start(scope)) << korvex_hw_get_last_status();
  std::vector<uint8_t> last;
  for (uint64_t i = 0; i < korvex_usb_sim_controller_command_count(kKx450Path); ++i) {
    std::vector<uint8_t> block(64);
    block.resize(korvex_usb_sim_controller_command_get(kKx450Path, i, block.data(), 64));
    if (!block.empty() && block[0] == 0x05) last = block;
  }
  ASSERT_EQ(last.size(), 29u);
  EXPECT_EQ(last[10], 9);
  EXPECT_EQ(last[23], 1);  // a zero duration still counts one tick
}

}  // namespace
}  // namespace korvex::hw::usb_testing
