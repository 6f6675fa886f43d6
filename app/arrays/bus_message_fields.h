#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// What the flag bits and packed sub-fields of the decoded bus frames mean: validity, the
// J1939 and CANopen views of CAN identifiers, acknowledges of I2C transfers and the values of
// SENT serial messages. Pure reads of one record; none allocates or fails. "Available"
// helpers give False and a zero value when the field does not exist for the record.

#include "arrays/bus_flags.h"
#include "arrays/records.h"
#include "core/objects/shared_records.h"

#include <QString>

inline constexpr bool I2CMessageIsRead(const TI2CMessage& m) { return m.dwFlags & I2C_FLAG_READ; }
inline constexpr bool I2CMessageIsTenBitAddress(const TI2CMessage& m) { return m.dwFlags & I2C_FLAG_TENBITADDRESS; }
// Interface of this area; no caller in the program yet.
inline constexpr bool I2CMessageHasStop(const TI2CMessage& m) { return m.dwFlags & I2C_FLAG_STOP; }
// Interface of this area; no caller in the program yet.
inline constexpr bool I2CMessageIsReservedAddress(const TI2CMessage& m) { return m.dwFlags & I2C_FLAG_RESERVEDADDRESS; }
// Interface of this area; no caller in the program yet.
inline constexpr bool I2CMessageIsGeneralCallAddress(const TI2CMessage& m) {
  return m.dwFlags & I2C_FLAG_GENERALCALLADDRESS;
}
// Interface of this area; no caller in the program yet.
inline constexpr bool I2CMessageIsStartByte(const TI2CMessage& m) { return m.dwFlags & I2C_FLAG_STARTBYTE; }
// Interface of this area; no caller in the program yet.
inline constexpr bool I2CMessageIsCBusAddress(const TI2CMessage& m) { return m.dwFlags & I2C_FLAG_CBUSADDRESS; }
// Interface of this area; no caller in the program yet.
inline constexpr bool I2CMessageIsDeviceID(const TI2CMessage& m) { return m.dwFlags & I2C_FLAG_DEVICEID; }
// Interface of this area; no caller in the program yet.
inline constexpr bool I2CMessageIsHSModeMasterCode(const TI2CMessage& m) {
  return m.dwFlags & I2C_FLAG_HSMODEMASTERCODE;
}
// Interface of this area; no caller in the program yet.
inline constexpr bool I2CMessageIsReservedForFuturePurposes(const TI2CMessage& m) {
  return m.dwFlags & I2C_FLAG_RESERVEDFORFUTUREPURPOSES;
}
// The acknowledge of the (last) address byte; undefined without an Ack array that reaches it.
TTriState I2CMessageAddressAck(const TI2CMessage& m);
// The last acknowledge: that of the last address byte for a transfer without data.
TTriState I2CMessageDataAck(const TI2CMessage& m);

// SPI words never restart a match where a UART break would.
inline constexpr bool SPIMessageIsBreak(const TSPIMessage&) { return false; }

// J1939 view: extended identifiers only.
bool CANMessageJ1939Priority(const TCANMessage& m, uint16_t& value);
bool CANMessageJ1939PGN(const TCANMessage& m, uint32_t& value);
bool CANMessageJ1939SourceAddress(const TCANMessage& m, uint32_t& value);
bool CANMessageJ1939PDUFormat(const TCANMessage& m, uint32_t& value);
bool CANMessageJ1939PDUSpecific(const TCANMessage& m, uint32_t& value);
TTriState CANMessageJ1939Reserved(const TCANMessage& m);
TTriState CANMessageJ1939DataPage(const TCANMessage& m);
// CANopen view: standard identifiers only.
bool CANMessageCANopenNodeID(const TCANMessage& m, uint16_t& value);
bool CANMessageCANopenFunctionCode(const TCANMessage& m, uint16_t& value);
bool CANMessageCANopenObjectName(const TCANMessage& m, QString& name);

inline constexpr uint8_t LINMessageFrameID(const TLINMessage& m) { return m.byPID & 0x3F; }
// A frame passes when either checksum model matches, whichever one the node uses.
inline constexpr bool LINMessageValid(const TLINMessage& m) {
  constexpr uint32_t faults = LIN_ERR_UART_STOPBIT | LIN_ERR_UART_TOOSHORT | LIN_ERR_TOOFEW | LIN_ERR_TOOMANY |
                              LIN_ERR_SYNC_INVALID | LIN_ERR_PID_PARITY_INVALID;
  constexpr uint32_t bothChecksums = LIN_FLAG_CHECKSUM_V1_INVALID | LIN_FLAG_CHECKSUM_V2_INVALID;
  return !(m.dwFlags & faults) && (m.dwFlags & bothChecksums) != bothChecksums;
}
inline constexpr bool LINMessagePIDParityValid(const TLINMessage& m) {
  return !(m.dwFlags & LIN_ERR_PID_PARITY_INVALID);
}
inline constexpr bool LINMessageChecksumV1Valid(const TLINMessage& m) {
  return !(m.dwFlags & LIN_FLAG_CHECKSUM_V1_INVALID);
}
inline constexpr bool LINMessageChecksumV2Valid(const TLINMessage& m) {
  return !(m.dwFlags & LIN_FLAG_CHECKSUM_V2_INVALID);
}

inline constexpr bool DMX512MessageValid(const TDMX512Message& m) {
  return !(m.dwFlags &
           (DMX512_ERR_UART_STOPBIT | DMX512_ERR_UART_TOOSHORT | DMX512_ERR_TOOMANY | DMX512_ERR_NOSTARTCODE));
}

inline constexpr bool SENTMessageValid(const TSENTMessage& m) {
  return !(m.dwFlags & (SENT_ERR_CHECKSUM_INVALID | SENT_ERR_TOOFEW | SENT_ERR_TOOMANY | SENT_ERR_PULSETOOSHORT));
}
inline constexpr bool SENTMessageChecksumValid(const TSENTMessage& m) {
  return !(m.dwFlags & SENT_ERR_CHECKSUM_INVALID);
}
inline constexpr bool SENTMessageIsShortSerial(const TSENTMessage& m) {
  return m.dwFlags & SENT_FLAG_IS_SHORT_SERIAL_MESSAGE;
}
inline constexpr bool SENTMessageIsEnhancedSerial(const TSENTMessage& m) {
  return m.dwFlags & SENT_FLAG_IS_ENHANCED_SERIAL_MESSAGE;
}
inline constexpr bool SENTMessageIsSerial(const TSENTMessage& m) {
  return SENTMessageIsShortSerial(m) || SENTMessageIsEnhancedSerial(m);
}
inline constexpr bool SENTMessageIsFastChannel(const TSENTMessage& m) { return !SENTMessageIsSerial(m); }
inline constexpr bool SENTMessageIsEnhancedConfigData16Bit(const TSENTMessage& m) {
  return m.dwFlags & SENT_FLAG_SERIAL_ENHANCED_CONFIG1;
}
bool SENTMessageSerialValue(const TSENTMessage& m, uint32_t& value);
// 8 short, 12 or 16 enhanced, 0 for a fast-channel frame.
int32_t SENTMessageSerialDataBits(const TSENTMessage& m);

inline constexpr bool FlexRayMessageValid(const TFlexRayMessage& m) {
  return !(m.wFlags & (FLEXRAY_ERR_HEADERCRC | FLEXRAY_ERR_DATACRC | FLEXRAY_ERR_FES));
}
inline constexpr bool FlexRayMessageHeaderCRCValid(const TFlexRayMessage& m) {
  return !(m.wFlags & FLEXRAY_ERR_HEADERCRC);
}
inline constexpr bool FlexRayMessageDataCRCValid(const TFlexRayMessage& m) { return !(m.wFlags & FLEXRAY_ERR_DATACRC); }
