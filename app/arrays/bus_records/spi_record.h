/*
 * Describes an SPI word as a value with its width, since the value alone cannot tell a 4-bit 0x5
 * from an 8-bit 0x05.
 */
#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// An SPI word and its width in bits; it has no flags.

#include "arrays/bus_record_description.h"

#pragma pack(push, 4)
struct TSPIMessage {
  uint32_t dwValue;
  uint8_t byValueSize;
};
#pragma pack(pop)

// Three padding bytes after byValueSize make up the 8.
static_assert(sizeof(TSPIMessage) == 8);
KX_LAYOUT(TSPIMessage, dwValue, 0);
KX_LAYOUT(TSPIMessage, byValueSize, 4);

inline constexpr const TKxRecordField kSPIFields[] = {
    KX_FIELD(TSPIMessage, dwValue, UInt32, ""),
    KX_FIELD(TSPIMessage, byValueSize, UInt8, ""),
};

// Flags is null here, so code that goes through the descriptions has to test the pointer before it
// reads flag names.
inline constexpr TBusRecordDescription kSPIRecord{.Name = "TSPIMessage",
                                                  .Guid = "{1840A5CE-C863-45B4-8EFB-6B18D1AF8152}",
                                                  .ArrayClass = "TKXArraySPIMessage",
                                                  .Size = int32_t(sizeof(TSPIMessage)),
                                                  .Fields = kSPIFields,
                                                  .Flags = nullptr};
