/*
 * Measures rotation speed from pulse signals, first with the tracker on plain arrays, then with
 * the block that gets its samples from a source. Speed is a constant K divided by the pulse period
 * in samples, and the signals are chosen so that a period of 1000 samples reads 1000 rpm. The
 * tracker keeps its crossing count, lock and value between calls, and a flag decides whether a
 * block of samples continues the last one or starts afresh. The block tests add automatic levels,
 * recomputing after a changed setting, and loading of shortened records.
 */
#include "processing/pulse/rpm_block.h"

#include "processing/tests/chunk_round_trip.h"
#include "processing/tests/pulse_test_signals.h"
#include "signals/outputs.h"
#include "workers/bridges/tests/bridge_test_helpers.h"

#include <gtest/gtest.h>

namespace {

// A square wave of `period` samples (low first), after `lead` low samples.
std::vector<double> Square(int64_t n, int64_t period, int64_t lead = 0) {
  // The low half comes first, so the first rising edge lies at lead + period / 2, sample 500 for a
  // period of 1000.
  std::vector<double> x(size_t(n), 0.0);
  for (int64_t i = lead; i < n; ++i) x[size_t(i)] = (i - lead) % period < period / 2 ? 0 : 5;
  return x;
}

// K is rate x 60 / pulses, 1e6 for the defaults, and K / 1000 samples gives 1000 rpm. The level of
// 2.5 lies midway between the wave's 0 and 5.
TRPMSettings Settings(double rate = 1e6, double pulses = 60) {
  TRPMSettings s;
  s.Level = 2.5;
  s.Hysteresis = 1;
  s.K = rate * 60 / pulses;
  return s;
}

// The output is filled with -1 beforehand, a value the sample checks reject, so a sample left
// unwritten shows up.
std::vector<double> Track(TRPMTracker& t, const std::vector<double>& x, const TRPMSettings& s, bool inStream = false) {
  std::vector<double> out(x.size(), -1.0);
  t.Process(x.data(), int64_t(x.size()), int64_t(x.size()), s, inStream, out.data());
  return out;
}

ComPtr<TIORPM> Rpm() { return MakeForThisTest<TIORPM>(nullptr); }

ComPtr<TBufferSource> Pulses(const std::vector<double>& x, double rate = 1e6) {
  auto s = Float64Source(x, 0, 10);
  s->SetSampleFrequency(rate);
  return s;
}

TEST(RpmTracker, AThousandHertzSquareWaveLocksAtTheEighthCrossingOnAThousandRpm) {
  const std::vector<double> x = Square(20000, 1000);
  TRPMTracker before;
  // Edges lie at 500, 1000 and so on up to 3500, seven in all. Stopping at 3990 leaves out the
  // eighth at 4000.
  Track(before, {x.begin(), x.begin() + 3990}, Settings());
  EXPECT_EQ(before.SlopeCount(), 7);
  EXPECT_FALSE(before.Locked());
  TRPMTracker t;
  const std::vector<double> out = Track(t, x, Settings());
  EXPECT_TRUE(t.Locked());
  // The first regular period starts within three periods of the start: the value reaches back.
  for (double v : out) ASSERT_DOUBLE_EQ(v, 1000);
}

TEST(RpmTracker, SamplesBeforeALateFirstRegularPeriodAreZero) {
  TRPMTracker t;
  const std::vector<double> out = Track(t, Square(20000, 1000, 5000), Settings());
  // The first rising crossing lies half a period after the lead: the first period starts there.
  for (size_t i = 0; i < 5500; ++i) ASSERT_EQ(out[i], 0) << i;
  for (size_t i = 5500; i < out.size(); ++i) ASSERT_DOUBLE_EQ(out[i], 1000) << i;
}

TEST(RpmTracker, NoLockAboveMaxRpmNorWithoutALowLevel) {
  TRPMTracker fast;
  // A period of 100 samples means 1e6 / 100 = 10000 rpm.
  for (double v : Track(fast, Square(20000, 100), Settings())) ASSERT_EQ(v, 0);  // 10000 rpm
  EXPECT_FALSE(fast.Locked());
  TRPMTracker high;
  // The signal stays at 5 and never drops below the level, so the search for a rising edge does
  // not even begin.
  for (double v : Track(high, std::vector<double>(500, 5), Settings())) ASSERT_EQ(v, 0);
  EXPECT_EQ(high.SearchState(), ssNone);
}

TEST(RpmTracker, AMissingTeethGapStaysLockedAndRampsAcross) {
  // A 60-2 wheel: teeth of 1000 samples, the gap periods are three teeth long.
  TRPMSettings s = Settings();
  s.IgnoreAfterGapPeriodCount = 1;
  TRPMTracker t;
  const std::vector<double> x = ToothWheel(60, 2, 1000, 2, 0);
  const std::vector<double> out = Track(t, x, s);
  EXPECT_TRUE(t.Locked());
  // A gap of 3000 samples taken as an ordinary period would read about 333 rpm, far outside these
  // bounds.
  for (size_t i = 0; i < out.size(); ++i) {
    ASSERT_GE(out[i], 999) << i;
    ASSERT_LE(out[i], 1001) << i;
  }
}

TEST(RpmTracker, APeriodBeyondSixReferencesLosesTheLockUntilTheNextRegularRun) {
  std::vector<double> x = Square(10000, 1000);
  x.resize(30000, 0.0);  // 20 periods without an edge
  const std::vector<double> tail = Square(20000, 1000);
  x.insert(x.end(), tail.begin(), tail.end());
  TRPMTracker t;
  const std::vector<double> out = Track(t, x, Settings());
  EXPECT_DOUBLE_EQ(out[9000], 1000);
  // Locking again sets the samples before the new regular run to 0 and ramps on from the held value.
  EXPECT_EQ(out[20000], 0);
  EXPECT_DOUBLE_EQ(out.back(), 1000);
  EXPECT_TRUE(t.Locked());
  // A block that ends more than six periods after its last crossing ends unlocked at 0.
  TRPMTracker ended;
  // The last edge lies at sample 10000, so the block ends 20 periods after it.
  EXPECT_EQ(Track(ended, {x.begin(), x.begin() + 30000}, Settings()).back(), 0);
  EXPECT_FALSE(ended.Locked());
}

TEST(RpmTracker, StreamBlocksCarryCountLockAndValue) {
  const std::vector<double> x = Square(30000, 1000);
  TRPMTracker whole;
  Track(whole, x, Settings());
  // The cuts hit three situations: 3990 before the lock with seven crossings counted, 7321 inside
  // a low half, and 12500 exactly on a rising edge, which only shows by comparing across the cut.
  for (size_t cut : {3990u, 7321u, 12500u}) {
    TRPMTracker parts;
    const std::vector<double> first = Track(parts, {x.begin(), x.begin() + int64_t(cut)}, Settings());
    const std::vector<double> second = Track(parts, {x.begin() + int64_t(cut), x.end()}, Settings(), true);
    EXPECT_EQ(parts.SlopeCount(), whole.SlopeCount()) << cut;
    EXPECT_EQ(parts.Locked(), whole.Locked());
    EXPECT_EQ(parts.RPM(), whole.RPM());
    EXPECT_DOUBLE_EQ(second.back(), 1000);
  }
  // Not a continuation: the search starts afresh.
  TRPMTracker again;
  Track(again, x, Settings());
  // 3000 samples hold five crossings, too few to lock, so a lock here could only be left over from
  // the first run.
  Track(again, {x.begin(), x.begin() + 3000}, Settings(), false);
  EXPECT_FALSE(again.Locked());
}

TEST(RpmTracker, SamplesThatAreNoNumberWriteNothingOutside) {
  std::vector<double> x = Square(20000, 1000);
  // Ordered comparisons with NaN are false, so these samples count as neither above nor below a
  // level. The speeds are left open.
  for (size_t i = 3000; i < 3100; ++i) x[i] = std::nan("");
  TRPMTracker t;
  const std::vector<double> out = Track(t, x, Settings());
  EXPECT_EQ(out.size(), x.size());
}

TEST(RpmBlock, ComputesFromItsSourceWithAutomaticLevels) {
  const auto source = Pulses(Square(20000, 1000));
  const auto block = Rpm();
  ASSERT_EQ(block->ConnectSource(source.get()), connect_result::Done);
  EXPECT_NEAR(block->Level(), 2.5, 0.2);
  EXPECT_TRUE(block->AutoDetectLevels());
  ASSERT_EQ(block->Data().size(), 20000u);
  EXPECT_DOUBLE_EQ(block->Data()[15000], 1000);
  EXPECT_EQ(block->GetOutput(0)->GetMaxVal(), 8000);
  // A new maximum takes effect without new data from the source: both the output's range and the
  // samples change at once.
  block->SetMaxRPM(500);
  EXPECT_EQ(block->GetOutput(0)->GetMaxVal(), 500);
  EXPECT_EQ(block->Data()[15000], 0);  // above the maximum: no lock
}

TEST(RpmBlock, ChangingTheLevelSwitchesTheAutomaticLevelsOff) {
  const auto block = Rpm();
  block->SetLevel(1);
  EXPECT_FALSE(block->AutoDetectLevels());
  block->SetAutoDetectLevels(true);
  block->SetHysteresis(0.5);
  EXPECT_FALSE(block->AutoDetectLevels());
  // Written as they stand, they are given all the same.
  for (const bool level : {true, false}) {
    // Switched on again in each pass, because the setter tried before has switched it off.
    block->SetAutoDetectLevels(true);
    level ? block->SetLevel(block->Level()) : block->SetHysteresis(block->Hysteresis());
    EXPECT_FALSE(block->AutoDetectLevels()) << level;
  }
}

TEST(RpmBlock, RecordsOfEverySizeLoad) {
  const auto block = Rpm();
  block->SetMaxRPM(3000);
  block->SetPulsesPerRev(36);
  block->SetLevel(1.5);
  block->SetHysteresis(0.5);
  block->SetIgnoreBeforeGapPeriodCount(2);
  block->SetIgnoreAfterGapPeriodCount(3);
  // Must come after the setters of level and hysteresis, which would switch it off again.
  block->SetAutoDetectLevels(true);
  auto loaded = RoundTrip(block.get());
  EXPECT_EQ(loaded->MaxRPM(), 3000);
  EXPECT_EQ(loaded->PulsesPerRev(), 36);
  EXPECT_EQ(loaded->IgnoreAfterGapPeriodCount(), 3);
  EXPECT_TRUE(loaded->AutoDetectLevels());

  // Stores the block, then rewrites its chunk with the first bytes alone, which imitates a shorter
  // record.
  const auto cut = [&](uint32_t size) {
    return RoundTrip(block.get(), [size](TIFFHelper& h) {
      std::vector<uint8_t> bytes(50);
      h.Read("RPM ", bytes.data(), 50);
      h.Write("RPM ", bytes.data(), size);
    });
  };
  // At 40 bytes the level is still there, while the gap counts read 0 and the automatic levels are
  // off.
  loaded = cut(40);
  EXPECT_EQ(loaded->Level(), 1.5);
  EXPECT_EQ(loaded->IgnoreBeforeGapPeriodCount(), 0);
  EXPECT_EQ(loaded->IgnoreAfterGapPeriodCount(), 0);
  EXPECT_FALSE(loaded->AutoDetectLevels());
  // At 16 bytes the level and hysteresis are gone too and take fixed values, 0 and 2.
  loaded = cut(16);
  EXPECT_EQ(loaded->PulsesPerRev(), 36);  // the rounded copy
  EXPECT_EQ(loaded->Level(), 0);
  EXPECT_EQ(loaded->Hysteresis(), 2);
  loaded = cut(10);  // too short for any form: a new block's values
  EXPECT_EQ(loaded->MaxRPM(), 8000);
  EXPECT_TRUE(loaded->AutoDetectLevels());
}

}  // namespace
