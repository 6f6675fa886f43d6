/*
 * Checks the conversions that turn integer or floating samples into scaled floats as sample * gain
 * + offset. Fixed values pin down rounding, overflow, empty input and null buffers. The template
 * helpers then take a conversion as a function pointer, feed it seeded pseudo-random samples and
 * rebuild the wanted result in plain C++. check_level_forms expects the rounding to depend on the
 * processor level that for_each_level selects, while check_generic_only expects one result
 * throughout. check_in_place compares output written over the source with output in a separate
 * buffer.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "processor_levels.h"
#include "libkorvex-m.h"

namespace korvex_m_test {
namespace {

using Convert = MathLibrary;

TEST_F(Convert, DocumentedValues) {
  const uint8_t u8[] = {0, 3, 255};
  float f[3];
  ASSERT_EQ(korvex_m_convert_u8f32(u8, f, 3, 1.0f, 0.0f), 0);
  EXPECT_EQ(f[0], 0.0f);
  EXPECT_EQ(f[2], 255.0f);
  // Sample 3 gives 3 * 2 - 1 = 5, so the gain is applied before the offset.
  ASSERT_EQ(korvex_m_convert_u8f32(u8, f, 3, 2.0f, -1.0f), 0);
  EXPECT_EQ(f[1], 5.0f);

  // 2^24 + 1 lies halfway between two floats, and the tie goes to the even one, 2^24.
  const int32_t i32 = 16777217;
  ASSERT_EQ(korvex_m_convert_i32f32(&i32, f, 1, 1.0f, 0.0f), 0);
  EXPECT_EQ(f[0], 16777216.0f);  // the sample is rounded to f32 before the product
  const uint32_t u32 = 4294967295u;
  ASSERT_EQ(korvex_m_convert_u32f32(&u32, f, 1, 1.0f, 0.0f), 0);
  EXPECT_EQ(f[0], 4294967296.0f);
  const uint64_t u64 = std::numeric_limits<uint64_t>::max();
  ASSERT_EQ(korvex_m_convert_u64f32(&u64, f, 1, 1.0f, 0.0f), 0);
  EXPECT_EQ(f[0], std::ldexp(1.0f, 64));
  const int16_t i16 = -32768;
  ASSERT_EQ(korvex_m_convert_i16f32(&i16, f, 1, -1.0f, 0.0f), 0);
  EXPECT_EQ(f[0], 32768.0f);  // no saturation

  double d;
  // The f64 counterpart: 2^53 + 1 is a tie between two doubles and rounds down to 2^53.
  const int64_t i64 = (int64_t{1} << 53) + 1;
  ASSERT_EQ(korvex_m_convert_i64f64(&i64, &d, 1, 1.0, 0.0), 0);
  EXPECT_EQ(d, std::ldexp(1.0, 53));
  ASSERT_EQ(korvex_m_convert_u64f64(&u64, &d, 1, 1.0, 0.0), 0);
  EXPECT_EQ(d, std::ldexp(1.0, 64));

  // f64 into f32 scales in double precision and only then rounds.
  const double big[] = {1e45, 1e39};
  // 1e45 is beyond the f32 range but 1e45 * 1e-10 = 1e35 is within it, so narrowing before the
  // product would give infinity here.
  ASSERT_EQ(korvex_m_convert_f64f32(big, f, 1, 1e-10f, 0.0f), 0);
  EXPECT_TRUE(std::isfinite(f[0]));
  EXPECT_NEAR(f[0] / 1e35f, 1.0f, 1e-6f);
  // With gain 1 the result 1e39 still exceeds f32 when it is narrowed, which yields infinity and
  // not an error code.
  ASSERT_EQ(korvex_m_convert_f64f32(big + 1, f, 1, 1.0f, 0.0f), 0);
  EXPECT_EQ(f[0], std::numeric_limits<float>::infinity());
}

TEST_F(Convert, EmptyTouchesNothingAndNullBuffersAreRefused) {
  // A count of zero succeeds even though both pointers are null.
  EXPECT_EQ(korvex_m_convert_u8f32(nullptr, nullptr, 0, 1.0f, 0.0f), 0);
  EXPECT_EQ(korvex_m_convert_f64f32(nullptr, nullptr, 0, 1.0f, 0.0f), 0);
  float out = 7.0f;
  const uint8_t in = 1;
  EXPECT_EQ(korvex_m_convert_u8f32(nullptr, &out, 1, 1.0f, 0.0f), KORVEX_M_NULLPTR);
  EXPECT_EQ(korvex_m_convert_u8f32(&in, nullptr, 1, 1.0f, 0.0f), KORVEX_M_NULLPTR);
  EXPECT_EQ(out, 7.0f);
  const double d = 1;
  EXPECT_EQ(korvex_m_convert_f64f32(&d, nullptr, 1, 1.0f, 0.0f), KORVEX_M_NULLPTR);
}

TEST_F(Convert, NanGainGivesNanEverywhereOnEveryLevel) {
  // 77 is a multiple of neither 8 nor 16, so whole blocks and a leftover tail both have to carry
  // the NaN.
  std::vector<uint16_t> in(77, 12);
  for_each_level([&](Level) {
    std::vector<float> out(in.size());
    ASSERT_EQ(korvex_m_convert_u16f32(in.data(), out.data(), in.size(), NAN, 1.0f), 0);
    for (float v : out) EXPECT_TRUE(std::isnan(v));
  });
}

// Expected element under the rounding a level applies to it.
template <class D>
D expected_element(D v, D gain, D offset, bool fused) {
  // fma rounds once, after the exact product and sum; the other path rounds the product and then
  // the sum.
  if (fused) return std::fma(v, gain, offset);
  const D product = v * gain;
  return product + offset;
}

// Tells whether element i of n is rounded once at this level. Avx512 fuses only the tail after the
// last whole block: with n = 21 and block = 16, elements 16 to 20 are fused and 0 to 15 are not.
bool fused_at(Level level, uint64_t i, uint64_t n, uint64_t block) {
  switch (level) {
    case Level::Avx2: return true;
    case Level::Avx512: return i >= n - n % block;
    default: return false;
  }
}

// Gain and offset chosen so that one and two roundings differ for many samples.
template <class S, class D>
void check_level_forms(int32_t (*convert)(const S*, D*, uint64_t, D, D)) {
  // The gain is 1 + 2^-20 for f32 and 1 + 2^-49 for f64. Sample 255 times the f32 gain needs 28
  // bits where a float holds 24, so rounding the product early loses bits that fma keeps.
  const D gain = D(1) + std::ldexp(D(1), std::numeric_limits<D>::digits == 24 ? -20 : -49);
  const D offset = D(-100.25);
  const uint64_t block = sizeof(S) == 1 ? 16 : 8;
  std::mt19937 rng(7);
  // Sources start up to 3 elements in, so a length from boundary_lengths may be at most 1029 here.
  std::vector<S> pool(1024 + 8);
  for (auto& s : pool) s = static_cast<S>(rng());
  for_each_level([&](Level level) {
    for (uint64_t misalign : {0, 1, 3}) {
      for (uint64_t n : boundary_lengths()) {
        const S* src = pool.data() + misalign;
        std::vector<D> out(n + misalign + 2, D(-7));
        D* dst = out.data() + misalign;
        ASSERT_EQ(convert(src, dst, n, gain, offset), 0);
        for (uint64_t i = 0; i < n; ++i) {
          const D want = expected_element(static_cast<D>(src[i]), gain, offset, fused_at(level, i, n, block));
          // Comparing bytes makes a difference in the last bit fail.
          ASSERT_EQ(std::memcmp(&dst[i], &want, sizeof(D)), 0) << "n " << n << " i " << i << " misalign " << misalign;
        }
        EXPECT_EQ(dst[n], D(-7)) << "wrote past the end, n " << n;
        EXPECT_EQ(dst[n + 1], D(-7)) << "wrote past the end, n " << n;
      }
    }
  });
}

TEST_F(Convert, U8ToF32RoundsAsEachLevelPromises) { check_level_forms(korvex_m_convert_u8f32); }
TEST_F(Convert, U16ToF32RoundsAsEachLevelPromises) { check_level_forms(korvex_m_convert_u16f32); }
TEST_F(Convert, U8ToF64RoundsAsEachLevelPromises) { check_level_forms(korvex_m_convert_u8f64); }
TEST_F(Convert, U16ToF64RoundsAsEachLevelPromises) { check_level_forms(korvex_m_convert_u16f64); }

// The forms without processor levels give the twice-rounded formula everywhere.
template <class S, class D, class P = D>
void check_generic_only(int32_t (*convert)(const S*, D*, uint64_t, D, D)) {
  std::mt19937_64 rng(11);
  std::vector<S> src(300);
  for (auto& s : src) {
    if constexpr (std::is_floating_point_v<S>) {
      // Gives magnitudes up to 1e6 * 2^19, about 5e11, which f32 can hold, so no sample turns
      // infinite.
      s = static_cast<S>(std::ldexp(static_cast<double>(rng() % 2000001) - 1e6, static_cast<int>(rng() % 40) - 20));
    } else {
      s = static_cast<S>(rng());
    }
  }
  const D gain = D(0.3), offset = D(-1.7);
  for_each_level([&](Level) {
    std::vector<D> out(src.size());
    ASSERT_EQ(convert(src.data(), out.data(), src.size(), gain, offset), 0);
    for (size_t i = 0; i < src.size(); ++i) {
      // P is the type the arithmetic runs in. Narrowing to D happens once, after the sum.
      const P v = static_cast<P>(src[i]);
      const P product = v * P(gain);
      const D want = static_cast<D>(product + P(offset));
      ASSERT_EQ(out[i], want) << i;
    }
  });
}

TEST_F(Convert, FormsWithoutLevelsAgreeOnEveryLevel) {
  check_generic_only(korvex_m_convert_i8f32);
  check_generic_only(korvex_m_convert_i16f32);
  check_generic_only(korvex_m_convert_i32f32);
  check_generic_only(korvex_m_convert_i64f32);
  check_generic_only(korvex_m_convert_u32f32);
  check_generic_only(korvex_m_convert_u64f32);
  check_generic_only(korvex_m_convert_i8f64);
  check_generic_only(korvex_m_convert_i16f64);
  check_generic_only(korvex_m_convert_i32f64);
  check_generic_only(korvex_m_convert_i64f64);
  check_generic_only(korvex_m_convert_u32f64);
  check_generic_only(korvex_m_convert_u64f64);
  check_generic_only(korvex_m_convert_f32f64);
  // P has to be spelled out: its default would be float, while this form multiplies and adds in
  // double.
  check_generic_only<double, float, double>(korvex_m_convert_f64f32);
}

// D must not be wider than S, because the output lies in the source's own bytes. From i64 to f32,
// result i takes bytes 4i to 4i + 3, which a forward pass has already read.
template <class S, class D>
void check_in_place(int32_t (*convert)(const S*, D*, uint64_t, D, D), D gain, D offset) {
  std::mt19937_64 rng(5);
  const size_t n = 301;
  std::vector<S> src(n);
  // The random shift of 0 to 59 bits mixes small and huge magnitudes of both signs.
  for (auto& s : src) s = static_cast<S>(static_cast<int64_t>(rng()) >> (rng() % 60));
  std::vector<D> separate(n);
  ASSERT_EQ(convert(src.data(), separate.data(), n, gain, offset), 0);
  std::vector<S> buffer = src;
  D* in_place = reinterpret_cast<D*>(buffer.data());
  ASSERT_EQ(convert(buffer.data(), in_place, n, gain, offset), 0);
  EXPECT_EQ(std::memcmp(in_place, separate.data(), n * sizeof(D)), 0);
}

TEST_F(Convert, InPlaceEqualsSeparateBuffers) {
  check_in_place(korvex_m_convert_i32f32, 0.5f, 3.0f);
  check_in_place(korvex_m_convert_u32f32, 0.5f, 3.0f);
  check_in_place(korvex_m_convert_i64f32, 1e-9f, -2.0f);
  check_in_place(korvex_m_convert_u64f32, 1e-9f, -2.0f);
  check_in_place(korvex_m_convert_i64f64, 1e-9, -2.0);
  check_in_place(korvex_m_convert_u64f64, 1e-9, -2.0);
  check_in_place(korvex_m_convert_f64f32, 0.25f, 1.0f);
}

}  // namespace
}  // namespace korvex_m_test
