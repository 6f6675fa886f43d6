/*
 * Holds one I2C transfer in 36 bytes, with two counted references for the data and the
 * acknowledges. The address, its width and the direction are kept apart, in wAddress and two flag
 * bits. Acknowledges have no flag: I2CMessageAddressAck and I2CMessageDataAck are the way to ask
 * for them, and their answer can be undefined.
 */
#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// An I2C transfer: its address, bytes and acknowledge bits, and the clock speeds seen.

#include "arrays/bus_record_description.h"

#pragma pack(push, 4)
// Two padding bytes follow wAddress to bring dwFlags to 4. The size is 36 and not 40 only because
// of pack 4, so in an array every second record has its references off an 8-byte boundary.
struct TI2CMessage {
  // Does not contain the read bit: a read from 7-bit address 0x50 is 0x50 here with I2C_FLAG_READ
  // set, not the bus byte 0xA1. The same number can also be a 10-bit address, which
  // I2C_FLAG_TENBITADDRESS tells.
  uint16_t wAddress;
  uint32_t dwFlags;
  IInterface* Data;
  IInterface* Ack;
  float rClockSpeedMin, rClockSpeedMax, rClockSpeedAverage;
};
#pragma pack(pop)

static_assert(sizeof(TI2CMessage) == 36);
KX_LAYOUT(TI2CMessage, wAddress, 0);
KX_LAYOUT(TI2CMessage, dwFlags, 4);
KX_LAYOUT(TI2CMessage, Data, 8);
KX_LAYOUT(TI2CMessage, Ack, 16);
KX_LAYOUT(TI2CMessage, rClockSpeedMin, 24);
KX_LAYOUT(TI2CMessage, rClockSpeedMax, 28);
KX_LAYOUT(TI2CMessage, rClockSpeedAverage, 32);

// These bits classify a transfer and none reports an error, so a nonzero value is normal: 0x5 is a
// read that ended with a stop.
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

inline constexpr const TKxRecordField kI2CFields[] = {
    KX_FIELD(TI2CMessage, wAddress, UInt16, "7 or 10 bit address. Lowest bits are used."),
    KX_FIELD(TI2CMessage, dwFlags, UInt32, ""),
    KX_FIELD(TI2CMessage, Data, Interface, ""),
    KX_FIELD(TI2CMessage, Ack, Interface, ""),
    KX_FIELD(TI2CMessage, rClockSpeedMin, Float32, ""),
    KX_FIELD(TI2CMessage, rClockSpeedMax, Float32, ""),
    KX_FIELD(TI2CMessage, rClockSpeedAverage, Float32, ""),
};

inline constexpr TBusRecordDescription kI2CRecord{.Name = "TI2CMessage",
                                                  .Guid = "{64F6CC85-2418-4D2E-8272-4FFFF693448D}",
                                                  .ArrayClass = "TKXArrayI2CMessage",
                                                  .Size = int32_t(sizeof(TI2CMessage)),
                                                  .Fields = kI2CFields,
                                                  .Flags = &kI2CFlags};
