#include <gtest/gtest.h>

#include "api/tests/generator_fixture.h"

namespace korvex::hw::testing {
namespace {

constexpr uint64_t kContinuous = KORVEX_HW_GENERATORMODE_CONTINUOUS;
constexpr uint64_t kBurstCount = KORVEX_HW_GENERATORMODE_BURST_COUNT;
constexpr uint64_t kBurstSamples = KORVEX_HW_GENERATORMODE_BURST_SAMPLE_COUNT;
constexpr uint64_t kBurstSegments = KORVEX_HW_GENERATORMODE_BURST_SEGMENT_COUNT;
constexpr uint64_t kTwoTo40 = uint64_t{1} << 40;

TEST_F(GeneratorApiTest, ModeChangesOnlyToAModeAllowedNow) {
  const korvex_hw_handle g = openFake();
  EXPECT_EQ(korvex_hw_generator_get_modes_native(g), 0xFFFu);
  EXPECT_EQ(korvex_hw_generator_get_modes(g), 0xCFFu);  // sine counts no samples
  EXPECT_EQ(korvex_hw_generator_get_mode(g), kContinuous);

  struct Case {
    uint64_t request;
    uint64_t inEffect;
    int32_t status;
  };
  const Case cases[] = {
      {0, kContinuous, KORVEX_HW_STATUS_INVALID_VALUE},
      {3, kContinuous, KORVEX_HW_STATUS_INVALID_VALUE},
      {0x1000, kContinuous, KORVEX_HW_STATUS_INVALID_VALUE},
      {kBurstCount, kBurstCount, KORVEX_HW_STATUS_SUCCESS},
      {kBurstSamples, kBurstCount, KORVEX_HW_STATUS_INVALID_VALUE},
      {KORVEX_HW_GENERATORMODE_GATED, KORVEX_HW_GENERATORMODE_GATED, KORVEX_HW_STATUS_SUCCESS},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(korvex_hw_generator_set_mode(g, c.request), c.inEffect) << c.request;
    EXPECT_EQ(status(), c.status) << c.request;
  }

  // A type without frequency modes ignores the frequency-mode argument.
  for (const uint32_t ignored : {0u, 1u, 3u}) {
    EXPECT_EQ(korvex_hw_generator_get_modes_ex(g, KORVEX_HW_SIGNALTYPE_DC, ignored), kContinuous) << ignored;
    EXPECT_EQ(status(), KORVEX_HW_STATUS_SUCCESS) << ignored;
  }
  EXPECT_EQ(korvex_hw_generator_get_modes_ex(g, KORVEX_HW_SIGNALTYPE_SINE, KORVEX_HW_FREQUENCYMODE_SAMPLE), 0u);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_INVALID_VALUE);
  EXPECT_EQ(korvex_hw_generator_get_modes_ex(g, KORVEX_HW_SIGNALTYPE_ARBITRARY, KORVEX_HW_FREQUENCYMODE_SAMPLE),
            0xFFFu);

  // A signal type that does not allow the mode takes the generator back to continuous.
  korvex_hw_generator_set_signal_type(g, KORVEX_HW_SIGNALTYPE_DC);
  EXPECT_EQ(korvex_hw_generator_get_mode(g), kContinuous);
}

TEST_F(GeneratorApiTest, BurstCountIsStoredWithinItsLimits) {
  const korvex_hw_handle g = openFake();
  EXPECT_EQ(korvex_hw_generator_get_burst_count(g), 0u);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_NOT_SUPPORTED);
  EXPECT_EQ(korvex_hw_generator_set_burst_count(g, 5), 0u);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_NOT_SUPPORTED);
  EXPECT_FALSE(korvex_hw_generator_is_burst_active(g));
  EXPECT_EQ(status(), KORVEX_HW_STATUS_NOT_SUPPORTED);

  korvex_hw_generator_set_mode(g, kBurstCount);
  EXPECT_EQ(korvex_hw_generator_get_burst_count_min(g), 1u);
  EXPECT_EQ(korvex_hw_generator_get_burst_count_max(g), 65535u);
  struct Case {
    uint64_t request;
    uint64_t inEffect;
    int32_t status;
  };
  const Case cases[] = {
      {5, 5, KORVEX_HW_STATUS_SUCCESS},
      {0, 5, KORVEX_HW_STATUS_INVALID_VALUE},
      {70000, 65535, KORVEX_HW_STATUS_VALUE_CLIPPED},
      {kTwoTo40, 65535, KORVEX_HW_STATUS_VALUE_CLIPPED},
      {1, 1, KORVEX_HW_STATUS_SUCCESS},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(korvex_hw_generator_set_burst_count(g, c.request), c.inEffect) << c.request;
    EXPECT_EQ(status(), c.status) << c.request;
    EXPECT_EQ(korvex_hw_generator_get_burst_count(g), c.inEffect) << c.request;
  }

  // Burst settings are only stored, so control is not needed.
  fake->setControllable(false);
  EXPECT_EQ(korvex_hw_generator_set_burst_count(g, 9), 9u);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_SUCCESS);
  EXPECT_EQ(korvex_hw_generator_set_mode(g, kContinuous), kContinuous);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_SUCCESS);
}

TEST_F(GeneratorApiTest, BurstCountLimitsForAGivenMode) {
  const korvex_hw_handle g = openFake([](GeneratorInfo& info) { info.modes = 0x103; });
  uint64_t min = 77;
  uint64_t max = 77;
  for (const uint64_t bad : {uint64_t{0}, uint64_t{4}, uint64_t{6}, uint64_t{0x1000}}) {
    korvex_hw_generator_get_burst_count_min_max_ex(g, bad, &min, &max);
    EXPECT_EQ(status(), KORVEX_HW_STATUS_INVALID_VALUE) << bad;
  }
  korvex_hw_generator_get_burst_count_min_max_ex(g, kContinuous, &min, &max);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_NOT_SUPPORTED);
  EXPECT_EQ(min, 77u);
  korvex_hw_generator_get_burst_count_min_max_ex(g, kBurstCount, &min, &max);
  EXPECT_EQ(min, 1u);
  EXPECT_EQ(max, 65535u);
  korvex_hw_generator_get_burst_sample_count_min_max_ex(g, kBurstSamples, &min, nullptr);
  EXPECT_EQ(min, 4u);
  korvex_hw_generator_get_burst_sample_count_min_max_ex(g, KORVEX_HW_GENERATORMODE_BURST_SAMPLE_COUNT_OUTPUT, &min,
                                                        &max);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_INVALID_VALUE);  // not a mode of this instrument
}

TEST_F(GeneratorApiTest, BurstSampleCountIsStoredWithinItsLimits) {
  const korvex_hw_handle g = openFake();
  korvex_hw_generator_set_signal_type(g, KORVEX_HW_SIGNALTYPE_ARBITRARY);
  korvex_hw_generator_set_frequency_mode(g, KORVEX_HW_FREQUENCYMODE_SAMPLE);
  ASSERT_EQ(korvex_hw_generator_set_mode(g, kBurstSamples), kBurstSamples);
  EXPECT_EQ(korvex_hw_generator_get_burst_sample_count_min(g), 4u);
  EXPECT_EQ(korvex_hw_generator_get_burst_sample_count_max(g), 100u);
  struct Case {
    uint64_t request;
    uint64_t inEffect;
    int32_t status;
  };
  const Case cases[] = {
      {50, 50, KORVEX_HW_STATUS_SUCCESS},
      {0, 50, KORVEX_HW_STATUS_INVALID_VALUE},
      {1, 4, KORVEX_HW_STATUS_VALUE_CLIPPED},
      {kTwoTo40, 100, KORVEX_HW_STATUS_VALUE_CLIPPED},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(korvex_hw_generator_set_burst_sample_count(g, c.request), c.inEffect) << c.request;
    EXPECT_EQ(status(), c.status) << c.request;
  }
  korvex_hw_generator_set_mode(g, kBurstCount);
  EXPECT_EQ(korvex_hw_generator_get_burst_sample_count(g), 0u);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_NOT_SUPPORTED);
}

TEST_F(GeneratorApiTest, BurstSegmentCountDividesTheWaveform) {
  const korvex_hw_handle g = openDemo();  // a 1 kHz sine plays 240000 samples a period
  EXPECT_EQ(korvex_hw_generator_verify_burst_segment_count(g, 0), 0u);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_INVALID_VALUE);
  EXPECT_EQ(korvex_hw_generator_set_burst_segment_count(g, 0), 0u);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_NOT_SUPPORTED);

  ASSERT_EQ(korvex_hw_generator_set_mode(g, kBurstSegments), kBurstSegments);
  EXPECT_EQ(korvex_hw_generator_get_burst_segment_count_min(g), 1u);
  EXPECT_EQ(korvex_hw_generator_get_burst_segment_count_max(g), 120000u);
  struct Case {
    uint64_t request;
    uint64_t inEffect;
    int32_t status;
  };
  const Case cases[] = {
      {8, 8, KORVEX_HW_STATUS_SUCCESS},
      {7, 6, KORVEX_HW_STATUS_VALUE_MODIFIED},  // the nearest divisor, the lower on a tie
      {kTwoTo40, 120000, KORVEX_HW_STATUS_VALUE_CLIPPED},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(korvex_hw_generator_verify_burst_segment_count(g, c.request), c.inEffect) << c.request;
    EXPECT_EQ(status(), c.status) << c.request;
    EXPECT_NE(korvex_hw_generator_get_burst_segment_count(g), c.inEffect) << c.request;
    EXPECT_EQ(korvex_hw_generator_set_burst_segment_count(g, c.request), c.inEffect) << c.request;
    EXPECT_EQ(status(), c.status) << c.request;
  }
  EXPECT_EQ(korvex_hw_generator_set_burst_segment_count(g, 0), 120000u);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_INVALID_VALUE);
}

TEST_F(GeneratorApiTest, BurstSegmentCountForGivenSettings) {
  const korvex_hw_handle g = openDemo();
  const uint32_t sine = KORVEX_HW_SIGNALTYPE_SINE;
  const uint32_t arbitrary = KORVEX_HW_SIGNALTYPE_ARBITRARY;
  const uint32_t signal = KORVEX_HW_FREQUENCYMODE_SIGNAL;
  const uint32_t sample = KORVEX_HW_FREQUENCYMODE_SAMPLE;
  struct Case {
    uint64_t count;
    uint64_t mode;
    uint32_t type;
    uint32_t frequencyMode;
    double frequency;
    uint64_t dataLength;
    uint64_t result;
    int32_t status;
  };
  const Case cases[] = {
      {7, kBurstSegments, sine, signal, 1000, 0, 6, KORVEX_HW_STATUS_VALUE_MODIFIED},
      {7, kBurstSegments, arbitrary, sample, 1e6, 1000, 8, KORVEX_HW_STATUS_VALUE_MODIFIED},
      {0, kBurstSegments, sine, signal, 1000, 0, 0, KORVEX_HW_STATUS_INVALID_VALUE},
      {7, 0xC00, sine, signal, 1000, 0, 0, KORVEX_HW_STATUS_INVALID_VALUE},
      {7, kBurstSegments, 0, signal, 1000, 0, 0, KORVEX_HW_STATUS_INVALID_VALUE},
      {7, kBurstSegments, sine, sample, 1000, 0, 0, KORVEX_HW_STATUS_INVALID_VALUE},
      {7, kBurstSegments, sine, signal, 0, 0, 0, KORVEX_HW_STATUS_INVALID_VALUE},
      {7, kBurstSegments, sine, signal, 1e9, 0, 0, KORVEX_HW_STATUS_INVALID_VALUE},
      {7, kBurstSegments, arbitrary, sample, 1e6, 0, 0, KORVEX_HW_STATUS_INVALID_VALUE},
      {7, kBurstSegments, arbitrary, sample, 1e6, 67108865, 0, KORVEX_HW_STATUS_INVALID_VALUE},
      {7, kBurstSamples, sine, signal, 1000, 0, 0, KORVEX_HW_STATUS_INVALID_VALUE},  // not allowed for sine
      {7, kContinuous, sine, signal, 1000, 0, 0, KORVEX_HW_STATUS_NOT_SUPPORTED},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(korvex_hw_generator_verify_burst_segment_count_ex(g, c.count, c.mode, c.type, c.frequencyMode,
                                                                c.frequency, c.dataLength),
              c.result)
        << c.count << " " << c.mode << " " << c.type << " " << c.frequency << " " << c.dataLength;
    EXPECT_EQ(status(), c.status) << c.count << " " << c.mode << " " << c.type << " " << c.frequency;
  }
  uint64_t min = 0;
  uint64_t max = 0;
  korvex_hw_generator_get_burst_segment_count_min_max_ex(g, kBurstSegments, sine, signal, 1000, 0, &min, &max);
  EXPECT_EQ(min, 1u);
  EXPECT_EQ(max, 120000u);
  korvex_hw_generator_get_burst_segment_count_min_max_ex(g, kBurstSegments, sine, signal, -1, 0, &min, &max);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_INVALID_VALUE);
  EXPECT_EQ(korvex_hw_generator_get_mode(g), kContinuous);
}

// Only a waveform has a length; a length given with another type must not
// steer (or stall) the search for a dividing segment count.
TEST_F(GeneratorApiTest, ADataLengthCountsOnlyForTheArbitraryType) {
  const korvex_hw_handle g = openFake();
  ASSERT_EQ(korvex_hw_generator_set_mode(g, kBurstSegments), kBurstSegments);
  const uint64_t current = korvex_hw_generator_verify_burst_segment_count(g, 7);
  const int32_t currentStatus = status();
  EXPECT_EQ(korvex_hw_generator_verify_burst_segment_count_ex(g, 7, kBurstSegments, KORVEX_HW_SIGNALTYPE_SINE,
                                                              KORVEX_HW_FREQUENCYMODE_SIGNAL, 1000, UINT64_MAX),
            current);
  EXPECT_EQ(status(), currentStatus);
}

}  // namespace
}  // namespace korvex::hw::testing
