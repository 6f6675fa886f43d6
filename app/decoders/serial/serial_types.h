#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The enumerations that the serial decoders share: the parity of a UART word, the length of its
// stop bits and the order in which the bits of a word are sent.

#include "objectmodel/items/type_info.h"

#include <cstdint>

enum TSerialParityKind : uint8_t { spNone, spOdd, spEven, spMark, spSpace };
enum TSerialStopBitKind : uint8_t { sbNone, sbOne, sbOneAndHalf, sbTwo, sbTwoAndHalf, sbThree, sbThreeAndHalf, sbFour };
enum TBitOrder : uint8_t { boMSBFirst, boLSBFirst };

// The stop-bit length of each value, in bit durations.
inline constexpr double kSerialStopBitLengths[] = {0, 1, 1.5, 2, 2.5, 3, 3.5, 4};

PTypeInfo TypeInfoSerialParityKind();
PTypeInfo TypeInfoSerialStopBitKind();
PTypeInfo TypeInfoBitOrder();

// Registers the display texts of the three enumerations (once).
void RegisterSerialEnumTexts();
