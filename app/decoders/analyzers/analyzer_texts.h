/*
 * Names the text ids of the I2C and serial protocol lines as compile-time constants that including
 * sources share.
 */
#pragma once
// Text IDs of the protocol lines both analyzers write.

#include <cstdint>

inline constexpr uint32_t kTextAnalyzerHexPrefix = 0x10016C;  // offset lines and address keys
inline constexpr uint32_t kTextI2CStart = 0x1000E6;
inline constexpr uint32_t kTextI2CStop = 0x1000E7;
inline constexpr uint32_t kTextI2CRead = 0x100163;
inline constexpr uint32_t kTextI2CWrite = 0x100164;
inline constexpr uint32_t kTextI2CGeneralCall = 0x100169;
inline constexpr uint32_t kTextI2CRepeatedStart = 0x10016A;
inline constexpr uint32_t kTextI2CNotAcknowledged = 0x10016B;
// The ids do not rise in list order: this one lies below kTextI2CRead, so compare single ids and
// not ranges.
inline constexpr uint32_t kTextI2CAddress = 0x10012B;
inline constexpr uint32_t kTextSerialParityError = 0x1001FA;
inline constexpr uint32_t kTextSerialStartBitError = 0x1001FB;
inline constexpr uint32_t kTextSerialStopBitError = 0x1001FC;
inline constexpr uint32_t kTextSerialBitRateTooHigh = 0x1001FD;
inline constexpr uint32_t kTextSerialSynchronised = 0x1001FE;
inline constexpr uint32_t kTextSerialBitRateFound = 0x10023E;  // format, one argument
