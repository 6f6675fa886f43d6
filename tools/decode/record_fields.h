#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The decode tool's words for what a record's description names: the word of each flag of a flag
// set, and the whole line of a bus record that no printer of its own describes.

#include "element_fields.h"

#include <cstdint>
#include <string>
#include <string_view>

class IArrayNew;
struct TBusFlagName;
struct TBusFlagSet;

// The flag's Word, or its name in lower case with a dash before each word ("TooFew" "too-few",
// "HSModeMasterCode" "hs-mode-master-code").
std::string_view ToolFlagWord(const TBusFlagName& AFlag);
std::string DashedWords(std::string_view ACamelCase);
// The word of the set's flag ABit; empty when the set does not name it.
std::string_view ToolFlagWord(const TBusFlagSet& ASet, uint32_t ABit);

// The word of the set's flag ABit when AFlags holds it.
void AddFlagWord(TElementFields& AFields, const TBusFlagSet& ASet, uint32_t AFlags, uint32_t ABit);
// The words of the flags AFlags holds, in bit order, but those of AShown, which the line gives
// in its own way.
void AddFlagWords(TElementFields& AFields, const TBusFlagSet& ASet, uint32_t AFlags, uint32_t AShown = 0);

// Element i of a bus record array as its description gives it: each field but the flag word by
// its public name in dashed words, unsigned numbers in hexadecimal of the field's width, a
// Boolean as its name when true, the bytes of byte arrays that count in hexadecimal; then the
// words of the flags.
void RecordFields(IArrayNew* AElements, int64_t i, TElementFields& AFields);
