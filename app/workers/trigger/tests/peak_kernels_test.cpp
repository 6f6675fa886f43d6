/*
 * Checks the peak kernel in both directions on short signals, then on how an open peak survives a
 * change of block or scaling. The helper runs one block and trims the results, while the cache
 * stays with the test, which copies it to try several continuations from the same point. Fixed
 * cases pin down ties, re-arming, clamping, zero gain and the result limit. The last test compares
 * random waves searched whole and in pieces.
 */
#include "workers/trigger/peak_kernels.h"

#include "data/kx_data.h"
#include "workers/trigger/tests/trigger_test_support.h"

#include <gtest/gtest.h>

namespace {

template <class TIndex>
struct PeakRun {
  std::vector<TIndex> positions;
  int32_t completion = -2;
};

// Without a scaling object the kernel carries an open peak in plain sample values.
template <TTriggerDirection Dir, class T, class TIndex = int32_t>
PeakRun<TIndex> SearchPeaks(const std::vector<T>& x, T fire, T arm, TDoGetTriggerPositions_TopBottom_Cache& cache,
                            IKXDataScaled* scaling = nullptr, int32_t limit = 100) {
  PeakRun<TIndex> r;
  r.positions.resize(limit);
  const int32_t n = DoGetTriggerPositions_TopBottom<Dir, T, TIndex>(scaling, x.data(), int32_t(x.size()), fire, arm,
                                                                    r.positions.data(), limit, r.completion, cache);
  r.positions.resize(n);
  return r;
}

// The scaler wraps no data, since the kernel asks it just for gain and offset.
ComPtr<IKXDataScaled> Scaling(double gain, double offset) {
  return NewData<TKXDataScaler>(TKXDataPtr(), gain, offset, QStringLiteral("V"));
}

struct PeakCase {
  const char* what;
  std::vector<double> samples;
  // In the first case 0 arms the search, 9 crosses the arm level, and 12 at index 2 fires and
  // becomes the peak. The equal 12 does not replace it, 7 is still above the arm level, and 3
  // triggers the report of 2.
  std::vector<int32_t> positions;
};

// Top with fire level 8 and arm level 5.
const PeakCase kTopCases[] = {
    {"the first of two equal maxima", {0, 9, 12, 12, 7, 3}, {2}},
    {"the arm crossing is never the peak", {0, 12, 9, 3}, {2}},
    {"between the levels the search waits for the fire level", {0, 9, 6, 9, 3}, {3}},
    {"falling below the arm level before firing re-arms", {0, 6, 3, 6, 9, 3}, {4}},
    {"after a report the search is armed, not reset", {0, 6, 9, 4, 6, 9, 3}, {2, 5}},
    {"a peak still open at the end reports nothing", {0, 6, 9, 10}, {}},
};

TEST(PeakKernels, FindTheDocumentedPeaksForEverySampleType) {
  ForEachSampleType([](auto zero) {
    using T = decltype(zero);
    for (const PeakCase& c : kTopCases) {
      TDoGetTriggerPositions_TopBottom_Cache cache{};
      EXPECT_EQ((SearchPeaks<TTriggerDirection::Up, T>(Samples<T>(c.samples), T(8), T(5), cache).positions),
                c.positions)
          << c.what << " / " << sizeof(T);
      std::vector<double> mirrored;
      // Subtracting from 100 turns maxima into minima and levels 8 and 5 into 92 and 95, so the
      // same positions must come out. The values stay between 88 and 100 and fit even int8_t.
      for (double v : c.samples) mirrored.push_back(100 - v);
      TDoGetTriggerPositions_TopBottom_Cache bottom{};
      EXPECT_EQ((SearchPeaks<TTriggerDirection::Down, T>(Samples<T>(mirrored), T(92), T(95), bottom).positions),
                c.positions)
          << "bottom: " << c.what << " / " << sizeof(T);
    }
  });
  TDoGetTriggerPositions_TopBottom_Cache cache{};
  // The search crosses the arm level at 4 and fires at 1; the first 0, at index 3, is the minimum
  // and the 6 closes it.
  EXPECT_EQ((SearchPeaks<TTriggerDirection::Down, int8_t, int64_t>({9, 4, 1, 0, 0, 6}, 2, 5, cache).positions),
            std::vector<int64_t>{3});
}

TEST(PeakKernels, AnOpenPeakIsCarriedInScaledUnits) {
  const auto unit = Scaling(0.5, 10);
  TDoGetTriggerPositions_TopBottom_Cache cache{};
  // The 6 at index 7 crosses the arm level, the 9 at index 8 fires and is the peak, and the 7
  // neither beats it nor ends the search.
  const auto a = SearchPeaks<TTriggerDirection::Up, int16_t>({0, 0, 0, 0, 0, 0, 0, 6, 9, 7}, 8, 5, cache, unit.get());
  EXPECT_TRUE(a.positions.empty());
  EXPECT_EQ(a.completion, 8);
  EXPECT_EQ(cache.State, tbsSearching);
  // Index 8 of a block of 10 is -2 as seen from the next block.
  EXPECT_EQ(cache.nPos, -2);
  EXPECT_DOUBLE_EQ(cache.dPosValue, 9 * 0.5 + 10);

  // Same scaling: nothing in the next block beats the carried peak.
  TDoGetTriggerPositions_TopBottom_Cache same = cache;
  // The carried 14.5 converts back to raw 9, which 8 does not beat. The 5 lies on the arm level
  // and does not count as below it, so the 3 closes the peak.
  const auto b = SearchPeaks<TTriggerDirection::Up, int16_t>({8, 6, 5, 3}, 8, 5, same, unit.get());
  EXPECT_EQ(b.positions, std::vector<int32_t>{-2});
  EXPECT_EQ(b.completion, 3);

  // Doubled gain: the carried 9 is 4.5 in the new raw units, rounded to even 4, so 5 and 6 win.
  const auto doubled = Scaling(1.0, 10);
  TDoGetTriggerPositions_TopBottom_Cache moved = cache;
  const auto c = SearchPeaks<TTriggerDirection::Up, int16_t>({5, 6, 5, 3}, 8, 5, moved, doubled.get());
  EXPECT_EQ(c.positions, std::vector<int32_t>{1});

  // A carried peak that did not move keeps its value; the index moves on with each block.
  TDoGetTriggerPositions_TopBottom_Cache kept = cache;
  // Neither sample beats the 9 or falls below the arm level, so the peak stays open for a second
  // block.
  const auto d = SearchPeaks<TTriggerDirection::Up, int16_t>({6, 7}, 8, 5, kept, unit.get());
  // The completion index is still relative to this block, whereas the cached index below has
  // already moved on by its two samples.
  EXPECT_EQ(d.completion, -2);
  EXPECT_EQ(kept.nPos, -4);
  EXPECT_DOUBLE_EQ(kept.dPosValue, 9 * 0.5 + 10);
}

TEST(PeakKernels, CarriedPeakOutsideTheTypeOrUnderAZeroGain) {
  // 1000 scaled is far above what int8 holds: it is clamped, and the peak stays.
  TDoGetTriggerPositions_TopBottom_Cache big{true, tbsSearching, -1, 1000};
  // The sample 127 only equals the clamped peak, and a tie leaves the earlier one in place.
  EXPECT_EQ((SearchPeaks<TTriggerDirection::Up, int8_t>({127, 3}, 8, 5, big).positions), std::vector<int32_t>{-1});

  // Under a zero gain every new sample is the offset: it beats the carried peak only when the
  // offset lies beyond it.
  const auto below = Scaling(0, 0), above = Scaling(0, 20);
  TDoGetTriggerPositions_TopBottom_Cache keep{true, tbsSearching, -1, 9};
  // Offset 0 is not beyond the carried 9, so the peak resumes at the top of int16_t and 7 cannot
  // pass it.
  EXPECT_EQ((SearchPeaks<TTriggerDirection::Up, int16_t>({7, 3}, 8, 5, keep, below.get()).positions),
            std::vector<int32_t>{-1});
  TDoGetTriggerPositions_TopBottom_Cache take{true, tbsSearching, -1, 9};
  // Offset 20 is beyond 9, so the peak resumes at the bottom of int16_t and the first sample takes
  // over.
  EXPECT_EQ((SearchPeaks<TTriggerDirection::Up, int16_t>({7, 3}, 8, 5, take, above.get()).positions),
            std::vector<int32_t>{0});
}

TEST(PeakKernels, ResultLimitAndUnknownState) {
  TDoGetTriggerPositions_TopBottom_Cache cache{};
  const auto r = SearchPeaks<TTriggerDirection::Up, float>({0, 6, 9, 4, 6, 9, 4, 6}, 8, 5, cache, nullptr, 1);
  // The drop to 4 reports the peak at index 2 and fills the one-entry buffer, so the later peak is
  // not searched for.
  EXPECT_EQ(r.positions, std::vector<int32_t>{2});
  EXPECT_FALSE(cache.bValid);
  EXPECT_EQ(r.completion, 7);

  // The cached index 4 and value 50 must have no effect, because state 9 is not a known one.
  TDoGetTriggerPositions_TopBottom_Cache odd{true, 9, 4, 50};
  const auto u = SearchPeaks<TTriggerDirection::Up, float>({9, 3}, 8, 5, odd);
  EXPECT_TRUE(u.positions.empty()) << "starts in reset: the first sample is not armed";
  // The 9 is passed over in reset and the 3 then arms the search.
  EXPECT_EQ(odd.State, tbsArm);
}

std::vector<double> PeaksInBlocks(const std::vector<int32_t>& wave, const std::vector<int32_t>& cuts,
                                  TTriggerDirection dir) {
  TDoGetTriggerPositions_TopBottom_Cache cache{};
  return RunInBlocks<int64_t>(int32_t(wave.size()), cuts, [&](int32_t first, int32_t n, int64_t* out, int32_t limit) {
    int32_t completion = 0;
    // Fire and arm levels trade places between the directions, so both watch the same band from
    // opposite sides.
    return dir == TTriggerDirection::Up ? DoGetTriggerPositions_TopBottom<TTriggerDirection::Up, int32_t, int64_t>(
                                              nullptr, wave.data() + first, n, 60, 40, out, limit, completion, cache)
                                        : DoGetTriggerPositions_TopBottom<TTriggerDirection::Down, int32_t, int64_t>(
                                              nullptr, wave.data() + first, n, 40, 60, out, limit, completion, cache);
  });
}

TEST(PeakKernels, BlocksSplitAnywhereGiveTheWholeSignalsPositions) {
  std::mt19937 rng(5);
  for (int round = 0; round < 40; ++round) {
    std::vector<int32_t> wave;
    // Whole numbers of this size pass through the cached double and back unchanged, so a split
    // cannot alter a carried peak.
    for (double v : TestWave(rng, 300)) wave.push_back(int32_t(v));
    const std::vector<int32_t> cuts = RandomCuts(rng, int32_t(wave.size()), 1 + round % 7);
    for (TTriggerDirection dir : {TTriggerDirection::Up, TTriggerDirection::Down}) {
      const auto whole = PeaksInBlocks(wave, {}, dir);
      // An empty reference result would let the comparison below pass without testing anything.
      ASSERT_FALSE(whole.empty());
      // Peak positions are plain sample indices with no rounding, so the split search must match
      // exactly.
      EXPECT_EQ(PeaksInBlocks(wave, cuts, dir), whole) << "round " << round;
    }
  }
}

}  // namespace
