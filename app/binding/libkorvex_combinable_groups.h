#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The hardware-library instruments that the library itself may join into one combined
// instrument.

#include "core/objects/interfaces.h"

#include <vector>

class IInstrument;

using TInstrumentGroup = std::vector<ComPtr<IInstrument>>;

// The groups of combinable library instruments among instruments (the open instruments of the
// device list when none are given); a group holds at least two, in list order.
std::vector<TInstrumentGroup> GetLibKorvexCombinableGroups(
    const std::vector<ComPtr<IInterface>>* instruments = nullptr);
