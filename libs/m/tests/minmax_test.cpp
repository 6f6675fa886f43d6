/*
 * Checks the functions that find the smallest and largest sample of an array, for ten element
 * types and across processor levels. Templates take the function under test as a pointer and
 * compare its results with known extremes or with those of a plain loop. A separate fixture maps a
 * buffer of more than 2^32 samples to show that counts are not cut to 32 bits. It sets up the
 * shared fixture first and unmaps its buffer before that one is torn down.
 */
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "processor_levels.h"
#include "libkorvex-m.h"

namespace korvex_m_test {
namespace {

using MinMax = MathLibrary;

template <class T>
using MinMaxFn = int32_t (*)(const T*, uint64_t, T*, T*);

template <class T>
void expect_range(MinMaxFn<T> fn, std::vector<T> data, T lo, T hi) {
  T mn = T(1), mx = T(1);
  ASSERT_EQ(fn(data.data(), data.size(), &mn, &mx), 0);
  EXPECT_EQ(mn, lo);
  EXPECT_EQ(mx, hi);
}

// A signed comparison of {65535, 0, 32768} would see -1, 0 and -32768 and report 32768 as the
// smallest and 0 as the largest.
TEST_F(MinMax, DocumentedRangesInTheirOwnSignedness) {
  for_each_level([](Level) {
    expect_range<uint8_t>(korvex_m_minmax_u8, {0, 255, 7}, 0, 255);
    expect_range<int8_t>(korvex_m_minmax_i8, {-128, 127}, -128, 127);
    expect_range<uint32_t>(korvex_m_minmax_u32, {4294967295u, 1}, 1, 4294967295u);
    expect_range<uint64_t>(korvex_m_minmax_u64, {1, UINT64_MAX, 5}, 1, UINT64_MAX);
    expect_range<int64_t>(korvex_m_minmax_i64, {3, INT64_MIN, INT64_MAX}, INT64_MIN, INT64_MAX);
    expect_range<int32_t>(korvex_m_minmax_i32, {-1, 2}, -1, 2);
    expect_range<int16_t>(korvex_m_minmax_i16, {-5}, -5, -5);
    expect_range<uint16_t>(korvex_m_minmax_u16, {65535, 0, 32768}, 0, 65535);
    expect_range<float>(korvex_m_minmax_f32, {1.5f, -2.0f, 1e30f}, -2.0f, 1e30f);
    expect_range<double>(korvex_m_minmax_f64, {-1e300, 0.25, 4.0}, -1e300, 4.0);
  });
}

TEST_F(MinMax, WritesOnlyTheWantedResult) {
  const int16_t data[] = {4, -9, 12};
  int16_t mn = 100, mx = 100;
  ASSERT_EQ(korvex_m_minmax_i16(data, 3, &mn, nullptr), 0);
  EXPECT_EQ(mn, -9);
  ASSERT_EQ(korvex_m_minmax_i16(data, 3, nullptr, &mx), 0);
  EXPECT_EQ(mx, 12);
}

// With both results unwanted the call succeeds even on null data. Otherwise empty or null data
// gives -1 and leaves the outputs at 9.
TEST_F(MinMax, EmptyOrNullDataFailsUnlessNothingIsWanted) {
  uint8_t mn = 9, mx = 9;
  const uint8_t data[] = {1};
  EXPECT_EQ(korvex_m_minmax_u8(nullptr, 0, nullptr, nullptr), 0);
  EXPECT_EQ(korvex_m_minmax_f64(nullptr, 5, nullptr, nullptr), 0);
  EXPECT_EQ(korvex_m_minmax_u8(data, 0, &mn, &mx), -1);
  EXPECT_EQ(korvex_m_minmax_u8(nullptr, 1, &mn, nullptr), -1);
  EXPECT_EQ(korvex_m_minmax_u8(nullptr, 1, nullptr, &mx), -1);
  EXPECT_EQ(mn, 9);
  EXPECT_EQ(mx, 9);
}

// Extremes placed at the first, the last and a middle position of every
// length around the vector blocks; every level must find them.
template <class T>
void check_levels_agree(MinMaxFn<T> fn) {
  std::mt19937_64 rng(9);
  // The copies below reach up to 3 + n elements into the pool, so no boundary length may exceed
  // 1029.
  std::vector<T> pool(1024 + 8);
  for (auto& v : pool) {
    if constexpr (std::is_floating_point_v<T>) {
      v = static_cast<T>(static_cast<int64_t>(rng() % 2001) - 1000) / T(8);
    } else {
      v = static_cast<T>(rng() % 60 + 100);  // leaves room for extremes on both sides
    }
  }
  // For floating-point types numeric_limits::min() is the smallest positive normal number, not the
  // lowest value, hence separate extremes outside the pool's -125 to 125.
  const T low = std::is_floating_point_v<T> ? T(-5000) : std::numeric_limits<T>::min();
  const T high = std::is_floating_point_v<T> ? T(5000) : std::numeric_limits<T>::max();
  for (uint64_t misalign : {0, 1, 3}) {
    for (uint64_t n : boundary_lengths()) {
      if (n == 0) continue;
      for (uint64_t where : {uint64_t{0}, n / 2, n - 1}) {
        std::vector<T> data(pool.begin() + misalign, pool.begin() + misalign + n);
        T want_lo = data[0], want_hi = data[0];
        for (T v : data) {
          want_lo = v < want_lo ? v : want_lo;
          want_hi = v > want_hi ? v : want_hi;
        }
        // The largest value goes to the mirrored position. In the middle of an odd length the two
        // coincide, as with n = 5 and where = 2, and it moves on to 3. A single sample has no
        // second place, so it stays unchanged and is both extremes.
        const uint64_t high_at = n - 1 - where != where ? n - 1 - where : (where + 1) % n;
        if (n > 1) {
          data[where] = low;
          data[high_at] = high;
          want_lo = low;
          want_hi = high;
        }
        for_each_level([&](Level) {
          T mn{}, mx{};
          ASSERT_EQ(fn(data.data(), n, &mn, &mx), 0);
          ASSERT_EQ(mn, want_lo) << "n " << n << " at " << where;
          ASSERT_EQ(mx, want_hi) << "n " << n << " at " << high_at;
        });
      }
    }
  }
}

TEST_F(MinMax, EveryLevelAgreesAroundBlockBoundaries) {
  check_levels_agree<uint8_t>(korvex_m_minmax_u8);
  check_levels_agree<int16_t>(korvex_m_minmax_i16);
  check_levels_agree<uint16_t>(korvex_m_minmax_u16);
  check_levels_agree<float>(korvex_m_minmax_f32);
  check_levels_agree<double>(korvex_m_minmax_f64);
  check_levels_agree<int8_t>(korvex_m_minmax_i8);
  check_levels_agree<int32_t>(korvex_m_minmax_i32);
  check_levels_agree<uint32_t>(korvex_m_minmax_u32);
  check_levels_agree<int64_t>(korvex_m_minmax_i64);
  check_levels_agree<uint64_t>(korvex_m_minmax_u64);
}

// A buffer longer than 2^32 samples that costs 2 MiB of memory: one block of
// zeros mapped privately over and over. Only the last block is written to,
// which copies just that block.
class LongBuffer : public MathLibrary {
 protected:
  static constexpr uint64_t kBlock = uint64_t{1} << 21;
  // Cut to 32 bits this count is 5, and the five leading zeros would give a largest value of 0
  // instead of 7.
  static constexpr uint64_t kCount = (uint64_t{1} << 32) + 5;
  static constexpr uint64_t kMapped = (kCount + kBlock - 1) / kBlock * kBlock;
  void SetUp() override {
    MathLibrary::SetUp();
    const int fd = memfd_create("zeros", 0);
    if (fd < 0 || ftruncate(fd, kBlock) != 0) GTEST_SKIP() << "no memfd";
    // Reserves one contiguous range without access. MAP_FIXED then replaces it block by block,
    // each time with the same 2 MiB of the file.
    void* area = mmap(nullptr, kMapped, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (area == MAP_FAILED) {
      close(fd);
      GTEST_SKIP() << "no address space for a 4 GiB mapping";
    }
    // Stored before the blocks are mapped, so that TearDown can release the whole range if one of
    // them fails.
    data_ = static_cast<uint8_t*>(area);
    for (uint64_t offset = 0; offset < kMapped; offset += kBlock) {
      ASSERT_NE(mmap(data_ + offset, kBlock, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_FIXED, fd, 0), MAP_FAILED);
    }
    close(fd);
    data_[kCount - 1] = 7;
  }
  void TearDown() override {
    // TearDown also runs after a skipped SetUp, when no range has been stored.
    if (data_ != nullptr) munmap(data_, kMapped);
    MathLibrary::TearDown();
  }
  uint8_t* data_ = nullptr;
};

TEST_F(LongBuffer, CountsAbove32BitsReachTheLastSample) {
  for (Level level : {Level::Generic, Level::Sse42}) {
    if (!select_level(level)) continue;
    uint8_t mx = 0;
    ASSERT_EQ(korvex_m_minmax_u8(data_, kCount, nullptr, &mx), 0);
    EXPECT_EQ(mx, 7) << level_name(level);
  }
  uint64_t sum = 0;
  ASSERT_EQ(korvex_m_sum_u8(data_, kCount, &sum), 0);
  EXPECT_EQ(sum, 7u);
}

}  // namespace
}  // namespace korvex_m_test
