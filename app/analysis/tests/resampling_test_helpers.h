#pragma once
// Inputs and read-outs shared by the resampling tests.

#include "data/tests/data_test_helpers.h"

#include <algorithm>
#include <cmath>
#include <vector>

// The samples of a set as Doubles, through GetValue (the unity build already knows other
// Values helpers).
inline std::vector<double> ResampledValues(const TKXDataPtr& data) {
  std::vector<double> values;
  const auto numeric = QueryAs<IKXDataNumeric>(data);
  const ComPtr<IArrayNew> array = data->GetArray();
  for (int64_t i = array->GetLow(); i <= array->GetHigh(); ++i) values.push_back(numeric->GetValue(i));
  return values;
}

inline TKXDataPtr ResamplingIndex64(const std::vector<int64_t>& positions, const TKXDataPtr& base,
                                    uint32_t flags = kDataFinal, int64_t low = 0) {
  return CustomOf(ArrayOf(vtIndex64, positions, low), base, flags);
}

// The method of that class at ratio R.
template <class TMethod>
ComPtr<TMethod> ResamplingMethodAt(double R) {
  const auto method = NewData<TMethod>();
  method->SetRatio(R);
  return method;
}

// Samples of a record at its array index, on the given base.
template <class T>
TKXDataPtr RecordPart(TKXVarType type, const std::vector<T>& values, int64_t low, const TKXDataPtr& base,
                      uint32_t flags = kDataFinal) {
  return NumericOf(type, values, low, base, flags);
}

// The largest magnitude of the values, at least 1: the scale of the tolerances.
inline double LargestMagnitude(const std::vector<double>& values) {
  double largest = 1;
  for (double v : values) largest = std::max(largest, std::abs(v));
  return largest;
}
