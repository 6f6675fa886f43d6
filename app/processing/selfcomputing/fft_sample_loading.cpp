#include "processing/selfcomputing/fft_sample_loading.h"

#include "signals/source_sink.h"

#include <algorithm>

namespace {
constexpr uint32_t kUInt16 = 0x8000, kFloat64 = 0x80000;

// Calls load(i, j) for each buffer index i whose source index j = start + i lies in the
// source's samples; every other position becomes 0.
template <class Load>
void LoadInside(int64_t start, int32_t count, int64_t available, double* buffer, Load load) {
  // Starts far outside the samples read nothing; held there, the bounds below cannot overflow.
  available = std::min<int64_t>(available, INT64_MAX / 2);
  start = std::clamp<int64_t>(start, -int64_t(count), available);
  const int64_t first = std::clamp<int64_t>(-start, 0, count);
  const int64_t last = std::clamp<int64_t>(available - start, first, count);
  std::fill(buffer, buffer + first, 0.0);
  for (int64_t i = first; i < last; ++i) buffer[i] = load(start + i);
  std::fill(buffer + last, buffer + count, 0.0);
}
}  // namespace

bool LoadFftSamples(ISource* source, const void* data, int64_t start, int32_t count, double* buffer) {
  if (!data || count <= 0) return false;
  const int64_t available = std::max<int64_t>(source->GetDataSize(), 0);
  const double scale = 2.0 / double(count);
  switch (source->GetDataTypeSI()) {
    case kUInt16: {
      const auto* raw = static_cast<const uint16_t*>(data);
      const float mn = float(source->GetMinVal());
      const float step = float((source->GetMaxVal() - mn) / 65535);
      const float offset = float(mn * scale), gain = float(step * scale);
      LoadInside(start, count, available, buffer, [&](int64_t j) { return offset + double(gain) * raw[j]; });
      return true;
    }
    case kFloat64: {
      const auto* x = static_cast<const double*>(data);
      const float f = float(scale);
      LoadInside(start, count, available, buffer, [&](int64_t j) { return double(f) * x[j]; });
      return true;
    }
    default: return false;
  }
}
