#include "processing/pulse/duty_cycle_block.h"

#include "processing/tests/chunk_round_trip.h"
#include "processing/tests/pulse_test_signals.h"
#include "workers/bridges/tests/bridge_test_helpers.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TDutySettings Settings(int64_t timeOut = -1, TDutyType type = dtNormal) {
  TDutySettings s;
  s.Level = 2.5;
  s.Hysteresis = 0.25;
  s.DutyType = type;
  s.TimeOutSamples = timeOut;
  return s;
}

std::vector<double> Track(TDutyCycleTracker& t, const std::vector<double>& x, const TDutySettings& s,
                          bool inStream = false) {
  std::vector<double> out(x.size(), -1.0);
  t.Process(x.data(), int64_t(x.size()), s, inStream, out.data());
  return out;
}

ComPtr<TIODutyCycle> Duty() { return MakeForThisTest<TIODutyCycle>(nullptr); }

TEST(DutyCycleTracker, TwentyFivePercentPwmAndItsInverse) {
  const std::vector<double> x = Pwm(10, 100, 25);
  TDutyCycleTracker t;
  const std::vector<double> out = Track(t, x, Settings());
  // The first complete period ends at the second rising edge (sample 100): its value reaches
  // back two periods, which is the whole start; the data began active, so 100 stays before it.
  for (size_t i = 0; i < out.size(); ++i) ASSERT_DOUBLE_EQ(out[i], 25) << i;
  TDutyCycleTracker inverted;
  const std::vector<double> inv = Track(inverted, x, Settings(-1, dtInverted));
  for (size_t i = 300; i < inv.size(); ++i) ASSERT_DOUBLE_EQ(inv[i], 75) << i;
}

TEST(DutyCycleTracker, AutomaticTimeOutGoesToHundredWhenStuckActive) {
  std::vector<double> x = Pwm(5, 100, 25);
  x.resize(1000, 5.0);  // stays high from sample 500 on
  TDutyCycleTracker t;
  const std::vector<double> out = Track(t, x, Settings());
  const int64_t A = t.LastPeriodTimeout();
  EXPECT_EQ(A, 150);
  EXPECT_DOUBLE_EQ(out[499], 25);
  // 150 samples after the last rising edge without a fall: from that edge on 100, step by step.
  for (size_t i = 500; i < 650; ++i) ASSERT_DOUBLE_EQ(out[i], 100) << i;
  EXPECT_DOUBLE_EQ(out.back(), 100);
}

TEST(DutyCycleTracker, StuckInactiveGivesTheShareOnceAndThenZero) {
  std::vector<double> x = Pwm(5, 100, 25);
  x.resize(1000, 0.0);  // the last high phase starts at 400 and ends at 425; low ever after
  TDutyCycleTracker t;
  const std::vector<double> out = Track(t, x, Settings());
  // The inactive scan starts at 425 with a limit of 150 samples: 25 active of 175 since 400.
  EXPECT_DOUBLE_EQ(out[420], 100.0 * 25 / 175);
  EXPECT_DOUBLE_EQ(out[574], 100.0 * 25 / 175);
  EXPECT_EQ(out[575], 0);
  EXPECT_EQ(out.back(), 0);
}

TEST(DutyCycleTracker, TimeOutOffHoldsTheLastValue) {
  std::vector<double> x = Pwm(5, 100, 25);
  x.resize(5000, 5.0);
  TDutyCycleTracker t;
  const std::vector<double> out = Track(t, x, Settings(0));
  EXPECT_DOUBLE_EQ(out.back(), 25);
}

TEST(DutyCycleTracker, TimeOutSamples) {
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(TimeOutSamples(-1, 1000), -1);
  EXPECT_EQ(TimeOutSamples(0, 1000), 0);
  EXPECT_EQ(TimeOutSamples(0.5, 1000), 500);
  EXPECT_EQ(TimeOutSamples(0.0001, 1000), 1);
  EXPECT_EQ(TimeOutSamples(0.0005, 1001), 1);
  EXPECT_EQ(TimeOutSamples(inf, 1000), std::numeric_limits<int64_t>::max());
  EXPECT_EQ(TimeOutSamples(1e300, 1e10), std::numeric_limits<int64_t>::max());
  EXPECT_EQ(TimeOutSamples(1, std::nan("")), 1);
}

// Phase and counts carry over continuation blocks: a block split in the middle of an active
// phase goes on with the same counts, and the values agree with the whole after the split.
TEST(DutyCycleTracker, StreamBlocksCarryThePhaseAndCounts) {
  const std::vector<double> x = Pwm(20, 100, 25);
  TDutyCycleTracker whole;
  const std::vector<double> all = Track(whole, x, Settings());
  for (size_t cut : {510u, 555u, 1099u}) {
    TDutyCycleTracker parts;
    Track(parts, {x.begin(), x.begin() + int64_t(cut)}, Settings());
    if (cut == 510u) {
      EXPECT_EQ(parts.State(), dsActive);
      EXPECT_EQ(parts.Active(), 10);
    }
    const std::vector<double> second = Track(parts, {x.begin() + int64_t(cut), x.end()}, Settings(), true);
    EXPECT_EQ(parts.State(), whole.State()) << cut;
    EXPECT_EQ(parts.Active(), whole.Active());
    EXPECT_EQ(parts.InActive(), whole.InActive());
    EXPECT_EQ(parts.LastPeriodTimeout(), whole.LastPeriodTimeout());
    for (size_t i = 0; i < second.size(); ++i) ASSERT_DOUBLE_EQ(second[i], all[cut + i]) << cut << " " << i;
  }
}

TEST(DutyCycleBlock, ComputesWithAutomaticLevelsAndSettings) {
  auto source = Float64Source(Pwm(10, 100, 25), -10, 10);  // both levels inside the scale
  source->SetSampleFrequency(1000);
  const auto block = Duty();
  ASSERT_EQ(block->ConnectSource(source.get()), connect_result::Done);
  EXPECT_TRUE(block->AutoDetectLevels());
  EXPECT_NEAR(block->Level(), 2.5, 0.3);
  EXPECT_DOUBLE_EQ(block->Data()[500], 25);
  block->SetDutyType(dtInverted);
  EXPECT_DOUBLE_EQ(block->Data()[500], 75);
  EXPECT_EQ(block->GetOutput(0)->GetMaxVal(), 100);
  block->SetTimeOut(-2);
  EXPECT_EQ(block->TimeOut(), -1);
  block->SetTimeOut(0.5);
  EXPECT_EQ(block->TimeOut(), 0.5);
  block->SetLevel(3);
  EXPECT_FALSE(block->AutoDetectLevels());
  // Written as they stand, they are given all the same.
  for (const bool level : {true, false}) {
    block->SetAutoDetectLevels(true);
    level ? block->SetLevel(block->Level()) : block->SetHysteresis(block->Hysteresis());
    EXPECT_FALSE(block->AutoDetectLevels()) << level;
  }
}

TEST(DutyCycleBlock, ChunksRoundTripAndMissingOnesLoadTheirDefaults) {
  const auto block = Duty();
  block->SetLevel(1.5);
  block->SetHysteresis(0.2);
  block->SetDutyType(dtInverted);
  block->SetTimeOut(2);
  auto loaded = RoundTrip(block.get());
  EXPECT_EQ(loaded->Level(), 1.5);
  EXPECT_EQ(loaded->Hysteresis(), 0.2);
  EXPECT_FALSE(loaded->AutoDetectLevels());
  EXPECT_EQ(loaded->DutyType(), dtInverted);
  EXPECT_EQ(loaded->TimeOut(), 2);

  loaded = RoundTrip(block.get(), [](TIFFHelper& h) {
    for (const TFourChars& id :
         {TFourChars("DUML"), TFourChars("DUTH"), TFourChars("DADL"), TFourChars("DUTY"), TFourChars("DUTO")})
      h.Remove(id);
  });
  EXPECT_EQ(loaded->Level(), 0);
  EXPECT_EQ(loaded->Hysteresis(), 0);
  EXPECT_TRUE(loaded->AutoDetectLevels());
  EXPECT_EQ(loaded->DutyType(), dtNormal);
  EXPECT_EQ(loaded->TimeOut(), -1);

  loaded = RoundTrip(block.get(), [](TIFFHelper& h) {
    h.Remove("DADL");
    h.WriteDouble("DUTO", -7);  // a finite time-out loads unchecked
  });
  EXPECT_FALSE(loaded->AutoDetectLevels());
  EXPECT_EQ(loaded->TimeOut(), -7);

  // A stored time-out that is no number loads as automatic.
  loaded = RoundTrip(block.get(), [](TIFFHelper& h) { h.WriteDouble("DUTO", std::nan("")); });
  EXPECT_EQ(loaded->TimeOut(), -1);
}

}  // namespace
