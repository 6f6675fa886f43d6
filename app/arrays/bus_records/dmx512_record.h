/*
 * Describes a DMX512 packet as a 16-byte record that keeps its slots outside itself, behind a
 * counted reference. The flags say how far the packet can be relied on: DMX512MessageValid tests
 * the four error bits, so a packet with only 0x20 set still passes.
 */
#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A DMX512 packet: its start code and slots.

#include "arrays/bus_record_description.h"

#pragma pack(push, 4)
// The checks below need 8-byte pointers, as dwFlags must fall on 8. Three padding bytes follow
// byStartCode.
struct TDMX512Message {
  IInterface* Slots;
  uint32_t dwFlags;
  // Zero is an ordinary start code in DMX512, so a missing one shows in DMX512_ERR_NOSTARTCODE and
  // not in this value.
  uint8_t byStartCode;
};
#pragma pack(pop)

static_assert(sizeof(TDMX512Message) == 16);
KX_LAYOUT(TDMX512Message, Slots, 0);
KX_LAYOUT(TDMX512Message, dwFlags, 8);
KX_LAYOUT(TDMX512Message, byStartCode, 12);

enum TDMX512Flags : uint32_t {
  // 0x2 and 0x4 equal the UART stop-bit and too-short flags, but 0x10 means UART_FLAG_STOPNOTSEEN
  // there and a missing start code here, so UART flags cannot be copied across unmasked.
  DMX512_ERR_UART_STOPBIT = 0x2,
  DMX512_ERR_UART_TOOSHORT = 0x4,
  DMX512_ERR_TOOMANY = 0x8,
  DMX512_ERR_NOSTARTCODE = 0x10,
  // No error: the record ended after the last slot's data bits, before its stop bits.
  DMX512_FLAG_STOPNOTSEEN = 0x20,
};

inline constexpr const char* kDMX512FlagPrefixes[] = {"DMX512_"};
inline constexpr TBusFlagName kDMX512FlagNames[] = {
    KX_BUS_FLAG(DMX512_ERR_UART_STOPBIT, "UARTStopBitError", "stop-bit-error"),
    KX_BUS_FLAG(DMX512_ERR_UART_TOOSHORT, "UARTTooShortError", "too-short"),
    KX_BUS_FLAG(DMX512_ERR_TOOMANY, "TooMany"),
    KX_BUS_FLAG(DMX512_ERR_NOSTARTCODE, "NoStartCode"),
    KX_BUS_FLAG(DMX512_FLAG_STOPNOTSEEN, "StopNotSeen", "stop-bits-not-seen"),
};
inline constexpr TBusFlagSet kDMX512Flags{kDMX512FlagNames, kDMX512FlagPrefixes};

inline constexpr const TKxRecordField kDMX512Fields[] = {
    KX_FIELD(TDMX512Message, Slots, Interface, ""),
    KX_FIELD(TDMX512Message, dwFlags, UInt32, ""),
    KX_FIELD(TDMX512Message, byStartCode, UInt8, ""),
};

inline constexpr TBusRecordDescription kDMX512Record{.Name = "TDMX512Message",
                                                     .Guid = "{D615B5B2-ED0E-4603-A2C9-3CEBDE903750}",
                                                     .ArrayClass = "TKXArrayDMX512Message",
                                                     .Size = int32_t(sizeof(TDMX512Message)),
                                                     .Fields = kDMX512Fields,
                                                     .Flags = &kDMX512Flags};
