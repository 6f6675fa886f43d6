#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Packing and reading of the UART data word and its flags word. Decoders write words through
// UARTMessageSetData; every consumer reads them through these helpers instead of the bits.

#include "arrays/bus_flags.h"
#include "arrays/records.h"

inline constexpr uint16_t UARTMessageData(TUARTMessage m) { return m.Data & 0x1FF; }
inline constexpr uint16_t UARTMessageDataSize(TUARTMessage m) { return m.Data >> 12; }
// The flags word stays as it is.
inline constexpr void UARTMessageSetData(TUARTMessage& m, uint16_t value, uint16_t size) {
  m.Data = uint16_t(((size << 12) & 0xF000) | (value & 0x1FF));
}

inline constexpr bool UARTMessageIsBreak(TUARTMessage m) { return m.flags & UART_FLAG_ISBREAK; }
inline constexpr bool UARTMessageIsMarkAfterBreak(TUARTMessage m) { return m.flags & UART_FLAG_ISMARKAFTERBREAK; }
inline constexpr bool UARTMessageIsAddress(TUARTMessage m) { return m.flags & UART_FLAG_ISADDRESS; }
inline constexpr bool UARTMessageHasParity(TUARTMessage m) { return m.flags & UART_FLAG_HASPARITY; }
inline constexpr bool UARTMessageStartInDoubt(TUARTMessage m) { return m.flags & UART_FLAG_STARTINDOUBT; }
// Idle and too-short flags are not looked at: an idle element is a data word of 0 bits.
inline constexpr bool UARTMessageIsData(TUARTMessage m) {
  return !UARTMessageIsBreak(m) && !UARTMessageIsMarkAfterBreak(m) && !UARTMessageIsAddress(m);
}
// A word cut by the record's end before its stop bits has none to be valid or not.
inline constexpr bool UARTMessageHasStopBit(TUARTMessage m) {
  return (UARTMessageIsData(m) || UARTMessageIsAddress(m)) && !(m.flags & UART_FLAG_STOPNOTSEEN);
}
inline constexpr bool UARTMessageParityValid(TUARTMessage m) { return !(m.flags & UART_ERR_PARITY); }
inline constexpr bool UARTMessageStopBitValid(TUARTMessage m) { return !(m.flags & UART_ERR_STOPBIT); }
// A word whose bits the sampling could not tell apart is no more valid than one with an error.
inline constexpr bool UARTMessageValid(TUARTMessage m) {
  return !(m.flags & (UART_ERR_PARITY | UART_ERR_STOPBIT | UART_ERR_TOOSHORT | UART_FLAG_BITSINDOUBT));
}
