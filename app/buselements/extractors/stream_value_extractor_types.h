#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The choices of the stream value extractors: where in a UART or SPI word stream the frame of
// a value starts. Their display texts are registered on first use of the type descriptions.

#include "objectmodel/items/type_info.h"

#include <cstdint>

enum TUARTFilter : uint8_t { uartfAfterBreak, uartfMatchAfterBreak, uartfMatch, uartfAddress, uartfAddressPlusMatch };
enum TSPIFilter : uint8_t { spifNone, spifCS, spifMatch, spifCSMatch };
using TSPIFilters = uint32_t;  // bit n for member n

PTypeInfo TypeInfoUARTFilter();
PTypeInfo TypeInfoSPIFilter();
PTypeInfo TypeInfoSPIFilters();
