/*
 * Checks a search that turns samples into the positions where a signal crosses a level, with a
 * band around the level as hysteresis. The cases call Search, which hands the samples, the level
 * and a cache owned by the caller to DoGetTriggerPositions_EdgeMidLevel and returns the positions
 * as doubles, so index and interpolated types compare alike. A sample at a band edge arms a
 * direction, a later sample at or past the level is the crossing, and the opposite edge must then
 * be reached before the next one. CheckSplits carries one cache through consecutive blocks and
 * compares the result with a single pass.
 */
#include "workers/sections/edge_mid_level_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

using Cache = TDoGetTriggerPositions_EdgeMidLevel_Cache;

struct Result {
  int32_t count = 0;
  // Starts at a value that no case expects; an empty block reports -1, so an unwritten result
  // stays distinguishable.
  int32_t last = -2;
  std::vector<double> positions;
};

double PositionValue(const TIndex64& p) { return double(p.nIndex); }
double PositionValue(const TIndex32& p) { return double(p.nIndex); }
double PositionValue(const TIndexFloat64& p) { return p.rIndex; }
double PositionValue(const TIndexFloat32& p) { return p.rIndex; }

// P appears in no parameter and has to be named by the caller. T is deduced from the samples and
// from all three levels, which must agree, hence casts such as int16_t(20).
template <class P, class T>
Result Search(const std::vector<T>& data, T mid, T low, T high, Cache& cache, bool inverted = false,
              int32_t maxCount = 64) {
  std::vector<P> out(maxCount);
  Result r;
  r.count = DoGetTriggerPositions_EdgeMidLevel<T, P>(data.data(), int32_t(data.size()), mid, low, high, inverted,
                                                     out.data(), maxCount, &r.last, &cache);
  for (int32_t k = 0; k < r.count; ++k) r.positions.push_back(PositionValue(out[k]));
  return r;
}

const std::vector<int16_t> kRamp = {0, 5, 15, 25, 35, 40};

TEST(EdgeMidLevelSearch, FindsTheRisingCrossingAsIndexOrInterpolatedPosition) {
  Cache c1{}, c2{}, c3{}, c4{};
  // 0 lies below the lower edge 10 and arms the rise; 25 at index 3 is the first sample at or
  // above 20. The interpolating types place the level between 15 and 25, at 2 + 5/10 = 2.5.
  EXPECT_EQ(Search<TIndex64>(kRamp, int16_t(20), int16_t(10), int16_t(30), c1).positions, std::vector<double>{3});
  EXPECT_EQ(Search<TIndex32>(kRamp, int16_t(20), int16_t(10), int16_t(30), c2).positions, std::vector<double>{3});
  EXPECT_EQ(Search<TIndexFloat64>(kRamp, int16_t(20), int16_t(10), int16_t(30), c3).positions,
            std::vector<double>{2.5});
  const Result r = Search<TIndexFloat32>(kRamp, int16_t(20), int16_t(10), int16_t(30), c4);
  EXPECT_EQ(r.positions, std::vector<double>{2.5});
  EXPECT_EQ(r.last, 5);
  EXPECT_TRUE(c4.bValid);
  EXPECT_EQ(c4.State, emlsFalling);
}

TEST(EdgeMidLevelSearch, InversionChangesOnlyTheCachedState) {
  // 30 arms the fall and -30 at index 2 crosses it, at 1.5. That crossing sample does not also arm
  // the rise: only -30 at index 4 does, so 10 crosses at 4 + 30/40 = 4.75 and the swings between
  // are skipped.
  const std::vector<double> wave = {0, 30, -30, 30, -30, 10, 25};
  Cache plain{}, inverted{};
  const Result a = Search<TIndexFloat64>(wave, 0.0, -20.0, 20.0, plain, false);
  const Result b = Search<TIndexFloat64>(wave, 0.0, -20.0, 20.0, inverted, true);
  EXPECT_EQ(a.positions, b.positions);
  EXPECT_EQ(a.positions, (std::vector<double>{1.5, 4.75}));
  EXPECT_EQ(plain.State, emlsFalling);
  EXPECT_EQ(inverted.State, emlsRising);
  Cache ramp{};
  Search<TIndex64>(kRamp, int16_t(20), int16_t(10), int16_t(30), ramp, true);
  EXPECT_EQ(ramp.State, emlsRising);
}

TEST(EdgeMidLevelSearch, BlocksWithoutCrossingsKeepOrStartTheState) {
  // An invalid cache has its state ignored, here 77, and even an empty block leaves it valid.
  Cache invalid{false, 77};
  const Result empty = Search<TIndex64>(std::vector<int32_t>{}, 0, -5, 5, invalid);
  EXPECT_EQ(empty.count, 0);
  EXPECT_EQ(empty.last, -1);
  EXPECT_TRUE(invalid.bValid);
  EXPECT_EQ(invalid.State, emlsUnknown);

  Cache held{true, emlsRising};
  Search<TIndex64>(std::vector<int32_t>{}, 0, -5, 5, held);
  EXPECT_EQ(held.State, emlsRising);

  Cache inside{};
  // These samples pass the level 0 several times but never reach -5 or 5, so no direction is
  // armed.
  const Result r = Search<TIndex64>(std::vector<int32_t>{-4, 4, 0, 3}, 0, -5, 5, inside);
  EXPECT_EQ(r.count, 0);
  EXPECT_TRUE(inside.bValid);
  EXPECT_EQ(inside.State, emlsUnknown);

  Cache foreign{true, 200};  // another trigger kind's cache: a fresh start
  EXPECT_EQ(Search<TIndex64>(std::vector<int32_t>{-9, 9}, 0, -5, 5, foreign).positions, std::vector<double>{1});
}

TEST(EdgeMidLevelSearch, NeedsTheOppositeBandEdgeBeforeTheNextCrossing) {
  // After the rise at 1 the signal swings around the level without reaching 30.
  const std::vector<int32_t> wave = {0, 25, 15, 25, 18, 29, 30, 20, 5, 22};
  Cache c{};
  // The rise at 1 leaves the fall waiting for 30, reached at index 6; 20 then crosses at 7, 5 arms
  // the rise and 22 crosses at 9.
  EXPECT_EQ(Search<TIndex64>(wave, 20, 10, 30, c).positions, (std::vector<double>{1, 7, 9}));
}

TEST(EdgeMidLevelSearch, FirstSampleAtTheUpperEdgeTakesTheFallingSide) {
  Cache c1{}, c2{};
  EXPECT_EQ(Search<TIndex64>(std::vector<int32_t>{30, 25, 20}, 20, 10, 30, c1).positions, std::vector<double>{2});
  // With a zero band the same sample also lies at the lower edge; the upper edge wins.
  const Result r = Search<TIndex64>(std::vector<int32_t>{20, 20, 21}, 20, 20, 20, c2);
  EXPECT_EQ(r.positions, std::vector<double>{1});
}

TEST(EdgeMidLevelSearch, SampleOnTheLevelIsTheCrossing) {
  Cache c{};
  EXPECT_EQ(Search<TIndexFloat64>(std::vector<int32_t>{0, 10, 20, 40, 20}, 20, 10, 30, c).positions,
            (std::vector<double>{2, 4}));
}

TEST(EdgeMidLevelSearch, FullOutputStopsAtTheCrossingThatFillsIt) {
  const std::vector<int8_t> wave = {-50, 50, -50, 50, -50, 50};
  Cache c{};
  // Room for two positions: the rise at 1, then the fall at 4 after index 3 armed it. The search
  // ends there with index 5 unread, and the cache is left invalid.
  const Result r = Search<TIndex32>(wave, int8_t(0), int8_t(-10), int8_t(10), c, false, 2);
  EXPECT_EQ(r.positions, (std::vector<double>{1, 4}));
  EXPECT_EQ(r.last, 4);
  EXPECT_FALSE(c.bValid);
}

TEST(EdgeMidLevelSearch, InterpolatesWideIntegersWithoutWrapAround) {
  const std::vector<uint32_t> drop = {4000000000u, 4000000000u, 1000000000u};
  Cache u{};
  // The fall lies at 1 + 1.5e9/3e9 = 1.5. Subtracting in uint32_t would wrap, as 1e9 - 4e9 gives
  // 1294967296.
  const Result r = Search<TIndexFloat64>(drop, 2500000000u, 1000000000u, 3000000000u, u);
  EXPECT_EQ(r.positions, std::vector<double>{1.5});

  const int64_t big = std::numeric_limits<int64_t>::max();
  const std::vector<int64_t> rise = {-big, big};
  Cache fresh{};
  // The difference between these two samples does not fit in int64_t, so it has to be formed in
  // floating point; the tolerance allows for rounding.
  const Result f = Search<TIndexFloat64>(rise, int64_t(0), int64_t(-1), int64_t(1), fresh);
  ASSERT_EQ(f.count, 1);
  EXPECT_NEAR(f.positions[0], 0.5, 1e-12);
}

TEST(EdgeMidLevelSearch, UnchangedValueAtACrossingLiesAtTheSampleBefore) {
  // A zero band: the arming sample is already on the level, so is the crossing.
  Cache c{};
  // 5 arms the fall, which ends at index 1. Index 2 arms the rise and index 3 crosses it with the
  // same value, so there is no slope to divide by and the position is 2.
  const Result r = Search<TIndexFloat64>(std::vector<int16_t>{5, 0, 0, 0}, int16_t(0), int16_t(0), int16_t(0), c);
  EXPECT_EQ(r.positions, (std::vector<double>{1, 2}));
  Cache clamped{};  // the lower edge clamped to the bottom of the range, onto the level
  const Result s = Search<TIndexFloat32>(std::vector<uint8_t>{0, 0}, uint8_t(0), uint8_t(0), uint8_t(3), clamped);
  EXPECT_EQ(s.positions, std::vector<double>{0});
}

TEST(EdgeMidLevelSearch, NotANumberNeitherArmsNorCrosses) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  Cache c{};
  // Comparisons with NaN are false, so the one at index 2 leaves the rise armed by -5 in place.
  const Result r = Search<TIndexFloat64>(std::vector<double>{nan, -5, nan, 5}, 0.0, -1.0, 1.0, c);
  EXPECT_EQ(r.positions, std::vector<double>{3});  // no sample before it to interpolate with
  Cache f{};
  // 0.5 lies inside the band, so nothing is armed after the two NaNs either.
  const Result s = Search<TIndex64>(std::vector<float>{float(nan), float(nan), 0.5f}, 0.0f, -1.0f, 1.0f, f);
  EXPECT_EQ(s.count, 0);
  EXPECT_EQ(f.State, emlsUnknown);
}

// Splitting a stream anywhere gives the crossings of the whole, shifted by the split, except
// that a crossing at a block's first sample is not interpolated.
template <class P>
void CheckSplits(bool inverted) {
  std::mt19937 rng(12345);
  std::uniform_real_distribution<double> noise(-1.0, 1.0);
  std::vector<double> wave(400);
  // 400 samples at 0.21 radians cover about 13 periods with two crossings each, which is why more
  // than 20 are expected.
  for (size_t k = 0; k < wave.size(); ++k) wave[k] = 3 * std::sin(k * 0.21) + noise(rng);
  Cache whole{};
  const Result all = Search<P>(wave, 0.0, -0.5, 0.5, whole, inverted, 1000);
  ASSERT_GT(all.count, 20);
  for (int round = 0; round < 40; ++round) {
    // Cut points rise by 1 to 37 samples and end at the wave's size, so no block is empty.
    std::vector<size_t> cuts = {0};
    while (cuts.back() < wave.size()) cuts.push_back(std::min(wave.size(), cuts.back() + 1 + rng() % 37));
    Cache cache{};
    std::vector<double> joined;
    for (size_t b = 0; b + 1 < cuts.size(); ++b) {
      const std::vector<double> block(wave.begin() + cuts[b], wave.begin() + cuts[b + 1]);
      const Result r = Search<P>(block, 0.0, -0.5, 0.5, cache, inverted, 1000);
      // The buffer holds more positions than a block has samples, so the search reads to the
      // block's end and the cache stays usable for the next one.
      EXPECT_EQ(r.last, int32_t(block.size()) - 1);
      for (double p : r.positions) joined.push_back(p + double(cuts[b]));
    }
    ASSERT_EQ(joined.size(), all.positions.size());
    for (size_t k = 0; k < joined.size(); ++k) {
      const double whole_pos = all.positions[k];
      // The conversion to size_t drops the fraction, so 37.4 would match a cut at 37 without the
      // second condition.
      const bool at_cut =
          std::find(cuts.begin(), cuts.end(), size_t(joined[k])) != cuts.end() && joined[k] == std::floor(joined[k]);
      // A crossing at 36.4 in the whole wave is reported as 37 when a block starts at sample 37,
      // because the sample before it is not at hand.
      if (at_cut)
        EXPECT_EQ(joined[k], std::ceil(whole_pos)) << k;
      else
        EXPECT_DOUBLE_EQ(joined[k], whole_pos) << k;
    }
  }
}

TEST(EdgeMidLevelSearch, StreamSplitsMatchTheWholeBlock) {
  CheckSplits<TIndex64>(false);
  CheckSplits<TIndex32>(true);
  CheckSplits<TIndexFloat64>(false);
  CheckSplits<TIndexFloat64>(true);
}

}  // namespace
