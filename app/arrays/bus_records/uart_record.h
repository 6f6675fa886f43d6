#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A UART word, or a break, mark after break or idle stretch, with its flags.

#include "arrays/bus_record_description.h"

#pragma pack(push, 4)
struct TUARTMessage {
  uint16_t Data;  // lowest 9 bits data, highest 4 bits data size 5..9
  uint16_t flags;
};
#pragma pack(pop)

static_assert(sizeof(TUARTMessage) == 4 && alignof(TUARTMessage) == 2);
KX_LAYOUT(TUARTMessage, Data, 0);
KX_LAYOUT(TUARTMessage, flags, 2);

enum TUARTFlags : uint32_t {
  UART_ERR_PARITY = 0x1,
  UART_ERR_STOPBIT = 0x2,
  UART_ERR_TOOSHORT = 0x4,
  // No error: the word's start edge may be a data bit's. The record began inside a word, and the
  // line has not been at mark long enough since to show where words start.
  UART_FLAG_STARTINDOUBT = 0x8,
  // No error: the record ended after the word's data, parity and address bits, before its stop bits.
  UART_FLAG_STOPNOTSEEN = 0x10,
  // A change of level inside the word lies so far off its bit boundary that the sampling cannot
  // tell which bit it ends: a sample's glitch at a few samples a bit, edges moved by noise, a rate
  // a little off. The word's bits may be read wrong.
  UART_FLAG_BITSINDOUBT = 0x20,
  UART_FLAG_ISBREAK = 0x8000,
  UART_FLAG_ISMARKAFTERBREAK = 0x4000,
  UART_FLAG_ISADDRESS = 0x2000,
  UART_FLAG_HASPARITY = 0x1000,
  UART_FLAG_ISIDLE = 0x800,
};

inline constexpr const char* kUARTFlagPrefixes[] = {"UART_"};
inline constexpr TBusFlagName kUARTFlagNames[] = {
    KX_BUS_FLAG(UART_ERR_PARITY, "ParityError"),
    KX_BUS_FLAG(UART_ERR_STOPBIT, "StopBitError"),
    KX_BUS_FLAG(UART_ERR_TOOSHORT, "TooShort"),
    KX_BUS_FLAG(UART_FLAG_STARTINDOUBT, "StartInDoubt"),
    KX_BUS_FLAG(UART_FLAG_STOPNOTSEEN, "StopNotSeen", "stop-bits-not-seen"),
    KX_BUS_FLAG(UART_FLAG_BITSINDOUBT, "BitsInDoubt"),
    KX_BUS_FLAG(UART_FLAG_ISIDLE, "IsIdle", "idle"),
    KX_BUS_FLAG(UART_FLAG_HASPARITY, "HasParity"),
    KX_BUS_FLAG(UART_FLAG_ISADDRESS, "IsAddress", "address"),
    KX_BUS_FLAG(UART_FLAG_ISMARKAFTERBREAK, "IsMarkAfterBreak", "mark-after-break"),
    KX_BUS_FLAG(UART_FLAG_ISBREAK, "IsBreak", "break"),
};
inline constexpr TBusFlagSet kUARTFlags{kUARTFlagNames, kUARTFlagPrefixes};

inline constexpr const TKxRecordField kUARTFields[] = {
    KX_FIELD(TUARTMessage, Data, UInt16, "Lowest 9 bit = data, highest 4 bit = data size: 5..9"),
    KX_FIELD(TUARTMessage, flags, UInt16, ""),
};

inline constexpr TBusRecordDescription kUARTRecord{.Name = "TUARTMessage",
                                                   .Guid = "{B53610D7-0864-49BB-AD06-6A291F9D997E}",
                                                   .ArrayClass = "TKXArrayUARTMessage",
                                                   .Size = int32_t(sizeof(TUARTMessage)),
                                                   .Fields = kUARTFields,
                                                   .Flags = &kUARTFlags};
