/*
 * Checks two routines that work on raw sample buffers whose element type is given at run time as a
 * DataRawType. clampRawSamples() changes a buffer in place and takes its limits as integers or as
 * doubles, while resampleLinear() fills a second buffer from the first. Both return false for
 * input they refuse, so the tests check the result as well as the samples.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "devicemodel/raw_samples.h"

namespace korvex::hw {
namespace {

// Works on its own copy, and the int64_t limits pick the integer form of the clamp. T has to match
// type, since the element type is not checked against the buffer here.
template <typename T>
std::vector<T> clampedInt(std::vector<T> samples, DataRawType type, int64_t min, int64_t max) {
  EXPECT_TRUE(clampRawSamples(samples.data(), type, samples.size(), min, max));
  return samples;
}

template <typename T>
std::vector<T> clampedFloat(std::vector<T> samples, DataRawType type, double min, double max) {
  EXPECT_TRUE(clampRawSamples(samples.data(), type, samples.size(), min, max));
  return samples;
}

TEST(ClampRawSamples, IntegerLimits) {
  EXPECT_EQ(clampedInt<int16_t>({-5, 0, 5}, DataRawType::Int16, -2, 3), (std::vector<int16_t>{-2, 0, 3}));
  // Min above max: above max wins, everything else is lifted to min.
  EXPECT_EQ(clampedInt<int16_t>({-5, 1, 2, 5}, DataRawType::Int16, 4, 1), (std::vector<int16_t>{4, 4, 1, 1}));
  // Limits beyond the element type saturate instead of losing their high bits.
  EXPECT_EQ(clampedInt<uint8_t>({0, 10, 200, 255}, DataRawType::UInt8, 10, 300),
            (std::vector<uint8_t>{10, 10, 200, 255}));
  // A minimum of -1 has to become 0 for uint8. Cut to its low 8 bits it would be 255 and lift
  // every sample.
  EXPECT_EQ(clampedInt<uint8_t>({0, 5, 255}, DataRawType::UInt8, -1, 100), (std::vector<uint8_t>{0, 5, 100}));
  EXPECT_EQ(clampedInt<int8_t>({-128, 0, 127}, DataRawType::Int8, -1000, 1000), (std::vector<int8_t>{-128, 0, 127}));
  EXPECT_EQ(clampedInt<uint32_t>({0, 4000000000u}, DataRawType::UInt32, 1, INT64_MAX),
            (std::vector<uint32_t>{1, 4000000000u}));
  EXPECT_EQ(clampedInt<int64_t>({INT64_MIN, 0, INT64_MAX}, DataRawType::Int64, -7, 7),
            (std::vector<int64_t>{-7, 0, 7}));
  // Read as a signed number, UINT64_MAX would be -1 and slip under the limit of 9, so the
  // comparison has to be unsigned.
  EXPECT_EQ(clampedInt<uint64_t>({0, UINT64_MAX}, DataRawType::UInt64, -5, 9), (std::vector<uint64_t>{0, 9}));
  // Float types take the integer limits as numbers.
  EXPECT_EQ(clampedInt<float>({-9.5f, 0.25f, 9.5f}, DataRawType::Float32, -2, 3),
            (std::vector<float>{-2.0f, 0.25f, 3.0f}));
  EXPECT_EQ(clampedInt<double>({-9.5, 0.25, 9.5}, DataRawType::Float64, -2, 3), (std::vector<double>{-2, 0.25, 3}));
}

TEST(ClampRawSamples, FloatLimits) {
  // Halves round away from zero.
  EXPECT_EQ(clampedFloat<int32_t>({-10, 0, 10}, DataRawType::Int32, -2.5, 2.5), (std::vector<int32_t>{-3, 0, 3}));
  EXPECT_EQ(clampedFloat<int32_t>({-10, 0, 10}, DataRawType::Int32, -2.4, 2.4), (std::vector<int32_t>{-2, 0, 2}));
  // Not forced through 32 bits: wide limits keep wide samples.
  EXPECT_EQ(clampedFloat<int64_t>({-(int64_t{1} << 40), int64_t{1} << 40}, DataRawType::Int64, -2e12, 2e12),
            (std::vector<int64_t>{-(int64_t{1} << 40), int64_t{1} << 40}));
  // 1e30 is more than uint64 can hold, and converting such a double to an integer is undefined in
  // C++, so the limit has to saturate first.
  EXPECT_EQ(clampedFloat<uint64_t>({0, UINT64_MAX}, DataRawType::UInt64, 1.0, 1e30),
            (std::vector<uint64_t>{1, UINT64_MAX}));
  EXPECT_EQ(clampedFloat<uint16_t>({0, 65535}, DataRawType::UInt16, -1e300, 1e300), (std::vector<uint16_t>{0, 65535}));
  // A NaN limit leaves its side open.
  const double nan = std::nan("");
  EXPECT_EQ(clampedFloat<int8_t>({-100, 0, 100}, DataRawType::Int8, nan, 50.0), (std::vector<int8_t>{-100, 0, 50}));
  EXPECT_EQ(clampedFloat<int8_t>({-100, 0, 100}, DataRawType::Int8, -50.0, nan), (std::vector<int8_t>{-50, 0, 100}));

  const auto floats = clampedFloat<float>({-5.f, 1.f, 5.f, std::nanf("")}, DataRawType::Float32, -1.5, 1e300);
  // The elements are checked one by one because a NaN does not equal itself, so comparing whole
  // vectors would fail. The NaN sample passes through the clamp.
  EXPECT_EQ(floats[0], -1.5f);
  EXPECT_EQ(floats[2], 5.f);
  EXPECT_TRUE(std::isnan(floats[3]));
  EXPECT_EQ(clampedFloat<double>({-5, 1, 5}, DataRawType::Float64, -1.5, 2.25), (std::vector<double>{-1.5, 1, 2.25}));
}

TEST(ClampRawSamples, RefusesUnknownTypesAndMissingBuffers) {
  std::vector<int16_t> samples = {-5, 5};
  for (const uint32_t type : {0u, 11u, 999u}) {
    EXPECT_FALSE(clampRawSamples(samples.data(), DataRawType(type), samples.size(), int64_t{0}, int64_t{1}));
    EXPECT_FALSE(clampRawSamples(samples.data(), DataRawType(type), samples.size(), 0.0, 1.0));
  }
  EXPECT_EQ(samples, (std::vector<int16_t>{-5, 5}));
  EXPECT_FALSE(clampRawSamples(nullptr, DataRawType::Int16, 4, int64_t{0}, int64_t{1}));
  EXPECT_TRUE(clampRawSamples(nullptr, DataRawType::Int16, 0, int64_t{0}, int64_t{1}));
  EXPECT_TRUE(clampRawSamples(samples.data(), DataRawType::Float32, 0, 0.0, 1.0));
}

TEST(ClampRawSamples, UnalignedBuffersAreFine) {
  // Four int16 samples fill bytes 1 to 8. Access through an int16_t pointer would break the C++
  // alignment rules here, so samples have to be copied in and out. Byte 0 shows that nothing is
  // written ahead of the buffer.
  std::vector<uint8_t> bytes(9, 0xFF);  // int16 -1 at an odd address
  EXPECT_TRUE(clampRawSamples(bytes.data() + 1, DataRawType::Int16, 4, int64_t{0}, int64_t{10}));
  for (size_t i = 1; i < 9; ++i) EXPECT_EQ(bytes[i], 0) << i;
  EXPECT_EQ(bytes[0], 0xFF);
}

TEST(ResampleLinear, Uint16) {
  const std::vector<uint16_t> two = {0, 100};
  std::vector<uint16_t> four(4);
  ASSERT_TRUE(resampleLinear(DataRawType::UInt16, two.data(), 2, four.data(), 4));
  // The step is source length over target length, 2 / 4 = 0.5, so the positions are 0, 0.5, 1 and
  // 1.5. Beyond the last source sample its value is held, which gives the second 100.
  EXPECT_EQ(four, (std::vector<uint16_t>{0, 50, 100, 100}));

  const std::vector<uint16_t> down = {10, 20, 30, 40};
  std::vector<uint16_t> half(2);
  ASSERT_TRUE(resampleLinear(DataRawType::UInt16, down.data(), 4, half.data(), 2));
  EXPECT_EQ(half, (std::vector<uint16_t>{10, 30}));

  // Falling steps round halves away from zero: -498.5 gives -499, -1.5 gives -2.
  const std::vector<uint16_t> falling = {1000, 3, 0};
  std::vector<uint16_t> out(6);
  ASSERT_TRUE(resampleLinear(DataRawType::UInt16, falling.data(), 3, out.data(), 6));
  // The difference is rounded before it is added: position 0.5 gives 1000 - 499 = 501, where
  // rounding the sum of 501.5 would give 502.
  EXPECT_EQ(out, (std::vector<uint16_t>{1000, 501, 3, 1, 0, 0}));
}

TEST(ResampleLinear, Float32) {
  const std::vector<float> source = {0.f, 1.f, -1.f};
  std::vector<float> out(4);
  ASSERT_TRUE(resampleLinear(DataRawType::Float32, source.data(), 3, out.data(), 4));
  // The step is 3 / 4 = 0.75. Position 1.5 lies halfway between 1 and -1 and gives 0, and position
  // 2.25 holds the last sample.
  EXPECT_FLOAT_EQ(out[0], 0.f);
  EXPECT_FLOAT_EQ(out[1], 0.75f);
  EXPECT_FLOAT_EQ(out[2], 0.f);
  EXPECT_FLOAT_EQ(out[3], -1.f);
}

TEST(ResampleLinear, SameLengthCopiesAnyTypeOtherwiseOnlyUint16AndFloat32) {
  const std::vector<int16_t> source = {1, -2, 3};
  std::vector<int16_t> same(3);
  EXPECT_TRUE(resampleLinear(DataRawType::Int16, source.data(), 3, same.data(), 3));
  EXPECT_EQ(same, source);
  std::vector<int16_t> longer(6, 7);
  // The filling of 7 shows that a refused call writes nothing to the target.
  EXPECT_FALSE(resampleLinear(DataRawType::Int16, source.data(), 3, longer.data(), 6));
  EXPECT_EQ(longer, std::vector<int16_t>(6, 7));
  EXPECT_FALSE(resampleLinear(DataRawType::UInt16, source.data(), 0, longer.data(), 6));
  EXPECT_FALSE(resampleLinear(DataRawType::UInt16, source.data(), 3, longer.data(), 0));
  EXPECT_FALSE(resampleLinear(DataRawType::UInt16, nullptr, 3, longer.data(), 6));
  EXPECT_FALSE(resampleLinear(DataRawType::UInt16, source.data(), 3, nullptr, 6));
}

}  // namespace
}  // namespace korvex::hw
