/*
 * Selects the elements whose raw value lies inside the range that a ranged set declares, or
 * outside it when inverted. Filter turns the physical limits into raw ones, keeps them in
 * FRangeMin and FRangeMax, and settles the cases that need no scan itself. The rest goes through
 * the base class Filter, and FilterElements then compares the values in the element's own type.
 * The limits are rewritten for each ranged input, so one instance cannot serve two overlapping
 * calls.
 */
#include "buselements/filters/element_filter_in_range.h"

#include "arrays/data_exceptions.h"
#include "arrays/element_types.h"
#include "data/data_queries.h"

#include <cmath>
#include <limits>

namespace {

// A rounded limit in the element's own type: the double is clamped to the type's range first,
// so no conversion leaves it (2^63 and 2^64 are the doubles next to the 64-bit maxima).
template <class T>
T SaturatedLimit(double value) {
  constexpr double lowest = double(std::numeric_limits<T>::lowest());
  constexpr double highest = double(std::numeric_limits<T>::max());
  // NaN fails both comparisons and would reach the cast, which is undefined for it, so
  // FilterElements sorts NaN limits out beforehand. For uint8_t, -10 becomes 0 and 300 becomes
  // 255.
  if (value <= lowest) return std::numeric_limits<T>::lowest();
  if (value >= highest) return std::numeric_limits<T>::max();
  return T(value);
}

double TypeMinOf(TKXVarType t) { return VarTypeMinFloat(t); }
double TypeMaxOf(TKXVarType t) {
  // As a double the unsigned 64-bit maximum rounds up to 2^64, so a range must reach 2^64 to count
  // as covering the whole type.
  return t == vtUInt64 ? double(std::numeric_limits<uint64_t>::max()) : VarTypeMaxFloat(t);
}

}  // namespace

bool TElementFilterInRange::Filter(const TKXDataPtr& AInput, TElementSelections& ASelections) {
  const ComPtr<IKXDataRanged> ranged = QueryAs<IKXDataRanged>(AInput);
  if (!ranged) {
    // Without declared limits every element counts as inside. This exit comes before the element
    // type is looked at.
    FInvert ? SelectNone(ASelections) : SelectAll(ASelections);
    return true;
  }
  // The range is physical; the scan compares raw values, whether the scaling sits in a scaled
  // set or in a gain and offset view of the array.
  double gain = 1, offset = 0;
  ComPtr<IKXDataScaled> scaled;
  const TKXDataPtr plain = GetPlainDataGainOffset(AInput, scaled, gain, offset);
  const ComPtr<IArrayNew> array = plain ? plain->GetArray() : nullptr;
  // Solves physical = raw * gain + offset for raw: with gain 0.5 and offset -40, a limit of 85
  // becomes 250.
  FRangeMin = (ranged->GetMin() - offset) / gain;
  FRangeMax = (ranged->GetMax() - offset) / gain;
  const TKXVarType t = array ? array->GetElementType() : vtUndefined;
  // Only integers take this shortcut, which relies on their enumerators lying together from vtInt8
  // to vtUInt64. Floating-point data has to be scanned, because a NaN element is neither inside
  // nor outside.
  if (t >= vtInt8 && t <= vtUInt64) {
    const double typeMin = TypeMinOf(t), typeMax = TypeMaxOf(t);
    if (FRangeMin <= typeMin && FRangeMax >= typeMax) {
      FInvert ? SelectNone(ASelections) : SelectAll(ASelections);
      return true;
    }
    // A NaN limit fails these comparisons too and stays NaN, which FilterElements tests for.
    if (FRangeMin < typeMin) FRangeMin = typeMin;
    if (FRangeMax > typeMax) FRangeMax = typeMax;
  }
  return TCustomElementFilterSimple::Filter(AInput, ASelections);
}

void TElementFilterInRange::CheckInput() {
  if (!IsPlainNumber(FElementType)) throw EKXDUnsupportedInputDataType(FElementType, FRecordInfo);
}

template <class T>
void TElementFilterInRange::FilterIntegers(const T* values, int64_t count) {
  // In the default rounding mode halves go to the even neighbour: limits 10.5 and 20.5 become 10
  // and 20, while a lower limit of 20.6 becomes 21 and shuts out 20. If lo ends up above hi, no
  // value is inside.
  const T lo = SaturatedLimit<T>(std::nearbyint(FRangeMin));
  const T hi = SaturatedLimit<T>(std::nearbyint(FRangeMax));
  for (int64_t i = 0; i < count; ++i) {
    const T v = values[i];
    if ((lo <= v && v <= hi) != FInvert) SelectElement(i);
  }
}

template <class T>
void TElementFilterInRange::FilterFloats(const T* values, int64_t count) {
  // Narrowing the limits lets a stored 0.1f meet an upper limit of 0.1; compared as doubles, 0.1f
  // is slightly larger and would fall outside.
  const T lo = T(FRangeMin), hi = T(FRangeMax);
  for (int64_t i = 0; i < count; ++i) {
    const T v = values[i];
    // The inverted test is spelled out instead of negated, because NaN fails every comparison and
    // so is selected in neither mode.
    if (FInvert ? (lo > v || hi < v) : (lo <= v && v <= hi)) SelectElement(i);
  }
}

void TElementFilterInRange::FilterElements(const void* data, const void*, int64_t count) {
  // A limit that is no number bounds nothing: no value lies inside, every value outside.
  if (std::isnan(FRangeMin) || std::isnan(FRangeMax)) {
    if (FInvert)
      for (int64_t i = 0; i < count; ++i) SelectElement(i);
    return;
  }
  switch (FElementType) {
    case vtInt8: FilterIntegers(static_cast<const int8_t*>(data), count); break;
    case vtInt16: FilterIntegers(static_cast<const int16_t*>(data), count); break;
    case vtInt32: FilterIntegers(static_cast<const int32_t*>(data), count); break;
    case vtInt64: FilterIntegers(static_cast<const int64_t*>(data), count); break;
    case vtUInt8: FilterIntegers(static_cast<const uint8_t*>(data), count); break;
    case vtUInt16: FilterIntegers(static_cast<const uint16_t*>(data), count); break;
    case vtUInt32: FilterIntegers(static_cast<const uint32_t*>(data), count); break;
    case vtUInt64: FilterIntegers(static_cast<const uint64_t*>(data), count); break;
    case vtFloat32: FilterFloats(static_cast<const float*>(data), count); break;
    case vtFloat64: FilterFloats(static_cast<const double*>(data), count); break;
    // A type that CheckInput accepts but no case handles raises an exception here instead of
    // silently selecting nothing.
    default: throw EKXDUnsupportedInputDataType(FElementType, FRecordInfo);
  }
}
