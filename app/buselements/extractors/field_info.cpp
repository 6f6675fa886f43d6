/*
 * Reads bit fields out of byte records and writes them into array elements. FieldStoreFor first
 * decides from field and element size how a field can be moved, and its answer is passed to
 * StoreField for one record or StoreFields for many. Neither checks the record's length against
 * the field, so the caller does that beforehand.
 */
#include "buselements/extractors/field_info.h"

#include <algorithm>
#include <cmath>
#include <cstring>

void CompleteFieldRange(TFieldInfo& AFieldInfo) {
  // A 12 bit field gets the range 0 to 4095, while one of 8 or 16 bits stays without a range.
  if (AFieldInfo.dMin == 0 && AFieldInfo.dMax == 0 && AFieldInfo.wSize % 8 != 0 && AFieldInfo.dGain == 1 &&
      AFieldInfo.dOffset == 0)
    AFieldInfo.dMax = std::ldexp(1.0, AFieldInfo.wSize) - 1;
}

TFieldStore FieldStoreFor(const TFieldInfo& AFieldInfo, int32_t AElementSize) {
  switch (AElementSize) {
    case 1:
    case 2:
    case 4: return TFieldStore::Bits;
    // ReadFieldBits gathers into 64 bits: 60 bits starting at bit 5 of a byte would need 65.
    // Smaller elements keep at most 32 bits, which fit at any shift.
    case 8: return AFieldInfo.wSize + AFieldInfo.wOffset % 8 <= 64 ? TFieldStore::Bits : TFieldStore::NotStored;
    default:
      return AFieldInfo.wSize % 8 == 0 && AFieldInfo.wOffset % 8 == 0 ? TFieldStore::Bytes : TFieldStore::NotStored;
  }
}

uint64_t ReadFieldBits(const uint8_t* ABytes, uint32_t AOffset, uint32_t ABits) {
  if (ABits == 0) return 0;
  const uint32_t shift = AOffset % 8;
  const uint8_t* first = ABytes + AOffset / 8;
  // Counts only the bytes the field touches: 4 bits from bit 6 on give (6 + 4 + 7) / 8 = 2.
  const uint32_t count = (shift + ABits + 7) / 8;
  uint64_t value = 0;
  for (uint32_t i = 0; i < count; ++i) value |= uint64_t(first[i]) << (8 * i);
  value >>= shift;
  // Shifting a 64 bit value by 64 is undefined, so the full width goes without a mask.
  return ABits >= 64 ? value : value & ((uint64_t(1) << ABits) - 1);
}

bool StoreField(const TFieldInfo& AFieldInfo, TFieldStore AStore, int32_t AElementSize, const uint8_t* ARecord,
                void* ADest, uint64_t& ARaw) {
  switch (AStore) {
    case TFieldStore::Bits: {
      // Bits beyond the element are cut anyway: only the bytes of the kept bits are read.
      const uint32_t bits = std::min<uint32_t>(AFieldInfo.wSize, 8 * uint32_t(AElementSize));
      ARaw = ReadFieldBits(ARecord, AFieldInfo.wOffset, bits);
      std::memcpy(ADest, &ARaw, size_t(AElementSize));  // the low bytes: little-endian
      return true;
    }
    case TFieldStore::Bytes:
      ARaw = 0;
      // A field shorter than the element writes only the element's first bytes.
      std::memcpy(ADest, ARecord + AFieldInfo.wOffset / 8,
                  size_t(std::min<int32_t>(AFieldInfo.wSize / 8, AElementSize)));
      return true;
    default: return false;
  }
}

double FieldRawLimit(const TFieldInfo& AFieldInfo, double APhysical) {
  // With gain 2 and offset 10 the physical limit 50 becomes the raw limit 20.
  return AFieldInfo.dGain != 0 ? (APhysical - AFieldInfo.dOffset) / AFieldInfo.dGain : APhysical;
}

void StoreFields(const TFieldInfo& AFieldInfo, TFieldStore AStore, int32_t AElementSize, const uint8_t* ARecords,
                 int64_t ARecordSize, uint8_t* ADest, int32_t ACount) {
  const uint32_t bits = std::min<uint32_t>(AFieldInfo.wSize, 8 * uint32_t(AElementSize));
  const uint32_t first = AFieldInfo.wOffset / 8, shift = AFieldInfo.wOffset % 8;
  // Eight bytes from the field's first one, when the record holds them: one read per record.
  if (AStore == TFieldStore::Bits && shift + bits <= 64 && first + 8 <= ARecordSize) {
    const uint64_t mask = bits >= 64 ? ~uint64_t(0) : (uint64_t(1) << bits) - 1;
    for (int32_t i = 0; i < ACount; ++i) {
      uint64_t value;
      // Copied because the field's first byte need not be aligned for a 64 bit read.
      std::memcpy(&value, ARecords + i * ARecordSize + first, 8);
      value = value >> shift & mask;
      std::memcpy(ADest + int64_t(i) * AElementSize, &value, size_t(AElementSize));
    }
    return;
  }
  // Reached also by fields near the record's end: in an 8 byte record a field starting in byte 1
  // would make the wide read run one byte over.
  uint64_t raw = 0;
  for (int32_t i = 0; i < ACount; ++i)
    StoreField(AFieldInfo, AStore, AElementSize, ARecords + i * ARecordSize, ADest + int64_t(i) * AElementSize, raw);
}
