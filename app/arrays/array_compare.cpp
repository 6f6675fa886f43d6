/*
 * Orders two raw buffers by their first differing item. The entry point turns the run-time type
 * code into a host type and hands both buffers to one loop, which compares item by item and stops
 * at the first answer that is not zero. Codes with the same host type share a case, and sections
 * use the same loop over twice as many values. Nothing is kept between calls.
 */
#include "arrays/array_compare.h"

#include <cmath>
#include <type_traits>

namespace {

template <class T>
int32_t CompareValues(T a, T b) {
  if constexpr (std::is_floating_point_v<T>) {
    // Caches that compare arrays must see any change, so no tolerance; NaNs are equal to each
    // other and above every number, so the order stays total.
    const bool nanA = std::isnan(a), nanB = std::isnan(b);
    // For example, NaN against 5 gives 1 - 0 = 1, 5 against NaN gives -1, and two NaNs give 0.
    if (nanA || nanB) return int32_t(nanA) - int32_t(nanB);
  }
  // Two less-than tests instead of a subtraction, whose result could overflow for integers far
  // apart.
  return a < b ? -1 : (b < a ? 1 : 0);
}

template <class T>
int32_t CompareItems(const void* data1, const void* data2, int64_t count) {
  const auto* a = static_cast<const T*>(data1);
  const auto* b = static_cast<const T*>(data2);
  for (int64_t i = 0; i < count; ++i)
    if (const int32_t r = CompareValues(a[i], b[i])) return r;
  return 0;
}

}  // namespace

int32_t CompareRawElements(const void* AData1, const void* AData2, TKXVarType AElementType, int64_t ACount) {
  if (ACount <= 0) return 0;
  switch (AElementType) {
    case vtInt8: return CompareItems<int8_t>(AData1, AData2, ACount);
    case vtInt16: return CompareItems<int16_t>(AData1, AData2, ACount);
    case vtInt32:
    case vtIndex32: return CompareItems<int32_t>(AData1, AData2, ACount);
    case vtInt64:
    case vtIndex64: return CompareItems<int64_t>(AData1, AData2, ACount);
    case vtUInt8:
    // Booleans compare by their stored number, so two true bytes holding 1 and 255 count as
    // different.
    case vtBool8: return CompareItems<uint8_t>(AData1, AData2, ACount);
    case vtUInt16:
    case vtBool16: return CompareItems<uint16_t>(AData1, AData2, ACount);
    case vtUInt32: return CompareItems<uint32_t>(AData1, AData2, ACount);
    case vtUInt64: return CompareItems<uint64_t>(AData1, AData2, ACount);
    case vtFloat32:
    case vtIndexFloat32: return CompareItems<float>(AData1, AData2, ACount);
    case vtFloat64:
    case vtIndexFloat64: return CompareItems<double>(AData1, AData2, ACount);
    // A section is two values of its index type in a row.
    case vtSection32: return CompareItems<int32_t>(AData1, AData2, 2 * ACount);
    case vtSection64: return CompareItems<int64_t>(AData1, AData2, 2 * ACount);
    case vtSectionFloat32: return CompareItems<float>(AData1, AData2, 2 * ACount);
    case vtSectionFloat64: return CompareItems<double>(AData1, AData2, 2 * ACount);
    default: return 0;
  }
}
