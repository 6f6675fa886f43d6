// SPDX-License-Identifier: GPL-3.0-or-later
// Running measurements and reading their records: each read that finds a
// record uses it up, whatever it copies.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

#include "api/tests/oscilloscope_fixture.h"

namespace korvex::hw::testing {
namespace {

// Runs block, stream, segmented and forced measurements through the C exports and checks what a
// read returns, which status it leaves and how far it writes. Most tests open an oscilloscope with
// eight known samples per channel, let the scripted driver complete or raise events, wait for a
// record and read it; the last one measures on a demo instrument instead. Buffers are filled
// beforehand with a value outside the expected samples, so an element left alone can be told from
// a written one. The status is checked straight after the call it belongs to, because a later call
// replaces it.
constexpr float kUntouched = -999.0F;

class ScopeMeasurementTest : public ScopeTest {
 protected:
  // Two int16 channels with a record of eight samples each.
  korvex_hw_handle openEightSampleScope() {
    const korvex_hw_handle scope = openScope([](FakeOscilloscope& f) {
      // Zero, both ends of the scale and about half of it give points where the conversion to a
      // value can be worked out; the second channel falls steadily, so swapped channels or samples
      // would show.
      f.channels[0].samples = {0, 32767, -32767, 16384, 1, 2, 3, 4};
      f.channels[1].samples = {-1, -2, -3, -4, -5, -6, -7, -8};
    });
    // With the length equal to the scripted samples, a read of 8 from 0 covers the record exactly
    // and ends in success instead of a clipped status.
    korvex_hw_oscilloscope_set_record_length(scope, 8);
    return scope;
  }
};

// Shared by the whole file, because the callback is a plain function and is registered without
// user data; a test has to zero it before it registers. It is atomic so that it may be polled
// while the callback counts on another thread.
std::atomic<int> dataReadyEvents{0};
// Other events are passed over, so a count of 1 means one announced record and not merely one
// event.
void countDataReady(void*, uint32_t event, uint32_t) {
  if (event == KORVEX_HW_EVENT_DATA_READY) ++dataReadyEvents;
}

TEST_F(ScopeMeasurementTest, StartAndStopReportTheRunState) {
  const korvex_hw_handle scope = openScope();
  EXPECT_FALSE(korvex_hw_oscilloscope_stop(scope));
  EXPECT_EQ(status(), KORVEX_HW_STATUS_UNSUCCESSFUL);
  EXPECT_TRUE(korvex_hw_oscilloscope_start(scope));
  EXPECT_EQ(status(), KORVEX_HW_STATUS_SUCCESS);
  EXPECT_TRUE(korvex_hw_oscilloscope_is_running(scope));
  // Starting twice has its own status, different from the general failure that stopping an idle
  // oscilloscope gives, and the first run goes on.
  EXPECT_FALSE(korvex_hw_oscilloscope_start(scope));
  EXPECT_EQ(status(), KORVEX_HW_STATUS_MEASUREMENT_RUNNING);
  EXPECT_TRUE(korvex_hw_oscilloscope_stop(scope));
  EXPECT_FALSE(korvex_hw_oscilloscope_is_running(scope));

  // A refused hardware start leaves the oscilloscope idle.
  fake->acceptStart = false;
  EXPECT_FALSE(korvex_hw_oscilloscope_start(scope));
  EXPECT_EQ(status(), KORVEX_HW_STATUS_UNSUCCESSFUL);
  EXPECT_FALSE(korvex_hw_oscilloscope_is_running(scope));
  // The driver accepts starts again, so the refusal further down can come from the channels alone.
  fake->acceptStart = true;

  for (uint16_t ch = 0; ch < 2; ++ch) korvex_hw_oscilloscope_channel_set_enabled(scope, ch, false);
  // Makes sure that even the last enabled channel could be switched off; otherwise the refused
  // start would prove nothing.
  ASSERT_FALSE(korvex_hw_oscilloscope_channel_get_enabled(scope, 0));
  ASSERT_FALSE(korvex_hw_oscilloscope_channel_get_enabled(scope, 1));
  EXPECT_FALSE(korvex_hw_oscilloscope_start(scope));
  EXPECT_EQ(status(), KORVEX_HW_STATUS_UNSUCCESSFUL);
}

TEST_F(ScopeMeasurementTest, BlockRecordIsAnnouncedAndReadOnce) {
  const korvex_hw_handle scope = openEightSampleScope();
  dataReadyEvents = 0;
  korvex_hw_object_set_event_callback(scope, countDataReady, nullptr);
  ASSERT_TRUE(measureBlock(scope));
  // Polled separately from the ready state, since the callback need not have run by the time the
  // record can be read.
  EXPECT_TRUE(eventually([] { return dataReadyEvents == 1; }));
  EXPECT_FALSE(korvex_hw_oscilloscope_is_running(scope));
  EXPECT_TRUE(korvex_hw_oscilloscope_is_triggered(scope));

  std::vector<float> ch1(8, kUntouched), ch2(8, kUntouched);
  // The array holds pointers and nothing else: the vectors keep owning the samples and must
  // outlive the reads, and the array itself has to be deleted at the end.
  void** buffers = korvex_hw_pointerarray_new(2);
  korvex_hw_pointerarray_set(buffers, 0, ch1.data());
  korvex_hw_pointerarray_set(buffers, 1, ch2.data());
  EXPECT_EQ(korvex_hw_oscilloscope_get_data(scope, reinterpret_cast<float**>(buffers), 2, 0, 8), 8u);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_SUCCESS);
  const double full = korvex_hw_oscilloscope_channel_get_data_value_max(scope, 0);
  ASSERT_GT(full, 0);
  EXPECT_FLOAT_EQ(ch1[0], 0.0F);
  EXPECT_FLOAT_EQ(ch1[1], static_cast<float>(full));
  EXPECT_FLOAT_EQ(ch1[2], static_cast<float>(-full));
  // The raw value 16384 of 32767 is just over half of full scale. The product is formed first, in
  // double, so the division is not an integer one; the tolerance allows for rounding to float.
  EXPECT_NEAR(ch1[3], full * 16384 / 32767, full * 1e-6);
  EXPECT_LT(ch2[7], ch2[0]);
  EXPECT_FALSE(korvex_hw_oscilloscope_is_data_ready(scope));

  // The same read again finds nothing, as the first one used up the single record.
  EXPECT_EQ(korvex_hw_oscilloscope_get_data(scope, reinterpret_cast<float**>(buffers), 2, 0, 8), 0u);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_UNSUCCESSFUL);
  korvex_hw_pointerarray_delete(buffers);
  // Detached so that a late event from this oscilloscope can't reach the shared counter.
  korvex_hw_object_set_event_callback(scope, nullptr, nullptr);
}

TEST_F(ScopeMeasurementTest, ReadsThatCopyNothingStillUseUpTheRecord) {
  const korvex_hw_handle scope = openEightSampleScope();
  std::vector<float> values(8, kUntouched);
  std::vector<int16_t> raw(8, 7);
  float* floats[] = {values.data()};
  void* raws[] = {raw.data()};
  struct Read {
    const char* what;
    // A plain function pointer, which lambdas without captures convert to; that is why the handle
    // and both arrays are passed in, even where a row ignores them.
    uint64_t (*read)(korvex_hw_handle, float**, void**);
  };
  // A start of 8 is already past the last sample, index 7. The start of 2^31 is there for
  // overflow: times two bytes per sample it is 2^32, which becomes 0 in 32-bit arithmetic and
  // would look like the start of the record.
  const Read reads[] = {
      {"null array",
       [](korvex_hw_handle h, float**, void**) { return korvex_hw_oscilloscope_get_data(h, nullptr, 1, 0, 8); }},
      {"null raw array",
       [](korvex_hw_handle h, float**, void**) { return korvex_hw_oscilloscope_get_data_raw(h, nullptr, 1, 0, 8); }},
      {"no channels",
       [](korvex_hw_handle h, float** f, void**) { return korvex_hw_oscilloscope_get_data(h, f, 0, 0, 8); }},
      {"start at the end",
       [](korvex_hw_handle h, float** f, void**) { return korvex_hw_oscilloscope_get_data(h, f, 1, 8, 8); }},
      {"raw start beyond the end",
       [](korvex_hw_handle h, float**, void** r) { return korvex_hw_oscilloscope_get_data_raw(h, r, 1, 1u << 31, 8); }},
      {"no samples",
       [](korvex_hw_handle h, float** f, void**) { return korvex_hw_oscilloscope_get_data(h, f, 1, 0, 0); }},
  };
  for (const Read& r : reads) {
    // A new record is needed for each row, because the row before has used up its own.
    ASSERT_TRUE(measureBlock(scope)) << r.what;
    EXPECT_EQ(r.read(scope, floats, raws), 0u) << r.what;
    EXPECT_EQ(status(), KORVEX_HW_STATUS_UNSUCCESSFUL) << r.what;
    EXPECT_FALSE(korvex_hw_oscilloscope_is_data_ready(scope)) << r.what;
  }
  // Checked after the loop, so one comparison covers the rows together: none of them wrote a
  // sample.
  EXPECT_EQ(values, std::vector<float>(8, kUntouched));
  EXPECT_EQ(raw, std::vector<int16_t>(8, 7));
}

TEST_F(ScopeMeasurementTest, RangesPastTheEndAreClippedAndSkippedBuffersUntouched) {
  const korvex_hw_handle scope = openEightSampleScope();
  ASSERT_TRUE(measureBlock(scope));
  std::vector<float> ch1(8, kUntouched), ch2(8, kUntouched);
  // From sample 6 of 8 there are two left, so ten requested become two, placed at the start of the
  // buffer. Index 2 is the first one that must stay as it was. The null second buffer skips that
  // channel without failing the read.
  EXPECT_EQ(korvex_hw_oscilloscope_get_data_2ch(scope, ch1.data(), nullptr, 6, 10), 2u);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_VALUE_CLIPPED);
  EXPECT_NE(ch1[0], kUntouched);
  EXPECT_EQ(ch1[2], kUntouched);

  // A channel switched off before the start keeps its buffer as it was, and
  // buffers beyond the oscilloscope's channels are never touched.
  korvex_hw_oscilloscope_channel_set_enabled(scope, 1, false);
  ASSERT_TRUE(measureBlock(scope));
  std::vector<float> extra(8, kUntouched);
  ch1.assign(8, kUntouched);
  // Five pointers for an oscilloscope with two channels. The second buffer is still unwritten from
  // the first read, where null was passed in its place.
  float* five[] = {ch1.data(), ch2.data(), extra.data(), extra.data(), extra.data()};
  EXPECT_EQ(korvex_hw_oscilloscope_get_data(scope, five, 5, 0, 8), 8u);
  EXPECT_NE(ch1[1], kUntouched);
  EXPECT_EQ(ch2, std::vector<float>(8, kUntouched));
  EXPECT_EQ(extra, std::vector<float>(8, kUntouched));
}

TEST_F(ScopeMeasurementTest, ALibraryArrayIsNeverReadPastItsEnd) {
  const korvex_hw_handle scope = openEightSampleScope();
  ASSERT_TRUE(measureBlock(scope));
  std::vector<int16_t> raw(8, 0);
  void** one = korvex_hw_pointerarray_new(1);
  korvex_hw_pointerarray_set(one, 0, raw.data());
  // Two channels are requested from an array made for one. The length the library gave the array
  // limits the read, and the first channel still arrives complete, as raw values without scaling.
  EXPECT_EQ(korvex_hw_oscilloscope_get_data_raw(scope, one, 2, 0, 8), 8u);
  EXPECT_EQ(raw[1], 32767);
  korvex_hw_pointerarray_delete(one);
}

TEST_F(ScopeMeasurementTest, UnmeasuredPreSamplesReadAsZero) {
  const korvex_hw_handle scope = openScope([](FakeOscilloscope& f) {
    // Unsigned samples with their zero at 32768: the 40000 of a measured sample lies above it and
    // converts to a positive value.
    f.channels[0] = FakeChannel{DataRawType::UInt16, 0, 32768, 65535, true, std::vector<int64_t>(100, 40000)};
    f.validPreSamples = 10;
  });
  korvex_hw_oscilloscope_set_record_length(scope, 100);
  korvex_hw_oscilloscope_set_pre_sample_ratio(scope, 0.5);
  // Fifty pre-samples were asked for and ten measured: forty never were.
  ASSERT_TRUE(measureBlock(scope));
  EXPECT_EQ(korvex_hw_oscilloscope_get_valid_pre_sample_count(scope), 10u);
  std::vector<float> values(100, kUntouched);
  EXPECT_EQ(korvex_hw_oscilloscope_get_data_1ch(scope, values.data(), 0, 100), 100u);
  // The forty missing samples come first, at indexes 0 to 39; index 40 is the oldest measured one.
  EXPECT_EQ(values[39], 0.0F);
  EXPECT_GT(values[40], 0.0F);

  ASSERT_TRUE(measureBlock(scope));
  std::vector<uint16_t> raw(100, 1);
  // The buffer starts at sample 30, so index 9 is sample 39, the last unmeasured one, and index 10
  // is sample 40. In raw form an unmeasured sample is the channel's zero, 32768, not the number 0.
  EXPECT_EQ(korvex_hw_oscilloscope_get_data_raw_1ch(scope, raw.data(), 30, 70), 70u);
  EXPECT_EQ(raw[9], 32768);
  EXPECT_EQ(raw[10], 40000);
  EXPECT_EQ(raw[69], 40000);
}

TEST_F(ScopeMeasurementTest, ForceTriggerNeedsAWaitingBlockRun) {
  const korvex_hw_handle scope = openEightSampleScope();
  EXPECT_FALSE(korvex_hw_oscilloscope_force_trigger(scope));
  EXPECT_EQ(status(), KORVEX_HW_STATUS_UNSUCCESSFUL);
  // Without a time-out, nothing but the forced trigger can end the wait, so the flags below have
  // one possible cause.
  korvex_hw_oscilloscope_trigger_set_timeout(scope, KORVEX_HW_TIMEOUT_INFINITE);
  ASSERT_TRUE(korvex_hw_oscilloscope_start(scope));
  EXPECT_TRUE(korvex_hw_oscilloscope_force_trigger(scope));
  EXPECT_TRUE(eventually([&] { return korvex_hw_oscilloscope_is_data_ready(scope); }));
  EXPECT_TRUE(korvex_hw_oscilloscope_is_force_triggered(scope));
  EXPECT_FALSE(korvex_hw_oscilloscope_is_timeout_triggered(scope));

  // A run that triggers at once has nothing to force.
  korvex_hw_oscilloscope_trigger_set_timeout(scope, 0);
  ASSERT_TRUE(korvex_hw_oscilloscope_start(scope));
  EXPECT_FALSE(korvex_hw_oscilloscope_force_trigger(scope));
  EXPECT_EQ(status(), KORVEX_HW_STATUS_UNSUCCESSFUL);
  korvex_hw_oscilloscope_stop(scope);
}

TEST_F(ScopeMeasurementTest, StreamKeepsRunningAndCountsEachBlock) {
  const korvex_hw_handle scope = openEightSampleScope();
  korvex_hw_oscilloscope_set_measure_mode(scope, KORVEX_HW_MEASURE_MODE_STREAM);
  korvex_hw_oscilloscope_set_record_length(scope, 8);
  ASSERT_TRUE(korvex_hw_oscilloscope_start(scope));
  fake->raise(Event::DataReady);
  fake->raise(Event::DataOverflow);
  fake->raise(Event::DataReady);
  // The checks that follow don't poll, so the raised events must have been handled when this
  // returns.
  fake->flush();
  EXPECT_TRUE(korvex_hw_oscilloscope_is_running(scope));
  EXPECT_TRUE(korvex_hw_oscilloscope_is_data_overflow(scope));
  std::vector<float> values(8);
  // Two blocks give two reads and the third finds nothing; the overflow between them neither adds
  // a record nor drops one.
  EXPECT_EQ(korvex_hw_oscilloscope_get_data_1ch(scope, values.data(), 0, 8), 8u);
  EXPECT_EQ(korvex_hw_oscilloscope_get_data_1ch(scope, values.data(), 0, 8), 8u);
  EXPECT_EQ(korvex_hw_oscilloscope_get_data_1ch(scope, values.data(), 0, 8), 0u);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_UNSUCCESSFUL);
  EXPECT_TRUE(korvex_hw_oscilloscope_stop(scope));
}

TEST_F(ScopeMeasurementTest, StoppingASegmentedRunKeepsTheSegmentsMeasured) {
  const korvex_hw_handle scope = openEightSampleScope();
  ASSERT_EQ(korvex_hw_oscilloscope_set_segment_count(scope, 3), 3u);
  ASSERT_TRUE(korvex_hw_oscilloscope_start(scope));
  // Set while the run is going: two of three segments are done when it is stopped. The stop itself
  // delivers them, one record per segment, so two reads succeed and the third returns 0.
  fake->measuredSegments = 2;
  EXPECT_TRUE(korvex_hw_oscilloscope_stop(scope));
  std::vector<float> values(8);
  EXPECT_EQ(korvex_hw_oscilloscope_get_data_1ch(scope, values.data(), 0, 8), 8u);
  EXPECT_EQ(korvex_hw_oscilloscope_get_data_1ch(scope, values.data(), 0, 8), 8u);
  EXPECT_EQ(korvex_hw_oscilloscope_get_data_1ch(scope, values.data(), 0, 8), 0u);
}

}  // namespace
}  // namespace korvex::hw::testing

namespace korvex::hw::testing {
namespace {

struct RateRow {
  double request;
  double expected;
  int32_t status;
};

// A demo QV6 divides its clock: rates between the steps move to one, and with
// four channels on, its rate stays below the instrument's maximum.
TEST_F(ApiTest, DemoOscilloscopeSetsItsOwnRatesAndMeasuresABlock) {
  const korvex_hw_handle item = itemHandle(korvex_hw_devicelist_create_demo_device(24));
  const korvex_hw_handle scope = korvex_hw_devicelistitem_open_oscilloscope(item);
  ASSERT_NE(scope, 0u);
  // 3.3 MHz lies between 1e8 / 31 and 1e8 / 30, about 3.23 and 3.33 MHz, and moves to the nearer.
  // Too high a rate counts as clipped, but too low a one as modified. The last row goes back to 1
  // MHz, at which the 2000 samples below take 2 ms.
  const RateRow rows[] = {{1e6, 1e6, KORVEX_HW_STATUS_SUCCESS},
                          {3.3e6, 1e8 / 30, KORVEX_HW_STATUS_VALUE_MODIFIED},
                          {2e9, 200e6, KORVEX_HW_STATUS_VALUE_CLIPPED},
                          {0.1, 1, KORVEX_HW_STATUS_VALUE_MODIFIED},
                          {1e6, 1e6, KORVEX_HW_STATUS_SUCCESS}};
  for (const RateRow& row : rows) {
    EXPECT_DOUBLE_EQ(korvex_hw_oscilloscope_set_sample_rate(scope, row.request), row.expected) << row.request;
    EXPECT_EQ(status(), row.status) << row.request;
  }
  ASSERT_EQ(korvex_hw_oscilloscope_set_record_length(scope, 2000), 2000u);
  korvex_hw_oscilloscope_trigger_set_timeout(scope, 0);
  ASSERT_TRUE(korvex_hw_oscilloscope_start(scope));
  ASSERT_TRUE(eventually([&] { return korvex_hw_oscilloscope_is_data_ready(scope); }));
  std::vector<float> ch1(2000, kUntouched), ch2(2000, kUntouched);
  EXPECT_EQ(korvex_hw_oscilloscope_get_data_2ch(scope, ch1.data(), ch2.data(), 0, 5000), 2000u);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_VALUE_CLIPPED);
  // The demo signal's values aren't known here, so it is enough that they vary.
  const auto [low, high] = std::minmax_element(ch1.begin(), ch1.end());
  EXPECT_LT(*low, *high);
  EXPECT_NE(ch2[1999], kUntouched);
  // These handles aren't in the list that ScopeTest closes at the end, so the test closes them
  // itself, the oscilloscope before its item.
  korvex_hw_object_close(scope);
  korvex_hw_object_close(item);
}

}  // namespace
}  // namespace korvex::hw::testing
