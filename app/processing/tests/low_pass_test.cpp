/*
 * Checks the first-order low-pass block by comparing its output with the closed form of the
 * filter. The block keeps its last output as state: it starts settled on the first sample of a
 * block and carries the state on only when the change is marked as a continuation. The coefficient
 * depends on corner frequency and sample rate, so changes to either are tested on live data. Name
 * and stored settings are covered at the end.
 */
#include "processing/selfcomputing/low_pass.h"

#include "processing/tests/chunk_round_trip.h"
#include "signals/outputs.h"
#include "workers/bridges/tests/bridge_test_helpers.h"
#include "signals/tests/hide_at_end.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

ComPtr<TIOLowPass> LowPass() { return MakeForThisTest<TIOLowPass>(nullptr); }

// At the default rate of 1 MHz and the block's default corner of 1000 Hz, one sample decays the
// state by exp(-2*pi/1000), about 0.9937.
ComPtr<TBufferSource> LowPassInput(const std::vector<double>& samples, double rate = 1e6, double low = 0,
                                   double high = 5) {
  auto s = Float64Source(samples, low, high);
  s->SetSampleFrequency(rate);
  return s;
}

// Overwrites the source's buffer in place and then announces it. The buffer is not resized, so
// samples must not hold more values than the source was made with.
void FeedFloat64(TBufferSource* s, const std::vector<double>& samples, uint32_t extra = 0) {
  std::copy(samples.begin(), samples.end(), s->Samples<double>());
  s->Changed(change::NewData | extra);
}

TEST(LowPass, AConstantStartsSettledAtGainTimesItsValue) {
  const auto source = LowPassInput(std::vector<double>(50, 3));
  const auto block = LowPass();
  block->SetGain(2);
  ASSERT_EQ(block->ConnectSource(source.get()), connect_result::Done);
  // A filter starting from 0 would creep up to 6 over many samples; starting on the first sample
  // gives 3 * 2 = 6 from index 0.
  for (double y : block->Data()) EXPECT_DOUBLE_EQ(y, 6);
}

TEST(LowPass, StepResponseFollowsTheTimeConstant) {
  std::vector<double> x(100, 0.0);
  std::fill(x.begin() + 40, x.end(), 1.0);
  const auto source = LowPassInput(x);
  const auto block = LowPass();
  block->ConnectSource(source.get());
  const double e = std::exp(-2 * std::numbers::pi / 1000);
  // Sample m after the step has seen m + 1 inputs of 1, so the output is 1 - e^(m+1): about 0.0063
  // at m = 0 and 0.314 at m = 59.
  for (int m = 0; m < 60; ++m) EXPECT_NEAR(block->Data()[size_t(40 + m)], 1 - std::pow(e, m + 1), 1e-12) << m;
}

TEST(LowPass, ContinuingPartsFilterAsOneBlock) {
  std::vector<double> x(200);
  // The jump after index 70 leaves the filter far from settled at the cut at 100, so lost state
  // would show in the second half.
  for (size_t i = 0; i < x.size(); ++i) x[i] = std::sin(0.05 * double(i)) + (i > 70 ? 1 : 0);
  const auto whole = LowPassInput(x);
  const auto once = LowPass();
  once->ConnectSource(whole.get());

  const auto parts = LowPassInput({x.begin(), x.begin() + 100});
  const auto streamed = LowPass();
  streamed->ConnectSource(parts.get());
  // Copied before the next feed, which replaces the block's output with that of the second part.
  std::vector<double> joined = streamed->Data();
  FeedFloat64(parts.get(), {x.begin() + 100, x.end()}, change::ContinuationPart);
  joined.insert(joined.end(), streamed->Data().begin(), streamed->Data().end());
  ASSERT_EQ(joined.size(), once->Data().size());
  for (size_t i = 0; i < joined.size(); ++i) EXPECT_NEAR(joined[i], once->Data()[i], 1e-12) << i;

  // Without the continuation mark the next block starts settled on its first sample.
  FeedFloat64(parts.get(), std::vector<double>(100, 2));
  // The state left by the sine must be gone; any remainder would pull the first output away from
  // 2.
  EXPECT_DOUBLE_EQ(streamed->Data()[0], 2);
}

TEST(LowPass, NegativeGainTurnsTheRange) {
  const auto source = LowPassInput({1, 2}, 1e6, 0, 5);
  const auto block = LowPass();
  block->SetGain(-2);
  block->ConnectSource(source.get());
  // The ends swap: 5 * -2 = -10 becomes the minimum and 0 * -2 = 0 the maximum.
  EXPECT_DOUBLE_EQ(block->GetOutput(0)->GetMinVal(), -10);
  EXPECT_DOUBLE_EQ(block->GetOutput(0)->GetMaxVal(), 0);
}

TEST(LowPass, ASettingChangeRecomputesTheCurrentData) {
  std::vector<double> x(20, 0.0);
  // The block starts settled on this 1 and then decays over zeros, so output n is e^n. At index 5
  // that is about 0.969 for 1 kHz and 0.043 for 100 kHz.
  x[0] = 1;
  const auto source = LowPassInput(x);
  const auto block = LowPass();
  block->ConnectSource(source.get());
  const std::vector<double> before = block->Data();
  // No new data is fed; the setter alone must run the filter again over the samples the source
  // still holds.
  block->SetFilterFrequency(100000);
  EXPECT_NE(block->Data(), before);
  EXPECT_LT(block->Data()[5], before[5]) << "a higher corner frequency forgets faster";
}

// Without a sample rate there is no time constant; the output keeps what it holds.
TEST(LowPass, AZeroRateLeavesTheOutputUnchanged) {
  const auto source = LowPassInput({1, 2, 3});
  const auto block = LowPass();
  block->ConnectSource(source.get());
  const std::vector<double> before = block->Data();
  source->SetSampleFrequency(0);
  // The new samples differ from the old ones, so an output computed from them would be noticed.
  FeedFloat64(source.get(), {7, 8, 9});
  EXPECT_EQ(block->Data(), before);
  for (double y : block->Data()) EXPECT_TRUE(std::isfinite(y));
}

TEST(LowPass, OnlyTimeSignalsConnect) {
  const auto spectrum = LowPassInput({1});
  spectrum->SetDomain(dmFrequency);
  EXPECT_FALSE(LowPass()->Compatible(spectrum.get()));
  // The temporary source lives until the end of the full expression, so the raw pointer stays
  // valid during the call.
  EXPECT_TRUE(LowPass()->Compatible(LowPassInput({1}).get()));
}

TEST(LowPass, SummaryNameShowsFrequencyAndGain) {
  const auto block = LowPass();
  const QString plain = block->GetName(0, nfSummaryIfAvailable);
  // A gain of 1 is left out of the summary; any text after the plain name below comes from the
  // gain of 2.
  EXPECT_FALSE(plain.contains("* I")) << plain.toStdString();
  block->SetGain(2);
  const QString scaled = block->GetName(0, nfSummaryIfAvailable);
  EXPECT_TRUE(scaled.startsWith(plain + " (")) << scaled.toStdString();
  EXPECT_TRUE(scaled.endsWith(" * I)")) << scaled.toStdString();
  EXPECT_FALSE(block->GetName(0, TNameFlags(nfSummaryIfAvailable | nfShort)).contains(u' '));
}

TEST(LowPass, SettingsRoundTripThroughTheirChunk) {
  const auto block = LowPass();
  // Both values differ from the defaults 1000 and 1, so a setting that was not stored or not read
  // would show.
  block->SetFilterFrequency(250);
  block->SetGain(-3);
  auto loaded = RoundTrip(block.get());
  EXPECT_EQ(loaded->FilterFrequency(), 250);
  EXPECT_EQ(loaded->Gain(), -3);

  // A record holding only the frequency keeps the default gain; none keeps both defaults.
  loaded = RoundTrip(block.get(), [](TIFFHelper& h) {
    const double f = 50;
    h.Write("SLPF", &f, sizeof(f));
  });
  EXPECT_EQ(loaded->FilterFrequency(), 50);
  EXPECT_EQ(loaded->Gain(), 1);
  loaded = RoundTrip(block.get(), [](TIFFHelper& h) { h.Remove("SLPF"); });
  EXPECT_EQ(loaded->FilterFrequency(), 1000);
  EXPECT_EQ(loaded->Gain(), 1);

  // Values that are not numbers load and compute without failing.
  loaded = RoundTrip(block.get(), [](TIFFHelper& h) {
    // The filter may yield values that are no numbers here, so only the connection result and the
    // number of samples are checked.
    const double record[2] = {NAN, INFINITY};
    h.Write("SLPF", record, sizeof(record));
  });
  const auto source = LowPassInput({1, 2, 3});
  EXPECT_EQ(loaded->ConnectSource(source.get()), connect_result::Done);
  EXPECT_EQ(loaded->Data().size(), 3u);
}

}  // namespace
