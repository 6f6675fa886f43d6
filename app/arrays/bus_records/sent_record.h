/*
 * Uses one 16-byte record for two kinds of SENT traffic, fast-channel frames and serial messages,
 * and lets the flags say which it is. The kind has to be settled first, because it changes the
 * unit of byDataLength and byarData and decides whether byID means anything. The SENTMessageIs
 * helpers make that choice, and a record with neither serial bit counts as fast channel.
 */
#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A SENT fast-channel frame or serial message.

#include "arrays/bus_record_description.h"

#pragma pack(push, 4)
struct TSENTMessage {
  // A fast-channel frame with six data nibbles has byDataLength 6 and uses byarData[0] to
  // byarData[5], one nibble in each byte. For a serial message the same number would count whole
  // bytes.
  uint8_t byStatus, byChecksum, byID, byDataLength;
  TByteArray8 byarData;
  uint32_t dwFlags;
};
#pragma pack(pop)

static_assert(sizeof(TSENTMessage) == 16);
KX_LAYOUT(TSENTMessage, byStatus, 0);
KX_LAYOUT(TSENTMessage, byChecksum, 1);
KX_LAYOUT(TSENTMessage, byID, 2);
KX_LAYOUT(TSENTMessage, byDataLength, 3);
KX_LAYOUT(TSENTMessage, byarData, 4);
KX_LAYOUT(TSENTMessage, dwFlags, 12);

enum TSENTFlags : uint32_t {
  SENT_ERR_CHECKSUM_INVALID = 0x1,
  SENT_ERR_TOOFEW = 0x2,
  SENT_ERR_TOOMANY = 0x4,
  SENT_ERR_PULSETOOSHORT = 0x8,
  // The serial bits together give the width of the value: 0x10 is 8 bits, 0x20 is 12 and 0x60 is
  // 16. SENT_FLAG_SERIAL_ENHANCED_CONFIG1 belongs to the enhanced format.
  SENT_FLAG_IS_SHORT_SERIAL_MESSAGE = 0x10,
  SENT_FLAG_IS_ENHANCED_SERIAL_MESSAGE = 0x20,
  SENT_FLAG_SERIAL_ENHANCED_CONFIG1 = 0x40,
};

// Ordered from longest to shortest, as SENT_FLAG_SERIAL_ENHANCED_CONFIG1 begins with all three.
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

inline constexpr const TKxRecordField kSENTFields[] = {
    KX_FIELD(TSENTMessage, byStatus, UInt8, "Status and slow communication"),
    KX_FIELD(TSENTMessage, byChecksum, UInt8, ""),
    KX_FIELD(TSENTMessage, byID, UInt8, "Message ID only used in short or enhanced serial message"),
    KX_FIELD(TSENTMessage, byDataLength, UInt8, "Data Length, in nibbles for non-serial, in bytes for serial message"),
    KX_COUNTED_FIELD(TSENTMessage, byarData, ByteArray8, "Data in nibbles for non-serial, in bytes for serial message",
                     byDataLength),
    KX_FIELD(TSENTMessage, dwFlags, UInt32, ""),
};

inline constexpr TBusRecordDescription kSENTRecord{.Name = "TSENTMessage",
                                                   .Guid = "{3E92EBF6-7CD5-4527-B66D-58D35CE2BA88}",
                                                   .ArrayClass = "TKXArraySENTMessage",
                                                   .Size = int32_t(sizeof(TSENTMessage)),
                                                   .Fields = kSENTFields,
                                                   .Flags = &kSENTFlags};
