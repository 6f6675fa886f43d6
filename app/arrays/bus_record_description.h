#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The whole description of a bus record, which the record's header gives beside its struct
// (app/arrays/bus_records/): the name and identifier that files keep, the class name of its
// arrays, its fields and the names of its flags. The record list, KX_FOR_EACH_BUS_RECORD
// (records.h), hands each record with its description to the host types, the record descriptions
// and the named arrays.

#include "arrays/bus_flag_set.h"
#include "arrays/record_field.h"

#include <cstddef>
#include <cstdint>
#include <span>

using TByteArray8 = uint8_t[8];
using TVariantBool = uint16_t;  // 0 false, anything else true
// A record's interface fields (IInterface*) hold counted references; the arrays count them field
// by field.
class IInterface;

struct TBusRecordDescription {
  const char* Name;        // the struct's name, which scripts show and files keep
  const char (&Guid)[39];  // the identifier files keep for ever, "{8-4-4-4-12}"
  const char* ArrayClass;  // the class name of its arrays, which files and messages show
  int32_t Size;
  std::span<const TKxRecordField> Fields;
  const TBusFlagSet* Flags;  // the bits of the field whose public name is Flags; none without one
};

// A field of record rec, and a byte array of which the field count gives how many bytes count.
#define KX_FIELD(rec, f, kind, help) \
  TKxRecordField { #f, int32_t(offsetof(rec, f)), int32_t(sizeof(rec::f)), TKxFieldKind::kind, help }
#define KX_COUNTED_FIELD(rec, f, kind, help, count) \
  TKxRecordField { #f, int32_t(offsetof(rec, f)), int32_t(sizeof(rec::f)), TKxFieldKind::kind, help, #count }
// The layouts are part of files and decoder contracts: every size and offset is fixed. Every field
// starts at a multiple of min(its alignment, 4) (pack 4), so interface references may lie on
// 4-byte boundaries.
#define KX_LAYOUT(rec, field, off) static_assert(offsetof(rec, field) == (off), #rec "." #field)
