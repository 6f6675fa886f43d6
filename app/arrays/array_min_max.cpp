/*
 * Finds extremes in two layers. The typed templates guard against empty buffers and pass the
 * search to the library's MinMax; the raw functions resolve a type code to a host type, call a
 * typed template and convert its answer to double or int64_t. Results are set to 0 before the
 * dispatch, so a code the dispatch refuses leaves 0 behind.
 */
#include "arrays/array_min_max.h"

#include "arrays/element_dispatch.h"
#include "arrays/lib_korvex_m.h"
#include "arrays/sample_rounding.h"

#include <type_traits>

template <class T>
T SamplesMin(const T* AData, int64_t ACount, int64_t AIndex) {
  T result{};
  // A null pointer stands for the bound that is not wanted. AIndex moves the start only; ACount is
  // not reduced by it, so AIndex + ACount items must exist.
  if (ACount > 0) MinMax(AData + AIndex, uint64_t(ACount), &result, nullptr);
  return result;
}

template <class T>
T SamplesMax(const T* AData, int64_t ACount, int64_t AIndex) {
  T result{};
  if (ACount > 0) MinMax(AData + AIndex, uint64_t(ACount), nullptr, &result);
  return result;
}

template <class T>
void SamplesMinMax(const T* AData, int64_t ACount, T& AMin, T& AMax) {
  AMin = AMax = T{};
  if (ACount > 0) MinMax(AData, uint64_t(ACount), &AMin, &AMax);
}

// uint64_t is instantiated for SamplesMinMax alone, which is why the single-bound raw functions
// pass false for withUInt64.
#define KX_MIN_MAX(T)                                   \
  template T SamplesMin<T>(const T*, int64_t, int64_t); \
  template T SamplesMax<T>(const T*, int64_t, int64_t); \
  template void SamplesMinMax<T>(const T*, int64_t, T&, T&);
KX_MIN_MAX(int8_t)
KX_MIN_MAX(int16_t)
KX_MIN_MAX(int32_t)
KX_MIN_MAX(int64_t)
KX_MIN_MAX(uint8_t)
KX_MIN_MAX(uint16_t)
KX_MIN_MAX(uint32_t)
KX_MIN_MAX(float)
KX_MIN_MAX(double)
#undef KX_MIN_MAX
template void SamplesMinMax<uint64_t>(const uint64_t*, int64_t, uint64_t&, uint64_t&);

namespace {

// Calls f with a value of the code's host type. withUInt64 admits the unsigned 64-bit type.
template <class F>
bool WithNumericType(TKXVarType type, bool withUInt64, F&& f) {
  return (withUInt64 || type != vtUInt64) && DispatchNumber(type, f);
}

template <class T>
int64_t AsInt64(T value) {
  if constexpr (std::is_floating_point_v<T>)
    return RoundSample(double(value));
  else
    return static_cast<int64_t>(value);  // unsigned 64-bit keeps its bits
}

}  // namespace

double RawSamplesMin(TKXVarType AElementType, const void* AData, int64_t ACount, int64_t AIndex) {
  double result = 0;
  WithNumericType(AElementType, false, [&](auto sample) {
    using T = decltype(sample);
    // An Int64 result beyond 2^53 may lose its low digits in the double; RawSamplesMaxInt64 keeps
    // them for the maximum.
    result = double(SamplesMin(static_cast<const T*>(AData), ACount, AIndex));
  });
  return result;
}

double RawSamplesMax(TKXVarType AElementType, const void* AData, int64_t ACount, int64_t AIndex) {
  double result = 0;
  WithNumericType(AElementType, false, [&](auto sample) {
    using T = decltype(sample);
    result = double(SamplesMax(static_cast<const T*>(AData), ACount, AIndex));
  });
  return result;
}

int64_t RawSamplesMaxInt64(TKXVarType AElementType, const void* AData, int64_t ACount) {
  int64_t result = 0;
  WithNumericType(AElementType, false, [&](auto sample) {
    using T = decltype(sample);
    result = AsInt64(SamplesMax(static_cast<const T*>(AData), ACount, 0));
  });
  return result;
}

void RawSamplesMinMax(TKXVarType AElementType, const void* AData, int64_t ACount, int64_t& AMin, int64_t& AMax) {
  AMin = AMax = 0;
  WithNumericType(AElementType, true, [&](auto sample) {
    using T = decltype(sample);
    // Left uninitialised because SamplesMinMax sets both before it looks at the count.
    T lo, hi;
    SamplesMinMax(static_cast<const T*>(AData), ACount, lo, hi);
    // For unsigned 64-bit items the pair is ordered as unsigned, so a caller has to read both
    // values back as uint64_t before comparing them.
    AMin = AsInt64(lo);
    AMax = AsInt64(hi);
  });
}

void RawSamplesMinMaxFloat(TKXVarType AElementType, const void* AData, int64_t ACount, double& AMin, double& AMax) {
  AMin = AMax = 0;
  WithNumericType(AElementType, true, [&](auto sample) {
    using T = decltype(sample);
    T lo, hi;
    SamplesMinMax(static_cast<const T*>(AData), ACount, lo, hi);
    AMin = double(lo);
    AMax = double(hi);
  });
}
