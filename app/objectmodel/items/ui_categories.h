#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Sort keys of the item categories that many classes share (TUICategory, item_interfaces.h).

#include "objectmodel/items/item_interfaces.h"

// An object's own settings: after its name and alias (1800), before its windows (10000).
inline constexpr TUICategory kUICategorySettings = 5500;
