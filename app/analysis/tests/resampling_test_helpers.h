#pragma once
// Inputs and read-outs shared by the resampling tests.

#include "data/tests/data_test_helpers.h"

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
