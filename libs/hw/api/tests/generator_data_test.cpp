#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

#include "api/tests/generator_fixture.h"

namespace korvex::hw::testing {
namespace {

constexpr uint32_t kArbitrary = KORVEX_HW_SIGNALTYPE_ARBITRARY;

class GeneratorDataApiTest : public GeneratorApiTest {
 protected:
  // The waveform the hardware received last, as unsigned 16-bit samples.
  std::vector<uint16_t> sentWaveform() {
    std::vector<uint16_t> samples;
    for (const auto& call : fake->calls()) {
      if (call.operation != "setData") continue;
      samples.resize(call.settings.data.size() / 2);
      std::memcpy(samples.data(), call.settings.data.data(), samples.size() * 2);
    }
    return samples;
  }
  korvex_hw_handle openArbitrary(const std::function<void(GeneratorInfo&)>& shape = {}) {
    const korvex_hw_handle g = openFake(shape);
    korvex_hw_generator_set_signal_type(g, kArbitrary);
    return g;
  }
};

const float kSamples[] = {-2, 0, 1, 2};

TEST_F(GeneratorDataApiTest, FloatSamplesReachFullScaleAtTheConverterResolution) {
  const korvex_hw_handle full = openArbitrary([](GeneratorInfo& info) { info.resolution = 16; });
  korvex_hw_generator_set_data(full, kSamples, 4);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_SUCCESS);
  EXPECT_EQ(korvex_hw_generator_get_data_length(full), 4u);
  EXPECT_EQ(sentWaveform(), (std::vector<uint16_t>{1, 32768, 49151, 65535}));

  const korvex_hw_handle coarse = openArbitrary();  // 14 bits: the lowest two are cleared
  korvex_hw_generator_set_data(coarse, kSamples, 4);
  EXPECT_EQ(sentWaveform(), (std::vector<uint16_t>{0, 32768, 49148, 65532}));

  const uint16_t raw[] = {0x1234, 0x8001, 0xFFFF};
  korvex_hw_generator_set_data_raw(coarse, raw, 3);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_SUCCESS);
  EXPECT_EQ(sentWaveform(), (std::vector<uint16_t>{0x1234, 0x8000, 0xFFFC}));
}

TEST_F(GeneratorDataApiTest, NoSamplesLoadTheShortestSilentWaveform) {
  const korvex_hw_handle g = openArbitrary();
  korvex_hw_generator_set_data(g, kSamples, 4);
  korvex_hw_generator_set_data(g, nullptr, 0);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_SUCCESS);
  EXPECT_EQ(korvex_hw_generator_get_data_length(g), 2u);
  EXPECT_EQ(sentWaveform(), (std::vector<uint16_t>{32768, 32768}));
  korvex_hw_generator_set_data_raw_ex(g, nullptr, 0, kArbitrary);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_SUCCESS);
}

TEST_F(GeneratorDataApiTest, BadBuffersAndTypesAreRefused) {
  const korvex_hw_handle g = openArbitrary();
  const uint16_t raw[4] = {};
  const std::vector<float> tooMany(65537, 1.0f);
  const float notANumber[] = {1, std::numeric_limits<float>::quiet_NaN()};
  struct Case {
    const char* what;
    std::function<void()> load;
    int32_t status;
  };
  const Case cases[] = {
      {"samples without count", [&] { korvex_hw_generator_set_data(g, kSamples, 0); }, KORVEX_HW_STATUS_INVALID_VALUE},
      {"count without samples", [&] { korvex_hw_generator_set_data(g, nullptr, 10); }, KORVEX_HW_STATUS_INVALID_VALUE},
      {"raw without count", [&] { korvex_hw_generator_set_data_raw(g, raw, 0); }, KORVEX_HW_STATUS_INVALID_VALUE},
      {"raw count only", [&] { korvex_hw_generator_set_data_raw_ex(g, nullptr, 4, kArbitrary); },
       KORVEX_HW_STATUS_INVALID_VALUE},
      {"no signal type", [&] { korvex_hw_generator_set_data_ex(g, kSamples, 4, 0); }, KORVEX_HW_STATUS_INVALID_VALUE},
      {"two signal types", [&] { korvex_hw_generator_set_data_ex(g, kSamples, 4, 0x21); },
       KORVEX_HW_STATUS_INVALID_VALUE},
      {"type without data", [&] { korvex_hw_generator_set_data_ex(g, kSamples, 4, KORVEX_HW_SIGNALTYPE_SINE); },
       KORVEX_HW_STATUS_NOT_SUPPORTED},
      {"raw type without data", [&] { korvex_hw_generator_set_data_raw_ex(g, raw, 4, KORVEX_HW_SIGNALTYPE_PULSE); },
       KORVEX_HW_STATUS_NOT_SUPPORTED},
      {"longer than the instrument holds", [&] { korvex_hw_generator_set_data(g, tooMany.data(), tooMany.size()); },
       KORVEX_HW_STATUS_UNSUCCESSFUL},
      {"raw longer than the instrument holds", [&] { korvex_hw_generator_set_data_raw(g, raw, 65537); },
       KORVEX_HW_STATUS_UNSUCCESSFUL},
      {"not a number", [&] { korvex_hw_generator_set_data(g, notANumber, 2); }, KORVEX_HW_STATUS_UNSUCCESSFUL},
  };
  korvex_hw_generator_set_data(g, kSamples, 4);
  fake->clearCalls();
  for (const Case& c : cases) {
    c.load();
    EXPECT_EQ(status(), c.status) << c.what;
  }
  EXPECT_TRUE(fake->calls().empty());
  EXPECT_EQ(korvex_hw_generator_get_data_length(g), 4u);

  fake->setControllable(false);
  korvex_hw_generator_set_data(g, kSamples, 4);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_NOT_CONTROLLABLE);
  korvex_hw_generator_set_signal_type(g, KORVEX_HW_SIGNALTYPE_SINE);
  EXPECT_EQ(korvex_hw_generator_get_signal_type(g), kArbitrary);
}

TEST_F(GeneratorDataApiTest, AWaveformForAnotherTypeIsOnlyStored) {
  const korvex_hw_handle g = openFake();
  korvex_hw_generator_set_data(g, kSamples, 4);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_NOT_SUPPORTED);
  EXPECT_EQ(korvex_hw_generator_get_data_length(g), 0u);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_NOT_SUPPORTED);

  korvex_hw_generator_set_data_ex(g, kSamples, 4, kArbitrary);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_SUCCESS);
  EXPECT_TRUE(sentWaveform().empty());
  korvex_hw_generator_set_signal_type(g, kArbitrary);
  EXPECT_EQ(korvex_hw_generator_get_data_length(g), 4u);
}

TEST_F(GeneratorDataApiTest, OtherRawTypesFailWithoutHarm) {
  const korvex_hw_handle g = openArbitrary([](GeneratorInfo& info) { info.dataRawType = 9; });
  EXPECT_EQ(korvex_hw_generator_get_data_raw_type(g), 256u);
  korvex_hw_generator_set_data(g, kSamples, 4);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_UNSUCCESSFUL);
  korvex_hw_generator_set_data(g, nullptr, 0);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_UNSUCCESSFUL);

  for (const int32_t ordinal : {0, 11, -1}) {
    const korvex_hw_handle odd = openFake([&](GeneratorInfo& info) { info.dataRawType = ordinal; });
    EXPECT_EQ(korvex_hw_generator_get_data_raw_type(odd), 0u) << ordinal;
    EXPECT_EQ(status(), KORVEX_HW_STATUS_NOT_SUPPORTED) << ordinal;
  }
}

TEST_F(GeneratorDataApiTest, RawValueRange) {
  const korvex_hw_handle g = openFake();
  EXPECT_EQ(korvex_hw_generator_get_data_raw_type(g), 32u);
  EXPECT_EQ(korvex_hw_generator_get_data_raw_value_min(g), 1);
  EXPECT_EQ(korvex_hw_generator_get_data_raw_value_zero(g), 32768u);
  EXPECT_EQ(korvex_hw_generator_get_data_raw_value_max(g), 65535u);
  uint64_t zero = 0;
  korvex_hw_generator_get_data_raw_value_range(g, nullptr, &zero, nullptr);
  EXPECT_EQ(zero, 32768u);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_SUCCESS);
}

TEST_F(GeneratorDataApiTest, LoadedWaveformTakesTheLengthTheInstrumentPlays) {
  const korvex_hw_handle g = openDemo();
  korvex_hw_generator_set_signal_type(g, kArbitrary);
  // Long waveforms are stored in groups of four samples.
  std::vector<float> samples(0x20001);
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<float>(i % 100) - 50;
  korvex_hw_generator_set_data(g, samples.data(), samples.size());
  EXPECT_EQ(status(), KORVEX_HW_STATUS_VALUE_MODIFIED);
  EXPECT_EQ(korvex_hw_generator_get_data_length(g), 0x20000u);

  struct Case {
    uint64_t request;
    uint64_t result;
    int32_t status;
  };
  const Case cases[] = {
      {1000, 1000, KORVEX_HW_STATUS_SUCCESS},
      {0x20001, 0x20000, KORVEX_HW_STATUS_VALUE_MODIFIED},
      {uint64_t{1} << 40, 67108864, KORVEX_HW_STATUS_VALUE_CLIPPED},
      {0, 0, KORVEX_HW_STATUS_INVALID_VALUE},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(korvex_hw_generator_verify_data_length(g, c.request), c.result) << c.request;
    EXPECT_EQ(status(), c.status) << c.request;
    EXPECT_EQ(korvex_hw_generator_verify_data_length_ex(g, c.request, kArbitrary), c.result) << c.request;
    EXPECT_EQ(status(), c.status) << c.request;
  }
  EXPECT_EQ(korvex_hw_generator_get_data_length(g), 0x20000u);

  korvex_hw_generator_set_signal_type(g, KORVEX_HW_SIGNALTYPE_SINE);
  EXPECT_FALSE(korvex_hw_generator_has_data(g));
  EXPECT_TRUE(korvex_hw_generator_has_data_ex(g, kArbitrary));
  EXPECT_EQ(korvex_hw_generator_verify_data_length(g, 1000), 0u);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_NOT_SUPPORTED);
  uint64_t min = 0;
  uint64_t max = 0;
  korvex_hw_generator_get_data_length_min_max_ex(g, kArbitrary, &min, &max);
  EXPECT_EQ(min, 1u);
  EXPECT_EQ(max, 67108864u);
  korvex_hw_generator_get_data_length_min_max_ex(g, KORVEX_HW_SIGNALTYPE_SINE, &min, &max);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_NOT_SUPPORTED);
}

}  // namespace
}  // namespace korvex::hw::testing
