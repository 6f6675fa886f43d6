#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A field of a record description: where it lies in the element and how it reads. Light on
// purpose: every bus record's header gives its field table with it.

#include <cstdint>

class QString;

enum class TKxFieldKind : uint8_t {
  UInt8,
  UInt16,
  UInt32,
  Int32,
  Int64,
  Float32,
  Float64,
  VariantBool,
  ByteArray8,
  Interface
};

struct TKxRecordField {
  const char* name;
  int32_t offset;
  int32_t width;
  TKxFieldKind kind;
  const char* help;                 // empty when the field has no help string
  const char* countedBy = nullptr;  // a byte array's field that holds how many of its bytes count

  // The name without its type prefix: "dwID" is "ID", "byarData" "Data", "flags" "Flags".
  QString PublicName() const;
  // Unsigned and Boolean fields as a number; 0 for the others.
  uint64_t UnsignedValue(const void* record) const;
};
