/*
 * Fills a buffer by turning a double into the item's host type, once for a constant and anew for
 * each index of a ramp. Both entry points resolve the type code through the same helper and ignore
 * its false answer, so an unsupported code changes nothing.
 */
#include "arrays/array_fill.h"

#include "arrays/element_dispatch.h"
#include "arrays/sample_rounding.h"

#include <algorithm>
#include <type_traits>

namespace {

template <class T>
T SampleOf(double value) {
  if constexpr (std::is_floating_point_v<T>)
    return static_cast<T>(value);
  else
    return RoundSampleTo<T>(value);
}

// Calls f with a value of the host type of a fillable code; false for the others.
template <class F>
bool WithFillType(TKXVarType type, F&& f) {
  return DispatchNumber(type == vtBool16 ? vtUInt16 : type, f);
}

}  // namespace

void FillRawSamples(void* AData, TKXVarType AElementType, int64_t ACount, double AValue) {
  if (ACount <= 0) return;
  WithFillType(AElementType, [&](auto sample) {
    using T = decltype(sample);
    std::fill_n(static_cast<T*>(AData), ACount, SampleOf<T>(AValue));
  });
}

void FillRawSamplesLinear(void* AData, TKXVarType AElementType, int64_t ACount, double AStart, double ADelta) {
  if (ACount <= 0 || AElementType == vtUInt64) return;
  WithFillType(AElementType, [&](auto sample) {
    using T = decltype(sample);
    auto* items = static_cast<T*>(AData);
    // Computed from the index, not from the previous item, so rounding errors do not add up: start
    // 0 and delta 0.4 give the integers 0, 0, 1, 1.
    for (int64_t i = 0; i < ACount; ++i) items[i] = SampleOf<T>(AStart + double(i) * ADelta);
  });
}
