/*
 * Answers questions about sample types from one table in which each row joins a legacy code, a
 * type flag, a byte size, a Variant code and a name. Lookups accept either the legacy code or the
 * flag, and unknown types give 0, an empty string or no action. Names are parsed separately from
 * the table and yield flags only. The remaining functions choose storage types by bit width and
 * write zero-level samples.
 */
#include "core/routines/raw_data_types.h"

#include <array>
#include <cstring>

namespace {

struct TypeRow {
  uint32_t legacy;
  uint32_t flag;
  int32_t size;
  uint16_t legacyVarType;  // 0: none
  const char* name;
};

// Flag rows map to their legacy Variant code OR the array bit.
constexpr uint16_t kVarArray = 0x2000;
constexpr std::array<TypeRow, 10> kTypes{{
    {rdtInt8, dtInt8, 1, 16, "INT8"},
    {rdtInt16, dtInt16, 2, 2, "INT16"},
    {rdtInt32, dtInt32, 4, 3, "INT32"},
    {rdtInt64, dtInt64, 8, 20, "INT64"},
    {rdtUInt8, dtUInt8, 1, 17, "UINT8"},
    {rdtUInt16, dtUInt16, 2, 18, "UINT16"},
    {rdtUInt32, dtUInt32, 4, 19, "UINT32"},
    {0, dtUInt64, 8, 0, "UINT64"},
    {rdtFloat32, dtFloat32, 4, 4, "FLOAT32"},
    {rdtFloat64, dtFloat64, 8, 5, "FLOAT64"},
}};

const TypeRow* FindRow(uint32_t type) {
  // The UINT64 row has 0 as its legacy code, so without this test type 0 would be taken for
  // UINT64.
  if (type == 0) return nullptr;
  for (const auto& row : kTypes)
    if (row.legacy == type || row.flag == type) return &row;
  return nullptr;
}

}  // namespace

int32_t DataTypeSize(uint32_t Type) {
  const TypeRow* row = FindRow(Type);
  return row ? row->size : 0;
}

uint16_t DataTypeToVarType(uint32_t Type) {
  const TypeRow* row = FindRow(Type);
  if (!row || row->legacyVarType == 0) return 0;
  // The array bit records which form was asked about: rdtInt16 gives 2, dtInt16 gives 0x2002.
  // VarTypeToDataType uses it to return the same form.
  return row->flag == Type ? static_cast<uint16_t>(row->legacyVarType | kVarArray) : row->legacyVarType;
}

uint32_t VarTypeToDataType(uint16_t VarType) {
  // Drops the array bit and the other high bits, leaving the code to compare with the table.
  const uint16_t scalar = VarType & 0xFFF;
  for (const auto& row : kTypes)
    if (row.legacyVarType != 0 && row.legacyVarType == scalar) return (VarType & kVarArray) ? row.flag : row.legacy;
  return 0;
}

QString DataTypeToStr(uint32_t Type) {
  const TypeRow* row = FindRow(Type);
  return row ? QString::fromLatin1(row->name) : QString();
}

uint32_t StrToDataType(const QString& Text) {
  struct Prefix {
    const char* text;
    uint32_t bits8, bits16, bits32, bits64;
  };
  static constexpr Prefix kPrefixes[] = {
      {"UINT", dtUInt8, dtUInt16, dtUInt32, dtUInt64},
      {"INT", dtInt8, dtInt16, dtInt32, dtInt64},
      {"FLOAT", 0, 0, dtFloat32, dtFloat64},
  };
  for (const auto& p : kPrefixes) {
    const QString prefix = QString::fromLatin1(p.text);
    if (!Text.startsWith(prefix, Qt::CaseInsensitive)) continue;
    const QString digits = Text.mid(prefix.size());
    bool ok = false;
    const int bits = digits.toInt(&ok);
    // toInt tolerates surrounding white space, so the trimmed comparison is what rejects "INT 16".
    if (!ok || digits.trimmed() != digits) return 0;
    switch (bits) {
      case 8: return p.bits8;
      case 16: return p.bits16;
      case 32: return p.bits32;
      case 64: return p.bits64;
      default: return 0;
    }
  }
  return 0;
}

int32_t VarTypeSize(uint16_t VarType) {
  // The whole code is compared, so one carrying the array bit, such as 0x2002, gives 0.
  switch (VarType) {
    case 2:
    case 11:
    case 18: return 2;
    case 3:
    case 4:
    case 19: return 4;
    case 5:
    case 6:
    case 7:
    case 9:
    case 13:
    case 20: return 8;
    case 10:
    case 16:
    case 17: return 1;
    case 12: return 24;
    default: return 0;
  }
}

void FillZeroLevel(void* Buffer, uint32_t Type, int64_t Count) {
  if (Count <= 0 || !Buffer) return;
  const int32_t size = DataTypeSize(Type);
  // Legacy codes have a size but lie outside both masks, so they leave the buffer untouched.
  if (size == 0 || (Type & (dtIntegerMask | dtFloatMask)) == 0) return;
  if ((Type & dtUnsignedMask) == 0) {
    std::memset(Buffer, 0, static_cast<size_t>(Count) * size);
    return;
  }
  // Offset binary: only the top bit of the little-endian sample is set.
  auto* bytes = static_cast<uint8_t*>(Buffer);
  for (int64_t i = 0; i < Count; ++i, bytes += size) {
    std::memset(bytes, 0, size);
    // For dtUInt16 the bytes become 00 80, which is 32768, the middle of 0 to 65535.
    bytes[size - 1] = 0x80;
  }
}

int32_t StorageBitsForResolution(int32_t Bits) {
  // The first width that is large enough wins: 12 gives 16, 0 gives 8, and 65 gives -1.
  for (int32_t storage : {8, 16, 32, 64})
    if (storage >= Bits) return storage;
  return -1;
}

uint32_t UnsignedDataTypeForBits(int32_t Bits) {
  switch (Bits) {
    case 8: return dtUInt8;
    case 16: return dtUInt16;
    case 32: return dtUInt32;
    case 64: return dtUInt64;
    default: return 0;
  }
}

// A float has 24 significant bits, so from 25 bits on only a double holds every code.
uint32_t FloatDataTypeForBits(int32_t Bits) { return Bits > 24 ? dtFloat64 : dtFloat32; }
