#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Inputs and read-outs shared by the resampling tests.

#include "arrays/kx_array.h"
#include "data/data_factory.h"
#include "data/data_flags.h"
#include "data/data_queries.h"
#include "data/empty_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

// Names of their own: the unity build joins these tests with others that have their own helpers.

template <class T>
TKXDataPtr ResamplingInput(TKXVarType type, const std::vector<T>& values, int64_t low = 0,
                           const TKXDataPtr& base = nullptr, uint32_t flags = kDataFinal) {
  const auto data = NewData<TKXDataNumeric>();
  data->SetArray(TKXArray::CreateOfRaw(type, values.data(), int32_t(values.size()), low));
  data->SetBase(base);
  data->SetFlags(flags);
  return data;
}

inline TKXDataPtr ResamplingAxis(double delta = 1) {
  const auto factory = CreateDataFactory(nullptr);
  factory->SetDelta(delta);
  return factory->Build();
}

template <class TPosition>
TKXDataPtr ResamplingPositions(const std::vector<TPosition>& positions, const TKXDataPtr& base,
                               uint32_t flags = kDataFinal, int64_t low = 0) {
  const auto data = NewData<TKXCustomData>();
  data->SetArray(TKXArray::CreateOfRaw(sizeof(TPosition) == 4 ? vtIndex32 : vtIndex64, positions.data(),
                                       int32_t(positions.size()), low));
  data->SetBase(base);
  data->SetFlags(flags);
  return data;
}

// The samples of a set as Doubles, through GetValue.
inline std::vector<double> ResampledValues(const TKXDataPtr& data) {
  std::vector<double> values;
  const auto numeric = QueryAs<IKXDataNumeric>(data);
  const ComPtr<IArrayNew> array = data->GetArray();
  for (int64_t i = array->GetLow(); i <= array->GetHigh(); ++i) values.push_back(numeric->GetValue(i));
  return values;
}

// The method of that class at ratio R.
template <class TMethod>
ComPtr<TMethod> ResamplingMethodAt(double R) {
  const auto method = NewData<TMethod>();
  method->SetRatio(R);
  return method;
}

// The largest magnitude of the values, at least 1: the scale of the tolerances.
inline double LargestMagnitude(const std::vector<double>& values) {
  double largest = 1;
  for (double v : values) largest = std::max(largest, std::abs(v));
  return largest;
}

// Cuts a record into parts at random points, one-sample parts and parts that yield nothing
// among them, and compares the joined outputs with one block's.
template <class TMethod>
void ExpectSplitStreamsMatchOneBlock(double R, int64_t firstIndex, const std::vector<int64_t>* positions,
                                     uint32_t seed) {
  const int n = positions ? int(positions->size()) : 400;
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> noise(-100, 100);
  std::vector<double> samples;
  for (int i = 0; i < n; ++i) samples.push_back(noise(random));
  const TKXDataPtr axis = ResamplingAxis(1e-7);
  const auto part = [&](int64_t from, int64_t count, uint32_t flags) {
    const std::vector<double> values(samples.begin() + from, samples.begin() + from + count);
    if (!positions) return ResamplingInput(vtFloat64, values, firstIndex + from, axis, flags);
    const std::vector<int64_t> p(positions->begin() + from, positions->begin() + from + count);
    return ResamplingInput(vtFloat64, values, firstIndex + from, ResamplingPositions(p, axis, flags, firstIndex + from),
                           flags);
  };
  const TKXDataPtr whole = ResamplingMethodAt<TMethod>(R)->Process(part(0, n, kDataFinal));
  ASSERT_TRUE(whole);
  const std::vector<double> expected = ResampledValues(whole);
  const double tolerance = 1e-12 * LargestMagnitude(expected);
  const auto w = ResamplingMethodAt<TMethod>(R);
  std::vector<double> joined;
  ComPtr<IKXDataLinear> sharedAxis;
  int64_t next = whole->GetArray()->GetLow();
  for (int64_t at = 0; at < n;) {
    const int64_t count = std::min<int64_t>(n - at, random() % 3 == 0 ? 1 : 1 + random() % 37);
    const uint32_t flags = (at ? kDataContinuation : 0) | (at + count == n ? kDataFinal : 0);
    const TKXDataPtr out = w->Process(part(at, count, flags));
    ASSERT_TRUE(out);
    if (out->GetArray()->GetLength() > 0) {
      EXPECT_EQ(out->GetArray()->GetLow(), next) << R << " at " << at;
      // One axis: the same start and spacing (positioned parts get a cropped copy each).
      const auto axisOfPart = QueryAs<IKXDataLinear>(GetRootBase(out, false));
      ASSERT_TRUE(axisOfPart);
      if (!sharedAxis) sharedAxis = axisOfPart;
      EXPECT_EQ(axisOfPart->GetStart(), sharedAxis->GetStart()) << R;
      EXPECT_EQ(axisOfPart->GetDelta(), sharedAxis->GetDelta()) << R;
      const std::vector<double> values = ResampledValues(out);
      joined.insert(joined.end(), values.begin(), values.end());
      next = out->GetArray()->GetHigh() + 1;
    }
    at += count;
  }
  ASSERT_EQ(joined.size(), expected.size()) << R << " seed " << seed;
  for (size_t i = 0; i < joined.size(); ++i) EXPECT_NEAR(joined[i], expected[i], tolerance) << R << ' ' << i;
}

// The split-stream check for a stream that ran long before this record (minutes at 10 MS/s):
// its first index and positions lie beyond 2^31 and 2^32, or its outputs cross 2^31 or 2^32
// within the record. Inputs beyond 2^33 keep too few bits of their positions' fractions for the
// check's tolerance: a small ratio crosses the outputs' boundaries only from below that.
template <class TMethod>
void ExpectFarStreamsMatchOneBlock(const std::vector<double>& ratios) {
  for (const double R : ratios) {
    std::vector<int64_t> firsts{(int64_t(1) << 31) + 7, (int64_t(1) << 32) + 3};
    for (const int bit : {31, 32}) {
      const int64_t crossing = int64_t(std::ceil(std::ldexp(1.0, bit) / R)) - 150;
      if (crossing < (int64_t(1) << 33)) firsts.push_back(crossing);
    }
    for (const int64_t first : firsts) {
      std::vector<int64_t> positions{first};
      for (int i = 1; i < 200; ++i) positions.push_back(positions.back() + 1 + (i % 23 == 0 ? 17 : i % 3));
      ExpectSplitStreamsMatchOneBlock<TMethod>(R, first, nullptr, uint32_t(first % 1000));
      ExpectSplitStreamsMatchOneBlock<TMethod>(R, first, &positions, uint32_t(first % 997));
    }
  }
}
