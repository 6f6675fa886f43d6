// SPDX-License-Identifier: GPL-3.0-or-later
// A simulated QV6 measuring through the library's public header: a block
// whose data arrives from the position the instrument reports, a stream, a
// resistance channel read in ohms, and a probe connection test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "drivers/tests/eventually.h"
#include "drivers/tests/qv6_driver_fixture.h"
#include "libkorvex-hw.h"

namespace korvex::hw::usb_testing {
namespace {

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

  // One channel in block mode at 12 bits: 1000 samples at 1 MS/s, no
  // pre-samples, no waiting for a trigger.
  void setBlock(uint16_t channel) {
    korvex_hw_oscilloscope_set_measure_mode(scope, KORVEX_HW_MEASURE_MODE_BLOCK);
    korvex_hw_oscilloscope_set_resolution(scope, 12);
    korvex_hw_oscilloscope_set_sample_rate(scope, 1e6);
    ASSERT_EQ(korvex_hw_oscilloscope_set_record_length(scope, 1000), 1000u);
    korvex_hw_oscilloscope_trigger_set_timeout(scope, 0);
    korvex_hw_oscilloscope_set_pre_sample_ratio(scope, 0);
    for (uint16_t ch = 0; ch < 4; ++ch) korvex_hw_oscilloscope_channel_set_enabled(scope, ch, ch == channel);
  }

  // The memory holds these samples of the channel, left-aligned from bits.
  void holdSamples(uint16_t channel, const std::vector<uint16_t>& samples, int bits) {
    std::vector<uint8_t> ring(samples.size() * 2);
    for (size_t k = 0; k < samples.size(); ++k) {
      const auto sample = static_cast<uint16_t>(samples[k] << (16 - bits));
      std::memcpy(ring.data() + 2 * k, &sample, 2);
    }
    korvex_usb_sim_controller_write(kPath, KORVEX_USB_SIM_SPACE_RING(channel), 0, ring.data(),
                                    static_cast<uint32_t>(ring.size()));
  }

  // Every start completes at once with the record's end in this memory word.
  void completeAt(uint32_t endWord) {
    scriptRead(9, endWord);
    korvex_usb_sim_controller_option(kPath, KORVEX_USB_SIM_OPTION_QV6_STATUS, 0x04);
    const uint8_t events[] = {1};
    korvex_usb_sim_controller_write(kPath, KORVEX_USB_SIM_SPACE_START_EVENTS, 0, events, sizeof events);
  }

  std::vector<float> measureBlock() {
    EXPECT_TRUE(korvex_hw_oscilloscope_start(scope)) << korvex_hw_get_last_status();
    EXPECT_TRUE(eventually([&] { return korvex_hw_oscilloscope_is_data_ready(scope); }));
    std::vector<float> values(1000);
    float* buffers[4] = {values.data(), nullptr, nullptr, nullptr};
    EXPECT_EQ(korvex_hw_oscilloscope_get_data(scope, buffers, 4, 0, 1000), 1000u);
    return values;
  }

  korvex_hw_handle item = 0;
  korvex_hw_handle scope = 0;
};

TEST_F(Qv6PublicMeasurementTest, ABlockArrivesFromTheReportedPosition) {
  open();
  setBlock(0);
  // Low and high in turns of 100 samples around the raw zero 2048.
  std::vector<uint16_t> samples(8192);
  for (size_t k = 0; k < samples.size(); ++k) samples[k] = (k / 100) % 2 == 0 ? 1548 : 2548;
  holdSamples(0, samples, 12);
  completeAt(14 + 105);  // the record ends at sample 840
  const std::vector<float> volts = measureBlock();
  EXPECT_LT(volts[0], 0.0F);
  EXPECT_LT(volts[59], 0.0F);
  EXPECT_GT(volts[60], 0.0F) << "sample 900 of the memory";
  EXPECT_GT(volts[159], 0.0F);
  EXPECT_LT(volts[160], 0.0F);
}

TEST_F(Qv6PublicMeasurementTest, AStreamDeliversEachChannelsSamples) {
  open();
  korvex_hw_oscilloscope_set_measure_mode(scope, KORVEX_HW_MEASURE_MODE_STREAM);
  korvex_hw_oscilloscope_set_resolution(scope, 12);
  korvex_hw_oscilloscope_set_sample_rate(scope, 1e6);
  ASSERT_EQ(korvex_hw_oscilloscope_set_record_length(scope, 1024), 1024u);
  for (uint16_t ch = 0; ch < 4; ++ch) korvex_hw_oscilloscope_channel_set_enabled(scope, ch, ch < 2);
  // One record: channel 1 bottom and top in turns, channel 2 at the raw zero
  // but for its last sample.
  std::vector<uint16_t> first(1024), second(1024, 2048);
  for (size_t k = 0; k < first.size(); ++k) first[k] = k % 2 == 0 ? 1548 : 2548;
  second.back() = 2548;
  holdSamples(0, first, 12);
  holdSamples(1, second, 12);
  ASSERT_TRUE(korvex_hw_oscilloscope_start(scope)) << korvex_hw_get_last_status();
  ASSERT_TRUE(eventually([&] { return korvex_hw_oscilloscope_is_data_ready(scope); }));
  std::vector<float> a(1024, -99), b(1024, -99);
  float* buffers[4] = {a.data(), b.data(), nullptr, nullptr};
  ASSERT_EQ(korvex_hw_oscilloscope_get_data(scope, buffers, 4, 0, 1024), 1024u) << korvex_hw_get_last_status();
  const auto top = static_cast<float>(korvex_hw_oscilloscope_channel_get_range(scope, 0));
  for (size_t k = 0; k < a.size(); ++k) {
    ASSERT_NEAR(a[k], k % 2 == 0 ? -top : top, 1e-3 * top) << k;
    ASSERT_NEAR(b[k], k + 1 == b.size() ? top : 0.0F, 1e-3 * top) << k;
  }
  EXPECT_TRUE(korvex_hw_oscilloscope_stop(scope));
}

TEST_F(Qv6PublicMeasurementTest, AResistanceChannelReadsInOhms) {
  open();
  setBlock(0);
  ASSERT_NE(korvex_hw_oscilloscope_channel_get_couplings(scope, 0) & KORVEX_HW_COUPLING_OHM, 0u);
  ASSERT_EQ(korvex_hw_oscilloscope_channel_set_coupling(scope, 0, KORVEX_HW_COUPLING_OHM), KORVEX_HW_COUPLING_OHM);
  std::vector<double> ranges(korvex_hw_oscilloscope_channel_get_ranges(scope, 0, nullptr, 0));
  ASSERT_GT(ranges.size(), 6u);
  korvex_hw_oscilloscope_channel_get_ranges(scope, 0, ranges.data(), static_cast<uint32_t>(ranges.size()));
  const double range = korvex_hw_oscilloscope_channel_set_range(scope, 0, ranges[6]);
  ASSERT_EQ(range, ranges[6]);
  // The raw zero, then a climb to the top of the range (2048 + 500) and beyond.
  std::vector<uint16_t> samples(8192, 2048);
  for (size_t k = 900; k < samples.size(); ++k)
    samples[k] = static_cast<uint16_t>(std::min<size_t>(2048 + (k - 900) * 10, 4095));
  holdSamples(0, samples, 12);
  completeAt(14 + 105);
  const std::vector<float> ohms = measureBlock();  // the record starts at sample 840
  for (size_t i = 0; i < 60; ++i) EXPECT_EQ(ohms[i], 0.0F) << "the raw zero is no resistance, " << i;
  for (size_t i = 61; i <= 110; ++i) EXPECT_GT(ohms[i], ohms[i - 1]) << i;
  for (size_t i = 111; i < ohms.size(); ++i) ASSERT_EQ(ohms[i], ohms[110]) << "beyond full scale, " << i;
  EXPECT_LE(ohms[110], range);
}

TEST_F(Qv6PublicMeasurementTest, AProbelinkRunJudgesEachTestedChannel) {
  open();
  setBlock(0);
  korvex_hw_oscilloscope_channel_set_enabled(scope, 1, true);
  ASSERT_TRUE(korvex_hw_oscilloscope_has_probelink(scope));
  // The run measures at 14 bits with a half span of 2000 around 8192, so a
  // window step of 25 raw values weighs 1 against the calibrated 0.8: 20
  // raw values match it, 100 do not.
  for (const auto& [channel, step] : {std::pair<uint16_t, uint16_t>{0, 20}, {1, 100}}) {
    std::vector<uint16_t> samples(131072, 8192);
    for (size_t k = 18500; k < 19500; ++k) samples[k] = static_cast<uint16_t>(8192 + step);
    holdSamples(channel, samples, 14);
  }
  completeAt(14);  // the record starts at memory sample 0
  ASSERT_TRUE(korvex_hw_oscilloscope_start_probelink(scope)) << korvex_hw_get_last_status();
  ASSERT_TRUE(eventually([&] { return korvex_hw_oscilloscope_is_probelink_completed(scope); }));
  uint8_t results[4] = {9, 9, 9, 9};
  ASSERT_EQ(korvex_hw_oscilloscope_get_probelink_data(scope, results, 4), 4u) << korvex_hw_get_last_status();
  EXPECT_EQ(std::vector<uint8_t>(results, results + 4), (std::vector<uint8_t>{1, 2, 0, 0}));
  EXPECT_FALSE(korvex_hw_oscilloscope_is_data_ready(scope)) << "the test adds no record";
}

}  // namespace
}  // namespace korvex::hw::usb_testing
