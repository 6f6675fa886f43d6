#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The header row of a value table, as it shows, prints and copies: the measurements' column, then
// one column per source.

#include "core/objects/kx_object.h"

#include <cstdint>

inline constexpr TNameFlags kSourceHeaderNameFlags = TNameFlags(nfAliasIfAvailable | nfShort);
