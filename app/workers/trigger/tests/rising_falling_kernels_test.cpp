/*
 * Runs the rising and falling trigger search on short hand-written signals and on longer random
 * waves, and compares the reported positions, the completion index and the state left in the
 * cache. The cache is both input and output of a search, so calls that share one act as
 * consecutive blocks and must run in signal order, while a separate cache makes a search
 * independent. Positions count from the first sample of the block passed in; only the
 * block-splitting check turns them into indices of the whole signal.
 */
#include "workers/trigger/rising_falling_kernels.h"

#include "workers/trigger/tests/trigger_test_support.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

template <TTriggerDirection Dir, class T, class TIndex = int32_t>
struct RisingFallingRun {
  std::vector<TIndex> positions;
  // Starts at a value other than the -1 that the limit and empty-block checks expect, so those
  // fail if the kernel leaves it unwritten.
  int32_t completion = -2;
};

// T is deduced from the samples and both levels together, so they must agree exactly; hence casts
// such as int16_t(8) in callers that don't name T.
template <TTriggerDirection Dir, class T, class TIndex = int32_t>
RisingFallingRun<Dir, T, TIndex> Search(const std::vector<T>& x, T fire, T arm, double p,
                                        TDoGetTriggerPositions_RisingFalling_Cache& cache, int32_t limit = 100) {
  RisingFallingRun<Dir, T, TIndex> r;
  r.positions.resize(limit);
  const int32_t n = DoGetTriggerPositions_RisingFalling<Dir, T, TIndex>(x.data(), int32_t(x.size()), fire, arm, p,
                                                                        r.positions.data(), limit, r.completion, cache);
  // Drops the unused tail, whose zeros would otherwise read as positions.
  r.positions.resize(n);
  return r;
}

struct RisingFallingCase {
  const char* what;
  std::vector<double> samples;
  // Levels are given for the rising search; ratio places the result between the arm point (0) and
  // the fire point (1).
  double fire, arm, ratio;
  std::vector<int32_t> positions;
};

// In {0, 0, 10, 10} sample 2 passes the arm level and sample 3 fires, since one sample cannot do
// both. Ratio 0.5 then gives 2.5, rounded to 2. In the last case arm 1 and fire 5 give 1 + 4 *
// 0.25 = 2.
const RisingFallingCase kRisingCases[] = {
    {"fires one sample after the arm crossing", {0, 0, 10, 10}, 5, 5, 1, {3}},
    {"ratio 0 reports the arm crossing", {0, 0, 10, 10}, 5, 5, 0, {2}},
    {"ratio 0.5 rounds halves to even", {0, 0, 10, 10}, 5, 5, 0.5, {2}},
    {"a one-sample spike reports nothing", {0, 10, 0, 0}, 5, 5, 1, {}},
    {"staying between arm and fire level, then dropping, re-arms", {0, 6, 7, 6, 0, 0}, 8, 5, 1, {}},
    {"past the arm level and on to the fire level fires", {0, 6, 7, 9}, 8, 5, 1, {3}},
    {"a sample exactly at the arm level does not leave reset", {5, 6, 9, 0, 5, 9}, 8, 5, 1, {5}},
    {"a sample exactly at the fire level fires", {0, 5, 8}, 8, 5, 1, {2}},
    {"a fire goes to reset, not to arm", {0, 6, 9, 9, 9, 4, 6, 9}, 8, 5, 1, {2, 7}},
    {"ratio 0.25 between arm 1 and fire 5", {0, 6, 6, 6, 6, 9}, 8, 5, 0.25, {2}},
};

TEST(RisingFallingKernels, FindTheDocumentedPositionsForEverySampleType) {
  ForEachSampleType([](auto zero) {
    using T = decltype(zero);
    for (const RisingFallingCase& c : kRisingCases) {
      TDoGetTriggerPositions_RisingFalling_Cache cache{};
      const auto r = Search<TTriggerDirection::Up>(Samples<T>(c.samples), T(c.fire), T(c.arm), c.ratio, cache);
      EXPECT_EQ(r.positions, c.positions) << c.what << " / sample size " << sizeof(T);
      // Falling is the mirror image: the same signal upside down.
      std::vector<double> mirrored;
      // Subtracting from 100 keeps values within 90..100, which fits int8_t and the unsigned types
      // alike.
      for (double v : c.samples) mirrored.push_back(100 - v);
      TDoGetTriggerPositions_RisingFalling_Cache fallingCache{};
      const auto f =
          Search<TTriggerDirection::Down>(Samples<T>(mirrored), T(100 - c.fire), T(100 - c.arm), c.ratio, fallingCache);
      EXPECT_EQ(f.positions, c.positions) << "falling: " << c.what << " / sample size " << sizeof(T);
    }
  });
}

TEST(RisingFallingKernels, PendingTriggerCarriesTheArmIndexIntoTheNextBlock) {
  TDoGetTriggerPositions_RisingFalling_Cache cache{};
  const std::vector<int16_t> first{0, 0, 0, 0, 0, 0, 0, 6, 6, 6};
  const auto a = Search<TTriggerDirection::Up>(first, int16_t(8), int16_t(5), 0, cache);
  EXPECT_TRUE(a.positions.empty());
  // Sample 7 arms but nothing fires. With ratio 0 a later fire would report index 7, so only
  // samples up to 6 are settled.
  EXPECT_EQ(a.completion, 6);
  EXPECT_EQ(cache.State, rfsFire);
  // The arm index is rebased to the next block: 7 - 10 = -3.
  EXPECT_EQ(cache.nPosArm, -3);
  const auto b = Search<TTriggerDirection::Up>(std::vector<int16_t>{6, 7, 9, 0}, int16_t(8), int16_t(5), 0, cache);
  EXPECT_EQ(b.positions, std::vector<int32_t>{-3});

  TDoGetTriggerPositions_RisingFalling_Cache whole{};
  const auto c = Search<TTriggerDirection::Up>(first, int16_t(8), int16_t(5), 1, whole);
  EXPECT_EQ(c.completion, 9) << "with ratio 1 the whole block is complete";
}

TEST(RisingFallingKernels, ResultLimitEndsTheSearch) {
  TDoGetTriggerPositions_RisingFalling_Cache cache{};
  const std::vector<int32_t> x{0, 6, 9, 0, 6, 9, 0, 6, 9};
  const auto r = Search<TTriggerDirection::Up, int32_t, int64_t>(x, 8, 5, 1, cache, 2);
  EXPECT_EQ(r.positions, (std::vector<int64_t>{2, 5}));
  // Reaching the limit drops the carried state, so the third pulse is not reported.
  EXPECT_FALSE(cache.bValid);
  EXPECT_EQ(r.completion, -1);
  // The next call starts afresh in reset: the leading high sample cannot fire.
  const auto next = Search<TTriggerDirection::Up, int32_t, int64_t>(std::vector<int32_t>{9, 0, 6, 9}, 8, 5, 1, cache);
  EXPECT_EQ(next.positions, (std::vector<int64_t>{3}));
}

TEST(RisingFallingKernels, NaNSamplesArePassedOver) {
  const double nan = std::nan("");
  TDoGetTriggerPositions_RisingFalling_Cache cacheD{};
  // Sample 2 arms and sample 4 fires across the NaN between them. The last 9 only arms again, as
  // no sample follows it.
  const auto d =
      Search<TTriggerDirection::Up>(std::vector<double>{0, nan, 6, nan, 9, nan, 0, nan, 9}, 8.0, 5.0, 1, cacheD);
  EXPECT_EQ(d.positions, (std::vector<int32_t>{4}));
  TDoGetTriggerPositions_RisingFalling_Cache cacheF{};
  const float nanf = std::nanf("");
  const auto f = Search<TTriggerDirection::Down>(std::vector<float>{9, nanf, 4, nanf, 1}, 2.0f, 5.0f, 1, cacheF);
  EXPECT_EQ(f.positions, (std::vector<int32_t>{4}));
}

TEST(RisingFallingKernels, UnknownStateAndEmptyBlocks) {
  // State 7 matches no enumerator, so the search must ignore it and the stored arm index 123
  // despite bValid.
  TDoGetTriggerPositions_RisingFalling_Cache cache{true, 7, 123};
  // From a valid fire state the first high sample would fire; from reset it cannot.
  const auto r = Search<TTriggerDirection::Up>(std::vector<uint8_t>{9, 0, 6, 9}, uint8_t(8), uint8_t(5), 1, cache);
  EXPECT_EQ(r.positions, std::vector<int32_t>{3});

  TDoGetTriggerPositions_RisingFalling_Cache empty{};
  const auto e = Search<TTriggerDirection::Up>(std::vector<uint8_t>{}, uint8_t(8), uint8_t(5), 1, empty);
  EXPECT_TRUE(e.positions.empty());
  EXPECT_TRUE(empty.bValid);
  EXPECT_EQ(empty.State, rfsReset);
  EXPECT_EQ(e.completion, -1);

  TDoGetTriggerPositions_RisingFalling_Cache fire{true, rfsFire, -2};
  // The earliest possible fire is sample 0, giving -2 + 2 * 0.5 = -1, so completion is one less.
  // An empty block shifts nothing, so the arm index stays.
  const auto f = Search<TTriggerDirection::Up>(std::vector<uint8_t>{}, uint8_t(8), uint8_t(5), 0.5, fire);
  EXPECT_EQ(f.completion, -2) << "Pos(0) - 1 with the arm at -2";
  EXPECT_EQ(fire.State, rfsFire);
  EXPECT_EQ(fire.nPosArm, -2);
}

TEST(RisingFallingKernels, BlocksSplitAnywhereGiveTheWholeSignalsPositions) {
  std::mt19937 rng(7);
  for (int round = 0; round < 40; ++round) {
    const std::vector<double> wave = TestWave(rng, 300);
    // Ratios that never land on a half: halves round to even on block-relative indices, so a tie
    // may move by one sample with the block split.
    const double ratio = round % 3 == 0 ? 1 : round % 3 == 1 ? 0 : 0.4;
    for (TTriggerDirection dir : {TTriggerDirection::Up, TTriggerDirection::Down}) {
      auto run = [&](const std::vector<int32_t>& cuts) {
        // One cache lives through all blocks of a run, and each run gets its own.
        TDoGetTriggerPositions_RisingFalling_Cache cache{};
        return RunInBlocks<int64_t>(
            int32_t(wave.size()), cuts, [&](int32_t first, int32_t n, int64_t* out, int32_t limit) {
              int32_t completion = 0;
              // Direction is a template argument, so the runtime value needs a branch. The levels
              // swap with it, because the fire level must lie beyond the arm level in the search
              // direction.
              return dir == TTriggerDirection::Up
                         ? DoGetTriggerPositions_RisingFalling<TTriggerDirection::Up, double, int64_t>(
                               wave.data() + first, n, 60.0, 40.0, ratio, out, limit, completion, cache)
                         : DoGetTriggerPositions_RisingFalling<TTriggerDirection::Down, double, int64_t>(
                               wave.data() + first, n, 40.0, 60.0, ratio, out, limit, completion, cache);
            });
      };
      const auto whole = run({});
      // Without any positions the comparison below would pass trivially.
      ASSERT_FALSE(whole.empty());
      // Cuts may coincide, so empty blocks in mid-signal must also preserve the state.
      EXPECT_EQ(run(RandomCuts(rng, int32_t(wave.size()), 1 + round % 7)), whole) << "round " << round;
    }
  }
}

}  // namespace
