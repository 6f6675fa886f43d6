/*
 * Checks TXYMapping, which turns sample indices of a Y and an X source into pixel positions for
 * the XY drawing. Init takes the trace and the target rectangle and must succeed before anything
 * else is read; it also sets First and Last, the part of the record that is shown. Position maps
 * one sample, Positions a run of them, and the last test holds the two against each other for
 * every sample type.
 */
#include "graph/xy_mapping.h"

#include "graph/tests/xy_test_canvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace {

// Y from AY and X from AX, both through AScale.
TXYTraceInput InputOf(const TSourceData& AY, const TSourceData& AX, const TDrawScale& AScale) {
  // Only addresses are stored, so the sources and the scale must outlive the returned input.
  // Temporaries would leave it with dangling pointers.
  TXYTraceInput in;
  in.Sources[0] = &AY;
  in.Sources[1] = &AX;
  in.SourceCount = 2;
  in.Scales[0] = &AScale;
  in.Scales[1] = &AScale;
  return in;
}

// Sources of the lowest and the highest sample of T, spanning 0 … 10.
template <class T>
TPoint EdgePosition(uint32_t dwType, bool highest) {
  // Integer codes are spread over the value range, so the type's lowest code stands for 0 and its
  // highest for 10. Floating samples are the values, so 0 and 10 are stored directly.
  const T lo = std::is_integral_v<T> ? std::numeric_limits<T>::min() : T(0);
  const T hi = std::is_integral_v<T> ? std::numeric_limits<T>::max() : T(10);
  const std::vector<T> samples{lo, hi};
  TSourceData s;
  s.pData = samples.data();
  s.DataSize = 2;
  s.dwType = dwType;
  s.MaxVal = 10;
  const TDrawScale scale{0, 10};
  const TXYTraceInput in = InputOf(s, s, scale);
  TXYMapping<T> map;
  EXPECT_TRUE(map.Init(in, kXYRect));
  // One source serves as both X and Y, so the lowest sample lands at the bottom left, (0, 10), and
  // the highest at the top right, (10, 0).
  return map.Position(highest ? 1 : 0);
}

}  // namespace

TEST(XYMapping, TheEdgesOfEveryTypesRangeLandOnTheRectanglesEdges) {
  struct Case {
    const char* name;
    TPoint low, high;
  };
  const Case cases[] = {
      {"Int8", EdgePosition<int8_t>(dtInt8, false), EdgePosition<int8_t>(dtInt8, true)},
      {"Int16", EdgePosition<int16_t>(dtInt16, false), EdgePosition<int16_t>(dtInt16, true)},
      {"Int32", EdgePosition<int32_t>(dtInt32, false), EdgePosition<int32_t>(dtInt32, true)},
      {"UInt8", EdgePosition<uint8_t>(dtUInt8, false), EdgePosition<uint8_t>(dtUInt8, true)},
      {"UInt16", EdgePosition<uint16_t>(dtUInt16, false), EdgePosition<uint16_t>(dtUInt16, true)},
      {"UInt32", EdgePosition<uint32_t>(dtUInt32, false), EdgePosition<uint32_t>(dtUInt32, true)},
      {"Float32", EdgePosition<float>(dtFloat32, false), EdgePosition<float>(dtFloat32, true)},
      {"Float64", EdgePosition<double>(dtFloat64, false), EdgePosition<double>(dtFloat64, true)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.low, (TPoint{0, 10})) << c.name;
    EXPECT_EQ(c.high, (TPoint{10, 0})) << c.name;
  }
}

TEST(XYMapping, TheShownPartRoundsHalvesToEvenAndStaysInTheRecord) {
  struct Case {
    TBounds record;
    int64_t first, last;
  };
  const std::vector<double> v{0, 1, 2, 3};
  const TDrawScale scale{0, 10};
  // The bounds are multiplied by the last index, 3. 0.5 gives 1.5, rounded to 2; 1/6 gives 0.5,
  // rounded to 0; 5/6 gives 2.5, rounded to 2. -1 and 2 give -3 and 6, which are limited to 0 and
  // 3.
  for (const Case& c : {Case{{0.5, 1}, 2, 3}, Case{{1.0 / 6, 5.0 / 6}, 0, 2}, Case{{-1, 2}, 0, 3}}) {
    TSourceData s = Float64Source(v);
    TXYTraceInput in = InputOf(s, s, scale);
    in.Record = c.record;
    TXYMapping<double> map;
    ASSERT_TRUE(map.Init(in, kXYRect));
    EXPECT_EQ(map.First, c.first) << c.record.rLow;
    EXPECT_EQ(map.Last, c.last) << c.record.rHigh;
  }
}

TEST(XYMapping, CoordinatesBeyond32BitsGoToTheLimitOfTheirSign) {
  const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
  const std::vector<double> x{1e30, -1e30, inf, nan, -nan, 0}, y{0, 0, 0, 0, 0, 0};
  TSourceData sy = Float64Source(y), sx = Float64Source(x);
  const TDrawScale scale{0, 10};
  const TXYTraceInput in = InputOf(sy, sx, scale);
  TXYMapping<double> map;
  ASSERT_TRUE(map.Init(in, kXYRect));
  // The lower limit is -2147483647, one above the smallest 32-bit number, so both limits have the
  // same size. The sign of quiet_NaN is up to the implementation, so the expected value for each
  // NaN is worked out from its sign bit.
  const int32_t expected[] = {2147483647,
                              -2147483647,
                              2147483647,
                              std::signbit(nan) ? -2147483647 : 2147483647,
                              std::signbit(-nan) ? -2147483647 : 2147483647,
                              0};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(map.Position(i).X, expected[i]) << i;
}

namespace {

// Values over the whole range of T and beyond what fits a pixel: the type's ends, zero, a
// spread between them and, for floating types, NaNs of both signs, infinities and huge values.
template <class T>
std::vector<T> AllKindsOfValues() {
  using L = std::numeric_limits<T>;
  // lowest() and not min(), which for floating types is the smallest positive number.
  std::vector<T> v{L::lowest(), L::max(), T(0), T(1)};
  uint64_t r = 99;
  for (int i = 0; i < 61; ++i) {
    r = r * 6364136223846793005ull + 1442695040888963407ull;
    // Keeps 53 bits, as many as a double holds exactly, so the result is from 0 to just below 1.
    const double rel = double(r >> 11) / double(1ull << 53);
    // Both ends are halved first, because the full span of double overflows to infinity. The
    // spread thus covers the middle half of the range, for int8_t from -64 to 63.
    v.push_back(T(double(L::lowest()) / 2 + rel * (double(L::max()) / 2 - double(L::lowest()) / 2)));
  }
  if constexpr (!std::is_integral_v<T>) {
    for (T x : {L::quiet_NaN(), -L::quiet_NaN(), L::infinity(), -L::infinity(), T(1e30), T(-1e30), T(2.5), T(-0.0)})
      v.push_back(x);
  }
  return v;
}

template <class T>
void ExpectPositionsAsEachPosition(uint32_t dwType) {
  const std::vector<T> x = AllKindsOfValues<T>();
  // Reversed, so that X and Y of a sample mostly differ and swapped axes would be noticed.
  const std::vector<T> y(x.rbegin(), x.rend());
  TSourceData sx, sy;
  for (auto [s, v] : {std::pair{&sx, &x}, std::pair{&sy, &y}}) {
    s->pData = v->data();
    s->DataSize = int64_t(v->size());
    s->dwType = dwType;
    s->MinVal = -10;
    s->MaxVal = 10;
    s->SampleFrequency = 1000;
  }
  // The whole range, where every integer lands within 32 bits, and a narrow window of it, where
  // most values land far beyond; the vertical scale runs downward.
  for (const TDrawScale scale : {TDrawScale{-10, 10}, TDrawScale{0.25, 0.2500001}, TDrawScale{10, -10}}) {
    const TXYTraceInput in = InputOf(sy, sx, scale);
    TXYMapping<T> map;
    // The corner (3, 5) and the unequal sides of 800 and 600 show a missing offset or a mixed-up
    // axis.
    ASSERT_TRUE(map.Init(in, TRect{3, 5, 803, 605}));
    // From an odd first sample, so that no run of four starts at the record's start.
    const int32_t count = int32_t(x.size()) - 1;
    std::vector<int32_t> xs(static_cast<size_t>(count)), ys(static_cast<size_t>(count));
    // Index 0 of the output is sample 1, hence Position(1 + k) in the comparison. Both ways must
    // agree exactly, also for NaNs and limited coordinates.
    map.Positions(1, count, xs.data(), ys.data());
    for (int32_t k = 0; k < count; ++k) {
      EXPECT_EQ((TPoint{xs[size_t(k)], ys[size_t(k)]}), map.Position(1 + k))
          << dwType << " window " << scale.MinVal << " value " << double(x[size_t(k) + 1]);
    }
  }
}

}  // namespace

TEST(XYMapping, PositionsInRunsAreTheSameAsOneByOne) {
  ExpectPositionsAsEachPosition<int8_t>(dtInt8);
  ExpectPositionsAsEachPosition<int16_t>(dtInt16);
  ExpectPositionsAsEachPosition<int32_t>(dtInt32);
  ExpectPositionsAsEachPosition<uint8_t>(dtUInt8);
  ExpectPositionsAsEachPosition<uint16_t>(dtUInt16);
  ExpectPositionsAsEachPosition<uint32_t>(dtUInt32);
  ExpectPositionsAsEachPosition<float>(dtFloat32);
  ExpectPositionsAsEachPosition<double>(dtFloat64);
}
