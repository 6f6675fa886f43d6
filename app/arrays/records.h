#pragma once
// The fixed-layout records that arrays hold as elements: index and section positions and the
// decoded bus messages. Every field starts at a multiple of min(its alignment, 4), so interface
// references may lie on 4-byte boundaries; files, decoders and raw copies rely on these layouts.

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

using TByteArray8 = uint8_t[8];
using TVariantBool = uint16_t;  // 0 false, anything else true

struct TCANMessage {
  uint32_t dwID;
  TVariantBool bRTR, bIDE, bR1, bR0;
  uint16_t wDLC;
  TByteArray8 byarData;
  uint16_t wCRC;
  TVariantBool bCRCDelimiter, bAcknowledged;
  uint32_t dwFlags;
};

// Interface fields hold counted references; the arrays count them field by field.
struct TI2CMessage {
  uint16_t wAddress;
  uint32_t dwFlags;
  IInterface* Data;
  IInterface* Ack;
  float rClockSpeedMin, rClockSpeedMax, rClockSpeedAverage;
};

struct TProfibusMessage {
  uint8_t bySD, byLE, byLEr, byDA, bySA, byFC, byDSAP, bySSAP;
  IInterface* DU;
  uint8_t byFCS, byED;
  uint32_t dwFlags;
};

struct TSPIMessage {
  uint32_t dwValue;
  uint8_t byValueSize;
};

struct TUARTMessage {
  uint16_t Data;  // lowest 9 bits data, highest 4 bits data size 5..9
  uint16_t flags;
};

struct TLINMessage {
  uint8_t byPID;
  uint16_t wDataLength;
  TByteArray8 byarData;
  uint8_t byChecksum;
  uint32_t dwFlags;
};

struct TDMX512Message {
  IInterface* Slots;
  uint32_t dwFlags;
  uint8_t byStartCode;
};

struct TSENTMessage {
  uint8_t byStatus, byChecksum, byID, byDataLength;
  TByteArray8 byarData;
  uint32_t dwFlags;
};

struct TFlexRayMessage {
  IInterface* Data;
  uint32_t dwDataCRC;
  uint16_t wFlags, wFrameID, wHeaderCRC;
  uint8_t byCycleCount;
};

#pragma pack(pop)

// Every bus-message record with the class name of its arrays. The host types, the named array
// classes and the record descriptions (host_types.cpp, with the record's fields and flags) are
// made from this list: a new record is its struct, its entry here and its row there. Every
// consumer of the list takes the record first and may leave out the rest ("X(T, ...)").
// clang-format off
#define KX_FOR_EACH_BUS_RECORD(X)               \
  X(TCANMessage, TKXArrayCanMessage)           \
  X(TI2CMessage, TKXArrayI2CMessage)           \
  X(TProfibusMessage, TKXArrayProfibusMessage) \
  X(TSPIMessage, TKXArraySPIMessage)           \
  X(TUARTMessage, TKXArrayUARTMessage)         \
  X(TLINMessage, TKXArrayLINMessage)           \
  X(TDMX512Message, TKXArrayDMX512Message)     \
  X(TSENTMessage, TKXArraySENTMessage)         \
  X(TFlexRayMessage, TKXArrayFlexRayMessage)
// clang-format on

// The layouts are part of files and decoder contracts: fix every size and offset.
#define KX_LAYOUT(rec, field, off) static_assert(offsetof(rec, field) == (off), #rec "." #field)
static_assert(sizeof(TIndex32) == 4 && sizeof(TIndex64) == 8);
static_assert(sizeof(TIndexFloat32) == 4 && sizeof(TIndexFloat64) == 8);
static_assert(sizeof(TSection32) == 8 && sizeof(TSection64) == 16);
static_assert(sizeof(TSectionFloat32) == 8 && sizeof(TSectionFloat64) == 16);
KX_LAYOUT(TSection32, nEnd, 4);
KX_LAYOUT(TSection64, nEnd, 8);
KX_LAYOUT(TSectionFloat32, rEnd, 4);
KX_LAYOUT(TSectionFloat64, rEnd, 8);

static_assert(sizeof(TCANMessage) == 32);
KX_LAYOUT(TCANMessage, dwID, 0);
KX_LAYOUT(TCANMessage, bRTR, 4);
KX_LAYOUT(TCANMessage, bIDE, 6);
KX_LAYOUT(TCANMessage, bR1, 8);
KX_LAYOUT(TCANMessage, bR0, 10);
KX_LAYOUT(TCANMessage, wDLC, 12);
KX_LAYOUT(TCANMessage, byarData, 14);
KX_LAYOUT(TCANMessage, wCRC, 22);
KX_LAYOUT(TCANMessage, bCRCDelimiter, 24);
KX_LAYOUT(TCANMessage, bAcknowledged, 26);
KX_LAYOUT(TCANMessage, dwFlags, 28);

static_assert(sizeof(TI2CMessage) == 36);
KX_LAYOUT(TI2CMessage, wAddress, 0);
KX_LAYOUT(TI2CMessage, dwFlags, 4);
KX_LAYOUT(TI2CMessage, Data, 8);
KX_LAYOUT(TI2CMessage, Ack, 16);
KX_LAYOUT(TI2CMessage, rClockSpeedMin, 24);
KX_LAYOUT(TI2CMessage, rClockSpeedMax, 28);
KX_LAYOUT(TI2CMessage, rClockSpeedAverage, 32);

static_assert(sizeof(TProfibusMessage) == 24);
KX_LAYOUT(TProfibusMessage, bySD, 0);
KX_LAYOUT(TProfibusMessage, byLE, 1);
KX_LAYOUT(TProfibusMessage, byLEr, 2);
KX_LAYOUT(TProfibusMessage, byDA, 3);
KX_LAYOUT(TProfibusMessage, bySA, 4);
KX_LAYOUT(TProfibusMessage, byFC, 5);
KX_LAYOUT(TProfibusMessage, byDSAP, 6);
KX_LAYOUT(TProfibusMessage, bySSAP, 7);
KX_LAYOUT(TProfibusMessage, DU, 8);
KX_LAYOUT(TProfibusMessage, byFCS, 16);
KX_LAYOUT(TProfibusMessage, byED, 17);
KX_LAYOUT(TProfibusMessage, dwFlags, 20);

static_assert(sizeof(TSPIMessage) == 8);
KX_LAYOUT(TSPIMessage, dwValue, 0);
KX_LAYOUT(TSPIMessage, byValueSize, 4);

static_assert(sizeof(TUARTMessage) == 4 && alignof(TUARTMessage) == 2);
KX_LAYOUT(TUARTMessage, Data, 0);
KX_LAYOUT(TUARTMessage, flags, 2);

static_assert(sizeof(TLINMessage) == 20);
KX_LAYOUT(TLINMessage, byPID, 0);
KX_LAYOUT(TLINMessage, wDataLength, 2);
KX_LAYOUT(TLINMessage, byarData, 4);
KX_LAYOUT(TLINMessage, byChecksum, 12);
KX_LAYOUT(TLINMessage, dwFlags, 16);

static_assert(sizeof(TDMX512Message) == 16);
KX_LAYOUT(TDMX512Message, Slots, 0);
KX_LAYOUT(TDMX512Message, dwFlags, 8);
KX_LAYOUT(TDMX512Message, byStartCode, 12);

static_assert(sizeof(TSENTMessage) == 16);
KX_LAYOUT(TSENTMessage, byStatus, 0);
KX_LAYOUT(TSENTMessage, byChecksum, 1);
KX_LAYOUT(TSENTMessage, byID, 2);
KX_LAYOUT(TSENTMessage, byDataLength, 3);
KX_LAYOUT(TSENTMessage, byarData, 4);
KX_LAYOUT(TSENTMessage, dwFlags, 12);

static_assert(sizeof(TFlexRayMessage) == 20);
KX_LAYOUT(TFlexRayMessage, Data, 0);
KX_LAYOUT(TFlexRayMessage, dwDataCRC, 8);
KX_LAYOUT(TFlexRayMessage, wFlags, 12);
KX_LAYOUT(TFlexRayMessage, wFrameID, 14);
KX_LAYOUT(TFlexRayMessage, wHeaderCRC, 16);
KX_LAYOUT(TFlexRayMessage, byCycleCount, 18);
#undef KX_LAYOUT
