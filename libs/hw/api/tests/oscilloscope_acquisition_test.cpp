// SPDX-License-Identifier: GPL-3.0-or-later
// The acquisition settings of an oscilloscope: each setter answers with the
// value in effect and says how it differs from the request.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <type_traits>

#include "api/tests/oscilloscope_fixture.h"
#include "api/tests/test_values.h"

namespace korvex::hw::testing {
namespace {

constexpr uint32_t kStream = KORVEX_HW_MEASURE_MODE_STREAM;
constexpr uint32_t kBlock = KORVEX_HW_MEASURE_MODE_BLOCK;

template <typename T>
struct SetCase {
  T request;
  T expected;
  int32_t status;
};

// Runs the rows in order: each row sees what the rows before it set.
template <typename T, typename Set>
void expectRows(const char* name, Set set, std::initializer_list<SetCase<T>> rows) {
  for (const SetCase<T>& row : rows) {
    const T result = set(row.request);
    if constexpr (std::is_floating_point_v<T>) {
      EXPECT_DOUBLE_EQ(result, row.expected) << name << " " << row.request;
    } else {
      EXPECT_EQ(+result, +row.expected) << name << " " << +row.request;
    }
    EXPECT_EQ(status(), row.status) << name << " " << +row.request;
  }
}

TEST_F(ScopeTest, ModeResolutionAndAutoResolutionTakeOnlyWhatTheInstrumentHas) {
  const korvex_hw_handle scope = openScope();
  EXPECT_EQ(korvex_hw_oscilloscope_get_measure_modes(scope), kStream | kBlock);
  expectRows<uint32_t>("measure mode", [&](uint32_t v) { return korvex_hw_oscilloscope_set_measure_mode(scope, v); },
                       {{kStream, kStream, kOk},
                        {3, kStream, kInvalid},
                        {4, kStream, kInvalid},
                        {0, kStream, kInvalid},
                        {kBlock, kBlock, kOk}});

  uint8_t resolutions[8] = {};
  EXPECT_EQ(korvex_hw_oscilloscope_get_resolutions(scope, nullptr, 0), 4u);
  EXPECT_EQ(korvex_hw_oscilloscope_get_resolutions(scope, resolutions, 2), 4u);
  EXPECT_EQ(resolutions[1], 12);
  EXPECT_EQ(resolutions[2], 0);
  EXPECT_EQ(korvex_hw_oscilloscope_get_auto_resolution_modes(scope), 7u);
  EXPECT_EQ(korvex_hw_oscilloscope_get_auto_resolution_mode(scope), KORVEX_HW_AUTO_RESOLUTION_MODE_AUTONATIVE);
  expectRows<uint8_t>("resolution", [&](uint8_t v) { return korvex_hw_oscilloscope_set_resolution(scope, v); },
                      {{14, 14, kOk}, {10, 14, kInvalid}, {0, 14, kInvalid}, {255, 14, kInvalid}});
  // Choosing a resolution switches the automatic choice off.
  EXPECT_EQ(korvex_hw_oscilloscope_get_auto_resolution_mode(scope), KORVEX_HW_AUTO_RESOLUTION_MODE_FIXED);
  EXPECT_TRUE(korvex_hw_oscilloscope_is_resolution_enhanced(scope));
  EXPECT_FALSE(korvex_hw_oscilloscope_is_resolution_enhanced_ex(scope, 12));
  EXPECT_EQ(status(), kOk);
  EXPECT_FALSE(korvex_hw_oscilloscope_is_resolution_enhanced_ex(scope, 13));
  EXPECT_EQ(status(), kInvalid);

  expectRows<uint32_t>("auto resolution",
                       [&](uint32_t v) { return korvex_hw_oscilloscope_set_auto_resolution_mode(scope, v); },
                       {{KORVEX_HW_AUTO_RESOLUTION_MODE_AUTOALL, 4, kOk},
                        {8, 4, kInvalid},
                        {3, 4, kInvalid},
                        {0, 4, kInvalid},
                        {KORVEX_HW_AUTO_RESOLUTION_MODE_AUTONATIVE, 2, kOk}});
}

TEST_F(ScopeTest, MeasureModeTheInstrumentLacksIsRefused) {
  const korvex_hw_handle scope = openScope([](FakeOscilloscope& f) { f.editInfo().measureModes = kBlock; });
  EXPECT_EQ(korvex_hw_oscilloscope_set_measure_mode(scope, kStream), kBlock);
  EXPECT_EQ(status(), kInvalid);
  EXPECT_EQ(korvex_hw_oscilloscope_get_record_length_max_ex(scope, kStream, 8), 0u);
  EXPECT_EQ(status(), kOk);
  EXPECT_EQ(korvex_hw_oscilloscope_verify_record_length_ex(scope, 100, kStream, 8, nullptr, 0), 0u);
  EXPECT_EQ(status(), kInvalid);
  EXPECT_FALSE(korvex_hw_oscilloscope_has_presamples_valid_ex(scope, kStream));
  EXPECT_EQ(status(), kInvalid);
}

TEST_F(ScopeTest, SampleRateIsClippedOnlyAboveTheMaximum) {
  const korvex_hw_handle scope = openScope();
  // Native resolutions only: the fastest of them sets the maximum.
  EXPECT_DOUBLE_EQ(korvex_hw_oscilloscope_get_sample_rate_max(scope), 200e6);
  expectRows<double>("sample rate", [&](double v) { return korvex_hw_oscilloscope_set_sample_rate(scope, v); },
                     {{1e6, 1e6, kOk},
                      {1e9, 200e6, kClipped},
                      {0.5, 1, kModified},
                      {0, 1, kInvalid},
                      {-5, 1, kInvalid},
                      {kNaN, 1, kInvalid},
                      {3e6, 3e6, kOk}});
  // Under the automatic choice the rate picked the finest native resolution that reaches it.
  EXPECT_EQ(korvex_hw_oscilloscope_get_resolution(scope), 12);

  korvex_hw_oscilloscope_set_resolution(scope, 16);
  EXPECT_DOUBLE_EQ(korvex_hw_oscilloscope_get_sample_rate_max(scope), 3.125e6);
  EXPECT_DOUBLE_EQ(korvex_hw_oscilloscope_get_sample_rate(scope), 3e6);
  EXPECT_DOUBLE_EQ(korvex_hw_oscilloscope_set_sample_rate(scope, 5e6), 3.125e6);
  EXPECT_EQ(status(), kClipped);
}

TEST_F(ScopeTest, SampleRateVerifiersChangeNothing) {
  const korvex_hw_handle scope = openScope();
  korvex_hw_oscilloscope_set_sample_rate(scope, 1e6);
  EXPECT_DOUBLE_EQ(korvex_hw_oscilloscope_verify_sample_rate(scope, 1e12), 100e6);
  EXPECT_EQ(status(), kModified);
  EXPECT_DOUBLE_EQ(korvex_hw_oscilloscope_verify_sample_rate(scope, 0), 0);
  EXPECT_EQ(status(), kInvalid);
  EXPECT_DOUBLE_EQ(korvex_hw_oscilloscope_get_sample_rate(scope), 1e6);

  const bool both[] = {true, true};
  const bool first[] = {true, false};
  // Streaming shares the data rate among the enabled channels.
  EXPECT_DOUBLE_EQ(korvex_hw_oscilloscope_verify_sample_rate_ex(scope, 1e12, kStream, 8, first, 2), 10e6);
  EXPECT_EQ(status(), kModified);
  EXPECT_DOUBLE_EQ(korvex_hw_oscilloscope_verify_sample_rate_ex(scope, 1e12, kStream, 8, both, 2), 5e6);
  EXPECT_DOUBLE_EQ(korvex_hw_oscilloscope_verify_sample_rate_ex(scope, 1e12, kStream, 8, both, 1), 10e6);
  EXPECT_DOUBLE_EQ(korvex_hw_oscilloscope_verify_sample_rate_ex(scope, 2e6, kBlock, 16, both, 2), 2e6);
  EXPECT_EQ(status(), kOk);
  for (const uint32_t bad : {0u, 3u, 4u}) {
    EXPECT_DOUBLE_EQ(korvex_hw_oscilloscope_verify_sample_rate_ex(scope, 2e6, bad, 16, both, 2), 0) << bad;
    EXPECT_EQ(status(), kInvalid) << bad;
  }
  // A resolution the instrument lacks gives no rate at all.
  EXPECT_DOUBLE_EQ(korvex_hw_oscilloscope_verify_sample_rate_ex(scope, 2e6, kBlock, 9, both, 2), 0);
  EXPECT_EQ(status(), kInvalid);

  double rates[] = {1e9, 50e6, 1e6};
  korvex_hw_oscilloscope_verify_sample_rates_ex(scope, rates, 3, kBlock, KORVEX_HW_AUTO_RESOLUTION_MODE_FIXED, 12, both,
                                                2);
  EXPECT_EQ(status(), kOk);
  EXPECT_DOUBLE_EQ(rates[0], 100e6);
  EXPECT_DOUBLE_EQ(rates[1], 50e6);
  EXPECT_DOUBLE_EQ(rates[2], 1e6);
  for (const uint32_t autoMode : {0u, 3u, 8u}) {
    korvex_hw_oscilloscope_verify_sample_rates_ex(scope, rates, 3, kBlock, autoMode, 12, both, 2);
    EXPECT_EQ(status(), kInvalid) << autoMode;
  }
  korvex_hw_oscilloscope_verify_sample_rates_ex(scope, nullptr, 3, kBlock, 1, 12, both, 2);
  EXPECT_EQ(status(), kInvalid);
  korvex_hw_oscilloscope_verify_sample_rates_ex(scope, nullptr, 0, kBlock, 1, 12, both, 2);
  EXPECT_EQ(status(), kOk);
}

TEST_F(ScopeTest, RecordLengthIsClippedAtTheMaximumAndModifiedBelowIt) {
  const korvex_hw_handle scope = openScope();
  EXPECT_EQ(korvex_hw_oscilloscope_get_record_length_max(scope), 1000000u);
  expectRows<uint64_t>("record length", [&](uint64_t v) { return korvex_hw_oscilloscope_set_record_length(scope, v); },
                       {{10000, 10000, kOk}, {2000000, 1000000, kClipped}, {0, 1000000, kInvalid}, {1, 1, kOk}});
  EXPECT_EQ(korvex_hw_oscilloscope_verify_record_length(scope, 5000000), 1000000u);
  EXPECT_EQ(status(), kClipped);
  EXPECT_EQ(korvex_hw_oscilloscope_verify_record_length(scope, 0), 0u);
  EXPECT_EQ(status(), kInvalid);
  EXPECT_EQ(korvex_hw_oscilloscope_get_record_length(scope), 1u);
  EXPECT_EQ(korvex_hw_oscilloscope_get_record_length_max_ex(scope, 6, 8), 0u);
  EXPECT_EQ(status(), kInvalid);
}

TEST_F(ScopeTest, RecordLengthLimitedByTheStreamBufferIsModified) {
  // Two channels of one byte each: 10000 samples fill half the buffer.
  const korvex_hw_handle scope = openScope([](FakeOscilloscope& f) { f.editInfo().streamBufferBytes = 40000; });
  korvex_hw_oscilloscope_set_resolution(scope, 8);
  korvex_hw_oscilloscope_set_measure_mode(scope, kStream);
  expectRows<uint64_t>("stream record length",
                       [&](uint64_t v) { return korvex_hw_oscilloscope_set_record_length(scope, v); },
                       {{8000, 8000, kOk}, {20000, 10000, kModified}, {5000000, 10000, kClipped}});
  const bool one[] = {true, false};
  EXPECT_EQ(korvex_hw_oscilloscope_verify_record_length_ex(scope, 30000, kStream, 8, one, 2), 20000u);
  EXPECT_EQ(status(), kModified);
  EXPECT_EQ(korvex_hw_oscilloscope_verify_record_length_ex(scope, 30000, kBlock, 8, one, 2), 30000u);
  EXPECT_EQ(status(), kOk);
}

TEST_F(ScopeTest, SegmentsFollowTheMemoryAndTheMaximum) {
  const korvex_hw_handle scope = openScope();
  EXPECT_EQ(korvex_hw_oscilloscope_get_segment_count_max(scope), 16u);
  expectRows<uint32_t>("segment count", [&](uint32_t v) { return korvex_hw_oscilloscope_set_segment_count(scope, v); },
                       {{4, 4, kOk}, {4, 4, kOk}, {100, 16, kClipped}, {0, 16, kInvalid}});
  // Ten records of 100000 samples fill the memory.
  korvex_hw_oscilloscope_set_record_length(scope, 100000);
  EXPECT_EQ(korvex_hw_oscilloscope_get_segment_count(scope), 10u);
  expectRows<uint32_t>("segment count in little memory",
                       [&](uint32_t v) { return korvex_hw_oscilloscope_set_segment_count(scope, v); },
                       {{12, 10, kModified}, {3, 3, kOk}});
  EXPECT_EQ(korvex_hw_oscilloscope_verify_segment_count(scope, 20), 10u);
  EXPECT_EQ(status(), kClipped);
  EXPECT_EQ(korvex_hw_oscilloscope_verify_segment_count(scope, 0), 0u);
  EXPECT_EQ(status(), kInvalid);
  EXPECT_EQ(korvex_hw_oscilloscope_verify_segment_count_ex(scope, 8, kBlock, 500000, nullptr, 0), 2u);
  EXPECT_EQ(status(), kModified);
  EXPECT_EQ(korvex_hw_oscilloscope_verify_segment_count_ex(scope, 8, kStream, 5000, nullptr, 0), 0u);
  EXPECT_EQ(status(), kNotSupported);
  EXPECT_EQ(korvex_hw_oscilloscope_get_segment_count(scope), 3u);
}

TEST_F(ScopeTest, BlockOnlySettingsAreNotSupportedInStreamMode) {
  const korvex_hw_handle scope = openScope();
  expectRows<double>(
      "pre-sample ratio", [&](double v) { return korvex_hw_oscilloscope_set_pre_sample_ratio(scope, v); },
      {{0.3, 0.3, kOk}, {1.5, 0.3, kInvalid}, {-0.1, 0.3, kInvalid}, {kNaN, 0.3, kInvalid}, {1, 1, kOk}, {0, 0, kOk}});
  EXPECT_TRUE(korvex_hw_oscilloscope_has_presamples_valid(scope));
  EXPECT_TRUE(korvex_hw_oscilloscope_set_presamples_valid(scope, true));
  EXPECT_TRUE(korvex_hw_oscilloscope_get_presamples_valid(scope));

  korvex_hw_oscilloscope_set_measure_mode(scope, kStream);
  EXPECT_DOUBLE_EQ(korvex_hw_oscilloscope_set_pre_sample_ratio(scope, 0.5), 0);
  EXPECT_EQ(status(), kNotSupported);
  EXPECT_DOUBLE_EQ(korvex_hw_oscilloscope_get_pre_sample_ratio(scope), 0);
  EXPECT_EQ(status(), kNotSupported);
  EXPECT_EQ(korvex_hw_oscilloscope_get_segment_count(scope), 0u);
  EXPECT_EQ(status(), kNotSupported);
  EXPECT_EQ(korvex_hw_oscilloscope_set_segment_count(scope, 2), 0u);
  EXPECT_EQ(status(), kNotSupported);
  EXPECT_EQ(korvex_hw_oscilloscope_get_segment_count_max(scope), 0u);
  EXPECT_EQ(status(), kNotSupported);
  EXPECT_FALSE(korvex_hw_oscilloscope_set_presamples_valid(scope, true));
  EXPECT_EQ(status(), kNotSupported);
  EXPECT_FALSE(korvex_hw_oscilloscope_has_presamples_valid(scope));
  EXPECT_EQ(status(), kNotSupported);
  EXPECT_TRUE(korvex_hw_oscilloscope_has_presamples_valid_ex(scope, kBlock));
  EXPECT_EQ(status(), kOk);
  EXPECT_FALSE(korvex_hw_oscilloscope_has_presamples_valid_ex(scope, kStream));
  EXPECT_EQ(status(), kNotSupported);
  EXPECT_EQ(korvex_hw_oscilloscope_get_segment_count_max_ex(scope, kBlock), 16u);
  EXPECT_EQ(korvex_hw_oscilloscope_get_segment_count_max_ex(scope, kStream), 0u);
  EXPECT_EQ(status(), kNotSupported);
  EXPECT_EQ(korvex_hw_oscilloscope_get_segment_count_max_ex(scope, 3), 0u);
  EXPECT_EQ(status(), kInvalid);
}

TEST_F(ScopeTest, OtherHandlesAreRefusedByTheFrame) {
  addItem(90, [](ItemSpec& s) {
    s.oscilloscope = false;
    s.generator = true;
  });
  const korvex_hw_handle item = itemHandle(90);
  const korvex_hw_handle generator = korvex_hw_devicelistitem_open_generator(item);
  ASSERT_NE(generator, 0u);
  for (const korvex_hw_handle h : {generator, item}) {
    EXPECT_EQ(korvex_hw_oscilloscope_set_record_length(h, 100), 0u);
    EXPECT_EQ(status(), KORVEX_HW_STATUS_INVALID_HANDLE);
  }
  EXPECT_EQ(korvex_hw_oscilloscope_get_record_length(0), 0u);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_INVALID_HANDLE);
  EXPECT_EQ(korvex_hw_oscilloscope_get_record_length(12345), 0u);
  EXPECT_EQ(status(), kOk);
  korvex_hw_object_close(generator);
  korvex_hw_object_close(item);
  korvex_hw_fini();
  EXPECT_FALSE(korvex_hw_oscilloscope_start(1));
  EXPECT_EQ(status(), KORVEX_HW_STATUS_LIBRARY_NOT_INITIALIZED);
}

}  // namespace
}  // namespace korvex::hw::testing
