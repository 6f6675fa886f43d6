#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The product, hardware product and vendor IDs of the built-in models. An instrument's device
// kind is its product ID; models made for other firms report the hardware of the maker's own.

#include "instruments/builtin_models.h"

#include <cstdint>

// 0 for stNone, for models without a product ID of their own and for values of no model.
int32_t ProductIDOfScopeType(int32_t scopeType);
// The first model with this product ID; stNone when there is none (and for 0).
TScopeType ScopeTypeOfProductID(int32_t productID);
// 0 when the product ID is of no model.
int32_t HardwareIDOfProductID(int32_t productID);
// Both product IDs are one product or models of one hardware group; two different product IDs of
// no model are in no common group.
bool ClassicCouplingSameGroup(uint32_t productIDA, uint32_t productIDB);
