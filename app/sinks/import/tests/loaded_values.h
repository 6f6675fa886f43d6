#pragma once
// The values of a loaded data set, from its low index to its high one.

#include "data/kx_data.h"

#include <vector>

namespace loadtest {

inline std::vector<double> Values(const TKXDataPtr& data) {
  std::vector<double> out;
  const auto numeric = QueryAs<IKXDataNumeric>(data);
  const ComPtr<IArrayNew> a = data->GetArray();
  for (int64_t i = a->GetLow(); i <= a->GetHigh(); ++i) out.push_back(numeric->GetValue(i));
  return out;
}

}  // namespace loadtest
