/*
 * Checks how a requested sample frequency becomes one the instrument can run at. The tests fill a
 * TScopeLimits by hand, turn it into a TSampleClock with SampleClockFor and ask ReachableFrequency
 * for the result, or they call the list and resolution functions directly. Clock100 is the common
 * base, and ThreeResolutions adds resolutions with falling frequency limits to it. Frequencies are
 * passed and mostly compared as integer settings, so the expected values go through the same
 * conversion as the limits.
 */
#include "instruments/sample_clock.h"

#include "signals/settings/scope_settings.h"
#include "signals/settings/setting_encodings.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

int64_t MHz(double f) { return HertzToSetting(f * 1e6); }

// A 100 MHz main clock divided by 1 and more, up to 100 MHz in block mode.
TScopeLimits Clock100() {
  TScopeLimits limits;
  limits.MeasuringModes = 1 << mmBlock;
  limits.nMainSampleClockFrequency = MHz(100);
  limits.nSampleClockDividerMin = 1;
  limits.nSampleClockDividerMax = 1 << 30;
  limits.narSampleFrequencyMax[mmBlock] = {MHz(100)};
  return limits;
}

TEST(SampleClock, RequestsMoveToTheNearestDivisionOfTheMainClock) {
  const TSampleClock clock = SampleClockFor(Clock100(), mmBlock, 0, 2, 0x3);
  struct Case {
    double requested, reached;
  };
  // 30 MHz lies between 100/3 = 33.3 and 100/4 = 25; it is 3.3 from the first and 5 from the
  // second, so it moves up, while 26 moves down to 25. 250 is above the undivided clock and ends
  // at 100. The comparison is in hertz with a tolerance because 100/3 MHz has no exact setting.
  for (const Case& c : {Case{30, 100.0 / 3}, Case{26, 25}, Case{100, 100}, Case{250, 100}, Case{40, 100.0 / 3}})
    EXPECT_NEAR(SettingToHertz(ReachableFrequency(clock, MHz(c.requested))), c.reached * 1e6, 1e-3) << c.requested;
  // A request of 0 has no divider of its own; it must give the same frequency as 1, the smallest
  // positive setting.
  EXPECT_EQ(ReachableFrequency(clock, 0), ReachableFrequency(clock, 1));
}

TEST(SampleClock, ExceptionsServeWhatTheDividerCannotReach) {
  TScopeLimits limits = Clock100();
  limits.nMainSampleClockFrequency = MHz(500);
  limits.narSampleFrequencyMax[mmBlock] = {MHz(1000)};
  // The main clock of 500 MHz cannot be divided to 1000 MHz, so that frequency is reachable only
  // as a listed exception. 900 is 100 away from it and 400 away from 500; for 600 the distances
  // are swapped.
  limits.narSampleFrequencyExceptions = {{MHz(1000)}};
  const TSampleClock clock = SampleClockFor(limits, mmBlock, 0, 2, 0x1);
  EXPECT_EQ(ReachableFrequency(clock, MHz(900)), MHz(1000));
  EXPECT_EQ(ReachableFrequency(clock, MHz(600)), MHz(500));
  EXPECT_EQ(ReachableFrequency(clock, MHz(750)), MHz(500));  // a tie keeps the divided clock
}

TEST(SampleClock, FewEnabledChannelsRaiseTheHighestFrequency) {
  TScopeLimits limits = Clock100();
  limits.nMainSampleClockFrequency = MHz(400);
  // The last argument is a mask of the enabled channels. With a limit of 100 MHz, one channel
  // (0x1) gets four times that, two (0x3) get twice and three (0x7) get the plain limit.
  limits.barDualRateAnyChannel[mmBlock] = {true};
  limits.barQuadRateAnyChannel[mmBlock] = {true};
  EXPECT_EQ(SampleClockFor(limits, mmBlock, 0, 4, 0x1).highest, MHz(400));
  EXPECT_EQ(SampleClockFor(limits, mmBlock, 0, 4, 0x3).highest, MHz(200));
  EXPECT_EQ(SampleClockFor(limits, mmBlock, 0, 4, 0x7).highest, MHz(100));
  limits.barQuadRateAnyChannel[mmBlock] = {};
  limits.barDualRateAnyChannel[mmBlock] = {};
  // Without the any-channel flags the choice of channels counts, not just their number: 0x5 is
  // channels 0 and 2, the listed pair, and doubles the rate; 0x3 is also two channels but stays at
  // 100 MHz.
  limits.byarDualRateChannels[mmBlock] = {{0, 2}};
  EXPECT_EQ(SampleClockFor(limits, mmBlock, 0, 4, 0x5).highest, MHz(200));
  EXPECT_EQ(SampleClockFor(limits, mmBlock, 0, 4, 0x3).highest, MHz(100));
}

TEST(SampleClock, OneHundredMegahertzOffersTwentyFrequencies) {
  // The third entry is 25 MHz, not 20; from 10 MHz down the list follows 1-2-5 steps to 50 Hz.
  const QList<double> expected{100e6, 50e6, 25e6, 10e6, 5e6, 2e6, 1e6, 5e5, 2e5, 1e5,
                               5e4,   2e4,  1e4,  5e3,  2e3, 1e3, 500, 200, 100, 50};
  const QList<int64_t> list = SampleFrequencyListCandidates(MHz(100));
  ASSERT_EQ(list.size(), expected.size());
  for (qsizetype i = 0; i < list.size(); ++i) EXPECT_EQ(list[i], HertzToSetting(expected[i])) << i;
}

TEST(SampleClock, OtherHighestFrequenciesStepDownByDecades) {
  const QList<int64_t> list250 = SampleFrequencyListCandidates(MHz(250));
  ASSERT_GE(list250.size(), 5);
  // From 250 MHz the list goes on with 100, 50, 20 and 10, without the 25 MHz that a list from 100
  // MHz has.
  EXPECT_EQ(list250.mid(0, 5), (QList<int64_t>{MHz(250), MHz(100), MHz(50), MHz(20), MHz(10)}));
  const QList<int64_t> list300 = SampleFrequencyListCandidates(MHz(300));
  EXPECT_EQ(list300.first(), MHz(300));
  EXPECT_EQ(list300[1], MHz(200));
  EXPECT_EQ(list300.last(), HertzToSetting(50));
  // The highest frequency leads the list even when it is close to or below the usual last entry of
  // 50 Hz. For 0 the list is a single 0, not empty.
  for (double hz : {10.0, 60.0, 0.5})
    EXPECT_EQ(SampleFrequencyListCandidates(HertzToSetting(hz)).first(), HertzToSetting(hz)) << hz;
  EXPECT_EQ(SampleFrequencyListCandidates(0), QList<int64_t>{0});
}

TEST(SampleClock, HighestFrequenciesNearTheTopOfTheRangeStepDownWithoutOverflow) {
  // Both values are so large that multiplying them by 4 leaves the range of int64_t. An overflow
  // in the steps would show as an entry that is not smaller than the one before it, or as a last
  // entry that is not positive.
  for (int64_t highest : {int64_t(3000000000000000000), std::numeric_limits<int64_t>::max()}) {
    const QList<int64_t> list = SampleFrequencyListCandidates(highest);
    ASSERT_FALSE(list.isEmpty()) << highest;
    EXPECT_EQ(list.first(), highest);
    for (qsizetype i = 1; i < list.size(); ++i) EXPECT_GT(list[i - 1], list[i]) << highest << " at " << i;
    EXPECT_GT(list.last(), 0) << highest;
  }
}

TEST(SampleClock, SnapToListResults) {
  const QList<int64_t> list{10, 20, 40};
  struct Case {
    int64_t value, snapped;
    HRESULT result;
  };
  // Inside the list the nearer entry wins with result 1, and a tie goes up: 15 is 5 from both 10
  // and 20 and becomes 20. Values beyond either end take the end entry with S_LIMITED.
  for (const Case& c : {Case{20, 20, S_OK}, Case{5, 10, S_LIMITED}, Case{50, 40, S_LIMITED}, Case{14, 10, 1},
                        Case{15, 20, 1}, Case{31, 40, 1}}) {
    int64_t value = c.value;
    EXPECT_EQ(SnapToList(value, list), c.result) << c.value;
    EXPECT_EQ(value, c.snapped) << c.value;
  }
  // An empty list has nothing to snap to: the call fails and the value is cleared to 0, not left
  // at 7.
  int64_t value = 7;
  EXPECT_EQ(SnapToList(value, {}), E_NOTIMPL);
  EXPECT_EQ(value, 0);
}

}  // namespace

namespace {

// 8 bits up to 100 MHz, 12 bits up to 50 MHz, 14 bits (enhanced) up to 10 MHz.
TScopeLimits ThreeResolutions() {
  TScopeLimits limits = Clock100();
  limits.byarResolutions = {8, 12, 14};
  limits.barResolutionIsEnhanced = {false, false, true};
  limits.narSampleFrequencyMax[mmBlock] = {MHz(100), MHz(50), MHz(10)};
  return limits;
}

TEST(SampleClock, AutomaticResolutionIsTheHighestThatReachesTheFrequency) {
  const TScopeLimits limits = ThreeResolutions();
  struct Case {
    int64_t mode;
    double requested;
    int64_t resolution;
  };
  // At 5 MHz all three resolutions are fast enough, and the native mode passes over the enhanced
  // 14 bits. 300 MHz is beyond each of them, so the fastest, 8 bits, is taken. The fixed mode
  // keeps its 14 bits although they end at 10 MHz.
  for (const Case& c :
       {Case{kResolutionAutoAll, 5, 14}, Case{kResolutionAutoNative, 5, 12}, Case{kResolutionAutoAll, 20, 12},
        Case{kResolutionAutoAll, 80, 8}, Case{kResolutionAutoAll, 300, 8}, Case{kResolutionFixed, 80, 14}}) {
    const TClockRequest request{limits, mmBlock, c.mode, 14, 2, 0x1};
    EXPECT_EQ(SelectAutoResolution(request, MHz(c.requested)), c.resolution) << c.requested;
  }
}

TEST(SampleClock, FixedResolutionsCapTheListWhereAutomaticOnesGoOn) {
  const TScopeLimits limits = ThreeResolutions();
  QList<int64_t> frequencies{MHz(80), MHz(5)};
  VerifySampleFrequencies(frequencies, {limits, mmBlock, kResolutionFixed, 14, 2, 0x1});
  // 14 bits stop at 10 MHz, so 80 is lowered to 10 and 5 stays.
  EXPECT_EQ(frequencies, (QList<int64_t>{MHz(10), MHz(5)}));
  frequencies = {MHz(80), MHz(5)};
  VerifySampleFrequencies(frequencies, {limits, mmBlock, kResolutionAutoAll, 14, 2, 0x1});
  EXPECT_EQ(frequencies.first(), MHz(100));  // 8 bits: the main clock undivided
}

}  // namespace
