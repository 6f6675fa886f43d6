/*
 * Runs the band-edge kernel on small hand-computed signals and on random waves, and compares
 * positions, completion index and cache contents. The helpers size the result buffer, call the
 * kernel and trim the buffer to the returned count. Tests that pass one cache to several calls
 * treat the inputs as consecutive blocks, while a new cache starts a new search. The last test
 * compares a wave searched in one piece with the same wave cut at random places.
 */
#include "workers/trigger/edge_kernels.h"

#include "workers/trigger/tests/trigger_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

template <class TIndex>
struct EdgeRun {
  std::vector<TIndex> positions;
  // The start value differs from the completions expected below, so a kernel that left it
  // unwritten would be noticed.
  int32_t completion = -2;
};

// The cache belongs to the caller, so a test can inspect it afterwards or hand it to the next
// block.
template <class T, class TIndex>
EdgeRun<TIndex> SearchEdges(const std::vector<T>& x, T low, T high, double p, TDoGetTriggerPositions_Edge_Cache& cache,
                            bool inverted = false, int32_t limit = 100) {
  EdgeRun<TIndex> r;
  // The kernel writes straight into this storage, so it must hold the full limit before the call.
  r.positions.resize(limit);
  const int32_t n = DoGetTriggerPositions_Edge<T, TIndex>(x.data(), int32_t(x.size()), low, high, p, inverted,
                                                          r.positions.data(), limit, r.completion, cache);
  r.positions.resize(n);
  return r;
}

template <class T, class TIndex>
std::vector<double> EdgePositions(const std::vector<double>& samples, double low, double high, double p) {
  TDoGetTriggerPositions_Edge_Cache cache{};
  const auto r = SearchEdges<T, TIndex>(Samples<T>(samples), T(low), T(high), p, cache);
  // Positions are widened to double so that one table of expectations serves the different index
  // types.
  return {r.positions.begin(), r.positions.end()};
}

struct EdgeCase {
  const char* what;
  std::vector<double> samples;
  double ratio;
  // For samples 0, 5, 9 the rising arm crossing lies at 1 - 3/5 = 0.4 and the fire crossing at 2 -
  // 1/4 = 1.75. Ratio 0.5 therefore expects 0.4 + 1.35 * 0.5 = 1.075, and the whole-index search,
  // between samples 1 and 2, rounds 1.5 to 2.
  std::vector<double> whole, fractional;
};

// Band 2..8 throughout.
const EdgeCase kCases[] = {
    {"up and down crossings at the fire samples", {0, 5, 9, 9, 5, 1}, 1, {2, 5}, {1.75, 4.75}},
    {"ratio 0 reports the arm crossings", {0, 5, 9, 9, 5, 1}, 0, {1, 4}, {0.4, 3.25}},
    {"ratio 0.5 rounds halves to even", {0, 5, 9, 9, 5, 1}, 0.5, {2, 4}, {1.075, 4.0}},
    {"one sample across the whole band starts and fires", {0, 10, 0}, 1, {1, 2}, {0.8, 1.8}},
    {"a crossing cancelled by falling back re-arms", {0, 5, 1, 5, 9}, 1, {4}, {3.75}},
    {"a sample on a level counts as reaching it", {2, 0, 2, 8, 8, 2}, 1, {3, 5}, {3, 5}},
};

TEST(EdgeKernels, FindTheDocumentedPositionsForEverySampleType) {
  ForEachSampleType([](auto zero) {
    using T = decltype(zero);
    for (const EdgeCase& c : kCases) {
      EXPECT_EQ((EdgePositions<T, int32_t>(c.samples, 2, 8, c.ratio)), c.whole) << c.what << " / " << sizeof(T);
      EXPECT_EQ((EdgePositions<T, int64_t>(c.samples, 2, 8, c.ratio)), c.whole) << c.what << " / " << sizeof(T);
      const auto d = EdgePositions<T, double>(c.samples, 2, 8, c.ratio);
      const auto f = EdgePositions<T, float>(c.samples, 2, 8, c.ratio);
      // The sizes are asserted, not just expected, because the loop below indexes both vectors.
      ASSERT_EQ(d.size(), c.fractional.size()) << c.what;
      ASSERT_EQ(f.size(), c.fractional.size()) << c.what;
      for (size_t k = 0; k < d.size(); ++k) {
        EXPECT_NEAR(d[k], c.fractional[k], 1e-12) << c.what << " / " << sizeof(T);
        EXPECT_FLOAT_EQ(f[k], float(c.fractional[k])) << c.what << " / " << sizeof(T);
      }
    }
  });
}

TEST(EdgeKernels, InterpolatesWithExactDifferences) {
  // Unsigned samples falling from 100 to 40 through the high level 80: 2/3 of a sample back.
  TDoGetTriggerPositions_Edge_Cache cache{};
  // In uint32_t arithmetic 40 - 80 would wrap round to a huge number and throw the crossing far
  // off. Ratio 0 reports the arm crossing, although the fire comes at the sample 10.
  const auto u = SearchEdges<uint32_t, double>({100, 40, 10}, 20u, 80u, 0, cache);
  ASSERT_EQ(u.positions.size(), 1u);
  EXPECT_NEAR(u.positions[0], 1 - 2.0 / 3, 1e-12);

  // The full 64-bit range in one step: the differences overflow 64 bits but not the result.
  const int64_t lo = std::numeric_limits<int64_t>::min(), hi = std::numeric_limits<int64_t>::max();
  TDoGetTriggerPositions_Edge_Cache wide{};
  // The second sample passes both levels at once, so it arms and fires; with levels next to zero
  // the crossing lies halfway through the step.
  const auto w = SearchEdges<int64_t, double>({lo, hi}, -1, 1, 1, wide);
  ASSERT_EQ(w.positions.size(), 1u);
  EXPECT_NEAR(w.positions[0], 0.5, 1e-9);
}

TEST(EdgeKernels, FlatOrUndefinedStepsGiveTheSampleIndex) {
  // A fire exactly on the high level, then a sample equal to it that crosses back: no
  // interpolation is possible there, the crossing is the sample itself.
  TDoGetTriggerPositions_Edge_Cache cache{};
  // The rise from 0 to 8 meets level 2 at 1 - 6/8 = 0.25. The falling search then arms at index 2,
  // where the step from 8 to 8 is zero.
  const auto r = SearchEdges<int16_t, double>({0, 8, 8, 0}, 2, 8, 0, cache);
  EXPECT_EQ(r.positions, (std::vector<double>{0.25, 2}));

  const double nan = std::nan("");
  TDoGetTriggerPositions_Edge_Cache nanCache{};
  // NaN samples satisfy no comparison and are passed over. The samples after them, 9 and 0, have a
  // NaN neighbour and so no usable slope, which leaves their own indices 2 and 4.
  const auto n = SearchEdges<double, double>({0, nan, 9, nan, 0}, 2.0, 8.0, 1, nanCache);
  EXPECT_EQ(n.positions, (std::vector<double>{2, 4}));
}

TEST(EdgeKernels, BlockStartsAndEndsCarryTheSearch) {
  // A crossing at the first sample of a block is placed at the sample itself.
  TDoGetTriggerPositions_Edge_Cache cache{};
  SearchEdges<int8_t, double>({0}, 2, 8, 1, cache);
  // In one piece the samples 0 and 9 would cross level 8 at 1 - 1/9; here the 0 belongs to the
  // previous block and cannot be used.
  const auto first = SearchEdges<int8_t, double>({9}, 2, 8, 1, cache);
  EXPECT_EQ(first.positions, std::vector<double>{0});

  // Ending in FireHigh with the arm crossing at 7 of 10 samples and ratio 0.
  TDoGetTriggerPositions_Edge_Cache fire{};
  const auto a = SearchEdges<int8_t, int32_t>({0, 0, 0, 0, 0, 0, 0, 5, 5, 5}, 2, 8, 0, fire);
  EXPECT_TRUE(a.positions.empty());
  // A fire in the next block would be reported at the arm sample 7, so the search is final just up
  // to 6.
  EXPECT_EQ(a.completion, 6);
  EXPECT_EQ(fire.State, estFireHigh);
  EXPECT_EQ(fire.dPosArm, -3);
  const auto b = SearchEdges<int8_t, int32_t>({5, 9}, 2, 8, 0, fire);
  // The reported -3 counts from the second block's start and is index 7 of the first block.
  EXPECT_EQ(b.positions, std::vector<int32_t>{-3});

  // Without a pending crossing the whole block is complete.
  TDoGetTriggerPositions_Edge_Cache idle{};
  EXPECT_EQ((SearchEdges<int8_t, int32_t>({0, 0, 0}, 2, 8, 0, idle).completion), 2);
}

TEST(EdgeKernels, ResultLimitEndsTheSearchAtTheFiringSample) {
  std::vector<int32_t> x(13, 0);
  // The lone jump on the last sample arms and fires there, so the limit of 1 is reached at index
  // 12.
  x[12] = 9;
  TDoGetTriggerPositions_Edge_Cache cache{};
  const auto r = SearchEdges<int32_t, int64_t>(x, 2, 8, 1, cache, false, 1);
  EXPECT_EQ(r.positions, std::vector<int64_t>{12});
  EXPECT_EQ(r.completion, 12);
  // An invalid cache makes the next call start over instead of resuming after the full buffer.
  EXPECT_FALSE(cache.bValid);
}

TEST(EdgeKernels, InversionKeepsTheStateInTheScaledSense) {
  TDoGetTriggerPositions_Edge_Cache cache{};
  const auto a = SearchEdges<int16_t, int32_t>({0, 5}, 2, 8, 1, cache, true);
  EXPECT_TRUE(a.positions.empty());
  EXPECT_EQ(cache.State, estFireLow) << "the raw signal waits for the high level";
  // The copy is taken before the next call changes the cache, so both readings start from the same
  // stored state.
  TDoGetTriggerPositions_Edge_Cache copy = cache;
  const auto b = SearchEdges<int16_t, int32_t>({9}, 2, 8, 1, cache, true);
  EXPECT_EQ(b.positions, std::vector<int32_t>{0});
  // Read without the flag the same state waits for the low level instead.
  const auto c = SearchEdges<int16_t, int32_t>({9}, 2, 8, 1, copy, false);
  // Waiting for the low level, the sample 9 lies above the band and sends the search back to
  // arming, without a position.
  EXPECT_TRUE(c.positions.empty());
}

TEST(EdgeKernels, UnknownStateResumesReset) {
  // State 9 is beyond the known ones. Starting from reset, 9 picks the high side, 5 arms the
  // falling edge and 1 fires at index 2.
  TDoGetTriggerPositions_Edge_Cache cache{true, 9, 0};
  const auto r = SearchEdges<uint8_t, int32_t>({9, 5, 1}, 2, 8, 1, cache);
  EXPECT_EQ(r.positions, std::vector<int32_t>{2});
}

template <class TIndex>
std::vector<double> EdgesInBlocks(const std::vector<double>& wave, const std::vector<int32_t>& cuts, double p) {
  // One cache serves the whole run; the lambda captures it by reference, so the state passes from
  // block to block.
  TDoGetTriggerPositions_Edge_Cache cache{};
  return RunInBlocks<TIndex>(int32_t(wave.size()), cuts, [&](int32_t first, int32_t n, TIndex* out, int32_t limit) {
    int32_t completion = 0;
    return DoGetTriggerPositions_Edge<double, TIndex>(wave.data() + first, n, 40.0, 60.0, p, false, out, limit,
                                                      completion, cache);
  });
}

TEST(EdgeKernels, BlocksSplitAnywhereGiveTheWholeSignalsPositions) {
  // The fixed seed repeats the same waves and cuts on each run, so a failing round can be
  // reproduced.
  std::mt19937 rng(11);
  for (int round = 0; round < 40; ++round) {
    const std::vector<double> wave = TestWave(rng, 300);
    // Halves round to even, which depends on the block's start: 4.5 gives 4, but seen from a block
    // starting at 1 it is 3.5, which rounds to 4 and means 5. Multiples of 0.4 do not end in one
    // half.
    const double ratio = round % 3 == 0 ? 1 : round % 3 == 1 ? 0 : 0.4;  // no halves to round
    const std::vector<int32_t> cuts = RandomCuts(rng, int32_t(wave.size()), 1 + round % 7);
    const auto whole = EdgesInBlocks<int32_t>(wave, {}, ratio);
    // Two empty results would compare equal and prove nothing.
    ASSERT_FALSE(whole.empty());
    EXPECT_EQ(EdgesInBlocks<int32_t>(wave, cuts, ratio), whole) << "round " << round;
    EXPECT_EQ(EdgesInBlocks<int64_t>(wave, cuts, ratio), whole) << "round " << round;
    // Fractional positions do not look back into the previous block, so a crossing at a block's
    // first sample moves to that sample; all others stay where they were.
    const auto fractionalWhole = EdgesInBlocks<double>(wave, {}, ratio);
    const auto fractionalSplit = EdgesInBlocks<double>(wave, cuts, ratio);
    ASSERT_EQ(fractionalSplit.size(), fractionalWhole.size()) << "round " << round;
    // An interpolated crossing lies between a sample and its predecessor, so moving it to the
    // sample shifts it by at most one.
    for (size_t k = 0; k < fractionalWhole.size(); ++k)
      EXPECT_NEAR(fractionalSplit[k], fractionalWhole[k], 1.0) << "round " << round;
  }
}

}  // namespace
