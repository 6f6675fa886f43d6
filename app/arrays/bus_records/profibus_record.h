/*
 * Keeps a PROFIBUS telegram in 24 bytes, with each protocol byte in a field of its own and DU as a
 * counted reference. The record has the same fields for every kind of telegram, so bySD has to be
 * looked at before the others are given a meaning. Findings are collected as bits in dwFlags, and
 * kProfibusRecord ties the layout, the field table and the flag names together.
 */
#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A PROFIBUS telegram, field by field.

#include "arrays/bus_record_description.h"

#pragma pack(push, 4)
struct TProfibusMessage {
  // In PROFIBUS the start delimiter decides which bytes follow: a telegram that starts with 0x68
  // sends its length twice, as byLE and byLEr, while one that starts with 0x10 has no length
  // bytes. These eight bytes also bring DU to offset 8; a ninth would push it to 12.
  uint8_t bySD, byLE, byLEr, byDA, bySA, byFC, byDSAP, bySSAP;
  IInterface* DU;
  uint8_t byFCS, byED;
  uint32_t dwFlags;
};
#pragma pack(pop)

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

// All five bits are errors, so here, unlike in the CAN or DMX512 flags, any nonzero value means
// that something was wrong: 0x14 is PROFIBUS_ERR_FCS together with PROFIBUS_ERR_LER.
enum TProfibusFlags : uint32_t {
  PROFIBUS_ERR_SD = 0x1,
  PROFIBUS_ERR_SD2 = 0x2,
  PROFIBUS_ERR_FCS = 0x4,
  PROFIBUS_ERR_ED = 0x8,
  PROFIBUS_ERR_LER = 0x10,
};

inline constexpr const char* kProfibusFlagPrefixes[] = {"PROFIBUS_"};
inline constexpr TBusFlagName kProfibusFlagNames[] = {
    KX_BUS_FLAG(PROFIBUS_ERR_SD, "ErrorSD"),   KX_BUS_FLAG(PROFIBUS_ERR_SD2, "ErrorSD2"),
    KX_BUS_FLAG(PROFIBUS_ERR_FCS, "ErrorFCS"), KX_BUS_FLAG(PROFIBUS_ERR_ED, "ErrorED"),
    KX_BUS_FLAG(PROFIBUS_ERR_LER, "ErrorLEr"),
};
inline constexpr TBusFlagSet kProfibusFlags{kProfibusFlagNames, kProfibusFlagPrefixes};

inline constexpr const TKxRecordField kProfibusFields[] = {
    KX_FIELD(TProfibusMessage, bySD, UInt8, ""),   KX_FIELD(TProfibusMessage, byLE, UInt8, ""),
    KX_FIELD(TProfibusMessage, byLEr, UInt8, ""),  KX_FIELD(TProfibusMessage, byDA, UInt8, ""),
    KX_FIELD(TProfibusMessage, bySA, UInt8, ""),   KX_FIELD(TProfibusMessage, byFC, UInt8, ""),
    KX_FIELD(TProfibusMessage, byDSAP, UInt8, ""), KX_FIELD(TProfibusMessage, bySSAP, UInt8, ""),
    KX_FIELD(TProfibusMessage, DU, Interface, ""), KX_FIELD(TProfibusMessage, byFCS, UInt8, ""),
    KX_FIELD(TProfibusMessage, byED, UInt8, ""),   KX_FIELD(TProfibusMessage, dwFlags, UInt32, ""),
};

// The initializers have to keep the order in which TBusRecordDescription declares its members, or
// C++ rejects them.
inline constexpr TBusRecordDescription kProfibusRecord{.Name = "TProfibusMessage",
                                                       .Guid = "{35EEE442-25D7-4C49-A96F-1655274756BF}",
                                                       .ArrayClass = "TKXArrayProfibusMessage",
                                                       .Size = int32_t(sizeof(TProfibusMessage)),
                                                       .Fields = kProfibusFields,
                                                       .Flags = &kProfibusFlags};
