#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The choices of the value extractors: how the raw bits of a frame are read, which bits, in
// which element order, and how the value is converted. Their names are part of the stored
// settings; their display texts are registered on first use of the type descriptions.

#include "objectmodel/items/type_info.h"

#include <cstdint>

enum TCustomValueExtractor : uint8_t { cveCustom, cveInteger, cveUnsignedInteger, cveFloat };
enum TCustomValueConverter : uint8_t { cvcCustom, cvcNone, cvcGainOffset };
enum TEndianness : uint8_t { enLSB, enMSB };
enum TBitsToExtract : uint8_t {
  bteAll,
  bte8Bits,
  bte16Bits,
  bte24Bits,
  bte32Bits,
  bte40Bits,
  bte48Bits,
  bte56Bits,
  bte64Bits,
  bteExpression
};

// Sets: bit n for member n.
using TCustomValueExtractors = uint32_t;
using TCustomValueConverters = uint32_t;
using TBitsToExtracts = uint32_t;

constexpr uint32_t SetOf(std::initializer_list<uint8_t> members) {
  uint32_t set = 0;
  for (uint8_t m : members) set |= uint32_t(1) << m;
  return set;
}

// The bytes that bte8Bits..bte64Bits select; 0 for bteAll and bteExpression.
inline int32_t BytesOf(TBitsToExtract ABits) { return ABits >= bte8Bits && ABits <= bte64Bits ? int32_t(ABits) : 0; }

// The texts of the bit choices, naming the byte offset by the text of AOffsetTextID; empty
// until the text table is loaded.
QStringList BitsToExtractTexts(uint32_t AOffsetTextID);

PTypeInfo TypeInfoCustomValueExtractor();
PTypeInfo TypeInfoCustomValueConverter();
PTypeInfo TypeInfoEndianness();
PTypeInfo TypeInfoBitsToExtract();
PTypeInfo TypeInfoCustomValueExtractors();
PTypeInfo TypeInfoCustomValueConverters();
PTypeInfo TypeInfoBitsToExtracts();
