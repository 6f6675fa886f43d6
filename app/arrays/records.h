#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The fixed-layout records that arrays hold as elements: index and section positions and the
// decoded bus messages, each of which its header describes whole. Every field starts at a
// multiple of min(its alignment, 4), so interface references may lie on 4-byte boundaries; files,
// decoders and raw copies rely on these layouts.

#include "arrays/bus_flags.h"
#include "core/objects/interfaces.h"

#include <cstddef>
#include <cstdint>

#pragma pack(push, 4)

struct TIndex32 {
  int32_t nIndex;
};
struct TIndex64 {
  int64_t nIndex;
};
struct TIndexFloat32 {
  float rIndex;
};
struct TIndexFloat64 {
  double rIndex;
};
struct TSection32 {
  int32_t nBegin, nEnd;
};
struct TSection64 {
  int64_t nBegin, nEnd;
};
struct TSectionFloat32 {
  float rBegin, rEnd;
};
struct TSectionFloat64 {
  double rBegin, rEnd;
};

#pragma pack(pop)

// Every bus-message record with its description (its header in app/arrays/bus_records/). The host
// types, the record descriptions and the named arrays (record_arrays.h) are made from this list: a
// new record is its header, its entry here and its array's name there. Every consumer of the list
// takes the record first and may leave out the description ("X(T, ...)").
// clang-format off
#define KX_FOR_EACH_BUS_RECORD(X)      \
  X(TCANMessage, kCANRecord)           \
  X(TI2CMessage, kI2CRecord)           \
  X(TProfibusMessage, kProfibusRecord) \
  X(TSPIMessage, kSPIRecord)           \
  X(TUARTMessage, kUARTRecord)         \
  X(TLINMessage, kLINRecord)           \
  X(TDMX512Message, kDMX512Record)     \
  X(TSENTMessage, kSENTRecord)         \
  X(TFlexRayMessage, kFlexRayRecord)
// clang-format on

static_assert(sizeof(TIndex32) == 4 && sizeof(TIndex64) == 8);
static_assert(sizeof(TIndexFloat32) == 4 && sizeof(TIndexFloat64) == 8);
static_assert(sizeof(TSection32) == 8 && sizeof(TSection64) == 16);
static_assert(sizeof(TSectionFloat32) == 8 && sizeof(TSectionFloat64) == 16);
KX_LAYOUT(TSection32, nEnd, 4);
KX_LAYOUT(TSection64, nEnd, 8);
KX_LAYOUT(TSectionFloat32, rEnd, 4);
KX_LAYOUT(TSectionFloat64, rEnd, 8);
