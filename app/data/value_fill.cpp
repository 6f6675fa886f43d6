/*
 * Dispatches on the element type to one template that reads, scales and stores the values one at a
 * time. Signed and unsigned types of one width share an instance, because the stored low bits are
 * the same.
 */
#include "data/value_fill.h"

#include "objectmodel/values/math_errors.h"

#include <cmath>
#include <limits>

namespace {

template <class T>
void FillFromValues(IKXDataNumeric* data, void* buffer, int64_t start, int32_t count, double gain, double offset) {
  // Holds a reference through the loop and releases it on an exception too.
  const ComPtr<IKXDataNumeric> keep(data);
  auto* out = static_cast<T*>(buffer);
  for (int32_t i = 0; i < count; ++i) {
    const double v = data->GetValue(start + i) * gain + offset;
    if constexpr (std::is_same_v<T, double>) {
      out[i] = v;
    } else if constexpr (std::is_same_v<T, float>) {
      // NaN and infinity pass through as they are; finite values beyond the float range throw.
      if (std::isfinite(v) && std::fabs(v) > double(std::numeric_limits<float>::max())) throw EOverflow();
      out[i] = float(v);
    } else {
      // Going through uint64_t makes the narrowing wrap: -1 becomes 255 in a byte.
      out[i] = T(uint64_t(RoundToInt64(v)));  // only the low bits are kept
    }
  }
}

}  // namespace

void FillTypedBufferFromValues(IKXDataNumeric* AData, void* ABuffer, TKXVarType AElementType, int64_t AStart,
                               int32_t ACount, double AGain, double AOffset) {
  if (ACount <= 0 || !AData) return;
  switch (AElementType) {
    case vtInt8:
    case vtUInt8: return FillFromValues<uint8_t>(AData, ABuffer, AStart, ACount, AGain, AOffset);
    case vtInt16:
    case vtUInt16:
    case vtBool16: return FillFromValues<uint16_t>(AData, ABuffer, AStart, ACount, AGain, AOffset);
    case vtInt32:
    case vtUInt32: return FillFromValues<uint32_t>(AData, ABuffer, AStart, ACount, AGain, AOffset);
    case vtInt64: return FillFromValues<int64_t>(AData, ABuffer, AStart, ACount, AGain, AOffset);
    case vtFloat32: return FillFromValues<float>(AData, ABuffer, AStart, ACount, AGain, AOffset);
    case vtFloat64: return FillFromValues<double>(AData, ABuffer, AStart, ACount, AGain, AOffset);
    default: return;
  }
}
