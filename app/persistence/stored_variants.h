#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A variant inside a property container: a "VALU" container holding its platform type code
// ("VTYP") and the value chunks of that code. The range variant is always stored as 271,
// whatever code it received at start-up.

#include <QVariant>

#include "core/iff/chunk_item.h"

class TIFFStream;

// The type ID of the value container, and the ID of the value chunk inside it.
inline constexpr TFourChars kVALU{"VALU"};

// The stored type code of a variant: the platform's number, 271 for a range, 0 for any other
// custom type.
uint16_t StoredVarType(const QVariant& AValue);

// Appends a "VALU" container to AChunk; a code without value chunks is written as "VTYP" alone.
void WriteVariantValue(TIFFStream* AIFF, PChunkItem AChunk, const QVariant& AValue);
// Reads the "VALU" container of AChunk into Value, as the variant type of the stored code. False,
// and Value unchanged, without a container or for a code that stores no value.
bool ReadVariantValue(TIFFStream* AIFF, PChunkItem AChunk, QVariant& Value);
