#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The enumeration types of the signal-shaping blocks with their display texts.

#include "objectmodel/items/type_info.h"

#include <cstdint>

enum TComparatorMode : uint8_t { cmValue, cmBinary };
enum TComparatorComparison : uint8_t { ccHigherThan, ccLowerThan };
enum TIODeskewMode : uint8_t { IODeskewMode_Time, IODeskewMode_Sample };

PTypeInfo TypeInfoComparatorMode();
PTypeInfo TypeInfoComparatorComparison();
PTypeInfo TypeInfoDeskewMode();
