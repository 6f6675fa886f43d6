#pragma once
// The flag bits that decoders set in the flags field of each bus-message record, and each bit's
// name as every reader shows it: a record's flag set, in bit order (TBusFlagName).

#include <cstdint>
#include <cstring>
#include <span>

// One flag as each reader shows it. The data grid's flag columns show the enumerator's name
// without the record's prefix (the words the grid has always shown), scripts read it as the
// property Name of the record's flag object, and the decode tool prints Word, or without one the
// name in lower case with dashes between its words ("TooFew" prints "too-few").
struct TBusFlagName {
  uint32_t Bit;
  const char* Enumerator;
  const char* Name;
  const char* Word = nullptr;
};
#define KX_BUS_FLAG(flag, name, ...) \
  TBusFlagName { flag, #flag, name __VA_OPT__(, ) __VA_ARGS__ }

// The flags of one record's flag word, in bit order; an enumerator loses the first of the prefixes
// it starts with in the data grid.
struct TBusFlagSet {
  std::span<const TBusFlagName> Flags;
  std::span<const char* const> GridPrefixes;
};

inline const char* BusFlagGridWord(const TBusFlagSet& set, const TBusFlagName& flag) {
  for (const char* prefix : set.GridPrefixes)
    if (std::strncmp(flag.Enumerator, prefix, std::strlen(prefix)) == 0) return flag.Enumerator + std::strlen(prefix);
  return flag.Enumerator;
}

// Flags that can be returned in TCANMessage.dwFlags.
enum TCanFlags : uint32_t {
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
enum TI2CFlags : uint32_t {
  I2C_FLAG_READ = 0x1,
  I2C_FLAG_TENBITADDRESS = 0x2,
  I2C_FLAG_STOP = 0x4,
  I2C_FLAG_RESERVEDADDRESS = 0x8,
  I2C_FLAG_GENERALCALLADDRESS = 0x10,
  I2C_FLAG_STARTBYTE = 0x20,
  I2C_FLAG_CBUSADDRESS = 0x40,
  I2C_FLAG_DEVICEID = 0x80,
  I2C_FLAG_HSMODEMASTERCODE = 0x100,
  I2C_FLAG_RESERVEDFORFUTUREPURPOSES = 0x200,
};

inline constexpr const char* kI2CFlagPrefixes[] = {"I2C_FLAG_"};
inline constexpr TBusFlagName kI2CFlagNames[] = {
    KX_BUS_FLAG(I2C_FLAG_READ, "Read_", "read"),
    KX_BUS_FLAG(I2C_FLAG_TENBITADDRESS, "TenBitAddress", "10-bit"),
    KX_BUS_FLAG(I2C_FLAG_STOP, "Stop"),
    KX_BUS_FLAG(I2C_FLAG_RESERVEDADDRESS, "ReservedAddress"),
    KX_BUS_FLAG(I2C_FLAG_GENERALCALLADDRESS, "GeneralCallAddress", "general-call"),
    KX_BUS_FLAG(I2C_FLAG_STARTBYTE, "StartByte"),
    KX_BUS_FLAG(I2C_FLAG_CBUSADDRESS, "CBusAddress", "cbus-address"),
    KX_BUS_FLAG(I2C_FLAG_DEVICEID, "DeviceID"),
    KX_BUS_FLAG(I2C_FLAG_HSMODEMASTERCODE, "HSModeMasterCode"),
    KX_BUS_FLAG(I2C_FLAG_RESERVEDFORFUTUREPURPOSES, "ReservedForFuturePurposes"),
};
inline constexpr TBusFlagSet kI2CFlags{kI2CFlagNames, kI2CFlagPrefixes};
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
enum TUARTFlags : uint32_t {
  UART_ERR_PARITY = 0x1,
  UART_ERR_STOPBIT = 0x2,
  UART_ERR_TOOSHORT = 0x4,
  // No error: the word's start edge may be a data bit's. The record began inside a word, and the
  // line has not been at mark long enough since to show where words start.
  UART_FLAG_STARTINDOUBT = 0x8,
  // No error: the record ended after the word's data, parity and address bits, before its stop bits.
  UART_FLAG_STOPNOTSEEN = 0x10,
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
    KX_BUS_FLAG(UART_FLAG_ISIDLE, "IsIdle", "idle"),
    KX_BUS_FLAG(UART_FLAG_HASPARITY, "HasParity"),
    KX_BUS_FLAG(UART_FLAG_ISADDRESS, "IsAddress", "address"),
    KX_BUS_FLAG(UART_FLAG_ISMARKAFTERBREAK, "IsMarkAfterBreak", "mark-after-break"),
    KX_BUS_FLAG(UART_FLAG_ISBREAK, "IsBreak", "break"),
};
inline constexpr TBusFlagSet kUARTFlags{kUARTFlagNames, kUARTFlagPrefixes};
enum TLINFlags : uint32_t {
  LIN_ERR_UART_STOPBIT = 0x2,
  LIN_ERR_UART_TOOSHORT = 0x4,
  LIN_ERR_TOOFEW = 0x8,
  LIN_ERR_TOOMANY = 0x10,
  LIN_ERR_SYNC_INVALID = 0x20,
  LIN_ERR_PID_PARITY_INVALID = 0x40,
  LIN_FLAG_CHECKSUM_V1_INVALID = 0x80,
  LIN_FLAG_CHECKSUM_V2_INVALID = 0x100,
};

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
enum TDMX512Flags : uint32_t {
  DMX512_ERR_UART_STOPBIT = 0x2,
  DMX512_ERR_UART_TOOSHORT = 0x4,
  DMX512_ERR_TOOMANY = 0x8,
  DMX512_ERR_NOSTARTCODE = 0x10,
};

inline constexpr const char* kDMX512FlagPrefixes[] = {"DMX512_"};
inline constexpr TBusFlagName kDMX512FlagNames[] = {
    KX_BUS_FLAG(DMX512_ERR_UART_STOPBIT, "UARTStopBitError", "stop-bit-error"),
    KX_BUS_FLAG(DMX512_ERR_UART_TOOSHORT, "UARTTooShortError", "too-short"),
    KX_BUS_FLAG(DMX512_ERR_TOOMANY, "TooMany"),
    KX_BUS_FLAG(DMX512_ERR_NOSTARTCODE, "NoStartCode"),
};
inline constexpr TBusFlagSet kDMX512Flags{kDMX512FlagNames, kDMX512FlagPrefixes};
enum TSENTFlags : uint32_t {
  SENT_ERR_CHECKSUM_INVALID = 0x1,
  SENT_ERR_TOOFEW = 0x2,
  SENT_ERR_TOOMANY = 0x4,
  SENT_ERR_PULSETOOSHORT = 0x8,
  SENT_FLAG_IS_SHORT_SERIAL_MESSAGE = 0x10,
  SENT_FLAG_IS_ENHANCED_SERIAL_MESSAGE = 0x20,
  SENT_FLAG_SERIAL_ENHANCED_CONFIG1 = 0x40,
};

inline constexpr const char* kSENTFlagPrefixes[] = {"SENT_FLAG_SERIAL_", "SENT_FLAG_", "SENT_"};
inline constexpr TBusFlagName kSENTFlagNames[] = {
    KX_BUS_FLAG(SENT_ERR_CHECKSUM_INVALID, "ChecksumInvalid", "crc-error"),
    KX_BUS_FLAG(SENT_ERR_TOOFEW, "TooFew", "too-few-nibbles"),
    KX_BUS_FLAG(SENT_ERR_TOOMANY, "TooMany", "too-many-nibbles"),
    KX_BUS_FLAG(SENT_ERR_PULSETOOSHORT, "PulseTooShort"),
    KX_BUS_FLAG(SENT_FLAG_IS_SHORT_SERIAL_MESSAGE, "IsShortSerialmessage", "short"),
    KX_BUS_FLAG(SENT_FLAG_IS_ENHANCED_SERIAL_MESSAGE, "IsEnhancedSerialMessage", "enhanced"),
    KX_BUS_FLAG(SENT_FLAG_SERIAL_ENHANCED_CONFIG1, "EnhancedConfigData16Bit", "config1"),
};
inline constexpr TBusFlagSet kSENTFlags{kSENTFlagNames, kSENTFlagPrefixes};
enum TFlexRayFlags : uint32_t {
  FLEXRAY_FLAG_RESERVED = 0x1,
  FLEXRAY_FLAG_PP = 0x2,
  FLEXRAY_FLAG_NF = 0x4,
  FLEXRAY_FLAG_SYF = 0x8,
  FLEXRAY_FLAG_SUF = 0x10,
  FLEXRAY_ERR_HEADERCRC = 0x20,
  FLEXRAY_ERR_DATACRC = 0x40,
  FLEXRAY_ERR_FES = 0x80,
};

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
