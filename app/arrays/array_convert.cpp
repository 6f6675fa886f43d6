/*
 * Converts buffers in three layers. ConvertRawSamples handles plain copies and sections, then
 * resolves the output code and the input code to host types, which gives one typed call per pair.
 * That call goes to the math library if it has a function for the pair, and otherwise to
 * ConvertTypedSamples, the portable loop, which other files can also call directly with typed
 * pointers. The type filters decide which pairs exist, and a refusal by either one reaches the
 * caller as false before any item is written.
 */
#include "arrays/array_convert.h"

#include "arrays/element_dispatch.h"
#include "arrays/lib_korvex_m.h"
#include "arrays/sample_rounding.h"
#include "libkorvex-m.h"

#include <cstring>
#include <type_traits>

namespace {

// Last step of every scaled conversion: the sum is computed in double, and only this step narrows
// it to a float or rounds it to an integer.
template <class TOut>
inline TOut FromScaled(double y) {
  if constexpr (std::is_floating_point_v<TOut>)
    return static_cast<TOut>(y);
  else
    return RoundSampleTo<TOut>(y);
}

// The unscaled path goes through double only from float to integer. A 64-bit integer such as
// 9007199254740993 (2^53 + 1) therefore reaches another 64-bit integer unchanged, where a detour
// through double would lose its last digit. Narrowing wraps: 300 becomes 44 in a uint8_t.
template <class TIn, class TOut>
inline TOut FromPlain(TIn x) {
  if constexpr (std::is_floating_point_v<TIn> && !std::is_floating_point_v<TOut>)
    return RoundSampleTo<TOut>(double(x));
  else
    return static_cast<TOut>(x);  // integers narrow to their low-order bytes or extend
}

// The loop is chosen once per call, not per item.
template <class TIn, class TOut, class F>
void ConvertEach(const TIn* src, TOut* dst, int64_t n, F f) {
  for (int64_t i = 0; i < n; ++i) dst[i] = f(src[i]);
}

}  // namespace

template <class TIn, class TOut>
void ConvertTypedSamples(const TIn* ASource, TOut* ADest, int64_t ACount, double AGain, double AOffset) {
  if (ACount <= 0) return;
  // Exact comparisons, since even a gain a hair away from 1 has to be applied. A NaN gain or
  // offset fails its test and so ends in a branch that uses it.
  const bool gainOne = AGain == 1.0;
  const bool offsetZero = AOffset == 0.0;
  if (gainOne && offsetZero)
    ConvertEach(ASource, ADest, ACount, [](TIn x) { return FromPlain<TIn, TOut>(x); });
  else if (offsetZero)
    ConvertEach(ASource, ADest, ACount, [AGain](TIn x) { return FromScaled<TOut>(double(x) * AGain); });
  else if (gainOne)
    ConvertEach(ASource, ADest, ACount, [AOffset](TIn x) { return FromScaled<TOut>(double(x) + AOffset); });
  else
    ConvertEach(ASource, ADest, ACount,
                [AGain, AOffset](TIn x) { return FromScaled<TOut>(double(x) * AGain + AOffset); });
}

// Other files can link only against the pairs listed here. There is no uint64_t output, which
// matches the refusal of vtUInt64 in WithOutputType; a new output type has to be added in both
// places.
#define KX_CONVERT_TO(TIn)                                                                          \
  template void ConvertTypedSamples<TIn, int8_t>(const TIn*, int8_t*, int64_t, double, double);     \
  template void ConvertTypedSamples<TIn, int16_t>(const TIn*, int16_t*, int64_t, double, double);   \
  template void ConvertTypedSamples<TIn, int32_t>(const TIn*, int32_t*, int64_t, double, double);   \
  template void ConvertTypedSamples<TIn, int64_t>(const TIn*, int64_t*, int64_t, double, double);   \
  template void ConvertTypedSamples<TIn, uint8_t>(const TIn*, uint8_t*, int64_t, double, double);   \
  template void ConvertTypedSamples<TIn, uint16_t>(const TIn*, uint16_t*, int64_t, double, double); \
  template void ConvertTypedSamples<TIn, uint32_t>(const TIn*, uint32_t*, int64_t, double, double); \
  template void ConvertTypedSamples<TIn, float>(const TIn*, float*, int64_t, double, double);       \
  template void ConvertTypedSamples<TIn, double>(const TIn*, double*, int64_t, double, double);
KX_CONVERT_TO(int8_t)
KX_CONVERT_TO(int16_t)
KX_CONVERT_TO(int32_t)
KX_CONVERT_TO(int64_t)
KX_CONVERT_TO(uint8_t)
KX_CONVERT_TO(uint16_t)
KX_CONVERT_TO(uint32_t)
KX_CONVERT_TO(uint64_t)
KX_CONVERT_TO(float)
KX_CONVERT_TO(double)
#undef KX_CONVERT_TO

namespace {

// The number code whose layout a code is read or written with: Boolean words and indexes are
// their number.
TKXVarType NumberLayout(TKXVarType type) {
  // Only the layout changes, not the value: a Boolean output receives the converted number as it
  // is, so 3 is stored as 3 and not turned into a canonical true.
  switch (type) {
    case vtIndex32: return vtInt32;
    case vtIndex64: return vtInt64;
    case vtBool8: return vtUInt8;
    case vtBool16: return vtUInt16;
    default: return type;
  }
}

// f(T{}) with the host type of the code, and its answer; false for a code without one.
template <class F>
bool WithLayoutType(TKXVarType layout, F&& f) {
  bool answer = false;
  // Two answers are joined: whether the code has a host type, and what f returned for it. The
  // nested call in ConvertRawSamples needs the second one, because an unsupported input type is
  // reported through it.
  return DispatchNumber(layout, [&](auto sample) { answer = f(sample); }) && answer;
}

// Bool8 is written but not read here, UInt64 read but not written.
template <class F>
bool WithInputType(TKXVarType type, F&& f) {
  // The original code has to be tested, because after NumberLayout a Bool8 can no longer be told
  // from a UInt8, which is a valid input.
  return type != vtBool8 && WithLayoutType(NumberLayout(type), f);
}

template <class F>
bool WithOutputType(TKXVarType type, F&& f) {
  return type != vtUInt64 && WithLayoutType(NumberLayout(type), f);
}

// The library's vectorised converters for the pairs it has (a 32-bit output takes its gain and
// offset as 32-bit floats); false leaves the pair to our own loop.
template <class TIn, class TOut>
bool LibraryConvert(const TIn* s, TOut* d, uint64_t n, double g, double o) {
  // Runs on every conversion, ahead of any library function.
  StartLibKorvexM();
  // The branches are resolved at compile time, so each pair contains only the call whose pointer
  // types fit. Equal input and output types use the multiply-and-add function, as there is no type
  // to convert.
  if constexpr (std::is_same_v<TOut, float>) {
    const auto gf = float(g), of = float(o);
    if constexpr (std::is_same_v<TIn, int16_t>) return korvex_m_convert_i16f32(s, d, n, gf, of), true;
    if constexpr (std::is_same_v<TIn, uint8_t>) return korvex_m_convert_u8f32(s, d, n, gf, of), true;
    if constexpr (std::is_same_v<TIn, uint16_t>) return korvex_m_convert_u16f32(s, d, n, gf, of), true;
    if constexpr (std::is_same_v<TIn, uint32_t>) return korvex_m_convert_u32f32(s, d, n, gf, of), true;
    if constexpr (std::is_same_v<TIn, float>) return korvex_m_mulc_addc_f32(s, d, n, gf, of), true;
    if constexpr (std::is_same_v<TIn, double>) return korvex_m_convert_f64f32(s, d, n, gf, of), true;
  } else if constexpr (std::is_same_v<TOut, double>) {
    if constexpr (std::is_same_v<TIn, int16_t>) return korvex_m_convert_i16f64(s, d, n, g, o), true;
    if constexpr (std::is_same_v<TIn, uint8_t>) return korvex_m_convert_u8f64(s, d, n, g, o), true;
    if constexpr (std::is_same_v<TIn, uint16_t>) return korvex_m_convert_u16f64(s, d, n, g, o), true;
    if constexpr (std::is_same_v<TIn, uint32_t>) return korvex_m_convert_u32f64(s, d, n, g, o), true;
    if constexpr (std::is_same_v<TIn, float>) return korvex_m_convert_f32f64(s, d, n, g, o), true;
    if constexpr (std::is_same_v<TIn, double>) return korvex_m_mulc_addc_f64(s, d, n, g, o), true;
  }
  // Integer outputs end here, as do int8, int32, int64 and uint64 inputs.
  return false;
}

// Relies on the section codes being neighbours in the enumeration, from vtSection32 to
// vtSectionFloat64.
bool IsSection(TKXVarType t) { return t >= vtSection32 && t <= vtSectionFloat64; }

}  // namespace

bool ConvertRawSamples(const void* ASource, void* ADest, TKXVarType ASourceType, TKXVarType ADestType, int64_t ACount,
                       double AGain, double AOffset) {
  if (ACount <= 0) return true;
  // This shortcut comes before the converter lookup, so it also serves types that have no
  // converter, such as records or UInt64 to UInt64. memmove allows the two buffers to overlap.
  if (ASourceType == ADestType && AGain == 1.0 && AOffset == 0.0) {
    if (ASource != ADest) std::memmove(ADest, ASource, size_t(ACount) * size_t(VarTypeSize(ASourceType)));
    return true;
  }
  // A section has two values per item and other types have one, so a mixed pair has no
  // item-to-item mapping.
  if (IsSection(ASourceType) != IsSection(ADestType)) return false;
  if (IsSection(ASourceType)) {
    // A section is two index values in a row: convert both ends of every section.
    ASourceType = VarTypeValueType(ASourceType);
    ADestType = VarTypeValueType(ADestType);
    // Three sections become six values, and the gain and offset apply to begins and ends alike.
    ACount *= 2;
  }
  // The generic lambdas are compiled for each output and input type the dispatcher offers, and at
  // run time exactly one pair is entered. The inner true says that the pair exists, not that any
  // value changed.
  return WithOutputType(ADestType, [&](auto out) {
    using TOut = decltype(out);
    return WithInputType(ASourceType, [&](auto in) {
      using TIn = decltype(in);
      const auto* src = static_cast<const TIn*>(ASource);
      auto* dst = static_cast<TOut*>(ADest);
      if (!LibraryConvert(src, dst, uint64_t(ACount), AGain, AOffset))
        ConvertTypedSamples(src, dst, ACount, AGain, AOffset);
      return true;
    });
  });
}
