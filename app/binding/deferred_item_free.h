#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Frees a device-list item once the notice being handled (its device's hide) has returned, and
// not at all when the item was destroyed in between (alive then reads false or is gone).

#include <memory>

class TCustomDeviceListItem;

void FreeDeviceListItemLater(TCustomDeviceListItem* item, std::weak_ptr<bool> alive);
