#pragma once
// Text IDs of the protocol lines both analyzers write.

#include <cstdint>

inline constexpr uint32_t kTextAnalyzerHexPrefix = 0x10016C;  // offset lines and address keys
inline constexpr uint32_t kTextSerialParityError = 0x1001FA;
inline constexpr uint32_t kTextSerialStartBitError = 0x1001FB;
inline constexpr uint32_t kTextSerialStopBitError = 0x1001FC;
inline constexpr uint32_t kTextSerialBitRateTooHigh = 0x1001FD;
inline constexpr uint32_t kTextSerialSynchronised = 0x1001FE;
inline constexpr uint32_t kTextSerialBitRateFound = 0x10023E;  // format, one argument
