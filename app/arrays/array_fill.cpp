#include "arrays/array_fill.h"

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
  switch (type) {
    case vtInt8: f(int8_t{}); return true;
    case vtInt16: f(int16_t{}); return true;
    case vtInt32: f(int32_t{}); return true;
    case vtInt64: f(int64_t{}); return true;
    case vtUInt8: f(uint8_t{}); return true;
    case vtUInt16: case vtBool16: f(uint16_t{}); return true;
    case vtUInt32: f(uint32_t{}); return true;
    case vtUInt64: f(uint64_t{}); return true;
    case vtFloat32: f(float{}); return true;
    case vtFloat64: f(double{}); return true;
    default: return false;
  }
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
    for (int64_t i = 0; i < ACount; ++i) items[i] = SampleOf<T>(AStart + double(i) * ADelta);
  });
}
