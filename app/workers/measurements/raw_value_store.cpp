/*
 * Converts a value to the element type of a result array and writes it at an item index, with the
 * rounding chosen by type.
 */
#include "workers/measurements/raw_value_store.h"

#include "arrays/sample_rounding.h"

namespace {

uint64_t RoundUInt64(double x) {
  // Both comparisons are false only for a NaN.
  if (!(x < 0x1p63) && !(x >= 0x1p63)) RaiseInvalidRounding();
  if (x < 0x1p63) return uint64_t(RoundSample(x));
  // Doubles this large are whole numbers already.
  return x < 0x1p64 ? uint64_t(x) : UINT64_MAX;
}

template <class T>
void Put(void* AData, int32_t AIndex, T AValue) {
  static_cast<T*>(AData)[AIndex] = AValue;
}

}  // namespace

bool StoreRawValue(TKXVarType AType, void* AData, int32_t AIndex, double ARaw) {
  switch (AType) {
    case vtInt8:
    // Signed and unsigned types of one width share a case because just the low-order bytes are
    // kept: -3 is stored as 253, the same byte as an Int8 of -3.
    case vtUInt8: Put(AData, AIndex, RoundSampleTo<uint8_t>(ARaw)); return true;
    case vtInt16:
    case vtUInt16: Put(AData, AIndex, RoundSampleTo<uint16_t>(ARaw)); return true;
    case vtInt32:
    case vtUInt32: Put(AData, AIndex, RoundSampleTo<uint32_t>(ARaw)); return true;
    case vtInt64: Put(AData, AIndex, RoundSample(ARaw)); return true;
    case vtUInt64: Put(AData, AIndex, RoundUInt64(ARaw)); return true;
    case vtFloat32: Put(AData, AIndex, float(ARaw)); return true;
    case vtFloat64: Put(AData, AIndex, ARaw); return true;
    default: return false;
  }
}
