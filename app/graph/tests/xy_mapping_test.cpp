#include "graph/xy_mapping.h"

#include "graph/tests/xy_test_canvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// Sources of the lowest and the highest sample of T, spanning 0 … 10.
template <class T>
TPoint EdgePosition(uint32_t dwType, bool highest) {
  const T lo = std::is_integral_v<T> ? std::numeric_limits<T>::min() : T(0);
  const T hi = std::is_integral_v<T> ? std::numeric_limits<T>::max() : T(10);
  const std::vector<T> samples{lo, hi};
  TSourceData s;
  s.pData = samples.data();
  s.DataSize = 2;
  s.dwType = dwType;
  s.MaxVal = 10;
  const TDrawScale scale{0, 10};
  TXYTraceInput in;
  in.Sources[0] = &s;
  in.Sources[1] = &s;
  in.SourceCount = 2;
  in.Scales[0] = &scale;
  in.Scales[1] = &scale;
  TXYMapping<T> map;
  EXPECT_TRUE(map.Init(in, kXYRect));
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
  for (const Case& c : {Case{{0.5, 1}, 2, 3}, Case{{1.0 / 6, 5.0 / 6}, 0, 2}, Case{{-1, 2}, 0, 3}}) {
    TSourceData s = Float64Source(v);
    TXYTraceInput in;
    in.Sources[0] = &s;
    in.Sources[1] = &s;
    in.SourceCount = 2;
    in.Scales[0] = &scale;
    in.Scales[1] = &scale;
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
  TXYTraceInput in;
  in.Sources[0] = &sy;
  in.Sources[1] = &sx;
  in.SourceCount = 2;
  in.Scales[0] = &scale;
  in.Scales[1] = &scale;
  TXYMapping<double> map;
  ASSERT_TRUE(map.Init(in, kXYRect));
  const int32_t expected[] = {2147483647, -2147483647, 2147483647, std::signbit(nan) ? -2147483647 : 2147483647,
                              std::signbit(-nan) ? -2147483647 : 2147483647, 0};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(map.Position(i).X, expected[i]) << i;
}
