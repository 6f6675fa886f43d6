#include "processing/resampling/hold_kernels.h"

#include "processing/resampling/resampling_method.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// The definition, one sample at a time: sample i holds over the outputs from
// ceil((a + i) r) - c to ceil((a + i + 1) r) - c; falling ratios pick sample floor(j / r) - a.
std::vector<uint8_t> HoldByDefinition(const std::vector<uint8_t>& src, int32_t size, int64_t a, int64_t n, double r,
                                      int64_t cap, int64_t& written) {
  std::vector<uint8_t> out(size_t(std::max<int64_t>(cap, 0)) * size_t(size), 0xEE);
  const int64_t c = CeilToInt64(r * double(a));
  const int64_t total = std::clamp<int64_t>(CeilToInt64(double(a + n) * r) - c, 0, cap);
  written = n <= 0 ? 0 : total;
  const auto copy = [&](int64_t j, int64_t i) {
    std::memcpy(&out[size_t(j * size)], &src[size_t(i * size)], size_t(size));
  };
  if (n <= 0) return out;
  if (r >= 1) {
    for (int64_t i = 0, k = 0; i < n && k < total; ++i)
      for (const int64_t end = std::min(CeilToInt64(double(a + i + 1) * r) - c, total); k < end; ++k) copy(k, i);
  } else {
    for (int64_t j = 0; j < total; ++j)
      copy(j, std::clamp<int64_t>(FloorToInt64(double(c + j) * (1 / r)) - a, 0, n - 1));
  }
  return out;
}

// Every element size the kernels copy by, ratios that round on either side of whole runs and far
// starting indexes: the kernel writes what the definition writes, and nothing beyond it.
TEST(HoldKernels, UniformInputFollowsTheDefinitionForEveryRatioAndStart) {
  const double ratios[] = {1,     1.0000001, 1.5, 1.9899999, 1.99, 2,    2.0000003, 2.9999999, 3,      3.5,
                           6.999, 7,         7.5, 40,        0.5,  0.37, 1.0 / 3,   0.9999999, 1 / 7.3};
  const int64_t starts[] = {0,
                            1,
                            -5,
                            -1000003,
                            17,
                            (int64_t(1) << 31) - 7,
                            (int64_t(1) << 32) + 3,
                            (int64_t(1) << 40) - 1,
                            (int64_t(1) << 51) - 301};
  const int64_t lengths[] = {0, 1, 2, 3, 7, 301};
  for (const int32_t size : {1, 2, 4, 8, 3}) {
    std::vector<uint8_t> src(size_t(301 * size));
    for (size_t b = 0; b < src.size(); ++b) src[b] = uint8_t(b * 7 + b / 251);
    for (const double r : ratios)
      for (const int64_t a : starts)
        for (const int64_t n : lengths) {
          const int64_t natural = std::max<int64_t>(CeilToInt64(double(a + n) * r) - CeilToInt64(r * double(a)), 0);
          for (const int64_t cap : {natural, natural / 2, natural + 3}) {
            int64_t expectedCount = 0;
            const std::vector<uint8_t> expected = HoldByDefinition(src, size, a, n, r, cap, expectedCount);
            std::vector<uint8_t> out(expected.size(), 0xEE);
            const int64_t count = HoldResampleUniform(src.data(), out.data(), size, a, n, r, cap);
            ASSERT_EQ(count, expectedCount) << size << ' ' << r << ' ' << a << ' ' << n << ' ' << cap;
            ASSERT_EQ(out, expected) << size << ' ' << r << ' ' << a << ' ' << n << ' ' << cap;
          }
        }
  }
}

}  // namespace
