/*
 * Fixes the 32-byte layout of one CAN frame and builds its description at compile time. Flag names
 * and prefixes are joined in kCANFlags, and kCANRecord ties that set to the field table, so code
 * that holds only the description can find each field by offset, size and kind. Struct, enum and
 * tables are separate lists: a new field or flag has to be entered in each, and the layout checks
 * stop the build when an edit moves a field.
 */
#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A CAN frame as the CAN decoder gives it.

#include "arrays/bus_record_description.h"

#pragma pack(push, 4)
// The members fill the 32 bytes without padding: wCRC can sit at 22, right after the data bytes,
// because it needs only 2-byte alignment, and dwFlags then falls on 28.
struct TCANMessage {
  uint32_t dwID;
  TVariantBool bRTR, bIDE, bR1, bR0;
  // Says how many bytes of byarData count, but is no bound by itself: the flag label dlc-above-8
  // exists for codes past the array's end, so a loop over the data needs its own stop at 8.
  uint16_t wDLC;
  TByteArray8 byarData;
  uint16_t wCRC;
  TVariantBool bCRCDelimiter, bAcknowledged;
  uint32_t dwFlags;
};
#pragma pack(pop)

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

// Flags that can be returned in TCANMessage.dwFlags.
enum TCanFlags : uint32_t {
  // Each flag is a single bit, so findings add up: 0x280 is a CRC error in a frame that was also
  // not acknowledged. A nonzero dwFlags does not prove an error, since an FD frame alone gives
  // 0x400.
  CAN_ERR_START = 0x1,
  CAN_ERR_ID = 0x2,
  CAN_ERR_RTR = 0x4,
  CAN_ERR_SRR = 0x8,
  CAN_ERR_R1 = 0x10,
  CAN_ERR_R0 = 0x20,
  CAN_ERR_DLC = 0x40,
  CAN_ERR_CRC = 0x80,
  CAN_ERR_CRCDELIM = 0x100,
  CAN_ERR_ACK = 0x200,
  // No error: a CAN FD frame (FDF recessive), whose control field on is not decoded.
  CAN_FLAG_FDFRAME = 0x400,
  CAN_ERR_SIZE = 0x4000,
  CAN_ERR_INVALID = 0x8000,
};

inline constexpr const char* kCANFlagPrefixes[] = {"CAN_ERR_", "CAN_FLAG_"};
inline constexpr TBusFlagName kCANFlagNames[] = {
    KX_BUS_FLAG(CAN_ERR_START, "ErrorStart", "start-recessive"),
    KX_BUS_FLAG(CAN_ERR_ID, "ErrorID", "id-error"),
    KX_BUS_FLAG(CAN_ERR_RTR, "ErrorRTR", "rtr-error"),
    KX_BUS_FLAG(CAN_ERR_SRR, "ErrorSRR", "srr-dominant"),
    KX_BUS_FLAG(CAN_ERR_R1, "ErrorR1", "r1-recessive"),
    KX_BUS_FLAG(CAN_ERR_R0, "ErrorR0", "r0-recessive"),
    KX_BUS_FLAG(CAN_ERR_DLC, "ErrorDLC", "dlc-above-8"),
    KX_BUS_FLAG(CAN_ERR_CRC, "ErrorCRC", "crc-error"),
    KX_BUS_FLAG(CAN_ERR_CRCDELIM, "ErrorCRCDelim", "crc-delimiter-dominant"),
    KX_BUS_FLAG(CAN_ERR_ACK, "ErrorAck", "not-acknowledged"),
    KX_BUS_FLAG(CAN_FLAG_FDFRAME, "FDFrame", "fd-frame-not-decoded"),
    KX_BUS_FLAG(CAN_ERR_SIZE, "ErrorSize", "wrong-length"),
    KX_BUS_FLAG(CAN_ERR_INVALID, "ErrorInvalid", "cut-off"),
};
inline constexpr TBusFlagSet kCANFlags{kCANFlagNames, kCANFlagPrefixes};

inline constexpr const TKxRecordField kCANFields[] = {
    KX_FIELD(TCANMessage, dwID, UInt32, "11 or 29 bit ID, depending on bIDE. Highest bits are always used."),
    KX_FIELD(TCANMessage, bRTR, VariantBool, "Remote Transmission Request bit"),
    KX_FIELD(TCANMessage, bIDE, VariantBool, "Extended ID is used"),
    KX_FIELD(TCANMessage, bR1, VariantBool, "Reserved bit. Should be 0. (Only valid when bIDE is set)"),
    KX_FIELD(TCANMessage, bR0, VariantBool, "Reserved bit. Should be 0."),
    KX_FIELD(TCANMessage, wDLC, UInt16, "Data Length Code: 0..8 bytes"),
    KX_COUNTED_FIELD(TCANMessage, byarData, ByteArray8, "", wDLC),
    KX_FIELD(TCANMessage, wCRC, UInt16, "15 bits CRC"),
    KX_FIELD(TCANMessage, bCRCDelimiter, VariantBool, ""),
    KX_FIELD(TCANMessage, bAcknowledged, VariantBool, ""),
    KX_FIELD(TCANMessage, dwFlags, UInt32, "Flags"),
};

// Guid binds to an array of exactly 39 characters, 38 for braces, digits and hyphens and one for
// the closing zero, so an identifier of another length does not compile.
inline constexpr TBusRecordDescription kCANRecord{.Name = "TCANMessage",
                                                  .Guid = "{D937A331-55A2-4157-B381-3E7C2CCDD8FD}",
                                                  .ArrayClass = "TKXArrayCanMessage",
                                                  .Size = int32_t(sizeof(TCANMessage)),
                                                  .Fields = kCANFields,
                                                  .Flags = &kCANFlags};
