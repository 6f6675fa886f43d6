/*
 * Stores a LIN frame in 20 bytes, with its data inline, so the record holds no references. Both
 * checksum models have their own result bit, and a good frame may well have one of them set.
 * LINMessageValid therefore rejects a frame for any of the error bits, or when both checksum bits
 * are set together.
 */
#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A LIN frame: protected identifier, data and checksum.

#include "arrays/bus_record_description.h"

#pragma pack(push, 4)
struct TLINMessage {
  // The low six bits are the frame identifier and the top two its parity: 0x50 & 0x3F gives
  // identifier 0x10 in LINMessageFrameID.
  uint8_t byPID;
  // One padding byte stands before this field. The checksum is not part of the count, as it has
  // its own field.
  uint16_t wDataLength;
  TByteArray8 byarData;
  uint8_t byChecksum;
  uint32_t dwFlags;
};
#pragma pack(pop)

static_assert(sizeof(TLINMessage) == 20);
KX_LAYOUT(TLINMessage, byPID, 0);
KX_LAYOUT(TLINMessage, wDataLength, 2);
KX_LAYOUT(TLINMessage, byarData, 4);
KX_LAYOUT(TLINMessage, byChecksum, 12);
KX_LAYOUT(TLINMessage, dwFlags, 16);

enum TLINFlags : uint32_t {
  LIN_ERR_UART_STOPBIT = 0x2,
  LIN_ERR_UART_TOOSHORT = 0x4,
  LIN_ERR_TOOFEW = 0x8,
  LIN_ERR_TOOMANY = 0x10,
  LIN_ERR_SYNC_INVALID = 0x20,
  LIN_ERR_PID_PARITY_INVALID = 0x40,
  // V1 is the classic checksum over the data alone, V2 the enhanced one that also covers the
  // protected identifier. 0x80 or 0x100 alone still passes as valid; 0x180 does not.
  LIN_FLAG_CHECKSUM_V1_INVALID = 0x80,
  LIN_FLAG_CHECKSUM_V2_INVALID = 0x100,
};

// LIN_FLAG_ has to come before LIN_, which is also its beginning; the LIN_ERR_ names match the
// second prefix only.
inline constexpr const char* kLINFlagPrefixes[] = {"LIN_FLAG_", "LIN_"};
inline constexpr TBusFlagName kLINFlagNames[] = {
    KX_BUS_FLAG(LIN_ERR_UART_STOPBIT, "UARTStopBitError", "stop-bit-error"),
    KX_BUS_FLAG(LIN_ERR_UART_TOOSHORT, "UARTTooShort", "too-short"),
    KX_BUS_FLAG(LIN_ERR_TOOFEW, "TooFew"),
    KX_BUS_FLAG(LIN_ERR_TOOMANY, "TooMany"),
    KX_BUS_FLAG(LIN_ERR_SYNC_INVALID, "SyncInvalid"),
    KX_BUS_FLAG(LIN_ERR_PID_PARITY_INVALID, "ParityInvalid"),
    KX_BUS_FLAG(LIN_FLAG_CHECKSUM_V1_INVALID, "ChecksumV1Invalid", "classic-checksum-invalid"),
    KX_BUS_FLAG(LIN_FLAG_CHECKSUM_V2_INVALID, "ChecksumV2Invalid", "enhanced-checksum-invalid"),
};
inline constexpr TBusFlagSet kLINFlags{kLINFlagNames, kLINFlagPrefixes};

inline constexpr const TKxRecordField kLINFields[] = {
    KX_FIELD(TLINMessage, byPID, UInt8, "Protected identifier field"),
    KX_FIELD(TLINMessage, wDataLength, UInt16, "Data Length Code: 0..8 bytes"),
    KX_COUNTED_FIELD(TLINMessage, byarData, ByteArray8, "", wDataLength),
    KX_FIELD(TLINMessage, byChecksum, UInt8, ""),
    KX_FIELD(TLINMessage, dwFlags, UInt32, ""),
};

inline constexpr TBusRecordDescription kLINRecord{.Name = "TLINMessage",
                                                  .Guid = "{F245B60A-B538-4128-A04E-A96B978CE43C}",
                                                  .ArrayClass = "TKXArrayLINMessage",
                                                  .Size = int32_t(sizeof(TLINMessage)),
                                                  .Fields = kLINFields,
                                                  .Flags = &kLINFlags};
