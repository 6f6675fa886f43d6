/*
 * Checks the logarithm block, whose output is gain * log(input) to a chosen base plus an offset.
 * Sources with known samples are connected and the computed data, range, name and preset are read
 * back. A preset stands for a set of gain, base and offset, so the tests follow both directions:
 * choosing a preset sets the values, and values set or loaded singly decide which preset is
 * reported.
 */
#include "processing/selfcomputing/log_block.h"

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "core/resources/text_table.h"
#include "processing/tests/chunk_round_trip.h"
#include "signals/outputs.h"
#include "workers/bridges/tests/bridge_test_helpers.h"
#include "signals/tests/hide_at_end.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

ComPtr<TIOLog> Log() { return MakeForThisTest<TIOLog>(nullptr); }

// The range low .. high is declared apart from the samples, so a sample such as -3 may lie outside
// the default 0 .. 10.
ComPtr<TBufferSource> LogInput(const std::vector<double>& samples, double low = 0, double high = 10) {
  auto s = Float64Source(samples, low, high);
  s->SetSampleFrequency(1000);
  return s;
}

TEST(LogBlock, PresetsAndBaseGiveTheDecibelValues) {
  const auto source = LogInput({1, 10, 0, -3});
  const auto block = Log();
  EXPECT_EQ(block->Preset(), IOLogPreset_dB_from_Vrms);
  ASSERT_EQ(block->ConnectSource(source.get()), connect_result::Done);
  // With gain 20, base 10 and offset 0, the input 10 gives 20*log10(10) = 20. Zero and negative
  // inputs have no logarithm and give the fixed value -1000.
  EXPECT_EQ(block->Data(), (std::vector<double>{0, 20, -1000, -1000}));

  block->SetBase(2.718281828459045);
  block->SetGain(1);
  const auto e = LogInput({2.718281828459045});
  const auto natural = Log();
  natural->SetBase(2.718281828459045);
  natural->SetGain(1);
  natural->ConnectSource(e.get());
  EXPECT_DOUBLE_EQ(natural->Data()[0], 1);
  EXPECT_EQ(natural->Preset(), IOLogPreset_None);
}

TEST(LogBlock, UnsignedCodesAreScaledOverTheSourceRange) {
  ComPtr<TBufferSource> s = MakeForThisTest<TBufferSource>(nullptr);
  s->SetDataTypeSI(dtUInt16);
  s->SetDataSize(2);
  // The range 0 .. 65535 equals the code range, so code 100 means the value 100 and gives
  // 20*log10(100) = 40.
  s->SetMinMaxVal(0, 65535, true);
  s->Samples<uint16_t>()[0] = 100;
  s->Samples<uint16_t>()[1] = 0;
  const auto block = Log();
  ASSERT_EQ(block->ConnectSource(s.get()), connect_result::Done);
  EXPECT_DOUBLE_EQ(block->Data()[0], 40);
  EXPECT_EQ(block->Data()[1], -1000);
}

TEST(LogBlock, DbmOffsetFollowsTheImpedance) {
  const auto block = Log();
  block->SetPreset(IOLogPreset_dBm_from_Vpeak);
  EXPECT_EQ(block->Offset(), 10.000000750859783);
  block->SetImpedance(75);
  // Going from 50 to 75 ohms lowers the offset by 10*log10(75/50) = 1.7609, from 10.0000 to
  // 8.2391, and the preset stays selected.
  EXPECT_DOUBLE_EQ(block->Offset(), 8.239088160302973);
  EXPECT_EQ(block->Preset(), IOLogPreset_dBm_from_Vpeak);

  block->SetPreset(IOLogPreset_dBV_from_Vpeak);
  block->SetImpedance(600);
  // The offset is 20*log10(1/sqrt(2)), the step from peak to RMS, which holds no impedance; 600
  // ohms must not change it.
  EXPECT_EQ(block->Offset(), -3.010299957);
}

TEST(LogBlock, EditingAValueLeavesThePresetButKeepsTheOthers) {
  const auto block = Log();
  block->SetPreset(IOLogPreset_dBmV_from_Vpeak);
  block->SetGain(10);
  EXPECT_EQ(block->Preset(), IOLogPreset_None);
  EXPECT_EQ(block->Base(), 10);
  // The offset is still the preset's 60 - 3.0103, although the gain no longer fits the preset.
  EXPECT_EQ(block->Offset(), 56.989700043);
}

TEST(LogBlock, RangeBoundsUseTheResolutionBelowZeroAndFixedValuesWithoutALogarithm) {
  const auto source = LogInput({1}, 0, 8);
  source->SetResolution(12);
  const auto block = Log();
  block->GetOutputObj(0)->SetOutputRangeSnapToStd(false);
  block->ConnectSource(source.get());
  // The source range starts at 0, which has no logarithm, so the lower bound comes from a small
  // fraction of the maximum: 8/65536 gives about -78.3 and 8 gives about 18.1. The minimum may lie
  // up to 20 below the first figure.
  const double low = 20 * std::log10(8.0 / 65536), high = 20 * std::log10(8.0);
  EXPECT_LE(block->GetOutput(0)->GetMinVal(), low);
  EXPECT_GT(block->GetOutput(0)->GetMinVal(), low - 20);
  EXPECT_GE(block->GetOutput(0)->GetMaxVal(), high);

  // Neither end of -5 .. -1 has a logarithm, yet the output range must stay finite.
  const auto negative = LogInput({1}, -5, -1);
  const auto fallback = Log();
  fallback->ConnectSource(negative.get());
  EXPECT_TRUE(std::isfinite(fallback->GetOutput(0)->GetMinVal()));
  EXPECT_TRUE(std::isfinite(fallback->GetOutput(0)->GetMaxVal()));
}

TEST(LogBlock, NameShowsGainBaseAndOffset) {
  UIStrings = std::make_unique<TKXIDWideStrings>();
  UIStrings->AddItem(KXID_LOG, "log");
  UIStrings->AddItem(KXID_LN, "ln");
  const auto block = Log();
  block->SetPreset(IOLogPreset_None);
  EXPECT_EQ(block->GetName(), "20*log10");
  block->SetOffset(-3);
  EXPECT_EQ(block->GetName(), "20*log10 -3");
  block->SetBase(2.718281828459045);
  EXPECT_EQ(block->GetName(), "20*ln -3");
  // The text table is global, so it is dropped here. The checks above are EXPECTs, which do not
  // return early, so this line is reached even when one fails.
  UIStrings.reset();
}

TEST(LogBlock, RecordsWithoutPresetChooseItFromTheValues) {
  const auto block = Log();
  block->SetPreset(IOLogPreset_dBu_from_Vpeak);
  block->SetImpedance(600);
  auto loaded = RoundTrip(block.get());
  EXPECT_EQ(loaded->Preset(), IOLogPreset_dBu_from_Vpeak);
  EXPECT_EQ(loaded->Offset(), -0.791812469);
  EXPECT_EQ(loaded->Impedance(), 600);

  const auto shortRecord = [](double gain) {
    return [gain](TIFFHelper& h) {
      // Four doubles make 32 bytes and carry no preset. Gain 20 with base 10 and offset 0 matches
      // a preset on loading; gain 10 matches none.
      const double values[4] = {gain, 10, 0, 50};
      h.Write("LOG ", values, 32);
    };
  };
  EXPECT_EQ(RoundTrip(block.get(), shortRecord(20))->Preset(), IOLogPreset_dB_from_Vrms);
  loaded = RoundTrip(block.get(), shortRecord(10));
  EXPECT_EQ(loaded->Preset(), IOLogPreset_None);
  EXPECT_EQ(loaded->Gain(), 10);

  // Any size and values that are no numbers load and compute.
  for (uint32_t size : {0u, 5u, 40u}) {
    loaded = RoundTrip(block.get(), [size](TIFFHelper& h) {
      // Bytes of 0xFF read as doubles are NaN. Size 5 is shorter than one double and 40 is longer
      // than the four-value record, so only the sample count is checked below.
      std::vector<uint8_t> bytes(size, 0xFF);
      h.Write("LOG ", bytes.data(), size);
    });
    const auto source = LogInput({1, 2});
    EXPECT_EQ(loaded->ConnectSource(source.get()), connect_result::Done) << size;
    EXPECT_EQ(loaded->Data().size(), 2u);
  }
}

}  // namespace
