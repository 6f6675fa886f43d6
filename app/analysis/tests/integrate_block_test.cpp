/*
 * Feeds sample buffers to an integrating block and checks the running sum it puts out. A helper
 * cuts one record into parts, reuses a single source buffer for them and announces each with
 * change flags, so the block has to carry its sum from one notification to the next. The remaining
 * tests connect whole buffers and check scaling by sample or bin distance, the decay a pole adds,
 * input or rates that are not finite, and how the pole frequency is stored.
 */
#include "analysis/arithmetic/integrate_block.h"

#include "processing/tests/chunk_round_trip.h"
#include "signals/outputs.h"
#include "signals/tests/hide_at_end.h"
#include "analysis/tests/unit_texts_for_tests.h"
#include "workers/bridges/tests/bridge_test_helpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

// The bounds set the source's range, from which the block derives its output range. Samples may
// lie outside it, as the constant of 3.0 below does with the default of -1 to 1.
ComPtr<TBufferSource> IntegratorInput(const std::vector<double>& x, double rate, double low = -1, double high = 1) {
  auto source = Float64Source(x, low, high);
  source->SetSampleFrequency(rate);
  return source;
}

// Delivers x in parts cut before the given indexes, each after the first as a continuation, and
// collects what the block computes from each.
std::vector<double> IntegrateInParts(const std::vector<double>& x, const std::vector<size_t>& cuts, double rate,
                                     double pole = 0) {
  // The source starts empty, so connecting it adds nothing to the sum and all samples arrive
  // through Changed below.
  const auto source = IntegratorInput({}, rate);
  const auto block = MakeForThisTest<TIOIntegrate>(nullptr);
  block->SetPoleFrequency(pole);
  block->ConnectSource(source.get());
  std::vector<double> out;
  size_t from = 0;
  std::vector<size_t> ends = cuts;
  // The record's end closes the last part. With no cuts there is one part, which is both the first
  // and the final one.
  ends.push_back(x.size());
  for (size_t end : ends) {
    // The size is set before Samples is asked for the buffer, which then holds this part alone.
    source->SetDataSize(int64_t(end - from));
    std::copy(x.begin() + ptrdiff_t(from), x.begin() + ptrdiff_t(end), source->Samples<double>());
    uint32_t changes = change::NewData;
    if (from > 0) changes |= change::ContinuationPart;
    if (end == x.size()) changes |= change::FinalPart;
    source->Changed(changes);
    // The block's data covers just the latest part, so it has to be collected before the next one
    // replaces it.
    out.insert(out.end(), block->Data().begin(), block->Data().end());
    from = end;
  }
  return out;
}

TEST(Integrator, AConstantRisesBySampleDistance) {
  const TUnitTextsForTests units;
  const auto source = IntegratorInput(std::vector<double>(1000, 1.0), 1000);
  const auto block = MakeForThisTest<TIOIntegrate>(nullptr);
  ASSERT_EQ(block->ConnectSource(source.get()), connect_result::Done);
  ASSERT_EQ(block->Data().size(), 1000u);
  // The sum includes the current sample: output 0 is already 0.001, and output 999 is 1.0.
  for (size_t i = 0; i < 1000; ++i) EXPECT_NEAR(block->Data()[i], 0.001 * double(i + 1), 1e-12) << i;
  EXPECT_EQ(block->GetOutput(0)->GetUnit(), "V*s");
  EXPECT_EQ(block->PoleFrequency(), 0);
}

TEST(Integrator, PartsOfAStreamGiveTheWholeRecordsOutputBitForBit) {
  std::mt19937 random(96);
  std::normal_distribution<double> noise(0.3, 1);
  std::vector<double> x(5000);
  for (double& v : x) v = noise(random);
  for (double pole : {0.0, 1.0}) {
    // Whole vectors are compared with ==, without tolerance, so a sum rounded or restarted between
    // parts would show.
    const std::vector<double> whole = IntegrateInParts(x, {}, 1000, pole);
    EXPECT_EQ(IntegrateInParts(std::vector<double>(1000, 1.0), {500}, 1000, pole),
              IntegrateInParts(std::vector<double>(1000, 1.0), {}, 1000, pole));
    for (int trial = 0; trial < 5; ++trial) {
      std::vector<size_t> cuts;
      // Cuts from 1 to size - 1 leave the first and the last part at least one sample.
      std::uniform_int_distribution<size_t> at(1, x.size() - 1);
      for (int i = 0; i < 4; ++i) cuts.push_back(at(random));
      std::sort(cuts.begin(), cuts.end());
      // A cut drawn twice would otherwise deliver an empty part.
      cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
      EXPECT_EQ(IntegrateInParts(x, cuts, 1000, pole), whole) << "pole " << pole << " trial " << trial;
    }
  }
}

TEST(Integrator, APoleLetsAConstantSettle) {
  const std::vector<double> out = IntegrateInParts(std::vector<double>(20000, 2.0), {}, 1000, 1);
  // The sum settles where decay and input balance: y * 2 pi f dt = x dt, so y = 2 / (2 pi * 1),
  // about 0.318. The 20 s of input are some 126 time constants of 0.159 s.
  EXPECT_NEAR(out.back(), 2.0 / 6.283185307179586, 1e-6);
}

// A pole so high that 1 - 2 pi f dt falls below 0 once made the sum flip its sign each sample and
// grow; it now keeps each output at x dt.
TEST(Integrator, APoleAboveTheSampleRateKeepsTheOutputAtOneStep) {
  // With a pole of 100 the factor would be 1 - 3.14 = -2.14 at 200 Hz and 1 - 1.26 = -0.26 at 500
  // Hz, so one rate lies beyond -1 and the other between -1 and 0.
  for (double rate : {200.0, 500.0}) {
    const std::vector<double> out = IntegrateInParts(std::vector<double>(400, 3.0), {}, rate, 100);
    for (size_t i = 0; i < out.size(); ++i) ASSERT_DOUBLE_EQ(out[i], 3.0 / rate) << rate << " at " << i;
  }
}

TEST(Integrator, UpdatesThatAreNotFiniteKeepThePreviousSum) {
  // At a rate of 1 each sample is added as it is. The NaN is skipped, and 2 is added to the 1 from
  // before it.
  EXPECT_EQ(IntegrateInParts({1, std::nan(""), 2}, {}, 1), (std::vector<double>{1, 1, 3}));
  // 1e308 + 1e308 overflows to infinity, so the sum stays at 1e308 and the last sample brings it
  // back to 0.
  EXPECT_EQ(IntegrateInParts({1e308, 1e308, -1e308}, {}, 1), (std::vector<double>{1e308, 1e308, 0}));
}

TEST(Integrator, ARateThatCannotDivideGivesZerosAndResetsTheSum) {
  for (double rate : {0.0, double(INFINITY), std::nan("")}) {
    const auto source = IntegratorInput({1, 2, 3}, rate, -5, 5);
    const auto block = MakeForThisTest<TIOIntegrate>(nullptr);
    // Without snapping to standard ranges the ends stay at 3 samples times -5 and 5.
    block->GetOutputObj(0)->SetOutputRangeSnapToStd(false);
    block->ConnectSource(source.get());
    EXPECT_EQ(block->Data(), (std::vector<double>{0, 0, 0})) << rate;
    // The range spans the data size times the source range.
    EXPECT_EQ(block->GetOutput(0)->GetMinVal(), -15) << rate;
    EXPECT_EQ(block->GetOutput(0)->GetMaxVal(), 15) << rate;
    source->SetSampleFrequency(1);
    // The buffer still holds 1, 2, 3. As a continuation it builds on the stored sum, which would
    // spoil these outputs if the unusable rate had left a NaN in it.
    source->Changed(change::NewData | change::ContinuationPart);
    EXPECT_EQ(block->Data(), (std::vector<double>{1, 3, 6})) << "continues from a sum of 0";
  }
}

TEST(Integrator, ASpectrumIntegratesOverItsBinsWithoutPole) {
  const TUnitTextsForTests units;
  const auto source = Float64Source({1, 1, 1, 1}, 0, 1);
  source->SetDomain(dmFrequency);
  // Half a bin per Hz makes bins 2 Hz wide, so each 1 adds 2 to the sum.
  source->SetBinsPerHz(0.5);
  source->SetUnit("V");
  const auto block = MakeForThisTest<TIOIntegrate>(nullptr);
  // This pole is set while no source is connected; connecting the spectrum sets it back to 0, and
  // a later attempt has no effect.
  block->SetPoleFrequency(1);
  ASSERT_TRUE(block->Compatible(source.get()));
  ASSERT_EQ(block->ConnectSource(source.get()), connect_result::Done);
  EXPECT_EQ(block->PoleFrequency(), 0);
  EXPECT_FALSE(block->InterfaceItems()->InterfaceItemObjectOf("PoleFrequency")->GetEnabled());
  block->SetPoleFrequency(1);
  EXPECT_EQ(block->PoleFrequency(), 0);
  EXPECT_EQ(block->Data(), (std::vector<double>{2, 4, 6, 8}));
  EXPECT_EQ(block->GetOutput(0)->GetUnit(), "V*Hz");
  EXPECT_EQ(block->GetOutput(0)->GetDomain(), dmFrequency);

  const auto bins = Float64Source({1}, 0, 1);
  bins->SetDomain(dmBin);
  EXPECT_FALSE(block->Compatible(bins.get()));
}

TEST(Integrator, PoleFrequencyRoundTrips) {
  const auto block = MakeForThisTest<TIOIntegrate>(nullptr);
  block->SetPoleFrequency(0.1);
  EXPECT_EQ(RoundTrip(block.get())->PoleFrequency(), 0.1);
  // The saved block has a pole of 0.1, so a 0 after loading shows that a missing, too short or NaN
  // chunk falls back to no pole.
  const TChunkEdit edits[] = {
      [](TIFFHelper& h) { h.Remove("INTS"); },
      [](TIFFHelper& h) { h.Write("INTS", "\1\2\3", 3); },
      [](TIFFHelper& h) { h.WriteDouble("INTS", std::nan("")); },
  };
  for (const TChunkEdit& edit : edits) EXPECT_EQ(RoundTrip(block.get(), edit)->PoleFrequency(), 0);
}

}  // namespace
