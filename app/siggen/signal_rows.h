#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The two generic kernel routines: every row of the kernel table is one of them, instantiated
// for an input element type In and an output element type Out. They differ from row to row only
// in how an input value becomes a double and how a double becomes an output element.

#include "arrays/element_types.h"
#include "siggen/signal_call.h"
#include "siggen/signal_store.h"

#include <algorithm>
#include <limits>
#include <type_traits>

namespace signal_rows {

// Widens input values to doubles: exact up to 32-bit integers; 64-bit integers round to nearest,
// unsigned ones as unsigned values (2^63 and above stay positive).
template <class In>
void ReadInput(const void* input, int64_t first, double* dst, int32_t count) {
  const In* values = static_cast<const In*>(input) + first;
  for (int32_t i = 0; i < count; ++i) dst[i] = double(values[i]);
}

// Integer elements take the low bits of the rounded (and, in clamped stores, limited) value.
template <class Out>
void StoreInteger(void* output, int64_t first, const double* values, int32_t count, const TStoreLimits& limits) {
  Out* dst = static_cast<Out*>(output) + first;
  for (int32_t i = 0; i < count; ++i) {
    int64_t n = RoundToInt64(values[i]);
    if (limits.clamped) {
      if (n < limits.lower)
        n = limits.lower;
      else if (n > limits.upper)
        n = limits.upper;
    }
    dst[i] = Out(n);
  }
}

template <class Out>
void FillInteger(void* output, int32_t count, const TStoreLimits& limits, bool upper) {
  std::fill_n(static_cast<Out*>(output), count, Out(upper ? limits.upper : limits.lower));
}

// Float elements take the value itself, limited in clamped stores and narrowed in single rows;
// a NaN value stays NaN and a NaN range end limits nothing.
inline double LimitedToRange(double v, const TStoreLimits& limits) {
  if (!limits.clamped) return v;
  return limits.lowerEnd > v ? limits.lowerEnd : (v > limits.upperEnd ? limits.upperEnd : v);
}

template <class Out>
void StoreFloat(void* output, int64_t first, const double* values, int32_t count, const TStoreLimits& limits) {
  Out* dst = static_cast<Out*>(output) + first;
  if constexpr (std::is_same_v<Out, float>) {
    // A value beyond single precision stops the store at that element, the elements after it
    // untouched. A quick look at the values first decides whether the narrowing needs its test:
    // limiting only brings values into single precision, as the range ends are narrowed already.
    if (AnyBeyondSingle(values, count)) {
      for (int32_t i = 0; i < count; ++i) dst[i] = NarrowToSingle(LimitedToRange(values[i], limits));
      return;
    }
  }
  for (int32_t i = 0; i < count; ++i) dst[i] = Out(LimitedToRange(values[i], limits));
}

template <class Out>
void FillFloat(void* output, int32_t count, const TStoreLimits& limits, bool upper) {
  std::fill_n(static_cast<Out*>(output), count, Out(upper ? limits.upperEnd : limits.lowerEnd));
}

}  // namespace signal_rows

// Integer outputs: bounds from the element type or the given range, written back as set up.
template <class In, class Out>
void DoGenerate_I(const void* AInput, void* AOutput, int32_t ACount, double* ARangeMin, double* ARangeMax,
                  TSoftGeneratorSignalType ASignalType, double AModulation, double AFrequency, double* APhase,
                  double AAmplitude, double AOffset, double ASymmetry, double ANoiseAmplitude) {
  static constexpr TOutputColumn kColumn{false,
                                         false,
                                         int64_t(std::numeric_limits<Out>::min()),
                                         int64_t(std::numeric_limits<Out>::max()),
                                         &signal_rows::StoreInteger<Out>,
                                         &signal_rows::FillInteger<Out>};
  GenerateSignal({AInput, AOutput, ACount, ARangeMin, ARangeMax, ASignalType, AModulation, AFrequency, APhase,
                  AAmplitude, AOffset, ASymmetry, ANoiseAmplitude},
                 &signal_rows::ReadInput<In>, kColumn);
}

// Float outputs: the range limits only when it is set, and is never written back.
template <class In, class Out>
void DoGenerate_F(const void* AInput, void* AOutput, int32_t ACount, double* ARangeMin, double* ARangeMax,
                  TSoftGeneratorSignalType ASignalType, double AModulation, double AFrequency, double* APhase,
                  double AAmplitude, double AOffset, double ASymmetry, double ANoiseAmplitude) {
  static constexpr TOutputColumn kColumn{true, std::is_same_v<Out, float>,    0,
                                         0,    &signal_rows::StoreFloat<Out>, &signal_rows::FillFloat<Out>};
  GenerateSignal({AInput, AOutput, ACount, ARangeMin, ARangeMax, ASignalType, AModulation, AFrequency, APhase,
                  AAmplitude, AOffset, ASymmetry, ANoiseAmplitude},
                 &signal_rows::ReadInput<In>, kColumn);
}

// Calls rowsOf(In{}) with the host type of a modulation element type and returns its row; null for
// a type without rows. Blocks without modulation values (vtUndefined) use the unsigned 8-bit rows,
// which then read nothing.
template <class F>
TSignalKernel RowForModulationType(TKXVarType inputType, F&& rowsOf) {
  switch (inputType) {
    case vtUndefined:
    case vtUInt8: return rowsOf(uint8_t{});
    case vtUInt16: return rowsOf(uint16_t{});
    case vtUInt32: return rowsOf(uint32_t{});
    case vtUInt64: return rowsOf(uint64_t{});
    case vtInt8: return rowsOf(int8_t{});
    case vtInt16: return rowsOf(int16_t{});
    case vtInt32: return rowsOf(int32_t{});
    case vtInt64: return rowsOf(int64_t{});
    case vtFloat32: return rowsOf(float{});
    case vtFloat64: return rowsOf(double{});
    default: return nullptr;
  }
}

// The rows of one output kind for an input element type; null for a type they do not serve.
TSignalKernel IntegerRowFor(TKXVarType inputType, TKXVarType outputType);
TSignalKernel FloatRowFor(TKXVarType inputType, TKXVarType outputType);
