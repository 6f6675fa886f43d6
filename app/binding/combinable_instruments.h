#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// How instruments can be combined into one, and which of them belong together: demo
// instruments, instruments whose coupling boards are cabled into one chain, library instruments
// the library combines itself, and loose instruments.

#include "core/objects/interfaces.h"

#include <cstdint>
#include <vector>

enum TCombiType : uint8_t { ctI2CCoupler, ctLoose, ctLibKorvex, ctDemo };
using TCombiTypes = uint8_t;  // bit n: type of ordinal n
constexpr TCombiTypes CombiTypeBit(TCombiType type) { return TCombiTypes(1u << type); }

using TInstrumentList = std::vector<ComPtr<IInterface>>;

TCombiType GetCombiType(IInterface* AInstrument);

// Groups of at least two instruments among instruments (the open instruments of the device
// list when none are given): library groups, board groups, the loose group, the demo group.
// Every board is left idle.
std::vector<TInstrumentList> FindCombinableInstruments(TCombiTypes ATypes,
                                                       const TInstrumentList* AInstruments = nullptr);
