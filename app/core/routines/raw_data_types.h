#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Raw sample types: the legacy single-bit codes (1 to 256) and the type flags ($400 to $80000),
// both found in stored files, with their sizes, Variant types and names.

#include <QString>
#include <cstdint>

// Legacy codes; there is no legacy unsigned 64-bit code.
constexpr uint32_t rdtInt8 = 1;
constexpr uint32_t rdtInt16 = 2;
constexpr uint32_t rdtInt32 = 4;
constexpr uint32_t rdtInt64 = 8;
constexpr uint32_t rdtUInt8 = 16;
constexpr uint32_t rdtUInt16 = 32;
constexpr uint32_t rdtUInt32 = 64;
constexpr uint32_t rdtFloat32 = 128;
constexpr uint32_t rdtFloat64 = 256;

// Type flags, the form every conversion routine takes and a data set's GetDataTypeSI answers.
constexpr uint32_t dtInt8 = 0x400;
constexpr uint32_t dtInt16 = 0x800;
constexpr uint32_t dtInt32 = 0x1000;
constexpr uint32_t dtInt64 = 0x2000;
constexpr uint32_t dtUInt8 = 0x4000;
constexpr uint32_t dtUInt16 = 0x8000;
constexpr uint32_t dtUInt32 = 0x10000;
constexpr uint32_t dtUInt64 = 0x20000;
constexpr uint32_t dtFloat32 = 0x40000;
constexpr uint32_t dtFloat64 = 0x80000;

constexpr uint32_t dtIntegerMask = 0x3FC00;
constexpr uint32_t dtUnsignedMask = 0x3C000;
constexpr uint32_t dtFloatMask = 0xC0000;

// Bytes per sample for a legacy code or a type flag; 0 for anything else.
int32_t DataTypeSize(uint32_t Type);
// The Variant type code (flags OR the array bit $2000); 0 when there is none.
uint16_t DataTypeToVarType(uint32_t Type);
uint32_t VarTypeToDataType(uint16_t VarType);
QString DataTypeToStr(uint32_t Type);
// "INT"/"UINT"/"FLOAT" (any case) followed by a decimal width; the type flag or 0.
uint32_t StrToDataType(const QString& Text);
int32_t VarTypeSize(uint16_t VarType);

// Writes Count samples of the code that means zero: the middle code for unsigned flags.
void FillZeroLevel(void* Buffer, uint32_t Type, int64_t Count);

int32_t StorageBitsForResolution(int32_t Bits);
uint32_t UnsignedDataTypeForBits(int32_t Bits);
uint32_t FloatDataTypeForBits(int32_t Bits);
