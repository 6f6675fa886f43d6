#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The common frame of the bus assemblers that read UART words (LIN, DMX512): the words of one
// part with their sections widened to 64 bits, and the result of frame records over a section
// base on the words' time axis.

#include "arrays/records.h"
#include "data/kx_data.h"

#include <vector>

struct TUARTWordPart {
  std::vector<TUARTMessage> Words;
  std::vector<TSection64> Sections;
  TKXDataPtr TimeBase;  // the base of the words' sections
  uint32_t Flags = 0;
};

// False, and nothing read, for input that is not UART words over 32- or 64-bit sections.
bool ReadUARTWordPart(const TKXDataPtr& AInput, TUARTWordPart& APart);

// AFrames over one section each from ALow on; the section set takes AFlags and ATimeBase.
TKXDataPtr BuildFramePart(const ComPtr<IArrayNew>& AFrames, const std::vector<TSection64>& ASections,
                          const TKXDataPtr& ATimeBase, uint32_t AFlags);

// The empty result of a frame assembler: no AFrames over empty 32-bit sections, final part.
TKXDataPtr EmptyFramePart(const ComPtr<IArrayNew>& AFrames);

// UART flags the assemblers tell apart.
inline constexpr uint16_t kUARTWordBreak = 0x8000, kUARTWordIdle = 0x0800, kUARTWordMarkAfterBreak = 0x4000;
inline constexpr uint16_t kUARTWordLineErrors = 0x0006;  // stop-bit error, too short
// No error: the record ended after the word's data bits, before its stop bits.
inline constexpr uint16_t kUARTWordStopNotSeen = 0x0010;
inline constexpr bool UARTWordEndsFrame(uint16_t flags) { return flags & (kUARTWordBreak | kUARTWordIdle); }
