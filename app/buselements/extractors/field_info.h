#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// One field of a record: its bits, the raw element type, and how the raw value becomes a
// physical one. Fields are read least significant byte first and stored right-aligned, cut to
// the width of the element type.

#include "arrays/element_types.h"

#include <QString>

#include <cstdint>

struct TFieldInfo {
  uint16_t wOffset = 0;  // the field's least significant bit, from bit 0 of the first byte
  uint16_t wSize = 0;    // in bits
  TKXVarType DataType = vtUndefined;
  double dGain = 0;  // physical = raw * dGain + dOffset
  double dOffset = 0;
  double dMin = 0;  // dMin = dMax = 0: no range
  double dMax = 0;
  QString Unit_;

  bool operator==(const TFieldInfo&) const = default;
};

// A field of a fractional byte count without range or scaling ranges over all its values.
void CompleteFieldRange(TFieldInfo& AFieldInfo);

// How a field reaches an element of its type.
enum class TFieldStore : uint8_t {
  Bits,       // right-aligned bits, cut to the element
  Bytes,      // whole bytes copied into the element's storage
  NotStored,  // a width that cannot be read
};
TFieldStore FieldStoreFor(const TFieldInfo& AFieldInfo, int32_t AElementSize);

// Bits AOffset .. AOffset + ABits - 1 of ABytes, right-aligned; needs AOffset mod 8 + ABits <= 64.
uint64_t ReadFieldBits(const uint8_t* ABytes, uint32_t AOffset, uint32_t ABits);

// Writes the field of ARecord into ADest, an element of AElementSize bytes; false when the
// width cannot be read. ARaw receives the stored value zero-extended, for whole-byte copies 0.
bool StoreField(const TFieldInfo& AFieldInfo, TFieldStore AStore, int32_t AElementSize, const uint8_t* ARecord,
                void* ADest, uint64_t& ARaw);

// StoreField for ACount records of ARecordSize bytes into consecutive elements.
void StoreFields(const TFieldInfo& AFieldInfo, TFieldStore AStore, int32_t AElementSize, const uint8_t* ARecords,
                 int64_t ARecordSize, uint8_t* ADest, int32_t ACount);

// The element types a field may be stored as: booleans, numbers, indexes and sections.
inline bool IsFieldDataType(TKXVarType AType) { return AType >= vtBool8 && AType <= vtSectionFloat64; }

// A physical limit as a raw value: through the gain and offset, or as it stands for gain 0.
double FieldRawLimit(const TFieldInfo& AFieldInfo, double APhysical);
