/*
 * Lays out a FlexRay frame in 20 bytes and describes it for code that works from field tables. The
 * payload lies behind Data, and the record has no length field for it. Header indicators and error
 * findings share the one flags word, which the validity helpers take apart by mask.
 */
#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A FlexRay frame: header fields, payload and the two CRCs.

#include "arrays/bus_record_description.h"

#pragma pack(push, 4)
// Pack 4 matters here: with 8-byte alignment the size would round up to 24. At 20 bytes, the
// second element of an array has its Data pointer at offset 20, which is no multiple of 8.
struct TFlexRayMessage {
  IInterface* Data;
  uint32_t dwDataCRC;
  // wFlags has 16 bits although the flags enum is 32 bits wide, so a new flag above 0x8000 would
  // be lost when stored.
  uint16_t wFlags, wFrameID, wHeaderCRC;
  uint8_t byCycleCount;
};
#pragma pack(pop)

static_assert(sizeof(TFlexRayMessage) == 20);
KX_LAYOUT(TFlexRayMessage, Data, 0);
KX_LAYOUT(TFlexRayMessage, dwDataCRC, 8);
KX_LAYOUT(TFlexRayMessage, wFlags, 12);
KX_LAYOUT(TFlexRayMessage, wFrameID, 14);
KX_LAYOUT(TFlexRayMessage, wHeaderCRC, 16);
KX_LAYOUT(TFlexRayMessage, byCycleCount, 18);

enum TFlexRayFlags : uint32_t {
  // The low five bits (0x1F) are indicators, the next three (0xE0) errors. FlexRayMessageValid
  // masks the errors only: 0x18, a sync and startup frame, passes, while 0x28 fails.
  FLEXRAY_FLAG_RESERVED = 0x1,
  FLEXRAY_FLAG_PP = 0x2,
  FLEXRAY_FLAG_NF = 0x4,
  FLEXRAY_FLAG_SYF = 0x8,
  FLEXRAY_FLAG_SUF = 0x10,
  FLEXRAY_ERR_HEADERCRC = 0x20,
  FLEXRAY_ERR_DATACRC = 0x40,
  FLEXRAY_ERR_FES = 0x80,
};

// Names with FLEXRAY_FLAG_ match both prefixes, so the longer one has to stand first for a search
// that takes the first match.
inline constexpr const char* kFlexRayFlagPrefixes[] = {"FLEXRAY_FLAG_", "FLEXRAY_"};
inline constexpr TBusFlagName kFlexRayFlagNames[] = {
    KX_BUS_FLAG(FLEXRAY_FLAG_RESERVED, "Reserved"),
    KX_BUS_FLAG(FLEXRAY_FLAG_PP, "PayloadPreamble"),
    KX_BUS_FLAG(FLEXRAY_FLAG_NF, "NullFrame", "null-frame-indicator"),
    KX_BUS_FLAG(FLEXRAY_FLAG_SYF, "SyncFrame"),
    KX_BUS_FLAG(FLEXRAY_FLAG_SUF, "StartupFrame"),
    KX_BUS_FLAG(FLEXRAY_ERR_HEADERCRC, "HeaderCRCInvalid", "header-crc-error"),
    KX_BUS_FLAG(FLEXRAY_ERR_DATACRC, "DataCRCInvalid", "frame-crc-error"),
    KX_BUS_FLAG(FLEXRAY_ERR_FES, "FrameEndError"),
};
inline constexpr TBusFlagSet kFlexRayFlags{kFlexRayFlagNames, kFlexRayFlagPrefixes};

inline constexpr const TKxRecordField kFlexRayFields[] = {
    KX_FIELD(TFlexRayMessage, Data, Interface, ""),    KX_FIELD(TFlexRayMessage, dwDataCRC, UInt32, ""),
    KX_FIELD(TFlexRayMessage, wFlags, UInt16, ""),     KX_FIELD(TFlexRayMessage, wFrameID, UInt16, ""),
    KX_FIELD(TFlexRayMessage, wHeaderCRC, UInt16, ""), KX_FIELD(TFlexRayMessage, byCycleCount, UInt8, ""),
};

inline constexpr TBusRecordDescription kFlexRayRecord{.Name = "TFlexRayMessage",
                                                      .Guid = "{D4744888-5EB8-4708-B650-176024BB42EB}",
                                                      .ArrayClass = "TKXArrayFlexRayMessage",
                                                      .Size = int32_t(sizeof(TFlexRayMessage)),
                                                      .Fields = kFlexRayFields,
                                                      .Flags = &kFlexRayFlags};
