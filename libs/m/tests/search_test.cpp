// SPDX-License-Identifier: GPL-3.0-or-later
// Index searches: level conditions, bounds and running extremes.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "processor_levels.h"
#include "libkorvex-m.h"

namespace {

using korvex_m_test::for_each_level;
using korvex_m_test::Level;

// The fixture restores the processor options before it stops the library, so a level that one test
// switches off does not reach the next.
class IndexSearch : public korvex_m_test::MathLibrary {};

// The position is both input and output: it goes in as the first index to look at and comes back
// as the index found, or as the count when nothing matches. The status is checked with EXPECT
// because ASSERT needs a function that returns void.
uint64_t run(int32_t (*search)(const uint8_t*, uint64_t, uint32_t, uint64_t*), const std::vector<uint8_t>& d,
             uint32_t level, uint64_t start = 0) {
  uint64_t pos = start;
  EXPECT_EQ(search(d.data(), d.size(), level, &pos), 0);
  return pos;
}

TEST_F(IndexSearch, LevelConditionsOnEveryLevel) {
  const std::vector<uint8_t> d = {10, 20, 30};
  for_each_level([&](Level) {
    // The level equals the middle sample, which tells the strict conditions from the inclusive
    // ones: gte stops at index 1, gt goes on to 30 at index 2.
    EXPECT_EQ(run(korvex_m_index_gte_u8, d, 20), 1u);
    EXPECT_EQ(run(korvex_m_index_gt_u8, d, 20), 2u);
    EXPECT_EQ(run(korvex_m_index_lte_u8, d, 20), 0u);
    EXPECT_EQ(run(korvex_m_index_lt_u8, d, 20), 0u);
    // No sample is below 5, so the position comes back as the count, 3.
    EXPECT_EQ(run(korvex_m_index_lt_u8, d, 5), 3u);
    EXPECT_EQ(run(korvex_m_index_gte_u8, d, 511), 3u);  // acts as 255
    // 256 + 25 has 25 in its low eight bits, and 30 at index 2 is the first sample above that. A
    // level limited to 255 would give 3 here, which the 511 case above cannot tell apart.
    EXPECT_EQ(run(korvex_m_index_gt_u8, d, 256 + 25), 2u);
  });
}

TEST_F(IndexSearch, StartAtOrPastTheEndGivesCount) {
  const std::vector<uint8_t> d(5, 200);
  // Every sample meets "at least 0", so 5 can come only from the check of the start against the
  // count. Starts of 6 and 2^64 - 1 are brought back to 5.
  for (uint64_t start : {5ull, 6ull, ~0ull}) EXPECT_EQ(run(korvex_m_index_gte_u8, d, 0, start), 5u);
  uint64_t pos = 3;
  // With a count of 0 there is nothing to read, so null data is accepted and the position drops
  // from 3 to 0.
  EXPECT_EQ(korvex_m_index_gt_f64(nullptr, 0, 1.0, &pos), 0);
  EXPECT_EQ(pos, 0u);
  double value = 1;
  pos = 9;
  // Null data passes with a count of 2 as well, because the start of 9 leaves no samples to
  // search. The position becomes 2 and the running value stays as it was.
  EXPECT_EQ(korvex_m_index_max_f64(nullptr, 2, &pos, &value), 0);
  EXPECT_EQ(pos, 2u);
  EXPECT_EQ(value, 1);
}

TEST_F(IndexSearch, NullPointersAreRefused) {
  uint64_t pos = 0;
  EXPECT_EQ(korvex_m_index_gt_u16(nullptr, 4, 1, &pos), KORVEX_M_NULLPTR);
  const uint16_t d[] = {1, 2};
  EXPECT_EQ(korvex_m_index_gt_u16(d, 2, 1, nullptr), KORVEX_M_NULLPTR);
  // The extreme searches also need the value pointer, since the running extreme is read from it
  // and written back.
  EXPECT_EQ(korvex_m_index_min_u16(d, 2, &pos, nullptr), KORVEX_M_NULLPTR);
}

TEST_F(IndexSearch, SignedLevelUsesItsLow16Bits) {
  const int16_t d[] = {-3, -1, 0, 5};
  uint64_t pos = 0;
  // 65535 is 0xFFFF, which is -1 as a signed 16-bit number, so the first sample at or above it is
  // the -1 at index 1.
  ASSERT_EQ(korvex_m_index_gte_i16(d, 4, 65535, &pos), 0);  // -1
  EXPECT_EQ(pos, 1u);
  pos = 0;
  ASSERT_EQ(korvex_m_index_lt_i16(d, 4, -2, &pos), 0);
  EXPECT_EQ(pos, 0u);
}

TEST_F(IndexSearch, BoundsAreInclusiveForInAndStrictForOut) {
  for_each_level([](Level) {
    // The samples 5, 10 and 25 lie below, on and above the bounds 10 and 20 used by the cases.
    const uint8_t d[] = {5, 10, 25};
    struct Case {
      int32_t (*search)(const uint8_t*, uint64_t, uint32_t, uint32_t, uint64_t*);
      uint32_t high, low;
      uint64_t start, found;
    };
    // Bounds are given high first. With 20 and 10, the sample 10 counts as in and not as out, so
    // out from index 1 moves on to 25. With the bounds crossed, high 10 and low 20, in finds
    // nothing and gives 3, while out accepts 10 because it is below 20.
    const Case cases[] = {
        {korvex_m_index_in_u8, 20, 10, 0, 1},  {korvex_m_index_out_u8, 20, 10, 0, 0},
        {korvex_m_index_out_u8, 20, 10, 1, 2}, {korvex_m_index_in_u8, 10, 20, 0, 3},
        {korvex_m_index_out_u8, 10, 20, 1, 1},
    };
    for (const auto& c : cases) {
      uint64_t pos = c.start;
      ASSERT_EQ(c.search(d, 3, c.high, c.low, &pos), 0);
      EXPECT_EQ(pos, c.found) << c.high << " " << c.low << " from " << c.start;
    }
  });
}

TEST_F(IndexSearch, ExtremesReportTheFirstNewExtreme) {
  const uint8_t d[] = {3, 7, 7, 1};
  uint64_t pos = 0;
  uint8_t value = 0;
  // The search does not stop at 3, although it exceeds the starting value 0. It reports the
  // largest sample of the range, and the first of the two equal 7s.
  ASSERT_EQ(korvex_m_index_max_u8(d, 4, &pos, &value), 0);
  EXPECT_EQ(pos, 1u);
  EXPECT_EQ(value, 7);
  pos = 0;
  // The value is still 7 from the call before. An equal sample is no new extreme, so the position
  // becomes the count, 4, and the value stays.
  ASSERT_EQ(korvex_m_index_max_u8(d, 4, &pos, &value), 0);
  EXPECT_EQ(pos, 4u);
  EXPECT_EQ(value, 7);
  // Starting at 1 leaves 7, 7 and 1 to search, and the returned position still counts from the
  // start of the data.
  pos = 1;
  uint8_t low = 255;
  ASSERT_EQ(korvex_m_index_min_u8(d, 4, &pos, &low), 0);
  EXPECT_EQ(pos, 3u);
  EXPECT_EQ(low, 1);
  // The NaN must neither become the extreme nor hide later samples. -2 replaces 0, -5 replaces -2,
  // and the second -5 only ties.
  const float f[] = {std::numeric_limits<float>::quiet_NaN(), -2, -5, -5};
  float lowest = 0;
  pos = 0;
  ASSERT_EQ(korvex_m_index_min_f32(f, 4, &pos, &lowest), 0);
  EXPECT_EQ(pos, 2u);
  EXPECT_EQ(lowest, -5);
}

TEST_F(IndexSearch, FloatSearchesSkipNan) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Comparisons with NaN are false, so no search may stop at index 0 or 1. "out" shows it best:
  // taken as "not in", it would accept the NaN at 0.
  const float d[] = {nan, nan, 2, -2};
  struct Case {
    const char* name;
    // Levels, bounds and the running value are bound inside, so that searches with different
    // parameters fit one loop.
    std::function<int32_t(uint64_t*)> search;
    uint64_t found;
  };
  const Case cases[] = {
      {"gte", [&](uint64_t* p) { return korvex_m_index_gte_f32(d, 4, -10, p); }, 2},
      {"lt", [&](uint64_t* p) { return korvex_m_index_lt_f32(d, 4, 10, p); }, 2},
      {"in", [&](uint64_t* p) { return korvex_m_index_in_f32(d, 4, 1, -3, p); }, 3},
      {"out", [&](uint64_t* p) { return korvex_m_index_out_f32(d, 4, 1, -1, p); }, 2},
      {"max",
       [&](uint64_t* p) {
         // A new start value below both numbers on each call, so that 2 at index 2 is the maximum.
         float v = -100;
         return korvex_m_index_max_f32(d, 4, p, &v);
       },
       2},
  };
  for (const auto& c : cases) {
    uint64_t pos = 0;
    ASSERT_EQ(c.search(&pos), 0);
    EXPECT_EQ(pos, c.found) << c.name;
  }
}

// The reference is a plain scan; every level must give its index for a hit at
// every position around the vector chunk boundaries, for no hit, and from
// every start.
template <class T>
struct Condition {
  const char* name;
  // The kernel with its level or bounds already bound; only data, count and position remain.
  std::function<int32_t(const T*, uint64_t, uint64_t*)> search;
  // The same condition for one sample, which the plain scan uses to work out the expected index.
  std::function<bool(T)> meets;
};

// Pairs each kernel with its predicate for several levels and bounds. The first four parameters
// share one type, as do the last two, so swapped arguments still compile and show only as wrong
// indexes.
template <class T>
std::vector<Condition<T>> conditions(int32_t (*gte)(const T*, uint64_t, uint32_t, uint64_t*),
                                     int32_t (*gt)(const T*, uint64_t, uint32_t, uint64_t*),
                                     int32_t (*lte)(const T*, uint64_t, uint32_t, uint64_t*),
                                     int32_t (*lt)(const T*, uint64_t, uint32_t, uint64_t*),
                                     int32_t (*in)(const T*, uint64_t, uint32_t, uint32_t, uint64_t*),
                                     int32_t (*out)(const T*, uint64_t, uint32_t, uint32_t, uint64_t*)) {
  constexpr T kMax = std::numeric_limits<T>::max();
  using namespace std::placeholders;
  std::vector<Condition<T>> c;
  // The ends of the range give conditions that hold for every sample or for none: gte 0 is always
  // met, lt 0 and gt kMax never.
  for (T level : {T(0), T(100), T(kMax - 1), kMax}) {
    // Captured by value, because the closures outlive both the loop variable and this function's
    // parameters.
    c.push_back({"gte", [=](const T* d, uint64_t n, uint64_t* p) { return gte(d, n, level, p); },
                 [=](T x) { return x >= level; }});
    c.push_back({"gt", [=](const T* d, uint64_t n, uint64_t* p) { return gt(d, n, level, p); },
                 [=](T x) { return x > level; }});
    c.push_back({"lte", [=](const T* d, uint64_t n, uint64_t* p) { return lte(d, n, level, p); },
                 [=](T x) { return x <= level; }});
    c.push_back({"lt", [=](const T* d, uint64_t n, uint64_t* p) { return lt(d, n, level, p); },
                 [=](T x) { return x < level; }});
  }
  // High comes first. {90, 120} is crossed, so in matches nothing and out matches everything;
  // {kMax, 0} does the reverse. The equal pairs leave a single value inside.
  const std::pair<T, T> bounds[] = {{T(120), T(90)}, {T(90), T(120)}, {kMax, T(0)}, {T(0), T(0)}, {kMax, kMax}};
  for (const auto& bound : bounds) {
    const T high = bound.first, low = bound.second;
    c.push_back({"in", [=](const T* d, uint64_t n, uint64_t* p) { return in(d, n, high, low, p); },
                 [=](T x) { return low <= x && x <= high; }});
    c.push_back({"out", [=](const T* d, uint64_t n, uint64_t* p) { return out(d, n, high, low, p); },
                 [=](T x) { return x < low || x > high; }});
  }
  return c;
}

// Background samples that meet none of the interesting conditions near the
// hit: 100..110 sits inside [90, 120] and between the levels.
template <class T>
void check_conditions_on_every_level(const std::vector<Condition<T>>& conds) {
  // 89 and 121 lie one step outside the bounds 90 and 120; 0, 1 and the maximum reach the ends of
  // the range.
  const T hits[] = {T(0), T(1), T(89), T(121), std::numeric_limits<T>::max()};
  for_each_level([&](Level) {
    for (uint64_t n : {0, 1, 7, 8, 9, 15, 16, 17, 63, 64, 65, 127, 128, 129, 200, 255, 256, 257}) {
      // One sample more than n, so that offset 1 still leaves n samples. For n = 0 that is the
      // empty buffer.
      std::vector<T> d(n + 1);
      for (uint64_t i = 0; i < d.size(); ++i) d[i] = T(100 + i % 11);
      for (const auto& c : conds) {
        for (uint64_t offset : {0, 1}) {  // misaligned data
          const T* data = d.data() + offset;
          const uint64_t count = n + 1 - offset;
          for (T hit : hits) {
            // Moves one sample at a time within 70 of either end and 13 at a time between, which
            // limits the run time. With a count of 200 it goes 70, 83, 96, 109, 122, 135 and then
            // singly again. At the count itself no hit is placed.
            for (uint64_t at = 0; at <= count; at += (at < 70 || count - at < 70 ? 1 : 13)) {
              // The buffer is shared by all conditions and offsets, so the background is put back
              // after each hit position.
              std::vector<T> saved(data, data + count);
              if (at < count) const_cast<T*>(data)[at] = hit;
              // From the beginning, just before the hit, on it, and from 3, which lies past the
              // end of the shortest buffers.
              for (uint64_t start : {uint64_t{0}, at > 0 ? at - 1 : 0, at, uint64_t{3}}) {
                uint64_t expected = start;
                while (expected < count && !c.meets(data[expected])) ++expected;
                uint64_t pos = start;
                // A failed ASSERT leaves only this lambda, so the remaining levels are still
                // checked.
                ASSERT_EQ(c.search(data, count, &pos), 0);
                // The scan does not move a start past the end, so the minimum gives the count that
                // the kernel must return: start 3 with one sample expects 1.
                ASSERT_EQ(pos, std::min(expected, count))
                    << c.name << " n " << count << " hit " << +hit << " at " << at << " start " << start;
              }
              std::copy(saved.begin(), saved.end(), const_cast<T*>(data));
            }
          }
        }
      }
    }
  });
}

TEST_F(IndexSearch, EveryLevelGivesTheIndexOfThePlainScanU8) {
  check_conditions_on_every_level<uint8_t>(conditions<uint8_t>(korvex_m_index_gte_u8, korvex_m_index_gt_u8,
                                                               korvex_m_index_lte_u8, korvex_m_index_lt_u8,
                                                               korvex_m_index_in_u8, korvex_m_index_out_u8));
}

// With 16-bit samples the misaligned case shifts the data by two bytes, and the upper levels
// become 65534 and 65535.
TEST_F(IndexSearch, EveryLevelGivesTheIndexOfThePlainScanU16) {
  check_conditions_on_every_level<uint16_t>(conditions<uint16_t>(korvex_m_index_gte_u16, korvex_m_index_gt_u16,
                                                                 korvex_m_index_lte_u16, korvex_m_index_lt_u16,
                                                                 korvex_m_index_in_u16, korvex_m_index_out_u16));
}

// Positions and counts beyond 32 bits are used as they are: the data pointer
// is placed so that only the last few samples of a 2^32 + 100 long buffer exist.
TEST_F(IndexSearch, PositionsBeyond32BitsAreNotCut) {
  constexpr uint64_t kFar = uint64_t{1} << 32;
  std::vector<uint8_t> tail(100, 0);
  tail[70] = 9;
  const uint8_t* data = tail.data() - kFar;
  for_each_level([&](Level) {
    // The search must start here, since index kFar is tail[0] and no samples exist before it.
    uint64_t pos = kFar;
    ASSERT_EQ(korvex_m_index_gte_u8(data, kFar + 100, 5, &pos), 0);
    // A position cut to 32 bits would come back as 70.
    EXPECT_EQ(pos, kFar + 70);
    // Past the only 9 the samples are zeros, so the full count must come back.
    pos = kFar + 71;
    ASSERT_EQ(korvex_m_index_gt_u8(data, kFar + 100, 5, &pos), 0);
    EXPECT_EQ(pos, kFar + 100);
  });
  uint16_t position_found = 0;
  uint64_t pos = kFar;
  std::vector<uint16_t> words(10, 0);
  // Under the mask 0xF this word gives 3 and the zeros give 0, so index 4 is the only match.
  words[4] = 0x3;
  ASSERT_EQ(korvex_m_bit_mask_test_u16(words.data() - kFar, kFar + 10, 0xF, 3, &pos), 0);
  position_found = static_cast<uint16_t>(pos - kFar);
  EXPECT_EQ(position_found, 4);
}

}  // namespace
