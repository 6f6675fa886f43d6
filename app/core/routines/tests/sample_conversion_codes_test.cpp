// SPDX-License-Identifier: GPL-3.0-or-later
// Every supported type pair of ConvertSamples over edge values, bit for bit against a plain
// per-sample form of its rules, at lengths and offsets that reach every part of a block loop.

#include "core/routines/sample_conversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "core/floatcodes/float_code_levels.h"
#include "core/routines/range_share.h"
#include "core/routines/raw_data_types.h"

namespace {

constexpr uint32_t kCodesTestTypes[] = {dtInt8,   dtInt16,  dtInt32,  dtInt64,   dtUInt8,
                                        dtUInt16, dtUInt32, dtUInt64, dtFloat32, dtFloat64};

bool CodesTestIsFloat(uint32_t type) { return (type & dtFloatMask) != 0; }

// Takes every float sample into [min, min + (max - min) * share], the share of the range that
// codes of that many bits reach: what the clamped conversion must do before converting.
template <typename T>
void ClampCopy(std::vector<uint8_t>& bytes, int64_t count, double min, double max, int32_t bits) {
  const double top = min + (max - min) * RangeShareForBits(bits);
  T* x = reinterpret_cast<T*>(bytes.data());
  for (int64_t i = 0; i < count; ++i) x[i] = x[i] < min ? T(min) : x[i] > top ? T(top) : x[i];
}
bool CodesTestIsUnsigned(uint32_t type) { return (type & dtUnsignedMask) != 0; }

// One sample at a time, straight from the rules: the result every block form must give.
void PerSampleConvert(const uint8_t* src, uint8_t* dst, uint32_t from, uint32_t to, int64_t count, double min,
                      double max) {
  const int32_t srcSize = DataTypeSize(from), dstSize = DataTypeSize(to);
  const int32_t srcBits = srcSize * 8, dstBits = dstSize * 8;
  const auto load = [](const uint8_t* p, uint32_t type) {
    if (type == dtFloat32) {
      float f;
      std::memcpy(&f, p, sizeof f);
      return double(f);
    }
    double d;
    std::memcpy(&d, p, sizeof d);
    return d;
  };
  const auto store = [](uint8_t* p, uint32_t type, double v) {
    const float f = static_cast<float>(v);
    if (type == dtFloat32)
      std::memcpy(p, &f, sizeof f);
    else
      std::memcpy(p, &v, sizeof v);
  };
  const auto top = [](int32_t bits) { return uint64_t{1} << (bits - 1); };
  for (int64_t i = 0; i < count; ++i, src += srcSize, dst += dstSize) {
    uint64_t pattern = 0;
    if (!CodesTestIsFloat(from)) std::memcpy(&pattern, src, size_t(srcSize));
    if (CodesTestIsFloat(from) && CodesTestIsFloat(to)) {
      store(dst, to, load(src, from));
    } else if (CodesTestIsFloat(from)) {
      const double levels = std::ldexp(1.0, dstBits);
      const double x = std::nearbyint((load(src, from) - min) * levels / (max - min));
      uint64_t code = 0;
      if (x >= levels)
        code = dstBits == 64 ? std::numeric_limits<uint64_t>::max() : (uint64_t{1} << dstBits) - 1;
      else if (x > 0)
        code = static_cast<uint64_t>(x);
      if (!CodesTestIsUnsigned(to)) code ^= top(dstBits);
      std::memcpy(dst, &code, size_t(dstSize));
    } else if (CodesTestIsFloat(to)) {
      if (!CodesTestIsUnsigned(from)) pattern ^= top(srcBits);
      store(dst, to, min + static_cast<double>(pattern) * ((max - min) / std::ldexp(1.0, srcBits)));
    } else {
      pattern = dstBits > srcBits ? pattern << (dstBits - srcBits) : pattern >> (srcBits - dstBits);
      if (CodesTestIsUnsigned(from) != CodesTestIsUnsigned(to)) pattern ^= top(dstBits);
      std::memcpy(dst, &pattern, size_t(dstSize));
    }
  }
}

struct CodesTestRange {
  double min, max;
};

// Ordinary ranges and the odd ones a file may carry: empty, reversed, wider than a double, with
// an infinite or denormal width, or far from zero so that steps are coarser than the values.
// Single precision holds the last three's Min above it, above Max, and below it.
std::vector<CodesTestRange> CodesTestRanges() {
  const double big = std::numeric_limits<double>::max(), inf = std::numeric_limits<double>::infinity();
  return {{-1, 1},
          {0, 256},
          {-32768, 32767},
          {-3.7, 12.1},
          {2, 6},
          {1, 1},
          {1, -1},
          {-big, big},
          {-1e300, 1e300},
          {0, 4.9e-324},
          {0, 1e-310},
          {-1e-3, 2.5e-3},
          {0, inf},
          {-4, std::nan("")},
          {1e16, 1e16 + 0x1p32},
          {1e16, 1e16 + 1024},
          {1e16 + 5e8, 1e16 + 5e8 + 1024}};
}

// Edge values of a float source for one range: the ends, half steps either side of them and of
// codes near the middle (ties go to even), just inside and outside the ends for each width,
// specials, denormals and values of a random spread near the half steps.
std::vector<double> CodesTestFloatValues(const CodesTestRange& r) {
  using limits = std::numeric_limits<double>;
  const double inf = limits::infinity(), nan = limits::quiet_NaN(), denormal = limits::denorm_min();
  std::vector<double> v = {0.0,
                           -0.0,
                           inf,
                           -inf,
                           nan,
                           -nan,
                           denormal,
                           -denormal,
                           1e-310,
                           limits::min(),
                           limits::max(),
                           -limits::max(),
                           1e300,
                           -1e300,
                           3.4e38,
                           3.5e38,
                           0.5,
                           1.5,
                           2.5,
                           -0.5,
                           r.min,
                           r.max,
                           std::nextafter(r.min, -inf),
                           std::nextafter(r.max, inf),
                           std::nextafter(r.min, inf),
                           std::nextafter(r.max, -inf)};
  std::mt19937_64 random(1234);
  for (const int bits : {8, 16, 32, 64}) {
    const double step = (r.max - r.min) / std::ldexp(1.0, bits);
    const double levels = std::ldexp(1.0, bits);
    for (const double k : {0.0, 1.0, 2.0, 3.0, levels / 2 - 1, levels / 2, levels - 2, levels - 1, levels}) {
      for (const double half : {-0.5, 0.0, 0.5}) {
        const double x = r.min + (k + half) * step;
        v.insert(v.end(), {x, std::nextafter(x, -inf), std::nextafter(x, inf)});
      }
    }
    for (int i = 0; i < 24; ++i) {
      const double x = r.min + (double(random() % (uint64_t(1) << std::min(bits, 62))) + 0.5) * step;
      v.insert(v.end(), {x, std::nextafter(x, -inf), std::nextafter(x, inf)});
    }
  }
  return v;
}

// Raw bytes of a source of the given type holding the edge values (or patterns) for a range.
std::vector<uint8_t> CodesTestSource(uint32_t type, const CodesTestRange& r) {
  std::vector<uint8_t> bytes;
  const auto put = [&](const void* p, size_t size) {
    bytes.insert(bytes.end(), static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + size);
  };
  if (CodesTestIsFloat(type)) {
    for (const double x : CodesTestFloatValues(r)) {
      if (type == dtFloat32) {
        const float f = static_cast<float>(x);
        put(&f, sizeof f);
      } else {
        put(&x, sizeof x);
      }
    }
    return bytes;
  }
  const int32_t size = DataTypeSize(type);
  const int32_t bits = size * 8;
  const uint64_t mask = bits == 64 ? ~uint64_t{0} : (uint64_t{1} << bits) - 1;
  const uint64_t top = uint64_t{1} << (bits - 1);
  std::vector<uint64_t> patterns = {0,
                                    1,
                                    2,
                                    3,
                                    top - 2,
                                    top - 1,
                                    top,
                                    top + 1,
                                    mask - 1,
                                    mask,
                                    0x5555555555555555,
                                    0xAAAAAAAAAAAAAAAA,
                                    uint64_t{1} << 53,
                                    (uint64_t{1} << 53) + 1,
                                    (uint64_t{1} << 63) + 1025,
                                    0x0123456789ABCDEF};
  std::mt19937_64 random(99);
  for (int i = 0; i < 40; ++i) patterns.push_back(random());
  for (uint64_t p : patterns) {
    p &= mask;
    put(&p, size_t(size));
  }
  return bytes;
}

bool CodesTestSupported(uint32_t from, uint32_t to) {
  return from == to || CodesTestIsFloat(from) || CodesTestIsFloat(to) || DataTypeSize(from) != DataTypeSize(to);
}

// The source repeated to a length past a few blocks, so every count and offset sees all values.
std::vector<uint8_t> CodesTestRepeated(const std::vector<uint8_t>& one, size_t bytes) {
  std::vector<uint8_t> out;
  while (out.size() < bytes) out.insert(out.end(), one.begin(), one.end());
  out.resize(bytes);
  return out;
}

// Runs Check once at every processor level of the float-to-code conversion this machine has,
// naming the level in its failures.
template <class Check>
void AtEveryCodeLevel(Check&& check) {
  for (const TFloatCodeLevel level :
       {TFloatCodeLevel::Generic, TFloatCodeLevel::Sse42, TFloatCodeLevel::Avx2, TFloatCodeLevel::Avx512}) {
    if (level > ProcessorFloatCodeLevel()) continue;
    LimitFloatCodeLevel(level);
    SCOPED_TRACE(testing::Message() << "level " << int(level));
    check();
    LimitFloatCodeLevel(TFloatCodeLevel::Avx512);
    if (testing::Test::HasFatalFailure()) return;
  }
}

// Offsets in samples into the source; the odd ones also one byte off the alignment.
constexpr int64_t kCodesTestOffsets[] = {0, 1, 3};

TEST(ConvertSamplesCodes, EveryPairGivesThePerSampleCodesBitForBit) {
  AtEveryCodeLevel([] {
    for (const CodesTestRange& r : CodesTestRanges())
      for (const uint32_t from : kCodesTestTypes)
        for (const uint32_t to : kCodesTestTypes) {
          if (!CodesTestSupported(from, to)) continue;
          const int32_t srcSize = DataTypeSize(from), dstSize = DataTypeSize(to);
          const std::vector<uint8_t> one = CodesTestSource(from, r);
          const int64_t samples = int64_t(one.size()) / srcSize;
          const std::vector<uint8_t> src = CodesTestRepeated(one, size_t(samples + 1100) * size_t(srcSize));
          // The same samples one byte off their type's alignment.
          std::vector<uint8_t> unaligned(src.size() + 1);
          std::memcpy(unaligned.data() + 1, src.data(), src.size());
          for (const int64_t offset : kCodesTestOffsets)
            for (const int64_t count :
                 {int64_t{0}, int64_t{1}, int64_t{7}, int64_t{33}, int64_t{64}, int64_t{65}, samples + 1027}) {
              // Odd offsets read and write one byte off the alignment.
              const uint8_t* in = (offset & 1 ? unaligned.data() + 1 : src.data()) + offset * srcSize;
              const int64_t toByte = offset & 1;
              std::vector<uint8_t> want(size_t(count + 2) * size_t(dstSize), 0xA5), got = want;
              PerSampleConvert(in, want.data() + toByte, from, to, count, r.min, r.max);
              ASSERT_TRUE(ConvertSamples(in, got.data() + toByte, from, to, count, r.min, r.max));
              ASSERT_EQ(got, want) << DataTypeToStr(from).toStdString() << " to " << DataTypeToStr(to).toStdString()
                                   << " on [" << r.min << ", " << r.max << "], offset " << offset << ", count "
                                   << count;
            }
          if (srcSize != dstSize) continue;
          std::vector<uint8_t> want(src.size()), inPlace = src;
          PerSampleConvert(src.data(), want.data(), from, to, int64_t(src.size()) / srcSize, r.min, r.max);
          ASSERT_TRUE(
              ConvertSamples(inPlace.data(), inPlace.data(), from, to, int64_t(src.size()) / srcSize, r.min, r.max));
          ASSERT_EQ(inPlace, want) << "in place, " << DataTypeToStr(from).toStdString() << " to "
                                   << DataTypeToStr(to).toStdString() << " on [" << r.min << ", " << r.max << "]";
        }
  });
}

// The encoders' one pass equals limiting a copy (ClampCopy) and converting it.
TEST(ConvertSamplesCodes, ClampedConversionEqualsClampingACopyFirst) {
  AtEveryCodeLevel([] {
    for (const CodesTestRange& r : CodesTestRanges())
      for (const uint32_t from : {dtFloat32, dtFloat64})
        for (const uint32_t to : kCodesTestTypes) {
          const int32_t srcSize = DataTypeSize(from), dstSize = DataTypeSize(to);
          const std::vector<uint8_t> src = CodesTestRepeated(CodesTestSource(from, r), 1100 * size_t(srcSize));
          const int64_t count = int64_t(src.size()) / srcSize;
          std::vector<uint8_t> clamped = src;
          if (!CodesTestIsFloat(to)) {
            if (from == dtFloat32)
              ClampCopy<float>(clamped, count, r.min, r.max, 8 * dstSize);
            else
              ClampCopy<double>(clamped, count, r.min, r.max, 8 * dstSize);
          }
          std::vector<uint8_t> want(size_t(count) * size_t(dstSize)), got(want.size());
          PerSampleConvert(clamped.data(), want.data(), from, to, count, r.min, r.max);
          const std::vector<uint8_t> before = src;
          ASSERT_TRUE(ConvertSamplesClamped(src.data(), got.data(), from, to, count, r.min, r.max));
          ASSERT_EQ(got, want) << DataTypeToStr(from).toStdString() << " to " << DataTypeToStr(to).toStdString()
                               << " on [" << r.min << ", " << r.max << "]";
          ASSERT_EQ(src, before);
        }
  });
}

// The codes themselves for the headline edges, so the rules above cannot drift with the code.
TEST(ConvertSamplesCodes, EdgeValuesTakeTheirRecordedCodes) {
  const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
  const double step = 2.0 / 65536;
  struct Case {
    double value;
    int16_t code;
  };
  const Case cases[] = {{0.0, 0},
                        {0.5 * step, 0},
                        {1.5 * step, 2},
                        {2.5 * step, 2},
                        {-0.5 * step, 0},
                        {-1.5 * step, -2},
                        {-1.0, -32768},
                        {-1.0 - step, -32768},
                        {-1.0 + 0.5 * step, -32768},
                        {-1.0 + 0.50000001 * step, -32767},
                        {1.0, 32767},
                        {1.0 - 0.5 * step, 32767},
                        {1.0 - 1.5 * step, 32766},
                        {1.0 - 1.50000001 * step, 32766},
                        {1.0 - 2 * step, 32766},
                        {std::nextafter(1.0, 2.0), 32767},
                        {5.0, 32767},
                        {-7.0, -32768},
                        {inf, 32767},
                        {-inf, -32768},
                        {nan, -32768},
                        {-nan, -32768},
                        {4.9e-324, 0},
                        {-4.9e-324, 0},
                        {1e-310, 0},
                        {1e300, 32767},
                        {-1e300, -32768}};
  for (const Case& c : cases) {
    int16_t code = 1;
    ASSERT_TRUE(ConvertSamples(&c.value, &code, dtFloat64, dtInt16, 1, -1, 1));
    EXPECT_EQ(code, c.code) << c.value;
    uint16_t unsignedCode = 1;
    ASSERT_TRUE(ConvertSamples(&c.value, &unsignedCode, dtFloat64, dtUInt16, 1, -1, 1));
    EXPECT_EQ(unsignedCode, uint16_t(c.code ^ 0x8000)) << c.value;
  }
  const float halves[] = {0.5f, 1.5f, 2.5f, 3.5f, 254.5f, 255.5f, 256.0f, -0.5f};
  uint8_t u8[8];
  ASSERT_TRUE(ConvertSamples(halves, u8, dtFloat32, dtUInt8, 8, 0, 256));
  EXPECT_EQ(std::vector<int>(u8, u8 + 8), (std::vector<int>{0, 2, 2, 4, 254, 255, 255, 0}));
  uint32_t u32[3];
  const double ends[] = {4294967294.5, 4294967295.5, 4294967293.5};
  ASSERT_TRUE(ConvertSamples(ends, u32, dtFloat64, dtUInt32, 3, 0, 4294967296.0));
  EXPECT_EQ(std::vector<uint32_t>(u32, u32 + 3), (std::vector<uint32_t>{4294967294u, 4294967295u, 4294967294u}));
}

}  // namespace
