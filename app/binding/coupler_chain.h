#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Configuration of the chain of coupling boards of a combined instrument: their order along the
// cable found by driving the device-detect lines, then LEDs, one bus resistor, one set of
// pull-ups, the clock output and the members' clock sources.

#include "signals/settings/scope_enums.h"

#include <cstdint>
#include <functional>
#include <vector>

class TI2CCoupler;

// couplers: one per member, in member order (none for a member whose board went away).
// setClockSource is asked for every member when at least two boards are chained. Answers the
// clock master's member index, -1 without boards.
int32_t ConfigureCouplerChain(const std::vector<TI2CCoupler*>& couplers,
                              const std::function<void(int32_t member, TClockSource source)>& setClockSource);
